// The loader object and the scene root: finding and parsing the scene text, failures, the version check,
// scene manager creation, resource locations, the event order, default lighting and release.
#include "DioramaScene.h"

#include "DioramaModel.h"
#include "HeadlessOgre.h"
#include "SceneLoading.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace {

using Diorama::DioramaScene;
using orvane_test::ExpectedOgreFailure;
using orvane_test::ExpectOgreFailure;

// Fixture for the plain TEST_F cases. They all work on the inherited members loader, sceneManager
// and events: a test hands scene text to the loader, then asks Ogre for what was built and the
// loader or the event log for what was noted. Cases that need parameters or files on disk use the
// sibling fixtures below, derived from the same base.
class DioramaSceneTest : public orvane_test::SceneLoaderTest {};

// One load checks both sides of the result: first the nodes as Ogre holds them, then the values
// the loader keeps from the attributes of the root element. The third node has neither name nor
// content, so only the child count can show that it was made.
TEST_F(DioramaSceneTest, XmlTextLoadsNestedNodesWithTransformsUnderTheRootNode) {
    LoadText(R"(<scene formatVersion="1.0" author="me" unitsPerMeter="2.5" unitType="meter">
      <nodes>
        <node name="outer"><position x="1" y="2" z="3"/><scale x="2" y="2" z="2"/>
          <node name="inner"><rotation qw="0" qx="0" qy="1" qz="0"/></node>
          <node/>
        </node>
      </nodes>
    </scene>)");

    // Ogre's getSceneNode throws when no node has the name, so the pointers need no null check
    // before they are used below.
    Ogre::SceneNode* outer = sceneManager->getSceneNode("outer");
    Ogre::SceneNode* inner = sceneManager->getSceneNode("inner");
    EXPECT_EQ(outer->getParentSceneNode(), sceneManager->getRootSceneNode());
    EXPECT_EQ(inner->getParentSceneNode(), outer);
    EXPECT_EQ(outer->numChildren(), 2u); // the unnamed node too
    EXPECT_EQ(outer->getPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(outer->getScale(), Ogre::Vector3(2, 2, 2));
    // Ogre's quaternion constructor takes w first, so qw, qx, qy, qz of the text arrive here in
    // the same order: 0, 0, 1, 0 is a half turn about Y.
    EXPECT_EQ(inner->getOrientation(), Ogre::Quaternion(0, 0, 1, 0));
    // A still node keeps its transform as its initial state.
    EXPECT_EQ(outer->getInitialPosition(), Ogre::Vector3(1, 2, 3));

    // With no root node handed in, the scene manager's own root node is what the loader reports
    // and builds under. The up axis is Y because the element has no upAxis attribute.
    EXPECT_EQ(loader.GetSceneManager(), sceneManager);
    EXPECT_EQ(loader.GetRootNode(), sceneManager->getRootSceneNode());
    EXPECT_FLOAT_EQ(loader.GetUnitsPerMeter(), 2.5f);
    EXPECT_EQ(loader.GetUnitType(), "meter");
    EXPECT_EQ(loader.GetUpAxis(), Diorama::Types::UP_AXIS_Y);
    // Scene text comes from no file, so the callback gets an empty file name, there is no base
    // folder to join locations to, and none is registered.
    EXPECT_EQ(events.openedFileName, "");
    EXPECT_EQ(loader.GetBaseResourceLocation(), "");
    EXPECT_TRUE(loader.GetResourceLocations().empty());
}

TEST_F(DioramaSceneTest, NumbersThatAreNoFiniteDecimalsReadAsZero) {
    // Ogre asserts on a node transform that is not a number; such texts never reach it.
    LoadText(
        R"(<scene><nodes><node name="n"><position x="nan" y="inf" z="1e99"/><scale x="2" y="-infinity" z="0x1p3"/></node></nodes></scene>)");
    // Each number is judged by itself: 1e99 is beyond the float range and 0x1p3 is a hexadecimal
    // float, so both read as 0, while the plain 2 beside them is kept. A bad scale component
    // therefore becomes 0 as well, not the neutral 1.
    EXPECT_EQ(sceneManager->getSceneNode("n")->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(sceneManager->getSceneNode("n")->getScale(), Ogre::Vector3(2, 0, 0));
}

// The root element is taken by its position and not by its name, so its attributes and nodes are
// read here although it is not called scene.
TEST_F(DioramaSceneTest, NodesGoUnderTheCallersRootNodeAndTheRootElementMayHaveAnyName) {
    Ogre::SceneNode* holder = sceneManager->getRootSceneNode()->createChildSceneNode("holder");
    // Load is called directly in order to pass holder as the root node. The null after it stands
    // in the callback's place: a load has to work with nobody listening.
    loader.Load(R"(<anything upAxis="Z"><nodes><node name="a"/></nodes></anything>)", nullptr,
                DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, holder, nullptr, Ogre::RGN_DEFAULT);
    EXPECT_EQ(sceneManager->getSceneNode("a")->getParentSceneNode(), holder);
    EXPECT_EQ(loader.GetUpAxis(), Diorama::Types::UP_AXIS_Z);
    // The up vector follows from the parsed axis, so a Z axis has to give the unit vector along Z.
    EXPECT_EQ(loader.GetUpVector(), Ogre::Vector3::UNIT_Z);
}

// ---------------------------------------------------------------------------------------------------------
// Failures of the load path: each with its exception class, number, description and source.

struct LoadFailureCase {
    // Becomes the last part of the test's name through the lambda at the end of the table.
    // GoogleTest accepts only letters, digits and underscores there, and each name may occur once.
    const char* name;
    // A raw pointer that is not copied, so the text must outlive the table. String literals do;
    // text built at run time needs static storage, as in TooDeepXml.
    const char* xml;
    // The descriptions quote values as the loader read them, not always as the file spells them.
    // For example xSegments="none" is reported as 0, and the missing ySegments beside it as its
    // default, giving "0 by 1"; a required version of 1.8.0 is reported as 1.8.
    ExpectedOgreFailure expected;
    // Selects which events the test demands. Errors in the XML itself are found before the scene
    // is started, so they leave it false; errors in what the elements say come later and set it to
    // true.
    bool insideScene; // the failure happens after StartedLoadingScene
};

// Elements nested far deeper than TinyXML's recursive parser can take.
std::string NestedElements(int levels) {
    // The elements are opened and never closed. A parser that only noticed the missing end tags
    // would give another message, so the expected text about nesting shows that the depth was what
    // stopped the load.
    std::string text;
    for (int level = 0; level < levels; ++level)
        text += "<node>";
    return text;
}
const char* TooDeepXml() {
    // Static, because the failure table keeps only the pointer and reads it when the test runs,
    // long after this function has returned. Being local to the function, the string is built on
    // the first call, so the table can use it during its own initialisation. Its 100000 levels are
    // fifty times the 2000 that the error message names as the limit.
    static const std::string text = "<scene>" + NestedElements(100000);
    return text.c_str();
}

// WithParamInterface adds the parameter to a fixture that already is a GoogleTest test. Deriving
// from TestWithParam instead would bring in a second Test base class.
class DioramaSceneFailureTest : public orvane_test::SceneLoaderTest,
                                public ::testing::WithParamInterface<LoadFailureCase> {};

// Checks the exception first and the event log afterwards, since a listener must be able to tell a
// load that began and failed from one that never began.
TEST_P(DioramaSceneFailureTest, FailsWithItsOwnExceptionAndReportsTheFailedLoadOnce) {
    const LoadFailureCase& failure = GetParam();
    ExpectOgreFailure([&] { LoadText(failure.xml); }, failure.expected);
    if (failure.insideScene) {
        // A listener can pair the two events: one start, and one finish with false as the very
        // last event. The counts matter for errors inside nested nodes, where reporting the
        // failure again on the way out would give several finishes for one load.
        EXPECT_EQ(events.Starting("StartedLoadingScene").size(), 1u);
        EXPECT_EQ(events.events.back(), "FinishedLoadingScene:false");
        EXPECT_EQ(events.Starting("FinishedLoadingScene").size(), 1u);
    } else {
        // The whole list is compared, so neither a start nor a finish may appear when the text
        // could not be parsed. A listener that waits for the finish event gets none here; the
        // exception is the only report.
        EXPECT_EQ(events.events, std::vector<std::string>{"OpeningSceneFile"});
    }
}

// The vertex limits count one more vertex than segments each way. A sky dome of 256 by 255
// segments has 257 * 256 = 65792 vertices, just over 65536, while 255 by 255 would meet the limit
// exactly. With 65535 each way the product is 65536 * 65536 = 2^32, which wraps to 0 in 32 bits,
// so a check on a wrapped product would let it pass. Likewise 65535 shadow textures is an allowed
// count, but at 256 by 256 they come to 4294901760 texels, above the total of 2147483648.
INSTANTIATE_TEST_SUITE_P(
    LoadFailures, DioramaSceneFailureTest,
    ::testing::Values(
        LoadFailureCase{"MalformedXml",
                        "<scene><nodes></scene>",
                        {&typeid(Ogre::InvalidParametersException),
                         "There was an error parsing the scene XML content: Error reading end tag.",
                         "DioramaScene::Load"},
                        false},
        LoadFailureCase{"EmptyText",
                        "",
                        {&typeid(Ogre::InvalidParametersException),
                         "There was an error parsing the scene XML content: Error document empty.",
                         "DioramaScene::Load"},
                        false},
        LoadFailureCase{"NestedTooDeep",
                        TooDeepXml(),
                        {&typeid(Ogre::InvalidParametersException),
                         "There was an error parsing the scene XML content: elements are nested deeper than "
                         "2000 levels",
                         "DioramaScene::Load"},
                        false},
        LoadFailureCase{"NoElement",
                        "<?xml version=\"1.0\"?><!-- nothing -->",
                        {&typeid(Ogre::InvalidParametersException),
                         "There was an error parsing the scene XML content: the document has no root element",
                         "DioramaScene::Load"},
                        false},
        LoadFailureCase{
            "TooNewOgreVersion",
            R"(<scene minOgreVersion="1.8.0"><nodes><node name="never"/></nodes></scene>)",
            {&typeid(Ogre::UnimplementedException),
             "The scene file's required Ogre version (1.8) is not supported by the Ogre version this "
             "viewer uses ( 1.7.4)",
             "DioramaScene::LoadScene"},
            true},
        LoadFailureCase{"DuplicateObjectName",
                        R"(<scene><nodes><node name="n"><light/><light/></node></nodes></scene>)",
                        {&typeid(Ogre::ItemIdentityException), "Duplicate object name: n",
                         "DioramaScene::GetNewObjectName"},
                        true},
        LoadFailureCase{"InvalidUpAxis",
                        R"(<scene upAxis="x"/>)",
                        {&typeid(Ogre::InvalidParametersException), "Invalid up axis specified: x",
                         "DioramaUtilities::ParseUpAxis"},
                        true},
        LoadFailureCase{"InvalidLightType",
                        R"(<scene><light name="l" type=" spot"/></scene>)",
                        {&typeid(Ogre::InvalidParametersException), "Invalid light type specified:  spot",
                         "DioramaUtilities::ParseLightType"},
                        true},
        LoadFailureCase{
            "InvalidTransformSpace",
            R"(<scene><nodes><node name="n"><lookTarget nodeName="n" relativeTo="up"/></node></nodes></scene>)",
            {&typeid(Ogre::InvalidParametersException), "Invalid transform space specified: up",
             "DioramaUtilities::ParseTransformSpace"},
            true},
        LoadFailureCase{
            "PlaneWithoutSegments",
            R"(<scene><nodes><node name="n"><plane name="p" xSegments="none"><normal x="0" y="1" z="0"/></plane></node></nodes></scene>)",
            {&typeid(Ogre::InvalidParametersException), "Invalid plane segment count specified for p: 0 by 1",
             "DioramaScene::LoadPlane"},
            true},
        LoadFailureCase{
            "PlaneOfMoreVerticesThanAnIntCounts",
            R"(<scene><nodes><node name="n"><plane name="p" xSegments="65535" ySegments="65535"><normal x="0" y="1" z="0"/></plane></node></nodes></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid plane segment count specified for p: 65535 by 65535 (at most 65536 vertices)",
             "DioramaScene::LoadPlane"},
            true},
        LoadFailureCase{
            "SkyPlaneWithoutSegments",
            R"(<scene><environment><skyPlane material="BaseWhite" xSegments="0"/></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException), "Invalid sky plane segment count specified: 0 by 1",
             "DioramaScene::LoadSkyPlane"},
            true},
        LoadFailureCase{
            "SkyPlaneWithATypoForSegments",
            R"(<scene><environment><skyPlane material="BaseWhite" ySegments="zz"/></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException), "Invalid sky plane segment count specified: 1 by 0",
             "DioramaScene::LoadSkyPlane"},
            true},
        LoadFailureCase{
            "SkyPlaneOfMoreVerticesThanAnIntCounts",
            R"(<scene><environment><skyPlane material="BaseWhite" bow="2" xSegments="65535" ySegments="65535"/></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid sky plane segment count specified: 65535 by 65535 (at most 65536 vertices)",
             "DioramaScene::LoadSkyPlane"},
            true},
        LoadFailureCase{
            "SkyDomeWithoutSegments",
            R"(<scene><environment><skyDome material="BaseWhite" xSegments="0" ySegments="0"/></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException), "Invalid sky dome segment count specified: 0 by 0",
             "DioramaScene::LoadSkyDome"},
            true},
        LoadFailureCase{
            "SkyDomeWithNegativeSegments",
            R"(<scene><environment><skyDome material="BaseWhite" xSegments="-1"/></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException), "Invalid sky dome segment count specified: -1 by 16",
             "DioramaScene::LoadSkyDome"},
            true},
        LoadFailureCase{
            "SkyDomeOfTooManyVertices",
            R"(<scene><environment><skyDome material="BaseWhite" xSegments="256" ySegments="255"/></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid sky dome segment count specified: 256 by 255 (at most 65536 vertices)",
             "DioramaScene::LoadSkyDome"},
            true},
        LoadFailureCase{
            "PlaneWithTooManyTextureCoordinateSets",
            R"(<scene><nodes><node name="n"><plane name="p" numTexCoordSets="-1"><normal x="0" y="1" z="0"/></plane></node></nodes></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid plane texture coordinate set count specified for p: -1 (at most 8)",
             "DioramaScene::LoadPlane"},
            true},
        LoadFailureCase{
            "BillboardPoolTooLarge",
            R"(<scene><nodes><node name="n"><billboardSet name="b" poolSize="4000000000"/></node></nodes></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid billboard pool size specified for b: 4000000000 (at most 1000000)",
             "DioramaScene::LoadBillboardSet"},
            true},
        // Values Ogre aborts on once it draws (or works out the boxes of) what it made from them.
        LoadFailureCase{"CameraFieldOfViewOfAHalfTurn",
                        R"(<scene><camera name="c" fov="3.14159265"/></scene>)",
                        {&typeid(Ogre::InvalidParametersException),
                         "Invalid camera field of view specified for c: 3.14159 (0 up to below pi)",
                         "DioramaScene::LoadCamera"},
                        true},
        LoadFailureCase{"CameraWithANegativeFarClipDistance",
                        R"(<scene><camera name="c"><clipping far="-10"/></camera></scene>)",
                        {&typeid(Ogre::InvalidParametersException),
                         "Invalid camera far clip distance specified for c: -10 (0 for none, or more)",
                         "DioramaScene::LoadCamera"},
                        true},
        LoadFailureCase{
            "DirectionalLightWithoutADirection",
            R"(<scene><light name="sun" type="directional"><normal x="0" y="0" z="0"/></light></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid light direction specified for sun: 0 0 0 cannot be normalised",
             "DioramaScene::LoadLight"},
            true},
        LoadFailureCase{
            "PlaneBeyondTheFloatRange",
            R"(<scene><nodes><node name="n"><plane name="p" distance="2e38"><normal x="0" y="1" z="0"/></plane></node></nodes></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid plane extent specified for p: 2e+38 (at most 8.50706e+37)", "DioramaScene::LoadPlane"},
            true},
        LoadFailureCase{
            "BillboardsBeyondTheFloatRange",
            R"(<scene><nodes><node name="n"><billboardSet name="b"><billboard><position x="2e38" y="0" z="0"/></billboard><billboard><position x="-2e38" y="0" z="0"/></billboard></billboardSet></node></nodes></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid billboard set extent specified for b: 2e+38 (at most 8.50706e+37)",
             "DioramaScene::LoadBillboardSet"},
            true},
        LoadFailureCase{
            "SkyPlaneBeyondTheFloatRange",
            R"(<scene><environment><skyPlane material="BaseWhite" scale="4e36"/></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid sky plane extent specified: 2e+38 (at most 8.50706e+37)", "DioramaScene::LoadSkyPlane"},
            true},
        LoadFailureCase{
            "SkyDomeBeyondTheFloatRange",
            R"(<scene><environment><skyDome material="BaseWhite" distance="2e38"/></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid sky dome distance specified: 2e+38 (at most 8.50706e+37)", "DioramaScene::LoadSkyDome"},
            true},
        LoadFailureCase{
            "ShadowTexturesWithoutTexels",
            R"(<scene><environment><shadows technique="textureModulative"><shadowTextures size="0"/></shadows></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid shadow texture size specified: 0 (1 to 65535)", "DioramaScene::LoadShadows"},
            true},
        LoadFailureCase{
            "NegativeShadowTextureCount",
            R"(<scene><environment><shadows technique="textureModulative"><shadowTextures count="-1"/></shadows></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid shadow texture count specified: -1 (0 to 65535)", "DioramaScene::LoadShadows"},
            true},
        LoadFailureCase{
            "ShadowTexturesBeyondTheMemory",
            R"(<scene><environment><shadows technique="textureModulative"><shadowTextures size="256" count="65535"/></shadows></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid shadow texture count specified: 65535 textures of 256 by 256 "
             "(at most 2147483648 texels in all)",
             "DioramaScene::LoadShadows"},
            true},
        LoadFailureCase{
            "ShadowTextureOffsetBeyondTheFloatRange",
            R"(<scene><environment><shadows technique="textureModulative"><shadowTextures offset="-3e38"/></shadows></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid shadow texture offset specified: 3e+38 (at most 8.50706e+37)",
             "DioramaScene::LoadShadows"},
            true},
        LoadFailureCase{
            "ShadowOptimalPlaneWithoutNormal",
            R"(<scene><environment><shadows technique="textureModulative" planeX="0" planeY="0" planeZ="0"><shadowCameraSetup type="planeOptimal"/></shadows></environment></scene>)",
            {&typeid(Ogre::InvalidParametersException),
             "Invalid shadow optimal plane normal specified: 0 0 0 cannot be normalised",
             "DioramaScene::ParseShadowCameraSetup"},
            true},
        LoadFailureCase{"ModelFileMissing",
                        R"(<scene><nodes><node name="n" modelFile="missing.model"/></nodes></scene>)",
                        {&typeid(Ogre::FileNotFoundException), "Could not open XML file: missing.model",
                         "DioramaUtilities::LoadXmlDocument"},
                        true}),
    [](const ::testing::TestParamInfo<LoadFailureCase>& param) { return std::string(param.param.name); });

