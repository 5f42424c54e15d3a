// Model files: their reader, their instances in scenes under prefixes, nesting and the reports of an
// instantiation.
#include "DioramaModel.h"

#include "DioramaScene.h"
#include "HeadlessOgre.h"
#include "SceneLoading.h"
#include "ScratchDirectory.h"

#include <OGRE/OgreTagPoint.h>

#include <gtest/gtest.h>

namespace {

using Diorama::DioramaModel;
using Diorama::DioramaScene;
using orvane_test::ExpectOgreFailure;

// Model and scene files in a scratch folder that is a resource location of the scene group.
class DioramaModelTest : public orvane_test::SceneLoaderTest {
protected:
    // The base set-up comes first because this override adds to it. The folder becomes a location
    // of the Models group, and model.mesh is made under the name most model texts below give in
    // meshFile, so an entity in them finds its mesh.
    void SetUp() override {
        SceneLoaderTest::SetUp();
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(scratch.Path(), "FileSystem",
                                                                       "Models");
        orvane_test::MakeBoxMesh("model.mesh", Ogre::Vector3(1, 1, 1), {"BaseWhite"}, "Models");
    }

    // Writes a model file where the group finds it: a folder location knows only the files it held when
    // it was added, so the location is added anew.
    void WriteModel(const std::string& name, const std::string& text) {
        // The file must be on disk before the location is added again, because Ogre lists the
        // folder at that moment. The order also serves tests that write several models: each call
        // lists the whole folder anew, so files written earlier stay findable next to the new one.
        scratch.WriteFile(name, text);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.removeResourceLocation(scratch.Path(), "Models");
        groups.addResourceLocation(scratch.Path(), "FileSystem", "Models");
    }

    // Loads the text as a scene in the Models group. A null callback does not mean a load without
    // a callback: it is replaced by the fixture's recorder, whose events the tests read
    // afterwards. A test that needs a load without any callback has to call loader.Load itself.
    void LoadScene(const std::string& sceneText, int options = 0,
                   Diorama::DioramaSceneCallback* callback = nullptr) {
        const std::string path = scratch.WriteFile("scene.scene", sceneText);
        loader.Load(path, nullptr, options, sceneManager, nullptr, callback ? callback : &events, "Models");
    }

    // Built with the fixture object, so its path is ready when SetUp passes it to Ogre. GoogleTest
    // builds a new fixture for each test, so each test begins with its own ScratchDirectory
    // object.
    orvane_test::ScratchDirectory scratch;
};

// Shared by several tests, which rely on its details. The root's position x = 5 shows whether the
// root transform was applied, and the ids on root and body show which extra data came through. The
// camera's rotation is a half turn about Y, which would make it face positive Z if nothing else
// set its direction. There are four objects: body, lamp and floor on the root, and cam on the
// child node.
const char* const crateModel = R"(<node name="root" id="root-id">
    <position x="5" y="0" z="0"/>
    <entity name="body" meshFile="model.mesh" id="body-id"/>
    <light name="lamp" type="spot"/>
    <plane name="floor"><normal x="0" y="1" z="0"/></plane>
    <node name="child"><position x="1" y="0" z="0"/><camera name="cam"><rotation qw="0" qx="0" qy="1" qz="0"/></camera></node>
    <animations><animation name="bob" length="1"><keyframe time="0"/></animation></animations>
  </node>)";

// Node a names the file by modelFile and node b by modelName, and both must lead to the same
// model. The scene node's name is the prefix of what its instance makes, so body becomes abody in
// one instance and bbody in the other, and the two can share one scene manager.
TEST_F(DioramaModelTest, ModelInstantiatedTwiceUnderDifferentPrefixesGivesDistinctNamesAndOneRead) {
    WriteModel("crate.model", crateModel);
    LoadScene(R"(<scene><nodes>
        <node name="a" modelFile="crate.model"><position x="0" y="0" z="10"/></node>
        <node name="b" modelName="crate.model"/>
      </nodes></scene>)");

    // Two nodes ask for crate.model but the map holds one entry, so the second instance is made
    // from the records already read.
    EXPECT_EQ(loader.GetModelMap().size(), 1u);
    for (const std::string prefix : {"a", "b"}) {
        SCOPED_TRACE(prefix);
        // Ogre's getSceneNode and getEntity throw when the name is unknown, so these lookups
        // already check that the prefixed names exist.
        Ogre::SceneNode* owner = sceneManager->getSceneNode(prefix);
        Ogre::Entity* body = sceneManager->getEntity(prefix + "body");
        // The model's root content hangs in an extra child of the scene node, without the root's transform.
        Ogre::SceneNode* content = body->getParentSceneNode();
        EXPECT_EQ(content->getParentSceneNode(), owner);
        // If the root transform of the file were applied, this would be (5, 0, 0).
        EXPECT_EQ(content->getPosition(), Ogre::Vector3::ZERO);
        EXPECT_EQ(sceneManager->getSceneNode(prefix + "child")->getParentSceneNode(), content);
        // The child node does keep its transform from the file; the root is the one left out.
        EXPECT_EQ(sceneManager->getSceneNode(prefix + "child")->getPosition(), Ogre::Vector3(1, 0, 0));
        EXPECT_TRUE(sceneManager->hasLight(prefix + "lamp"));
        EXPECT_TRUE(sceneManager->hasEntity(prefix + "floor"));
        // A plane leaves two things behind: an entity in the scene manager and a mesh in the mesh
        // manager. The mesh manager outlives a single instance, so the mesh needs the prefix as
        // much as the entity does.
        EXPECT_TRUE(Ogre::MeshManager::getSingleton().resourceExists(prefix + "floor", Ogre::RGN_AUTODETECT));
        EXPECT_TRUE(sceneManager->hasCamera(prefix + "cam"));
        EXPECT_TRUE(sceneManager->hasAnimation(prefix + "bob"));
        // An animation and its state are separate objects in Ogre. The state can be left out by a
        // load option, so both are checked here for a load without options.
        EXPECT_TRUE(sceneManager->hasAnimationState(prefix + "bob"));

        // Each instance has its own copy of the model's extra data, filed by the scene.
        const Diorama::Types::ObjectExtraData* extra = loader.GetObjectExtraData(body);
        // An assertion and not an expectation, because the following lines dereference the
        // pointer.
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra->id, "body-id");
        // The record points back at the object of its own instance. One record shared by both
        // instances could hold abody or bbody but not both, so one pass of the loop would fail.
        EXPECT_EQ(extra->object, body);
        // The root node's extra data is filed under the content node, since that node stands for
        // the model's root in the scene. The cast hands the lookup a Node pointer, where the
        // lookup above was given an entity.
        const Diorama::Types::ObjectExtraData* rootExtra =
            loader.GetObjectExtraData(static_cast<const Ogre::Node*>(content));
        ASSERT_NE(rootExtra, nullptr);
        EXPECT_EQ(rootExtra->id, "root-id");
    }
    // The scene node keeps its own transform.
    EXPECT_EQ(sceneManager->getSceneNode("a")->getPosition(), Ogre::Vector3(0, 0, 10));

    // A light from a model gets the record defaults for what its file does not give.
    Ogre::Light* lamp = sceneManager->getLight("alamp");
    // Ogre keeps angles in radians, so the way back to degrees can miss the round figure slightly;
    // hence the tolerance instead of an exact comparison.
    EXPECT_NEAR(lamp->getSpotlightInnerAngle().valueDegrees(), 40, 1e-3);
    EXPECT_NEAR(lamp->getSpotlightOuterAngle().valueDegrees(), 30, 1e-3);
    EXPECT_FLOAT_EQ(lamp->getAttenuationRange(), 100000);
    EXPECT_FALSE(lamp->getCastShadows());
    // A camera with a rotation but no normal still ends looking along negative Z.
    EXPECT_TRUE(sceneManager->getCamera("acam")->getDerivedDirection().positionEquals(
        Ogre::Vector3::NEGATIVE_UNIT_Z));
}

