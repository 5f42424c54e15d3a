// The environment without a render system: fog, clipping, colours, sky records and shadow settings. A root
// without a render system has no render-to-texture and no non-power-of-two capability, so the shadow texture
// size rules of such hardware are checked here; what needs a render system is in DioramaSceneWindowTest.
#include "DioramaScene.h"

#include "FakeRenderWindow.h"
#include "HeadlessOgre.h"
#include "PeripheryEvents.h"
#include "ShadowOptimalPlaneSetup.h"

#include <OGRE/OgreMovablePlane.h>
#include <OGRE/OgreShadowCameraSetup.h>
#include <OGRE/OgreShadowCameraSetupFocused.h>
#include <OGRE/OgreShadowCameraSetupLiSPSM.h>
#include <OGRE/OgreShadowCameraSetupPlaneOptimal.h>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using Diorama::DioramaScene;
using orvane_test::ExpectOgreFailure;

// Loads scenes straight from XML text, so the tests need no files, and compares what the scene
// manager, the loader and the recorded events show afterwards.
class DioramaEnvironmentTest : public orvane_test::HeadlessOgreTest {
protected:
    void TearDown() override {
        // The loader lets go of what it owns while the scene manager still exists, so this has to
        // come before the base class takes Ogre down. One test calls Destroy itself, so a second
        // call must do no harm.
        loader.Destroy();
        HeadlessOgreTest::TearDown();
    }

    // The text flag is always added, because otherwise the first argument would be taken for a
    // path. The window list lives just for this call, and the windows themselves belong to the
    // caller.
    void Load(const std::string& xml, int options = 0, std::vector<Ogre::RenderWindow*> windows = {}) {
        orvane_test::WindowList list(std::move(windows));
        loader.Load(xml, list, options | DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, nullptr, &events,
                    Ogre::RGN_DEFAULT);
    }

    // The capability rules differ with a render system; a windowed root that a test program made earlier
    // is shared with this fixture.
    static bool HasRenderSystem() { return Ogre::Root::getSingleton().getRenderSystem() != nullptr; }

    // One loader serves all loads of a test, so state such as the shadow plane carries over from
    // one Load to the next.
    DioramaScene loader;
    orvane_test::PeripheryEvents events;
};

// ---------------------------------------------------------------------------------------------------------
// Fog: one call per environment, after all children, with the linear range scaled by the far distance.

struct FogCase {
    // The name and the environment are the input. The remaining fields are what the scene manager
    // must report after the load, with start and end already multiplied by the far distance.
    const char* name;
    const char* environment;
    Ogre::FogMode mode;
    float start, end, density;
    Ogre::ColourValue colour;
};

class DioramaFogTest : public DioramaEnvironmentTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(DioramaFogTest, EveryEnvironmentSetsTheFogOnceWithTheScaledLinearRange) {
    // Starts from a fog that differs from the expected one in all cases, so an environment that
    // left it untouched would be noticed.
    sceneManager->setFog(Ogre::FOG_EXP, Ogre::ColourValue::Red, 0.5f, 1, 2);
    const FogCase& fog = GetParam();
    Load(std::string("<scene>") + fog.environment + "</scene>");
    EXPECT_EQ(sceneManager->getFogMode(), fog.mode);
    // The file gives start and end as fractions of the far distance. With 0.25, 0.5 and a far
    // distance of 2000 they become 500 and 1000.
    EXPECT_FLOAT_EQ(sceneManager->getFogStart(), fog.start);
    EXPECT_FLOAT_EQ(sceneManager->getFogEnd(), fog.end);
    EXPECT_FLOAT_EQ(sceneManager->getFogDensity(), fog.density);
    EXPECT_EQ(sceneManager->getFogColour(), fog.colour);
}

