/*
 * Checks the readers that turn TinyXML elements into plain values, enumerations and lists. The
 * tests share one path: an XmlFragment parses a literal text, its root element goes to a reader,
 * and the result is compared with what the text says. Missing and empty attributes usually give a
 * default, while unknown keywords are an error for some readers and a default for others. List
 * readers first size their list from a count and then fill it, so count and content can differ,
 * and several tests pin down what the surplus entries hold.
 */
#include "DioramaUtilities.h"

#include "OgreExceptionCheck.h"
#include "XmlFragment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Diorama;
using namespace Diorama::DioramaUtilities;
using orvane_test::XmlFragment;

namespace {

// The names of the children that IterateChildElements visits.
std::vector<std::string> ChildNames(const TiXmlElement* parent) {
    std::vector<std::string> names;
    // A null previous child asks for the first element, and the child just visited asks for the
    // one after it. Null ends the walk, so an element without children gives an empty list.
    for (const TiXmlElement* child = IterateChildElements(parent, nullptr); child != nullptr;
         child = IterateChildElements(parent, child))
        names.push_back(child->Value());
    return names;
}

// A rotation built the way the reader must build it from Euler angles, for comparison.
Ogre::Quaternion FromMatrix(const Ogre::Matrix3& matrix) {
    Ogre::Quaternion rotation;
    rotation.FromRotationMatrix(matrix);
    return rotation;
}

// Compares component by component with a small tolerance for the trigonometry. A quaternion and
// its negative describe the same rotation but do not match here, and nothing is normalised first.
void ExpectQuaternion(const Ogre::Quaternion& expected, const Ogre::Quaternion& actual) {
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

} // namespace

TEST(XmlWalking, IteratesChildElementsInDocumentOrderPastOtherNodes) {
    // Text and a comment stand between the elements and must be stepped over; inner is a
    // grandchild and must not be visited.
    XmlFragment xml("<root>text<a/><!-- note --><b><inner/></b>more<c/></root>");
    EXPECT_EQ(ChildNames(xml.Root()), (std::vector<std::string>{"a", "b", "c"}));
    // A null parent is allowed and gives null, so a caller can iterate over an optional element
    // without checking it first.
    EXPECT_EQ(IterateChildElements(nullptr, nullptr), nullptr);
    EXPECT_TRUE(ChildNames(xml.Root()->FirstChildElement("a")).empty());
}

TEST(XmlWalking, ElementCountCoversTheSubtreeAndChildCountOnlyChildren) {
    XmlFragment xml("<node><node/><x><node><node/></node></x><Node/></node>");
    // The four are the root, its direct child, the one inside x and the one nested in that. Only
    // the second is a direct child, hence 1 below.
    EXPECT_EQ(GetElementCount(xml.Root(), "node"), 4u); // the element itself included
    EXPECT_EQ(GetChildElementCount(xml.Root(), "node"), 1u);
    EXPECT_EQ(GetElementCount(xml.Root(), "Node"), 1u); // names are case-sensitive
    EXPECT_EQ(GetChildElementCount(xml.Root(), "missing"), 0u);
}

// Only text directly under the element counts. The comment before "hello" is skipped, and "world"
// is ignored because it is a second text node after b.
TEST(XmlWalking, ChildTextIsTheFirstTextNode) {
    XmlFragment xml("<r><note><!-- c -->hello<b/>world</note><empty><b/></empty></r>");
    Ogre::String text = "unchanged";
    GetChildText(xml.Root()->FirstChildElement("note"), text);
    EXPECT_EQ(text, "hello");
    // The string is set again so that the next check can tell an untouched output from a cleared
    // one: without a text node, GetChildText writes nothing.
    text = "unchanged";
    GetChildText(xml.Root()->FirstChildElement("empty"), text);
    EXPECT_EQ(text, "unchanged");
}

// The default stands in for a missing or empty attribute only. A text that is present but not a
// number, such as "abc", gives 0 and not the default, so a typing error in a file does not fall
// back to the default value.
TEST(AttributeGetters, EmptyCountsAsMissingAndBadNumbersReadAsZero) {
    XmlFragment xml(
        R"(<e empty="" bad="abc" real="2.5" int="-7" uint="12" leading="010" yes="yes" no="no"/>)");
    // The element points into the parsed fragment, so xml has to stay in scope for as long as e is
    // used.
    const TiXmlElement* e = xml.Root();

    EXPECT_EQ(GetStringAttribute(e, "missing"), "");
    EXPECT_EQ(GetStringAttribute(e, "empty"), "");
    EXPECT_EQ(GetStringAttribute(e, "bad"), "abc");
    EXPECT_EQ(GetStringAttribute(e, "missing", "d"), "d");
    EXPECT_EQ(GetStringAttribute(e, "empty", "d"), "d");
    EXPECT_EQ(GetStringAttribute(e, "bad", "d"), "abc");

    EXPECT_EQ(GetRealAttribute(e, "missing", 1), 1);
    EXPECT_EQ(GetRealAttribute(e, "empty", 1), 1);
    EXPECT_EQ(GetRealAttribute(e, "bad", 1), 0);
    EXPECT_EQ(GetRealAttribute(e, "real", 1), 2.5f);

    EXPECT_EQ(GetIntAttribute(e, "empty", 3), 3);
    EXPECT_EQ(GetIntAttribute(e, "bad", 3), 0);
    EXPECT_EQ(GetIntAttribute(e, "int", 3), -7);
    EXPECT_EQ(GetIntAttribute(e, "leading", 3), 10); // decimal, not octal

    EXPECT_EQ(GetUIntAttribute(e, "empty", 3), 3u);
    EXPECT_EQ(GetUIntAttribute(e, "bad", 3), 0u);
    EXPECT_EQ(GetUIntAttribute(e, "uint", 3), 12u);

    // The defaults are chosen against the expected text value: "yes" is read with default false
    // and "no" with default true, so a getter that just returned its default would fail.
    EXPECT_TRUE(GetBoolAttribute(e, "empty", true));
    EXPECT_FALSE(GetBoolAttribute(e, "missing", false));
    EXPECT_TRUE(GetBoolAttribute(e, "yes", false));
    EXPECT_FALSE(GetBoolAttribute(e, "no", true));
}

TEST(AttributeGetters, KeywordAttributesUseTheirTables) {
    XmlFragment xml(R"(<e empty="" format="PF_R8G8B8" texture="Cubic" bad="PF_NOPE"
                          node="treehidden" object="false" shown="yes" odd="sideways"/>)");
    const TiXmlElement* e = xml.Root();

    EXPECT_EQ(GetPixelFormatAttribute(e, "empty", Ogre::PF_L8), Ogre::PF_L8);
    EXPECT_EQ(GetPixelFormatAttribute(e, "format", Ogre::PF_L8), Ogre::PF_R8G8B8);
    // An unknown pixel format throws even though a default was passed; the default covers only the
    // missing or empty attribute.
    EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::InvalidParametersException>(
        [&] { GetPixelFormatAttribute(e, "bad", Ogre::PF_L8); }, "Invalid pixel format specified: PF_NOPE",
        "DioramaUtilities::ParsePixelFormat"));

