/*
 * Checks how Camera::load turns a G3D Any problem into search bounds, weighted properties and
 * targets, and how it reports a problem it refuses. Valid problems come from data files, from the
 * shipped folder or from text in the test, and the loaded camera is compared field by field.
 * Faulty ones are made by edited(), which replaces pieces of kBase, and parsed(), which turns the
 * text into an Any; the parameterized tests then compare the ParseError's message, file name, line
 * and, where given, character. Many expected positions are counted by hand in kBase, so a change
 * to its layout shifts them. The last tests cover what a camera still holds after a load that
 * threw.
 */
#include "Camera.h"
#include "Property.h"
#include "Target.h"

#include "ScratchDirectory.h"

#include "G3D/Any.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using G3D::Any;
using G3D::ParseError;

namespace {

// The macro must expand to a string literal, because the compiler joins it with the literal after
// it. The trailing slash lets loadFile append a bare file name.
const std::string kData = ORVANE_SOURCE_DIR "/tests/Orvane/data/";

Any loadFile(const std::string& name) {
    Any a;
    a.load(kData + name);
    return a;
}

// The name passed to parse becomes the file name a ParseError carries, so the fault tests expect
// "problem.any" although no such file is read.
Any parsed(const std::string& text) {
    Any a;
    a.parse(text, "problem.any");
    return a;
}

// Keeps the camera's own order, which is by weight / cost and not the order in the problem text,
// so the result can be compared with ElementsAre.
std::vector<int> kindsInOrder(const Orvane::Camera& camera) {
    std::vector<int> kinds;
    for (const auto& p : camera.properties) {
        kinds.push_back(p->kind);
    }
    return kinds;
}

// Each entry of targets pairs a shared target with a weight; the name is taken from the first half
// and the weight is ignored.
std::vector<std::string> targetNames(const Orvane::Camera& camera) {
    std::vector<std::string> names;
    for (const auto& t : camera.targets) {
        names.push_back(t.first->name);
    }
    return names;
}

// Follows one complete problem through load: the bounds first, then the order and total weight of
// the properties, then the sharing of the target objects between properties and camera.
TEST(CameraLoad, WorkedExample) {
    auto camera = std::make_shared<Orvane::Camera>();
    EXPECT_TRUE(camera->load(loadFile("worked-example.pb.any")));

    const Orvane::CameraParametersRange& range = camera->parametersRange;
    EXPECT_EQ(range.positionBounds.low(), G3D::Vector3(-10, 0.5f, -10));
    EXPECT_EQ(range.positionBounds.high(), G3D::Vector3(10, 4, 10));
    EXPECT_EQ(range.lookAtBounds.low(), G3D::Vector3(-5, 0, -5));
    EXPECT_EQ(range.lookAtBounds.high(), G3D::Vector3(5, 2, 5));
    EXPECT_EQ(range.rollBounds, G3D::Vector2(0, 0));
    EXPECT_EQ(range.fovyBounds, G3D::Vector2(40, 60));

    // The weights of the three properties add up: 1 for size, 2 for in-screen and 1 for occlusion
    // give 4.
    EXPECT_FLOAT_EQ(camera->totalWeight, 4);
    // Ordered by weight / cost: size 1 / 1, in-screen 2 / 3, occlusion 1 / 20.
    EXPECT_THAT(kindsInOrder(*camera), testing::ElementsAre(Orvane::SIZE_PROPERTY, Orvane::INSCREEN_PROPERTY,
                                                            Orvane::OCCLUSION_PROPERTY));
    // An ASSERT and not an EXPECT, because the lines below index element 0 and must not run on an
    // empty list.
    ASSERT_EQ(camera->targets.size(), 1);
    EXPECT_EQ(camera->targets[0].first->name, "desk");
    // A target's weight is the sum over the properties that name it. All three name "desk", so it
    // equals the total of 1 + 2 + 1 = 4.
    EXPECT_FLOAT_EQ(camera->targets[0].second, 4);
    EXPECT_EQ(camera->targets[0].first->userData, nullptr);

    const Orvane::Property& size = *camera->properties[0];
    EXPECT_EQ(size.name, "deskLarge");
    // The cast is unchecked. It relies on the order compared above, which puts the size property
    // first.
    EXPECT_EQ(static_cast<const Orvane::SizeProperty&>(size).measure, Orvane::SizeProperty::AREA);
    EXPECT_FLOAT_EQ(size.weight, 1);
    ASSERT_EQ(size.numCtrlPoints, 3);
    // Index 1 is the middle of the three control points, so ctrlX and ctrlY are shown to be stored
    // as pairs: 0.2 maps to a satisfaction of 1.
    EXPECT_FLOAT_EQ(size.ctrlX[1], 0.2f);
    EXPECT_FLOAT_EQ(size.ctrlY[1], 1);
    ASSERT_EQ(size.targets.size(), 1);
    // Every property refers to the one target object of that name.
    EXPECT_EQ(size.targets[0], camera->properties[2]->targets[0]);
    // Compares pointers, not names: a property and the camera must hold the same object, so that
    // whatever is set on the target through one is seen through the other.
    EXPECT_EQ(size.targets[0], camera->targets[0].first);
}

// Covers all six property kinds in one problem. The switch below looks at what is particular to a
// kind, so it does not depend on the sorted positions.
TEST(CameraLoad, EveryKindWithIncludedBounds) {
    auto camera = std::make_shared<Orvane::Camera>();
    camera->load(loadFile("every-kind.pb.any"));

    const Orvane::CameraParametersRange& range = camera->parametersRange;
    EXPECT_EQ(range.positionBounds.low(), G3D::Vector3(-4, 0.5f, -4));
    // Both corners are the origin: a box without extent is a valid bound and is stored as such.
    EXPECT_EQ(range.lookAtBounds.low(), G3D::Vector3::zero());
    EXPECT_EQ(range.lookAtBounds.high(), G3D::Vector3::zero());
    EXPECT_EQ(range.rollBounds, G3D::Vector2(-10, 10));
    EXPECT_EQ(range.fovyBounds, G3D::Vector2(30, 60));

    EXPECT_FLOAT_EQ(camera->totalWeight, 9);
    // Kind names in any letter case; order by weight / cost.
    EXPECT_THAT(kindsInOrder(*camera),
                testing::ElementsAre(Orvane::SIZE_PROPERTY, Orvane::INSCREEN_PROPERTY,
                                     Orvane::ORIENTATION_PROPERTY, Orvane::FRAMING_PROPERTY,
                                     Orvane::RELATIVE_POSITION_PROPERTY, Orvane::OCCLUSION_PROPERTY));
    // "plant" is named by no property and is dropped.
    EXPECT_THAT(targetNames(*camera), testing::UnorderedElementsAre("monitor", "keyboard", "lamp"));

    for (const auto& p : camera->properties) {
        switch (p->kind) {
        case Orvane::SIZE_PROPERTY:
            EXPECT_EQ(static_cast<const Orvane::SizeProperty&>(*p).measure, Orvane::SizeProperty::WIDTH);
            // Stops the test before targets[1] is read if the second target is absent.
            ASSERT_EQ(p->targets.size(), 2);
            EXPECT_EQ(p->targets[0]->name, "keyboard");
            EXPECT_EQ(p->targets[1]->name, "monitor");
            break;
        case Orvane::OCCLUSION_PROPERTY:
            EXPECT_EQ(p->targets.size(), 1) << "target2 = 0 means one target";
            break;
        case Orvane::FRAMING_PROPERTY: {
            const G3D::Rect2D& r = static_cast<const Orvane::FramingProperty&>(*p).frameRect;
            EXPECT_EQ(r.min, G3D::Vector2(0.2f, 0.3f));
            EXPECT_EQ(r.max, G3D::Vector2(0.8f, 0.9f));
            break;
        }
        case Orvane::ORIENTATION_PROPERTY:
            EXPECT_TRUE(static_cast<const Orvane::OrientationProperty&>(*p).horizontal);
            break;
        case Orvane::RELATIVE_POSITION_PROPERTY:
            EXPECT_EQ(static_cast<const Orvane::RelativePositionProperty&>(*p).mode, Orvane::ABOVE);
            // Index 1 exists for this kind because load refuses an rsl property without "target2",
            // as the case RslWithoutSecondTarget checks.
            EXPECT_EQ(p->targets[1]->name, "monitor");
            break;
        // The in-screen property ends up here; it has no setting of its own that this test
        // compares.
        default:
            break;
        }
    }
}

// Loading into a camera that already holds a problem replaces its contents and does not add to
// them: there is still one target, but it is a new object.
TEST(CameraLoad, LoadingAgainGivesNewTargetsWithTheSameProblem) {
    const Any problem = loadFile("worked-example.pb.any");
    // A second value to compare with afterwards, since load is given the original twice.
    const Any before = problem;
    auto camera = std::make_shared<Orvane::Camera>();
    camera->load(problem);
    // Holding the shared pointer keeps the first target alive through the second load. Without it
    // the memory could be freed and reused, and the new target might get the same address, which
    // would make the comparison below meaningless.
    const std::shared_ptr<Orvane::Target> first = camera->targets[0].first;
    const std::vector<int> order = kindsInOrder(*camera);
    // Passes the address this time, so both ways of calling load are exercised.
    camera->load(&problem);
    EXPECT_EQ(problem, before) << "load must not change the value";
    EXPECT_EQ(kindsInOrder(*camera), order);
    EXPECT_EQ(camera->targets.size(), 1);
    EXPECT_NE(camera->targets[0].first, first);
    EXPECT_EQ(camera->parametersRange.fovyBounds, G3D::Vector2(40, 60));
}

// The entries "a" and "b" have different keys but the same "name", and the name is what identifies
// a target. The text also uses the table form of a pair, a "target2" of 0 and a curve of a single
// control point, all of which must load.
TEST(CameraLoad, SameNameTwiceIsOneTargetAndBoxesStayAsWritten) {
    auto camera = std::make_shared<Orvane::Camera>();
    camera->load(parsed(R"({
        camera = { posBounds = AABox(Vector3(10, 0, 10), Vector3(-10, 5, -10)), lookAtBounds = AABox::empty(),
                   rollBounds = Vector2(0, 0), yFOVBounds = Point2{x = 30, y = 60} },
        targets = { a = { name = "desk" }, b = { name = "desk" } },
        properties = {
            p = inscreen { target = "desk", sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 1 },
            q = size { type = "HEIGHT", target = "desk", target2 = 0, sat = { ctrlX = (0), ctrlY = (1) }, weight = 2 }
        }
    })"));
    ASSERT_EQ(camera->targets.size(), 1);
    // Holds in either order of the two properties, so the sorting by weight / cost does not matter
    // here.
    EXPECT_EQ(camera->properties[0]->targets[0], camera->properties[1]->targets[0]);
    // The corners are not sorted: x runs from 10 to -10 as written, although a box with those
    // corners exchanged would be the usual form.
    EXPECT_EQ(camera->parametersRange.positionBounds.low(), G3D::Vector3(10, 0, 10));
    EXPECT_EQ(camera->parametersRange.positionBounds.high(), G3D::Vector3(-10, 5, -10));
    EXPECT_TRUE(camera->parametersRange.lookAtBounds.isEmpty());
    // With sorted corners the first three numbers would fit the position box, 0 lying between -10
    // and 10 and 1 between 0 and 5, and 45 lies within the field of view of 30 to 60. As written,
    // no x is both at least 10 and at most -10.
    float inside[8] = {0, 1, 0, 0, 0, 0, 0, 45};
    EXPECT_FALSE(camera->inSearchSpace(inside));
}

// The problems the program ships must load as they are. Files without ".pb.any" are shipped to be included.
TEST(CameraLoad, ShippedProblemsLoad) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ORVANE_SOURCE_DIR "/assets/problems")) {
        const std::string name = entry.path().filename().string();
        // The suffix ".pb.any" has 7 characters. The length must be tested first: for a shorter
        // name size() - 7 would wrap around to a huge unsigned position and compare would throw
        // std::out_of_range.
        if (name.size() < 7 || name.compare(name.size() - 7, 7, ".pb.any") != 0) {
            continue;
        }
        ++count;
        // Adds the path to every failure reported in this pass of the loop, which would otherwise
        // not say which problem it concerns.
        SCOPED_TRACE(entry.path().string());
        Any problem;
        problem.load(entry.path().string());
        auto camera = std::make_shared<Orvane::Camera>();
        EXPECT_NO_THROW(camera->load(problem));
        EXPECT_GT(camera->totalWeight, 0);
        EXPECT_FALSE(camera->targets.empty());
    }
    // Without this check a folder that holds no matching file would skip every check in the loop
    // and the test would pass.
    EXPECT_GT(count, 0) << "no shipped problems found";
}

