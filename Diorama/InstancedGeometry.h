// Instanced geometry as the scene format knows it from Ogre 1.7, whose InstancedGeometry Ogre 1.12 no
// longer has. Each batch instance is an Ogre::StaticGeometry of the scene manager that holds every mesh
// instance added before the build, at the place it was added: the first batch instance is made by build(),
// each addBatchInstance() adds one more copy at the same places. The settings (shadows, visibility, render
// queue, rendering distance) apply to every batch instance.
//
// Instanced geometries belong to their scene manager, like the static geometry they are made of: they go
// when the scene manager is destroyed, or with DestroyInstancedGeometry.
#pragma once

#include <OgreMaterial.h>
#include <OgreQuaternion.h>
#include <OgreString.h>
#include <OgreVector.h>

#include <vector>

namespace Ogre {
class Entity;
class SceneManager;
class StaticGeometry;
} // namespace Ogre

namespace Diorama {

class InstancedGeometry {
public:
    const Ogre::String& getName() const { return name; }

    void setCastShadows(bool castShadows);
    bool getCastShadows() const { return castShadows; }
    void setVisible(bool visible);
    bool isVisible() const { return visible; }
    // World position of the corner of the batch grid; takes effect at the next build.
    void setOrigin(const Ogre::Vector3& position) { origin = position; }
    const Ogre::Vector3& getOrigin() const { return origin; }
    // Size of one batch instance's region in world units; takes effect at the next build.
    void setBatchInstanceDimensions(const Ogre::Vector3& size) { dimensions = size; }
    const Ogre::Vector3& getBatchInstanceDimensions() const { return dimensions; }
    // A queue above Ogre's highest (105) is refused with Ogre::InvalidParametersException "Invalid render
    // queue specified for instanced geometry <name>: <queue> (at most 105)".
    void setRenderQueueGroup(Ogre::uint8 queueId);
    Ogre::uint8 getRenderQueueGroup() const { return renderQueue; }
    // Beyond this distance from the camera the geometry is not drawn; 0 draws it at any distance.
    void setRenderingDistance(Ogre::Real distance);
    Ogre::Real getRenderingDistance() const { return renderingDistance; }

    // Records the entity's mesh and current materials at that place; the entity may be destroyed at once.
    void addEntity(Ogre::Entity* entity, const Ogre::Vector3& position,
                   const Ogre::Quaternion& orientation = Ogre::Quaternion::IDENTITY,
                   const Ogre::Vector3& scale = Ogre::Vector3::UNIT_SCALE);
    // Makes the first batch instance from the entities added so far (rebuilding it on a later call).
    void build();
    // One more copy of the built geometry; fails with Ogre::InvalidStateException before the first build.
    Ogre::StaticGeometry* addBatchInstance();

    // Batch instances made so far: 0 before build, 1 after it, one more for each addBatchInstance.
    size_t getBatchInstanceCount() const { return batchInstanceNames.size(); }
    // The static geometry of a batch instance; null when the scene manager no longer has it.
    Ogre::StaticGeometry* getBatchInstance(size_t index) const;
    size_t getEntityCount() const { return entities.size(); }

private:
    friend class InstancedGeometryRegistry;
    friend void DestroyInstancedGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name);

    struct QueuedEntity {
        Ogre::String meshName;
        Ogre::String meshGroup;
        std::vector<Ogre::MaterialPtr> materials; // one per subentity
        Ogre::Vector3 position;
        Ogre::Quaternion orientation;
        Ogre::Vector3 scale;
    };

    InstancedGeometry(Ogre::SceneManager* owner, const Ogre::String& geometryName);
    void DestroyBatchInstances();
    Ogre::StaticGeometry* MakeBatchInstance();

    Ogre::SceneManager* sceneManager;
    Ogre::String name;
    bool castShadows = true;
    bool visible = true;
    Ogre::Vector3 origin = Ogre::Vector3::ZERO;
    Ogre::Vector3 dimensions = Ogre::Vector3(1000, 1000, 1000);
    Ogre::uint8 renderQueue;
    Ogre::Real renderingDistance = 0;
    std::vector<QueuedEntity> entities;
    // Looked up by name each time, so that a static geometry the scene manager destroyed is never touched.
    std::vector<Ogre::String> batchInstanceNames;
};

// Creates an instanced geometry of the scene manager; fails with Ogre::ItemIdentityException
// "InstancedGeometry with name '<name>' already exists!" when the scene manager has one of that name.
InstancedGeometry* CreateInstancedGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name);
bool HasInstancedGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name);
// Fails with Ogre::ItemIdentityException "InstancedGeometry with name '<name>' not found".
InstancedGeometry* GetInstancedGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name);
// Destroys the geometry and its batch instances; an unknown name does nothing.
void DestroyInstancedGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name);

} // namespace Diorama
