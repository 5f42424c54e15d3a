// Movable objects of the scene: each kind with its settings, naming, owners and bone attachments.
#include "DioramaScene.h"

#include "HeadlessOgre.h"
#include "SceneLoading.h"
#include "ScratchDirectory.h"

#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreMovablePlane.h>

#include <gtest/gtest.h>

namespace {

using Diorama::DioramaScene;
using orvane_test::ExpectOgreFailure;

// Each test feeds a small scene XML text to the loader and then reads the resulting Ogre objects
// back from the scene manager by name. The loader, the scene manager and the event log come from
// the base fixture; LoadText runs a load with them, while the last two tests call the loader
// directly because they need callbacks of their own. Meshes and materials a scene refers to have
// to exist before the load, so tests register them first. Event strings in the log are compared
// where a notice, its order or its count matters, and failing loads are checked for what they
// leave behind.
class DioramaSceneObjectsTest : public orvane_test::SceneLoaderTest {
protected:
    // Looks the material up before creating it, because creating a second resource of the same
    // name in the same group throws. Tests can therefore ask for the same name repeatedly, or
    // after another test has made it, in any order.
    static Ogre::MaterialPtr Material(const std::string& name) {
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        Ogre::MaterialPtr material = materials.getByName(name, Ogre::RGN_DEFAULT);
        return material ? material : materials.create(name, Ogre::RGN_DEFAULT);
    }
};

TEST_F(DioramaSceneObjectsTest, EntityTakesItsSettingsMaterialsAndExtraData) {
    // Three material names give the mesh three submeshes, so the valid subentity indices below are
    // 0 to 2.
    orvane_test::MakeBoxMesh("crate.mesh", Ogre::Vector3(1, 1, 1), {"BaseWhite", "BaseWhite", "BaseWhite"});
    Material("ObjectsTest/Whole");
    Material("ObjectsTest/Second");
    // The three subentity entries cover three cases: index 1 overrides the material, index 0 has
    // an empty name and changes nothing, and index 7 lies past the last subentity and is passed
    // over without failing the load.
    LoadText(R"(<scene><nodes><node name="n">
        <entity name="crate" meshFile="crate.mesh" materialFile="ObjectsTest/Whole" castShadows="false"
                queryFlags="5" visibilityFlags="3" visible="false" renderQueue="main+3" renderingDistance="50"
                id="crate-id" receiveShadows="false">
          <subentities>
            <subentity index="1" materialName="ObjectsTest/Second"/>
            <subentity index="0" materialName=""/>
            <subentity index="7" materialName="ObjectsTest/Second"/>
          </subentities>
          <customParameters><customParameter id="3" x="1" y="2" z="3" w="4"/></customParameters>
          <userDataReference id="ref"/>
          <userData>crate data</userData>
        </entity>
      </node></nodes></scene>)");

    Ogre::Entity* entity = sceneManager->getEntity("crate");
    EXPECT_EQ(entity->getParentSceneNode(), sceneManager->getSceneNode("n"));
    EXPECT_FALSE(entity->getCastShadows());
    EXPECT_EQ(entity->getQueryFlags(), 5u);
    EXPECT_EQ(entity->getVisibilityFlags(), 3u);
    EXPECT_FALSE(entity->getVisible());
    // Ogre's main queue is 50, so "main+3" comes out as 53.
    EXPECT_EQ(entity->getRenderQueueGroup(), 53);
    EXPECT_FLOAT_EQ(entity->getRenderingDistance(), 50);
    // The whole-entity material first, then the per-subentity names override it.
    EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), "ObjectsTest/Whole");
    EXPECT_EQ(entity->getSubEntity(1)->getMaterialName(), "ObjectsTest/Second");
    // Index 2 has no entry in the file, so it keeps the whole-entity material.
    EXPECT_EQ(entity->getSubEntity(2)->getMaterialName(), "ObjectsTest/Whole");
    // The file sets the custom parameter on the entity as a whole; reading it from the last
    // subentity shows that it is handed down to the subentities.
    EXPECT_EQ(entity->getSubEntity(2)->getCustomParameter(3), Ogre::Vector4(1, 2, 3, 4));

    // Extra data is kept by the loader and looked up by the object's pointer, not by its name.
    const Diorama::Types::ObjectExtraData* extra = loader.GetObjectExtraData(entity);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->object, entity);
    EXPECT_EQ(extra->id, "crate-id");
    EXPECT_EQ(extra->userDataReference, "ref");
    EXPECT_EQ(extra->userData, "crate data");
    EXPECT_FALSE(extra->receiveShadows);
    // The extra data reaches the callback before the creation notice.
    EXPECT_EQ(events.Starting("CreatingEntity:crate").size(), 1u);
    const auto created = std::find(events.events.begin(), events.events.end(), "CreatedEntity:crate");
    // This has to stop the test on failure, since the next line steps back from the iterator and
    // the end iterator would make it look at an unrelated event.
    ASSERT_NE(created, events.events.end());
    // The two events must be direct neighbours: a listener that gets the creation notice can count
    // on the extra data having been handled already.
    EXPECT_EQ(*(created - 1), "HandleObjectExtraData");
}

