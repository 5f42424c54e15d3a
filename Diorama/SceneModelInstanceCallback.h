// Passes the reports of a model instance made for a scene node on to the scene loader's callback and to
// its extra-data bookkeeping, with the scene in place of the model.
#pragma once

#include "DioramaModel.h"
#include "DioramaScene.h"

#include <OgreAnimationTrack.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

// Adapter that drops the model argument of each report and puts the scene in its place. The scene
// callback may be null, and reports meant for it then end here; the scene must not be null,
// because the yaw axis and extra data use it regardless. Neither object is deleted here.
class SceneModelInstanceCallback : public Diorama::DioramaModelInstanceCallback {
public:
    SceneModelInstanceCallback(Diorama::DioramaScene* loader, Diorama::DioramaSceneCallback* loaderCallback)
        : scene(loader), sceneCallback(loaderCallback) {}

    // The light is reported first by its own type and then as a movable object, so a scene
    // callback that handles only movable objects in general still sees it. The other overrides
    // that end in CreatedMovableObject keep the same order.
    void CreatedLight(const Diorama::DioramaModel* model, Ogre::Light* light) override {
        if (sceneCallback)
            sceneCallback->CreatedLight(scene, light);
        CreatedMovableObject(model, light);
    }
    void CreatedCamera(const Diorama::DioramaModel* model, Ogre::Camera* camera) override {
        if (sceneCallback)
            sceneCallback->CreatedCamera(scene, camera);
        CreatedMovableObject(model, camera);
    }
    // A mesh is a resource and not a movable object, so no general report follows.
    void CreatedMesh(const Diorama::DioramaModel* /*model*/, Ogre::Mesh* mesh) override {
        if (sceneCallback)
            sceneCallback->CreatedMesh(scene, mesh);
    }
    void CreatedEntity(const Diorama::DioramaModel* model, Ogre::Entity* entity) override {
        if (sceneCallback)
            sceneCallback->CreatedEntity(scene, entity);
        CreatedMovableObject(model, entity);
    }
    void CreatedParticleSystem(const Diorama::DioramaModel* model,
                               Ogre::ParticleSystem* particleSystem) override {
        if (sceneCallback)
            sceneCallback->CreatedParticleSystem(scene, particleSystem);
        CreatedMovableObject(model, particleSystem);
    }
    void CreatedBillboardSet(const Diorama::DioramaModel* model, Ogre::BillboardSet* billboardSet) override {
        if (sceneCallback)
            sceneCallback->CreatedBillboardSet(scene, billboardSet);
        CreatedMovableObject(model, billboardSet);
    }
    // The plane definition goes only to the specific report; the general one gets the entity that
    // shows it.
    void CreatedPlane(const Diorama::DioramaModel* model, const Ogre::Plane& plane,
                      Ogre::Entity* entity) override {
        if (sceneCallback)
            sceneCallback->CreatedPlane(scene, plane, entity);
        CreatedMovableObject(model, entity);
    }
    void CreatedMovableObject(const Diorama::DioramaModel* /*model*/, Ogre::MovableObject* object) override {
        if (sceneCallback)
            sceneCallback->CreatedMovableObject(scene, object);
    }
    void CreatedNodeAnimationTrack(const Diorama::DioramaModel* /*model*/, Ogre::SceneNode* node,
                                   Ogre::AnimationTrack* track, bool enabled, bool looping) override {
        // The scene callback takes a node track while this interface carries the base type. The
        // cast is unchecked, so callers must pass a track that really is a NodeAnimationTrack.
        if (sceneCallback)
            sceneCallback->CreatedNodeAnimationTrack(
                scene, node, static_cast<Ogre::NodeAnimationTrack*>(track), enabled, looping);
    }
    void CreatedNodeAnimationState(const Diorama::DioramaModel* /*model*/, Ogre::SceneNode* node,
                                   Ogre::AnimationState* state) override {
        if (sceneCallback)
            sceneCallback->CreatedNodeAnimationState(scene, node, state);
    }
    void StartedCreatingNode(const Diorama::DioramaModel* /*model*/, Ogre::SceneNode* node) override {
        // Applied even without a callback, and before the callback runs, so that the callback sees
        // the node with this setting and may still change it.
        node->setFixedYawAxis(false, scene->GetUpVector());
        if (sceneCallback)
            sceneCallback->StartedCreatingNode(scene, node);
    }
    void FinishedCreatingNode(const Diorama::DioramaModel* /*model*/, Ogre::SceneNode* node) override {
        if (sceneCallback)
            sceneCallback->FinishedCreatingNode(scene, node);
    }
    // Goes to the scene itself rather than to the callback, so extra data is handed over even when
    // no callback is set.
    void HandleObjectExtraData(Ogre::SharedPtr<Diorama::Types::ObjectExtraData> objectExtraData) override {
        scene->HandleNewObjectExtraData(objectExtraData);
    }

    Diorama::DioramaScene* scene;
    Diorama::DioramaSceneCallback* sceneCallback;
};