// The second case puts clipping after fog, so scaling at once would use the default 10000 and give
// 2500 and 5000. In the last case the clipping names just near, the far distance stays 10000, and
// 0.3 gives 3000 although the unknown mode turns the fog off. Without a fog element the fractions
// are 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Fog, DioramaFogTest,
    ::testing::Values(
        FogCase{"NoChildrenResetsToNoFog", "<environment/>", Ogre::FOG_NONE, 0, 10000, 0.001f,
                Ogre::ColourValue::White},
        FogCase{"LinearRangeScaledByALaterClipping",
                R"(<environment><fog mode="linear" linearStart="0.25" linearEnd="0.5">
                     <colourDiffuse r="0.5" g="0.25" b="0"/></fog><clipping far="2000"/></environment>)",
                Ogre::FOG_LINEAR, 500, 1000, 0.001f, Ogre::ColourValue(0.5f, 0.25f, 0, 1)},
        FogCase{"ExponentialInAnyCase", R"(<environment><fog mode="EXP2" expDensity="0.02"/></environment>)",
                Ogre::FOG_EXP2, 0, 10000, 0.02f, Ogre::ColourValue::White},
        FogCase{"UnknownModeIsNoFogWithoutError",
                R"(<environment><fog mode="fancy" linearEnd="0.3"/><clipping near="5"/></environment>)",
                Ogre::FOG_NONE, 0, 3000, 0.001f, Ogre::ColourValue::White}),
    [](const ::testing::TestParamInfo<FogCase>& param) { return std::string(param.param.name); });

TEST_F(DioramaEnvironmentTest, SkippedEnvironmentAppliesNothingNotEvenTheFog) {
    sceneManager->setFog(Ogre::FOG_EXP, Ogre::ColourValue::Red, 0.5f, 1, 2);
    // Values that the file would change are set beforehand, so that "not applied" can be told
    // apart from "applied with defaults".
    sceneManager->setAmbientLight(Ogre::ColourValue::Blue);
    Load(R"(<scene><environment><colourAmbient r="1"/><clipping far="5"/></environment></scene>)",
         DioramaScene::LOAD_SKIP_ENVIRONMENT);
    EXPECT_EQ(sceneManager->getFogMode(), Ogre::FOG_EXP);
    EXPECT_FLOAT_EQ(sceneManager->getFogEnd(), 2);
    EXPECT_EQ(sceneManager->getAmbientLight(), Ogre::ColourValue::Blue);
    // The file asks for 5. The loader still has 10000, so the skipped element was not even read
    // into the loader.
    EXPECT_FLOAT_EQ(loader.GetEnvironmentFar(), 10000);
}

TEST_F(DioramaEnvironmentTest, ClippingColoursAndOnlyTheFirstEnvironment) {
    // The second environment has other clipping values, which would show as 3 and 4 if it were
    // read too.
    Load(R"(<scene>
      <environment>
        <clipping far="2500"/>
        <colourAmbient r="0.1" g="0.2" b="0.3"/>
        <colourBackground r="0.4" g="0.5" b="0.6" a="0.7"/>
      </environment>
      <environment><clipping near="3" far="4"/></environment>
    </scene>)");
    // A clipping without "near" gives 1, not the loader's initial 0.
    EXPECT_FLOAT_EQ(loader.GetEnvironmentNear(), 1);
    EXPECT_FLOAT_EQ(loader.GetEnvironmentFar(), 2500);
    // The file gives no alpha for the ambient colour, which then counts as 1.
    EXPECT_EQ(sceneManager->getAmbientLight(), Ogre::ColourValue(0.1f, 0.2f, 0.3f, 1));
    // No window: only the loader's colour changes.
    EXPECT_EQ(loader.GetBackgroundColor(), Ogre::ColourValue(0.4f, 0.5f, 0.6f, 0.7f));
}

// ---------------------------------------------------------------------------------------------------------
// Sky box, dome and plane: the records with their defaults, the callback's changes, the extra data.