// The house model has two unnamed nodes at different depths, one beside the named roof and one
// inside it. It is instantiated twice, so four names have to be generated without a clash either
// within an instance or between the two.
TEST_F(DioramaModelTest, UnnamedNodesOfAModelGetNamesOfTheirOwnInEveryInstance) {
    // Each would otherwise be named by the prefix alone, which the scene's node holds already.
    WriteModel("house.model",
               R"(<node><node><light name="lamp"/></node><node name="roof"><node/></node></node>)");
    LoadScene(R"(<scene><nodes><node name="house" modelFile="house.model"/>
      <node name="shed" modelFile="house.model"/></nodes></scene>)");

    for (const std::string prefix : {"house", "shed"}) {
        // The content node is reached by its place, as the first child of the scene node, because
        // its own name is not fixed by the file. Scene nodes have scene nodes as children, which
        // makes the downcast from Ogre::Node valid.
        Ogre::SceneNode* content =
            static_cast<Ogre::SceneNode*>(sceneManager->getSceneNode(prefix)->getChild(0));
        // Stops the test here when a child is absent, since the code below takes children 0 and 1
        // by index.
        ASSERT_EQ(content->numChildren(), 2u) << prefix;
        const std::string lampNode = content->getChild(0)->getName();
        // The 8 is the length of "Unnamed_". For the prefix house the first 13 characters are
        // compared with "houseUnnamed_", and whatever follows is left open, because the number
        // depends on how many names were generated before.
        EXPECT_EQ(lampNode.compare(0, prefix.size() + 8, prefix + "Unnamed_"), 0) << lampNode;
        // Ties the light to the generated name: the lamp hangs in the first unnamed node itself
        // and not in the content node above it.
        EXPECT_EQ(sceneManager->getLight(prefix + "lamp")->getParentSceneNode()->getName(), lampNode);
        Ogre::Node* roof = content->getChild(1);
        EXPECT_EQ(roof->getName(), prefix + "roof");
        EXPECT_EQ(roof->getChild(0)->getName().compare(0, prefix.size() + 8, prefix + "Unnamed_"), 0);
    }
}

// Two unnamed nodes, each with an unnamed box: both boxes were once named by the instance's prefix alone.
const char* const unnamedBoxesModel = R"(<node>
    <node><position x="1" y="0" z="0"/><entity meshFile="model.mesh"/></node>
    <node><position x="-1" y="0" z="0"/><entity meshFile="model.mesh"/></node>
  </node>)";

// True for the prefix, then "Unnamed_", then one or more digits and nothing else. With the prefix
// house, "houseUnnamed_12" passes and "houseUnnamed_1a" fails at the letter. The size test is
// needed for a bare "houseUnnamed_": searching from its end finds no character that is not a
// digit, so without that test an absent number would count as valid.
bool IsGeneratedName(const std::string& name, const std::string& prefix) {
    const std::string head = prefix + "Unnamed_";
    return name.size() > head.size() && name.compare(0, head.size(), head) == 0 &&
           name.find_first_not_of("0123456789", head.size()) == std::string::npos;
}

// Within each instance the first unnamed box takes the prefix alone and the second a generated
// name. The count starts afresh for the next instance: shed's first box is named shed, although
// house has already made two unnamed boxes.
TEST_F(DioramaModelTest, UnnamedObjectsOfAModelGetNamesOfTheirOwnAndTheFirstKeepsThePrefix) {
    WriteModel("unnamed.model", unnamedBoxesModel);
    LoadScene(R"(<scene><nodes><node name="house" modelFile="unnamed.model"/>
      <node name="shed" modelFile="unnamed.model"/></nodes></scene>)");

    for (const std::string prefix : {"house", "shed"}) {
        SCOPED_TRACE(prefix);
        Ogre::Node* content = sceneManager->getSceneNode(prefix)->getChild(0);
        ASSERT_EQ(content->numChildren(), 2u);
        // Expectations are used inside the lambda because a fatal GoogleTest assertion returns
        // without a value and does not compile in a function that returns one.
        const auto boxOf = [&](unsigned short child) {
            Ogre::SceneNode* node = static_cast<Ogre::SceneNode*>(content->getChild(child));
            EXPECT_EQ(node->numAttachedObjects(), 1u);
            return node->getAttachedObject(0);
        };
        // Problem files and collision records name the first box as they did before there was a second.
        EXPECT_EQ(boxOf(0)->getName(), prefix);
        // The positions tell the boxes apart: x = 1 belongs to the node written first in the file
        // and x = -1 to the second. Together with the names they show that file order decides
        // which box keeps the prefix.
        EXPECT_EQ(boxOf(0)->getParentSceneNode()->getPosition(), Ogre::Vector3(1, 0, 0));
        // The predicate form prints the name and the prefix when it fails, which a plain truth
        // check would not.
        EXPECT_PRED2(IsGeneratedName, boxOf(1)->getName(), prefix);
        EXPECT_EQ(boxOf(1)->getParentSceneNode()->getPosition(), Ogre::Vector3(-1, 0, 0));
    }
}

// Particle systems need the root of a window; DioramaModelWindowTest names theirs.
struct UnnamedObjectCase {
    // Becomes the last part of the generated test's name, so it must be unique in the suite and
    // made of letters, digits or underscores.
    const char* name;
    // The whole text of the model file, written as kinds.model and instantiated by the scene node
    // house.
    const char* model;
    // The instance's objects in the order they are made: "P" stands for the bare prefix, "P#" for the
    // prefix, "Unnamed_" and a number, "P" + a name for the prefix and that name.
    std::vector<std::string> objects;
};

// Combines the scene fixture with a case parameter; GoogleTest runs each TEST_P of this class once
// per case listed in the instantiation.
class DioramaModelUnnamedObjectTest : public DioramaModelTest,
                                      public ::testing::WithParamInterface<UnnamedObjectCase> {};

