#include "DioramaRenderCompat.h"

#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

namespace Diorama {
namespace RenderCompat {

namespace {
Ogre::RenderSystem* CurrentRenderSystem() {
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    return root ? root->getRenderSystem() : nullptr;
}

Ogre::MaterialPtr ShadowMaterial(const Ogre::String& materialName, const char* source) {
    if (materialName.empty())
        return Ogre::MaterialPtr();
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(materialName);
    if (!material)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Cannot locate material called '" + materialName + "'", source);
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
