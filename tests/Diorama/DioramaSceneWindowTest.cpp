// What needs a render system: the background colour of a window's viewports, shadows on OpenGL, instanced
// geometry, and render textures rendered once in the window's context and restored afterwards. Each test
// loads into a scene manager of its own on the shared windowed root.
#include "DioramaScene.h"

#include "DioramaOgreCompat.h"
#include "DioramaRenderCompat.h"
#include "InstancedGeometry.h"
#include "PeripheryEvents.h"
#include "StaticGeometryProbe.h"
#include "WindowedOgre.h"

#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMovablePlane.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreScriptCompiler.h>
#include <OGRE/OgreShadowCameraSetup.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace {

using Diorama::DioramaScene;

// The root, its window and Ogre's resource managers outlive a test, while the scene manager does
// not. SetUp therefore notes what the default group holds before the test adds anything, and
// TearDown takes away the difference and resets the shared viewport and scheme. A new test that
// changes other process-wide state has to undo it itself.
class DioramaWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp with ogre still null, and googletest runs TearDown even
        // so. The null pointer is what tells TearDown that there is nothing to undo.
        if (WindowedOgre::anotherRootRuns())
            GTEST_SKIP() << "needs a process without a window-less Ogre root";
        ogre = &WindowedOgre::get();
        sceneManager = ogre->newSceneManager("DioramaWindowTest");
        // Both snapshots must be taken before the test body makes a mesh or material, or that
        // resource would count as one to keep.
        meshesBefore = DefaultGroupNames(Ogre::MeshManager::getSingleton());
        materialsBefore = DefaultGroupNames(Ogre::MaterialManager::getSingleton());
    }

    void TearDown() override {
        if (!ogre)
            return;
        // The order matters: the loader lets go of the scene while its scene manager still exists,
        // then the scene manager goes with its entities, and only then the textures, meshes and
        // materials they used. Some tests have already called Destroy, so here it runs a second
        // time on the same loader.
        loader.Destroy();
        ogre->root->destroySceneManager(sceneManager);
        // Textures are not found by comparing snapshots as meshes and materials are. A test that
        // loads a render texture has to list its name, and does so before the load, so that a
        // failed assertion half-way still leaves the name here.
        for (const std::string& name : textures)
            Ogre::TextureManager::getSingleton().remove(name, Ogre::RGN_DEFAULT);
        // The meshes (plane meshes among them) and materials the test made go with it, also when it failed
        // half-way, so that a repeated run can make them again.
        RemoveAllBut(Ogre::MeshManager::getSingleton(), meshesBefore);
        RemoveAllBut(Ogre::MaterialManager::getSingleton(), materialsBefore);
        // Both settings belong to objects shared by all tests on this root. Left alone, a colour
        // from one scene or a scheme such as "DioramaWindowTest/Outer" would carry over into the
        // next test.
        ogre->viewport->setBackgroundColour(Ogre::ColourValue::Black);
        Ogre::MaterialManager::getSingleton().setActiveScheme(Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
    }

    void Load(const std::string& xml) {
        loader.Load(xml, ogre->window, DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, nullptr, &events,
                    Ogre::RGN_DEFAULT);
    }

    // For a cubic texture the buffer index is the face, 0 to 5; a 2D or 3D texture uses 0. The
    // lookup result is dereferenced unchecked, so call this only after a load that has made the
    // texture.
    Ogre::RenderTarget* Face(const char* texture, size_t face = 0) {
        return Ogre::TextureManager::getSingleton()
            .getByName(texture, Ogre::RGN_DEFAULT)
            ->getBuffer(face)
            ->getRenderTarget();
    }

    // Only the default group is looked at, since the tests make their meshes and materials there;
    // resources of other groups, such as Ogre's internal one, never enter the comparison and so
    // are never removed.
    static std::set<std::string> DefaultGroupNames(Ogre::ResourceManager& manager) {
        std::set<std::string> names;
        for (Ogre::ResourceManager::ResourceMapIterator resource = manager.getResourceIterator();
             resource.hasMoreElements();) {
            const Ogre::ResourcePtr next = resource.getNext();
            if (next->getGroup() == Ogre::RGN_DEFAULT)
                names.insert(next->getName());
        }
        return names;
    }

    // DefaultGroupNames returns a finished copy of the names, so removing resources in the loop
    // cannot disturb an iteration over the manager's own map. With "a" kept and "a" and "b"
    // present, only "b" is removed.
    static void RemoveAllBut(Ogre::ResourceManager& manager, const std::set<std::string>& kept) {
        for (const std::string& name : DefaultGroupNames(manager))
            if (!kept.count(name))
                manager.remove(name, Ogre::RGN_DEFAULT);
    }

    // Shared by the tests and not owned here; null for as long as SetUp has not got past its skip.
    WindowedOgre* ogre = nullptr;
    // Owned by the Ogre root and valid for one test: SetUp makes it and TearDown destroys it
    // through the root.
    Ogre::SceneManager* sceneManager = nullptr;
    std::set<std::string> meshesBefore;
    std::set<std::string> materialsBefore;
    DioramaScene loader;
    orvane_test::PeripheryEvents events;
    std::vector<std::string> textures; // removed after the test
};