// Rebuilds the list of names from the callback's events instead of looking objects up, because
// generated numbers are not known beforehand and the order of creation is part of what is checked.
TEST_P(DioramaModelUnnamedObjectTest, FirstOfAKindKeepsThePrefixAndFurtherOnesGetNamesOfTheirOwn) {
    // Made for all cases although just those with bone attachments use it, so the test body needs
    // no branch.
    orvane_test::MakeSkinnedBoxMesh("rig.mesh", {"root", "hand"}, "Models");
    WriteModel("kinds.model", GetParam().model);
    LoadScene(R"(<scene><nodes><node name="house" modelFile="kinds.model"/></nodes></scene>)");

    // Serves both as the filter for the events and as the length to cut off:
    // "CreatedMovableObject:housebody" leaves "housebody", which is then noted as "Pbody".
    const std::string reported = "CreatedMovableObject:";
    std::vector<std::string> objects;
    for (const std::string& event : events.Starting(reported)) {
        const std::string name = event.substr(reported.size());
        // This test must come before the plain prefix comparison. A generated name also starts
        // with house, and would otherwise be noted as "PUnnamed_" with its number, which no
        // expected list could state in advance.
        if (IsGeneratedName(name, "house"))
            objects.push_back("P#");
        else
            objects.push_back(name.compare(0, 5, "house") == 0 ? "P" + name.substr(5) : name);
    }
    // Comparing whole vectors checks the number of objects and their order as well as the names. A
    // name without the prefix is kept as it is and so shows up as a mismatch.
    EXPECT_EQ(objects, GetParam().objects);
    // Each plane's mesh carries its entity's name, so the meshes of unnamed planes differ as well.
    const std::string plane = "CreatedPlane:";
    // Cases without a plane report no such event, so the loop does nothing for them.
    for (const std::string& event : events.Starting(plane)) {
        const std::string name = event.substr(plane.size());
        EXPECT_EQ(sceneManager->getEntity(name)->getMesh()->getName(), name);
    }
}

// Two rules meet in these cases: a bare prefix is given once per kind, and not twice on one node
// or on one entity's bones. In KindsOnOneNode the camera is the first of its kind, but the light
// beside it already holds the prefix, so it becomes "P#". In BoneAttachment the torch is the
// instance's second light and becomes "P#", while the entity on the other bone is the first
// unnamed entity and becomes "P".
INSTANTIATE_TEST_SUITE_P(
    Kinds, DioramaModelUnnamedObjectTest,
    ::testing::Values(
        UnnamedObjectCase{"Entities",
                          R"(<node><entity meshFile="model.mesh"/><entity meshFile="model.mesh"/>
                               <node><entity meshFile="model.mesh"/></node></node>)",
                          {"P", "P#", "P#"}},
        UnnamedObjectCase{"Lights", R"(<node><light/><node><light/></node></node>)", {"P", "P#"}},
        UnnamedObjectCase{"Cameras", R"(<node><camera/><node><camera/></node></node>)", {"P", "P#"}},
        UnnamedObjectCase{
            "BillboardSets", R"(<node><billboardSet/><node><billboardSet/></node></node>)", {"P", "P#"}},
        UnnamedObjectCase{"Planes",
                          R"(<node><plane><normal x="0" y="1" z="0"/></plane>
                               <node><plane><normal x="0" y="1" z="0"/></plane></node></node>)",
                          {"P", "P#"}},
        // A plane is an entity to Ogre: the two share the bare prefix.
        UnnamedObjectCase{
            "PlaneThenEntity",
            R"(<node><plane><normal x="0" y="1" z="0"/></plane><entity meshFile="model.mesh"/></node>)",
            {"P", "P#"}},
        UnnamedObjectCase{"OneOfEachKind",
                          R"(<node><light/><node><camera/></node><node><entity meshFile="model.mesh"/></node>
                               <node><billboardSet/></node></node>)",
                          {"P", "P", "P", "P"}},
        // Neither a scene node nor an entity's bones hold two objects of one name, whatever their kinds.
        UnnamedObjectCase{"KindsOnOneNode",
                          R"(<node><light/><camera/><entity meshFile="model.mesh"/><billboardSet/></node>)",
                          {"P", "P#", "P#", "P#"}},
        UnnamedObjectCase{"KindsOnOneEntitysBones",
                          R"(<node><entity name="body" meshFile="rig.mesh"><boneAttachments>
                               <boneAttachment bone="hand"><light/></boneAttachment>
                               <boneAttachment bone="root"><camera/></boneAttachment>
                             </boneAttachments></entity></node>)",
                          {"P", "P#", "Pbody"}},
        UnnamedObjectCase{"NamedOnesDoNotCount",
                          R"(<node><entity name="body" meshFile="model.mesh"/><entity meshFile="model.mesh"/>
                               <entity meshFile="model.mesh"/></node>)",
                          {"Pbody", "P", "P#"}},
        // A bone's object is made before the entity that carries it is reported.
        UnnamedObjectCase{"BoneAttachment",
                          R"(<node><light/><entity name="body" meshFile="rig.mesh"><boneAttachments>
                               <boneAttachment bone="hand"><light/></boneAttachment>
                               <boneAttachment bone="root"><entity meshFile="model.mesh"/></boneAttachment>
                             </boneAttachments></entity></node>)",
                          {"P", "P#", "P", "Pbody"}}),
    [](const ::testing::TestParamInfo<UnnamedObjectCase>& param) { return std::string(param.param.name); });

// What the scene holds before the instance ("yard") and what the model's node "wing" makes under the prefix
// "house".
struct NameCollisionCase {
    // Used as the last part of the test's name, under the same limits as in the suite above.
    const char* name;
    // Content of the scene node yard, whose names are written out in full because scene objects
    // get no prefix.
    const char* yard;
    // Content of the model's node wing. Its names are written without the prefix: lamp here meets
    // houselamp in the yard.
    const char* wing;
    // The expected message. It gives the full name in conflict, the model file, and the place in
    // the instance: the node, or the bone and its entity.
    const char* description;
};

class DioramaModelNameCollisionTest : public DioramaModelTest,
                                      public ::testing::WithParamInterface<NameCollisionCase> {};

// The yard node stands before the house node in the scene text, so its object exists when the
// instance comes to make its own. With the nodes the other way round the yard's object would be
// the newcomer, and the failure would not come from the model.
TEST_P(DioramaModelNameCollisionTest, ObjectNameTheSceneHoldsIsRefusedNamingTheModelFileAndNode) {
    orvane_test::MakeSkinnedBoxMesh("rig.mesh", {"root", "hand"}, "Models");
    // The explicit std::string at the start turns the additions into string concatenation; two
    // character pointers cannot be added.
    WriteModel("wing.model", std::string(R"(<node><node name="wing">)") + GetParam().wing + "</node></node>");
    ExpectOgreFailure(
        [&] {
            LoadScene(std::string(R"(<scene><nodes><node name="yard">)") + GetParam().yard +
                      R"(</node><node name="house" modelFile="wing.model"/></nodes></scene>)");
        },
        {&typeid(Ogre::ItemIdentityException), GetParam().description, "DioramaModel::CreateMovableObject"});
}

