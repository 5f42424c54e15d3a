// Render-system queries and shadow settings as the scene loader was written against them (Ogre 1.7), over
// Ogre 1.12. A load without a render system (a window-less program) sees no capability and an empty
// render system name, rather than failing on the missing render system.
#pragma once

#include <OgreConfigOptionMap.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreString.h>

namespace Ogre {
class RenderWindow;
class SceneManager;
} // namespace Ogre

namespace Diorama {
namespace RenderCompat {

bool HasRenderSystem();

// Whether the current render system has the capability; false without a render system.
bool HasCapability(Ogre::Capabilities capability);

// The current render system's name ("OpenGL Rendering Subsystem" for instance); empty without one.
Ogre::String RenderSystemName();

// The colour depth in bits that a window renders with, as Ogre 1.7 reported it: Ogre 1.12's GL windows never
// set theirs (RenderTarget::getColourDepth reads an uninitialised value), so it is the current render
// system's "Colour Depth" setting for all of its windows (ColourDepthSetting); 32 without a render system.
unsigned int WindowColourDepth(const Ogre::RenderWindow* window);

// The number that the current value of the "Colour Depth" option starts with ("16" or "32"); 32 when there
// is no such option (Ogre 1.12's GL render system on Linux has none) or no positive number in it.
unsigned int ColourDepthSetting(const Ogre::ConfigOptionMap& options);

// The shadow texture caster and receiver materials by name, as Ogre 1.7 set them: the empty name restores
// Ogre's own material; a name the material manager does not know fails with
// Ogre::ItemIdentityException "Cannot locate material called '<name>'".
void SetShadowTextureCasterMaterial(Ogre::SceneManager* sceneManager, const Ogre::String& materialName);
void SetShadowTextureReceiverMaterial(Ogre::SceneManager* sceneManager, const Ogre::String& materialName);

} // namespace RenderCompat
} // namespace Diorama
