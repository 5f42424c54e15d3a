// The node tree: scene nodes with their transforms and content, node animations, and the look and track
// targets, which are resolved once every node exists.
#include "DioramaScene.h"

#include "DioramaModel.h"
#include "DioramaOgreCompat.h"
#include "DioramaSceneManagers.h"
#include "DioramaUtilities.h"
#include "NodeDepthGuard.h"
#include "SceneModelInstanceCallback.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreCamera.h>
#include <OgreKeyFrame.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <tinyxml.h>

namespace Diorama {

using namespace DioramaUtilities;

// Reads the children of the root element in file order. Transform elements act on the root node
// itself, and each node or model instance becomes a subtree below it through LoadNode.
void DioramaScene::LoadNodes(const TiXmlElement* element) {
    if (options & LOAD_SKIP_NODES)
        return;
    loadProgressCalculator.nodesCalculator->SetRange(static_cast<float>(GetElementCount(element, "node")));

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "node" || name == "modelInstance")
            LoadNode(child, rootNode);
        else if (name == "position")
            rootNode->setPosition(LoadXYZ(child));
        else if (name == "rotation")
            rootNode->setOrientation(CheckedRotation(LoadRotation(child), "node " + rootNode->getName(),
                                                     "DioramaScene::LoadNodes"));
        else if (name == "scale")
            rootNode->setScale(LoadXYZ(child));
    }
    // Taken after the loop because the transform elements may come before, between or after the
    // nodes. Ogre returns a node to its initial state when it resets it for animation, so the
    // state has to hold the final transform.
    rootNode->setInitialState();
}

// Builds one node and, by calling itself for nested nodes, the whole subtree below it, depth
// first. The order is fixed: the node is created and announced, a model is instanced into it, the
// child elements are applied, and then the initial state, visibility and extra data follow. A
// parent is therefore reported as finished after all its children.
void DioramaScene::LoadNode(const TiXmlElement* element, Ogre::SceneNode* parentNode) {
    // Lives until the call returns, so each level of nested nodes holds a guard of its own on the
    // shared nodeDepth.
    const NodeDepthGuard level(nodeDepth, "DioramaScene::LoadNode");
    const String name = nodeNamePrefix + GetStringAttribute(element, "name");
    // The attribute "modelFile" wins, and "modelName" is read just when it is missing or empty.
    // With neither, or when GetModel returns null, the element makes a plain node.
    String modelFile = GetStringAttribute(element, "modelFile");
    if (modelFile.empty())
        modelFile = GetStringAttribute(element, "modelName");
    DioramaModel* model = modelFile.empty() ? nullptr : GetModel(modelFile);
    const String id = GetStringAttribute(element, "id");

    Ogre::SceneNode* node = CreateChildSceneNode(parentNode, name);
    if (callback)
        callback->StartedCreatingNode(this, node);

    if (model) {
        // The empty name makes CreateChildSceneNode generate one, so the content nodes of several
        // instances do not clash.
        Ogre::SceneNode* contentNode = CreateChildSceneNode(node, "");
        SceneModelInstanceCallback instanceCallback(this, callback);
        int instanceFlags = DioramaModel::INSTANCE_SKIP_ROOT_TRANSFORM;
        if (options & LOAD_SKIP_ANIMATION_STATES)
            instanceFlags |= DioramaModel::INSTANCE_SKIP_ANIMATION_STATES;
        // The instance is named after the node that was really created rather than after the local
        // name, which may be empty when the node's name was generated.
        model->CreateInstance(sceneManager, node->getName(), callback ? &instanceCallback : nullptr,
                              instanceFlags, node, defaultResourceGroupName, contentNode, this);
    }

    String userDataReference;
    String userData;
    bool animated = false;
    // Ties each object element read below to this node: the object readers attach through the
    // owner and take the node's name for an object that has none.
    const Types::MovableObjectOwner owner(node);
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String childName = child->Value();
        if (childName == "userDataReference")
            LoadUserDataReference(child, userDataReference);
        else if (childName == "userData")
            GetChildText(child, userData);
        else if (childName == "position")
            node->setPosition(LoadXYZ(child));
        else if (childName == "rotation")
            node->setOrientation(
                CheckedRotation(LoadRotation(child), "node " + node->getName(), "DioramaScene::LoadNode"));
        else if (childName == "scale")
            node->setScale(LoadXYZ(child));
        else if (childName == "lookTarget")
            LoadLookTarget(child, node, nullptr);
        else if (childName == "trackTarget")
            LoadTrackTarget(child, node, nullptr);
        else if (childName == "node" || childName == "modelInstance")
            LoadNode(child, node);
        else if (childName == "entity")
            LoadEntity(child, owner);
        else if (childName == "light")
            LoadLight(child, owner);
        else if (childName == "camera")
            LoadCamera(child, owner);
        else if (childName == "particleSystem")
            LoadParticleSystem(child, owner);
        else if (childName == "billboardSet")
            LoadBillboardSet(child, owner);
        else if (childName == "plane")
            LoadPlane(child, owner);
        else if (childName == "animations") {
            LoadNodeAnimations(child, node);
            // Kept beyond the loop, because a setInitialState call at the end would replace the
            // identity state that is set here.
            animated = true;
            SetIdentityInitialState(node);
        }
    }

    // An animated node's keyframes are relative to the identity, so only a still node keeps its transform
    // as its initial state.
    if (!animated)
        node->setInitialState();

    // Comes after the loop, when the node's objects and child nodes are already in place.
    SetNodeVisibility(node, GetNodeVisibilityAttribute(element, "visibility"));

    // A node with no id and no user data gets no extra data record, so code that looks one up must
    // expect to find none.
    if (!id.empty() || !userDataReference.empty() || !userData.empty()) {
        Ogre::SharedPtr<Types::ObjectExtraData> extraData(new Types::ObjectExtraData);
        extraData->node = node;
        extraData->id = id;
        extraData->userDataReference = userDataReference;
        extraData->userData = userData;
        HandleNewObjectExtraData(extraData);
    }

    // By now the transform, content, visibility and extra data are set. Look and track targets are
    // not: they have just been queued and take effect in FinishLoadingLookAndTrackTargets.
    if (callback)
        callback->FinishedCreatingNode(this, node);
    UpdateLoadProgress(loadProgressCalculator.nodesCalculator, 1);
}