    EXPECT_EQ(GetTextureTypeAttribute(e, "missing", Ogre::TEX_TYPE_2D), Ogre::TEX_TYPE_2D);
    EXPECT_EQ(GetTextureTypeAttribute(e, "texture", Ogre::TEX_TYPE_2D), Ogre::TEX_TYPE_CUBE_MAP);

    EXPECT_EQ(GetNodeVisibilityAttribute(e, "empty"), Types::NODE_VISIBILITY_DEFAULT);
    EXPECT_EQ(GetNodeVisibilityAttribute(e, "node"), Types::NODE_TREE_HIDDEN);
    // Unlike the pixel format, an unknown visibility word is no error and gives the default value.
    EXPECT_EQ(GetNodeVisibilityAttribute(e, "odd"), Types::NODE_VISIBILITY_DEFAULT);

    EXPECT_EQ(GetObjectVisibilityAttribute(e, "empty"), Types::OBJECT_VISIBILITY_DEFAULT);
    EXPECT_EQ(GetObjectVisibilityAttribute(e, "object"), Types::OBJECT_HIDDEN);
    EXPECT_EQ(GetObjectVisibilityAttribute(e, "shown"), Types::OBJECT_VISIBLE);
}

TEST(AttributeGetters, PlaneAndVector4ComponentsDefaultSeparately) {
    XmlFragment xml(R"(<e planeY="2" planeD="" x="1" w="4"/>)");
    // Each component falls back alone: planeY is 2 from the text, planeX and planeZ are missing
    // and become 7 and 9, and the empty planeD becomes 10.
    const Ogre::Plane plane = GetPlaneAttributes(xml.Root(), 7, 8, 9, 10);
    EXPECT_EQ(plane.normal, Ogre::Vector3(7, 2, 9));
    EXPECT_EQ(plane.d, 10);
    // The missing y and z become 0, while x and w come from the text.
    EXPECT_EQ(GetVector4Attributes(xml.Root()), Ogre::Vector4(1, 0, 0, 4));
}

