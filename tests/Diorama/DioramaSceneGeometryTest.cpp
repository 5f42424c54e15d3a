// Externals, terrain, flag aliases, static geometry and the instanced geometry adapter, on the headless
// fixture. The loader's instanced geometry needs vertex programs, so it is read in DioramaSceneWindowTest.
#include "DioramaScene.h"

#include "HeadlessOgre.h"
#include "InstancedGeometry.h"
#include "PeripheryEvents.h"
#include "StaticGeometryProbe.h"

#include <OGRE/OgreStaticGeometry.h>

#include <gtest/gtest.h>

namespace {

using Diorama::DioramaScene;
using orvane_test::ExpectOgreFailure;
using orvane_test::StaticGeometryMaterials;
using orvane_test::StaticGeometryWorldBox;

// One loader and one event recorder serve a whole test, so a test that calls Load twice checks the
// second load on a loader that has already been used. GoogleTest builds a new fixture object for
// each test, so neither carries over to the next one.
class DioramaGeometryTest : public orvane_test::HeadlessOgreTest {
protected:
    // The loader lets go of its scene before the base fixture is torn down, while the scene
    // manager it loaded into still exists.
    void TearDown() override {
        loader.Destroy();
        HeadlessOgreTest::TearDown();
    }

    // The text flag is always or-ed in, so the first argument is taken as the XML itself and
    // callers pass only the skip options they want to try. The window argument is null because the
    // fixture is headless.
    void Load(const std::string& xml, int options = 0) {
        loader.Load(xml, nullptr, options | DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, nullptr, &events,
                    Ogre::RGN_DEFAULT);
    }

    // Members are destroyed in reverse order, so the recorder goes before the loader; by then
    // TearDown has already called Destroy on the loader.
    DioramaScene loader;
    orvane_test::PeripheryEvents events;
};

// ---------------------------------------------------------------------------------------------------------
// Externals

const char* const TWO_EXTERNALS = R"(<scene><externals>
  <item name="door" type="script">
    <file name="door.lua"/><position x="1" y="2" z="3"/><scale x="2" y="2" z="2"/>
    <rotation qw="0" qx="1" qy="0" qz="0"/><boundingVolume type="sphere" radius="4"/>
    <userDataReference id="ref"/><userData>text</userData>
    <noteTracks><noteTrack name="cues"><note time="0.5">open</note></noteTrack></noteTracks>
    <file name="door2.lua"/>
  </item>
  <other name="ignored"/>
  <item name="bare"/>
</externals></scene>)";

