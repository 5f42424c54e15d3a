/*
 * Answers questions about the active render system and sets shadow materials by name. The queries
 * reach the render system through one helper that may return null, and each turns that null into
 * its own neutral answer. The shadow setters share a lookup that finishes before the scene manager
 * is touched, so an unknown name leaves the previous material in place.
 */
#include "DioramaRenderCompat.h"

#include "DioramaOgreCompat.h"

#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

namespace Diorama {
namespace RenderCompat {

namespace {
// Null both before Ogre's root exists and while the root has no render system chosen.
Ogre::RenderSystem* CurrentRenderSystem() {
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    return root ? root->getRenderSystem() : nullptr;
}

Ogre::MaterialPtr ShadowMaterial(const Ogre::String& materialName, const char* source) {
    // The null pointer tells the scene manager to go back to its own material, so an empty name
    // must not reach the lookup.
    if (materialName.empty())
        return Ogre::MaterialPtr();
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(materialName);
    if (!material)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Cannot locate material called '" + materialName + "'", source);
    // Loading compiles the material's techniques, so the scene manager can pick a supported one.
    material->load();
    return material;
}
} // namespace

bool HasRenderSystem() {
    return CurrentRenderSystem() != nullptr;
}

bool HasCapability(Ogre::Capabilities capability) {
    Ogre::RenderSystem* renderSystem = CurrentRenderSystem();
    const Ogre::RenderSystemCapabilities* capabilities =
        renderSystem ? renderSystem->getCapabilities() : nullptr;
    return capabilities && capabilities->hasCapability(capability);
}

Ogre::String RenderSystemName() {
    Ogre::RenderSystem* renderSystem = CurrentRenderSystem();
    return renderSystem ? renderSystem->getName() : Ogre::String();
}

unsigned int WindowColourDepth(const Ogre::RenderWindow* /*window*/) {
    Ogre::RenderSystem* renderSystem = CurrentRenderSystem();
    return renderSystem ? ColourDepthSetting(renderSystem->getConfigOptions()) : 32;
}

unsigned int ColourDepthSetting(const Ogre::ConfigOptionMap& options) {
    const Ogre::ConfigOptionMap::const_iterator found = options.find("Colour Depth");
    if (found == options.end())
        return 32;
    // Zero stands for text without a number, so "16" gives 16, while "N/A" and "0" both end as 32.
    const unsigned int depth = OgreCompat::ParseUnsignedInt(found->second.currentValue, 0);
    return depth > 0 ? depth : 32;
}

void SetShadowTextureCasterMaterial(Ogre::SceneManager* sceneManager, const Ogre::String& materialName) {
    sceneManager->setShadowTextureCasterMaterial(
        ShadowMaterial(materialName, "SceneManager::setShadowTextureCasterMaterial"));
}

void SetShadowTextureReceiverMaterial(Ogre::SceneManager* sceneManager, const Ogre::String& materialName) {
    sceneManager->setShadowTextureReceiverMaterial(
        ShadowMaterial(materialName, "SceneManager::setShadowTextureReceiverMaterial"));
}

} // namespace RenderCompat
} // namespace Diorama