// Loading does not roll back. The first unnamed light takes the node's name, the second asks for
// the same name and is refused, and the node with its first light stays in the scene manager. A
// caller who wants a clean scene after a failure has to clear it.
TEST_F(DioramaSceneTest, WhatAFailedLoadCreatedStaysAndTheNextLoadCanSucceed) {
    EXPECT_THROW(LoadText(R"(<scene><nodes><node name="kept"><light/><light/></node></nodes></scene>)"),
                 Ogre::ItemIdentityException);
    EXPECT_TRUE(sceneManager->hasSceneNode("kept"));
    EXPECT_TRUE(sceneManager->hasLight("kept"));

    // Emptied so that the last event checked below can only come from the second load. The same
    // loader and scene manager are used again without a call to Destroy in between.
    events.events.clear();
    LoadText(R"(<scene><nodes><node name="later"/></nodes></scene>)");
    EXPECT_EQ(events.events.back(), "FinishedLoadingScene:true");
}

struct VersionCase {
    const char* name;
    // Goes into the attribute as it stands and, for refused versions, through Diorama::Version to
    // build the expected message.
    const char* minOgreVersion;
    bool loads;
};

// Separate from the failure table because most of its cases must load, and because the expected
// message is worked out from the version instead of being written down for each case.
class DioramaSceneVersionTest : public orvane_test::SceneLoaderTest,
                                public ::testing::WithParamInterface<VersionCase> {};

