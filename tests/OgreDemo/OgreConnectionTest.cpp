/*
 * Checks the link between an Ogre scene and the Orvane camera: gathering mesh data, filling a
 * Bullet collision world from the scene graph, reading bone poses and refreshing camera targets.
 * Tests build small meshes by hand, hang entities under the scene root, call addToCollisionWorld
 * and compare Bullet's records with Ogre's transforms and boxes. updateCameraTargets is run with
 * its last argument false, to refresh targets and look-at bounds, and true, to re-pose animated
 * collision objects as well. The fixture holds on to the worlds made by newWorld and frees their
 * Bullet objects before the Ogre scene is torn down.
 */
#include "OgreConnection.h"

#include "Camera.h"
#include "CollisionWorld.h"
#include "TargetAABB.h"

#include "CollisionWorldCleanup.h"
#include "HeadlessOgre.h"

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <btBulletCollisionCommon.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Stride counts floats, not bytes. With 3 the buffer holds bare positions; with 4 a filler float
// follows each position, which shows whether a reader steps by the real vertex size.
Ogre::HardwareVertexBufferSharedPtr positionBuffer(Ogre::VertexData* data, const std::vector<float>& xyz,
                                                   size_t stride = 3) {
    data->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    if (stride > 3)
        data->vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT1, Ogre::VES_TEXTURE_COORDINATES);
    data->vertexCount = xyz.size() / 3;
    // The last argument asks for a shadow buffer: the buffer itself is write-only, and reading it
    // back is served from the copy in system memory.
    auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        stride * sizeof(float), data->vertexCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    std::vector<float> raw;
    for (size_t i = 0; i < data->vertexCount; ++i) {
        raw.insert(raw.end(), {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
        // One filler is added whatever the stride, so stride has to be 3 or 4. A larger one would
        // leave raw shorter than the buffer that writeData fills below.
        if (stride > 3)
            raw.push_back(-1.0f);
    }
    buffer->writeData(0, buffer->getSizeInBytes(), raw.data());
    data->vertexBufferBinding->setBinding(0, buffer);
    return buffer;
}

// Index has to be a 16-bit or 32-bit integer: its size picks the buffer type, and the vector's
// bytes are copied in unchanged.
template <typename Index> void indexBuffer(Ogre::IndexData* data, const std::vector<Index>& indices) {
    data->indexCount = indices.size();
    data->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        sizeof(Index) == 4 ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT,
        indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    data->indexBuffer->writeData(0, data->indexBuffer->getSizeInBytes(), indices.data());
}

class OgreConnectionTest : public orvane_test::HeadlessOgreTest {
protected:
    Ogre::SceneNode* root() { return sceneManager->getRootSceneNode(); }

    // A collision world whose Bullet objects, meshes and shapes (which the program keeps for the whole
    // run) the fixture frees after the test.
    std::shared_ptr<Orvane::CollisionWorld> newWorld() {
        // The fixture keeps its own shared pointer, so the world is still there for TearDown after
        // a test's local variables and camera are gone.
        worlds.push_back(std::make_shared<Orvane::CollisionWorld>());
        return worlds.back();
    }

    void TearDown() override {
        // The Bullet objects are freed while their worlds still exist. The Ogre scene goes last,
        // because collision objects point at its entities through their user pointers.
        for (const auto& world : worlds)
            orvane_test::freeCollisionObjects(*world);
        worlds.clear();
        HeadlessOgreTest::TearDown();
    }

    Ogre::Entity* boxAt(const std::string& name, const Ogre::Vector3& position,
                        Ogre::SceneNode* parent = nullptr) {
        // Mesh names are unique in Ogre's manager, so the mesh is built at first use and shared by
        // later boxes. Half sizes of 0.5 make it one unit wide: a box at x -3 starts at -3.5.
        if (!Ogre::MeshManager::getSingleton().resourceExists("unitbox.mesh"))
            orvane_test::MakeBoxMesh("unitbox.mesh", Ogre::Vector3(0.5f, 0.5f, 0.5f));
        Ogre::Entity* entity = sceneManager->createEntity(name, "unitbox.mesh");
        // The position is relative to the parent, or to the scene root when no parent is given.
        Ogre::SceneNode* node = (parent ? parent : root())->createChildSceneNode(position);
        node->attachObject(entity);
        return entity;
    }

    // Targets start out as names alone; updateCameraTargets looks up the entity of that name and
    // fills in the geometry.
    std::shared_ptr<Orvane::Camera> cameraWithTargets(const std::vector<std::string>& names) {
        auto camera = std::make_shared<Orvane::Camera>();
        for (const std::string& name : names)
            camera->targets.append(std::make_pair(std::make_shared<Orvane::TargetAABB>(name, nullptr), 1.0f));
        // Far wider than the test scenes, so that a later narrowing to the targets' boxes can be
        // seen.
        camera->parametersRange.lookAtBounds =
            G3D::AABox(G3D::Vector3(-100, -100, -100), G3D::Vector3(100, 100, 100));
        return camera;
    }

private:
    std::vector<std::shared_ptr<Orvane::CollisionWorld>> worlds;
};

TEST_F(OgreConnectionTest, IndexCountOfSevenGivesTwoTrianglesWithTheOffset) {
    Ogre::IndexData data;
    // Two whole triangles and a leftover index 9, which is dropped. The 42 already in the vector
    // stays in front, and the offset 10 is added to each new index: 0, 1, 2 become 10, 11, 12.
    indexBuffer<uint16_t>(&data, {0, 1, 2, 2, 1, 3, 9});
    std::vector<uint32_t> indices{42};
    Orvane::addIndexData(&data, indices, 10);
    EXPECT_EQ(indices, (std::vector<uint32_t>{42, 10, 11, 12, 12, 11, 13}));

    Ogre::IndexData wide;
    // 70000 does not fit in 16 bits; cut to 16 bits it would come out as 4464.
    indexBuffer<uint32_t>(&wide, {70000, 1, 2});
    indices.clear();
    Orvane::addIndexData(&wide, indices, 0);
    EXPECT_EQ(indices, (std::vector<uint32_t>{70000, 1, 2}));
}

TEST_F(OgreConnectionTest, VertexPositionsAreReadAcrossTheStride) {
    Ogre::VertexData data;
    // Four floats make a vertex 16 bytes. Stepping by 12 bytes would read the second position as
    // (-1, 4, 5), starting at the filler.
    positionBuffer(&data, {1, 2, 3, 4, 5, 6}, 4);
    std::vector<Ogre::Vector3> vertices;
    Orvane::addVertexData(&data, vertices);
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[0], Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(vertices[1], Ogre::Vector3(4, 5, 6));
}

// A mesh whose shared vertices come first, then a submesh with its own vertices (its indices are
// shifted past the shared ones), then a submesh over the shared vertices again (offset 0).
TEST_F(OgreConnectionTest, SubmeshIndicesAreShiftedPastTheVerticesGatheredBeforeThem) {
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("mixed.mesh", Ogre::RGN_DEFAULT);
    // Ogre's mesh deletes its shared vertex data and a submesh its own, so the test frees neither.
    mesh->sharedVertexData = new Ogre::VertexData();
    positionBuffer(mesh->sharedVertexData, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    Ogre::SubMesh* own = mesh->createSubMesh();
    own->useSharedVertices = false;
    own->vertexData = new Ogre::VertexData();
    positionBuffer(own->vertexData, {5, 0, 0, 6, 0, 0, 5, 1, 0});
    indexBuffer<uint16_t>(own->indexData, {0, 1, 2});
    Ogre::SubMesh* shared = mesh->createSubMesh();
    shared->useSharedVertices = true;
    indexBuffer<uint16_t>(shared->indexData, {0, 1, 2});
    // A manual mesh has no file to take its bounds from, so they are set by hand before loading.
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 6, 1, 0));
    mesh->load();

    Ogre::Entity* entity = sceneManager->createEntity("mixed", "mixed.mesh");
    root()->createChildSceneNode(Ogre::Vector3(0, 0, -10))->attachObject(entity);
    auto world = newWorld();
    Orvane::addToCollisionWorld(world, root());

    auto record = world->getObject("mixed");
    ASSERT_TRUE(record);
    auto* shape = static_cast<btBvhTriangleMeshShape*>(record->collisionObject->getCollisionShape());
    // A still entity gets the static triangle mesh shape. The type is asserted before the cast
    // pointer is used to reach the mesh interface.
    ASSERT_EQ(shape->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
    auto* triangles = static_cast<btTriangleMesh*>(shape->getMeshInterface());
    ASSERT_EQ(triangles->getNumTriangles(), 2);
    // The first triangle is the submesh's own (at x 5..6), the second the shared one (at x 0..1).
    btVector3 lo, hi;
    // The identity transform keeps the box in mesh space. Without the shift by the three shared
    // vertices, the first triangle's indices 0, 1, 2 would pick shared vertices too, and hi.x
    // would be 1.
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    EXPECT_NEAR(lo.x(), 0.0f, 1e-3f);
    EXPECT_NEAR(hi.x(), 6.0f, 1e-3f);
    EXPECT_EQ(record->collisionObject->getUserPointer(), entity);
    EXPECT_FALSE(record->animated);
    EXPECT_NEAR(record->collisionObject->getWorldTransform().getOrigin().z(), -10.0f, 1e-5f);
}

TEST_F(OgreConnectionTest, EveryNodeEntityIsEnteredHiddenOnesTooButNotBoneAttachments) {
    Ogre::Entity* a = boxAt("a", Ogre::Vector3(0, 0, -5));
    Ogre::SceneNode* group = root()->createChildSceneNode();
    // One level deeper than a, so it is found only if the walk goes down through child nodes.
    Ogre::Entity* hidden = boxAt("hidden", Ogre::Vector3(2, 0, -5), group);
    hidden->setVisible(false);
    orvane_test::MakeSkinnedBoxMesh("figure.mesh", {"Root", "Hand"});
    Ogre::Entity* figure = sceneManager->createEntity("figure", "figure.mesh");
    group->createChildSceneNode(Ogre::Vector3(0, 0, -8))->attachObject(figure);
    // Hangs from a bone's tag point and not from a scene node, so a walk over the nodes does not
    // meet it. Its mesh exists because boxAt made it above.
    figure->attachObjectToBone("Hand", sceneManager->createEntity("held", "unitbox.mesh"));

    auto world = newWorld();
    Orvane::addToCollisionWorld(world, root());

    // The three are a, hidden and figure.
    EXPECT_EQ(world->getObjectsNumber(), 3);
    EXPECT_TRUE(world->getObject("hidden"));
    EXPECT_FALSE(world->getObject("held"));
    auto figureRecord = world->getObject("figure");
    ASSERT_TRUE(figureRecord);
    EXPECT_TRUE(figureRecord->animated);
    EXPECT_EQ(figureRecord->collisionObject->getCollisionShape()->getShapeType(), GIMPACT_SHAPE_PROXYTYPE);
    EXPECT_EQ(world->getObject("a")->owner, a);
}

// The shape follows whether the entity has animation states, the pose whether it has a skeleton.
TEST_F(OgreConnectionTest, ShapeFollowsAnimationStatesAndPoseFollowsTheSkeleton) {
    Ogre::MeshPtr wobbly = orvane_test::MakeBoxMesh("wobbly.mesh", Ogre::Vector3(0.5f, 0.5f, 0.5f));
    wobbly->createAnimation("wobble", 1.0f); // a vertex animation: states without a skeleton
    Ogre::Entity* morph = sceneManager->createEntity("morph", "wobbly.mesh");
    ASSERT_NE(morph->getAllAnimationStates(), nullptr);
    ASSERT_FALSE(morph->hasSkeleton());
    root()->createChildSceneNode(Ogre::Vector3(3, 0, -5))->attachObject(morph);

    orvane_test::MakeSkinnedBoxMesh("figure.mesh", {"Root"});
    Ogre::Entity* figure = sceneManager->createEntity("figure", "figure.mesh");
    root()->createChildSceneNode(Ogre::Vector3(-3, 0, -5))->attachObject(figure);
    Ogre::Bone* bone = figure->getSkeleton()->getBone("Root");
    // Manual control keeps animation from overwriting the pose set here, and _updateTransforms
    // derives it without a rendered frame.
    bone->setManuallyControlled(true);
    bone->setPosition(0, 2, 0);
    figure->getSkeleton()->_updateTransforms();

    auto world = newWorld();
    Orvane::addToCollisionWorld(world, root());

    auto morphRecord = world->getObject("morph");
    ASSERT_TRUE(morphRecord);
    EXPECT_TRUE(morphRecord->animated);
    EXPECT_EQ(morphRecord->collisionObject->getCollisionShape()->getShapeType(), GIMPACT_SHAPE_PROXYTYPE);
    const btVector3 atNode = morphRecord->collisionObject->getWorldTransform().getOrigin();
    EXPECT_NEAR((atNode - btVector3(3, 0, -5)).length(), 0.0f, 1e-5f);
    // The entity without a skeleton sits at its node; this one sits at its node plus the bone's
    // offset, (-3, 0 + 2, -5).
    const btVector3 atBone = world->getObject("figure")->collisionObject->getWorldTransform().getOrigin();
    EXPECT_NEAR((atBone - btVector3(-3, 2, -5)).length(), 0.0f, 1e-5f);
}

// An animated entity's GImpact shape carries its node's derived scale, so that its Bullet box is the
// box Ogre draws and rays aimed at it find it; re-posing it for the collision mode keeps the scale.
TEST_F(OgreConnectionTest, AnimatedEntityUnderScaledTurnedNodesIsScaledInBullet) {
    orvane_test::MakeSkinnedBoxMesh("figure.mesh", {"Root"});
    Ogre::Entity* figure = sceneManager->createEntity("figure", "figure.mesh");
    Ogre::SceneNode* parent = root()->createChildSceneNode(
        Ogre::Vector3(5, 1, -4), Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y));
    parent->setScale(2, 2, 2);
    Ogre::SceneNode* node = parent->createChildSceneNode(
        Ogre::Vector3(1, 0, 0), Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_X));
    // With the parent's 2 the derived scale is (2, 3, 2). A shape that took the scale of just one
    // of the two nodes would not match Ogre's box.
    node->setScale(1, 1.5f, 1);
    node->attachObject(figure);
    auto camera = cameraWithTargets({"figure"});
    camera->collisionWorld = newWorld();
    Orvane::addToCollisionWorld(camera->collisionWorld, root());
    const btCollisionObject* object = camera->collisionWorld->getObject("figure")->collisionObject;

    // Ogre pads mesh bounds by 1 % and Bullet adds its collision margin: a few hundredths each.
    auto expectBulletBoxIsOgres = [&] {
        // Passing true makes Ogre derive the box afresh, which the second check needs after the
        // parent has moved.
        const Ogre::AxisAlignedBox& ogre = figure->getWorldBoundingBox(true);
        btVector3 lo, hi;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], ogre.getMinimum()[axis], 0.1f) << "axis " << axis;
            EXPECT_NEAR(hi[axis], ogre.getMaximum()[axis], 0.1f) << "axis " << axis;
        }
        const Ogre::Vector3 centre = ogre.getCenter();
        const G3D::Vector3 at(centre.x, centre.y, centre.z);
        // Past the unscaled box's reach (half a diagonal of about 1.7) but inside the scaled one.
        EXPECT_TRUE(camera->collisionWorld->isOccluded(at + G3D::Vector3(0, 0, 20), at, nullptr));
        EXPECT_TRUE(camera->collisionWorld->isOccluded(at + G3D::Vector3(1.8f, 20, 0),
                                                       at + G3D::Vector3(1.8f, 0, 0), nullptr));
    };
    expectBulletBoxIsOgres();

    // Moves the figure through its parent alone: the update has to use the derived pose, not the
    // node's own position, which does not change.
    parent->setPosition(-2, 3, 0);
    Orvane::updateCameraTargets(camera, sceneManager, true);
    expectBulletBoxIsOgres();
}