// Sees what the loader switched while a render target updates: a listener added after the loader's is called
// after it, both before and after the update.
struct UpdateProbe : Ogre::RenderTargetListener {
    // Must be set before the target updates, because calling an empty std::function throws. A test
    // can replace it between two updates to expect something else of the second one.
    std::function<void()> during;
    void preRenderTargetUpdate(const Ogre::RenderTargetEvent&) override { during(); }
};

// ---------------------------------------------------------------------------------------------------------
// Environment

TEST_F(DioramaWindowTest, BackgroundColourReachesTheWindowsViewportsAndShadowsUseOpenGLRules) {
    Load(R"(<scene><environment>
      <colourBackground r="0.1" g="0.2" b="0.3"/>
      <shadows technique="textureModulative"><shadowTextures size="1000" count="1"/></shadows>
    </environment></scene>)");
    EXPECT_EQ(ogre->viewport->getBackgroundColour(), Ogre::ColourValue(0.1f, 0.2f, 0.3f, 1));

    // With render-to-texture the window does not limit the size; only a lack of non-power-of-two support
    // changes it.
    ASSERT_TRUE(Diorama::RenderCompat::HasCapability(Ogre::RSC_HWRENDER_TO_TEXTURE));
    // The size 1000 is chosen because it is not a power of two. Where such textures are
    // unsupported the expected result is the next power below, 512, although 1024 would be nearer.
    const unsigned int expectedSize =
        Diorama::RenderCompat::HasCapability(Ogre::RSC_NON_POWER_OF_2_TEXTURES) ? 1000 : 512;
    const Ogre::ShadowTextureConfigList& configs = sceneManager->getShadowTextureConfigList();
    // An assertion that ends the test, because configs[0] below would read past the end of an
    // empty list.
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].width, expectedSize);
    EXPECT_EQ(configs[0].format, Ogre::PF_FLOAT16_R); // "OpenGL Rendering Subsystem" contains "GL"
}