// The running version is 1.7.4, so that one is the last accepted and 1.7.5 the first refused. The
// check sets a lower bound only: a scene asking for 0.9 loads too.
TEST_P(DioramaSceneVersionTest, RefusesOnlyScenesForAnOgreNewerThan174) {
    const VersionCase& version = GetParam();
    const std::string xml = std::string("<scene minOgreVersion=\"") + version.minOgreVersion + "\"/>";
    if (version.loads) {
        EXPECT_NO_THROW(LoadText(xml));
    } else {
        // The required version in the message is formatted by the loader's own Version class, so
        // this case checks the sentence around it and not the formatting. The spelling itself is
        // pinned by the TooNewOgreVersion case above, where 1.8.0 must come out as 1.8.
        ExpectOgreFailure([&] { LoadText(xml); },
                          {&typeid(Ogre::UnimplementedException),
                           "The scene file's required Ogre version (" +
                               Diorama::Version(version.minOgreVersion).ToString() +
                               ") is not supported by the Ogre version this viewer uses ( 1.7.4)",
                           "DioramaScene::LoadScene"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    MinOgreVersions, DioramaSceneVersionTest,
    ::testing::Values(VersionCase{"Absent", "", true}, VersionCase{"V1_7", "1.7", true},
                      VersionCase{"V1_7_0", "1.7.0", true}, VersionCase{"V1_7_4", "1.7.4", true},
                      VersionCase{"V0_9", "0.9", true}, VersionCase{"V1_7_5", "1.7.5", false},
                      VersionCase{"V1_8", "1.8", false}, VersionCase{"V1_10_0", "1.10.0", false},
                      VersionCase{"V2_0", "2.0", false}, VersionCase{"HugeMinor", "1.72333333", false}),
    [](const ::testing::TestParamInfo<VersionCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Render queues. Ogre 1.12 aborts the program on a queue above its highest (105) wherever it takes one,
// and a plain number reads modulo 256, so "200" gets that far: each kind that hands its queue to Ogre
// refuses such a queue before Ogre makes anything of it.

struct RenderQueueRefusalCase {
    // Used as the test's name, under the same rules as in LoadFailureCase.
    const char* name;
    const char* xml; // box.mesh is there to be drawn
    // Expected in full, including the kind and name of the object, so that someone with a large
    // scene can find the element to change.
    const char* description;
    // The method that must refuse the queue. Each kind checks in its own load method, so a new
    // kind that hands a queue to Ogre needs its own check and its own case here.
    const char* source;
    // Whether anything of the refused object is in Ogre; null where there is nothing to ask.
    bool (*leftBehind)(Ogre::SceneManager*);
};

// These cases need more than the failure table offers: a mesh made beforehand and a question to
// Ogre afterwards about what is left.
class DioramaRenderQueueRefusalTest : public orvane_test::SceneLoaderTest,
                                      public ::testing::WithParamInterface<RenderQueueRefusalCase> {};

// The exception alone would not be enough. If the check came after the object was made, the
// exception would be the same but a half finished object would stay in the scene, so the test also
// asks Ogre for it.
TEST_P(DioramaRenderQueueRefusalTest, QueueAboveOgresHighestIsRefusedNamingTheObjectAndLeavesNoneOfIt) {
    // Made for every case, so that a missing mesh cannot be the reason why the entity or the
    // static geometry fails.
    orvane_test::MakeBoxMesh("box.mesh", Ogre::Vector3(1, 1, 1));
    const RenderQueueRefusalCase& refusal = GetParam();
    ExpectOgreFailure([&] { LoadText(refusal.xml); },
                      {&typeid(Ogre::InvalidParametersException), refusal.description, refusal.source});
    // The queue is read while the scene is being built, so the load has already started and must
    // be reported as failed.
    EXPECT_EQ(events.events.back(), "FinishedLoadingScene:false");
    if (refusal.leftBehind) {
        // A failed load keeps the objects that were finished before the error, as tested above;
        // the refused object itself must not be among them.
        EXPECT_FALSE(refusal.leftBehind(sceneManager));
    }
}

// 106 is the lowest queue to be refused and 255 the highest a byte can hold. 456 reads as 456 -
// 256 = 200, and since that differs from the text, the message names both numbers; where they
// agree, as for 200, only one is given.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DioramaRenderQueueRefusalTest,
    ::testing::Values(
        RenderQueueRefusalCase{
            "Entity",
            R"(<scene><nodes><node name="n"><entity name="floor" meshFile="box.mesh" renderQueue="200"/></node></nodes></scene>)",
            "Invalid render queue specified for entity floor: 200 (at most 105)", "DioramaScene::LoadEntity",
            [](Ogre::SceneManager* scene) { return scene->hasEntity("floor"); }},
        // The file's own text is quoted, with the queue it reads as.
        RenderQueueRefusalCase{
            "EntityOfANumberBeyond255",
            R"(<scene><nodes><node name="n"><entity name="floor" meshFile="box.mesh" renderQueue="456"/></node></nodes></scene>)",
            "Invalid render queue specified for entity floor: 456 (queue 200, at most 105)",
            "DioramaScene::LoadEntity", [](Ogre::SceneManager* scene) { return scene->hasEntity("floor"); }},
        RenderQueueRefusalCase{
            "BillboardSet",
            R"(<scene><nodes><node name="n"><billboardSet name="signs" renderQueue="106"><billboard/></billboardSet></node></nodes></scene>)",
            "Invalid render queue specified for billboard set signs: 106 (at most 105)",
            "DioramaScene::LoadBillboardSet",
            [](Ogre::SceneManager* scene) { return scene->hasBillboardSet("signs"); }},
        RenderQueueRefusalCase{
            "Plane",
            R"(<scene><nodes><node name="n"><plane name="water" renderQueue="255"><normal x="0" y="1" z="0"/></plane></node></nodes></scene>)",
            "Invalid render queue specified for plane water: 255 (at most 105)", "DioramaScene::LoadPlane",
            [](Ogre::SceneManager* scene) {
                // A plane becomes two things in Ogre under one name, a generated mesh and an
                // entity that shows it. Both are asked for, since a check placed between the two
                // steps would leave the mesh behind, and a later plane of that name would collide
                // with it.
                return scene->hasEntity("water") ||
                       Ogre::MeshManager::getSingleton().getByName("water", Ogre::RGN_DEFAULT) != nullptr;
            }},
        // Refused before Ogre looks for the template, which the window-less root cannot make.
        RenderQueueRefusalCase{
            "ParticleSystem",
            R"(<scene><nodes><node name="n"><particleSystem name="smoke" file="Smoke" renderQueue="200"/></node></nodes></scene>)",
            "Invalid render queue specified for particle system smoke: 200 (at most 105)",
            "DioramaScene::LoadParticleSystem",
            [](Ogre::SceneManager* scene) { return scene->hasParticleSystem("smoke"); }},
        RenderQueueRefusalCase{
            "StaticGeometry",
            R"(<scene><staticGeometries><staticGeometry name="walls" renderQueue="200"><entities><entity meshFile="box.mesh"/></entities></staticGeometry></staticGeometries></scene>)",
            "Invalid render queue specified for static geometry walls: 200 (at most 105)",
            "DioramaScene::LoadStaticGeometry",
            [](Ogre::SceneManager* scene) { return scene->hasStaticGeometry("walls"); }},
        // Refused before the world geometry is asked for, which the generic scene manager would refuse.
        RenderQueueRefusalCase{
            "WorldGeometry", R"(<scene><terrain dataFile="terrain.cfg" renderQueue="200"/></scene>)",
            "Invalid render queue specified for world geometry terrain.cfg: 200 (at most 105)",
            "DioramaScene::LoadTerrain", nullptr}),
    [](const ::testing::TestParamInfo<RenderQueueRefusalCase>& param) {
        // Turns the case name into the test name, so that a failing run shows the kind instead of
        // an index.
        return std::string(param.param.name);
    });

// The counterpart of the refusals: values that end up at 105 or below must reach Ogre unchanged by
// the check. 300 becomes 300 - 256 = 44. The overlay queue is 100 in Ogre, so overlay+50 would be
// 150 and is cut to 105, where a plain 150 would be refused.
TEST_F(DioramaSceneTest, QueuesUpToOgresHighestLoadAsRead) {
    orvane_test::MakeBoxMesh("box.mesh", Ogre::Vector3(1, 1, 1));
    // A number wraps at 256 without a cap; a name with an offset is capped at the highest queue.
    const std::vector<std::pair<std::string, int>> queues = {{"300", 44}, {"overlay+50", 105}, {"105", 105}};
    // Builds one entity for each pair, named e0, e1 and so on, so that the loop after the load can
    // find each by its index and compare it with the queue expected for it.
    std::string xml = R"(<scene><nodes><node name="n">)";
    for (size_t index = 0; index < queues.size(); ++index)
        xml += R"(<entity name="e)" + std::to_string(index) + R"(" meshFile="box.mesh" renderQueue=")" +
               queues[index].first + R"("/>)";
    xml += R"(</node></nodes><staticGeometries><staticGeometry name="walls" renderQueue="300">
      <entities><entity meshFile="box.mesh"/></entities></staticGeometry></staticGeometries></scene>)";
    LoadText(xml);
    for (size_t index = 0; index < queues.size(); ++index)
        EXPECT_EQ(sceneManager->getEntity("e" + std::to_string(index))->getRenderQueueGroup(),
                  queues[index].second)
            << queues[index].first;
    // Static geometry reads its queue by the same rule as entities, so the 300 wraps to 44 here
    // too.
    EXPECT_EQ(sceneManager->getStaticGeometry("walls")->getRenderQueueGroup(), 44);
}

// ---------------------------------------------------------------------------------------------------------
// Scene files on disk and resource locations.

class DioramaSceneFileTest : public orvane_test::SceneLoaderTest {
protected:
    // The locations of the group in the order Ogre got them.
    static std::vector<std::string> LocationsOf(const std::string& group) {
        // Stays empty for a group that does not exist, which lets tests use one check both for a
        // group never made and for one without locations.
        std::vector<std::string> names;
        // Ogre throws when asked for the locations of an unknown group, so its existence has to be
        // tested first.
        if (!Ogre::ResourceGroupManager::getSingleton().resourceGroupExists(group))
            return names;
        for (const auto& location : Ogre::ResourceGroupManager::getSingleton().getResourceLocationList(group))
            names.push_back(location.archive->getName());
        return names;
    }

    // With options 0 the path is read from disk. The group is one of the tests' own, so
    // LocationsOf shows what the loader registered without the locations of other groups mixed in.
    // The null leaves the root node to the loader.
    void LoadFile(const std::string& path, int options = 0, const std::string& group = "SceneFiles") {
        loader.Load(path, nullptr, options, sceneManager, nullptr, &events, group);
    }

    // A member, so it exists before the test body starts and is destroyed only after the body has
    // ended. Path() has no slash at its end; the tests add one wherever the loader is expected to.
    orvane_test::ScratchDirectory scratch;
};

// Covers in one file how the list is put together: relative names are joined to the scene's
// folder, an absolute one is taken as it is, a repeated name is kept once, elements of another
// name are skipped, and the scene's own folder is added without being listed.
TEST_F(DioramaSceneFileTest, ResourceLocationsAreJoinedToTheSceneFolderAndRegisteredInNameOrder) {
    std::filesystem::create_directories(scratch.Path() + "/textures");
    std::filesystem::create_directories(scratch.Path() + "/models");
    std::filesystem::create_directories(scratch.Path() + "/absolute");
    // Placed in the scratch directory as well, but written into the file as a full path. Had the
    // loader joined it to the scene folder, the result would hold the folder twice and fail the
    // comparison.
    const std::string absolute = scratch.Path() + "/absolute";
    const std::string path = scratch.WriteFile("house.scene", R"(<scene>
        <resourceLocations>
          <resourceLocation name="textures" type="FileSystem"/>
          <resourceLocation name="models" type="FileSystem" recursive="true"/>
          <resourceLocation name="textures" type="Zip"/>
          <other name="ignored"/>
          <resourceLocation name=")" + absolute + R"(" type="FileSystem"/>
        </resourceLocations>
      </scene>)");

    LoadFile(path);

    // The loader keeps the slash at the end of the folder, so a relative name can be appended
    // directly: folder + "models".
    const std::string folder = scratch.Path() + "/";
    EXPECT_EQ(loader.GetBaseResourceLocation(), folder);
    // Sorted by name: the absolute folder, the scene's own folder, models, textures.
    std::vector<std::string> expected{absolute, folder, folder + "models", folder + "textures"};
    // Sorted by the same string comparison instead of listed by hand, because the names begin with
    // a path known only at run time. The comparison below is by position, so the order Ogre
    // received them in is checked and not only the set.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(LocationsOf("SceneFiles"), expected);
    for (const DioramaScene::ResourceLocation& location : loader.GetResourceLocations()) {
        // The flag belongs to the loader's own record and must be set for every location, which is
        // also how a later load can tell what has been registered.
        EXPECT_TRUE(location.initialized) << location.name;
        EXPECT_EQ(location.type, "FileSystem") << location.name; // the first type of "textures" won
        // Only models asked for recursion, so every other location, the scene's own folder
        // included, must stay flat. A recursive scene folder would take in files of all its
        // subfolders.
        EXPECT_EQ(location.recursive, location.name == folder + "models") << location.name;
    }
    // The callback is given the bare file name although Load was called with a full path; the
    // folder is kept apart as the base location.
    EXPECT_EQ(events.openedFileName, "house.scene");
    EXPECT_EQ(events.Starting("FinishedLoadingResourceLocations").size(), 1u);
}

// The scene's folder counts as a location even when the file names none, so the events come here,
// unlike for scene text without the element.
TEST_F(DioramaSceneFileTest, ASceneFileWithoutLocationsStillRegistersItsOwnFolder) {
    const std::string path = scratch.WriteFile("plain.scene", "<scene/>");
    LoadFile(path);
    EXPECT_EQ(LocationsOf("SceneFiles"), std::vector<std::string>{scratch.Path() + "/"});
    EXPECT_EQ(events.Starting("StartedLoadingResourceLocations").size(), 1u);

    // A second load into the same loader registers nothing twice.
    LoadFile(path);
    // Compared with the same single entry as before, so a second registration of the folder would
    // show up as a second element.
    EXPECT_EQ(LocationsOf("SceneFiles"), std::vector<std::string>{scratch.Path() + "/"});
}

// A bare name is a file of the working directory when one is there; its folder is registered as "./".
TEST_F(DioramaSceneFileTest, ABareNameOnDiskIsReadFromTheWorkingDirectory) {
    scratch.WriteFile("here.scene", R"(<scene><nodes><node name="here"/></nodes></scene>)");
    // The working directory belongs to the whole process. It is put back right after the load and
    // before the checks, because ASSERT_EQ leaves the test when it fails and the tests that follow
    // would then run in the scratch folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path());
    LoadFile("here.scene");
    std::filesystem::current_path(previous);

    EXPECT_TRUE(sceneManager->hasSceneNode("here"));
    // The two values differ on purpose: the base location stays empty so that joined names remain
    // plain relative ones, while Ogre needs a real folder name and gets "./".
    EXPECT_EQ(loader.GetBaseResourceLocation(), "");
    EXPECT_EQ(LocationsOf("SceneFiles"), std::vector<std::string>{"./"});
    ASSERT_EQ(loader.GetResourceLocations().size(), 1u);
    EXPECT_EQ(loader.GetResourceLocations().begin()->type, "FileSystem");
    EXPECT_FALSE(loader.GetResourceLocations().begin()->recursive);
}

// A path with a folder in it names one definite file, so the failure comes from Load itself and
// quotes the full path. A bare name goes on to the resource groups instead and fails there with
// another message, as tested further below.
TEST_F(DioramaSceneFileTest, MissingFileInAFolderFailsWithoutTryingTheResourceGroups) {
    const std::string missing = scratch.Path() + "/missing.scene";
    ExpectOgreFailure([&] { LoadFile(missing); },
                      {&typeid(Ogre::FileNotFoundException), "Unable to read Diorama scene file: " + missing,
                       "DioramaScene::Load"});
    // The folder is taken from the path before the file is opened, so it is set even though the
    // load failed.
    EXPECT_EQ(loader.GetBaseResourceLocation(), scratch.Path() + "/");
}

// Errors in a file have another class than the same errors in scene text: InvalidStateException in
// place of InvalidParametersException. The message carries the path, followed by the reason in
// brackets.
TEST_F(DioramaSceneFileTest, MalformedSceneFileFailsNamingTheFile) {
    const std::string empty = scratch.WriteFile("empty.scene", "<?xml version=\"1.0\"?><!-- no scene -->");
    ExpectOgreFailure([&] { LoadFile(empty); },
                      {&typeid(Ogre::InvalidStateException),
                       "Unable to load Diorama scene file: " + empty + " (the document has no element)",
                       "DioramaScene::Load"});
    // The column counts from 1: <scene> fills columns 1 to 7 and <nodes> 8 to 14, so the end tag
    // that does not match begins at column 15.
    const std::string path = scratch.WriteFile("broken.scene", "<scene><nodes></scene>");
    // The load of the empty file above has left its own opening event, which would make the
    // comparison of the whole list fail.
    events.events.clear();
    ExpectOgreFailure([&] { LoadFile(path); }, {&typeid(Ogre::InvalidStateException),
                                                "Unable to load Diorama scene file: " + path +
                                                    " (Error reading end tag at row 1, column 15)",
                                                "DioramaScene::Load"});
    EXPECT_EQ(events.events, std::vector<std::string>{"OpeningSceneFile"});

    // The same unclosed nesting as in the table for scene text. It is tested again because a file
    // is read along another path and must be refused for its depth there too.
    const std::string deep = scratch.WriteFile("deep.scene", "<scene>" + NestedElements(100000));
    ExpectOgreFailure([&] { LoadFile(deep); }, {&typeid(Ogre::InvalidStateException),
                                                "Unable to load Diorama scene file: " + deep +
                                                    " (elements are nested deeper than 2000 levels)",
                                                "DioramaScene::Load"});

    // A folder passes the read test but is no scene file.
    std::filesystem::create_directories(scratch.Path() + "/folder.scene");
    // The name ends in .scene like a real scene file, so the refusal has to come from the kind of
    // the thing on disk and not from its name.
    const std::string folder = scratch.Path() + "/folder.scene";
    ExpectOgreFailure([&] { LoadFile(folder); },
                      {&typeid(Ogre::InvalidStateException),
                       "Unable to load Diorama scene file: " + folder + " (not a regular file)",
                       "DioramaScene::Load"});
    // Nor is a device that never ends.
    ExpectOgreFailure([&] { LoadFile("/dev/zero"); },
                      {&typeid(Ogre::InvalidStateException),
                       "Unable to load Diorama scene file: /dev/zero (not a regular file)",
                       "DioramaScene::Load"});
}

TEST_F(DioramaSceneFileTest, UnreadableSceneFileSaysWhatTinyXmlFoundWrongAndWhere) {
    // In cut.scene the text stops inside a tag on row 4: six spaces, the bracket in column 7, and
    // the name from column 8, which is the position reported. The binary case passes its length of
    // ten because the last two bytes are zero; built from the literal alone, the string would end
    // before them.
    const struct {
        std::string file, text, reason;
    } cases[] = {
        {"empty.scene", "", "Error document empty"},
        {"binary.scene", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
         "Error document empty: the text does not begin with XML markup"},
        {"cut.scene", "<scene formatVersion=\"1.0\">\n  <nodes>\n    <node name=\"a\">\n      <posi",
         "Failed to read Element name at row 4, column 8"},
    };
    // The same loader is used for every case, so a failed load must not influence the reason given
    // for the next one.
    for (const auto& c : cases) {
        const std::string path = scratch.WriteFile(c.file, c.text);
        ExpectOgreFailure([&] { LoadFile(path); },
                          {&typeid(Ogre::InvalidStateException),
                           "Unable to load Diorama scene file: " + path + " (" + c.reason + ")",
                           "DioramaScene::Load"});
    }
}

// Here Ogre decides where the file is. The path given to Load includes the folder, but only its
// last part is looked up, and the locations in the file are left alone because the caller has
// already set up the groups.
TEST_F(DioramaSceneFileTest, ThroughResourceGroupsTheFileIsFoundByItsBareNameAndItsLocationsAreNotUsed) {
    scratch.WriteFile("grouped.scene",
                      R"(<scene><resourceLocations><resourceLocation name="x" type="FileSystem"/>
        </resourceLocations><nodes><node name="fromGroup"/></nodes></scene>)");
    // Registered without a slash at its end, so the check below can tell this entry from one the
    // loader might have added, which would end in a slash.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(scratch.Path(), "FileSystem",
                                                                   "SceneFiles");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("SceneFiles");

    LoadFile(scratch.Path() + "/grouped.scene", DioramaScene::LOAD_THROUGH_RESOURCE_GROUPS);

    EXPECT_TRUE(sceneManager->hasSceneNode("fromGroup"));
    // The file lists a location named x, so an empty list shows that it was passed over and not
    // merely that it was kept from Ogre.
    EXPECT_TRUE(loader.GetResourceLocations().empty());
    EXPECT_EQ(LocationsOf("SceneFiles"), std::vector<std::string>{scratch.Path()});
    // The element is there, so both events come, but nothing is registered.
    EXPECT_EQ(events.Starting("StartedLoadingResourceLocations").size(), 1u);
    EXPECT_EQ(events.Starting("FinishedLoadingResourceLocations").size(), 1u);
}