TEST_F(OgreConnectionTest, BoneWorldPoseFollowsTheTagPointChain) {
    orvane_test::MakeSkinnedBoxMesh("figure.mesh", {"Root", "Hand"});
    Ogre::Entity* figure = sceneManager->createEntity("figure", "figure.mesh");
    Ogre::SceneNode* node = root()->createChildSceneNode(
        Ogre::Vector3(10, 0, 0), Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    node->attachObject(figure);
    Ogre::Bone* hand = figure->getSkeleton()->getBone("Hand");
    hand->setManuallyControlled(true);
    hand->setPosition(1, 0, 0);
    figure->getSkeleton()->_updateTransforms();

    const Ogre::Vector3 p = Orvane::getBoneWorldPosition(figure, hand);
    EXPECT_NEAR(p.x, 10.0f, 1e-4f); // (1, 0, 0) turned 90 degrees about y is (0, 0, -1)
    EXPECT_NEAR(p.z, -1.0f, 1e-4f);

    orvane_test::MakeSkinnedBoxMesh("tool.mesh", {"Grip"});
    Ogre::Entity* tool = sceneManager->createEntity("tool", "tool.mesh");
    // The offset is along the hand's axes. The node's turn about y leaves it upright, so the grip
    // ends 2 above the hand, at (10, 2, -1).
    figure->attachObjectToBone("Hand", tool, Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 2, 0));
    figure->getSkeleton()->getBone("Root")->_update(true, true); // what a rendered frame would do
    const Ogre::Vector3 grip = Orvane::getBoneWorldPosition(tool, tool->getSkeleton()->getBone("Grip"));
    EXPECT_NEAR(grip.x, 10.0f, 1e-4f);
    EXPECT_NEAR(grip.y, 2.0f, 1e-4f);
    EXPECT_NEAR(grip.z, -1.0f, 1e-4f);
    const Ogre::Quaternion q = Orvane::getBoneWorldOrientation(tool, tool->getSkeleton()->getBone("Grip"));
    // No bone in the chain adds a turn here, so the grip faces the way the figure's node does.
    EXPECT_TRUE(q.equals(node->_getDerivedOrientation(), Ogre::Degree(0.01f)));

    // Attached to neither a node nor a bone, the entity has no place in the world; the result is
    // then the zero vector instead of a failure.
    Ogre::Entity* loose = sceneManager->createEntity("loose", "figure.mesh");
    EXPECT_EQ(Orvane::getBoneWorldPosition(loose, loose->getSkeleton()->getBone("Hand")),
              Ogre::Vector3::ZERO);
}