TEST_F(DioramaWindowTest, PlaneOptimalTextureShadowsRenderAfterTheLoaderIsGone) {
    // Ogre 1.12 renders shadows with the shadow programs of its own media, which a program lists in its
    // resources (Debian's Ogre keeps them here).
    const std::string shadowPrograms = "/usr/share/OGRE/Media/ShadowVolume";
    if (!std::filesystem::exists(shadowPrograms))
        GTEST_SKIP() << "no " << shadowPrograms;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The resource location stays registered for the rest of the process. When the test is
    // repeated this check skips the whole block, so the script is not parsed again and its
    // programs are not defined twice.
    if (!groups.resourceLocationExists(shadowPrograms, Ogre::RGN_INTERNAL)) {
        // The internal group is initialised already, so its new script is parsed here.
        groups.addResourceLocation(shadowPrograms, "FileSystem", Ogre::RGN_INTERNAL);
        // The name is looked up as a file in the location just added, so it has to be spelled
        // exactly as the file is.
        Ogre::DataStreamPtr script = groups.openResource("ShadowVolumeExtude.program", Ogre::RGN_INTERNAL);
        Ogre::ScriptCompilerManager::getSingleton().parseScript(script, Ogre::RGN_INTERNAL);
    }
    orvane_test::MakeBoxMesh("windowShadowBox.mesh", Ogre::Vector3(1, 1, 1));
    Load(R"(<scene><environment>
      <shadows technique="textureModulative" planeX="0" planeY="1" planeZ="0" planeD="0">
        <shadowTextures size="256" count="1"/><shadowCameraSetup type="planeoptimal"/>
      </shadows></environment>
      <nodes>
        <node name="lamp"><position x="0" y="20" z="0"/><light name="lamp" type="point" castShadows="true"/></node>
        <node name="box"><position x="0" y="2" z="0"/><entity name="box" meshFile="windowShadowBox.mesh"/></node>
        <node name="eye"><position x="0" y="10" z="30"/><camera name="eye"><clipping near="1" far="200"/></camera></node>
      </nodes></scene>)");
    // The program destroys its loaders right after loading; the scene manager keeps the setup.
    loader.Destroy();
    // Ogre's plane optimal setup holds only a plain pointer to its plane. The frame rendered from
    // this camera makes the setup use that plane after the loader has gone, which fails if the
    // plane went with the loader. Checking the technique alone would not show it.
    Ogre::Camera* eye = sceneManager->getCamera("eye");
    Diorama::OgreCompat::LookAt(eye, Ogre::Vector3::ZERO);
    // The 1 is the Z order, which is also the key removeViewport takes below. The viewport has to
    // leave the shared window before TearDown destroys the scene manager that owns its camera.
    Ogre::Viewport* view = ogre->window->addViewport(eye, 1);
    ogre->renderFrame();
    ogre->window->removeViewport(1);
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(sceneManager->getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
    sceneManager->destroyAllEntities();
}

TEST_F(DioramaWindowTest, StencilShadowsGetTheDefaultCameraSetup) {
    Load(R"(<scene><environment><shadows technique="stencilAdditive"/></environment></scene>)");
    EXPECT_EQ(sceneManager->getShadowTechnique(), Ogre::SHADOWTYPE_STENCIL_ADDITIVE);
    const Ogre::ShadowCameraSetupPtr& setup = sceneManager->getShadowCameraSetup();
    // Without this stop, typeid on a null pointer's target would throw std::bad_typeid in the next
    // check.
    ASSERT_TRUE(setup);
    // typeid gives the dynamic type, so a setup of a derived class fails here, where a
    // dynamic_cast to the default setup would accept it.
    EXPECT_EQ(std::string(typeid(*setup).name()), typeid(Ogre::DefaultShadowCameraSetup).name());
    EXPECT_TRUE(events.shadows.empty()); // not texture based: no texture settings to show
}

// ---------------------------------------------------------------------------------------------------------
// Instanced geometry

TEST_F(DioramaWindowTest, InstancedGeometryGetsItsBatchInstancesAfterTheBuild) {
    orvane_test::MakeBoxMesh("windowInstanceBox.mesh", Ogre::Vector3(1, 1, 1));
    Load(R"(<scene><instancedGeometries>
      <instancedGeometry name="forest" batchCount="3" castShadows="false" renderQueue="main+2"
                         renderingDistance="80">
        <origin x="1" y="2" z="3"/>
        <entities>
          <entity meshFile="windowInstanceBox.mesh"><position x="5" y="0" z="0"/></entity>
          <entity meshFile="windowInstanceBox.mesh"><position x="-5" y="0" z="0"/></entity>
        </entities>
      </instancedGeometry>
      <staticGeometry name="not an instanced geometry"/>
    </instancedGeometries></scene>)");

    Diorama::InstancedGeometry* forest = Diorama::GetInstancedGeometry(sceneManager, "forest");
    EXPECT_FALSE(forest->getCastShadows());
    EXPECT_TRUE(forest->isVisible()); // no "visible": as created
    EXPECT_EQ(forest->getOrigin(), Ogre::Vector3(1, 2, 3));
    // The scene gives no dimensions element, so this is the default size of a batch instance.
    EXPECT_EQ(forest->getBatchInstanceDimensions(), Ogre::Vector3(1000000, 1000000, 1000000));
    // Ogre's main render queue is 50, so "main+2" gives 52.
    EXPECT_EQ(forest->getRenderQueueGroup(), 52);
    EXPECT_FLOAT_EQ(forest->getRenderingDistance(), 80);
    EXPECT_EQ(forest->getEntityCount(), 2u);
    // The build makes the first batch instance, then three more are added.
    ASSERT_EQ(forest->getBatchInstanceCount(), 4u);
    // The boxes reach 1 unit each way from their centres at x = 5 and x = -5, which gives -6 to 6
    // in x and -1 to 1 in y and z. The origin (1, 2, 3) does not move the expected box, and every
    // batch instance has the same one.
    for (size_t index = 0; index < forest->getBatchInstanceCount(); ++index)
        EXPECT_EQ(orvane_test::StaticGeometryWorldBox(forest->getBatchInstance(index)),
                  Ogre::AxisAlignedBox(-6, -1, -1, 6, 1, 1))
            << index;
    // The load must not leave an entity of this name behind in the scene manager.
    EXPECT_FALSE(sceneManager->hasEntity("__instancedGeometryEntity"));
}

TEST_F(DioramaWindowTest,
       InstancedGeometryOfNoPositiveBatchSizeTooManyBatchesOrTooHighAQueueIsRefusedBeforeItIsMade) {
    orvane_test::MakeBoxMesh("windowInstanceBox.mesh", Ogre::Vector3(1, 1, 1));
    // Ogre aborts in the build of the first batch instance on the negative size, and on a queue above 105
    // when a batch instance takes it; "-1" batch instances would be four thousand million copies.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"(batchCount="1"><dimensions x="-1" y="1" z="1"/>)",
         "Invalid instanced geometry dimensions specified for i: -1 by 1 by 1"},
        {R"(batchCount="-1">)",
         "Invalid instanced geometry batch count specified for i: 4294967295 (at most 100000)"},
        {R"(batchCount="2" renderQueue="200">)",
         "Invalid render queue specified for instanced geometry i: 200 (at most 105)"}};
    // Each first string closes the opening tag itself, which lets the first case add a child
    // element after it. In the second case "-1" is read as an unsigned 32-bit number and wraps to
    // 4294967295, which is then above the limit of 100000.
    for (const auto& geometry : refused) {
        orvane_test::ExpectOgreFailure(
            [&] {
                Load(R"(<scene><instancedGeometries><instancedGeometry name="i" )" + geometry.first +
                     R"(<entities><entity meshFile="windowInstanceBox.mesh"/></entities>
                     </instancedGeometry></instancedGeometries></scene>)");
            },
            {&typeid(Ogre::InvalidParametersException), geometry.second,
             "DioramaScene::LoadInstancedGeometry"});
        // The refusal has to come before anything is registered under the name. The next case uses
        // the name "i" again, so a leftover would get in its way.
        EXPECT_FALSE(Diorama::HasInstancedGeometry(sceneManager, "i"));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Render textures

TEST_F(DioramaWindowTest, ReflectionTextureSwitchesSchemeAndObjectsWhileItRendersAndRestoresThemAfter) {
    textures = {"DioramaWindowTest/Reflection"};
    // The material has to exist before the load, which only looks it up. It gets a single texture
    // unit, so of the three material entries in the scene only the first can be resolved; the
    // unknown material and unit 3 must not make the load fail.
    Ogre::MaterialPtr water =
        Ogre::MaterialManager::getSingleton().create("DioramaWindowTest/WaterMaterial", Ogre::RGN_DEFAULT);
    water->getTechnique(0)->getPass(0)->createTextureUnitState();
    // The render texture stands before the nodes in the XML but names a camera, a plane and nodes
    // from them, so it can only be completed once the nodes are loaded. The lights serve as simple
    // objects whose visibility shows whether their node was switched.
    Load(R"(<scene>
      <environment><colourBackground r="0.2" g="0.3" b="0.4"/></environment>
      <renderTextures>
        <renderTexture name="DioramaWindowTest/Reflection" width="64" height="32" camera="Mirror" scheme="reflection"
                       renderObjectName="Water">
          <materials>
            <material name="DioramaWindowTest/WaterMaterial" technique="0" pass="0" textureUnit="0"/>
            <material name="DioramaWindowTest/NoSuchMaterial"/>
            <material name="DioramaWindowTest/WaterMaterial" textureUnit="3"/>
          </materials>
          <hiddenObjects><hiddenObject name="gone"/></hiddenObjects>
          <hiddenObjects><hiddenObject name="boat"/><hiddenObject name="missing"/><hiddenObject/></hiddenObjects>
          <exclusiveObjects><exclusiveObject name="underwater"/></exclusiveObjects>
        </renderTexture>
      </renderTextures>
      <nodes>
        <node name="Water"><plane name="Water" distance="0"><normal x="0" y="1" z="0"/></plane></node>
        <node name="boat"><light name="boatLight"/></node>
        <node name="gone"><light name="goneLight"/></node>
        <node name="underwater"><light name="underwaterLight"/></node>
        <node name="mirrorNode"><camera name="Mirror"><clipping near="0.5" far="500"/></camera></node>
      </nodes>
    </scene>)");

    ASSERT_EQ(events.renderTextures.size(), 1u);
    Diorama::Types::LoadedRenderTexture* reflection = events.renderTextures[0];
    Ogre::Camera* mirror = sceneManager->getCamera("Mirror");
    Ogre::Entity* waterPlane = sceneManager->getEntity("Water");
    Ogre::Light* boat = sceneManager->getLight("boatLight");
    Ogre::Light* underwater = sceneManager->getLight("underwaterLight");
    EXPECT_EQ(reflection->camera, mirror);
    // The second hiddenObjects element replaces the first, so "gone" is not in the list. A name
    // without a node and an entry without a name are kept as they were written.
    EXPECT_EQ(reflection->parameters.hiddenObjects, (std::vector<std::string>{"boat", "missing", ""}));
    // The plane object's movable plane is reused and its node is the render object.
    EXPECT_EQ(reflection->movablePlane, loader.GetMovablePlane("Water"));
    EXPECT_EQ(reflection->renderObjectNode, sceneManager->getSceneNode("Water"));
    // Both settings depend on the water's movable plane, which the loader deletes in Destroy. That
    // is why they are checked again at the end of the test.
    EXPECT_TRUE(mirror->isReflected());
    EXPECT_TRUE(mirror->isCustomNearClipPlaneEnabled());
    const Ogre::TextureUnitState* unit = water->getTechnique(0)->getPass(0)->getTextureUnitState(0);
    EXPECT_EQ(unit->getEffects().count(Ogre::TextureUnitState::ET_PROJECTIVE_TEXTURE), 1u);

    Ogre::RenderTarget* target = Face("DioramaWindowTest/Reflection");
    EXPECT_EQ(target->getWidth(), 64u);
    EXPECT_EQ(target->getHeight(), 32u);
    ASSERT_EQ(target->getNumViewports(), 1u);
    Ogre::Viewport* viewport = target->getViewport(0);
    EXPECT_EQ(viewport->getCamera(), mirror);
    EXPECT_EQ(viewport->getMaterialScheme(), "reflection");
    EXPECT_EQ(viewport->getBackgroundColour(), Ogre::ColourValue(0.2f, 0.3f, 0.4f, 1));
    EXPECT_TRUE(viewport->getClearEveryFrame());
    EXPECT_EQ(viewport->getClearBuffers(), static_cast<unsigned int>(Ogre::FBT_COLOUR | Ogre::FBT_DEPTH));

    // After the load both lists are hidden; a node only of the earlier list is left alone.
    EXPECT_FALSE(boat->isVisible());
    // Hidden objects such as the boat are shown again by the switch back after an update, so they
    // stay hidden only until the first one. Exclusive objects stay hidden outside the texture's
    // updates.
    EXPECT_FALSE(underwater->isVisible());
    EXPECT_TRUE(sceneManager->getLight("goneLight")->isVisible());

    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // This is neither the default scheme nor the texture's own, so the check after the update can
    // tell restoring the earlier scheme from merely resetting to the default.
    materials.setActiveScheme("DioramaWindowTest/Outer");
    UpdateProbe probe;
    int updates = 0;
    probe.during = [&] {
        ++updates;
        EXPECT_EQ(materials.getActiveScheme(), "reflection");
        EXPECT_FALSE(waterPlane->isVisible());
        EXPECT_FALSE(boat->isVisible());
        EXPECT_TRUE(underwater->isVisible());
    };
    target->addListener(&probe);
    target->update();
    // Without this count the expectations inside the probe would pass unnoticed if the probe were
    // never called.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(materials.getActiveScheme(), "DioramaWindowTest/Outer");
    EXPECT_TRUE(waterPlane->isVisible());
    EXPECT_TRUE(boat->isVisible());
    EXPECT_FALSE(underwater->isVisible());

    // Without its loader the texture renders nothing and switches nothing, and the camera no longer uses
    // the deleted plane.
    loader.Destroy();
    // The texture itself stays in the texture manager until TearDown, so the target pointer is
    // still valid here; only its viewports are gone.
    EXPECT_EQ(target->getNumViewports(), 0u);
    EXPECT_FALSE(mirror->isReflected());
    EXPECT_FALSE(mirror->isCustomNearClipPlaneEnabled());
    probe.during = [&] { EXPECT_EQ(materials.getActiveScheme(), "DioramaWindowTest/Outer"); };
    target->update();
    // The probe is a local variable and the target lives on until TearDown, so it has to be taken
    // off the target before the test returns.
    target->removeListener(&probe);
}

TEST_F(DioramaWindowTest, CubeMapFacesRenderFromTheRenderObjectAndFollowIt) {
    textures = {"DioramaWindowTest/Cube"};
    Load(R"(<scene>
      <renderTextures>
        <renderTexture name="DioramaWindowTest/Cube" textureType="cubic" width="16" height="16" camera="Probe"
                       renderObjectName="ball" clearEveryFrame="false"/>
      </renderTextures>
      <nodes>
        <node name="ball"><position x="1" y="2" z="3"/><light name="ballLight"/></node>
        <node name="probeNode"><position x="9" y="9" z="9"/>
          <camera name="Probe"><clipping near="0.25" far="300"/></camera></node>
      </nodes>
    </scene>)");

    ASSERT_EQ(events.renderTextures.size(), 1u);
    Diorama::Types::LoadedRenderTexture* cube = events.renderTextures[0];
    // The components are w, x, y, z, and an Ogre camera looks along its own -Z. Face 0 turns it by
    // -90 degrees about Y, so it looks along +X; the others look along -X, +Y, -Y, -Z and +Z in
    // turn. Face 1 is the negated form of a +90 degree turn about Y, which is the same rotation.
    const Ogre::Quaternion orientations[6] = {Ogre::Quaternion(0.707107f, 0, -0.707107f, 0),
                                              Ogre::Quaternion(-0.707107f, 0, -0.707107f, 0),
                                              Ogre::Quaternion(0.707107f, 0.707107f, 0, 0),
                                              Ogre::Quaternion(0.707107f, -0.707107f, 0, 0),
                                              Ogre::Quaternion(1, 0, 0, 0),
                                              Ogre::Quaternion(0, 0, -1, 0)};
    for (size_t face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        // The face cameras are named after the texture's camera plus the face number, for example
        // "Probe_CubeFaceCamera4".
        Ogre::Camera* camera = sceneManager->getCamera("Probe_CubeFaceCamera" + std::to_string(face));
        EXPECT_EQ(cube->cubeFaceCameras[face], camera);
        EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1);
        // With square images, 90 degrees makes the six views meet at their edges and cover every
        // direction once.
        EXPECT_FLOAT_EQ(camera->getFOVy().valueDegrees(), 90);
        EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 0.25f);
        EXPECT_FLOAT_EQ(camera->getFarClipDistance(), 300);
        // The clip distances come from the camera "Probe" but the position from the render object:
        // (1, 2, 3) is the node "ball", while the probe's own node is at (9, 9, 9).
        EXPECT_EQ(Diorama::OgreCompat::GetPosition(camera), Ogre::Vector3(1, 2, 3));
        EXPECT_TRUE(
            Diorama::OgreCompat::GetOrientation(camera).equals(orientations[face], Ogre::Radian(1e-4f)))
            << Diorama::OgreCompat::GetOrientation(camera);
        Ogre::RenderTarget* target = Face("DioramaWindowTest/Cube", face);
        ASSERT_EQ(target->getNumViewports(), 1u);
        EXPECT_EQ(target->getViewport(0)->getCamera(), camera);
        EXPECT_FALSE(target->getViewport(0)->getClearEveryFrame());
        // An empty scheme: the viewports keep it empty...
        EXPECT_EQ(target->getViewport(0)->getMaterialScheme(), "");
    }

    Ogre::Light* ball = sceneManager->getLight("ballLight");
    // The node moves after the load, so the cameras can reach the new place only through what
    // happens in an update.
    sceneManager->getSceneNode("ball")->setPosition(4, 0, 0);
    UpdateProbe probe;
    probe.during = [&] {
        // ...while the updates run under Ogre's default scheme.
        EXPECT_EQ(Ogre::MaterialManager::getSingleton().getActiveScheme(),
                  Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
        EXPECT_FALSE(ball->isVisible());
    };
    Ogre::RenderTarget* front = Face("DioramaWindowTest/Cube", 4);
    front->addListener(&probe);
    Ogre::MaterialManager::getSingleton().setActiveScheme("DioramaWindowTest/Outer");
    front->update();
    front->removeListener(&probe);
    EXPECT_TRUE(ball->isVisible());
    EXPECT_EQ(Ogre::MaterialManager::getSingleton().getActiveScheme(), "DioramaWindowTest/Outer");
    // Only face 4 was updated, yet all six cameras are expected at the new position, so one face's
    // update moves them all.
    for (Ogre::Camera* camera : cube->cubeFaceCameras)
        EXPECT_EQ(Diorama::OgreCompat::GetPosition(camera), Ogre::Vector3(4, 0, 0));
}

