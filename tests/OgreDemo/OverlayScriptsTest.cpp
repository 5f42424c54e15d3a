/*
 * Starts Ogre with a window and checks that the loaded overlay scripts provide the overlays and
 * elements looked up by name.
 */
#include "WindowedOgre.h"

#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The shipped overlay scripts define every element the program names.
TEST(OverlayScripts, DefineTheElementsTheProgramNames) {
    // Has to come first: the overlay manager's singleton does not exist until Ogre has been
    // started.
    WindowedOgre::get();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    EXPECT_NE(overlays.getByName("Core/DebugOverlay"), nullptr);
    EXPECT_NE(overlays.getByName("OrvaneTester/CameraOverlay"), nullptr);
    // hasOverlayElement answers false for a missing name, so the loop goes on and reports each
    // one.
    for (const char* name :
         {"Core/AverageFps", "Core/CurrFps", "Core/BestFps", "Core/WorstFps", "Core/NumTris",
          "Core/NumBatches", "Core/DebugText", "OrvaneTester/Title", "OrvaneTester/CameraPosition",
          "OrvaneTester/CameraOrientation", "OrvaneTester/CameraDirection", "OrvaneTester/CameraUp",
          "OrvaneTester/CameraFOVy", "OrvaneTester/CameraAR"})
        EXPECT_TRUE(overlays.hasOverlayElement(name)) << name;
    EXPECT_EQ(overlays.getOverlayElement("OrvaneTester/Title")->getCaption(), "Camera");
}

} // namespace
