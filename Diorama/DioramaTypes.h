#pragma once

// Parameter records of the scene loader. The readers fill them from scene and model files, hand them to
// the loader's callback (which may change them) and create the Ogre objects from them; a model keeps a
// whole tree of them as the template that every one of its instances is made from.
//
// Angles are radians, times seconds. Lists are held by value unless stated otherwise.

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreBillboardSet.h>
#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreCommon.h>
#include <OGRE/OgreFrustum.h>
#include <OGRE/OgreHardwareBuffer.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgreMath.h>
#include <OGRE/OgreNode.h>
#include <OGRE/OgrePlane.h>
#include <OGRE/OgrePrerequisites.h>
#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreRenderQueue.h>
#include <OGRE/OgreSharedPtr.h>
#include <OGRE/OgreVector.h>

#include <vector>

namespace Diorama {
namespace Types {

// Whether a created object is shown; DEFAULT leaves it as Ogre creates it.
enum ObjectVisibility { OBJECT_VISIBILITY_DEFAULT = 0, OBJECT_VISIBLE = 1, OBJECT_HIDDEN = 2 };

// VISIBLE/HIDDEN act on the node's own objects, the TREE forms on the node's whole subtree;
// DEFAULT leaves the node alone.
enum NodeVisibility {
    NODE_VISIBILITY_DEFAULT = 0,
    NODE_VISIBLE = 1,
    NODE_HIDDEN = 2,
    NODE_TREE_VISIBLE = 3,
    NODE_TREE_HIDDEN = 4
};

// The scene's up axis: unit Z for UP_AXIS_Z, unit Y otherwise.
enum UpAxis { UP_AXIS_Y = 0, UP_AXIS_Z = 1 };

// A custom shader parameter set on a renderable under index `id`.
struct CustomParameter {
    int id = 0;
    Ogre::Vector4 value = Ogre::Vector4(0, 0, 0, 0);
};

struct Note {
    Ogre::Real time = 0; // seconds
    Ogre::String text;
};

struct NoteTrack {
    Ogre::String name;
    std::vector<Note> notes;
};

typedef std::vector<NoteTrack> NoteTracks;

struct BoundingVolume {
    enum Type { NONE = 0, SPHERE = 1, BOX = 2, MESH = 3 };

    struct Face {
        Ogre::Vector3 vertex[3] = {Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO};
    };

    Type type = NONE;
    Ogre::Real radius = 0;
    Ogre::Vector3 size = Ogre::Vector3::ZERO;
    std::vector<Face> faces;
};

// User data and identity of one loaded object or node. Templates of a model are shared by all its
// instances; each created object or node gets its own copy.
struct ObjectExtraData {
    ObjectExtraData() = default;

    // Copies the identity and user data and shares the note tracks; the copy belongs to no node or
    // object yet (`node` and `object` start null).
    ObjectExtraData(const ObjectExtraData& source);
    ObjectExtraData& operator=(const ObjectExtraData&) = delete;

    Ogre::Node* node = nullptr;            // set for the extra data of a node
    Ogre::MovableObject* object = nullptr; // set for the extra data of an object
    Ogre::String id;
    Ogre::String userDataReference;
    Ogre::String userData;
    bool receiveShadows = false;
    Ogre::SharedPtr<NoteTracks> noteTracks; // null when the element had no "noteTracks" child
};

typedef Ogre::SharedPtr<ObjectExtraData> ObjectExtraDataPtr;

// Base of the six object records; created with `new` by the readers and destroyed through this base.
struct ObjectParameters {
    enum ObjectType { ENTITY = 1, LIGHT = 2, CAMERA = 3, PARTICLE_SYSTEM = 4, BILLBOARD_SET = 5, PLANE = 6 };

    explicit ObjectParameters(ObjectType type) : objectType(type) {}
    virtual ~ObjectParameters() = default;

    Ogre::String name; // before any name prefix
    ObjectType objectType;
    ObjectExtraDataPtr extraData;
    Ogre::uint32 queryFlags = 0;      // 0: not given
    Ogre::uint32 visibilityFlags = 0; // 0: not given
    ObjectVisibility visibility = OBJECT_VISIBILITY_DEFAULT;
    Ogre::uint8 renderQueue = Ogre::RENDER_QUEUE_MAIN;
    Ogre::Real renderingDistance = 0;
    std::vector<CustomParameter> customParameters;
};

struct EntityParameters : ObjectParameters {
    struct Subentity {
        Ogre::String materialName; // empty keeps the mesh's material
    };

    // An object or an empty tag point on one of the entity's bones. The attachment owns its object.
    // Copying is allowed only while no object is owned (the readers copy default records to size their
    // lists); copying an attachment that owns an object throws Ogre::InvalidStateException. Moving
    // transfers the object.
    struct BoneAttachment {
        BoneAttachment() = default;
        BoneAttachment(const BoneAttachment& source);
        BoneAttachment(BoneAttachment&& source) noexcept;
        BoneAttachment& operator=(const BoneAttachment& source);
        BoneAttachment& operator=(BoneAttachment&& source) noexcept;
        ~BoneAttachment();