// Most cases set a scene object against a model object. The last two collide inside the model
// itself: light x is made first as housex, so camera x is the one refused, although lights and
// cameras are different kinds. When the object hangs on a bone, the message names the bone and the
// entity in place of the node.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DioramaModelNameCollisionTest,
    ::testing::Values(
        // The first unnamed entity keeps the bare prefix even when the scene holds that name.
        NameCollisionCase{"FirstUnnamedEntity", R"(<entity name="house" meshFile="model.mesh"/>)",
                          R"(<entity meshFile="model.mesh"/>)",
                          "Duplicate entity name: house (model file wing.model, node housewing)"},
        NameCollisionCase{"Light", R"(<light name="houselamp"/>)", R"(<light name="lamp"/>)",
                          "Duplicate light name: houselamp (model file wing.model, node housewing)"},
        NameCollisionCase{"Camera", R"(<camera name="houseeye"/>)", R"(<camera name="eye"/>)",
                          "Duplicate camera name: houseeye (model file wing.model, node housewing)"},
        NameCollisionCase{"BillboardSet", R"(<billboardSet name="housesigns"/>)",
                          R"(<billboardSet name="signs"/>)",
                          "Duplicate billboard set name: housesigns (model file wing.model, node housewing)"},
        NameCollisionCase{"PlaneOnAnEntity", R"(<entity name="housefloor" meshFile="model.mesh"/>)",
                          R"(<plane name="floor"><normal x="0" y="1" z="0"/></plane>)",
                          "Duplicate plane name: housefloor (model file wing.model, node housewing)"},
        NameCollisionCase{
            "BoneAttachment", R"(<light name="housetorch"/>)",
            R"(<entity name="body" meshFile="rig.mesh"><boneAttachments><boneAttachment bone="hand"><light name="torch"/></boneAttachment></boneAttachments></entity>)",
            "Duplicate light name: housetorch (model file wing.model, bone hand of entity housebody)"},
        // One node, or one entity's bones, holds no two objects of one name, whatever their kinds.
        NameCollisionCase{"KindsOnOneNode", "", R"(<light name="x"/><camera name="x"/>)",
                          "Duplicate camera name: housex (model file wing.model, node housewing)"},
        NameCollisionCase{
            "KindsOnOneEntitysBones", "",
            R"(<entity name="body" meshFile="rig.mesh"><boneAttachments><boneAttachment bone="hand"><light name="x"/></boneAttachment><boneAttachment bone="root"><camera name="x"/></boneAttachment></boneAttachments></entity>)",
            "Duplicate camera name: housex (model file wing.model, bone root of entity housebody)"}),
    [](const ::testing::TestParamInfo<NameCollisionCase>& param) { return std::string(param.param.name); });

// The plane has no name, so its entity and its mesh are both called solo, the bare prefix. After
// the scene is cleared the entity name is free again but the mesh name is not, so this reaches the
// check on the mesh name and not the one on the entity name.
TEST_F(DioramaModelTest, PlaneMeshLeftByAnEarlierSceneIsRefusedNamingTheModelFileAndNode) {
    WriteModel("deck.model",
               R"(<node><node name="deck"><plane><normal x="0" y="1" z="0"/></plane></node></node>)");
    // The model is used without the scene loader, so the test can make the same instance twice and
    // clear the scene in between.
    DioramaModel model;
    model.Load("deck.model", "Models");
    // This call has to succeed: it leaves behind the mesh that the second call, with the same
    // prefix, runs into.
    model.CreateInstance(sceneManager, "solo", nullptr, 0, nullptr, "Models", nullptr, nullptr);
    // The scene's objects go; the mesh manager keeps the plane's mesh.
    sceneManager->clearScene();
    // The source is CreatePlane here, while a clash of object names is reported from
    // CreateMovableObject.
    ExpectOgreFailure(
        [&] { model.CreateInstance(sceneManager, "solo", nullptr, 0, nullptr, "Models", nullptr, nullptr); },
        {&typeid(Ogre::ItemIdentityException),
         "Duplicate plane mesh name: solo (model file deck.model, node solodeck)",
         "DioramaModel::CreatePlane"});
}

// Checks which steps of an instance reach the scene's callback, with what names and in what order.
// The names are the prefixed ones, so a receiver can look the objects up in the scene manager
// directly.
TEST_F(DioramaModelTest, InstanceReportsPassThroughTheSceneCallback) {
    WriteModel("crate.model", crateModel);
    LoadScene(R"(<scene><nodes><node name="a" modelFile="crate.model"/></nodes></scene>)");

    // The node the scene made is reported once by the scene; the content node not at all; the model's
    // child node by the instance.
    EXPECT_EQ(events.Starting("StartedCreatingNode"),
              (std::vector<std::string>{"StartedCreatingNode:a", "StartedCreatingNode:achild"}));
    // The root's three objects come first in file order, then the camera of the child node. Anyone
    // who changes the order of creation changes what callbacks see.
    EXPECT_EQ(events.Starting("CreatedMovableObject"),
              (std::vector<std::string>{"CreatedMovableObject:abody", "CreatedMovableObject:alamp",
                                        "CreatedMovableObject:afloor", "CreatedMovableObject:acam"}));
    // A plane is announced twice, by this event and by the general one for movable objects above.
    EXPECT_EQ(events.Starting("CreatedPlane"), std::vector<std::string>{"CreatedPlane:afloor"});
    EXPECT_EQ(events.Starting("CreatedNodeAnimationState"),
              std::vector<std::string>{"CreatedNodeAnimationState:abob"});
    // The instance's extra data: the root node's (it has an id, the child node has none) and every object's.
    EXPECT_EQ(events.extraData.size(), 5u);
    // A model plane never gets a movable plane.
    EXPECT_EQ(loader.GetMovablePlane("afloor"), nullptr);
}

// Runs an instance with neither a callback nor animation states, to show that the objects
// themselves do not depend on either.
TEST_F(DioramaModelTest, WithoutASceneCallbackInstancesAreMadeAndReportedToNobody) {
    WriteModel("crate.model", crateModel);
    const std::string path = scratch.WriteFile(
        "quiet.scene", R"(<scene><nodes><node name="q" modelFile="crate.model"/></nodes></scene>)");
    // Calls the loader directly, since LoadScene would put the fixture's recorder in place of the
    // null callback.
    loader.Load(path, nullptr, DioramaScene::LOAD_SKIP_ANIMATION_STATES, sceneManager, nullptr, nullptr,
                "Models");
    EXPECT_TRUE(sceneManager->hasEntity("qbody"));
    // The body has an id in the file, yet this load files no extra data for it; a caller must be
    // ready for null here.
    EXPECT_EQ(loader.GetObjectExtraData(sceneManager->getEntity("qbody")), nullptr);
    EXPECT_TRUE(sceneManager->hasAnimation("qbob"));
    // The option leaves out the state alone. The animation checked just before is still made, so a
    // state can be created from it later.
    EXPECT_FALSE(sceneManager->hasAnimationState("qbob"));
}