TEST(ElementReaders, SimpleElementsFillTheirDefaults) {
    XmlFragment xml("<e/>");
    const TiXmlElement* e = xml.Root();
    EXPECT_EQ(LoadXYZ(e), Ogre::Vector3::ZERO);
    // Alpha is the exception among the colour defaults: it is 1, so a colour without attributes is
    // opaque black.
    EXPECT_EQ(LoadColor(e), Ogre::ColourValue(0, 0, 0, 1));
    const Ogre::Plane plane = LoadPlane(e);
    EXPECT_EQ(plane.normal, Ogre::Vector3::ZERO);
    EXPECT_EQ(plane.d, 0);
    const Ogre::FloatRect rectangle = LoadFloatRectangle(e);
    EXPECT_EQ(rectangle.left + rectangle.top + rectangle.right + rectangle.bottom, 0);

    // The outputs here and below start with values that differ from the expected defaults, so a
    // reader that left them untouched would fail.
    Ogre::Real nearClip = 0, farClip = 0;
    LoadClipping(e, nearClip, farClip);
    EXPECT_EQ(nearClip, 1);
    EXPECT_EQ(farClip, 10000);

    Ogre::HardwareBuffer::Usage usage = 0;
    bool shadowed = false;
    LoadBufferUsage(e, usage, shadowed);
    EXPECT_EQ(usage, 5);
    EXPECT_TRUE(shadowed);

    // The old id must be cleared when the attribute is missing; GetChildText, by contrast, leaves
    // its output alone.
    Ogre::String id = "old";
    LoadUserDataReference(e, id);
    EXPECT_EQ(id, "");
}

TEST(ElementReaders, SimpleElementsReadTheirAttributes) {
    XmlFragment xml(R"(<e x="1" y="2" z="3" d="4" r="0.5" g="0.25" b="1" a="0.75" left="1" top="2" right="3"
                          bottom="4" near="0.5" far="500" usage="Dynamic" useShadow="false" id="ref"/>)");
    const TiXmlElement* e = xml.Root();
    // This overload writes into an existing vector; the defaults test above uses the one that
    // returns the vector.
    Ogre::Vector3 xyz;
    LoadXYZ(e, xyz);
    EXPECT_EQ(xyz, Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(LoadColor(e), Ogre::ColourValue(0.5f, 0.25f, 1, 0.75f));
    EXPECT_EQ(LoadPlane(e).d, 4);
    EXPECT_EQ(LoadFloatRectangle(e).bottom, 4);

    Ogre::Real nearClip = 0, farClip = 0;
    LoadClipping(e, nearClip, farClip);
    EXPECT_EQ(nearClip, 0.5f);
    EXPECT_EQ(farClip, 500);

    Ogre::HardwareBuffer::Usage usage = 0;
    // Starts as true so that the false read from useShadow is a visible change.
    bool shadowed = true;
    LoadBufferUsage(e, usage, shadowed);
    EXPECT_EQ(usage, 2);
    EXPECT_FALSE(shadowed);

    Ogre::String id;
    LoadUserDataReference(e, id);
    EXPECT_EQ(id, "ref");
}

// A missing usage gets the default, but a word outside the known ones throws, and the message
// repeats it so that the file can be corrected.
TEST(ElementReaders, BufferUsageRejectsAnUnknownWord) {
    XmlFragment xml(R"(<e usage="fast"/>)");
    Ogre::HardwareBuffer::Usage usage = 0;
    bool shadowed = false;
    EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::InvalidParametersException>(
        [&] { LoadBufferUsage(xml.Root(), usage, shadowed); },
        "Invalid hardware buffer usage specified: fast", "DioramaUtilities::ParseHardwareBufferUsage"));
}