// Without a folder the name may mean a file of the working directory or a resource. Only when both
// fail does the error appear, and it then comes from the resource lookup, with that step's source
// and wording.
TEST_F(DioramaSceneFileTest, BareNameNotOnDiskIsLookedUpInTheResourceGroups) {
    ExpectOgreFailure([&] { LoadFile("no-such-scene-anywhere.scene"); },
                      {&typeid(Ogre::FileNotFoundException),
                       "Could not open XML file: no-such-scene-anywhere.scene",
                       "DioramaUtilities::LoadXmlDocument"});
}

// The option is stronger than the file: the element is present and the scene has a folder, yet
// nothing is registered and no event comes. Loading through resource groups differs, since the
// events are still sent there.
TEST_F(DioramaSceneFileTest, SkippingResourceLocationsRegistersNothingAndReportsNothing) {
    const std::string path = scratch.WriteFile("skip.scene", R"(<scene><resourceLocations>
        <resourceLocation name="a" type="FileSystem"/></resourceLocations></scene>)");
    LoadFile(path, DioramaScene::LOAD_SKIP_RESOURCE_LOCATIONS);
    EXPECT_TRUE(LocationsOf("SceneFiles").empty());
    EXPECT_TRUE(events.Starting("StartedLoadingResourceLocations").empty());
}

