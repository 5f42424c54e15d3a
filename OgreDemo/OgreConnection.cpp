#include "OgreConnection.h"

#include "Camera.h"
#include "CollisionWorld.h"
#include "Target.h"

#include "G3D/Matrix3.h"
#include "G3D/Quat.h"

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <btBulletCollisionCommon.h>

#include <OGRE/OgreTagPoint.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Orvane {

namespace {

// Bullet objects come from Bullet's aligned allocator, as Bullet's own code makes them.
template <typename T, typename... Args> T* alignedNew(Args&&... args) {
    void* memory = btAlignedAllocInternal(sizeof(T), 16);
    return new (memory) T(std::forward<Args>(args)...);
}

template <typename T> void alignedDelete(T* object) {
    object->~T();
    btAlignedFreeInternal(object);
}

btTransform toBullet(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {
    return btTransform(btQuaternion(orientation.x, orientation.y, orientation.z, orientation.w),
                       btVector3(position.x, position.y, position.z));
}

// Ogre 1.7's Skeleton::getRootBone: the first root bone. 1.12 only lists the root bones.
Ogre::Bone* rootBone(Ogre::Skeleton* skeleton) {
    const auto& roots = skeleton->getRootBones();
    return roots.empty() ? nullptr : roots.front();
}

void entityPose(Ogre::Entity* entity, Ogre::Vector3& position, Ogre::Quaternion& orientation) {
    Ogre::Bone* root = entity->hasSkeleton() ? rootBone(entity->getSkeleton()) : nullptr;
    if (root) {
        position = getBoneWorldPosition(entity, root);
        orientation = getBoneWorldOrientation(entity, root);
    } else {
        Ogre::SceneNode* node = entity->getParentSceneNode();
        position = node->_getDerivedPosition();
        orientation = node->_getDerivedOrientation();
    }
}

// Carries a value in an entity's skeleton space up the chain of tag points the entity may hang from
// (each one attached to another entity's bone), to the scene node at the chain's top: byTagPoint
// applies one tag point's transform, bySceneNode that of the scene node.
template <class T, class ByTagPoint, class BySceneNode>
T upTheTagPoints(Ogre::Entity* entity, T value, ByTagPoint byTagPoint, BySceneNode bySceneNode) {
    Ogre::Node* n = entity->getParentNode();
    Ogre::SceneNode* s = entity->getParentSceneNode();
    while (n) {
        if (n == s) {
            value = bySceneNode(s, value);
            break;
        }
        auto* tag = static_cast<Ogre::TagPoint*>(n);
        value = byTagPoint(tag, value);
        n = tag->getParentEntity()->getParentNode();
    }
    return value;
}

// (M × (x, y, z, 1)) divided by its fourth component.
Ogre::Vector3 transformPoint(const Ogre::Matrix4& m, const Ogre::Vector3& p) {
    const float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    return Ogre::Vector3(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                         m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                         m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]) /
           w;
}

void addEntity(const std::shared_ptr<CollisionWorld>& world, Ogre::Entity* entity) {
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    entityPose(entity, position, orientation);

    auto* mesh = alignedNew<btTriangleMesh>(true, true);
    const Ogre::Vector3 scale = entity->getParentSceneNode()->_getDerivedScale();
    mesh->setScaling(btVector3(scale.x, scale.y, scale.z));

    std::vector<Ogre::Vector3> vertices;
    std::vector<uint32_t> indices;
    const Ogre::MeshPtr& source = entity->getMesh();
    if (source->sharedVertexData)
        addVertexData(source->sharedVertexData, vertices);
    for (Ogre::SubMesh* sub : source->getSubMeshes()) {
        if (sub->useSharedVertices) {
            addIndexData(sub->indexData, indices, 0);
        } else {
            addIndexData(sub->indexData, indices, static_cast<uint32_t>(vertices.size()));
            addVertexData(sub->vertexData, vertices);
        }
    }
    const size_t triangles = indices.size() / 3;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        // A mesh file is outside input: an index past the vertices must not read past the list.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        mesh->addTriangle(btVector3(vertices[a].x, vertices[a].y, vertices[a].z),
                          btVector3(vertices[b].x, vertices[b].y, vertices[b].z),
                          btVector3(vertices[c].x, vertices[c].y, vertices[c].z), false);
    }

    const bool animated = entity->getAllAnimationStates() != nullptr;
    btCollisionShape* shape = nullptr;
    if (animated) {
        auto* gimpact = alignedNew<btGImpactMeshShape>(mesh);
        // GImpact reads its triangles through parts of its own that start at unit scale: the mesh's
        // scaling reaches them only through the shape, and must before the bound is taken.
        gimpact->setLocalScaling(mesh->getScaling());
        gimpact->updateBound();
        shape = gimpact;
    } else {
        shape = alignedNew<btBvhTriangleMeshShape>(mesh, false, true);
    }

    auto* object = alignedNew<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setWorldTransform(toBullet(position, orientation));
    object->activate(true);
    object->setUserPointer(entity);

    auto record = std::make_shared<CollisionWorldObject>();
    record->collisionObject = object;
    record->owner = entity;
    record->animated = animated;
    // The record frees what was made for it. A name that is taken keeps its first record, and this
    // object stays in the Bullet world without one: it is then kept for the rest of the run.
    if (!world->getObject(entity->getName())) {
        record->release = [object, shape, mesh] {
            alignedDelete(object);
            alignedDelete(shape);
            alignedDelete(mesh);
        };
    }
    world->addObject(entity->getName(), record);
}

} // namespace