TEST_F(OgreConnectionTest, TargetsTakeOgreBoxesAndNarrowTheLookAtBounds) {
    Ogre::Entity* left = boxAt("left", Ogre::Vector3(-3, 0, 0));
    boxAt("right", Ogre::Vector3(3, 0, 0));
    auto camera = cameraWithTargets({"left", "right"});

    // The result is the union of the targets' world boxes, from -3 - 0.5 to 3 + 0.5. With false no
    // collision world is needed, and this camera has none.
    const G3D::AABox united = Orvane::updateCameraTargets(camera, sceneManager, false);
    EXPECT_NEAR(united.low().x, -3.5f, 0.02f); // Ogre pads mesh bounds by 1 %
    EXPECT_NEAR(united.high().x, 3.5f, 0.02f);
    const Orvane::Target& first = *camera->targets[0].first;
    EXPECT_EQ(first.userData, left);
    EXPECT_NEAR(first.frame.translation.x, -3.0f, 1e-4f);
    EXPECT_NEAR(first.boundingSphere.center.x, -3.0f, 1e-4f);
    // A side effect of the update: it switches on Ogre's bounding box display for the target's
    // node.
    EXPECT_TRUE(left->getParentSceneNode()->getShowBoundingBox());
    const G3D::AABox lookAt = camera->parametersRange.lookAtBounds;
    // The look-at range began at -100 to 100 and is now cut down to the union.
    EXPECT_FLOAT_EQ(lookAt.low().x, united.low().x);
    EXPECT_FLOAT_EQ(lookAt.high().y, united.high().y);

    // Nothing moved: a second call changes nothing.
    Orvane::updateCameraTargets(camera, sceneManager, false);
    EXPECT_FLOAT_EQ(camera->parametersRange.lookAtBounds.low().x, united.low().x);
    EXPECT_NEAR(camera->targets[0].first->frame.translation.x, -3.0f, 1e-4f);
}