TEST_F(DioramaSceneFileTest, XmlTextWithoutLocationsElementHasNoResourceLocationEvents) {
    LoadText("<scene/>");
    EXPECT_TRUE(events.Starting("StartedLoadingResourceLocations").empty());
}

// File name and group are passed by reference, and the loader must go on with what the callback
// left in them. No asked.scene is ever written, so the load can succeed only with the new name.
TEST_F(DioramaSceneFileTest, OpeningSceneFileMayRedirectTheFileAndTheGroup) {
    struct Redirect : orvane_test::EventLog {
        void OpeningSceneFile(Diorama::DioramaScene*, String& fileName, String& group) override {
            // A bare name is enough. The folder comes from the path given to Load, so real.scene
            // is looked for beside the file originally asked for.
            fileName = "real.scene";
            group = "Redirected";
        }
    } redirect;
    scratch.WriteFile("real.scene", R"(<scene><nodes><node name="real"/></nodes></scene>)");
    loader.Load(scratch.Path() + "/asked.scene", nullptr, 0, sceneManager, nullptr, &redirect, "SceneFiles");
    EXPECT_TRUE(sceneManager->hasSceneNode("real"));
    // The new group has to hold for the registration of locations as well, not only for the search
    // for the file.
    EXPECT_EQ(LocationsOf("Redirected"), std::vector<std::string>{scratch.Path() + "/"});
}