// --- Faults, in the order in which load meets them --------------------------------------------

// A problem with one fault-free property per line, edited by each case.
const std::string kBase = R"({
camera = { posBounds = AABox(Vector3(0, 0, 0), Vector3(1, 1, 1)), lookAtBounds = AABox(Vector3(0, 0, 0)), rollBounds = Vector2(0, 0), yFOVBounds = Vector2(30, 60) },
targets = { t1 = { name = "a" }, t2 = { name = "b" } },
properties = {
p = size { type = "AREA", target = "a", sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 1 },
q = rsl { type = "BELOW", target = "a", target2 = "b", sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 1 },
}
})";

using Edits = std::vector<std::pair<std::string, std::string>>;

// kBase with the first occurrence of each text replaced.
std::string edited(const Edits& edits) {
    // The edits apply one after the other to the same text, so a later edit may search for text
    // that an earlier one put in. Since the first occurrence is replaced, an edit of "ctrlX"
    // reaches property p and leaves q alone; to reach q the searched text must include something
    // particular to it.
    std::string text = kBase;
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        if (at == std::string::npos) {
            // Marks the test as failed when kBase no longer contains the text. Otherwise the case
            // would go on with a problem that lacks its fault.
            ADD_FAILURE() << "not in the base problem: " << from;
            continue;
        }
        text.replace(at, from.size(), to);
    }
    return text;
}