void DioramaScene::LoadNodeAnimations(const TiXmlElement* element, Ogre::SceneNode* node) {
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (String(child->Value()) == "animation")
            LoadNodeAnimation(child, node);
    }
}

// Adds one track for this node to the animation of the given name. The first node that uses the
// name creates the animation and fixes its length and interpolation, and later nodes join it. If
// two nodes both name "walk", the result is one animation with tracks 1 and 2 and one animation
// state that drives both.
void DioramaScene::LoadNodeAnimation(const TiXmlElement* element, Ogre::SceneNode* node) {
    bool enable = GetBoolAttribute(element, "enable", true);
    bool loop = GetBoolAttribute(element, "loop", true);
    const String animationName = nodeAnimationNamePrefix + GetStringAttribute(element, "name");

    Ogre::Animation* animation = nullptr;
    // When the animation exists, the length and interpolation attributes of this element are not
    // read and the CreatingNodeAnimation callback is not called.
    if (sceneManager->hasAnimation(animationName)) {
        // Shared with an earlier node, a model instance or an earlier load into this scene manager.
        animation = sceneManager->getAnimation(animationName);
    } else {
        // The two interpolation modes start with the defaults of the struct and are replaced when
        // the file names one, so an absent attribute is not passed to the parser.
        Types::NodeAnimationParameters parameters;
        // The callback sees the name as the file gives it, without the prefix. The animation
        // itself is created under the prefixed name, whatever the callback does to this field.
        parameters.name = GetStringAttribute(element, "name");
        parameters.length = GetRealAttribute(element, "length", 0);
        const String interpolationMode = GetStringAttribute(element, "interpolationMode");
        if (!interpolationMode.empty())
            parameters.interpolationMode = ParseAnimationInterpolationMode(interpolationMode);
        const String rotationInterpolationMode = GetStringAttribute(element, "rotationInterpolationMode");
        if (!rotationInterpolationMode.empty())
            parameters.rotationInterpolationMode =
                ParseAnimationRotationInterpolationMode(rotationInterpolationMode);
        parameters.enable = enable;
        parameters.looping = loop;
        if (callback)
            callback->CreatingNodeAnimation(this, parameters);
        // Read back so that a change made by the callback reaches the track callback and the
        // animation state below.
        enable = parameters.enable;
        loop = parameters.looping;

        animation = sceneManager->createAnimation(animationName, parameters.length);
        animation->setInterpolationMode(parameters.interpolationMode);
        animation->setRotationInterpolationMode(parameters.rotationInterpolationMode);
        if (callback)
            callback->CreatedNodeAnimation(this, node, animation);
    }

    // Track handles start at 1: the first track of an animation has handle 1.
    const unsigned short handle = static_cast<unsigned short>(animation->getNumNodeTracks() + 1);
    // The handle must be unique within the animation. Counting the existing tracks gives that as
    // long as tracks are added and not removed: with two tracks present, the next handle is 3.
    Ogre::NodeAnimationTrack* track = animation->createNodeTrack(handle, node);
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (String(child->Value()) == "keyframe")
            LoadNodeAnimationKeyFrame(child, track);
    }
    if (callback)
        callback->CreatedNodeAnimationTrack(this, node, track, enable, loop);

    // An animation has one state however many nodes share it, so the first node to get here
    // decides whether it is enabled and loops; the values of later nodes reach just the track
    // callback. The animation has to exist before this step, since Ogre takes the length of the
    // state from it.
    if (!(options & LOAD_SKIP_ANIMATION_STATES)) {
        AnimationStates::iterator found = animationStates.find(animationName);
        // An entry with a null state counts as missing and is filled in again.
        if (found == animationStates.end() || !found->second) {
            Ogre::AnimationState* state = sceneManager->createAnimationState(animationName);
            animationStates[animationName] = state;
            state->setEnabled(enable);
            state->setLoop(loop);
            if (callback)
                callback->CreatedNodeAnimationState(this, node, state);
        }
    }
}

