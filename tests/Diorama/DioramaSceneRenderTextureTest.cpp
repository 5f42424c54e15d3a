// Reading render texture elements without a render system: the parameters the callback is shown, and the
// failures before a texture is made. Creating and rendering textures is in DioramaSceneWindowTest.
#include "DioramaScene.h"

#include "DioramaRenderCompat.h"

#include "FakeRenderWindow.h"
#include "HeadlessOgre.h"
#include "PeripheryEvents.h"

#include <gtest/gtest.h>

namespace {

using Diorama::DioramaScene;
using orvane_test::ExpectOgreFailure;

// The base fixture supplies the scene manager, and the events member records what the loader shows
// its callback. A load in this fixture has to end in an exception, because making a texture needs
// a render system; what was read up to that point is then checked through the recorded events.
class DioramaRenderTextureReadingTest : public orvane_test::HeadlessOgreTest {
protected:
    void SetUp() override {
        HeadlessOgreTest::SetUp();
        // With a render system the load would go on to make the textures and the expected failure
        // would not come. A skip in SetUp leaves out the test body, but TearDown still runs, on a
        // loader that has loaded nothing.
        if (Ogre::Root::getSingleton().getRenderSystem())
            GTEST_SKIP() << "needs a root without a render system";
    }

    void TearDown() override {
        // The loader drops its bookkeeping before the base fixture takes down what it set up.
        loader.Destroy();
        HeadlessOgreTest::TearDown();
    }

    void Load(const std::string& xml, std::vector<Ogre::RenderWindow*> windows = {}) {
        // The list takes over the vector and lives until Load has returned. A test that passes no
        // windows still hands the loader a list, an empty one.
        orvane_test::WindowList list(std::move(windows));
        loader.Load(xml, list, DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, nullptr, &events,
                    Ogre::RGN_DEFAULT);
    }

    DioramaScene loader;
    orvane_test::PeripheryEvents events;
};

TEST_F(DioramaRenderTextureReadingTest, ParametersAreReadThenTheMissingRenderSystemIsReported) {
    // The two depths differ: if the loader took its depth from the 16-bit window, the pixel format
    // checked below would not be a 32-bit one.
    orvane_test::FakeRenderWindow deep(640, 480, 32), shallow(320, 240, 16);
    ExpectOgreFailure(
        [&] {
            // Height, pixel format and texture type are left out so that their defaults show,
            // while the other values differ from what a default would plausibly give.
            Load(R"(<scene>
              <environment><colourBackground r="0.5"/></environment>
              <renderTextures>
                <anyName name="mirror" width="128" camera="Eye" scheme="s" clearEveryFrame="false"
                         autoUpdate="false" hideRenderObject="false" renderObjectName="Water">
                  <materials>
                    <material name="a" technique="65537" pass="2" textureUnit="-1"/>
                    <other name="skipped"/>
                    <material/>
                    <group><material name="nested"/></group>
                  </materials>
                  <hiddenObjects><hiddenObject name="first"/></hiddenObjects>
                  <hiddenObjects><hiddenObject name="x"/><note/><hiddenObject name="y"/></hiddenObjects>
                  <exclusiveObjects><exclusiveObject name="z"/></exclusiveObjects>
                  <renderPlane x="0" y="1" z="0" d="-2"/>
                </anyName>
              </renderTextures>
            </scene>)",
                 {&deep, &shallow});
        },
        {&typeid(Ogre::InvalidStateException), "Render texture 'mirror' needs a render system",
         "DioramaScene::LoadRenderTextures"});