// One way of writing a rotation: the attributes are raw XML text that the test puts into a
// rotation element, and expected is the quaternion that the reader must return.
struct RotationCase {
    const char* name;
    std::string attributes;
    Ogre::Quaternion expected;
};

class Rotations : public testing::TestWithParam<RotationCase> {};

// An element may carry attributes of several forms at once. The reader does not mix them: once a
// form's marker attribute is found, the others are ignored, so a quaternion wins over Euler
// angles.
TEST_P(Rotations, PickTheFirstFormWhoseMarkerIsPresent) {
    XmlFragment xml(std::string("<rotation ") + GetParam().attributes + "/>");
    ExpectQuaternion(GetParam().expected, LoadRotation(xml.Root()));
}

namespace {

// Builds the expected matrix with Ogre's own function for one rotation order, passed as a member
// pointer. The angles are the same numbers as in kAngles and must be changed together with them.
Ogre::Matrix3 Euler(void (Ogre::Matrix3::*build)(const Ogre::Radian&, const Ogre::Radian&,
                                                 const Ogre::Radian&)) {
    Ogre::Matrix3 matrix;
    (matrix.*build)(Ogre::Radian(0.1f), Ogre::Radian(0.2f), Ogre::Radian(0.3f));
    return matrix;
}

// The trailing space lets a case append an order attribute directly. The three angles differ, so a
// mix-up of axes or of the rotation order changes the result.
const char* const kAngles = R"(angleX="0.1" angleY="0.2" angleZ="0.3" )";

} // namespace

// The first two characters of order decide, so "xy" is enough and the third axis follows from
// them. No order, or one of a single character, means XYZ, but a longer text that matches none of
// the lower-case pairs ends at ZYX, which is why "XYZ" in capitals does not give XYZ. The qx
// attribute selects the quaternion form by being present, even when empty, and then reads as 0. A
// lone angleY selects nothing and leaves the identity.
INSTANTIATE_TEST_SUITE_P(
    Forms, Rotations,
    testing::Values(
        // Not normalised: the components come through as written.
        RotationCase{"QuaternionAsWritten", R"(qw="2" qx="0" qy="0" qz="0")", Ogre::Quaternion(2, 0, 0, 0)},
        RotationCase{"QuaternionBeforeEuler", R"(qw="1" qx="0.5" qy="0" qz="0" angleX="1")",
                     Ogre::Quaternion(1, 0.5f, 0, 0)},
        RotationCase{"EmptyQuaternionMarkerStillSelects", R"(qx="" qw="0.5" qy="0.25" qz="0.125" angleX="1")",
                     Ogre::Quaternion(0.5f, 0, 0.25f, 0.125f)},
        RotationCase{"AngleAxis", R"(angle="1.5707963" axisX="0" axisY="1" axisZ="0")",
                     Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Y)},
        RotationCase{"EulerWithoutOrderIsXYZ", kAngles,
                     FromMatrix(Euler(&Ogre::Matrix3::FromEulerAnglesXYZ))},
        RotationCase{"EulerOneCharacterOrderIsXYZ", std::string(kAngles) + R"(order="z")",
                     FromMatrix(Euler(&Ogre::Matrix3::FromEulerAnglesXYZ))},
        RotationCase{"EulerXY", std::string(kAngles) + R"(order="xy")",
                     FromMatrix(Euler(&Ogre::Matrix3::FromEulerAnglesXYZ))},
        RotationCase{"EulerXZ", std::string(kAngles) + R"(order="xzy")",
                     FromMatrix(Euler(&Ogre::Matrix3::FromEulerAnglesXZY))},
        RotationCase{"EulerYX", std::string(kAngles) + R"(order="yx")",
                     FromMatrix(Euler(&Ogre::Matrix3::FromEulerAnglesYXZ))},
        RotationCase{"EulerYZ", std::string(kAngles) + R"(order="yzx")",
                     FromMatrix(Euler(&Ogre::Matrix3::FromEulerAnglesYZX))},
        RotationCase{"EulerZX", std::string(kAngles) + R"(order="zxy")",
                     FromMatrix(Euler(&Ogre::Matrix3::FromEulerAnglesZXY))},
        RotationCase{"EulerZY", std::string(kAngles) + R"(order="zyx")",
                     FromMatrix(Euler(&Ogre::Matrix3::FromEulerAnglesZYX))},
        RotationCase{"EulerUpperCaseFallsToZYX", std::string(kAngles) + R"(order="XYZ")",
                     FromMatrix(Euler(&Ogre::Matrix3::FromEulerAnglesZYX))},
        RotationCase{"AngleYAloneIsNoMarker", R"(angleY="1")", Ogre::Quaternion::IDENTITY},
        RotationCase{"NoMarkerIsIdentity", "", Ogre::Quaternion::IDENTITY}),
    [](const testing::TestParamInfo<RotationCase>& testInfo) { return std::string(testInfo.param.name); });