TEST_F(OgreConnectionTest, EmptyMeshGetsTheUnitBoxAndNoTargetsLeaveAnEmptyUnion) {
    Ogre::MeshPtr empty = Ogre::MeshManager::getSingleton().createManual("empty.mesh", Ogre::RGN_DEFAULT);
    empty->_setBounds(Ogre::AxisAlignedBox::BOX_NULL);
    empty->load();
    root()->createChildSceneNode()->attachObject(sceneManager->createEntity("nothing", "empty.mesh"));
    auto camera = cameraWithTargets({"nothing"});
    Orvane::updateCameraTargets(camera, sceneManager, false);
    // The mesh has no extent and the node sits at the origin, so 0.5 is the centre of a box that
    // spans 0 to 1, not -0.5 to 0.5.
    EXPECT_FLOAT_EQ(camera->targets[0].first->frame.translation.y, 0.5f);

    auto bare = cameraWithTargets({});
    const G3D::AABox united = Orvane::updateCameraTargets(bare, sceneManager, false);
    // G3D marks an empty box with NaN corners, so a caller must test for it before computing with
    // low() and high().
    EXPECT_TRUE(united.low().isNaN());
    EXPECT_TRUE(bare->parametersRange.lookAtBounds.isEmpty());
}

TEST_F(OgreConnectionTest, UnknownTargetNameRaisesOgresException) {
    auto camera = cameraWithTargets({"ghost"});
    // Ogre's scene manager throws for an unknown entity name, and the update lets the exception
    // through instead of skipping the target.
    EXPECT_THROW(Orvane::updateCameraTargets(camera, sceneManager, false), Ogre::ItemIdentityException);
}

