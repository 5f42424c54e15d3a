/*
 * Keeps named groups of mesh placements for each scene manager and turns each group into one or
 * more Ogre static geometries. A geometry is reached through the free functions at the end, which
 * look it up in a registry kept per scene manager. Adding an entity only records it; static
 * geometry is made from the records by build() and then by addBatchInstance(), which needs a build
 * first. Settings are kept in the geometry as well as passed to existing batches, so later batches
 * start with the same values. Batches are held by name and belong to the scene manager.
 */
#include "InstancedGeometry.h"

#include "DioramaSceneRecords.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreRenderQueue.h>
#include <OgreSceneManager.h>
#include <OgreStaticGeometry.h>
#include <OgreSubEntity.h>

#include <map>
#include <memory>

namespace Diorama {

// The instanced geometries of each scene manager. It listens to the scene manager so that its geometries
// go with it; their static geometry the scene manager destroys itself.
class InstancedGeometryRegistry : public Ogre::SceneManager::Listener {
public:
    // With `create` false a scene manager without a registry gives null, so mere lookups add
    // neither a table entry nor a listener.
    static InstancedGeometryRegistry* Find(Ogre::SceneManager* sceneManager, bool create) {
        Registries& registries = All();
        Registries::iterator found = registries.find(sceneManager);
        if (found != registries.end())
            return found->second.get();
        if (!create)
            return nullptr;
        InstancedGeometryRegistry* registry = new InstancedGeometryRegistry();
        // The table owns the registry, while the scene manager is only given a plain pointer to it
        // as listener. Without that listener the entry would outlive its scene manager, and a new
        // one at the same address would find the old records.
        registries[sceneManager].reset(registry);
        sceneManager->addListener(registry);
        return registry;
    }

    // The erase deletes this registry itself, so no member may be used after it.
    void sceneManagerDestroyed(Ogre::SceneManager* source) override {
        // The scene manager is going: its static geometry goes with it, so only the records are dropped.
        All().erase(source);
    }

    // Held by pointer, so an address handed to a caller stays good while other geometries are
    // added or removed.
    std::map<Ogre::String, std::unique_ptr<InstancedGeometry>> geometries;

    // The constructor is private and this class is a friend, so CreateInstancedGeometry has to
    // come through here.
    static InstancedGeometry* MakeGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name) {
        return new InstancedGeometry(sceneManager, name);
    }

private:
    typedef std::map<Ogre::SceneManager*, std::unique_ptr<InstancedGeometryRegistry>> Registries;
    static Registries& All() {
        static Registries registries;
        return registries;
    }
};

InstancedGeometry::InstancedGeometry(Ogre::SceneManager* owner, const Ogre::String& geometryName)
    : sceneManager(owner), name(geometryName), renderQueue(Ogre::RENDER_QUEUE_MAIN) {}

// The kept value serves batches made later, and the loop updates those that exist. Batches the
// scene manager no longer has come back as null and are skipped; the other setters work alike.
void InstancedGeometry::setCastShadows(bool cast) {
    castShadows = cast;
    for (size_t index = 0; index < batchInstanceNames.size(); ++index)
        if (Ogre::StaticGeometry* batch = getBatchInstance(index))
            batch->setCastShadows(cast);
}

void InstancedGeometry::setVisible(bool show) {
    visible = show;
    for (size_t index = 0; index < batchInstanceNames.size(); ++index)
        if (Ogre::StaticGeometry* batch = getBatchInstance(index))
            batch->setVisible(show);
}

void InstancedGeometry::setRenderQueueGroup(Ogre::uint8 queueId) {
    // Refused before it is kept: each batch instance made later gets it, and Ogre asserts on it there.
    CheckRenderQueue(queueId, "", "instanced geometry " + name, "InstancedGeometry::setRenderQueueGroup");
    renderQueue = queueId;
    for (size_t index = 0; index < batchInstanceNames.size(); ++index)
        if (Ogre::StaticGeometry* batch = getBatchInstance(index))
            batch->setRenderQueueGroup(queueId);
}

void InstancedGeometry::setRenderingDistance(Ogre::Real distance) {
    renderingDistance = distance;
    for (size_t index = 0; index < batchInstanceNames.size(); ++index)
        if (Ogre::StaticGeometry* batch = getBatchInstance(index))
            batch->setRenderingDistance(distance);
}

// Nothing appears in the scene until the next batch is made. The mesh is recorded by name and
// group, the materials by shared pointer in subentity order.
void InstancedGeometry::addEntity(Ogre::Entity* entity, const Ogre::Vector3& position,
                                  const Ogre::Quaternion& orientation, const Ogre::Vector3& scale) {
    QueuedEntity queued;
    queued.meshName = entity->getMesh()->getName();
    queued.meshGroup = entity->getMesh()->getGroup();
    for (size_t index = 0; index < entity->getNumSubEntities(); ++index)
        queued.materials.push_back(entity->getSubEntity(index)->getMaterial());
    queued.position = position;
    queued.orientation = orientation;
    queued.scale = scale;
    entities.push_back(queued);
}