// The prefix grows with each level: node holder of the instance x is xholder, and that full name
// is the prefix for the inner model, which turns bulb into xholderbulb. The outer instance y gives
// yholderbulb, so the same nested model can appear in both.
TEST_F(DioramaModelTest, NestedModelsAreInstantiatedUnderTheNameOfTheNodeTheyAreMadeIn) {
    // The outer file may be written before the inner one exists, because files are read when the
    // scene is loaded and not when they are written.
    WriteModel("outer.model", R"(<node name="outer"><node name="holder" modelFile="inner.model"/></node>)");
    WriteModel("inner.model", R"(<node name="inner"><light name="bulb"/><node name="deep"/></node>)");
    LoadScene(
        R"(<scene><nodes><node name="x" modelFile="outer.model"/><node name="y" modelFile="outer.model"/></nodes></scene>)");
    // Each file is instantiated twice, four instances in all, but each is read into one entry.
    EXPECT_EQ(loader.GetModelMap().size(), 2u);
    EXPECT_TRUE(sceneManager->hasLight("xholderbulb"));
    EXPECT_TRUE(sceneManager->hasLight("yholderbulb"));
    // Inside a model the nested content goes straight into the node that names it. A node of the
    // scene, in contrast, gets an extra child to hold the content.
    EXPECT_EQ(sceneManager->getSceneNode("xholderdeep")->getParentSceneNode(),
              sceneManager->getSceneNode("xholder"));
}

// The wrapper has no child nodes; its root itself names the inner model. The nested prefix is then
// the name of the content node, so the lights differ only if the content nodes of x and y do.
TEST_F(DioramaModelTest, ModelWhoseRootNamesAModelNestsItUnderTheUnnamedContentNode) {
    WriteModel("wrapper.model", R"(<node modelFile="inner.model"/>)");
    WriteModel("inner.model", R"(<node name="inner"><light name="bulb"/></node>)");
    LoadScene(
        R"(<scene><nodes><node name="x" modelFile="wrapper.model"/><node name="y" modelFile="wrapper.model"/></nodes></scene>)");
    // Each content node has a name of its own, so the two nested instances do not collide.
    const std::vector<std::string> lights = events.Starting("CreatedLight");
    // Both elements are read next, so a different count has to end the test.
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_NE(lights[0], lights[1]);
}

// Without the refusal each instance would start another one without end. The first pair closes the
// circle over two files, and there the link back sits on the root of pong.model, so roots have to
// be followed as well as child nodes.
TEST_F(DioramaModelTest, ModelsThatNameEachOtherAreRefused) {
    WriteModel("ping.model", R"(<node name="ping"><node name="n" modelFile="pong.model"/></node>)");
    WriteModel("pong.model", R"(<node name="pong" modelFile="ping.model"/>)");
    // The message names ping.model, the file at which the chain comes back to its start, not
    // pong.model, which contains the link back.
    ExpectOgreFailure(
        [&] { LoadScene(R"(<scene><nodes><node name="s" modelFile="ping.model"/></nodes></scene>)"); },
        {&typeid(Ogre::InvalidParametersException),
         "Model file names itself through its nested models: ping.model", "DioramaModel::CreateInstance"});
    // The shortest circle, a file that names itself, here through modelName so that both spellings
    // of the attribute are covered.
    WriteModel("self.model", R"(<node name="self"><node name="again" modelName="self.model"/></node>)");
    EXPECT_THROW(LoadScene(R"(<scene><nodes><node name="t" modelFile="self.model"/></nodes></scene>)"),
                 Ogre::InvalidParametersException);
}

// The entity element is never closed, so the XML parser rejects the file. The test then follows
// the failure through the loader: its map, its last event and a later request for the same name.
TEST_F(DioramaModelTest, BrokenModelFileFailsTheLoadAndLeavesNoModel) {
    WriteModel("broken.model", "<node><entity></node>");
    ExpectOgreFailure(
        [&] { LoadScene(R"(<scene><nodes><node name="s" modelFile="broken.model"/></nodes></scene>)"); },
        {&typeid(Ogre::InvalidStateException), "There was an error with the XML file: broken.model",
         "DioramaUtilities::LoadXmlDocument"});
    // No half-read entry may remain. If one did, later requests would be served from it and the
    // file would not be read again.
    EXPECT_TRUE(loader.GetModelMap().empty());
    // A failed load still ends with its closing event, marked false, so a callback can rely on it
    // to finish its own work.
    EXPECT_EQ(events.events.back(), "FinishedLoadingScene:false");

    // Has a declaration but no root element, so there is nothing to read the root node from.
    WriteModel("empty.model", "<?xml version=\"1.0\"?>");
    EXPECT_THROW(loader.GetModel("empty.model"), Ogre::Exception);
    EXPECT_TRUE(loader.GetModelMap().empty());

    // The next request reads the file again.
    WriteModel("broken.model", R"(<node name="mended"/>)");
    // Same name as the file that failed before, now with valid text. Success depends on the
    // earlier failure having left nothing in the map.
    DioramaModel* mended = loader.GetModel("broken.model");
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->rootNodeParameters.name, "mended");
    // The same pointer again: after a success the model is kept and further requests share it.
    EXPECT_EQ(loader.GetModel("broken.model"), mended);
}