TEST_F(OgreConnectionTest, CollisionModeMovesOnlyAnimatedObjects) {
    Ogre::Entity* still = boxAt("still", Ogre::Vector3(0, 0, -5));
    orvane_test::MakeSkinnedBoxMesh("figure.mesh", {"Root"});
    Ogre::Entity* figure = sceneManager->createEntity("figure", "figure.mesh");
    root()->createChildSceneNode(Ogre::Vector3(4, 0, -5))->attachObject(figure);
    auto camera = cameraWithTargets({"figure"});
    camera->collisionWorld = newWorld();
    Orvane::addToCollisionWorld(camera->collisionWorld, root());

    // Both nodes rise by 7 after they were entered. The still entity's pose is taken when it is
    // added and stays at y 0 in Bullet; the animated one is re-posed and follows to 7.
    still->getParentSceneNode()->setPosition(0, 7, -5);
    figure->getParentSceneNode()->setPosition(4, 7, -5);
    Orvane::updateCameraTargets(camera, sceneManager, true);

    EXPECT_NEAR(
        camera->collisionWorld->getObject("still")->collisionObject->getWorldTransform().getOrigin().y(),
        0.0f, 1e-5f);
    EXPECT_NEAR(
        camera->collisionWorld->getObject("figure")->collisionObject->getWorldTransform().getOrigin().y(),
        7.0f, 1e-5f);
    EXPECT_EQ(camera->targets[0].first->userData, figure);
}

} // namespace
