#include "DioramaSceneRecords.h"

#include "DioramaUtilities.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreRenderQueue.h>
#include <OgreStringConverter.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Diorama {
namespace Types {

void SceneNodeArray::Hide() {
    // Entries are dereferenced without a test, so the array may hold only live, non-null nodes.
    for (Ogre::SceneNode* node : *this)
        node->setVisible(false, false);
}

void SceneNodeArray::Show() {
    for (Ogre::SceneNode* node : *this)
        node->setVisible(true, false);
}

// The two arrays have no initialiser in the class, unlike the other raw pointers. Without this
// loop their elements would hold indeterminate values, and a test for null on an unused face would
// mean nothing.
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
    // The output is written even on failure, so a caller that ignores the result still reads a
    // defined position.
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
    // Widening to 64 bits comes before the additions, so even the largest int counts cannot
    // overflow. 255 by 255 gives 256 * 256 = 65536 and passes; 256 by 255 gives 65792 and is
    // refused. Counts below one are left out because two negatives multiply to a positive: -300 by
    // -300 would give 89401 and wrongly add the "at most" text to the message.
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
    // Testing for NaN alone is not enough. In single precision, components of 1e30 have squares
    // that overflow to infinity, the scale factor becomes 0 and the result is all zeros: finite,
    // yet no rotation. A proper result has a norm close to 1, so 0.5 separates the two with room
    // for rounding. The value returned is the caller's own, not the normalised copy.
    if (!normalised.isNaN() && std::isfinite(normalised.Norm()) && normalised.Norm() > 0.5f)
        return rotation;
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "Invalid rotation specified for " + subject + ": " +
                    Ogre::StringConverter::toString(rotation) + " cannot be normalised",
                source);
}

void CheckDirection(const Ogre::Vector3& direction, const Ogre::String& subject, const Ogre::String& source) {
    const Ogre::Real squaredLength = direction.squaredLength();
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    // In single precision a lone component of 1e-30 squares to 0 and one of 1e20 squares to
    // infinity; both are refused.
    if (!(squaredLength > 0) || !std::isfinite(squaredLength))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid " + subject + ": " + Ogre::StringConverter::toString(direction) +
                        " cannot be normalised",
                    source);
}

Ogre::Vector3 DirectionOfLight(const Ogre::Vector3& direction, Ogre::Light::LightTypes lightType,
                               const Ogre::String& name, const Ogre::String& source) {
    if (lightType == Ogre::Light::LT_DIRECTIONAL)
        CheckDirection(direction, "light direction specified for " + name, source);
    return direction;
}

void CheckExtent(double extent, const Ogre::String& subject, const Ogre::String& source) {
    // NaN fails this comparison and so goes on to the refusal; an extent exactly at the limit
    // passes.
    if (extent <= MAX_OBJECT_EXTENT)
        return;
    // In double precision, as it was worked out: beyond the float range it is a number still.
    std::ostringstream text;
    text << "Invalid " << subject << ": " << extent << " (at most " << MAX_OBJECT_EXTENT << ")";
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, text.str(), source);
}

double LengthInDouble(const Ogre::Vector3& vector) {
    const double x = vector.x, y = vector.y, z = vector.z;
    return std::sqrt(x * x + y * y + z * z);
}

double PlaneExtent(const Types::PlaneParameters& parameters) {
    // Half the width plus half the height is never less than half the diagonal, so the sum bounds
    // the corners without a square root. A normal of (0, 2, 0), distance 10, width 100 and height
    // 50 give 2 * 10 + 150 / 2 = 95. Absolute values keep a negative distance or size from
    // shrinking the result.
    return LengthInDouble(parameters.normal) * std::fabs(parameters.distance) +
           (std::fabs(static_cast<double>(parameters.width)) +
            std::fabs(static_cast<double>(parameters.height))) /
               2;
}

// The set's default size is read once, here, so the defaults must be in place before construction;
// a later change to them goes unnoticed.
BillboardSetReach::BillboardSetReach(const Ogre::BillboardSet& billboardSet)
    : size(std::max(std::fabs(static_cast<double>(billboardSet.getDefaultWidth())),
                    std::fabs(static_cast<double>(billboardSet.getDefaultHeight())))) {}