// The unknown "other" element between the two items is neither listed nor counted: two entries are
// kept and the progress moves in two steps.
TEST_F(DioramaGeometryTest, ExternalItemsAreReadReportedKeptAndCounted) {
    Load(TWO_EXTERNALS);
    ASSERT_EQ(loader.GetExternalItems().size(), 2u);
    const Diorama::Types::ExternalItem& door = loader.GetExternalItems()[0];
    EXPECT_EQ(door.name, "door");
    EXPECT_EQ(door.type, "script");
    EXPECT_EQ(door.file, "door2.lua"); // a later child replaces an earlier one
    EXPECT_EQ(door.position, Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(door.scale, Ogre::Vector3(2, 2, 2));
    // Ogre's constructor takes w, x, y, z, so qx="1" lands in the second place: a half turn about
    // the x axis.
    EXPECT_EQ(door.rotation, Ogre::Quaternion(0, 1, 0, 0));
    EXPECT_EQ(door.boundingVolume.type, Diorama::Types::BoundingVolume::SPHERE);
    EXPECT_FLOAT_EQ(door.boundingVolume.radius, 4);
    EXPECT_EQ(door.userDataReference, "ref");
    EXPECT_EQ(door.userData, "text");
    // The sizes are asserted, not merely expected, because the next lines index into the vectors
    // and must not run on an empty one.
    ASSERT_EQ(door.noteTracks.size(), 1u);
    ASSERT_EQ(door.noteTracks[0].notes.size(), 1u);
    EXPECT_EQ(door.noteTracks[0].notes[0].text, "open");

    // An item with nothing but a name shows the defaults: scale 1 on each axis instead of 0, and
    // no bounding volume.
    const Diorama::Types::ExternalItem& bare = loader.GetExternalItems()[1];
    EXPECT_EQ(bare.name, "bare");
    EXPECT_EQ(bare.scale, Ogre::Vector3::UNIT_SCALE);
    EXPECT_EQ(bare.boundingVolume.type, Diorama::Types::BoundingVolume::NONE);

    EXPECT_EQ(events.Starting("LoadedExternalItem"),
              (std::vector<std::string>{"LoadedExternalItem:door", "LoadedExternalItem:bare"}));
    // Two items of two: the externals half of the load's progress goes 0.5, then 1.
    EXPECT_EQ(events.progress, (std::vector<float>{0.25f, 0.5f}));
}

// The option drops only the loader's own list. Items are still read in full before they are
// reported, as the second "file" child winning in the reported item shows.
TEST_F(DioramaGeometryTest, ExternalItemListOptionStillReportsAndCountsEveryItem) {
    Load(TWO_EXTERNALS, DioramaScene::LOAD_SKIP_EXTERNAL_ITEM_LIST);
    EXPECT_TRUE(loader.GetExternalItems().empty());
    ASSERT_EQ(events.externalItems.size(), 2u);
    EXPECT_EQ(events.externalItems[0].file, "door2.lua");
    // The externals make up half of the whole load, so item one of two gives 0.5 * 0.5 = 0.25 and
    // item two gives 1 * 0.5 = 0.5. Both values are exact in binary, so plain equality is enough.
    EXPECT_EQ(events.progress, (std::vector<float>{0.25f, 0.5f}));
}

// Two ways to end up with no items: the option passes over a filled list, and a list whose only
// child is not an "item" has nothing to count, so no progress is reported for it either.
TEST_F(DioramaGeometryTest, SkippedOrEmptyExternalsReadNothing) {
    Load(TWO_EXTERNALS, DioramaScene::LOAD_SKIP_EXTERNALS);
    EXPECT_TRUE(loader.GetExternalItems().empty());
    EXPECT_TRUE(events.externalItems.empty());
    Load(R"(<scene><externals><thing/></externals></scene>)");
    EXPECT_TRUE(loader.GetExternalItems().empty());
    EXPECT_TRUE(events.progress.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Terrain

TEST_F(DioramaGeometryTest, TerrainWithoutDataFileLoadsNoWorldGeometryButReportsAndReadsItsChildren) {
    // The rotation is applied to a scene node called "Terrain", which the generic scene manager
    // does not make itself. The test has to create it before the load, or the rotation would
    // throw.
    Ogre::SceneNode* terrain = sceneManager->getRootSceneNode()->createChildSceneNode("Terrain");
    Load(R"(<scene><terrain renderQueue="queue3">
      <rotation qw="0" qx="0" qy="1" qz="0"/><userDataReference id="t"/><userData>hills</userData>
    </terrain></scene>)");
    // The report is sent once even without a dataFile attribute, with an empty string as the file
    // name.
    EXPECT_EQ(events.terrainFiles, std::vector<std::string>{""});
    EXPECT_EQ(terrain->getOrientation(), Ogre::Quaternion(0, 0, 1, 0));
    EXPECT_EQ(loader.GetTerrainExtraData().userDataReference, "t");
    EXPECT_EQ(loader.GetTerrainExtraData().userData, "hills");
}

TEST_F(DioramaGeometryTest, TerrainFailuresOfTheSceneManagerPassUnchanged) {
    // The generic scene manager has no world geometry; a rotation needs the scene manager's "Terrain" node.
    for (const char* xml : {R"(<scene><terrain dataFile="terrain.cfg"/></scene>)",
                            R"(<scene><terrain><rotation qw="1"/></terrain></scene>)"}) {
        EXPECT_THROW(Load(xml), Ogre::Exception) << xml;
        // The exception reaches the caller, yet the listener still hears of the end of the load:
        // the closing event carries false and is the last one recorded.
        EXPECT_EQ(events.events.back(), "FinishedLoadingScene:false");
    }
    // Checked after both failures. The second document has no data file and fails only in its
    // rotation, so the terrain is reported after its children are read, not before.
    EXPECT_TRUE(events.terrainFiles.empty());
}

// The same data file makes the load throw when terrain is not skipped, so a load that returns
// normally also shows that the file was never tried.
TEST_F(DioramaGeometryTest, SkippedTerrainIsNotReported) {
    Load(R"(<scene><terrain dataFile="terrain.cfg"/></scene>)", DioramaScene::LOAD_SKIP_TERRAIN);
    EXPECT_TRUE(events.terrainFiles.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Flag aliases: query and visibility aliases are read alike.

struct FlagAliasKind {
    // Used as the suffix of the generated test names, so it must be unique among the kinds and
    // hold only letters, digits or underscores.
    const char* name;
    const char* listElement;
    const char* aliasElement;
    int skipOption;
    // A pointer to the getter of the list under test, which lets one test body read either list.
    const std::vector<Diorama::Types::FlagAlias>& (DioramaScene::*aliases)() const;
};

// The base fixture is not parameterised, so the parameter interface is mixed in beside it; this
// gives the tests GetParam together with Load and the loader.
class DioramaFlagAliasTest : public DioramaGeometryTest, public ::testing::WithParamInterface<FlagAliasKind> {
protected:
    // Builds the same document for either kind: three direct aliases, one of them without a bit,
    // an unrelated "note" to step over, and a fourth alias hidden inside a "group". For the first
    // kind it starts with <queryFlags><queryFlag name="walls" bit="3"/>.
    std::string Scene() const {
        const std::string list = GetParam().listElement;
        const std::string alias = GetParam().aliasElement;
        return "<scene><" + list + ">" + "<" + alias + R"( name="walls" bit="3"/>)" + "<note/>" + "<" +
               alias + R"( name="doors"/>)" + "<group><" + alias + R"( name="nested" bit="9"/></group>)" +
               "<" + alias + R"( name="floor" bit="12"/>)" + "</" + list + "></scene>";
    }
    // The parentheses around the member pointer expression are required, since the call operator
    // binds tighter than .* does. The result refers to the loader's own list and is not a copy.
    const std::vector<Diorama::Types::FlagAlias>& Aliases() const { return (loader.*GetParam().aliases)(); }
};

// The list is sized by the aliases at any depth, here 4, but filled from the direct ones only.
// "nested" stands third in the document, yet "floor" takes the third entry and the blank one is
// left at the end.
TEST_P(DioramaFlagAliasTest, DirectAliasesFillTheListInOrderAndNestedOnesOnlyCount) {
    Load(Scene());
    const std::vector<Diorama::Types::FlagAlias>& aliases = Aliases();
    ASSERT_EQ(aliases.size(), 4u);
    EXPECT_EQ(aliases[0].name, "walls");
    EXPECT_EQ(aliases[0].bit, 3);
    EXPECT_EQ(aliases[1].name, "doors");
    // A missing bit reads as 0, the same as in an entry never filled, so only the empty name tells
    // the two apart.
    EXPECT_EQ(aliases[1].bit, 0);
    EXPECT_EQ(aliases[2].name, "floor");
    EXPECT_EQ(aliases[2].bit, 12);
    // The nested alias is counted, never read.
    EXPECT_EQ(aliases[3].name, "");
    EXPECT_EQ(aliases[3].bit, 0);
}

TEST_P(DioramaFlagAliasTest, SkipOptionLeavesTheListEmpty) {
    Load(Scene(), GetParam().skipOption);
    EXPECT_TRUE(Aliases().empty());
}

// Runs each parameterised test once per kind. A new kind needs its two element names, its skip
// option and its getter, and no new test body.
INSTANTIATE_TEST_SUITE_P(Kinds, DioramaFlagAliasTest,
                         ::testing::Values(FlagAliasKind{"Query", "queryFlags", "queryFlag",
                                                         DioramaScene::LOAD_SKIP_QUERY_FLAG_ALIASES,
                                                         &DioramaScene::GetQueryFlagAliases},
                                           FlagAliasKind{"Visibility", "visibilityFlags", "visibilityFlag",
                                                         DioramaScene::LOAD_SKIP_VISIBILITY_FLAG_ALIASES,
                                                         &DioramaScene::GetVisibilityFlagAliases}),
                         [](const ::testing::TestParamInfo<FlagAliasKind>& param) {
                             return std::string(param.param.name);
                         });

// ---------------------------------------------------------------------------------------------------------
// Static geometry

TEST_F(DioramaGeometryTest, StaticGeometryOfTwoEntitiesReusesTheTemporaryEntityName) {
    // Two material names give the box two subentities, so that the subentity with index 1 in the
    // scene has something to override.
    orvane_test::MakeBoxMesh("geometryBox.mesh", Ogre::Vector3(1, 1, 1), {"BaseWhite", "BaseWhite"});
    Load(R"(<scene><staticGeometries>
      <staticGeometry name="walls" castShadows="false" visible="false" renderQueue="queue4"
                      renderingDistance="250">
        <origin x="-5" y="0" z="0"/><dimensions x="100" y="100" z="100"/>
        <entities><entity meshFile="nothing"/></entities>
        <entities>
          <entity meshFile="geometryBox.mesh"><position x="10" y="0" z="0"/>
            <subentities><subentity index="1" materialName="BaseWhiteNoLighting"/><subentity/></subentities></entity>
          <note/>
          <entity meshFile="geometryBox.mesh"><scale x="2" y="2" z="2"/></entity>
          <entity/>
        </entities>
      </staticGeometry>
    </staticGeometries></scene>)");

    Ogre::StaticGeometry* walls = sceneManager->getStaticGeometry("walls");
    EXPECT_FALSE(walls->getCastShadows());
    EXPECT_FALSE(walls->isVisible());
    // The name "queue4" stands for Ogre's RENDER_QUEUE_4, whose value is 40.
    EXPECT_EQ(walls->getRenderQueueGroup(), 40);
    EXPECT_FLOAT_EQ(walls->getRenderingDistance(), 250);
    EXPECT_EQ(walls->getOrigin(), Ogre::Vector3(-5, 0, 0));
    EXPECT_EQ(walls->getRegionDimensions(), Ogre::Vector3(100, 100, 100));
    // Built from the last "entities" only: the scaled box at the origin and the box at x = 10.
    const Ogre::AxisAlignedBox box = StaticGeometryWorldBox(walls);
    // The box reaches 1 each way from its centre. Scaled by 2 at the origin it spans -2 to 2, and
    // the unscaled one at x = 10 ends at 11, so the union runs from -2 to 11 in x and from -2 to 2
    // in y and z.
    EXPECT_EQ(box.getMinimum(), Ogre::Vector3(-2, -2, -2));
    EXPECT_EQ(box.getMaximum(), Ogre::Vector3(11, 2, 2));
    EXPECT_EQ(StaticGeometryMaterials(walls), (std::set<std::string>{"BaseWhite", "BaseWhiteNoLighting"}));
    // Every entity is made under this one temporary name. Ogre refuses a duplicate entity name, so
    // each must be destroyed before the next is created, and none may stay behind after the load.
    EXPECT_FALSE(sceneManager->hasEntity("__staticGeometryEntity"));
}

// With no attributes given, the loader leaves the queue as Ogre set it on creation, while missing
// dimensions are replaced by 1000000 on each axis.
TEST_F(DioramaGeometryTest, StaticGeometryDefaultsKeepTheCreatedQueueAndHugeRegions) {
    orvane_test::MakeBoxMesh("geometryBox.mesh", Ogre::Vector3(1, 1, 1));
    Load(R"(<scene><staticGeometries><staticGeometry name="plain">
      <entities><entity meshFile="geometryBox.mesh"/></entities>
    </staticGeometry></staticGeometries></scene>)");
    Ogre::StaticGeometry* plain = sceneManager->getStaticGeometry("plain");
    EXPECT_TRUE(plain->getCastShadows());
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->getRenderQueueGroup(), Ogre::RENDER_QUEUE_MAIN);
    EXPECT_EQ(plain->getRegionDimensions(), Ogre::Vector3(1000000, 1000000, 1000000));
}

TEST_F(DioramaGeometryTest, StaticGeometryFailuresEndTheLoad) {
    sceneManager->createStaticGeometry("taken");
    ExpectOgreFailure(
        [&] {
            Load(R"(<scene><staticGeometries><staticGeometry name="taken"/></staticGeometries></scene>)");
        },
        {&typeid(Ogre::ItemIdentityException), "StaticGeometry with name 'taken' already exists!",
         "SceneManager::createStaticGeometry"});
    // Ogre has no RENDER_QUEUE_5, because the value 50 belongs to RENDER_QUEUE_MAIN. The name
    // looks plausible but is refused instead of falling back to a default.
    ExpectOgreFailure(
        [&] {
            Load(
                R"(<scene><staticGeometries><staticGeometry name="queue" renderQueue="queue5"/></staticGeometries></scene>)");
        },
        {&typeid(Ogre::InvalidParametersException), "Invalid render queue specified: queue5",
         "DioramaUtilities::ParseRenderQueue"});
}

TEST_F(DioramaGeometryTest, StaticGeometryWithoutAPositiveRegionSizeIsRefusedBeforeItIsMade) {
    orvane_test::MakeBoxMesh("geometryBox.mesh", Ogre::Vector3(1, 1, 1));
    // Ogre aborts in the build on the negative size; a typo reads as 0.
    for (const char* dimensions : {R"(x="-1" y="1" z="1")", R"(x="1" y="zz" z="1")"}) {
        const std::string xml =
            std::string(R"(<scene><staticGeometries><staticGeometry name="s"><dimensions )") + dimensions +
            R"(/><entities><entity meshFile="geometryBox.mesh"/></entities>
                                   </staticGeometry></staticGeometries></scene>)";
        // Character 3 is the first one inside the quotes of x="...": a minus sign in the first
        // case and the digit 1 in the second, which picks the size expected in the message.
        const std::string size = dimensions[3] == '-' ? "-1 by 1 by 1" : "1 by 0 by 1";
        ExpectOgreFailure([&] { Load(xml); }, {&typeid(Ogre::InvalidParametersException),
                                               "Invalid static geometry dimensions specified for s: " + size,
                                               "DioramaScene::LoadStaticGeometry"});
        // The size is checked before the geometry is created, so the name stays free. The second
        // pass relies on this, as it uses "s" again and would otherwise fail on the duplicate
        // name.
        EXPECT_FALSE(sceneManager->hasStaticGeometry("s"));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Instanced geometry

TEST_F(DioramaGeometryTest, InstancedGeometryWithoutVertexProgramsFailsEvenWhenEmpty) {
    // The failure is expected only where no render system offers vertex programs, so the test
    // steps aside if another fixture in the process has set one up.
    if (Ogre::Root::getSingleton().getRenderSystem())
        GTEST_SKIP() << "needs a root without a render system";
    // The element has no children, so the support check must come before any of them is looked at.
    ExpectOgreFailure([&] { Load("<scene><instancedGeometries/></scene>"); },
                      {&typeid(Ogre::InvalidParametersException),
                       "Instanced geometry is not supported by the current render system and/or video card",
                       "DioramaScene::LoadInstancedGeometry"});
}

TEST_F(DioramaGeometryTest, InstancedGeometryBatchInstancesShowTheSameMeshesAtTheSamePlaces) {
    orvane_test::MakeBoxMesh("instanceBox.mesh", Ogre::Vector3(1, 1, 1));
    Diorama::InstancedGeometry* trees = Diorama::CreateInstancedGeometry(sceneManager, "trees");
    trees->setCastShadows(false);
    trees->setRenderQueueGroup(60);
    // Both entities share the name "tree", which works because each is destroyed before the next
    // is made. The material has to be set before addEntity, and build runs when both entities are
    // gone, so what was added must not depend on them.
    for (float x : {0.0f, 20.0f}) {
        Ogre::Entity* entity = sceneManager->createEntity("tree", "instanceBox.mesh");
        entity->setMaterialName("BaseWhiteNoLighting");
        trees->addEntity(entity, Ogre::Vector3(x, 0, 0));
        sceneManager->destroyEntity(entity);
    }
    // Batch instances repeat what was built, so asking for one before build is an error.
    EXPECT_THROW(trees->addBatchInstance(), Ogre::InvalidStateException);
    trees->build();
    trees->addBatchInstance();
    trees->addBatchInstance();
    // Visibility is set after the instances exist, shadows and queue before build. The loop below
    // expects all three on each instance, whichever way they were set.
    trees->setVisible(false);

    // The build itself makes the first batch instance, and the two calls add two more.
    ASSERT_EQ(trees->getBatchInstanceCount(), 3u);
    for (size_t index = 0; index < trees->getBatchInstanceCount(); ++index) {
        Ogre::StaticGeometry* batch = trees->getBatchInstance(index);
        ASSERT_NE(batch, nullptr);
        // Boxes reaching 1 each way around x = 0 and x = 20 span -1 to 21. Every instance has this
        // same box, so instances lie on top of each other until they are moved.
        EXPECT_EQ(StaticGeometryWorldBox(batch), Ogre::AxisAlignedBox(-1, -1, -1, 21, 1, 1)) << index;
        EXPECT_FALSE(batch->getCastShadows());
        EXPECT_FALSE(batch->isVisible());
        EXPECT_EQ(batch->getRenderQueueGroup(), 60);
        EXPECT_EQ(StaticGeometryMaterials(batch), std::set<std::string>{"BaseWhiteNoLighting"});
    }
    EXPECT_EQ(Diorama::GetInstancedGeometry(sceneManager, "trees"), trees);
    ExpectOgreFailure([&] { Diorama::CreateInstancedGeometry(sceneManager, "trees"); },
                      {&typeid(Ogre::ItemIdentityException),
                       "InstancedGeometry with name 'trees' already exists!",
                       "SceneManager::createInstancedGeometry"});

    Diorama::DestroyInstancedGeometry(sceneManager, "trees");
    EXPECT_FALSE(Diorama::HasInstancedGeometry(sceneManager, "trees"));
    // Each batch instance is an ordinary static geometry in the scene manager under a derived
    // name. Destroying the instanced geometry has to remove these too, or the names would stay
    // taken.
    EXPECT_FALSE(sceneManager->hasStaticGeometry("InstancedGeometry/trees/BatchInstance0"));
}

TEST_F(DioramaGeometryTest, InstancedGeometryKeepsItsQueueWhenGivenOneAboveOgresHighest) {
    Diorama::InstancedGeometry* trees = Diorama::CreateInstancedGeometry(sceneManager, "trees");
    // The limit itself is allowed: 105 is accepted and 106 is the first value refused. The refused
    // call leaves 105 in place.
    trees->setRenderQueueGroup(Ogre::RENDER_QUEUE_MAX);
    ExpectOgreFailure([&] { trees->setRenderQueueGroup(Ogre::RENDER_QUEUE_MAX + 1); },
                      {&typeid(Ogre::InvalidParametersException),
                       "Invalid render queue specified for instanced geometry trees: 106 (at most 105)",
                       "InstancedGeometry::setRenderQueueGroup"});
    // Batch instances made later take the kept queue.
    EXPECT_EQ(trees->getRenderQueueGroup(), Ogre::RENDER_QUEUE_MAX);
}

// Names are kept per scene manager, so both managers can hold "shared name". Destroying one
// manager drops its own entry and leaves the other's alone.
TEST_F(DioramaGeometryTest, InstancedGeometriesGoWithTheirSceneManager) {
    Ogre::SceneManager* other = orvane_test::HeadlessOgre::Instance().CreateSceneManager();
    Diorama::CreateInstancedGeometry(other, "shared name");
    Diorama::CreateInstancedGeometry(sceneManager, "shared name");
    orvane_test::HeadlessOgre::Instance().DestroySceneManager(other);
    EXPECT_FALSE(Diorama::HasInstancedGeometry(other, "shared name"));
    EXPECT_TRUE(Diorama::HasInstancedGeometry(sceneManager, "shared name"));
    // Looking up a name that has gone throws and does not return null; HasInstancedGeometry is the
    // way to ask without an exception.
    ExpectOgreFailure([&] { Diorama::GetInstancedGeometry(other, "shared name"); },
                      {&typeid(Ogre::ItemIdentityException),
                       "InstancedGeometry with name 'shared name' not found",
                       "SceneManager::getInstancedGeometry"});
}

} // namespace
