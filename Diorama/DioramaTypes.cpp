/*
 * Defines how the loader's parameter records are copied, moved and destroyed, and how a created
 * object is attached to its owner. Bone attachments and nodes hold raw pointers to object records
 * and delete them, so a copy throws when the source owns any, while a move takes the pointers over
 * and empties the source. For nodes the rule covers the whole subtree. The attaching code at the
 * end works on live Ogre objects and puts them on a scene node or on a tag point of a bone.
 */
#include "DioramaTypes.h"

#include "DioramaSceneRecords.h"

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonInstance.h>
#include <OGRE/OgreTagPoint.h>

#include <utility>

namespace Diorama {
namespace Types {

ObjectExtraData::ObjectExtraData(const ObjectExtraData& source)
    : id(source.id), userDataReference(source.userDataReference), userData(source.userData),
      receiveShadows(source.receiveShadows), noteTracks(source.noteTracks) {}

// Owned object records have no copy of their own: a copy would leave two owners, so copying one is
// refused rather than silently shared or dropped.
static void RequireNoOwnedObject(bool ownsObject, const char* source) {
    if (ownsObject)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "Cannot copy a record that owns object records",
                    source);
}

EntityParameters::BoneAttachment::BoneAttachment(const BoneAttachment& source)
    : name(source.name), boneName(source.boneName), attachPosition(source.attachPosition),
      attachScale(source.attachScale), attachRotation(source.attachRotation) {
    // The new attachment's own pointer is still null from its default, so a throw here leaks
    // nothing.
    RequireNoOwnedObject(source.object != nullptr, "BoneAttachment::BoneAttachment");
}

// The noexcept matters: a growing vector moves its elements only if that cannot throw. Otherwise
// it would copy them, and copying an attachment that owns an object throws.
EntityParameters::BoneAttachment::BoneAttachment(BoneAttachment&& source) noexcept
    : name(std::move(source.name)), boneName(std::move(source.boneName)), object(source.object),
      attachPosition(source.attachPosition), attachScale(source.attachScale),
      attachRotation(source.attachRotation) {
    source.object = nullptr;
}

EntityParameters::BoneAttachment& EntityParameters::BoneAttachment::operator=(const BoneAttachment& source) {
    if (this == &source)
        return *this;
    // The check precedes the delete, so a refused assignment leaves this attachment unchanged.
    RequireNoOwnedObject(source.object != nullptr, "BoneAttachment::operator=");
    delete object;
    object = nullptr;
    name = source.name;
    boneName = source.boneName;
    attachPosition = source.attachPosition;
    attachScale = source.attachScale;
    attachRotation = source.attachRotation;
    return *this;
}

EntityParameters::BoneAttachment&
EntityParameters::BoneAttachment::operator=(BoneAttachment&& source) noexcept {
    // Without this test a self-move would delete the object, then null the pointer and lose the
    // record.
    if (this == &source)
        return *this;
    delete object;
    object = source.object;
    source.object = nullptr;
    name = std::move(source.name);
    boneName = std::move(source.boneName);
    attachPosition = source.attachPosition;
    attachScale = source.attachScale;
    attachRotation = source.attachRotation;
    return *this;
}

EntityParameters::BoneAttachment::~BoneAttachment() {
    delete object;
}

// Searches depth first and stops at the first node with an object. Objects on bone attachments
// need no search of their own, since the entity record that holds them already counts.
static bool OwnsObjects(const NodeParameters& node) {
    if (!node.objects.empty())
        return true;
    for (const NodeParameters& child : node.childNodes)
        if (OwnsObjects(child))
            return true;
    return false;
}

NodeParameters::NodeParameters(const NodeParameters& source)
    : extraData(source.extraData), name(source.name), modelFile(source.modelFile),
      visibility(source.visibility), position(source.position), orientation(source.orientation),
      scale(source.scale) {
    // The whole tree is checked before any list is copied. The children's copy constructors repeat
    // the check for their own subtrees.
    RequireNoOwnedObject(OwnsObjects(source), "NodeParameters::NodeParameters");
    childNodes = source.childNodes;
    animations = source.animations;
}

NodeParameters::NodeParameters(NodeParameters&& source) noexcept
    : extraData(std::move(source.extraData)), name(std::move(source.name)),
      modelFile(std::move(source.modelFile)), visibility(source.visibility), position(source.position),
      orientation(source.orientation), scale(source.scale), childNodes(std::move(source.childNodes)),
      animations(std::move(source.animations)), objects(std::move(source.objects)) {
    // Makes certain that the source's destructor finds no pointers that now belong to this node.
    source.objects.clear();
}

NodeParameters& NodeParameters::operator=(const NodeParameters& source) {
    if (this == &source)
        return *this;
    RequireNoOwnedObject(OwnsObjects(source), "NodeParameters::operator=");
    // Copy the lists first so that a failure leaves this record as it was.
    std::vector<NodeParameters> copiedChildren = source.childNodes;
    std::vector<NodeAnimationParameters> copiedAnimations = source.animations;
    for (ObjectParameters* object : objects)
        delete object;
    // Cleared at once, so that the destructor does not delete the records again if an assignment
    // below throws. The list stays empty, as the source owns nothing.
    objects.clear();
    extraData = source.extraData;
    name = source.name;
    modelFile = source.modelFile;
    visibility = source.visibility;
    position = source.position;
    orientation = source.orientation;
    scale = source.scale;
    childNodes = std::move(copiedChildren);
    animations = std::move(copiedAnimations);
    return *this;
}

NodeParameters& NodeParameters::operator=(NodeParameters&& source) noexcept {
    if (this == &source)
        return *this;
    // Moving the vector would drop the old pointers without deleting the records, so they are
    // deleted first.
    for (ObjectParameters* object : objects)
        delete object;
    extraData = std::move(source.extraData);
    name = std::move(source.name);
    modelFile = std::move(source.modelFile);
    visibility = source.visibility;
    position = source.position;
    orientation = source.orientation;
    scale = source.scale;
    childNodes = std::move(source.childNodes);
    animations = std::move(source.animations);
    objects = std::move(source.objects);
    source.objects.clear();
    return *this;
}

NodeParameters::~NodeParameters() {
    for (ObjectParameters* object : objects)
        delete object;
}

namespace {
// Names a bone attachment in a message: "bone attachment on bone hand of entity robot".
Ogre::String BoneAttachmentSubject(const MovableObjectOwner& owner) {
    // Reads the entity without a null test, so callers must have checked attachBoneEntity first.
    return "bone attachment on bone " + owner.boneName + " of entity " + owner.attachBoneEntity->getName();
}
} // namespace

void MovableObjectOwner::Attach(Ogre::MovableObject* object) const {
    if (node != nullptr) {
        node->attachObject(object);
    } else if (attachBoneEntity != nullptr && !boneName.empty()) {
        // Called only for its refusal; the result is not used, and the tag point below gets the
        // rotation as it was given.
        CheckedRotation(attachRotation, BoneAttachmentSubject(*this), "MovableObjectOwner::Attach");
        Ogre::TagPoint* tagPoint = attachBoneEntity->attachObjectToBone(boneName, object);
        tagPoint->setPosition(attachPosition);
        tagPoint->setScale(attachScale);
        tagPoint->setOrientation(attachRotation);
    }
}

// Works on the bone alone and ignores the node field.
void MovableObjectOwner::AttachEmpty() const {
    if (attachBoneEntity == nullptr || boneName.empty())
        return;
    // An entity whose mesh has no skeleton returns null here, which is reported with the entity's
    // name.
    Ogre::SkeletonInstance* skeleton = attachBoneEntity->getSkeleton();
    if (skeleton == nullptr)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Entity " + attachBoneEntity->getName() + " has no skeleton to attach to",
                    "MovableObjectOwner::AttachEmpty");
    // Ogre throws for an unknown bone name. This lookup and the rotation check both come before
    // the tag point is created, so a failure leaves no stray tag point on the skeleton.
    Ogre::Bone* bone = skeleton->getBone(boneName);
    CheckedRotation(attachRotation, BoneAttachmentSubject(*this), "MovableObjectOwner::AttachEmpty");
    Ogre::TagPoint* tagPoint = skeleton->createTagPointOnBone(bone);
    tagPoint->setPosition(attachPosition);
    tagPoint->setScale(attachScale);
    tagPoint->setOrientation(attachRotation);
}

} // namespace Types
} // namespace Diorama