// The render system's configuration options, which Ogre gives no setter for an option it does not know:
// a member pointer named through a derived class reaches the protected map without any cast.
struct RenderSystemOptions : Ogre::RenderSystem {
    // The member is declared in Ogre::RenderSystem, so the pointer has that class's type and works
    // on any render system, although no object of this struct ever exists. Naming it through
    // Ogre::RenderSystem directly would break the protected access rule.
    static Ogre::ConfigOptionMap& Of(Ogre::RenderSystem* renderSystem) {
        Ogre::ConfigOptionMap Ogre::RenderSystem::*options = &RenderSystemOptions::mOptions;
        return renderSystem->*options;
    }
};

TEST_F(DioramaWindowTest, RenderTexturesDefaultToTheFormatOfTheRenderSystemsColourDepth) {
    // Render systems that know a colour depth setting name it "Colour Depth"; Ogre 1.12's GL on Linux has
    // none, so one is given to it for the test.
    Ogre::ConfigOptionMap& options = RenderSystemOptions::Of(ogre->root->getRenderSystem());
    // If the render system had the option already, the test would overwrite it and then erase it,
    // so the test stops here before touching anything.
    ASSERT_EQ(options.count("Colour Depth"), 0u);
    // This pointer owns no memory; its deleter serves as a guard that erases the option on every
    // way out, including an exception from a load. The map belongs to the shared render system,
    // and the defaults test below relies on the option being absent.
    const std::unique_ptr<Ogre::ConfigOptionMap, void (*)(Ogre::ConfigOptionMap*)> removeAtTheEnd(
        &options, [](Ogre::ConfigOptionMap* map) { map->erase("Colour Depth"); });
    Ogre::ConfigOption& depth = options["Colour Depth"];
    depth.name = "Colour Depth";
    for (const auto& choice :
         {std::make_pair("16", Ogre::PF_A4R4G4B4), std::make_pair("32", Ogre::PF_A8R8G8B8)}) {
        // Each pass needs a texture name of its own, such as "DioramaWindowTest/Depth16", because
        // the first texture still exists when the second is loaded.
        const std::string name = std::string("DioramaWindowTest/Depth") + choice.first;
        textures.push_back(name);
        depth.currentValue = choice.first;
        Load("<scene><renderTextures><renderTexture name=\"" + name +
             "\" width=\"8\" height=\"8\"/></renderTextures></scene>");
        // The format is checked twice: as the parameter the loader chose and as what the created
        // texture really has.
        EXPECT_EQ(events.renderTextures.back()->parameters.pixelFormat, choice.second) << choice.first;
        EXPECT_EQ(Ogre::TextureManager::getSingleton().getByName(name, Ogre::RGN_DEFAULT)->getFormat(),
                  choice.second)
            << choice.first;
    }
}

