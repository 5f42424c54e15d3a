// Parameter records of the scene-wide elements: sky and shadows of the environment, external items and
// render textures. The readers fill them, show them to the loader's callback (which may change them) and
// apply them as they stand after the call. Also the checks of values that Ogre cannot take (it would abort,
// allocate without end or spread NaN), which the scene and model readers share.
#pragma once

#include "DioramaTypes.h"

#include <OgreColourValue.h>
#include <OgreFrustum.h>
#include <OgreLight.h>
#include <OgrePixelFormat.h>
#include <OgrePlane.h>
#include <OgreQuaternion.h>
#include <OgreTexture.h>
#include <OgreVector.h>

#include <limits>
#include <vector>

namespace Ogre {
class Billboard;
class BillboardSet;
class Camera;
class MovablePlane;
class NodeAnimationTrack;
class SceneNode;
class Viewport;
} // namespace Ogre

namespace Diorama {
namespace Types {

// One "item" of the scene's "externals": recorded and reported, never created in the scene.
struct ExternalItem {
    Ogre::String name;
    Ogre::String type;
    Ogre::String file;
    Ogre::String userDataReference;
    Ogre::String userData;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
    BoundingVolume boundingVolume;
    std::vector<NoteTrack> noteTracks;
};

// The sky records keep the element's user data in `extraData`; its node and object stay null.
struct SkyBoxParameters {
    bool enabled = true;
    Ogre::String material;
    Ogre::Real distance = 0;
    bool drawFirst = true;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    Ogre::String resourceGroupName;
    ObjectExtraData extraData;
};

struct SkyDomeParameters {
    bool enabled = true;
    Ogre::String material;
    Ogre::Real curvature = 0;
    Ogre::Real tiling = 0;
    Ogre::Real distance = 0;
    bool drawFirst = true;
    int xSegments = 0;
    int ySegments = 0;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    Ogre::String resourceGroupName;
    ObjectExtraData extraData;
};

struct SkyPlaneParameters {
    bool enabled = true;
    Ogre::String material;
    Ogre::Plane plane;
    Ogre::Real scale = 1;
    Ogre::Real bow = 0;
    Ogre::Real tiling = 10;
    bool drawFirst = true;
    int xSegments = 1;
    int ySegments = 1;
    Ogre::String resourceGroupName;
    ObjectExtraData extraData;
};

struct ShadowParameters {
    Ogre::ShadowTechnique shadowTechnique = Ogre::SHADOWTYPE_NONE;
    bool selfShadow = true;
    Ogre::Real farDistance = 0;
    int textureSize = 512;
    int textureCount = 2;
    Ogre::Real textureOffset = 0.6f;
    Ogre::Real textureFadeStart = 0.7f;
    Ogre::Real textureFadeEnd = 0.9f;
    Ogre::String textureShadowCasterMaterial;
    Ogre::String textureShadowReceiverMaterial;
    // PF_UNKNOWN (0): chosen by render system unless the callback sets one.
    Ogre::PixelFormat pixelFormat = Ogre::PF_UNKNOWN;
    Ogre::ColourValue shadowColor = Ogre::ColourValue::Black;
    Ogre::String cameraSetup;
    Ogre::Plane optimalPlane;
};

struct RenderTextureParameters {
    // A texture unit that receives the texture's projection.
    struct Material {
        Ogre::String name;
        Ogre::uint16 techniqueIndex = 0;
        Ogre::uint16 passIndex = 0;
        Ogre::uint16 textureUnitIndex = 0;
    };

