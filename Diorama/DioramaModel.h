// Model files: one reusable node hierarchy read once into a tree of parameter records, from which any
// number of instances are made in a scene manager under name prefixes.
#pragma once

#include "DioramaTypes.h"

#include <OgreString.h>

class TiXmlElement;

namespace Ogre {
class AnimationTrack;
class AnimationState;
class BillboardSet;
class Camera;
class Entity;
class Light;
class Mesh;
class MovableObject;
class ParticleSystem;
class Plane;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Diorama {

class DioramaModel;
class DioramaScene;

// Reports of one instantiation. Every operation has an empty body, so a receiver overrides what it needs.
class DioramaModelInstanceCallback {
public:
    virtual void CreatedLight(const DioramaModel* /*model*/, Ogre::Light* /*light*/) {}
    virtual void CreatedCamera(const DioramaModel* /*model*/, Ogre::Camera* /*camera*/) {}
    // Only for a mesh that the mesh manager did not hold before.
    virtual void CreatedMesh(const DioramaModel* /*model*/, Ogre::Mesh* /*mesh*/) {}
    virtual void CreatedEntity(const DioramaModel* /*model*/, Ogre::Entity* /*entity*/) {}
    virtual void CreatedParticleSystem(const DioramaModel* /*model*/,
                                       Ogre::ParticleSystem* /*particleSystem*/) {}
    virtual void CreatedBillboardSet(const DioramaModel* /*model*/, Ogre::BillboardSet* /*billboardSet*/) {}
    virtual void CreatedPlane(const DioramaModel* /*model*/, const Ogre::Plane& /*plane*/,
                              Ogre::Entity* /*entity*/) {}
    // Never called by the model itself.
    virtual void CreatedMovableObject(const DioramaModel* /*model*/, Ogre::MovableObject* /*object*/) {}
    // `track` is always a node animation track.
    virtual void CreatedNodeAnimationTrack(const DioramaModel* /*model*/, Ogre::SceneNode* /*node*/,
                                           Ogre::AnimationTrack* /*track*/, bool /*enabled*/,
                                           bool /*looping*/) {}
    virtual void CreatedNodeAnimationState(const DioramaModel* /*model*/, Ogre::SceneNode* /*node*/,
                                           Ogre::AnimationState* /*state*/) {}
    virtual void StartedCreatingNode(const DioramaModel* /*model*/, Ogre::SceneNode* /*node*/) {}
    virtual void FinishedCreatingNode(const DioramaModel* /*model*/, Ogre::SceneNode* /*node*/) {}
    virtual void HandleObjectExtraData(Ogre::SharedPtr<Types::ObjectExtraData> /*objectExtraData*/) {}
};

class DioramaModel {
public:
    typedef Ogre::String String;

    // Bits of CreateInstance's `flags`.
    enum InstanceFlags {
        // Node animations and their tracks are made, but no animation states.
        INSTANCE_SKIP_ANIMATION_STATES = 1,
        // The root's own transform is not applied; child nodes always get theirs.
        INSTANCE_SKIP_ROOT_TRANSFORM = 2
    };

    DioramaModel();
    virtual ~DioramaModel();

    // Reads the file through Ogre's resource groups into rootNodeParameters. The file's first element is
    // read as a node, whatever its name.
    void Load(const String& fileName, const String& resourceGroupName);

    // Makes one instance. A null parent means the root scene node; with `nodeToUse` the model's root
    // content goes into that node instead of a new one. `scene` gives nested models (a node naming a model
    // file); without it they are skipped. Returns the node that holds the instance's root. A model that
    // names itself through its nested models is refused with InvalidParametersException.
    // Names: everything created is `namePrefix` + its name in the file, except
    // - a node without a name: `namePrefix` + "Unnamed_" + a number no node has;
    // - an object without a name: `namePrefix` alone for the instance's first of each kind (a plane counts
    //   as an entity) when its node (or the entity whose bone carries it) holds nothing of that name;
    //   otherwise `namePrefix` + "Unnamed_" + a number that no object of its kind, nothing on its node or
    //   entity and, for a plane, no mesh has. An unnamed plane's mesh takes its entity's name.
    // An object whose name the scene manager holds for its kind, or its node or entity holds for any kind,
    // and a plane mesh whose name the mesh manager holds, are refused with ItemIdentityException naming
    // the model file and the node (or the bone) the object was to go on.
    Ogre::SceneNode* CreateInstance(Ogre::SceneManager* sceneManager, const String& namePrefix,
                                    DioramaModelInstanceCallback* callback, int flags,
                                    Ogre::SceneNode* parent, const String& defaultResourceGroupName,
                                    Ogre::SceneNode* nodeToUse, DioramaScene* scene) const;
    Ogre::SceneNode* CreateInstance(Ogre::SceneManager* sceneManager, const String& namePrefix,
                                    DioramaModelInstanceCallback* callback, int flags,
                                    const Types::NodeParameters& nodeParameters, Ogre::SceneNode* parent,
                                    const String& defaultResourceGroupName, Ogre::SceneNode* nodeToUse,
                                    DioramaScene* scene) const;