TEST_F(DioramaEnvironmentTest, SkyDomeWithoutAttributesHasTheDomeDefaults) {
    // The material is supplied by the callback alone, because the scene text names none.
    events.onSkyDome = [](Diorama::Types::SkyDomeParameters& dome) { dome.material = "BaseWhite"; };
    Load("<scene><environment><skyDome/></environment></scene>");
    ASSERT_EQ(events.skyDomes.size(), 1u);
    const Diorama::Types::SkyDomeParameters& dome = events.skyDomes[0];
    EXPECT_TRUE(dome.enabled);
    // The recorded copy is from before the hook ran, so it shows what the file gave and not what
    // was applied.
    EXPECT_EQ(dome.material, "");
    EXPECT_FLOAT_EQ(dome.curvature, 10);
    EXPECT_FLOAT_EQ(dome.tiling, 8);
    EXPECT_FLOAT_EQ(dome.distance, 4000);
    EXPECT_TRUE(dome.drawFirst);
    EXPECT_EQ(dome.xSegments, 16);
    EXPECT_EQ(dome.ySegments, 16);
    EXPECT_EQ(dome.rotation, Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(dome.resourceGroupName, Ogre::RGN_DEFAULT);
    // Applied as the callback left it.
    EXPECT_TRUE(sceneManager->isSkyDomeEnabled());
}

TEST_F(DioramaEnvironmentTest, SkyPlaneWithoutPlaneAttributesLooksDownFromFiveThousand) {
    Load(R"(<scene><environment><skyPlane material="BaseWhite" bow="0.5"/></environment></scene>)");
    ASSERT_EQ(events.skyPlanes.size(), 1u);
    const Diorama::Types::SkyPlaneParameters& plane = events.skyPlanes[0];
    // Ogre's plane equation is normal · p + d = 0. With the normal pointing down and d = 5000 this
    // is -y + 5000 = 0, a plane 5000 above the origin that faces the scene.
    EXPECT_EQ(plane.plane.normal, Ogre::Vector3(0, -1, 0));
    EXPECT_FLOAT_EQ(plane.plane.d, 5000);
    EXPECT_FLOAT_EQ(plane.scale, 1000);
    EXPECT_FLOAT_EQ(plane.tiling, 10);
    EXPECT_FLOAT_EQ(plane.bow, 0.5f);
    EXPECT_EQ(plane.xSegments, 1);
    EXPECT_EQ(plane.ySegments, 1);
    EXPECT_TRUE(sceneManager->isSkyPlaneEnabled());
}

TEST_F(DioramaEnvironmentTest, SkiesOfAsManyVerticesAsOgreIndexesAndDisabledSkiesWithoutSegmentsLoad) {
    // 256 × 256 vertices each: a dome face or a plane of 255 by 255 segments is the largest Ogre builds.
    Load(R"(<scene><environment>
      <skyDome material="BaseWhite" xSegments="255" ySegments="255"/>
      <skyPlane material="BaseWhite" xSegments="255" ySegments="255"/>
      <skyDome enable="false" material="BaseWhite" xSegments="0"/><skyPlane enable="false" material="BaseWhite" ySegments="-1"/>
    </environment></scene>)");
    // Disabled skies are reported to the callback as well, so two of each are recorded.
    EXPECT_EQ(events.skyDomes.size(), 2u);
    EXPECT_EQ(events.skyPlanes.size(), 2u);
    // The later, disabled elements switch off what the earlier ones turned on.
    EXPECT_FALSE(sceneManager->isSkyDomeEnabled());
    EXPECT_FALSE(sceneManager->isSkyPlaneEnabled());
}

TEST_F(DioramaEnvironmentTest, LargeSkiesAndShadowTexturesWithinWhatOgreCanTakeLoad) {
    // These values are huge but still accepted, so tighter range checks in the loader would make
    // this test fail.
    Load(R"(<scene><environment>
      <skyPlane material="BaseWhite" scale="1e30" planeD="1e30"/><skyDome material="BaseWhite" distance="1e37"/>
      <shadows technique="textureModulative"><shadowTextures size="1024" count="2048" offset="1e30"/></shadows>
    </environment></scene>)");
    EXPECT_TRUE(sceneManager->isSkyPlaneEnabled());
    EXPECT_TRUE(sceneManager->isSkyDomeEnabled());
    // One configuration exists for each requested texture, so the count has reached the scene
    // manager unreduced.
    EXPECT_EQ(sceneManager->getShadowTextureConfigList().size(), 2048u);
}

TEST_F(DioramaEnvironmentTest, SecondSkyBoxWinsInTheSceneManagerAndTheExtraData) {
    // The second box is disabled and has no distance, so anything carried over from the first
    // would be visible in its record.
    Load(R"(<scene><environment>
      <skyBox material="BaseWhite" distance="100"><userData>first</userData></skyBox>
      <skyBox enable="false" material="BaseWhite" drawFirst="false">
        <userDataReference id="ref2"/><userData>second</userData>
        <rotation axisX="0" axisY="1" axisZ="0" angle="1.5"/>
      </skyBox>
    </environment></scene>)");
    ASSERT_EQ(events.skyBoxes.size(), 2u);
    EXPECT_FLOAT_EQ(events.skyBoxes[0].distance, 100);
    // The missing distance gives the default of 5000 and not the 100 of the box before it.
    EXPECT_FLOAT_EQ(events.skyBoxes[1].distance, 5000);
    EXPECT_FALSE(events.skyBoxes[1].drawFirst);
    EXPECT_TRUE(events.skyBoxes[1].rotation.equals(
        Ogre::Quaternion(Ogre::Radian(1.5f), Ogre::Vector3::UNIT_Y), Ogre::Radian(1e-5f)));
    EXPECT_FALSE(sceneManager->isSkyBoxEnabled());
    // The extra data belongs to the loader and has one place for the sky box, so the later element
    // replaces the earlier.
    EXPECT_EQ(loader.GetSkyBoxExtraData().userData, "second");
    EXPECT_EQ(loader.GetSkyBoxExtraData().userDataReference, "ref2");
    // A sky box hangs in no scene node of the file, so its record has none to point at.
    EXPECT_EQ(loader.GetSkyBoxExtraData().node, nullptr);
}

TEST_F(DioramaEnvironmentTest, SkippedSkyIsNeitherReadNorReportedNorApplied) {
    Load(R"(<scene><environment>
      <skyBox material="BaseWhite"><userData>box</userData></skyBox>
      <skyDome material="BaseWhite"/><skyPlane material="BaseWhite"><userData>plane</userData></skyPlane>
    </environment></scene>)",
         DioramaScene::LOAD_SKIP_SKY);
    // The common beginning of the report names covers box, dome and plane with one check.
    EXPECT_TRUE(events.Starting("CreatingSky").empty());
    EXPECT_FALSE(sceneManager->isSkyBoxEnabled());
    EXPECT_FALSE(sceneManager->isSkyDomeEnabled());
    EXPECT_FALSE(sceneManager->isSkyPlaneEnabled());
    EXPECT_EQ(loader.GetSkyBoxExtraData().userData, "");
    EXPECT_EQ(loader.GetSkyPlaneExtraData().userData, "");
}

