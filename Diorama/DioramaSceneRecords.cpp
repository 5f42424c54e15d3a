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

void CheckPlaneCounts(const Types::PlaneParameters& parameters, const Ogre::String& source) {
    // Ogre divides the plane by its segment counts and cannot build a plane without segments.
    if (parameters.xSegments < 1 || parameters.ySegments < 1)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid plane segment count specified for " + parameters.name + ": " +
                        Ogre::StringConverter::toString(parameters.xSegments) + " by " +
                        Ogre::StringConverter::toString(parameters.ySegments),
                    source);
    // Ogre renders at most 8 sets, yet gives every vertex room for as many as asked: a count of
    // thousands (or a negative one, which becomes 65535 as a 16-bit count) would take gigabytes.
    if (parameters.numTexCoordSets < 0 || parameters.numTexCoordSets > OGRE_MAX_TEXTURE_COORD_SETS)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid plane texture coordinate set count specified for " + parameters.name + ": " +
                        Ogre::StringConverter::toString(parameters.numTexCoordSets) + " (at most " +
                        Ogre::StringConverter::toString(OGRE_MAX_TEXTURE_COORD_SETS) + ")",
                    source);
}

void CheckBillboardPoolSize(unsigned int poolSize, const Ogre::String& name, const Ogre::String& source) {
    if (poolSize > MAX_BILLBOARD_POOL_SIZE)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid billboard pool size specified for " + name + ": " +
                        Ogre::StringConverter::toString(poolSize) + " (at most " +
                        Ogre::StringConverter::toString(MAX_BILLBOARD_POOL_SIZE) + ")",
                    source);
}

} // namespace Diorama