// The type is the one attribute without a default: when it is missing, the message ends right
// after the colon because there is no word to repeat.
TEST(BoundingVolumes, RequireAType) {
    XmlFragment xml("<boundingVolume radius='2'/>");
    Types::BoundingVolume volume;
    EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::InvalidParametersException>(
        [&] { LoadBoundingVolume(xml.Root(), volume); },
        "Invalid bounding volume type specified: ", "DioramaUtilities::ParseBoundingVolumeType"));
}

// Elements inside faces count by position and not by name, so the element called anything is the
// second face. The face count of 2 stops the reader before the third one, and the fourth vertex of
// the first face is dropped because a face has room for three.
TEST(BoundingVolumes, ReadAtMostTheFaceCountAndThreeVerticesAFace) {
    XmlFragment xml(R"(
        <boundingVolume type="Mesh" radius="3" faceCount="2">
          <size x="1" y="2" z="3"/>
          <ignored x="9"/>
          <faces>
            <face><v x="1"/><v x="2"/><v x="3"/><v x="4"/></face>
            <anything><v y="5"/></anything>
            <face><v z="6"/></face>
          </faces>
        </boundingVolume>)");
    Types::BoundingVolume volume;

    LoadBoundingVolume(xml.Root(), volume);

    EXPECT_EQ(volume.type, Types::BoundingVolume::MESH);
    EXPECT_EQ(volume.radius, 3);
    EXPECT_EQ(volume.size, Ogre::Vector3(1, 2, 3));
    ASSERT_EQ(volume.faces.size(), 2u);
    EXPECT_EQ(volume.faces[0].vertex[0], Ogre::Vector3(1, 0, 0));
    EXPECT_EQ(volume.faces[0].vertex[2], Ogre::Vector3(3, 0, 0));
    EXPECT_EQ(volume.faces[1].vertex[0], Ogre::Vector3(0, 5, 0));
    // The second face has only one vertex in the file, so its other entries keep zero.
    EXPECT_EQ(volume.faces[1].vertex[1], Ogre::Vector3::ZERO);
}

TEST(BoundingVolumes, WithoutFaceCountReadNoFacesAndKeepTheList) {
    XmlFragment xml(R"(<boundingVolume type="box"><faces><face><v x="1"/></face></faces></boundingVolume>)");
    Types::BoundingVolume volume;
    // The list starts with one entry, so the test can tell a list left as it was from one that was
    // cleared or filled. Without faceCount the faces element is not read, although it holds a
    // vertex.
    volume.faces.resize(1);

    LoadBoundingVolume(xml.Root(), volume);

    EXPECT_EQ(volume.type, Types::BoundingVolume::BOX);
    ASSERT_EQ(volume.faces.size(), 1u);
    EXPECT_EQ(volume.faces[0].vertex[0], Ogre::Vector3::ZERO);
}