TEST_F(DioramaWindowTest, RenderTexturesOfAnyChildNameWithDefaultsAndNoViewportWithoutCameraOr2DType) {
    textures = {"DioramaWindowTest/Plain", "DioramaWindowTest/Volume", "DioramaWindowTest/NoCamera",
                "DioramaWindowTest/CubeNoCamera"};
    Load(R"(<scene>
      <renderTextures>
        <foo name="DioramaWindowTest/Plain" camera="Eye"/>
        <renderTexture name="DioramaWindowTest/Volume" textureType="3d" width="8" height="8" camera="Eye"/>
        <renderTexture name="DioramaWindowTest/NoCamera" camera="NoSuchCamera"/>
        <renderTexture name="DioramaWindowTest/CubeNoCamera" textureType="cubic" width="8" height="8"/>
      </renderTextures>
      <nodes><node name="eyeNode"><camera name="Eye"/></node></nodes>
    </scene>)");

    ASSERT_EQ(events.renderTextures.size(), 4u);
    const Diorama::Types::RenderTextureParameters& plain = events.renderTextures[0]->parameters;
    EXPECT_EQ(plain.width, 512);
    EXPECT_EQ(plain.height, 512);
    // Ogre 1.12's GL render system has no colour depth setting: 32 bits.
    EXPECT_EQ(plain.pixelFormat, Ogre::PF_A8R8G8B8);
    EXPECT_EQ(plain.textureType, Ogre::TEX_TYPE_2D);
    EXPECT_TRUE(plain.clearEveryFrame);
    EXPECT_TRUE(plain.autoUpdate);
    EXPECT_TRUE(plain.hideRenderObject);
    EXPECT_EQ(plain.backgroundColor, Ogre::ColourValue::Black); // the scene's background colour
    EXPECT_TRUE(Face("DioramaWindowTest/Plain")->isAutoUpdated());
    ASSERT_EQ(Face("DioramaWindowTest/Plain")->getNumViewports(), 1u);
    EXPECT_EQ(Face("DioramaWindowTest/Plain")->getViewport(0)->getCamera(), sceneManager->getCamera("Eye"));

    // The camera "Eye" exists, so it is the 3D type alone that keeps this texture without a
    // viewport.
    EXPECT_EQ(Face("DioramaWindowTest/Volume")->getNumViewports(), 0u);
    EXPECT_EQ(Face("DioramaWindowTest/NoCamera")->getNumViewports(), 0u);
    // An unknown camera name gives a null camera and no error; the texture is still made and
    // reported.
    EXPECT_EQ(events.renderTextures[2]->camera, nullptr);
    for (size_t face = 0; face < 6; ++face)
        EXPECT_EQ(Face("DioramaWindowTest/CubeNoCamera", face)->getNumViewports(), 0u);
    EXPECT_EQ(events.Starting("CreatingRenderTexture").size(), 4u);
}

