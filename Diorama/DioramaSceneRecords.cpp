#include "DioramaSceneRecords.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreStringConverter.h>
#include <OgreSceneNode.h>

#include <cmath>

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

void CheckSegmentCounts(int xSegments, int ySegments, const Ogre::String& kind, const Ogre::String& name,
                        const Ogre::String& source) {
    // Ogre divides the plane by its segment counts and cannot build one without segments (it aborts on the
    // empty box); it refuses more than 65536 vertices itself, but counts them in an int, whose overflow
    // (65535 by 65535 makes 2^32) lets a vertex buffer of the wrong size through.
    const bool tooFew = xSegments < 1 || ySegments < 1;
    const bool tooMany =
        !tooFew && (static_cast<long long>(xSegments) + 1) * (static_cast<long long>(ySegments) + 1) >
                       MAX_PLANE_VERTICES;
    if (tooFew || tooMany)
        OGRE_EXCEPT(
            Ogre::Exception::ERR_INVALIDPARAMS,
            "Invalid " + kind + " segment count specified" + (name.empty() ? "" : " for " + name) + ": " +
                Ogre::StringConverter::toString(xSegments) + " by " +
                Ogre::StringConverter::toString(ySegments) +
                (tooMany ? " (at most " + Ogre::StringConverter::toString(MAX_PLANE_VERTICES) + " vertices)"
                         : ""),
            source);
}

void CheckPlaneCounts(const Types::PlaneParameters& parameters, const Ogre::String& source) {
    CheckSegmentCounts(parameters.xSegments, parameters.ySegments, "plane", parameters.name, source);
    // Ogre renders at most 8 sets, yet gives every vertex room for as many as asked: a count of
    // thousands (or a negative one, which becomes 65535 as a 16-bit count) would take gigabytes.
    if (parameters.numTexCoordSets < 0 || parameters.numTexCoordSets > OGRE_MAX_TEXTURE_COORD_SETS)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid plane texture coordinate set count specified for " + parameters.name + ": " +
                        Ogre::StringConverter::toString(parameters.numTexCoordSets) + " (at most " +
                        Ogre::StringConverter::toString(OGRE_MAX_TEXTURE_COORD_SETS) + ")",
                    source);
}

Ogre::Quaternion CheckedRotation(const Ogre::Quaternion& rotation, const Ogre::String& subject,
                                 const Ogre::String& source) {
    // Normalised exactly as Ogre does it, so that the test and Ogre agree on the edge of the float range.
    Ogre::Quaternion normalised = rotation;
    normalised.normalise();
    if (!normalised.isNaN() && std::isfinite(normalised.Norm()) && normalised.Norm() > 0.5f)
        return rotation;
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "Invalid rotation specified for " + subject + ": " +
                    Ogre::StringConverter::toString(rotation) + " cannot be normalised",
                source);
}

Ogre::String KeyFrameSubject(const Ogre::NodeAnimationTrack& track, Ogre::Real time) {
    return "keyframe at " + Ogre::StringConverter::toString(time) + " of animation " +
           track.getParent()->getName() + " on node " + track.getAssociatedNode()->getName();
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