    Ogre::String name;
    int width = 512;
    int height = 512;
    Ogre::PixelFormat pixelFormat = Ogre::PF_A8R8G8B8;
    Ogre::TextureType textureType = Ogre::TEX_TYPE_2D;
    Ogre::String cameraName;
    // Material scheme of the texture's viewports and updates.
    Ogre::String scheme;
    Ogre::ColourValue backgroundColor = Ogre::ColourValue::White;
    bool clearEveryFrame = true;
    bool autoUpdate = true;
    bool hideRenderObject = true;
    // The scene node (or plane object) the texture belongs to.
    Ogre::String renderObjectName;
    Ogre::Plane renderPlane = Ogre::Plane(Ogre::Vector3::ZERO, 0);
    // Nodes hidden while the texture renders.
    std::vector<Ogre::String> hiddenObjects;
    // Nodes shown only while the texture renders.
    std::vector<Ogre::String> exclusiveObjects;
    Ogre::String resourceGroupName;
    std::vector<Material> materials;
};

// Scene nodes whose own objects are hidden or shown together; child nodes are left alone.
struct SceneNodeArray : public std::vector<Ogre::SceneNode*> {
    void Hide();
    void Show();
};

// One render texture of a load; the loader owns it. Destroying it destroys no Ogre object.
struct LoadedRenderTexture {
    LoadedRenderTexture();

    // The world position of the render object's node when there is one, else the camera's; (0, 0, 0)
    // and false when there is neither.
    bool GetReferencePosition(Ogre::Vector3& position) const;