struct FaultCase {
    const char* name;
    Edits edits;
    std::string message;
    int line;
    // 0: not checked.
    int character = 0;
};

// Three instantiations share this fixture. Their prefixes become part of the test names, which is
// why the case name BoundsBeforeTargets can occur in two of them.
class CameraLoadFault : public testing::TestWithParam<FaultCase> {};

TEST_P(CameraLoadFault, ReportsFirstFault) {
    const FaultCase& c = GetParam();
    // Parsing happens outside the try block, so a syntax error in an edited text escapes and fails
    // the test instead of being taken for the fault that load should report.
    const Any problem = parsed(edited(c.edits));
    auto camera = std::make_shared<Orvane::Camera>();
    try {
        camera->load(problem);
        // Reached when load returns normally, which is a failure for every case of this fixture.
        ADD_FAILURE() << "loaded without error";
    } catch (const ParseError& e) {
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.filename, "problem.any");
        EXPECT_EQ(e.line, c.line);
        if (c.character != 0) {
            EXPECT_EQ(e.character, c.character);
        }
    }
}

// The wording for a value without a name. For a named value such as Bounds() the message starts
// with "Parse error while reading the contents of Bounds: " instead, so those cases write it out
// in full.
const char* const kMustTable = "Parse error: Must have type TABLE";
const char* const kMustString = "Parse error: Must have type STRING";
const char* const kMustNumber = "Parse error: Must have type NUMBER";
// A std::string, so that + can join it to the literals in the cases; two plain literals cannot be
// added.
const std::string kFiniteFloat = "; it must be a finite number within the range of a float (about 3.4e+38)";