// Keeps the largest single coordinate, not the distance from the origin: a position of (3, -7, 2)
// raises `reach` to at least 7. A billboard without its own dimensions is already covered by the
// defaults taken at construction.
void BillboardSetReach::Add(const Ogre::Billboard& billboard) {
    const Ogre::Vector3& position = billboard.getPosition();
    reach =
        std::max({reach, std::fabs(static_cast<double>(position.x)),
                  std::fabs(static_cast<double>(position.y)), std::fabs(static_cast<double>(position.z))});
    if (billboard.hasOwnDimensions())
        size = std::max({size, std::fabs(static_cast<double>(billboard.getOwnWidth())),
                         std::fabs(static_cast<double>(billboard.getOwnHeight()))});
}

void BillboardSetReach::Check(const Ogre::String& name, const Ogre::String& source) const {
    // The two maxima may come from different billboards, so the sum can overstate the box but not
    // understate it: a farthest coordinate of 7 and a largest side of 12 give 19.
    CheckExtent(reach + size, "billboard set extent specified for " + name, source);
}

// The field of view matters only to a perspective camera, while the far distance is checked for
// either projection. The range test is negated so that a NaN angle is refused as well.
void CheckCameraLens(Ogre::ProjectionType projectionType, Ogre::Real fovy, Ogre::Real farClip,
                     const Ogre::String& name, const Ogre::String& source) {
    // Ogre's frustum takes the tangent of half the field of view; from a half turn on it is infinite or
    // negative.
    if (projectionType == Ogre::PT_PERSPECTIVE && !(fovy >= 0 && fovy < Ogre::Math::PI))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid camera field of view specified for " + name + ": " +
                        Ogre::StringConverter::toString(fovy) + " (0 up to below pi)",
                    source);
    if (farClip < 0)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid camera far clip distance specified for " + name + ": " +
                        Ogre::StringConverter::toString(farClip) + " (0 for none, or more)",
                    source);
}

// The track must already belong to an animation and be associated with a node, as both are
// dereferenced to build the text.
Ogre::String KeyFrameSubject(const Ogre::NodeAnimationTrack& track, Ogre::Real time) {
    return "keyframe at " + Ogre::StringConverter::toString(time) + " of animation " +
           track.getParent()->getName() + " on node " + track.getAssociatedNode()->getName();
}

void CheckBillboardPoolSize(unsigned int poolSize, const Ogre::String& name, const Ogre::String& source) {
    // A negative count converted to unsigned on its way here is caught as well: -1 arrives as
    // 4294967295 where unsigned int has 32 bits. A pool of 0 passes.
    if (poolSize > MAX_BILLBOARD_POOL_SIZE)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid billboard pool size specified for " + name + ": " +
                        Ogre::StringConverter::toString(poolSize) + " (at most " +
                        Ogre::StringConverter::toString(MAX_BILLBOARD_POOL_SIZE) + ")",
                    source);
}

void CheckRenderQueue(Ogre::uint8 queue, const Ogre::String& written, const Ogre::String& subject,
                      const Ogre::String& source) {
    if (queue <= Ogre::RENDER_QUEUE_MAX)
        return;
    const Ogre::String number = Ogre::StringConverter::toString(static_cast<unsigned int>(queue));
    const Ogre::String limit =
        "at most " + Ogre::StringConverter::toString(static_cast<unsigned int>(Ogre::RENDER_QUEUE_MAX));
    // The file's own spelling ("456", "0200") is what its author looks for, but it is quoted only while it
    // still gives the queue: a callback may have put another in the record since.
    const bool textGivesQueue =
        !written.empty() && written != number && DioramaUtilities::ParseRenderQueue(written) == queue;
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "Invalid render queue specified for " + subject + ": " +
                    (textGivesQueue ? written + " (queue " + number + ", " + limit + ")"
                                    : number + " (" + limit + ")"),
                source);
}

} // namespace Diorama