// Gathers the odd cases of attachments and billboards in one instance: an attachment with an
// object, one with just a position, and one whose camera ends up attached to nothing.
TEST_F(DioramaModelTest, BoneAttachmentsBillboardsAndSkippedStatesOfAnInstance) {
    orvane_test::MakeSkinnedBoxMesh("rig.mesh", {"root", "hand"}, "Models");
    WriteModel("rig.model", R"(<node name="rig">
        <entity name="body" meshFile="rig.mesh"><boneAttachments>
          <boneAttachment bone="hand"><position x="0" y="2" z="0"/><light name="torch"/></boneAttachment>
          <boneAttachment bone="root"><position x="0" y="0" z="4"/></boneAttachment>
          <boneAttachment bone=""><camera name="loose"/></boneAttachment>
        </boneAttachments></entity>
        <billboardSet name="signs" width="4" height="3">
          <billboard width="2"/>
          <billboard width="2" height="1"><texCoordRectangle left="0.5" right="0.5" bottom="1"/></billboard>
        </billboardSet>
        <animations><animation name="sway"><keyframe/></animation></animations>
      </node>)");
    LoadScene(R"(<scene><nodes><node name="r" modelFile="rig.model"/></nodes></scene>)",
              DioramaScene::LOAD_SKIP_ANIMATION_STATES);

    Ogre::Entity* body = sceneManager->getEntity("rbody");
    Ogre::Light* torch = sceneManager->getLight("rtorch");
    // Fatal on failure, because the next lines walk from the tag point up to its bone.
    ASSERT_TRUE(torch->isParentTagPoint());
    // An object on a bone hangs on a tag point, and the tag point hangs on the bone; hence the two
    // steps upwards to reach hand.
    EXPECT_EQ(torch->getParentNode()->getParent()->getName(), "hand");
    // The attachment's position goes to the tag point, not to the light, so whatever hangs there
    // moves with it.
    EXPECT_EQ(torch->getParentNode()->getPosition(), Ogre::Vector3(0, 2, 0));
    bool tagPointOnRoot = false;
    // The attachment on root has a position but no object, so there is no object from which to
    // find its tag point. The children of the bone are searched instead; they can include other
    // bones, which the dynamic cast sorts out, and the position (0, 0, 4) picks the right tag
    // point.
    for (Ogre::Node* child : body->getSkeleton()->getBone("root")->getChildren())
        tagPointOnRoot |=
            dynamic_cast<Ogre::TagPoint*>(child) && child->getPosition() == Ogre::Vector3(0, 0, 4);
    EXPECT_TRUE(tagPointOnRoot);
    // The camera is still created under its prefixed name, but it hangs on neither a bone nor a
    // node.
    EXPECT_FALSE(sceneManager->getCamera("rloose")->isAttached());

    Ogre::BillboardSet* signs = sceneManager->getBillboardSet("rsigns");
    // Must hold before billboards 0 and 1 are fetched by index.
    ASSERT_EQ(signs->getNumBillboards(), 2);
    EXPECT_FALSE(signs->getBillboard(0)->hasOwnDimensions()); // a width without a height
    // The second billboard gives both width and height, and both are needed for a size of its own;
    // the first falls back to the set's 4 by 3.
    EXPECT_TRUE(signs->getBillboard(1)->hasOwnDimensions());
    EXPECT_FALSE(signs->getBillboard(1)->isUseTexcoordRect()); // a rectangle of zero width

    // The keyframe gives neither a time nor a transform, yet it is enough for a track. The skip
    // option does not touch tracks.
    EXPECT_EQ(events.Starting("CreatedNodeAnimationTrack").size(), 1u);
    EXPECT_TRUE(events.Starting("CreatedNodeAnimationState").empty());
    EXPECT_FALSE(sceneManager->hasAnimationState("rsway"));
}

// Counts that would make Ogre allocate gigabytes are refused when the instance is made.
TEST_F(DioramaModelTest, InstancesOfAbsurdCountsFailBeforeOgreMakesThem) {
    // 300000000 is far above the limit of 1000000 that the message states. The number itself is
    // readable, so the refusal comes from the limit when the instance is made, not from the
    // reader.
    WriteModel("pool.model", R"(<node><billboardSet name="signs" poolSize="300000000"/></node>)");
    ExpectOgreFailure(
        [&] { LoadScene(R"(<scene><nodes><node name="s" modelFile="pool.model"/></nodes></scene>)"); },
        {&typeid(Ogre::InvalidParametersException),
         "Invalid billboard pool size specified for signs: 300000000 (at most 1000000)",
         "DioramaModel::CreateBillboardSet"});
    // The message uses the name from the file, signs, while the set would have been called ssigns.
    // That it does not exist shows that the check runs before the set is created.
    EXPECT_FALSE(sceneManager->hasBillboardSet("ssigns"));

    // 9 is one more than the highest count allowed, so this pins the limit exactly at 8.
    WriteModel("plane.model",
               R"(<node><plane name="floor" numTexCoordSets="9"><normal x="0" y="1" z="0"/></plane></node>)");
    ExpectOgreFailure(
        [&] { LoadScene(R"(<scene><nodes><node name="t" modelFile="plane.model"/></nodes></scene>)"); },
        {&typeid(Ogre::InvalidParametersException),
         "Invalid plane texture coordinate set count specified for floor: 9 (at most 8)",
         "DioramaModel::CreatePlane"});
}

// Rotations Ogre cannot normalise are refused where an instance applies them; the root node's own transform
// is never applied, so its rotation does not matter.
const char* const ZERO_ROTATION = R"(<rotation qw="0" qx="0" qy="0" qz="0"/>)";

// One place in a model where a rotation can stand, with the words by which the failure names that
// place.
struct ModelRotationCase {
    // The last part of the generated test's name.
    const char* name;
    const char* model; // "R" stands for the rotation element
    // Just the middle of the message: the test puts "Invalid rotation specified for " before it
    // and the four zeros with their explanation after it.
    const char* description;
    // The function the exception gives as its source, which differs with the place.
    const char* source;
};

class DioramaModelRotationTest : public DioramaModelTest,
                                 public ::testing::WithParamInterface<ModelRotationCase> {};

// A quaternion of four zeros has length 0, and dividing by that length gives no rotation. The test
// puts it at each place in turn and expects an error that names the prefixed object.
TEST_P(DioramaModelRotationTest, RotationWithoutLengthIsRefusedNamingWhatTheInstanceMakes) {
    orvane_test::MakeSkinnedBoxMesh("rig.mesh", {"root", "hand"}, "Models");
    std::string model = GetParam().model;
    // Replaces the first capital R in the text. A case may therefore have no capital R before the
    // placeholder, in a name for example, and must contain one: if none is found, replace gets an
    // invalid position and throws std::out_of_range.
    model.replace(model.find('R'), 1, ZERO_ROTATION);
    WriteModel("turned.model", model);
    ExpectOgreFailure(
        [&] { LoadScene(R"(<scene><nodes><node name="s" modelFile="turned.model"/></nodes></scene>)"); },
        {&typeid(Ogre::InvalidParametersException),
         std::string("Invalid rotation specified for ") + GetParam().description +
             ": 0 0 0 0 cannot be normalised",
         GetParam().source});
}

// Names in the descriptions carry the prefix s, so animation wave appears as swave. The keyframe
// case also gives its time, 0.25, to tell keyframes of one track apart. The bone case fails in the
// attaching code, so its source is not a DioramaModel function.
INSTANTIATE_TEST_SUITE_P(
    Places, DioramaModelRotationTest,
    ::testing::Values(
        ModelRotationCase{"ChildNode", R"(<node><node name="arm">R</node></node>)", "node sarm",
                          "DioramaModel::CreateInstance"},
        ModelRotationCase{
            "Keyframe",
            R"(<node><node name="arm"><animations><animation name="wave"><keyframe time="0.25">R</keyframe></animation></animations></node></node>)",
            "keyframe at 0.25 of animation swave on node sarm", "DioramaModel::CreateInstance"},
        ModelRotationCase{"Camera", R"(<node><camera name="eye">R</camera></node>)", "camera seye",
                          "DioramaModel::CreateCamera"},
        ModelRotationCase{
            "BoneAttachment",
            R"(<node><entity name="body" meshFile="rig.mesh"><boneAttachments><boneAttachment bone="hand">R<light name="torch"/></boneAttachment></boneAttachments></entity></node>)",
            "bone attachment on bone hand of entity sbody", "MovableObjectOwner::Attach"}),
    [](const ::testing::TestParamInfo<ModelRotationCase>& param) { return std::string(param.param.name); });