// A face count above the list's length must not write past the list.
TEST(BoundingVolumes, FacesStayInsideTheList) {
    XmlFragment xml(R"(<faces><face><v x="1"/></face><face><v x="2"/></face></faces>)");
    std::vector<Types::BoundingVolume::Face> faces(1);
    // Two faces are in the text and five are announced, but the list has one entry. The list
    // length is the bound that holds, so reading stops after the first face.
    LoadBoundingVolumeFaces(xml.Root(), 5, faces);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].vertex[0], Ogre::Vector3(1, 0, 0));
}

// The size comes from a count over the whole subtree, two direct children and one inside group,
// while the values come from direct children only. The list therefore ends with one entry more
// than was read.
TEST(CustomParameters, AreReadFromDirectChildrenAndSizedByTheSubtree) {
    XmlFragment xml(R"(
        <customParameters>
          <customParameter id="3" x="1" y="2" z="3" w="4"/>
          <other/>
          <customParameter id="7" w="1"/>
          <group><customParameter id="9" x="9"/></group>
        </customParameters>)");
    // Five entries to begin with show that the list is also shrunk to the count, not only grown.
    std::vector<Types::CustomParameter> parameters(5);

    LoadCustomParameters(xml.Root(), parameters);

    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[0].id, 3);
    EXPECT_EQ(parameters[0].value, Ogre::Vector4(1, 2, 3, 4));
    EXPECT_EQ(parameters[1].id, 7);
    EXPECT_EQ(parameters[1].value, Ogre::Vector4(0, 0, 0, 1));
    // The nested one is counted but never read.
    EXPECT_EQ(parameters[2].id, 0);
    EXPECT_EQ(parameters[2].value, Ogre::Vector4(0, 0, 0, 0));
}

// The index attribute gives the position, so document order matters only for duplicates: "B2"
// comes after "B" and replaces it at index 1. The list has one entry per element, here three,
// although only two positions are filled.
TEST(Subentities, FillTheEntryTheirIndexNames) {
    XmlFragment xml(R"(
        <subentities>
          <subentity index="1" materialName="B"/>
          <subentity index="0" materialName="A"/>
          <subentity index="1" materialName="B2"/>
        </subentities>)");
    std::vector<Types::EntityParameters::Subentity> subentities;

    LoadSubentities(xml.Root(), subentities);

    ASSERT_EQ(subentities.size(), 3u);
    EXPECT_EQ(subentities[0].materialName, "A");
    EXPECT_EQ(subentities[1].materialName, "B2");
    EXPECT_EQ(subentities[2].materialName, "");
}

// Three elements give a list of three, so the valid indices are 0 to 2. Both -1 and 3 lie outside
// and are skipped without an error and without making the list longer.
TEST(Subentities, IndicesOutsideTheListArePassedOver) {
    XmlFragment xml(R"(
        <subentities>
          <subentity index="2" materialName="C"/>
          <subentity index="-1" materialName="X"/>
          <subentity index="3" materialName="Y"/>
        </subentities>)");
    std::vector<Types::EntityParameters::Subentity> subentities;

    LoadSubentities(xml.Root(), subentities);

    ASSERT_EQ(subentities.size(), 3u);
    EXPECT_EQ(subentities[0].materialName, "");
    EXPECT_EQ(subentities[1].materialName, "");
    EXPECT_EQ(subentities[2].materialName, "C");
}