// Written with try and catch because just part of Ogre's message is checked: that it names the
// missing material.
TEST_F(DioramaEnvironmentTest, MissingSkyMaterialPassesOgresFailure) {
    try {
        Load(R"(<scene><environment><skyBox material="NoSuchSky"/></environment></scene>)");
        // Reached when the load did not throw, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE() << "no exception";
    } catch (const Ogre::Exception& failure) {
        EXPECT_NE(failure.getDescription().find("NoSuchSky"), std::string::npos) << failure.getDescription();
    }
    // A failure raised inside Ogre also ends with the closing report of false.
    EXPECT_EQ(events.events.back(), "FinishedLoadingScene:false");
}

// ---------------------------------------------------------------------------------------------------------
// Shadows

struct ShadowSizeCase {
    const char* name;
    int requested;
    // May be empty, which stands for a load without any window.
    std::vector<std::pair<unsigned int, unsigned int>> windows; // width, height
    int expected;
};

class DioramaShadowSizeTest : public DioramaEnvironmentTest,
                              public ::testing::WithParamInterface<ShadowSizeCase> {};

TEST_P(DioramaShadowSizeTest, WithoutRenderToTextureTheSizeFitsTheWindowAndIsAPowerOfTwo) {
    // With a render system the limits come from its capabilities and the expected sizes no longer
    // hold.
    if (HasRenderSystem())
        GTEST_SKIP() << "needs a root without a render system";
    const ShadowSizeCase& size = GetParam();
    // These pointers own the windows and live until the end of the test, beyond the load. The
    // second vector holds the plain pointers that the loader takes.
    std::vector<std::unique_ptr<orvane_test::FakeRenderWindow>> windows;
    std::vector<Ogre::RenderWindow*> list;
    for (const auto& dimensions : size.windows) {
        windows.emplace_back(new orvane_test::FakeRenderWindow(dimensions.first, dimensions.second));
        list.push_back(windows.back().get());
    }
    Load(R"(<scene><environment><shadows technique="textureModulative">
           <shadowTextures size=")" +
             std::to_string(size.requested) + R"(" count="3"/></shadows></environment></scene>)",
         0, list);

    ASSERT_EQ(events.shadows.size(), 1u);
    // The callback already sees the fitted size and not the requested one.
    EXPECT_EQ(events.shadows[0].textureSize, size.expected);
    const Ogre::ShadowTextureConfigList& configs = sceneManager->getShadowTextureConfigList();
    // The count is checked before the first configuration is read.
    ASSERT_EQ(configs.size(), 3u);
    EXPECT_EQ(configs[0].width, static_cast<unsigned int>(size.expected));
    EXPECT_EQ(configs[0].height, static_cast<unsigned int>(size.expected));
}