// ---------------------------------------------------------------------------------------------------------
// The order of events, the scene manager, default lighting, bookkeeping.

TEST_F(DioramaSceneFileTest, CallbackSeesTheRootsStepsInOrder) {
    // The elements are deliberately out of the order in which they take effect. User data stands
    // in the middle but must be reported before anything is built, so that a callback can use it
    // for the objects that follow. Nodes, camera and light then keep the order of the document,
    // the second nodes element coming after the light.
    const std::string path = scratch.WriteFile("order.scene", R"(<scene id="ordered">
        <nodes><node name="second"/></nodes>
        <camera name="cam"/>
        <userData>hello</userData>
        <userDataReference id="ref"/>
        <light name="sun"/>
        <nodes><node name="third"/></nodes>
      </scene>)");
    // No scene manager is passed, so the loader has to create one. That happens after the scene
    // has started, which is why CreatedSceneManager comes third below.
    loader.Load(path, nullptr, 0, nullptr, nullptr, &events, "SceneFiles");

    // Extra data is handed over just before the event of the object it belongs to, so a listener
    // can pair the two. Progress is reported after each top level node; the camera and the light
    // bring none.
    const std::vector<std::string> expected{"OpeningSceneFile",
                                            "StartedLoadingScene",
                                            "CreatedSceneManager",
                                            "LoadedSceneUserData:ref/hello",
                                            "StartedLoadingResourceLocations",
                                            "FinishedLoadingResourceLocations",
                                            "StartedCreatingNode:second",
                                            "FinishedCreatingNode:second",
                                            "UpdatedLoadProgress",
                                            "HandleObjectExtraData",
                                            "CreatedCamera:cam",
                                            "HandleObjectExtraData",
                                            "CreatedLight:sun",
                                            "StartedCreatingNode:third",
                                            "FinishedCreatingNode:third",
                                            "UpdatedLoadProgress",
                                            "FinishedLoadingScene:true"};
    EXPECT_EQ(events.events, expected);

    Ogre::SceneManager* created = loader.GetSceneManager();
    ASSERT_NE(created, nullptr);
    // The id of the root element serves twice: as the name of the new scene manager and as the id
    // in the scene's extra data.
    EXPECT_EQ(created->getName(), "ordered");
    EXPECT_EQ(created->getTypeName(), "DefaultSceneManager");
    EXPECT_EQ(loader.GetSceneExtraData().id, "ordered");
    // Scene-level objects hang on no node.
    EXPECT_FALSE(created->getCamera("cam")->isAttached());
    EXPECT_FALSE(created->getLight("sun")->isAttached());
    // Without externals the root reports at most one half.
    EXPECT_FLOAT_EQ(events.progress.back(), 0.5f);
    // The loader's records are dropped while the objects they are filed under still exist. Destroy
    // leaves the scene manager in Ogre even though the loader created it, so the test has to
    // remove it itself.
    loader.Destroy();
    Ogre::Root::getSingleton().destroySceneManager(created);
}