    void CreateMovableObject(Ogre::SceneManager* sceneManager, const String& namePrefix,
                             Types::ObjectParameters* objectParameters,
                             const Types::MovableObjectOwner& owner, DioramaModelInstanceCallback* callback,
                             const String& defaultResourceGroupName) const;
    void CreateEntity(Ogre::SceneManager* sceneManager, const String& namePrefix, const String& objectName,
                      Types::EntityParameters* parameters, const Types::MovableObjectOwner& owner,
                      Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                      DioramaModelInstanceCallback* callback, const String& defaultResourceGroupName) const;
    void CreateLight(Ogre::SceneManager* sceneManager, const String& objectName,
                     Types::LightParameters* parameters, const Types::MovableObjectOwner& owner,
                     Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                     DioramaModelInstanceCallback* callback) const;
    void CreateCamera(Ogre::SceneManager* sceneManager, const String& objectName,
                      Types::CameraParameters* parameters, const Types::MovableObjectOwner& owner,
                      Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                      DioramaModelInstanceCallback* callback) const;
    void CreateParticleSystem(Ogre::SceneManager* sceneManager, const String& objectName,
                              Types::ParticleSystemParameters* parameters,
                              const Types::MovableObjectOwner& owner,
                              Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                              DioramaModelInstanceCallback* callback) const;
    void CreateBillboardSet(Ogre::SceneManager* sceneManager, const String& objectName,
                            Types::BillboardSetParameters* parameters, const Types::MovableObjectOwner& owner,
                            Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                            DioramaModelInstanceCallback* callback) const;
    void CreatePlane(Ogre::SceneManager* sceneManager, const String& namePrefix, const String& objectName,
                     Types::PlaneParameters* parameters, const Types::MovableObjectOwner& owner,
                     Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                     DioramaModelInstanceCallback* callback, const String& defaultResourceGroupName) const;
    // Reports extra data that belongs to an object or a node; other data goes nowhere.
    void HandleNewObjectExtraData(DioramaModelInstanceCallback* callback,
                                  Ogre::SharedPtr<Types::ObjectExtraData> extraData) const;

    Types::NodeParameters rootNodeParameters;

protected:
    void LoadNode(const TiXmlElement* element, Types::NodeParameters& node);
    Types::EntityParameters* LoadEntity(const TiXmlElement* element);
    Types::LightParameters* LoadLight(const TiXmlElement* element);
    Types::CameraParameters* LoadCamera(const TiXmlElement* element);
    Types::ParticleSystemParameters* LoadParticleSystem(const TiXmlElement* element);
    Types::BillboardSetParameters* LoadBillboardSet(const TiXmlElement* element);
    Types::PlaneParameters* LoadPlane(const TiXmlElement* element);
    void LoadNodeAnimations(const TiXmlElement* element, Types::NodeParameters& node);
    void LoadNodeAnimation(const TiXmlElement* element, Types::NodeAnimationParameters& animation);
    void LoadNodeAnimationKeyFrame(const TiXmlElement* element,
                                   Types::NodeAnimationParameters::KeyFrame& keyFrame);
    void LoadBoneAttachments(const TiXmlElement* element, Types::EntityParameters& entity);
    void LoadBoneAttachment(const TiXmlElement* element,
                            Types::EntityParameters::BoneAttachment& boneAttachment);
    void LoadLightRange(const TiXmlElement* element, Types::LightParameters& light);
    void LoadLightAttenuation(const TiXmlElement* element, Types::LightParameters& light);
    void LoadBillboard(const TiXmlElement* element, Types::BillboardSetParameters::Billboard& billboard);

private:
    // The object reader for an element of that name, or null for a name that is no object.
    Types::ObjectParameters* LoadObject(const TiXmlElement* element);
    // "model file <file>" and where in the instance the owner is, for messages.
    String DescribeOwner(const Types::MovableObjectOwner& owner) const;
    // CheckRenderQueue for an object the instance is about to make: `subject` ("entity <name>") is followed
    // by its owner's description.
    void CheckObjectRenderQueue(Ogre::uint8 queue, const String& subject,
                                const Types::MovableObjectOwner& owner, const String& source) const;

    DioramaModel(const DioramaModel&) = delete;
    DioramaModel& operator=(const DioramaModel&) = delete;

    // True while an instance of this model is being made; a nested model that is already being made names
    // itself, directly or through other models.
    mutable bool instantiating;
    // Nesting level of the node element being read.
    unsigned int nodeDepth;
    // The file Load read, for the messages of instances.
    String modelFileName;
    // Bits of the kinds of object whose first unnamed one the instance being made has named already.
    mutable unsigned int unnamedObjectKinds;
};

} // namespace Diorama