// The counterpart of the cases above: the same zero rotation on the root must not stop the load,
// because an instance in a scene takes its transform from the scene node.
TEST_F(DioramaModelTest, RootRotationOfAModelIsNotAppliedSoItIsNotChecked) {
    WriteModel("root.model",
               std::string(R"(<node name="top">)") + ZERO_ROTATION + R"(<light name="bulb"/></node>)");
    LoadScene(R"(<scene><nodes><node name="s" modelFile="root.model"/></nodes></scene>)");
    // The scene node gives no rotation of its own, so the identity shows that nothing from the
    // file's root reached it.
    EXPECT_EQ(sceneManager->getSceneNode("s")->getOrientation(), Ogre::Quaternion::IDENTITY);
}

// Objects Ogre would abort on once it draws them are refused when the instance makes them, as in scenes.
struct ModelObjectCase {
    // The last part of the generated test's name.
    const char* name;
    // The whole text of object.model, which the scene instantiates under the prefix s.
    const char* model;
    // The expected message, with the refused value as the program prints it.
    const char* description;
    // The creating function that refuses the object, one for each kind.
    const char* source;
};

class DioramaModelObjectTest : public DioramaModelTest,
                               public ::testing::WithParamInterface<ModelObjectCase> {};

// The failure must come while the scene loads. An error during drawing would appear far from its
// cause and could no longer name the object and its file.
TEST_P(DioramaModelObjectTest, ObjectOgreCannotDrawIsRefusedNamingIt) {
    WriteModel("object.model", GetParam().model);
    ExpectOgreFailure(
        [&] { LoadScene(R"(<scene><nodes><node name="s" modelFile="object.model"/></nodes></scene>)"); },
        {&typeid(Ogre::InvalidParametersException), GetParam().description, GetParam().source});
}

// 2e38 still fits in a float, so it is read correctly and then stopped by the stated limit. The
// plane's distance is negative, but the message shows 2e+38, its magnitude. The queue 106 is the
// first value above 105. In the render queue cases wing appears as swing, the prefix s plus the
// node's name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DioramaModelObjectTest,
    ::testing::Values(
        ModelObjectCase{"CameraFieldOfView", R"(<node><camera name="eye" fov="-1"/></node>)",
                        "Invalid camera field of view specified for seye: -1 (0 up to below pi)",
                        "DioramaModel::CreateCamera"},
        ModelObjectCase{"CameraFarClipDistance",
                        R"(<node><camera name="eye"><clipping far="-1"/></camera></node>)",
                        "Invalid camera far clip distance specified for seye: -1 (0 for none, or more)",
                        "DioramaModel::CreateCamera"},
        ModelObjectCase{
            "DirectionalLight",
            R"(<node><light name="sun" type="directional"><normal x="0" y="0" z="0"/></light></node>)",
            "Invalid light direction specified for ssun: 0 0 0 cannot be normalised",
            "DioramaModel::CreateLight"},
        ModelObjectCase{"Billboards",
                        R"(<node><billboardSet name="signs" width="2e38"><billboard/></billboardSet></node>)",
                        "Invalid billboard set extent specified for ssigns: 2e+38 (at most 8.50706e+37)",
                        "DioramaModel::CreateBillboardSet"},
        ModelObjectCase{
            "Plane",
            R"(<node><plane name="floor" distance="-2e38"><normal x="0" y="1" z="0"/></plane></node>)",
            "Invalid plane extent specified for floor: 2e+38 (at most 8.50706e+37)",
            "DioramaModel::CreatePlane"},
        // A model keeps the queue it read, not its text: "456" shows as 200.
        ModelObjectCase{
            "EntityRenderQueue",
            R"(<node><node name="wing"><entity name="body" meshFile="model.mesh" renderQueue="456"/></node></node>)",
            "Invalid render queue specified for entity sbody (model file object.model, node swing): 200 (at "
            "most "
            "105)",
            "DioramaModel::CreateEntity"},
        ModelObjectCase{
            "BillboardSetRenderQueue",
            R"(<node><node name="wing"><billboardSet name="signs" renderQueue="106"><billboard/></billboardSet></node></node>)",
            "Invalid render queue specified for billboard set ssigns (model file object.model, node swing): "
            "106 "
            "(at most 105)",
            "DioramaModel::CreateBillboardSet"},
        ModelObjectCase{
            "PlaneRenderQueue",
            R"(<node><node name="wing"><plane name="floor" renderQueue="200"><normal x="0" y="1" z="0"/></plane></node></node>)",
            "Invalid render queue specified for plane sfloor (model file object.model, node swing): 200 (at "
            "most "
            "105)",
            "DioramaModel::CreatePlane"},
        // Refused before Ogre looks for the template, which the window-less root cannot make.
        ModelObjectCase{
            "ParticleSystemRenderQueue",
            R"(<node><node name="wing"><particleSystem name="smoke" file="Smoke" renderQueue="200"/></node></node>)",
            "Invalid render queue specified for particle system ssmoke (model file object.model, node "
            "swing): 200 "
            "(at most 105)",
            "DioramaModel::CreateParticleSystem"}),
    [](const ::testing::TestParamInfo<ModelObjectCase>& param) { return std::string(param.param.name); });