// The attribute may hold a keyword for a kind of scene or the type name of a scene manager. Each
// case uses a loader of its own because the one of the fixture works with a scene manager already
// given.
TEST_F(DioramaSceneTest, SceneManagerIsCreatedFromTheKeywordOrTheTypeNameOnlyWhenNoneIsGiven) {
    DioramaScene byKeyword;
    byKeyword.Load(R"(<scene id="byKeyword" sceneManager="ExteriorClose"/>)", nullptr,
                   DioramaScene::LOAD_FROM_XML_TEXT, nullptr, nullptr, nullptr, Ogre::RGN_DEFAULT);
    // No octree plug-in is loaded here, so the exterior scene falls back to the default scene manager.
    EXPECT_EQ(byKeyword.GetSceneManager()->getTypeName(), "DefaultSceneManager");
    // Created by the load and not by the fixture, so it has to be removed here.
    Ogre::Root::getSingleton().destroySceneManager(byKeyword.GetSceneManager());

    DioramaScene byTypeName;
    // A text that is no keyword is passed on as a type name. Ogre knows no such type and throws;
    // there is no fallback to the default scene manager as there is for the keyword above.
    EXPECT_THROW(byTypeName.Load(R"(<scene sceneManager="NoSuchSceneManager"/>)", nullptr,
                                 DioramaScene::LOAD_FROM_XML_TEXT, nullptr, nullptr, nullptr,
                                 Ogre::RGN_DEFAULT),
                 Ogre::ItemIdentityException);

    // With the caller's scene manager the attribute is not even read.
    LoadText(R"(<scene sceneManager="NoSuchSceneManager"/>)");
    // The same unknown type name that failed above loads now, and no creation is reported for a
    // scene manager the caller brought along.
    EXPECT_TRUE(events.Starting("CreatedSceneManager").empty());
}

// The clash of names is used as a probe. The exception proves that the second staticGeometries was
// read, the absence of first that the earlier one was not, and the node after, which stands behind
// both in the text, that all nodes were built before the clash.
TEST_F(DioramaSceneTest, OnlyTheLastStaticGeometriesIsReadAndOnlyAfterEveryNodes) {
    // Occupies the name in advance, so that reading the last element must end in Ogre's exception
    // for duplicate names.
    sceneManager->createStaticGeometry("taken");
    EXPECT_THROW(LoadText(R"(<scene>
        <staticGeometries><staticGeometry name="first"/></staticGeometries>
        <nodes><node name="before"/></nodes>
        <staticGeometries><staticGeometry name="taken"/></staticGeometries>
        <nodes><node name="after"/></nodes>
      </scene>)"),
                 Ogre::ItemIdentityException);
    EXPECT_FALSE(sceneManager->hasStaticGeometry("first"));
    EXPECT_TRUE(sceneManager->hasSceneNode("after"));
}