// The size is first limited and then lowered to a power of two. A window of 1280 by 720 limits
// 1024 to its smaller side, 720, which becomes 512. With two windows the last counts: 2048 is cut
// to 1024, whereas the first window's 200 would have led to 128.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DioramaShadowSizeTest,
    ::testing::Values(ShadowSizeCase{"PowerOfTwoKept", 1024, {}, 1024},
                      ShadowSizeCase{"NonPowerOfTwoBecomesTheNextSmaller", 1000, {}, 512},
                      ShadowSizeCase{"WithoutWindowLimitedTo4096", 8192, {}, 4096},
                      ShadowSizeCase{"WindowHeightLimitsThenPowerOfTwo", 1024, {{1280, 720}}, 512},
                      ShadowSizeCase{"SmallerThanTheWindowKept", 256, {{1280, 720}}, 256},
                      ShadowSizeCase{"TheLastWindowLimits", 2048, {{200, 200}, {1280, 1024}}, 1024}),
    [](const ::testing::TestParamInfo<ShadowSizeCase>& param) { return std::string(param.param.name); });

TEST_F(DioramaEnvironmentTest, TextureShadowSettingsAreAppliedAsTheCallbackLeavesThem) {
    // The second shadowTextures names just a count, which separates the values that carry over
    // from those that are reset.
    Load(R"(<scene><environment>
      <shadows technique="TextureAdditive" selfShadow="false" farDistance="300">
        <shadowTextures size="128" count="1" offset="0.5" fadeStart="0.2" fadeEnd="0.4"
                        shadowCasterMaterial="BaseWhite"/>
        <colourShadow r="0.25" g="0.5" b="0.75"/>
        <shadowTextures count="4"/>
      </shadows>
    </environment></scene>)");
    ASSERT_EQ(events.shadows.size(), 1u);
    const Diorama::Types::ShadowParameters& shown = events.shadows[0];
    // A later shadowTextures keeps what it does not name, except the materials, which it clears.
    EXPECT_EQ(shown.textureSize, 128);
    // The count of the later element wins, while the size of 128 above comes from the earlier one.
    EXPECT_EQ(shown.textureCount, 4);
    EXPECT_FLOAT_EQ(shown.textureOffset, 0.5f);
    EXPECT_FLOAT_EQ(shown.textureFadeEnd, 0.4f);
    EXPECT_EQ(shown.textureShadowCasterMaterial, "");
    // The format is still open when the callback sees the record. It is chosen afterwards unless
    // the callback has set one.
    EXPECT_EQ(shown.pixelFormat, Ogre::PF_UNKNOWN);

    // The technique's keyword is accepted in another letter case too: here it starts with a
    // capital, elsewhere with a small letter.
    EXPECT_EQ(sceneManager->getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_ADDITIVE);
    EXPECT_FALSE(sceneManager->getShadowTextureSelfShadow());
    EXPECT_FLOAT_EQ(sceneManager->getShadowFarDistance(), 300);
    EXPECT_EQ(sceneManager->getShadowColour(), Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1));
    const Ogre::ShadowTextureConfigList& configs = sceneManager->getShadowTextureConfigList();
    ASSERT_EQ(configs.size(), 4u);
    // Not an OpenGL render system (none at all): 32-bit float shadow textures.
    EXPECT_EQ(configs[0].format, HasRenderSystem() ? configs[0].format : Ogre::PF_FLOAT32_R);
}