void addToCollisionWorld(std::shared_ptr<CollisionWorld> world, Ogre::SceneNode* node) {
    for (Ogre::MovableObject* object : node->getAttachedObjects()) {
        if (object->getMovableType() == Ogre::EntityFactory::FACTORY_TYPE_NAME)
            addEntity(world, static_cast<Ogre::Entity*>(object));
    }
    for (Ogre::Node* child : node->getChildren())
        addToCollisionWorld(world, static_cast<Ogre::SceneNode*>(child));
}

Ogre::Vector3 getBoneWorldPosition(Ogre::Entity* entity, Ogre::Bone* bone) {
    return upTheTagPoints(
        entity, bone->_getDerivedPosition(),
        [](Ogre::TagPoint* tag, const Ogre::Vector3& p) {
            return transformPoint(Ogre::Matrix4(tag->_getFullLocalTransform()), p);
        },
        [](Ogre::SceneNode* s, const Ogre::Vector3& p) {
            return transformPoint(Ogre::Matrix4(s->_getFullTransform()), p);
        });
}

Ogre::Quaternion getBoneWorldOrientation(Ogre::Entity* entity, Ogre::Bone* bone) {
    return upTheTagPoints(
        entity, bone->_getDerivedOrientation(),
        [](Ogre::TagPoint* tag, const Ogre::Quaternion& q) {
            // A tag point's derived orientation already includes its parent entity's node; taking it
            // would turn by that node twice. Its local (skeleton-space) orientation is what the chain
            // needs, as the position walk uses its local transform.
            Ogre::Vector3 position, scale;
            Ogre::Quaternion local;
            tag->_getFullLocalTransform().decomposition(position, scale, local);
            return local * q;
        },
        [](Ogre::SceneNode* s, const Ogre::Quaternion& q) { return s->_getDerivedOrientation() * q; });
}

void addVertexData(Ogre::VertexData* data, std::vector<Ogre::Vector3>& vertices) {
    const Ogre::VertexElement* element =
        data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION, 0);
    if (!element)
        return;
    Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    const auto* base = static_cast<const unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    const size_t stride = buffer->getVertexSize();
    // Never past the buffer, whatever the vertex count claims.
    const size_t count = std::min(data->vertexCount, buffer->getNumVertices());
    vertices.reserve(vertices.size() + count);
    for (size_t i = 0; i < count; ++i) {
        float xyz[3];
        std::memcpy(xyz, base + i * stride + element->getOffset(), sizeof xyz);
        vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
    }
    buffer->unlock();
}

void addIndexData(Ogre::IndexData* data, std::vector<uint32_t>& indices, uint32_t offset) {
    const Ogre::HardwareIndexBufferSharedPtr& buffer = data->indexBuffer;
    if (!buffer)
        return;
    const size_t count = std::min(data->indexCount, buffer->getNumIndexes()) / 3 * 3;
    const void* raw = buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
    indices.reserve(indices.size() + count);
    if (buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT) {
        const auto* source = static_cast<const uint32_t*>(raw);
        for (size_t i = 0; i < count; ++i)
            indices.push_back(source[i] + offset);
    } else {
        const auto* source = static_cast<const uint16_t*>(raw);
        for (size_t i = 0; i < count; ++i)
            indices.push_back(static_cast<uint32_t>(source[i]) + offset);
    }
    buffer->unlock();
}

G3D::AABox updateCameraTargets(std::shared_ptr<Camera> camera, Ogre::SceneManager* sceneManager,
                               bool useBulletAABBs) {
    if (useBulletAABBs) {
        CollisionWorld& world = *camera->collisionWorld;
        for (const auto& entry : world.objects) {
            auto* entity = static_cast<Ogre::Entity*>(entry.second->owner);
            std::shared_ptr<CollisionWorldObject> record = world.getObject(entity->getName());
            if (!record || !record->animated)
                continue;
            Ogre::Vector3 position;
            Ogre::Quaternion orientation;
            entityPose(entity, position, orientation);
            record->collisionObject->setWorldTransform(toBullet(position, orientation));
            record->collisionObject->activate(true);
            world.world->updateSingleAabb(record->collisionObject);
        }
        for (const auto& entry : camera->targets)
            entry.first->userData = sceneManager->getEntity(entry.first->name);
        return camera->updatePropertiesTargets();
    }

    G3D::AABox united;
    for (const auto& entry : camera->targets) {
        Target& target = *entry.first;
        Ogre::Entity* entity = sceneManager->getEntity(target.name);
        target.userData = entity;
        Ogre::SceneNode* node = entity->getParentSceneNode();
        if (node)
            node->showBoundingBox(true);

        const Ogre::AxisAlignedBox& ogreBox = entity->getWorldBoundingBox(true);
        G3D::AABox box(G3D::Vector3(0, 0, 0), G3D::Vector3(1, 1, 1));
        if (ogreBox.isFinite()) {
            const Ogre::Vector3& lo = ogreBox.getMinimum();
            const Ogre::Vector3& hi = ogreBox.getMaximum();
            box = G3D::AABox(G3D::Vector3(lo.x, lo.y, lo.z), G3D::Vector3(hi.x, hi.y, hi.z));
        }
        target.setBoundingVolume(box);

        const Ogre::Quaternion q = node ? node->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
        target.frame.rotation = G3D::Quat(q.x, q.y, q.z, q.w).toRotationMatrix();
        target.frame.translation = (box.low() + box.high()) * 0.5f;

        // Target boxes are never empty here (a null or infinite Ogre box became the unit box), so the
        // union starts from the first box and grows per axis.
        united = united.merge(box);
    }
    camera->parametersRange.lookAtBounds = camera->parametersRange.lookAtBounds.intersect(united);
    return united;
}

} // namespace Orvane