// Three loads cover the choice: no light in the text, a light that is created, and a light that
// the options leave out.
TEST_F(DioramaSceneTest, DefaultLightingOnlyForScenesWithoutLightsOfItsOwn) {
    LoadText(R"(<scene><nodes><node name="n"/></nodes></scene>)", DioramaScene::LOAD_DEFAULT_LIGHTING);
    ASSERT_TRUE(sceneManager->hasLight("__defaultDirectionalLight"));

    // The fixture's scene manager already contains the default light from the first load, so the
    // absence of that light can only be tested in a fresh one.
    Ogre::SceneManager* lit = orvane_test::HeadlessOgre::Instance().CreateSceneManager();
    DioramaScene litLoader;
    litLoader.Load(R"(<scene><light name="own"/></scene>)", nullptr,
                   DioramaScene::LOAD_FROM_XML_TEXT | DioramaScene::LOAD_DEFAULT_LIGHTING, lit, nullptr,
                   nullptr, Ogre::RGN_DEFAULT);
    EXPECT_FALSE(lit->hasLight("__defaultDirectionalLight"));

    // A light the options skip does not count as the scene's own.
    DioramaScene skippedLoader;
    // Loads into the scene manager that still holds the light named own from the load before. The
    // default light is added all the same, so the decision rests on the lights this load creates
    // and not on those already in the scene.
    skippedLoader.Load(R"(<scene><light name="skipped"/></scene>)", nullptr,
                       DioramaScene::LOAD_FROM_XML_TEXT | DioramaScene::LOAD_DEFAULT_LIGHTING |
                           DioramaScene::LOAD_SKIP_UNATTACHED_LIGHTS,
                       lit, nullptr, nullptr, Ogre::RGN_DEFAULT);
    EXPECT_FALSE(lit->hasLight("skipped"));
    EXPECT_TRUE(lit->hasLight("__defaultDirectionalLight"));
    orvane_test::HeadlessOgre::Instance().DestroySceneManager(lit);
}

// Destroy ends the loader's knowledge of the scene and not the scene itself. Whoever calls it
// keeps nodes, entities and animation states in Ogre but can no longer look them up through the
// loader.
TEST_F(DioramaSceneTest, DestroyReleasesTheBookkeepingAndLeavesTheSceneInOgre) {
    orvane_test::MakeBoxMesh("destroy.mesh", Ogre::Vector3(1, 1, 1));
    // The id gives the node extra data and the animation gives the loader a state to remember, so
    // both collections have something to lose.
    LoadText(R"(<scene><nodes><node name="n" id="node-id">
        <entity name="e" meshFile="destroy.mesh"/>
        <animations><animation name="spin" length="1"><keyframe time="0"/></animation></animations>
      </node></nodes></scene>)");
    // Asserted before Destroy, because the checks for emptiness afterwards would prove nothing if
    // the load had recorded nothing.
    ASSERT_FALSE(loader.GetAllObjectExtraData().empty());
    ASSERT_FALSE(loader.GetAnimationStates().empty());

    loader.Destroy();

    EXPECT_TRUE(loader.GetAllObjectExtraData().empty());
    EXPECT_TRUE(loader.GetAnimationStates().empty());
    EXPECT_TRUE(loader.GetModelMap().empty());
    EXPECT_EQ(loader.GetBaseResourceLocation(), "");
    EXPECT_TRUE(sceneManager->hasSceneNode("n"));
    EXPECT_TRUE(sceneManager->hasEntity("e"));
    // The loader forgets its list of animation states, but the state stays in the scene manager
    // and can still be played from there.
    EXPECT_TRUE(sceneManager->hasAnimationState("spin"));
}

TEST_F(DioramaSceneTest, ExtraDataIsFiledByObjectOrNodeAndForgottenOnRequest) {
    Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode("filed");
    Ogre::Light* light = sceneManager->createLight("filedLight");

    // Names neither an object nor a node, so there is no key to file it under. It must be dropped
    // without an entry under null.
    Ogre::SharedPtr<Diorama::Types::ObjectExtraData> nowhere(new Diorama::Types::ObjectExtraData);
    loader.HandleNewObjectExtraData(nowhere);
    EXPECT_TRUE(loader.GetAllObjectExtraData().empty());
    EXPECT_TRUE(loader.GetAllNodeObjectExtraData().empty());

    // Two records for the same light, handed over one after the other: the later one replaces the
    // earlier, and the lookup below has to return the second.
    Ogre::SharedPtr<Diorama::Types::ObjectExtraData> first(new Diorama::Types::ObjectExtraData);
    first->object = light;
    Ogre::SharedPtr<Diorama::Types::ObjectExtraData> second(new Diorama::Types::ObjectExtraData);
    second->object = light;
    Ogre::SharedPtr<Diorama::Types::ObjectExtraData> ofNode(new Diorama::Types::ObjectExtraData);
    ofNode->node = node;
    loader.HandleNewObjectExtraData(first);
    loader.HandleNewObjectExtraData(second);
    loader.HandleNewObjectExtraData(ofNode);
    EXPECT_EQ(loader.GetObjectExtraData(light), second.get());
    // The cast selects the lookup by node; records of nodes and of objects are kept apart.
    EXPECT_EQ(loader.GetObjectExtraData(static_cast<const Ogre::Node*>(node)), ofNode.get());

    // These calls only tell the loader that the objects are to be forgotten. The light and the
    // node still exist in Ogre here, and the pointers serve merely as keys.
    loader.DestroyedObject(light);
    loader.DestroyedSceneNode(node);
    EXPECT_EQ(loader.GetObjectExtraData(light), nullptr);
    EXPECT_EQ(loader.GetObjectExtraData(static_cast<const Ogre::Node*>(node)), nullptr);
}

// Each kind of name has its own bit, so one call can set the same prefix for several kinds. Names
// from the file are extended before anything is created, which means that code asking Ogre
// directly must use the full name.
TEST_F(DioramaSceneTest, NamePrefixesApplyToNodesObjectsAnimationsAndNodeLookups) {
    loader.SetNamePrefix("obj_", DioramaScene::OBJECT_NAME_PREFIX);
    loader.SetNamePrefix("node_", DioramaScene::NODE_NAME_PREFIX | DioramaScene::NODE_ANIMATION_NAME_PREFIX);
    LoadText(R"(<scene><nodes>
        <node name="a"><light/><animations><animation name="walk"/></animations></node>
        <node><camera name="c"/></node>
      </nodes></scene>)");
    EXPECT_TRUE(sceneManager->hasSceneNode("node_a"));
    EXPECT_TRUE(sceneManager->hasLight("obj_node_a")); // unnamed: the prefixed node name, prefixed again
    EXPECT_TRUE(sceneManager->hasCamera("obj_c"));
    // The animation was defined below a node, so it takes the prefix set for node animations and
    // not the one for objects.
    EXPECT_TRUE(sceneManager->hasAnimation("node_walk"));
    // The second argument says whether the name already contains the prefix. With false, a is
    // looked up as node_a; with true, the name is used as given.
    EXPECT_EQ(loader.GetSceneNode("a", false), sceneManager->getSceneNode("node_a"));
    EXPECT_EQ(loader.GetSceneNode("node_a", true), sceneManager->getSceneNode("node_a"));
    // A node without a name under a node prefix is named by the prefix alone.
    EXPECT_TRUE(sceneManager->hasSceneNode("node_"));
}

TEST(DioramaOneRenderWindowTest, YieldsItsWindowOnceAndNothingForNull) {
    // An address that belongs to no window. It is only stored, returned and compared, never
    // followed, so the test needs no real render window.
    Ogre::RenderWindow* window = reinterpret_cast<Ogre::RenderWindow*>(0x1);
    Diorama::DioramaOneRenderWindow one(window);
    ASSERT_TRUE(one.Start());
    // Reading the current window also uses it up: the second call gives null, and MoveNext finds
    // no further one. A caller must keep the pointer from the first call.
    EXPECT_EQ(one.GetCurrent(), window);
    EXPECT_EQ(one.GetCurrent(), nullptr);
    EXPECT_FALSE(one.MoveNext());

    Diorama::DioramaOneRenderWindow none(nullptr);
    // For a null window the enumeration is empty from the beginning, so Start already says no and
    // a caller who skips that check gets null.
    EXPECT_FALSE(none.Start());
    EXPECT_EQ(none.GetCurrent(), nullptr);
}

} // namespace
