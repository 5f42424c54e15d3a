#include "WindowedOgre.h"

#include <OgreImage.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

// The shipped overlay scripts define every element the program names.
TEST(OverlayScripts, DefineTheElementsTheProgramNames) {
    WindowedOgre::get();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    EXPECT_NE(overlays.getByName("Core/DebugOverlay"), nullptr);
    EXPECT_NE(overlays.getByName("OrvaneTester/CameraOverlay"), nullptr);
    for (const char* name :
         {"Core/AverageFps", "Core/CurrFps", "Core/BestFps", "Core/WorstFps", "Core/NumTris",
          "Core/NumBatches", "Core/DebugText", "OrvaneTester/Title", "OrvaneTester/CameraPosition",
          "OrvaneTester/CameraOrientation", "OrvaneTester/CameraDirection", "OrvaneTester/CameraUp",
          "OrvaneTester/CameraFOVy", "OrvaneTester/CameraAR"})
        EXPECT_TRUE(overlays.hasOverlayElement(name)) << name;
    EXPECT_EQ(overlays.getOverlayElement("OrvaneTester/Title")->getCaption(), "Camera");
}

struct CaptionCase {
    std::string name;
    std::string overlay;
    std::string element;
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
    *os << c.name;
}

class CaptionDrawnTest : public ::testing::TestWithParam<CaptionCase> {};

// A caption shows up as bright pixels over its dark panel: a font that fails to load or an element outside
// the window leaves none.
TEST_P(CaptionDrawnTest, TextShowsInTheWindow) {
    WindowedOgre& ogre = WindowedOgre::get();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    Ogre::Overlay* overlay = overlays.getByName(GetParam().overlay);
    ASSERT_NE(overlay, nullptr);
    Ogre::OverlayElement* element = overlays.getOverlayElement(GetParam().element);
    element->setCaption("Mmmm 0123");
    overlay->show();
    ogre.renderFrame();
    ogre.renderFrame();

    const unsigned int w = ogre.window->getWidth(), h = ogre.window->getHeight();
    Ogre::Image image(Ogre::PF_BYTE_RGBA, w, h);
    ogre.window->copyContentsToMemory(Ogre::Box(0, 0, w, h), image.getPixelBox());
    overlay->hide();

    const auto x0 = static_cast<unsigned int>(std::max(0.0f, element->_getDerivedLeft() * w));
    const auto y0 = static_cast<unsigned int>(std::max(0.0f, element->_getDerivedTop() * h));
    const unsigned int x1 = std::min(w, x0 + 100),
                       y1 = std::min(h, y0 + static_cast<unsigned int>(element->getHeight() * h) + 1);
    ASSERT_LT(x0, w);
    ASSERT_LT(y0, h) << "the element lies below the test window";
    int bright = 0;
    for (unsigned int y = y0; y < y1; ++y)
        for (unsigned int x = x0; x < x1; ++x) {
            const Ogre::ColourValue c = image.getColourAt(x, y, 0);
            if (std::max({c.r, c.g, c.b}) > 0.5f)
                ++bright;
        }
    EXPECT_GT(bright, 20) << GetParam().element << " drew nothing in [" << x0 << ", " << x1 << ") x [" << y0
                          << ", " << y1 << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Elements, CaptionDrawnTest,
    ::testing::Values(CaptionCase{"Title", "OrvaneTester/CameraOverlay", "OrvaneTester/Title"},
                      CaptionCase{"CameraPosition", "OrvaneTester/CameraOverlay",
                                  "OrvaneTester/CameraPosition"},
                      CaptionCase{"CameraAR", "OrvaneTester/CameraOverlay", "OrvaneTester/CameraAR"},
                      CaptionCase{"CurrFps", "Core/DebugOverlay", "Core/CurrFps"},
                      CaptionCase{"DebugText", "Core/DebugOverlay", "Core/DebugText"}),
    [](const ::testing::TestParamInfo<CaptionCase>& tc) { return tc.param.name; });

} // namespace