// Exercises the reader alone: no instance is made, and the records are compared with the file. It
// fixes the defaults, what is ignored, and the order in which children are kept.
TEST_F(DioramaModelTest, ReaderKeepsTheFileAsRecordsWithItsOwnDefaults) {
    // The root element is called anything, since the reader does not insist on a tag name for it.
    // Stray elements such as notAnAttachment, skip and other stand between valid ones to show that
    // they are passed over.
    WriteModel("records.model",
               R"(<anything name="top" modelFile="" modelName="named.model" visibility="hidden">
        <entity name="e" meshFile="m.mesh">
          <boneAttachments><boneAttachment bone="ignored"/></boneAttachments>
          <boneAttachments>
            <boneAttachment name="grip" bone="hand"><light name="first"/><camera name="second"/></boneAttachment>
            <notAnAttachment/>
            <boneAttachment bone="empty"/>
          </boneAttachments>
        </entity>
        <camera name="plain"/>
        <camera name="clipped"><clipping/></camera>
        <light name="l" type="point"><lightRange inner="1"/></light>
        <light name="s" type="spot"><lightRange inner="" outer="0.25"/><lightAttenuation linear="0.5"/></light>
        <billboardSet name="b"><billboard><rotation angle="0.5" axisX="1" axisY="0" axisZ="0"/></billboard><x/></billboardSet>
        <node name="kid"/><node name="kid2" id="k"/>
        <animations><animation name="a1"><keyframe/><skip/><keyframe time="3"/></animation><other/></animations>
      </anything>)");
    DioramaModel model;
    // Neither m.mesh nor named.model exists, and the load still succeeds: meshes and nested models
    // are looked up when an instance is made, not when the file is read.
    model.Load("records.model", "Models");
    const Diorama::Types::NodeParameters& root = model.rootNodeParameters;

    EXPECT_EQ(root.name, "top");
    // The root's nested model comes from modelName here, and it ends up in the same field that
    // modelFile fills.
    EXPECT_EQ(root.modelFile, "named.model");
    EXPECT_EQ(root.visibility, Diorama::Types::NODE_HIDDEN);
    EXPECT_EQ(root.extraData, nullptr); // no id or user data
    ASSERT_EQ(root.childNodes.size(), 2u);
    // The second child has an id and so gets extra data; a node without an id or user data keeps a
    // null pointer, as the root does above.
    ASSERT_NE(root.childNodes[1].extraData, nullptr);
    EXPECT_EQ(root.childNodes[1].extraData->id, "k");
    ASSERT_EQ(root.animations.size(), 1u);
    // The skip element between the two keyframes leaves no gap, so the keyframe at time 3 has
    // index 1.
    ASSERT_EQ(root.animations[0].keyframes.size(), 2u);
    EXPECT_FLOAT_EQ(root.animations[0].keyframes[1].keyTime, 3);

    // One entity, two cameras, two lights and one billboard set, in file order. Objects on bone
    // attachments belong to the entity's record and are not counted here.
    ASSERT_EQ(root.objects.size(), 6u);
    for (const Diorama::Types::ObjectParameters* object : root.objects)
        EXPECT_NE(object->extraData, nullptr) << object->name; // every object has extra data

    // The static casts from here on have no check at run time and rely on that order. Moving an
    // element in the text above means changing the indices as well.
    const auto* entity = static_cast<const Diorama::Types::EntityParameters*>(root.objects[0]);
    EXPECT_EQ(entity->resourceGroupName, ""); // left for the instance's group
    EXPECT_FALSE(entity->extraData->receiveShadows);
    ASSERT_EQ(entity->boneAttachments.size(),
              2u); // the last boneAttachments element, its boneAttachment children
    EXPECT_EQ(entity->boneAttachments[0].boneName, "hand");
    ASSERT_NE(entity->boneAttachments[0].object, nullptr);
    EXPECT_EQ(entity->boneAttachments[0].object->name, "second"); // a later object replaces an earlier one
    // The attachment without an object is kept, because an instance still makes a tag point for
    // it.
    EXPECT_EQ(entity->boneAttachments[1].object, nullptr);

    const auto* plain = static_cast<const Diorama::Types::CameraParameters*>(root.objects[1]);
    // There are two sets of clipping defaults. A camera without a clipping element gets 100 and
    // 100000, while one with a clipping element that leaves out the distances gets 1 and 10000, as
    // checked next. The presence of the element alone changes the result.
    EXPECT_FLOAT_EQ(plain->nearClip, 100);
    EXPECT_FLOAT_EQ(plain->farClip, 100000);
    const auto* clipped = static_cast<const Diorama::Types::CameraParameters*>(root.objects[2]);
    EXPECT_FLOAT_EQ(clipped->nearClip, 1);
    EXPECT_FLOAT_EQ(clipped->farClip, 10000);

    const auto* point = static_cast<const Diorama::Types::LightParameters*>(root.objects[3]);
    // The point light's lightRange gives inner 1, which as radians would be about 57.3 degrees.
    // The default of 40 shows that the element is not used for a light that is not a spot.
    EXPECT_NEAR(point->spotlightInnerAngle.valueDegrees(), 40, 1e-3);
    const auto* spot = static_cast<const Diorama::Types::LightParameters*>(root.objects[4]);
    EXPECT_NEAR(spot->spotlightInnerAngle.valueDegrees(), 40, 1e-3);
    // The angle in the file is taken as radians, so 0.25 arrives unchanged.
    EXPECT_FLOAT_EQ(spot->spotlightOuterAngle.valueRadians(), 0.25f);
    EXPECT_FLOAT_EQ(spot->attenuationLinear, 0.5f);
    // The attenuation element gives the linear factor alone; the constant factor keeps its
    // default.
    EXPECT_FLOAT_EQ(spot->attenuationConstant, 1);

    const auto* billboards = static_cast<const Diorama::Types::BillboardSetParameters*>(root.objects[5]);
    // The stray x element inside the set is not taken for a billboard.
    ASSERT_EQ(billboards->billboards.size(), 1u);
    // A billboard turns in its own plane and needs one angle, so the angle of the rotation element
    // is what is kept.
    EXPECT_NEAR(billboards->billboards[0].rotation.valueRadians(), 0.5f, 1e-5f);
    EXPECT_EQ(billboards->rotationType, Ogre::BBR_VERTEX);
}

// Without a node to fill, CreateInstance makes one of its own below the root scene node, names it
// after the prefix and the model's root, and applies the root's transform. Instances in scenes
// behave differently on that last point, so both ways have to be kept when this code changes.
TEST_F(DioramaModelTest, CreateInstanceWithoutAParentOrCallbackUsesTheRootSceneNode) {
    WriteModel("crate.model", crateModel);
    DioramaModel model;
    model.Load("crate.model", "Models");
    Ogre::SceneNode* node =
        model.CreateInstance(sceneManager, "solo", nullptr, 0, nullptr, "Models", nullptr, nullptr);
    // The prefix solo joined to the root's name from the file.
    EXPECT_EQ(node->getName(), "soloroot");
    EXPECT_EQ(node->getParentSceneNode(), sceneManager->getRootSceneNode());
    EXPECT_EQ(node->getPosition(), Ogre::Vector3(5, 0, 0)); // the root transform applies without the flag
    // The animated root keeps its transform while its initial state is the identity.
    EXPECT_EQ(node->getInitialPosition(), Ogre::Vector3::ZERO);

    // A second instance under the same prefix finds its animation taken and makes no track for it.
    WriteModel("bob.model", R"(<node><animations><animation name="bob"/></animations></node>)");
    DioramaModel bob;
    bob.Load("bob.model", "Models");
    // This time a node is passed in, so the instance fills it and returns it instead of creating
    // another.
    Ogre::SceneNode* reuse = sceneManager->getRootSceneNode()->createChildSceneNode("reuse");
    EXPECT_EQ(bob.CreateInstance(sceneManager, "solo", nullptr, 0, nullptr, "Models", reuse, nullptr), reuse);
    // The single track comes from the first instance. Had the second model added one for the node
    // reuse, the count would be 2, and playing solobob would move both nodes.
    EXPECT_EQ(sceneManager->getAnimation("solobob")->getNumNodeTracks(), 1);
}

} // namespace