TEST_F(DioramaEnvironmentTest, PixelFormatSetByTheCallbackIsKept) {
    // The callback gets the record by reference and its changes are applied, not merely noted.
    events.onShadows = [](Diorama::Types::ShadowParameters& shadows) {
        shadows.pixelFormat = Ogre::PF_L8;
        shadows.textureSize = 64;
    };
    Load(R"(<scene><environment><shadows technique="textureModulative"/></environment></scene>)");
    const Ogre::ShadowTextureConfigList& configs = sceneManager->getShadowTextureConfigList();
    ASSERT_FALSE(configs.empty());
    // The default would be a 32-bit float format, so this value can come from the callback alone.
    EXPECT_EQ(configs[0].format, Ogre::PF_L8);
    EXPECT_EQ(configs[0].width, 64u);
}

TEST_F(DioramaEnvironmentTest, TechniqueNoneSetsOnlyTheTechnique) {
    // Technique and colour are set to something the load would visibly change, and the camera
    // setup is remembered by pointer to notice a replacement.
    sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
    sceneManager->setShadowColour(Ogre::ColourValue::Red);
    const Ogre::ShadowCameraSetupPtr setupBefore = sceneManager->getShadowCameraSetup();
    // No technique is named, which means none. The children would change texture size, colour and
    // camera setup if they were applied.
    Load(R"(<scene><environment><shadows selfShadow="false">
      <shadowTextures size="64"/><colourShadow g="1"/><shadowCameraSetup type="uniform"/>
    </shadows></environment></scene>)");
    EXPECT_EQ(sceneManager->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    EXPECT_EQ(sceneManager->getShadowColour(), Ogre::ColourValue::Red);
    EXPECT_EQ(sceneManager->getShadowCameraSetup(), setupBefore);
    // The callback is not asked either, so it cannot turn shadows on for an element without a
    // technique.
    EXPECT_TRUE(events.shadows.empty());
}

struct CameraSetupCase {
    const char* name;
    const char* setupElement; // empty: no shadowCameraSetup child
    // Points to the type information of the setup class that must be in place after the load.
    const std::type_info* expected;
};

class DioramaShadowCameraSetupTest : public DioramaEnvironmentTest,
                                     public ::testing::WithParamInterface<CameraSetupCase> {};

TEST_P(DioramaShadowCameraSetupTest, KeywordSelectsTheSetupInAnyLetterCase) {
    Load(std::string(R"(<scene><environment><shadows technique="textureModulative">)") +
         GetParam().setupElement + "</shadows></environment></scene>");
    const Ogre::ShadowCameraSetupPtr& setup = sceneManager->getShadowCameraSetup();
    // The pointer is dereferenced for its dynamic type next, so a missing setup must stop the test
    // here.
    ASSERT_TRUE(setup);
    // Compares the names and not the type_info objects, which need not be the same object for one
    // type across shared libraries.
    EXPECT_EQ(std::string(typeid(*setup).name()), GetParam().expected->name());
}

// No child and a child without a type differ: the first keeps Ogre's default setup, the second
// selects LiSPSM. The keyword "uniform" leads to the default class again. In the last case the
// later child has no type and still replaces the uniform setup before it, so attributes are not
// carried over between children.
INSTANTIATE_TEST_SUITE_P(
    Setups, DioramaShadowCameraSetupTest,
    ::testing::Values(
        CameraSetupCase{"NoChildGivesTheDefault", "", &typeid(Ogre::DefaultShadowCameraSetup)},
        CameraSetupCase{"NoTypeGivesLiSPSM", "<shadowCameraSetup/>", &typeid(Ogre::LiSPSMShadowCameraSetup)},
        CameraSetupCase{"Uniform", R"(<shadowCameraSetup type="Uniform"/>)",
                        &typeid(Ogre::DefaultShadowCameraSetup)},
        CameraSetupCase{"UniformFocused", R"(<shadowCameraSetup type="uniformFOCUSED"/>)",
                        &typeid(Ogre::FocusedShadowCameraSetup)},
        CameraSetupCase{"LiSPSM", R"(<shadowCameraSetup type="LiSPSM"/>)",
                        &typeid(Ogre::LiSPSMShadowCameraSetup)},
        CameraSetupCase{"PlaneOptimal", R"(<shadowCameraSetup type="PlaneOptimal"/>)",
                        &typeid(Diorama::ShadowOptimalPlaneSetup)},
        CameraSetupCase{"LaterChildWins", R"(<shadowCameraSetup type="uniform"/><shadowCameraSetup/>)",
                        &typeid(Ogre::LiSPSMShadowCameraSetup)}),
    [](const ::testing::TestParamInfo<CameraSetupCase>& param) { return std::string(param.param.name); });

TEST_F(DioramaEnvironmentTest, PlaneOptimalSetupOwnsOnePlanePerLoaderWithTheShadowsPlane) {
    // The up axis is Z, so the plane's default normal has to follow the scene and cannot be a
    // fixed Y.
    Load(R"(<scene upAxis="z"><environment><shadows technique="textureModulative">
      <shadowCameraSetup type="planeoptimal"/></shadows></environment></scene>)");
    Ogre::MovablePlane* plane = loader.GetShadowOptimalPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->getName(), "_shadowOptimalPlane");
    // The plane is not attached to a node, so no scene node moves it or deletes it.
    EXPECT_EQ(plane->getParentNode(), nullptr);
    // Without plane attributes: the scene's up vector at distance 0.
    EXPECT_EQ(plane->normal, Ogre::Vector3::UNIT_Z);
    EXPECT_FLOAT_EQ(plane->d, 0);

    Load(R"(<scene><environment><shadows technique="textureModulative" planeX="1" planeY="0" planeZ="0"
      planeD="7"><shadowCameraSetup type="PLANEOPTIMAL"/></shadows></environment></scene>)");
    // The second load changes the same plane object in place. Pointers that a caller took after
    // the first load therefore still hold.
    EXPECT_EQ(loader.GetShadowOptimalPlane(), plane);
    EXPECT_EQ(plane->normal, Ogre::Vector3::UNIT_X);
    EXPECT_FLOAT_EQ(plane->d, 7);
}