    RenderTextureParameters parameters;
    Ogre::TexturePtr renderTexture;
    Ogre::SceneNode* renderObjectNode = nullptr;
    // Owned by the loader's movable planes, not by this record.
    Ogre::MovablePlane* movablePlane = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::Camera* cubeFaceCameras[6];
    Ogre::Viewport* viewports[6];
    SceneNodeArray hiddenObjectNodes;
    SceneNodeArray exclusiveObjectNodes;
};

} // namespace Types

// Ogre makes a plane of x by y segments (a sky plane, each face of a sky dome) from (x + 1) × (y + 1)
// vertices indexed in 16 bits, so at most this many.
const unsigned int MAX_PLANE_VERTICES = 65536;

// Refuses a plane of fewer than one segment on either axis, or of more than MAX_PLANE_VERTICES vertices:
// InvalidParametersException "Invalid <kind> segment count specified for <name>: <x> by <y>" (without
// " for <name>" when the name is empty), followed by " (at most 65536 vertices)" for too many; raised
// from `source`.
void CheckSegmentCounts(int xSegments, int ySegments, const Ogre::String& kind, const Ogre::String& name,
                        const Ogre::String& source);

// Refuses a plane whose segment counts CheckSegmentCounts refuses ("Invalid plane segment count specified
// for <name>: <x> by <y>"), and one with a texture coordinate set count outside 0 to 8 (Ogre's most):
// "Invalid plane texture coordinate set count specified for <name>: <count> (at most 8)".
void CheckPlaneCounts(const Types::PlaneParameters& parameters, const Ogre::String& source);

// Ogre normalises every orientation it is given; a quaternion of length 0 (all zeros, or a "nan" that reads
// as 0), one too short or too long for single precision, normalises into NaN, which spreads through every
// transform below it. Returns `rotation` when Ogre can normalise it; otherwise refuses it with
// InvalidParametersException "Invalid rotation specified for <subject>: <w> <x> <y> <z> cannot be
// normalised", raised from `source` (subjects such as "node house" or "camera eye").
Ogre::Quaternion CheckedRotation(const Ogre::Quaternion& rotation, const Ogre::String& subject,
                                 const Ogre::String& source);

// Refuses a direction (or plane normal) that Ogre cannot normalise: one whose squared length is 0 in single
// precision (all zeros, or too short) or infinite (too long). InvalidParametersException "Invalid <subject>:
// <x> <y> <z> cannot be normalised", raised from `source` (a subject such as "light direction specified for
// sun").
void CheckDirection(const Ogre::Vector3& direction, const Ogre::String& subject, const Ogre::String& source);

// A light's direction as the record or file gives it. A directional light has nothing but its direction, and
// Ogre's focused and LiSPSM shadow cameras abort on one of no length: that is refused with CheckDirection
// ("Invalid light direction specified for <name>: ..."). Other lights' directions are returned as they are.
Ogre::Vector3 DirectionOfLight(const Ogre::Vector3& direction, Ogre::Light::LightTypes lightType,
                               const Ogre::String& name, const Ogre::String& source);

// Ogre works out the boxes of objects in single precision (centres, sizes, padding, corners under the
// node's transform) and aborts on a box that became NaN: how far an object reaches from its origin must stay
// below a quarter of the float range, which leaves room for that arithmetic.
const double MAX_OBJECT_EXTENT = std::numeric_limits<float>::max() / 4.0;

// Refuses an extent (worked out in double precision) beyond MAX_OBJECT_EXTENT: InvalidParametersException
// "Invalid <subject>: <extent> (at most 8.50706e+37)", raised from `source` (a subject such as "plane extent
// specified for floor").
void CheckExtent(double extent, const Ogre::String& subject, const Ogre::String& source);

// A vector's length worked out in double precision, where the squares of single-precision values cannot
// overflow.
double LengthInDouble(const Ogre::Vector3& vector);

// How far a plane object of the record reaches from its node: the plane's distance along its normal (which
// Ogre does not normalise) and half its width and height.
double PlaneExtent(const Types::PlaneParameters& parameters);

// How far a billboard set's box reaches from its origin: the positions of its billboards, widened by the
// largest billboard size (the set's defaults or a billboard's own). Billboards are added as they are made.
class BillboardSetReach {
public:
    explicit BillboardSetReach(const Ogre::BillboardSet& billboardSet);
    void Add(const Ogre::Billboard& billboard);
    // Refuses the set when its box would reach beyond MAX_OBJECT_EXTENT: "Invalid billboard set extent
    // specified for <name>: <extent> (at most 8.50706e+37)".
    void Check(const Ogre::String& name, const Ogre::String& source) const;

private:
    double reach = 0;
    double size = 0;
};

// Refuses a camera whose lens Ogre cannot render with: a perspective field of view below 0 or of a half turn
// or more ("Invalid camera field of view specified for <name>: <radians> (0 up to below pi)"), or a negative
// far clip distance ("Invalid camera far clip distance specified for <name>: <distance> (0 for none, or
// more)"). Both abort in Ogre's box arithmetic once the camera renders.
void CheckCameraLens(Ogre::ProjectionType projectionType, Ogre::Real fovy, Ogre::Real farClip,
                     const Ogre::String& name, const Ogre::String& source);

// Names a keyframe of a node track in a message: "keyframe at 0.5 of animation walk on node legs".
Ogre::String KeyFrameSubject(const Ogre::NodeAnimationTrack& track, Ogre::Real time);

// Billboard pools above this are refused: Ogre makes every billboard of the pool at once.
const unsigned int MAX_BILLBOARD_POOL_SIZE = 1000000;
// Refuses a pool size above MAX_BILLBOARD_POOL_SIZE: InvalidParametersException "Invalid billboard pool
// size specified for <name>: <size> (at most 1000000)", raised from `source`.
void CheckBillboardPoolSize(unsigned int poolSize, const Ogre::String& name, const Ogre::String& source);

// Ogre 1.12 aborts the program on a render queue above RENDER_QUEUE_MAX (105) wherever an object takes one,
// and a plain number in a file reads modulo 256, so "200" gets that far. Refuses such a queue with
// InvalidParametersException "Invalid render queue specified for <subject>: <queue> (at most 105)", raised
// from `source`; `subject` names the kind and the object ("entity floor"). `written` is the file's text of
// the queue, empty where none is kept: a text that gives the queue as another number is quoted with it
// ("456 (queue 200, at most 105)"); one that no longer gives it (a callback changed the record) is not.
void CheckRenderQueue(Ogre::uint8 queue, const Ogre::String& written, const Ogre::String& subject,
                      const Ogre::String& source);

} // namespace Diorama