INSTANTIATE_TEST_SUITE_P(
    CameraLoad, CameraLoadFault,
    testing::Values(
        FaultCase{"CameraAbsent", {{"camera =", "kamera ="}}, kMustTable, 1},
        FaultCase{"CameraNotTable",
                  {{"camera = {", "camera = Bounds(), old = {"}},
                  "Parse error while reading the contents of Bounds: Must have type TABLE",
                  2},
        FaultCase{"PosBoundsAbsent",
                  {{"posBounds", "positionBounds"}},
                  "Key \"posBounds\" not found in operator[] lookup.",
                  2},
        FaultCase{"PosBoundsNotABox",
                  {{"AABox(Vector3(0, 0, 0), Vector3(1, 1, 1))", "Vector3(0, 0, 0)"}},
                  "Parse error while reading the contents of Vector3: Name must be AABox",
                  2},
        FaultCase{
            "BoxOfThreePoints",
            {{"Vector3(1, 1, 1))", "Vector3(1, 1, 1), Vector3(2, 2, 2))"}},
            "Parse error while reading the contents of AABox: AABox must recieve exactly 1 or two arguments.",
            2},
        FaultCase{"FovWithoutName",
                  {{"yFOVBounds = Vector2(30, 60)", "yFOVBounds = (30, 60)"}},
                  "Parse error: Name must be Vector2 or Point2",
                  2},
        FaultCase{"RollOfThree",
                  {{"Vector2(0, 0)", "Vector2(0, 0, 0)"}},
                  "Parse error while reading the contents of Vector2: Size must be 2",
                  2},
        FaultCase{"PairTableWithoutY",
                  {{"Vector2(30, 60)", "Point2{x = 30}"}},
                  "Parse error while reading the contents of Point2: Size must be 2",
                  2},
        FaultCase{"PairTableWithOtherKey",
                  {{"Vector2(30, 60)", "Point2{x = 30, w = 60}"}},
                  "Key not found in operator[] lookup.",
                  2},
        // The bounds come first: a fault there hides faults in the targets.
        FaultCase{"BoundsBeforeTargets",
                  {{"lookAtBounds", "lookAt"}, {"name = \"a\"", "label = \"a\""}},
                  "Key \"lookAtBounds\" not found in operator[] lookup.",
                  2},
        FaultCase{"TargetsAbsent", {{"targets =", "objects ="}}, kMustTable, 1},
        FaultCase{"TargetWithoutName",
                  {{"name = \"a\"", "label = \"a\""}},
                  "Key \"name\" not found in operator[] lookup.",
                  3},
        FaultCase{"TargetNameNotString", {{"name = \"a\"", "name = 1"}}, kMustString, 3},
        FaultCase{"TargetEntryNotTable", {{"t1 = { name = \"a\" }", "t1 = \"a\""}}, kMustTable, 3},
        FaultCase{"PropertiesAbsent", {{"properties =", "props ="}}, kMustTable, 1},
        FaultCase{"PropertyNotTable",
                  {{"p = size {", "p = 3, z = size {"}},
                  "Parse error: Must have type ARRAY or TABLE",
                  5},
        FaultCase{"PropertyArray",
                  {{"q = rsl {", "q = rsl(1), z = rsl {"}},
                  "Parse error while reading the contents of rsl: Must have type TABLE",
                  6},
        FaultCase{
            "SizeTypeAbsent", {{"type = \"AREA\",", ""}}, "Key \"type\" not found in operator[] lookup.", 5},
        FaultCase{"SizeTypeNotString",
                  {{"type = \"AREA\"", "type = AREA()"}},
                  "Parse error while reading the contents of AREA: Must have type STRING",
                  5},
        FaultCase{"TargetAbsent", {{"target = \"a\", sat", "sat"}}, kMustString, 5},
        FaultCase{"TargetNotString", {{"target = \"a\"", "target = 1"}}, kMustString, 5},
        FaultCase{"Target2NotString", {{"target2 = \"b\"", "target2 = 5"}}, kMustString, 6},
        FaultCase{"WeightBeforeSat",
                  {{"sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 1 },", "},"}},
                  "Key \"weight\" not found in operator[] lookup.",
                  5},
        FaultCase{"SatWithTwoTargets",
                  {{"sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 1 },\n}", "weight = 1 },\n}"}},
                  "Key \"sat\" not found in operator[] lookup.",
                  6},
        FaultCase{"SatNotTable",
                  {{"sat = {", "sat = Sat(), old = {"}},
                  "Parse error while reading the contents of Sat: Must have type TABLE",
                  5},
        FaultCase{"CtrlXAbsent", {{"ctrlX", "x"}}, "Key \"ctrlX\" not found in operator[] lookup.", 5},
        FaultCase{"CtrlXNumber",
                  {{"ctrlX = (0, 1)", "ctrlX = 0"}},
                  "Parse error: Must have type ARRAY or TABLE",
                  5},
        FaultCase{
            "CtrlXTable", {{"ctrlX = (0, 1)", "ctrlX = {a = 0}"}}, "Parse error: Must have type ARRAY", 5},
        FaultCase{"CtrlYAbsent", {{"ctrlY", "y"}}, "Key \"ctrlY\" not found in operator[] lookup.", 5},
        FaultCase{"CtrlYNotArray", {{"ctrlY = (0, 1)", "ctrlY = 1"}}, "Parse error: Must have type ARRAY", 5},
        FaultCase{"CtrlYShorter",
                  {{"ctrlY = (0, 1)", "ctrlY = (0)"}},
                  "Index out of bounds: index = 1, array size = 1",
                  5},
        FaultCase{"CtrlPointNotNumber", {{"ctrlX = (0, 1)", "ctrlX = (0, \"1\")"}}, kMustNumber, 5},
        FaultCase{"WeightNotNumber", {{"weight = 1 },", "weight = \"1\" },"}}, kMustNumber, 5},
        FaultCase{"FramingMinAbsent",
                  {{"p = size { type = \"AREA\",", "p = framing {"}},
                  "Key \"min\" not found in operator[] lookup.",
                  5},
        FaultCase{"OrientationTypeAbsent",
                  {{"p = size { type = \"AREA\",", "p = orientation {"}},
                  "Key \"type\" not found in operator[] lookup.",
                  5},
        // Problems that break the format's limits are refused rather than loaded half-made.
        FaultCase{
            "UnknownKind",
            {{"p = size {", "p = sized {"}},
            "Property \"p\" is of unknown kind \"sized\"; it must be inscreen, size, occlusion, framing, "
            "orientation or rsl",
            5},
        FaultCase{"SizeTypeInLowerCase",
                  {{"\"AREA\"", "\"area\""}},
                  "Property \"p\" has type \"area\"; it must be \"AREA\", \"WIDTH\" or \"HEIGHT\"",
                  5},
        FaultCase{
            "RslTypeUnknown",
            {{"\"BELOW\"", "\"UNDER\""}},
            "Property \"q\" has type \"UNDER\"; it must be \"LEFT_OF\", \"RIGHT_OF\", \"ABOVE\" or \"BELOW\"",
            6},
        FaultCase{"UnknownTarget",
                  {{"target = \"a\"", "target = \"c\""}},
                  "Property \"p\" names target \"c\", which is not a \"name\" under \"targets\"",
                  5},
        FaultCase{"UnknownSecondTarget",
                  {{"target2 = \"b\"", "target2 = \"B\""}},
                  "Property \"q\" names target \"B\", which is not a \"name\" under \"targets\"",
                  6},
        FaultCase{"RslWithoutSecondTarget",
                  {{"target2 = \"b\", ", ""}},
                  "Property \"q\" of kind rsl needs a \"target2\"",
                  6},
        FaultCase{"NoControlPoints",
                  {{"ctrlX = (0, 1), ctrlY = (0, 1)", "ctrlX = (), ctrlY = ()"}},
                  "Property \"p\" has 0 control points in \"ctrlX\"; it must have 1 to 10",
                  5},
        FaultCase{"ElevenControlPoints",
                  {{"ctrlX = (0, 1)", "ctrlX = (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)"}},
                  "Property \"p\" has 11 control points in \"ctrlX\"; it must have 1 to 10",
                  5},
        // A weight or control point that is not a finite float would make every score inf or NaN;
        // the fault points at the value.
        FaultCase{"InfiniteWeight",
                  {{"weight = 1 },", "weight = inf },"}},
                  "Property \"p\" has \"weight\" = inf" + kFiniteFloat,
                  5,
                  92},
        FaultCase{"NegativeInfiniteWeightOfTwoTargets",
                  {{"weight = 1 },\n}", "weight = -inf },\n}"}},
                  "Property \"q\" has \"weight\" = -inf" + kFiniteFloat,
                  6,
                  107},
        FaultCase{"NanWeight",
                  {{"weight = 1 },", "weight = nan },"}},
                  "Property \"p\" has \"weight\" = nan" + kFiniteFloat,
                  5,
                  92},
        FaultCase{"WeightBeyondFloat",
                  {{"weight = 1 },", "weight = 1e39 },"}},
                  "Property \"p\" has \"weight\" = 1e+39" + kFiniteFloat,
                  5,
                  92},
        FaultCase{"NanControlAbscissa",
                  {{"ctrlX = (0, 1)", "ctrlX = (0, nan)"}},
                  "Property \"p\" has \"ctrlX\"[1] = nan" + kFiniteFloat,
                  5,
                  61},
        FaultCase{"InfiniteControlSatisfaction",
                  {{"ctrlY = (0, 1)", "ctrlY = (-inf, 1)"}},
                  "Property \"p\" has \"ctrlY\"[0] = -inf" + kFiniteFloat,
                  5,
                  74}),
    [](const testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

// --- Numbers that are not finite floats ------------------------------------------------------

// Where a number sits in kBase (or in its framing form), written "@", and how the message names it.
struct NumberSite {
    const char* name;
    Edits edits; // "@" marks the number
    // The start of the expected message, to which the test adds " = ", the written value and one
    // of the two endings: "min".x with nan gives: Property "p" has "min".x = nan, and then the
    // rule.
    std::string what;
    // The number bounds a side of a box or of the framing rectangle, which an infinite one leaves open.
    bool bounds;
};

// A value that is no finite float, as written and as the message writes it back.
struct NonFinite {
    const char* name;
    // Kept apart from the written form because the message prints the number anew: "+inf" comes
    // back as inf and "1e39" as 1e+39.
    std::string text;
    std::string written;
};

// The base problem with its first property made a framing one, whose corners are then edited.
const std::pair<std::string, std::string> kFraming{
    "p = size { type = \"AREA\",", "p = framing { min = Vector2(0.2, 0.3), max = Vector2(0.8, 0.9),"};

// The ending for sites that accept an open side. NaN is the one value refused there, while roll
// and field of view use kFiniteFloat for all the values.
const std::string kNumberOrInfinity =
    "; it must be a number (inf, -inf or one beyond a float's range leaves that side unbounded)";

// Each site must leave exactly one "@" in the text. In the framing sites kFraming has to come
// first, because the "min" and "max" that the second edit searches for exist only after it. The
// sites vary the corner, the component and the spelling as call or as table, since the message
// names the component in the same way for both.
const NumberSite kSites[] = {
    {"PosBoundsLow",
     {{"AABox(Vector3(0, 0, 0), Vector3(1, 1, 1))", "AABox(Vector3(@, 0, 0), Vector3(1, 1, 1))"}},
     "The camera has \"posBounds\"[0].x",
     true},
    {"PosBoundsHigh",
     {{"Vector3(1, 1, 1))", "Vector3(1, 1, @))"}},
     "The camera has \"posBounds\"[1].z",
     true},
    {"LookAtBoundsOfOnePoint",
     {{"AABox(Vector3(0, 0, 0))", "AABox(Vector3(0, @, 0))"}},
     "The camera has \"lookAtBounds\"[0].y",
     true},
    {"LookAtBoundsAsTable",
     {{"AABox(Vector3(0, 0, 0))", "AABox(Point3{x = 0, y = 0, z = @})"}},
     "The camera has \"lookAtBounds\"[0].z",
     true},
    {"RollBoundsMaximum", {{"Vector2(0, 0)", "Vector2(0, @)"}}, "The camera has \"rollBounds\".y", false},
    {"FovBoundsMinimum", {{"Vector2(30, 60)", "Vector2(@, 60)"}}, "The camera has \"yFOVBounds\".x", false},
    {"FramingMin",
     {kFraming, {"min = Vector2(0.2, 0.3)", "min = Vector2(@, 0.3)"}},
     "Property \"p\" has \"min\".x",
     true},
    {"FramingMaxAsTable",
     {kFraming, {"max = Vector2(0.8, 0.9)", "max = Point2{x = 0.8, y = @}"}},
     "Property \"p\" has \"max\".y",
     true},
};

// The last two are finite as doubles but outside a float's range, which ends at about 3.4e38, so
// they count as infinities of their sign.
const NonFinite kNonFinite[] = {
    {"Nan", "nan", "nan"},
    {"Infinity", "inf", "inf"},
    {"PlusInfinity", "+inf", "inf"},
    {"NegativeInfinity", "-inf", "-inf"},
    {"BeyondFloat", "1e39", "1e+39"},
    {"BelowFloat", "-3.5e38", "-3.5e+38"},
};

// Each of the 8 sites meets each of the 6 values, 48 tests in all. The 6 bounding sites load with
// the 5 values other than NaN, which makes 30 loads; the other 18 combinations must be refused.
class CameraLoadNonFinite : public testing::TestWithParam<std::tuple<NumberSite, NonFinite>> {};

// A NaN anywhere, or an infinite roll or field of view, would load and then fill the search with infinite
// or NaN candidates, or make a measure read 0 from every view without a word: the fault points at the
// number. An infinite side of a box or of the framing rectangle is an open side and loads as written.
TEST_P(CameraLoadNonFinite, RefusesWhatTheSearchCannotUseAndOpensInfiniteSides) {
    const auto& [site, value] = GetParam();
    const std::string marked = edited(site.edits);
    const size_t at = marked.find('@');
    ASSERT_NE(at, std::string::npos);
    // The start of the line that holds the mark. If no newline came before it, rfind would give
    // npos, and adding 1 wraps that to 0, the start of the text.
    const size_t lineStart = marked.rfind('\n', at) + 1;
    // Line and position are taken from the marked text. For PosBoundsLow one newline precedes the
    // mark, so the line is 2; the line starts at index 2 and the mark is at index 39, so the
    // expected character is 38.
    const int line = 1 + int(std::count(marked.begin(), marked.begin() + long(at), '\n'));
    std::string text = marked;
    // The value starts exactly where the mark stood, so the computed position stays right whatever
    // its length, and for a signed value it is that of the sign.
    text.replace(at, 1, value.text);

    auto camera = std::make_shared<Orvane::Camera>();
    // Decides which of the two outcomes is right; the end of the try block and the catch block
    // each check it, so an unexpected load and an unexpected refusal both fail.
    const bool opens = site.bounds && value.written != "nan";
    try {
        camera->load(parsed(text));
        EXPECT_TRUE(opens) << "loaded without error";
    } catch (const ParseError& e) {
        EXPECT_FALSE(opens) << e.message;
        EXPECT_EQ(e.message,
                  site.what + " = " + value.written + (site.bounds ? kNumberOrInfinity : kFiniteFloat));
        EXPECT_EQ(e.filename, "problem.any");
        EXPECT_EQ(e.line, line);
        EXPECT_EQ(e.character, int(at - lineStart) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(CameraLoad, CameraLoadNonFinite,
                         testing::Combine(testing::ValuesIn(kSites), testing::ValuesIn(kNonFinite)),
                         [](const testing::TestParamInfo<std::tuple<NumberSite, NonFinite>>& p) {
                             // Joins both names, as in PosBoundsLowNan, which gives each
                             // combination a name of its own.
                             return std::string(std::get<0>(p.param).name) + std::get<1>(p.param).name;
                         });

// Infinities, written out, as named constants, beyond a float's range or through an include, are stored as
// the open sides they stand for.
TEST(CameraLoad, InfiniteSidesLoadAsWritten) {
    // The include names its file without a folder, so both files are written to the same one and
    // the problem is loaded from disk instead of parsed from a string.
    const orvane_test::ScratchDirectory folder;
    folder.WriteFile("look.any", "AABox(Vector3(-inf, 0, -1e39), Point3::inf())");
    // Mixes the spellings in one problem, with finite numbers such as -5 and 0.3 beside them to
    // show that an open side leaves its neighbours alone. kFraming again precedes the edits of the
    // corners it brings in.
    const std::string text = edited(
        {{"AABox(Vector3(0, 0, 0), Vector3(1, 1, 1))", "AABox(Vector3(-inf, +inf, -5), Vector3::inf())"},
         {"AABox(Vector3(0, 0, 0))", "#include(\"look.any\")"},
         kFraming,
         {"min = Vector2(0.2, 0.3)", "min = Point2(-inf, 0.3)"},
         {"max = Vector2(0.8, 0.9)", "max = Vector2{x = 1e39, y = inf}"}});
    Any problem;
    problem.load(folder.WriteFile("problem.pb.any", text));
    auto camera = std::make_shared<Orvane::Camera>();
    ASSERT_NO_THROW(camera->load(problem));
    const Orvane::CameraParametersRange& range = camera->parametersRange;
    EXPECT_EQ(range.positionBounds.low(), G3D::Vector3(-INFINITY, INFINITY, -5));
    EXPECT_EQ(range.positionBounds.high(), G3D::Vector3(INFINITY, INFINITY, INFINITY));
    EXPECT_EQ(range.lookAtBounds.low(), G3D::Vector3(-INFINITY, 0, -INFINITY));
    EXPECT_EQ(range.lookAtBounds.high(), G3D::Vector3(INFINITY, INFINITY, INFINITY));
    ASSERT_EQ(camera->properties.size(), 2);
    // Searches by kind, because the properties are sorted by weight / cost and p need not come
    // first.
    for (const auto& p : camera->properties) {
        if (p->kind == Orvane::FRAMING_PROPERTY) {
            const G3D::Rect2D& r = static_cast<const Orvane::FramingProperty&>(*p).frameRect;
            EXPECT_EQ(r.min, G3D::Vector2(-INFINITY, 0.3f));
            EXPECT_EQ(r.max, G3D::Vector2(INFINITY, INFINITY));
        }
    }
}

// The named constants write no number: the fault points at the constant and names its first component.
INSTANTIATE_TEST_SUITE_P(
    NamedConstants, CameraLoadFault,
    testing::Values(FaultCase{"NanPoint",
                              {{"AABox(Vector3(0, 0, 0))", "AABox(Point3::nan())"}},
                              "The camera has \"lookAtBounds\"[0].x = nan" + kNumberOrInfinity,
                              2,
                              88}),
    [](const testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

// The order of the reads decides which fault is reported.
INSTANTIATE_TEST_SUITE_P(
    NonFiniteInOrder, CameraLoadFault,
    testing::Values(
        // A framing's "min" is read, and refused, before its "max" is looked for.
        FaultCase{"FramingMinBeforeAbsentMax",
                  {{"p = size { type = \"AREA\",", "p = framing { min = Vector2(0, nan),"}},
                  "Property \"p\" has \"min\".y = nan" + kNumberOrInfinity,
                  5},
        // The bounds come before the targets and properties.
        FaultCase{"BoundsBeforeTargets",
                  {{"Vector2(30, 60)", "Vector2(30, inf)"}, {"name = \"a\"", "label = \"a\""}},
                  "The camera has \"yFOVBounds\".y = inf" + kFiniteFloat,
                  2},
        // Corner by corner, component by component: an open side before it is no fault.
        FaultCase{"FirstCornerBeforeSecond",
                  {{"AABox(Vector3(0, 0, 0), Vector3(1, 1, 1))",
                    "AABox(Vector3(0, -inf, nan), Vector3(1, 1, nan))"}},
                  "The camera has \"posBounds\"[0].z = nan" + kNumberOrInfinity,
                  2}),
    [](const testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

// The largest finite floats bound the search as written; AABox::empty() writes no number and loads.
TEST(CameraLoad, LargestFiniteFloatsAndTheEmptyBoxLoad) {
    // 3.4e38 lies just below the largest float, about 3.4028e38, so it must stay finite, whereas
    // the -3.5e38 used above does not.
    const std::string text = edited({{"AABox(Vector3(0, 0, 0), Vector3(1, 1, 1))",
                                      "AABox(Vector3(-3.4e38, 0, -3.4e38), Vector3(3.4e38, 3.4e38, 3.4e38))"},
                                     {"AABox(Vector3(0, 0, 0))", "AABox::empty()"},
                                     {"Vector2(0, 0)", "Vector2(-3.4e38, 3.4e38)"}});
    auto camera = std::make_shared<Orvane::Camera>();
    ASSERT_NO_THROW(camera->load(parsed(text)));
    const Orvane::CameraParametersRange& range = camera->parametersRange;
    EXPECT_EQ(range.positionBounds.low(), G3D::Vector3(-3.4e38f, 0, -3.4e38f));
    EXPECT_EQ(range.positionBounds.high(), G3D::Vector3(3.4e38f, 3.4e38f, 3.4e38f));
    EXPECT_TRUE(range.lookAtBounds.isEmpty());
    EXPECT_EQ(range.rollBounds, G3D::Vector2(-3.4e38f, 3.4e38f));
}

// A bound refused for its number is not stored; those read before it are.
TEST(CameraLoad, RefusedBoundIsNotStored) {
    // The first load gives every bound a known value. In the second the look-at box is read and
    // stored, the roll is refused, and the field of view after it is not reached: it stays at 30
    // to 60 and does not become 20 to 70.
    auto camera = std::make_shared<Orvane::Camera>();
    camera->load(parsed(kBase));
    const std::string text = edited({{"AABox(Vector3(0, 0, 0))", "AABox(Vector3(2, 2, 2))"},
                                     {"Vector2(0, 0)", "Vector2(nan, 0)"},
                                     {"Vector2(30, 60)", "Vector2(20, 70)"}});
    EXPECT_THROW(camera->load(parsed(text)), ParseError);
    EXPECT_EQ(camera->parametersRange.lookAtBounds.low(), G3D::Vector3(2, 2, 2));
    EXPECT_EQ(camera->parametersRange.rollBounds, G3D::Vector2(0, 0));
    EXPECT_EQ(camera->parametersRange.fovyBounds, G3D::Vector2(30, 60));
}

// The program refuses such a problem; the library loads it, and every view scores 0.
TEST(CameraLoad, ProblemWithoutPropertiesLoadsWithNothingToWeigh) {
    std::string text = kBase;
    const size_t from = text.find("properties = {");
    // Cuts from "properties = {" up to, but not including, the last brace of the text. That brace
    // closes the whole problem and must stay for the text to parse.
    text.replace(from, text.rfind('}') - from, "properties = {}\n");
    auto camera = std::make_shared<Orvane::Camera>();
    EXPECT_TRUE(camera->load(parsed(text)));
    EXPECT_EQ(camera->properties.size(), 0);
    // The text still lists "a" and "b", but without properties nothing refers to them, so neither
    // is kept.
    EXPECT_EQ(camera->targets.size(), 0);
    EXPECT_EQ(camera->totalWeight, 0.0f);
    EXPECT_EQ(camera->evaluateSatisfaction(-1.0f), 0.0f);
}

TEST(CameraLoad, FaultKeepsBoundsReadSoFarAndTheOldProblem) {
    auto camera = std::make_shared<Orvane::Camera>();
    camera->load(loadFile("worked-example.pb.any"));
    // The shared pointer keeps this target alive, so finding the same address after the failed
    // load proves that it is the same object.
    const std::shared_ptr<Orvane::Target> desk = camera->targets[0].first;

    std::string text = kBase;
    // 13 is the length of "weight = 1 },". The first occurrence belongs to p, so the fault comes
    // after all the bounds have been read and while the properties are being built.
    text.replace(text.find("weight = 1 },"), 13, "weight = \"heavy\" },");
    EXPECT_THROW(camera->load(parsed(text)), ParseError);
    // The new bounds were stored as they were read ...
    EXPECT_EQ(camera->parametersRange.positionBounds.high(), G3D::Vector3(1, 1, 1));
    EXPECT_EQ(camera->parametersRange.fovyBounds, G3D::Vector2(30, 60));
    // ... while properties and targets stay those of the last complete load.
    EXPECT_FLOAT_EQ(camera->totalWeight, 4);
    // Tells the two problems apart: the earlier one has one target, three properties and a total
    // weight of 4, while kBase has two targets and two properties.
    ASSERT_EQ(camera->targets.size(), 1);
    EXPECT_EQ(camera->targets[0].first, desk);
    EXPECT_EQ(camera->properties.size(), 3);
}

} // namespace