        Ogre::String name; // kept, not used for naming
        Ogre::String boneName;
        ObjectParameters* object = nullptr; // owned; null makes an empty tag point
        Ogre::Vector3 attachPosition = Ogre::Vector3::ZERO;
        Ogre::Vector3 attachScale = Ogre::Vector3::UNIT_SCALE;
        Ogre::Quaternion attachRotation = Ogre::Quaternion::IDENTITY;
    };

    EntityParameters() : ObjectParameters(ENTITY) {}

    Ogre::String meshFile;
    Ogre::String materialFile; // empty keeps the mesh's materials
    bool castShadows = true;
    Ogre::HardwareBuffer::Usage vertexBufferUsage = Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    Ogre::HardwareBuffer::Usage indexBufferUsage = Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    bool vertexBufferShadowed = true;
    bool indexBufferShadowed = true;
    Ogre::String resourceGroupName;     // empty: the creator's default group
    std::vector<Subentity> subentities; // index in the list = subentity index
    std::vector<BoneAttachment> boneAttachments;
};

struct LightParameters : ObjectParameters {
    LightParameters() : ObjectParameters(LIGHT) {}

    Ogre::Light::LightTypes lightType = Ogre::Light::LT_POINT;
    bool castShadows = false;
    Ogre::Real power = 1;
    Ogre::ColourValue diffuseColor = Ogre::ColourValue::White;
    Ogre::ColourValue specularColor = Ogre::ColourValue::Black;
    Ogre::Radian spotlightInnerAngle = Ogre::Radian(40 * Ogre::Math::fDeg2Rad);
    Ogre::Radian spotlightOuterAngle = Ogre::Radian(30 * Ogre::Math::fDeg2Rad);
    Ogre::Real spotlightFalloff = 1;
    Ogre::Real attenuationRange = 100000;
    Ogre::Real attenuationConstant = 1;
    Ogre::Real attenuationLinear = 0;
    Ogre::Real attenuationQuadric = 0;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Vector3 direction = Ogre::Vector3::UNIT_Z;
};

struct CameraParameters : ObjectParameters {
    CameraParameters() : ObjectParameters(CAMERA) {}

    Ogre::Radian fovy = Ogre::Radian(Ogre::Math::HALF_PI); // vertical field of view
    Ogre::Real aspectRatio = 1.33f;
    Ogre::ProjectionType projectionType = Ogre::PT_PERSPECTIVE;
    Ogre::Real nearClip = 100;
    Ogre::Real farClip = 100000;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
};

struct ParticleSystemParameters : ObjectParameters {
    ParticleSystemParameters() : ObjectParameters(PARTICLE_SYSTEM) {}

    Ogre::String file; // the particle system template
};

struct BillboardSetParameters : ObjectParameters {
    // A width or height of 0, a rectangle with right == left or bottom == top, and a rotation of 0 each
    // mean "not given" to the creators.
    struct Billboard {
        Ogre::Real width = 0;
        Ogre::Real height = 0;
        Ogre::FloatRect texCoordRectangle; // left, top, right, bottom; all 0
        Ogre::Radian rotation = Ogre::Radian(0);
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        Ogre::ColourValue color = Ogre::ColourValue::White;
    };

    BillboardSetParameters() : ObjectParameters(BILLBOARD_SET) {}

    Ogre::String material;       // empty keeps Ogre's
    Ogre::Real commonWidth = 0;  // every reader sets it
    Ogre::Real commonHeight = 0; // every reader sets it
    Ogre::BillboardType billboardType = Ogre::BBT_POINT;
    Ogre::BillboardOrigin origin = Ogre::BBO_CENTER;
    Ogre::BillboardRotationType rotationType = Ogre::BBR_TEXCOORD;
    Ogre::Vector3 commonDirection = Ogre::Vector3::UNIT_Z;
    Ogre::Vector3 commonUpVector = Ogre::Vector3::UNIT_Y;
    Ogre::uint32 poolSize = 0; // 0 keeps Ogre's pool size
    bool autoExtendPool = true;
    bool cullIndividual = false;
    bool sort = false;
    bool accurateFacing = false;
    std::vector<Billboard> billboards;
};

// A plane mesh and the entity that shows it.
struct PlaneParameters : ObjectParameters {
    PlaneParameters() : ObjectParameters(PLANE) {}