TEST_F(DioramaSceneObjectsTest, OnlyAMeshThisLoadBroughtInIsReportedAndOnlyOnce) {
    orvane_test::ScratchDirectory scratch;
    {
        // The mesh is built in memory only to be written out. Removing it from the manager
        // afterwards, and letting the pointer go at the end of the block, means the load has to
        // read disk.mesh from the file.
        Ogre::MeshPtr mesh = orvane_test::MakeBoxMesh("disk.mesh", Ogre::Vector3(1, 1, 1));
        Ogre::MeshSerializer().exportMesh(mesh.get(), scratch.Path() + "/disk.mesh");
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
    // This mesh stays registered in the manager, so the load finds it there and must not report it
    // as created.
    orvane_test::MakeBoxMesh("held.mesh", Ogre::Vector3(1, 1, 1));
    // The location has to be in the group the load searches, and the scratch directory has to
    // outlive the load that reads from it.
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(scratch.Path(), "FileSystem",
                                                                   Ogre::RGN_DEFAULT);

    LoadText(R"(<scene><nodes>
        <node name="a"><entity meshFile="disk.mesh"/><entity name="held" meshFile="held.mesh"/></node>
        <node name="b"><entity meshFile="disk.mesh"/></node>
      </nodes></scene>)");

    // disk.mesh is used by two entities but gives one event, because the second use finds it
    // already loaded. held.mesh gives none.
    EXPECT_EQ(events.Starting("CreatedMesh"), std::vector<std::string>{"CreatedMesh:disk.mesh"});
    // Unnamed objects take their node's name.
    EXPECT_TRUE(sceneManager->hasEntity("a"));
    // Both entities use disk.mesh yet get different names, "a" and "b", since the name comes from
    // the node and not from the mesh.
    EXPECT_TRUE(sceneManager->hasEntity("b"));
}

TEST_F(DioramaSceneObjectsTest, AMeshAnotherGroupHoldsIsUsedAsItStands) {
    // The group must exist before a mesh can be made in it. It differs from the default group, so
    // finding the mesh proves that the search is not limited to the default one.
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup("ObjectsTest/Elsewhere");
    orvane_test::MakeBoxMesh("elsewhere.mesh", Ogre::Vector3(1, 1, 1), {"BaseWhite"},
                             "ObjectsTest/Elsewhere");
    LoadText(
        R"(<scene><nodes><node name="n"><entity name="e" meshFile="elsewhere.mesh"/></node></nodes></scene>)");
    // Had the load made a second mesh of the same name, its group would be the default one here.
    EXPECT_EQ(sceneManager->getEntity("e")->getMesh()->getGroup(), "ObjectsTest/Elsewhere");
    EXPECT_TRUE(events.Starting("CreatedMesh").empty());
}

TEST_F(DioramaSceneObjectsTest, SpotLightTakesRangeAndKeepsTheAttenuationTermsNotGiven) {
    // The type is written "Spot" here and "spot" in a later test; both load. The attenuation
    // element gives only a range, and the second light gives no type but does carry a range
    // element.
    LoadText(R"(<scene><nodes><node name="n">
        <light name="spot" type="Spot" power="2" castShadows="false">
          <colourDiffuse r="1" g="0.5" b="0.25"/>
          <colourSpecular r="0.1" g="0.2" b="0.3" a="0.4"/>
          <lightRange inner="0.2" outer="0.5" falloff="2"/>
          <lightAttenuation range="50"/>
          <position x="1" y="2" z="3"/>
          <normal x="0" y="-1" z="0"/>
        </light>
        <light name="point"><lightRange inner="0.2" outer="0.5" falloff="2"/></light>
      </node></nodes></scene>)");

    Ogre::Light* spot = sceneManager->getLight("spot");
    EXPECT_EQ(spot->getType(), Ogre::Light::LT_SPOTLIGHT);
    EXPECT_FLOAT_EQ(spot->getPowerScale(), 2);
    EXPECT_FALSE(spot->getCastShadows());
    // The diffuse element has no alpha, which then becomes 1; the specular one gives 0.4 and keeps
    // it.
    EXPECT_EQ(spot->getDiffuseColour(), Ogre::ColourValue(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(spot->getSpecularColour(), Ogre::ColourValue(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(spot->getSpotlightInnerAngle().valueRadians(), 0.2f);
    EXPECT_FLOAT_EQ(spot->getSpotlightOuterAngle().valueRadians(), 0.5f);
    EXPECT_FLOAT_EQ(spot->getSpotlightFalloff(), 2);
    EXPECT_FLOAT_EQ(spot->getAttenuationRange(), 50);
    // With only the range given, the other three terms stay at 1, 0 and 0, which means no falloff
    // with distance inside the range.
    EXPECT_FLOAT_EQ(spot->getAttenuationConstant(), 1);
    EXPECT_FLOAT_EQ(spot->getAttenuationLinear(), 0);
    EXPECT_FLOAT_EQ(spot->getAttenuationQuadric(), 0);
    // Node "n" has no transform of its own, so the derived position and direction equal the values
    // in the file.
    EXPECT_EQ(spot->getDerivedPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(spot->getDerivedDirection(), Ogre::Vector3(0, -1, 0));

    // A point light ignores the range element and casts shadows by default.
    Ogre::Light* point = sceneManager->getLight("point");
    // A light fresh from Ogre supplies the expected values, so the test does not depend on what
    // Ogre's spotlight defaults are.
    Ogre::Light* reference = sceneManager->createLight("reference");
    EXPECT_EQ(point->getSpotlightInnerAngle(), reference->getSpotlightInnerAngle());
    EXPECT_EQ(point->getSpotlightFalloff(), reference->getSpotlightFalloff());
    EXPECT_TRUE(point->getCastShadows());
}

TEST_F(DioramaSceneObjectsTest, CameraTakesLensClippingAndPlacement) {
    LoadText(R"(<scene><nodes><node name="n">
        <camera name="cam" fov="0.8" aspectRatio="2" type="orthographic">
          <clipping near="2"/>
          <position x="0" y="5" z="0"/>
          <normal x="1" y="0" z="0"/>
        </camera>
      </node></nodes></scene>)");
    Ogre::Camera* camera = sceneManager->getCamera("cam");
    EXPECT_FLOAT_EQ(camera->getFOVy().valueRadians(), 0.8f);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 2);
    EXPECT_EQ(camera->getProjectionType(), Ogre::PT_ORTHOGRAPHIC);
    EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 2);
    // Only the near distance is in the file; the far one comes out as 10000.
    EXPECT_FLOAT_EQ(camera->getFarClipDistance(), 10000);
    EXPECT_TRUE(camera->getDerivedPosition().positionEquals(Ogre::Vector3(0, 5, 0)));
    // Ogre keeps a camera's direction as an orientation, so the vector read back can carry
    // rounding; hence the comparison with a tolerance.
    EXPECT_TRUE(camera->getDerivedDirection().positionEquals(Ogre::Vector3(1, 0, 0)));
    EXPECT_EQ(camera->getParentSceneNode(), sceneManager->getSceneNode("n"));
}

// Particle systems need an initialised root (controllers, particle renderers), which the headless
// fixture does not have; here only the failure path of the reader is reachable.
TEST_F(DioramaSceneObjectsTest, ParticleSystemOfAnUnknownTemplateFailsInOgreAfterTheNameCheck) {
    // The base exception type is enough here, because the failure is raised by Ogre and not by the
    // reader. The checks after it make sure that neither a system nor a creation notice is left
    // behind.
    EXPECT_THROW(LoadText(R"(<scene><nodes><node name="n">
        <particleSystem name="smoke" file="ObjectsTest/NoSuchTemplate"/>
      </node></nodes></scene>)"),
                 Ogre::Exception);
    EXPECT_FALSE(sceneManager->hasParticleSystem("smoke"));
    EXPECT_TRUE(events.Starting("CreatedParticleSystem").empty());
}

TEST_F(DioramaSceneObjectsTest, BillboardSetAndItsBillboardsKeepTheSetDefaultsWhereNotGiven) {
    // The first billboard gives a rotation twice, 0.3 as an attribute and 0.7 as a child element.
    // The second gives a width without a height. The common direction comes after the billboards
    // and must still reach the set.
    LoadText(R"(<scene><nodes><node name="n">
        <billboardSet name="signs" width="4" height="3" type="orientedCommon" origin="topLeft"
                      rotationType="texcoord" poolSize="25" sort="true" renderQueue="overlay">
          <billboard width="2" height="1" rotation="0.3">
            <position x="1" y="2" z="3"/>
            <rotation angle="0.7" axisX="0" axisY="0" axisZ="1"/>
            <colourDiffuse r="1" g="0" b="0"/>
          </billboard>
          <billboard width="2"><texCoordRectangle left="0" top="0" right="0.5" bottom="0.5"/></billboard>
          <commonDirection x="0" y="1" z="0"/>
        </billboardSet>
      </node></nodes></scene>)");

    Ogre::BillboardSet* set = sceneManager->getBillboardSet("signs");
    EXPECT_FLOAT_EQ(set->getDefaultWidth(), 4);
    EXPECT_FLOAT_EQ(set->getDefaultHeight(), 3);
    EXPECT_EQ(set->getBillboardType(), Ogre::BBT_ORIENTED_COMMON);
    EXPECT_EQ(set->getBillboardOrigin(), Ogre::BBO_TOP_LEFT);
    EXPECT_EQ(set->getBillboardRotationType(), Ogre::BBR_TEXCOORD);
    EXPECT_EQ(set->getPoolSize(), 25u);
    EXPECT_TRUE(set->getSortingEnabled());
    EXPECT_EQ(set->getRenderQueueGroup(), Ogre::RENDER_QUEUE_OVERLAY);
    EXPECT_EQ(set->getCommonDirection(), Ogre::Vector3(0, 1, 0));
    // The billboards are fetched by index below, so a wrong count has to end the test here.
    ASSERT_EQ(set->getNumBillboards(), 2);

    Ogre::Billboard* first = set->getBillboard(0);
    EXPECT_EQ(first->getPosition(), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(first->getColour(), Ogre::ColourValue(1, 0, 0, 1));
    EXPECT_NEAR(first->getRotation().valueRadians(), 0.7f, 1e-5f); // the child's angle wins
    EXPECT_TRUE(first->hasOwnDimensions());
    EXPECT_FLOAT_EQ(first->getOwnWidth(), 2);

    Ogre::Billboard* second = set->getBillboard(1);
    EXPECT_FALSE(second->hasOwnDimensions()); // width without height keeps the set's size
    EXPECT_TRUE(second->isUseTexcoordRect());
    EXPECT_FLOAT_EQ(second->getTexcoordRect().right, 0.5f);
}

TEST_F(DioramaSceneObjectsTest, BillboardsBeyondAFixedPoolAreNotMade) {
    // The set starts with a pool of 20 that may not grow; the 21st billboard finds no room.
    std::string billboards;
    // Every billboard carries a size and a rotation, so there are settings to apply even for the
    // one that gets no room. Ogre returns null for that one, and the load must carry on
    // regardless.
    for (int billboard = 0; billboard < 21; ++billboard)
        billboards += R"(<billboard width="1" height="1" rotation="1"/>)";
    LoadText(R"(<scene><nodes><node name="n"><billboardSet name="full" autoExtendPool="false">)" +
             billboards + "</billboardSet></node></nodes></scene>");
    // Billboards 0 to 19 fill the pool and number 20 is dropped, without the load failing.
    EXPECT_EQ(sceneManager->getBillboardSet("full")->getNumBillboards(), 20);
}

TEST_F(DioramaSceneObjectsTest, PlaneMakesItsMeshEntityAndAMovablePlaneWithTheDistanceAsConstant) {
    Material("ObjectsTest/Water");
    // The two planes differ in the movablePlane switch: "water" leaves it out and gets a movable
    // plane, "flat" turns it off.
    LoadText(R"(<scene><nodes><node name="n">
        <plane name="water" distance="5" width="20" height="30" xSegments="2" material="ObjectsTest/Water">
          <normal x="0" y="1" z="0"/>
        </plane>
        <plane name="flat" movablePlane="false"><normal x="0" y="0" z="1"/><upVector x="0" y="1" z="0"/></plane>
      </node></nodes></scene>)");

    Ogre::Entity* water = sceneManager->getEntity("water");
    EXPECT_EQ(water->getMesh()->getName(), "water");
    EXPECT_EQ(water->getSubEntity(0)->getMaterialName(), "ObjectsTest/Water");
    // The lookup uses the plane's name from the file, although the movable object itself carries
    // the suffix "_movable".
    Ogre::MovablePlane* movable = loader.GetMovablePlane("water");
    ASSERT_NE(movable, nullptr);
    EXPECT_EQ(movable->getName(), "water_movable");
    EXPECT_EQ(movable->normal, Ogre::Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(movable->d, 5); // the mesh plane stores -5
    EXPECT_EQ(movable->getParentSceneNode(), sceneManager->getSceneNode("n"));
    // Without a movable plane the lookup gives null, but the plane is still made and reported, as
    // the event list below shows.
    EXPECT_EQ(loader.GetMovablePlane("flat"), nullptr);
    EXPECT_EQ(events.Starting("CreatedPlane"),
              (std::vector<std::string>{"CreatedPlane:water", "CreatedPlane:flat"}));
}

TEST_F(DioramaSceneObjectsTest, BoneAttachmentsHangObjectsAndTagPointsOnTheEntitysBones) {
    orvane_test::MakeSkinnedBoxMesh("skinned.mesh", {"root", "hand"});
    orvane_test::MakeBoxMesh("sword.mesh", Ogre::Vector3(0.1f, 1, 0.1f));
    // The three attachments cover an element with an arbitrary name, which is accepted as an
    // attachment; one with only an offset, which still makes a tag point; and one with an empty
    // bone name, whose light is created but attached to nothing.
    LoadText(R"(<scene><nodes><node name="n">
        <entity name="body" meshFile="skinned.mesh">
          <boneAttachments>
            <anyName bone="hand">
              <position x="0" y="2" z="0"/>
              <entity name="sword" meshFile="sword.mesh"/>
              <position x="9" y="9" z="9"/>
            </anyName>
            <boneAttachment bone="root"><position x="0" y="0" z="4"/></boneAttachment>
            <boneAttachment bone=""><light name="loose"/></boneAttachment>
          </boneAttachments>
        </entity>
      </node></nodes></scene>)");

    Ogre::Entity* body = sceneManager->getEntity("body");
    Ogre::Entity* sword = sceneManager->getEntity("sword");
    // The cast on the next line is valid only if the parent really is a tag point, so this check
    // must stop the test.
    ASSERT_TRUE(sword->isParentTagPoint());
    Ogre::TagPoint* swordTag = static_cast<Ogre::TagPoint*>(sword->getParentNode());
    EXPECT_EQ(swordTag->getParent()->getName(), "hand");
    // The offset in force when the sword is read is (0, 2, 0). The (9, 9, 9) after it comes too
    // late for the tag point already made.
    EXPECT_EQ(swordTag->getPosition(), Ogre::Vector3(0, 2, 0)); // the later offset does not move it
    EXPECT_EQ(body->getParentSceneNode(), sceneManager->getSceneNode("n"));

    Ogre::Bone* root = body->getSkeleton()->getBone("root");
    bool tagPointOnRoot = false;
    // A bone's children can be other bones as well as tag points, so the loop filters by type and
    // recognises the wanted one by its offset.
    for (Ogre::Node* child : root->getChildren())
        tagPointOnRoot |=
            dynamic_cast<Ogre::TagPoint*>(child) && child->getPosition() == Ogre::Vector3(0, 0, 4);
    EXPECT_TRUE(tagPointOnRoot);

    EXPECT_FALSE(sceneManager->getLight("loose")->isAttached());
}

TEST_F(DioramaSceneObjectsTest, LargeObjectsAndWideLensesWithinWhatOgreCanDrawLoad) {
    // These values sit near the edges of what is accepted. A float reaches about 3.4e38, so
    // billboards at 1e37 and -1e37 still span a finite 2e37. A field of view of 3.14 is just under
    // pi, while 7 passes because the camera is orthographic. A far distance of 0 means no far
    // limit in Ogre, and a light direction of zero length does not stop the load.
    LoadText(R"(<scene><nodes><node name="n">
      <plane name="p" distance="1e30" width="1e30" height="1e30"><normal x="0" y="1" z="0"/></plane>
      <billboardSet name="b"><billboard><position x="1e37" y="0" z="0"/></billboard>
        <billboard width="1e37" height="1"><position x="-1e37" y="0" z="0"/></billboard></billboardSet>
      <camera name="wide" fov="3.14"><clipping far="0"/></camera>
      <camera name="flat" type="orthographic" fov="7"/>
      <light name="spot" type="spot"><normal x="0" y="0" z="0"/></light>
    </node></nodes></scene>)");
    EXPECT_TRUE(sceneManager->hasEntity("p"));
    EXPECT_EQ(sceneManager->getBillboardSet("b")->getNumBillboards(), 2);
    EXPECT_FLOAT_EQ(sceneManager->getCamera("wide")->getFOVy().valueRadians(), 3.14f);
    EXPECT_TRUE(sceneManager->hasCamera("flat"));
    EXPECT_TRUE(sceneManager->hasLight("spot"));
}

TEST_F(DioramaSceneObjectsTest, UnnamedSceneLevelObjectsAreNamedEmptyAndASecondOneIsADuplicate) {
    // Objects directly under the scene have no node to borrow a name from, so both cameras end up
    // with the empty name. The second is refused while its name is being chosen.
    ExpectOgreFailure(
        [&] { LoadText("<scene><camera/><camera/></scene>"); },
        {&typeid(Ogre::ItemIdentityException), "Duplicate object name: ", "DioramaScene::GetNewObjectName"});
    // The first camera stays in the scene manager after the failure; the load does not undo what
    // it had already made.
    EXPECT_TRUE(sceneManager->hasCamera(""));
}

TEST_F(DioramaSceneObjectsTest, SkippingUnattachedObjectsSkipsOnlyThoseWithoutANode) {
    // Both flags are combined in one load, and each kind appears once outside and once inside a
    // node, so a flag that skipped too much would show up.
    LoadText(R"(<scene>
        <light name="free"/><camera name="freeCam"/>
        <nodes><node name="n"><light name="held"/><camera name="heldCam"/></node></nodes>
      </scene>)",
             DioramaScene::LOAD_SKIP_UNATTACHED_LIGHTS | DioramaScene::LOAD_SKIP_UNATTACHED_CAMERAS);
    EXPECT_FALSE(sceneManager->hasLight("free"));
    EXPECT_FALSE(sceneManager->hasCamera("freeCam"));
    EXPECT_TRUE(sceneManager->hasLight("held"));
    EXPECT_TRUE(sceneManager->hasCamera("heldCam"));
}

TEST_F(DioramaSceneObjectsTest, CallbackMayChangeTheEntityRecordBeforeTheEntityIsMade) {
    // The record is passed by reference and the entity is built from it after the callback
    // returns, so changes made here take effect. Deriving from the event log leaves the other
    // notices with their usual handling.
    struct SwapMesh : orvane_test::EventLog {
        void CreatingEntity(Diorama::DioramaScene*, Diorama::Types::EntityParameters& parameters) override {
            parameters.meshFile = "real.mesh";
            parameters.castShadows = false;
        }
    } swap;
    orvane_test::MakeBoxMesh("real.mesh", Ogre::Vector3(1, 1, 1));
    // No mesh called asked.mesh is registered, so the load can succeed only by using the name that
    // the callback put in.
    loader.Load(
        R"(<scene><nodes><node name="n"><entity name="e" meshFile="asked.mesh"/></node></nodes></scene>)",
        nullptr, DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, nullptr, &swap, Ogre::RGN_DEFAULT);
    EXPECT_EQ(sceneManager->getEntity("e")->getMesh()->getName(), "real.mesh");
    EXPECT_FALSE(sceneManager->getEntity("e")->getCastShadows());
}

// The queue is checked after the callback, which may raise it beyond what Ogre takes; the file's text, which
// no longer gives the queue, is not quoted.
TEST_F(DioramaSceneObjectsTest, QueueACallbackPutInTheEntityRecordIsRefusedAsTheFilesWouldBe) {
    struct RaiseQueue : orvane_test::EventLog {
        // The file asks for "overlay", which is 100 and acceptable by itself, so the refusal can
        // come only from the 200 set here.
        void CreatingEntity(Diorama::DioramaScene*, Diorama::Types::EntityParameters& parameters) override {
            parameters.renderQueue = 200;
        }
    } raise;
    orvane_test::MakeBoxMesh("real.mesh", Ogre::Vector3(1, 1, 1));
    // The limit of 105 is Ogre's highest queue. The message quotes the number from the record, and
    // the check names the exception type and the raising method as well.
    ExpectOgreFailure(
        [&] {
            loader.Load(
                R"(<scene><nodes><node name="n"><entity name="e" meshFile="real.mesh" renderQueue="overlay"/></node></nodes></scene>)",
                nullptr, DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, nullptr, &raise, Ogre::RGN_DEFAULT);
        },
        {&typeid(Ogre::InvalidParametersException),
         "Invalid render queue specified for entity e: 200 (at most 105)", "DioramaScene::LoadEntity"});
    // The refused entity must not remain in the scene manager, or its name would stay taken for a
    // later load.
    EXPECT_FALSE(sceneManager->hasEntity("e"));
}

} // namespace
