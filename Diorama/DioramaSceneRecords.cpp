#include "DioramaSceneRecords.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreStringConverter.h>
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

void CheckPlaneSegments(const Types::PlaneParameters& parameters, const Ogre::String& source) {
    // Ogre divides the plane by its segment counts and cannot build a plane without segments.
    if (parameters.xSegments < 1 || parameters.ySegments < 1)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid plane segment count specified for " + parameters.name + ": " +
                        Ogre::StringConverter::toString(parameters.xSegments) + " by " +
                        Ogre::StringConverter::toString(parameters.ySegments),
                    source);
}

} // namespace Diorama