TEST_F(DioramaWindowTest, CallbackChoosesTheCameraAndASecondTextureOfOneNameFails) {
    textures = {"DioramaWindowTest/Chosen"};
    Ogre::Camera* chosen = nullptr;
    // Has to be set before the load, which calls it. It captures the local variable by reference,
    // so that variable must stay in scope for as long as loads may call the callback.
    events.renderTextureCamera = [&](Diorama::Types::LoadedRenderTexture*) {
        chosen = sceneManager->createCamera("Chosen");
        return chosen;
    };
    Load(
        R"(<scene><renderTextures><renderTexture name="DioramaWindowTest/Chosen" camera="Ignored"/></renderTextures>
      <nodes><node name="ignored"><camera name="Ignored"/></node></nodes></scene>)");
    ASSERT_EQ(Face("DioramaWindowTest/Chosen")->getNumViewports(), 1u);
    // "Ignored" is a real camera in the scene, so the callback's camera wins over a usable one and
    // is not just a substitute for a missing one.
    EXPECT_EQ(Face("DioramaWindowTest/Chosen")->getViewport(0)->getCamera(), chosen);

    // The texture of the first load is still in the texture manager, so its name is taken when the
    // same loader loads again.
    EXPECT_THROW(
        Load(
            R"(<scene><renderTextures><renderTexture name="DioramaWindowTest/Chosen"/></renderTextures></scene>)"),
        Ogre::Exception);
    // A load that throws still reports its end, with false, so a listener can rely on the closing
    // event after a failure too.
    EXPECT_EQ(events.events.back(), "FinishedLoadingScene:false");
}

} // namespace