TEST_F(DioramaEnvironmentTest, PlaneOptimalSetupOutlivesTheLoadersPlane) {
    Load(R"(<scene><environment><shadows technique="textureModulative" planeX="0" planeY="1" planeZ="0"
      planeD="2"><shadowCameraSetup type="planeOptimal"/></shadows></environment></scene>)");
    // Holding the shared pointer keeps the setup alive past the loader's Destroy, which is what
    // makes the later checks possible.
    const Ogre::ShadowCameraSetupPtr setup = sceneManager->getShadowCameraSetup();
    const auto* planeOptimal = dynamic_cast<const Diorama::ShadowOptimalPlaneSetup*>(setup.get());
    ASSERT_NE(planeOptimal, nullptr);
    // It follows the loader's plane while there is one...
    loader.GetShadowOptimalPlane()->d = 3;
    // The 3 was written to the loader's plane and not to the setup, so the setup reads through to
    // that plane.
    EXPECT_FLOAT_EQ(planeOptimal->GetPlane().d, 3);
    // ...and keeps its last value when the loader deletes it, as the program's loaders do right after
    // loading.
    loader.Destroy();
    EXPECT_EQ(loader.GetShadowOptimalPlane(), nullptr);
    EXPECT_EQ(planeOptimal->GetPlane().normal, Ogre::Vector3::UNIT_Y);
    // The value is the changed 3 and not the 2 from the file, so the copy was taken when the plane
    // went away and not when the setup was made.
    EXPECT_FLOAT_EQ(planeOptimal->GetPlane().d, 3);
}

