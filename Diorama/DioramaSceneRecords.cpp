#include "DioramaSceneRecords.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

namespace Diorama {
namespace Types {

void SceneNodeArray::Hide() {
    for (Ogre::SceneNode* node : *this)
        node->setVisible(false, false);
}

void SceneNodeArray::Show() {
    for (Ogre::SceneNode* node : *this)
        node->setVisible(true, false);
}

LoadedRenderTexture::LoadedRenderTexture() {
    for (int face = 0; face < 6; ++face) {
        cubeFaceCameras[face] = nullptr;
        viewports[face] = nullptr;
    }
}

bool LoadedRenderTexture::GetReferencePosition(Ogre::Vector3& position) const {
    if (renderObjectNode) {
        position = renderObjectNode->_getDerivedPosition();
        return true;
    }
    if (camera) {
        position = camera->getDerivedPosition();
        return true;
    }
    position = Ogre::Vector3::ZERO;
    return false;
}

} // namespace Types
} // namespace Diorama