// Tracks are taken from direct children of noteTracks and notes from direct children of a track,
// so the note inside group is left out, as are elements with other names. A missing time reads as
// 0 and a missing name as empty.
TEST(NoteTracks, ReadTracksAndNotesFromDirectChildrenOnly) {
    XmlFragment xml(R"(
        <noteTracks>
          <noteTrack name="first">
            <note time="0.5">start</note>
            <comment>not a note</comment>
            <note><!-- c -->end</note>
            <group><note time="9">nested</note></group>
          </noteTrack>
          <other/>
          <noteTrack/>
        </noteTracks>)");
    // Starts longer than the two tracks in the text, so old entries would remain if the list were
    // not resized.
    std::vector<Types::NoteTrack> tracks(4);

    LoadNoteTracks(xml.Root(), tracks);

    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].name, "first");
    ASSERT_EQ(tracks[0].notes.size(), 2u);
    EXPECT_EQ(tracks[0].notes[0].time, 0.5f);
    EXPECT_EQ(tracks[0].notes[0].text, "start");
    EXPECT_EQ(tracks[0].notes[1].time, 0);
    EXPECT_EQ(tracks[0].notes[1].text, "end");
    EXPECT_EQ(tracks[1].name, "");
    EXPECT_TRUE(tracks[1].notes.empty());
}

// The list is sized to the declared count before any face is read: an absurd count is refused instead
// of exhausting memory; the largest accepted count is sized as declared.
TEST(BoundingVolumes, FaceCountsAboveTheLimitAreRefused) {
    XmlFragment tooMany(R"(<boundingVolume type="mesh" faceCount="2000000000"/>)");
    Types::BoundingVolume volume;
    EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::InvalidParametersException>(
        [&] { LoadBoundingVolume(tooMany.Root(), volume); },
        "Invalid bounding volume face count specified: 2000000000 (at most 1000000)",
        "DioramaUtilities::LoadBoundingVolume"));
    // Still empty after the exception, which shows that the count is checked before the list is
    // resized.
    EXPECT_TRUE(volume.faces.empty());

    // The limit itself is allowed. The element has no faces inside, so the list consists of a
    // million default entries.
    XmlFragment atLimit(R"(<boundingVolume type="mesh" faceCount="1000000"/>)");
    LoadBoundingVolume(atLimit.Root(), volume);
    EXPECT_EQ(volume.faces.size(), 1000000u);
}

// maxDepth is the deepest nesting still allowed; tooDeep is expected only when the text goes at
// least one level beyond it.
struct NestingCase {
    const char* name;
    std::string text;
    unsigned int maxDepth;
    bool tooDeep;
};

class Nesting : public testing::TestWithParam<NestingCase> {};

// The check works on the raw text without building a document, so it can run before the recursive
// parser sees a file.
TEST_P(Nesting, CountsOnlyOpenElements) {
    EXPECT_EQ(IsNestedDeeperThan(GetParam().text, GetParam().maxDepth), GetParam().tooDeep);
}

// Depth grows with an opening tag and falls with its closing tag. With a limit of 2, a
// self-closing c inside a and b opens nothing and passes, whereas "<c></c>" in the same place
// reaches level 3 and fails. Unclosed elements count too, as the parser would descend into them.
// Brackets and slashes in quoted values, comments, CDATA and declarations must not change the
// depth: v='/' does not close its tag, so the c after it is on level 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, Nesting,
    testing::Values(NestingCase{"AtTheLimit", "<a><b><c/></b></a>", 2, false},
                    NestingCase{"OneBeyond", "<a><b><c></c></b></a>", 2, true},
                    NestingCase{"ClosedSiblingsDoNotAddUp", "<a><b></b><b></b><b/></a>", 2, false},
                    NestingCase{"UnclosedCount", "<a><b><c>", 2, true},
                    NestingCase{"CommentsCdataAndDeclarationsAreNoElements",
                                "<?xml version='1.0'?><!DOCTYPE a><a><!-- <b><c> --><![CDATA[<b><c>]]></a>",
                                1, false},
                    NestingCase{"QuotedBracketsAndSlashesStayInTheirValue",
                                "<a t='>' u=\"/\"><b v=\"a/>\"><c/></b></a>", 2, false},
                    NestingCase{"QuotedSlashDoesNotCloseTheTag", "<a><b v='/'><c></c></b></a>", 2, true},
                    NestingCase{"UnknownNodesOpenNothing", "<a><- note -></a><a>< 2></a><a>", 1, false},
                    NestingCase{"Empty", "", 0, false}),
    [](const testing::TestParamInfo<NestingCase>& testInfo) { return std::string(testInfo.param.name); });