void DioramaScene::LoadNodeAnimationKeyFrame(const TiXmlElement* element,
                                             Ogre::NodeAnimationTrack* animationTrack) {
    // A new keyframe starts with no translation, identity rotation and unit scale, so an element
    // left out means no change in that part. A missing time puts the keyframe at 0.
    Ogre::TransformKeyFrame* keyFrame =
        animationTrack->createNodeKeyFrame(GetRealAttribute(element, "time", 0));
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "translation")
            keyFrame->setTranslate(LoadXYZ(child));
        else if (name == "rotation")
            keyFrame->setRotation(CheckedRotation(LoadRotation(child),
                                                  KeyFrameSubject(*animationTrack, keyFrame->getTime()),
                                                  "DioramaScene::LoadNodeAnimationKeyFrame"));
        else if (name == "scale")
            keyFrame->setScale(LoadXYZ(child));
    }
}

// Queues a look target for a node or a camera; the caller passes one of the two and null for the
// other. Nothing is turned yet, because the node to look at may come later in the file.
void DioramaScene::LoadLookTarget(const TiXmlElement* element, Ogre::SceneNode* sourceNode,
                                  Ogre::Camera* sourceCamera) {
    Types::LookTarget lookTarget =
        sourceNode ? Types::LookTarget(sourceNode) : Types::LookTarget(sourceCamera);
    lookTarget.nodeName = GetStringAttribute(element, "nodeName");
    const String relativeTo = GetStringAttribute(element, "relativeTo");
    if (!relativeTo.empty())
        lookTarget.relativeTo = ParseTransformSpace(relativeTo);
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "position") {
            lookTarget.position = LoadXYZ(child);
            // Records that a point was given, since (0, 0, 0) is a valid point and cannot stand
            // for "none". A given point takes precedence over the position of the named node.
            lookTarget.isPositionSet = true;
        } else if (name == "localDirection") {
            lookTarget.localDirection = LoadXYZ(child);
        }
    }
    lookTargets.push_back(lookTarget);
}

// Works like LoadLookTarget, with one source and a queued entry, but the entry leads to lasting
// tracking instead of a single turn.
void DioramaScene::LoadTrackTarget(const TiXmlElement* element, Ogre::SceneNode* sourceNode,
                                   Ogre::Camera* sourceCamera) {
    Types::TrackTarget trackTarget =
        sourceNode ? Types::TrackTarget(sourceNode) : Types::TrackTarget(sourceCamera);
    trackTarget.nodeName = GetStringAttribute(element, "nodeName");
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "offset")
            trackTarget.offset = LoadXYZ(child);
        else if (name == "localDirection")
            trackTarget.localDirection = LoadXYZ(child);
    }
    trackTargets.push_back(trackTarget);
}

// Must run after the whole node tree is loaded, as it looks the targets up by name. Look targets
// turn their source once, here; track targets make Ogre turn the source again as the target moves.
// Both lists are emptied so that a further load does not apply old entries, whose sources may be
// gone by then.
void DioramaScene::FinishLoadingLookAndTrackTargets() {
    for (const Types::LookTarget& lookTarget : lookTargets) {
        Ogre::SceneNode* targetNode = GetSceneNode(lookTarget.nodeName, false);
        Ogre::Vector3 position = lookTarget.position;
        Ogre::Node::TransformSpace relativeTo = lookTarget.relativeTo;
        // Without a given point, the target node's world position is used, so the space has to be
        // world too, whatever "relativeTo" said. For example, a target at (0, 0, 5) under an
        // unrotated, unscaled parent at (10, 0, 0) gives the point (10, 0, 5).
        if (!lookTarget.isPositionSet) {
            // Ogre brings the derived position up to date on request, so no frame has to be
            // rendered before this.
            position = targetNode->_getDerivedPosition();
            relativeTo = Ogre::Node::TS_WORLD;
        }
        // A node uses the space and the local direction as well; a camera is given just the point.
        if (lookTarget.sourceNode)
            lookTarget.sourceNode->lookAt(position, relativeTo, lookTarget.localDirection);
        else if (lookTarget.sourceCamera)
            OgreCompat::LookAt(lookTarget.sourceCamera, position);
    }
    lookTargets.clear();

    for (const Types::TrackTarget& trackTarget : trackTargets) {
        Ogre::SceneNode* targetNode = GetSceneNode(trackTarget.nodeName, false);
        if (trackTarget.sourceNode)
            trackTarget.sourceNode->setAutoTracking(true, targetNode, trackTarget.localDirection,
                                                    trackTarget.offset);
        else if (trackTarget.sourceCamera)
            OgreCompat::SetAutoTracking(trackTarget.sourceCamera, true, targetNode, trackTarget.offset);
    }
    trackTargets.clear();
}

} // namespace Diorama