TEST_F(DioramaEnvironmentTest, InvalidCameraSetupFailsAfterTheTechniqueWasApplied) {
    // The failed load is not rolled back: the technique was set before the camera setup was read.
    // A caller that catches this exception has a scene manager with shadows already switched on.
    ExpectOgreFailure(
        [&] {
            Load(R"(<scene><environment><shadows technique="textureModulative">
              <shadowCameraSetup type="Sideways"/></shadows></environment></scene>)");
        },
        {&typeid(Ogre::InvalidParametersException), "Invalid shadow camera setup specified: Sideways",
         "DioramaScene::ParseShadowCameraSetup"});
    EXPECT_EQ(sceneManager->getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
    EXPECT_EQ(events.events.back(), "FinishedLoadingScene:false");
}

TEST_F(DioramaEnvironmentTest, UnknownShadowCasterMaterialFailsNamingIt) {
    // The loader does not check the material itself here. The source in the expected failure is
    // Ogre's own setter, so its exception passes through unchanged.
    ExpectOgreFailure(
        [&] {
            Load(R"(<scene><environment><shadows technique="textureModulative">
              <shadowTextures shadowCasterMaterial="NoSuchCaster"/></shadows></environment></scene>)");
        },
        {&typeid(Ogre::ItemIdentityException), "Cannot locate material called 'NoSuchCaster'",
         "SceneManager::setShadowTextureCasterMaterial"});
}

TEST_F(DioramaEnvironmentTest, StencilShadowsWithoutRenderSystemFailInsteadOfCrashing) {
    if (HasRenderSystem())
        GTEST_SKIP() << "needs a root without a render system";
    // The refusal comes from the loader, before the technique is handed to the scene manager,
    // which would need a render system for it.
    ExpectOgreFailure(
        [&] { Load(R"(<scene><environment><shadows technique="StencilAdditive"/></environment></scene>)"); },
        {&typeid(Ogre::InvalidStateException), "Shadow technique StencilAdditive needs a render system",
         "DioramaScene::LoadShadows"});
    // Shows that order: unlike with an invalid camera setup, the technique has not been changed
    // when the load fails.
    EXPECT_EQ(sceneManager->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
}

TEST_F(DioramaEnvironmentTest, SkippedShadowsLeaveTheSceneManagerAlone) {
    Load(R"(<scene><environment><shadows technique="textureModulative"/></environment></scene>)",
         DioramaScene::LOAD_SKIP_SHADOWS);
    // The file names a valid technique, so none being set here is due to the flag alone.
    EXPECT_EQ(sceneManager->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    EXPECT_TRUE(events.shadows.empty());
}

} // namespace