    Ogre::String planeName;  // name of the plane mesh
    Ogre::Real distance = 0; // along the normal; every reader sets it
    Ogre::Real width = 0;    // every reader sets it
    Ogre::Real height = 0;   // every reader sets it
    int xSegments = 0;
    int ySegments = 0;
    int numTexCoordSets = 0; // passed on as a 16-bit count
    Ogre::Real uTile = 0;
    Ogre::Real vTile = 0;
    Ogre::String material; // empty keeps the mesh's
    bool normals = true;
    bool createMovablePlane = true;
    bool castShadows = true;
    Ogre::Vector3 normal = Ogre::Vector3::ZERO;
    Ogre::Vector3 upVector = Ogre::Vector3::UNIT_Z;
    Ogre::HardwareBuffer::Usage vertexBufferUsage = Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    Ogre::HardwareBuffer::Usage indexBufferUsage = Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    bool vertexBufferShadowed = true;
    bool indexBufferShadowed = true;
    Ogre::String resourceGroupName; // empty: the creator's default group
};

struct NodeAnimationParameters {
    struct KeyFrame {
        Ogre::Real keyTime = 0; // seconds
        Ogre::Vector3 translation = Ogre::Vector3::ZERO;
        Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
        Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
    };

    Ogre::String name;     // before any prefix
    Ogre::Real length = 0; // seconds
    Ogre::Animation::InterpolationMode interpolationMode = Ogre::Animation::IM_SPLINE;
    Ogre::Animation::RotationInterpolationMode rotationInterpolationMode = Ogre::Animation::RIM_LINEAR;
    bool enable = true;  // its animation state starts enabled
    bool looping = true; // its animation state loops
    std::vector<KeyFrame> keyframes;
};

// One node of a model's node tree. The node owns the records in `objects` and deletes them.
// Copying is allowed only while no object is owned anywhere in the copied tree (the readers copy
// default records to size their lists); copying a tree that owns objects throws
// Ogre::InvalidStateException. Moving transfers the objects.
struct NodeParameters {
    NodeParameters() = default;
    NodeParameters(const NodeParameters& source);
    NodeParameters(NodeParameters&& source) noexcept;
    NodeParameters& operator=(const NodeParameters& source);
    NodeParameters& operator=(NodeParameters&& source) noexcept;
    ~NodeParameters();

    ObjectExtraDataPtr extraData; // made only when the node has an id, a user-data reference or user data
    Ogre::String name;            // before any prefix
    Ogre::String modelFile;       // model to instantiate inside this node
    NodeVisibility visibility = NODE_VISIBILITY_DEFAULT;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
    std::vector<NodeParameters> childNodes;          // document order
    std::vector<NodeAnimationParameters> animations; // document order
    std::vector<ObjectParameters*> objects;          // owned, document order
};

// Where a created object goes: a scene node, or a bone of an entity with an offset.
struct MovableObjectOwner {
    MovableObjectOwner() = default;
    MovableObjectOwner(Ogre::SceneNode* ownerNode) : node(ownerNode) {}
    MovableObjectOwner(Ogre::Entity* entity, const Ogre::String& bone, const Ogre::Vector3& position,
                       const Ogre::Vector3& scale, const Ogre::Quaternion& rotation)
        : attachBoneEntity(entity), boneName(bone), attachPosition(position), attachScale(scale),
          attachRotation(rotation) {}

    // Attaches the object to `node` when there is one; otherwise to the bone `boneName` of
    // `attachBoneEntity` with the offset. Without either the object stays unattached. An offset rotation
    // that Ogre cannot normalise is refused (CheckedRotation) before the object is attached.
    void Attach(Ogre::MovableObject* object) const;

    // Makes a bare tag point with the offset on the bone; does nothing without an entity and a bone name.
    // Refuses the offset rotation as Attach does.
    void AttachEmpty() const;

    Ogre::SceneNode* node = nullptr;
    Ogre::Entity* attachBoneEntity = nullptr; // used when `node` is null
    Ogre::String boneName;
    Ogre::Vector3 attachPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 attachScale = Ogre::Vector3::UNIT_SCALE;
    Ogre::Quaternion attachRotation = Ogre::Quaternion::IDENTITY;
};

// A node or camera that is to look at a node or a point, once all nodes exist.
struct LookTarget {
    explicit LookTarget(Ogre::SceneNode* source) : sourceNode(source) {}
    explicit LookTarget(Ogre::Camera* source) : sourceCamera(source) {}

    Ogre::SceneNode* sourceNode = nullptr;
    Ogre::Camera* sourceCamera = nullptr;
    Ogre::String nodeName;
    Ogre::Node::TransformSpace relativeTo = Ogre::Node::TS_LOCAL;
    bool isPositionSet = false;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Vector3 localDirection = Ogre::Vector3::NEGATIVE_UNIT_Z;
};

// A node or camera that is to track a node automatically, once all nodes exist.
struct TrackTarget {
    explicit TrackTarget(Ogre::SceneNode* source) : sourceNode(source) {}
    explicit TrackTarget(Ogre::Camera* source) : sourceCamera(source) {}

    Ogre::SceneNode* sourceNode = nullptr;
    Ogre::Camera* sourceCamera = nullptr;
    Ogre::String nodeName;
    Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    Ogre::Vector3 localDirection = Ogre::Vector3::NEGATIVE_UNIT_Z;
};

// A name for a query or visibility flag bit.
struct FlagAlias {
    Ogre::String name;
    int bit = 0;
};

} // namespace Types
} // namespace Diorama