    // The callback ran before the exception, so its record outlives the failed load. ASSERT ends
    // the test if nothing was recorded, since the next line indexes the list.
    ASSERT_EQ(events.renderTextureParameters.size(), 1u);
    const Diorama::Types::RenderTextureParameters& mirror = events.renderTextureParameters[0];
    EXPECT_EQ(mirror.width, 128);
    EXPECT_EQ(mirror.height, 512);
    // A window's own colour depth is not read (Ogre 1.12's GL windows leave it unset); without a render
    // system the depth is 32, whatever the fake windows say.
    EXPECT_EQ(mirror.pixelFormat, Ogre::PF_A8R8G8B8);
    EXPECT_EQ(mirror.textureType, Ogre::TEX_TYPE_2D);
    EXPECT_EQ(mirror.cameraName, "Eye");
    EXPECT_EQ(mirror.scheme, "s");
    EXPECT_FALSE(mirror.clearEveryFrame);
    EXPECT_FALSE(mirror.autoUpdate);
    EXPECT_FALSE(mirror.hideRenderObject);
    EXPECT_EQ(mirror.renderObjectName, "Water");
    // The texture has no background child of its own, so it takes the environment's colour: red
    // 0.5 from the scene text, the missing green and blue as 0, the missing alpha as 1.
    EXPECT_EQ(mirror.backgroundColor, Ogre::ColourValue(0.5f, 0, 0, 1));
    EXPECT_EQ(mirror.resourceGroupName, Ogre::RGN_DEFAULT);
    EXPECT_EQ(mirror.renderPlane.normal, Ogre::Vector3::UNIT_Y);
    EXPECT_FLOAT_EQ(mirror.renderPlane.d, -2);
    // Sized by every "material" of the subtree, filled by the direct ones; indices kept as 16 bits.
    ASSERT_EQ(mirror.materials.size(), 3u);
    EXPECT_EQ(mirror.materials[0].name, "a");
    // 65537 is 65536 + 1, so its low 16 bits leave 1. The -1 given as textureUnit wraps in the
    // same way to 65535.
    EXPECT_EQ(mirror.materials[0].techniqueIndex, 1);
    EXPECT_EQ(mirror.materials[0].passIndex, 2);
    EXPECT_EQ(mirror.materials[0].textureUnitIndex, 65535);
    // Slot 1 belongs to the direct element without attributes. Slot 2 exists because the material
    // inside the group was counted, but that one is not read, so it stays unfilled. The element
    // called other takes no slot.
    EXPECT_EQ(mirror.materials[1].name, "");
    EXPECT_EQ(mirror.materials[2].name, "");
    // A second list replaces the first.
    EXPECT_EQ(mirror.hiddenObjects, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(mirror.exclusiveObjects, std::vector<std::string>{"z"});
    // The exception leaves through the loader's failure path, which closes the scene events with
    // false.
    EXPECT_EQ(events.events.back(), "FinishedLoadingScene:false");
}

// The setting is read from a plain option map, so both the value and the fallback can be checked
// without a render system.
TEST(RenderCompatColourDepth, IsTheRenderSystemsColourDepthSettingOr32) {
    const auto settings = [](const char* value) {
        Ogre::ConfigOptionMap options;
        Ogre::ConfigOption& option = options["Colour Depth"];
        option.name = "Colour Depth";
        option.currentValue = value;
        return options;
    };
    EXPECT_EQ(Diorama::RenderCompat::ColourDepthSetting(settings("16")), 16u);
    EXPECT_EQ(Diorama::RenderCompat::ColourDepthSetting(settings("32")), 32u);
    EXPECT_EQ(Diorama::RenderCompat::ColourDepthSetting(settings("")), 32u);
    EXPECT_EQ(Diorama::RenderCompat::ColourDepthSetting(Ogre::ConfigOptionMap()), 32u);
}

TEST_F(DioramaRenderTextureReadingTest, DefaultsWithoutWindowAndTheBackgroundColourChild) {
    EXPECT_THROW(
        Load(
            R"(<scene><renderTextures><t name="plain"><backgroundColor g="1"/></t></renderTextures></scene>)"),
        Ogre::InvalidStateException);
    ASSERT_EQ(events.renderTextureParameters.size(), 1u);
    EXPECT_EQ(events.renderTextureParameters[0].pixelFormat, Ogre::PF_A8R8G8B8);
    // There is no environment element here, so the colour comes from the texture's own child; its
    // missing channels read as red 0, blue 0 and alpha 1.
    EXPECT_EQ(events.renderTextureParameters[0].backgroundColor, Ogre::ColourValue(0, 1, 0, 1));
}

// One texture element that must fail: name becomes the suffix of the test's name, texture is the
// bare element, and expected holds the exception class, message and source.
struct RenderTextureFailureCase {
    const char* name;
    const char* texture;
    orvane_test::ExpectedOgreFailure expected;
};

class DioramaRenderTextureFailureTest : public DioramaRenderTextureReadingTest,
                                        public ::testing::WithParamInterface<RenderTextureFailureCase> {};

// The exception class shows how far the load got. In this fixture a texture that passes its checks
// ends in InvalidStateException for the missing render system; the cases expect
// InvalidParametersException, so the value checks have to come first.
TEST_P(DioramaRenderTextureFailureTest, FailsBeforeAnyTextureIsMade) {
    ExpectOgreFailure(
        [&] {
            Load(std::string("<scene><renderTextures>") + GetParam().texture + "</renderTextures></scene>");
        },
        GetParam().expected);
}

// A size left out shows as 512 in the messages, so a width of 0 is reported as 0 x 512. The width
// 33554432 is 512 times the limit of 65536; with a height of 1 it is the side itself that has to
// be refused, not the area.
INSTANTIATE_TEST_SUITE_P(
    Failures, DioramaRenderTextureFailureTest,
    ::testing::Values(RenderTextureFailureCase{"ZeroWidth",
                                               R"(<t name="flat" width="0"/>)",
                                               {&typeid(Ogre::InvalidParametersException),
                                                "Invalid render texture size specified: 0 x 512 for 'flat'",
                                                "DioramaScene::LoadRenderTextures"}},
                      RenderTextureFailureCase{"NegativeHeight",
                                               R"(<t name="down" height="-4"/>)",
                                               {&typeid(Ogre::InvalidParametersException),
                                                "Invalid render texture size specified: 512 x -4 for 'down'",
                                                "DioramaScene::LoadRenderTextures"}},
                      // Beyond any OpenGL texture; Mesa smashes its stack on it.
                      RenderTextureFailureCase{
                          "WiderThanAnyTexture",
                          R"(<t name="wide" width="33554432" height="1"/>)",
                          {&typeid(Ogre::InvalidParametersException),
                           "Invalid render texture size specified: 33554432 x 1 for 'wide' (at most 65536)",
                           "DioramaScene::LoadRenderTextures"}},
                      RenderTextureFailureCase{"PixelFormatInExactCaseOnly",
                                               R"(<t name="f" pixelFormat="pf_a8r8g8b8"/>)",
                                               {&typeid(Ogre::InvalidParametersException),
                                                "Invalid pixel format specified: pf_a8r8g8b8",
                                                "DioramaUtilities::ParsePixelFormat"}},
                      RenderTextureFailureCase{"UnknownTextureType",
                                               R"(<t name="c" textureType="cube"/>)",
                                               {&typeid(Ogre::InvalidParametersException),
                                                "Invalid texture type specified: cube",
                                                "DioramaUtilities::ParseTextureType"}}),
    [](const ::testing::TestParamInfo<RenderTextureFailureCase>& param) {
        // GoogleTest accepts letters, digits and underscores here, and the names must be unique
        // within the suite.
        return std::string(param.param.name);
    });

} // namespace