// Drops every batch, added copies included, so three batches become one and pointers to the old
// ones are dead. The recorded entities are kept, which lets build() be repeated.
void InstancedGeometry::build() {
    DestroyBatchInstances();
    MakeBatchInstance();
}

Ogre::StaticGeometry* InstancedGeometry::addBatchInstance() {
    if (batchInstanceNames.empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE,
                    "InstancedGeometry '" + name + "' has no batch instance to copy: build it first",
                    "InstancedGeometry::addBatchInstance");
    // The copy is made from the records and settings as they are now, so entities added since
    // build() are in it but not in earlier batches.
    return MakeBatchInstance();
}

Ogre::StaticGeometry* InstancedGeometry::getBatchInstance(size_t index) const {
    // Asking first matters because getStaticGeometry throws for an unknown name.
    if (index >= batchInstanceNames.size() || !sceneManager->hasStaticGeometry(batchInstanceNames[index]))
        return nullptr;
    return sceneManager->getStaticGeometry(batchInstanceNames[index]);
}

void InstancedGeometry::DestroyBatchInstances() {
    for (const Ogre::String& batchName : batchInstanceNames)
        if (sceneManager->hasStaticGeometry(batchName))
            sceneManager->destroyStaticGeometry(batchName);
    // Clearing the list restarts the numbering in MakeBatchInstance at 0, which is why the old
    // static geometries must be gone by then.
    batchInstanceNames.clear();
}

Ogre::StaticGeometry* InstancedGeometry::MakeBatchInstance() {
    // The number is the list size before this batch is added: for a geometry "Rock" the first is
    // "InstancedGeometry/Rock/BatchInstance0", the next ends in 1.
    const Ogre::String batchName =
        "InstancedGeometry/" + name + "/BatchInstance" + std::to_string(batchInstanceNames.size());
    Ogre::StaticGeometry* batch = sceneManager->createStaticGeometry(batchName);
    // Recorded as soon as the static geometry exists, so if a later step throws,
    // DestroyBatchInstances can still find it.
    batchInstanceNames.push_back(batchName);
    batch->setCastShadows(castShadows);
    batch->setVisible(visible);
    // Origin and region size must be set before batch->build(), which sorts the added meshes into
    // regions by them.
    batch->setOrigin(origin);
    batch->setRegionDimensions(dimensions);
    batch->setRenderQueueGroup(renderQueue);
    batch->setRenderingDistance(renderingDistance);

    // Static geometry copies what it needs of an entity when it is added, so each mesh instance is made
    // again for a moment from its recorded mesh and materials.
    const Ogre::String entityName = batchName + "/Entity";
    for (const QueuedEntity& queued : entities) {
        Ogre::Entity* entity = sceneManager->createEntity(entityName, queued.meshName, queued.meshGroup);
        // Both limits are needed, since the mesh loaded by name may not have as many subentities
        // as were recorded; surplus ones keep the mesh's own material.
        for (size_t index = 0; index < entity->getNumSubEntities() && index < queued.materials.size();
             ++index)
            entity->getSubEntity(index)->setMaterial(queued.materials[index]);
        batch->addEntity(entity, queued.position, queued.orientation, queued.scale);
        // Must happen within each pass: the next one creates its entity under the same name, and
        // Ogre refuses duplicates.
        sceneManager->destroyEntity(entity);
    }
    batch->build();
    return batch;
}

InstancedGeometry* CreateInstancedGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name) {
    InstancedGeometryRegistry* registry = InstancedGeometryRegistry::Find(sceneManager, true);
    // A new name gets an empty slot here, so a filled slot means the name is taken. Names need to
    // be unique only within one scene manager.
    std::unique_ptr<InstancedGeometry>& slot = registry->geometries[name];
    if (slot)
        OGRE_EXCEPT(Ogre::Exception::ERR_DUPLICATE_ITEM,
                    "InstancedGeometry with name '" + name + "' already exists!",
                    "SceneManager::createInstancedGeometry");
    slot.reset(InstancedGeometryRegistry::MakeGeometry(sceneManager, name));
    return slot.get();
}

bool HasInstancedGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name) {
    InstancedGeometryRegistry* registry = InstancedGeometryRegistry::Find(sceneManager, false);
    return registry && registry->geometries.count(name) != 0;
}

InstancedGeometry* GetInstancedGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name) {
    if (!HasInstancedGeometry(sceneManager, name))
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "InstancedGeometry with name '" + name + "' not found",
                    "SceneManager::getInstancedGeometry");
    // The check above guarantees both the registry and the entry, so Find is not null and the
    // index adds nothing.
    return InstancedGeometryRegistry::Find(sceneManager, false)->geometries[name].get();
}

void DestroyInstancedGeometry(Ogre::SceneManager* sceneManager, const Ogre::String& name) {
    InstancedGeometryRegistry* registry = InstancedGeometryRegistry::Find(sceneManager, false);
    if (!registry)
        return;
    auto found = registry->geometries.find(name);
    if (found == registry->geometries.end())
        return;
    // Has to precede the erase: deleting the geometry frees only its records and would leave its
    // batches in the scene manager.
    found->second->DestroyBatchInstances();
    registry->geometries.erase(found);
}

} // namespace Diorama
