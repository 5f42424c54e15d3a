/*
 * Checks the scene record types: their default values, what a copy shares or drops, who destroys
 * owned objects, and where a movable object ends up when it is attached. The record tests build
 * plain values and need no scene. Ownership is observed through a static count of live lights,
 * which each test that reads it first sets back to zero. The attachment tests share a fixture that
 * supplies an entity with a skeleton in a headless Ogre scene.
 */
#include "DioramaTypes.h"

#include "HeadlessOgre.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Diorama::Types;

namespace {

// Counts live instances so that a test can see an owned record being destroyed.
struct CountedLight : LightParameters {
    static int alive;
    CountedLight() { ++alive; }
    // The override compiles only because the base destructor is virtual, which is also what lets a
    // delete through a base pointer reach this decrement.
    ~CountedLight() override { --alive; }
};
int CountedLight::alive = 0;

} // namespace

TEST(ObjectExtraData, CopyBelongsToNothingAndSharesNoteTracks) {
    ObjectExtraData source;
    // The two made-up addresses are only markers. Being non-null, they prove that the nulls in the
    // copy come from the copy constructor dropping the pointers.
    source.node = reinterpret_cast<Ogre::Node*>(0x10);
    source.object = reinterpret_cast<Ogre::MovableObject*>(0x20);
    source.id = "id";
    source.userDataReference = "ref";
    source.userData = "data";
    source.receiveShadows = true;
    source.noteTracks.reset(new NoteTracks(1));

    ObjectExtraData copy(source);

    EXPECT_EQ(copy.node, nullptr);
    EXPECT_EQ(copy.object, nullptr);
    EXPECT_EQ(copy.id, "id");
    EXPECT_EQ(copy.userDataReference, "ref");
    EXPECT_EQ(copy.userData, "data");
    EXPECT_TRUE(copy.receiveShadows);
    // Equal addresses mean that both records hold the same tracks, so a change made through one
    // shows in the other.
    EXPECT_EQ(copy.noteTracks.get(), source.noteTracks.get());
}

// Fixes the defaults that a light keeps when nothing sets them. The angles are compared with float
// tolerance, since a conversion between radians and degrees need not be exact.
TEST(ParameterRecords, LightDefaultsPutTheInnerSpotlightAngleAboveTheOuter) {
    LightParameters light;
    EXPECT_EQ(light.objectType, ObjectParameters::LIGHT);
    EXPECT_FLOAT_EQ(light.spotlightInnerAngle.valueDegrees(), 40);
    EXPECT_FLOAT_EQ(light.spotlightOuterAngle.valueDegrees(), 30);
    EXPECT_EQ(light.lightType, Ogre::Light::LT_POINT);
    EXPECT_EQ(light.diffuseColor, Ogre::ColourValue::White);
    EXPECT_EQ(light.specularColor, Ogre::ColourValue::Black);
    EXPECT_FLOAT_EQ(light.attenuationRange, 100000);
    EXPECT_FLOAT_EQ(light.attenuationConstant, 1);
    EXPECT_EQ(light.direction, Ogre::Vector3::UNIT_Z);
    // 50 is Ogre's main render queue, the same number that ParseRenderQueue gives for "main".
    EXPECT_EQ(light.renderQueue, 50);
    EXPECT_EQ(light.visibility, OBJECT_VISIBILITY_DEFAULT);
}

TEST(ParameterRecords, CameraDefaultsLookDownNegativeZ) {
    CameraParameters camera;
    EXPECT_EQ(camera.objectType, ObjectParameters::CAMERA);
    EXPECT_EQ(camera.direction, Ogre::Vector3::NEGATIVE_UNIT_Z);
    // 1.5707963 is half of pi, so the default vertical field of view is 90 degrees.
    EXPECT_FLOAT_EQ(camera.fovy.valueRadians(), 1.5707963f);
    EXPECT_FLOAT_EQ(camera.nearClip, 100);
    EXPECT_FLOAT_EQ(camera.farClip, 100000);
    EXPECT_EQ(camera.projectionType, Ogre::PT_PERSPECTIVE);
    EXPECT_EQ(camera.orientation, Ogre::Quaternion::IDENTITY);
}

TEST(ParameterRecords, OtherKindsCarryTheirTypeAndDefaults) {
    EntityParameters entity;
    EXPECT_EQ(entity.objectType, ObjectParameters::ENTITY);
    // 5 is static (1) plus write-only (4), the value that the keyword "StaticWriteOnly" parses to.
    EXPECT_EQ(entity.vertexBufferUsage, 5);
    EXPECT_EQ(entity.indexBufferUsage, 5);
    EXPECT_TRUE(entity.castShadows);

    BillboardSetParameters billboards;
    EXPECT_EQ(billboards.objectType, ObjectParameters::BILLBOARD_SET);
    EXPECT_EQ(billboards.origin, Ogre::BBO_CENTER);
    EXPECT_EQ(billboards.rotationType, Ogre::BBR_TEXCOORD);
    EXPECT_TRUE(billboards.autoExtendPool);
    BillboardSetParameters::Billboard billboard;
    EXPECT_EQ(billboard.color, Ogre::ColourValue::White);
    EXPECT_EQ(billboard.texCoordRectangle.width(), 0);

    PlaneParameters plane;
    EXPECT_EQ(plane.objectType, ObjectParameters::PLANE);
    EXPECT_EQ(plane.upVector, Ogre::Vector3::UNIT_Z);
    EXPECT_TRUE(plane.createMovablePlane);

    EXPECT_EQ(ParticleSystemParameters().objectType, ObjectParameters::PARTICLE_SYSTEM);

    NodeAnimationParameters animation;
    EXPECT_EQ(animation.interpolationMode, Ogre::Animation::IM_SPLINE);
    EXPECT_EQ(animation.rotationInterpolationMode, Ogre::Animation::RIM_LINEAR);
    EXPECT_TRUE(animation.enable);
    EXPECT_TRUE(animation.looping);

    // The cast gives the null the type of a camera pointer, which selects the constructor. No
    // camera is needed because only the defaults are read.
    LookTarget look(static_cast<Ogre::Camera*>(nullptr));
    EXPECT_EQ(look.relativeTo, Ogre::Node::TS_LOCAL);
    EXPECT_EQ(look.localDirection, Ogre::Vector3::NEGATIVE_UNIT_Z);
}

// Places one counted light at each depth an owner can hold it: directly in the node, on a bone of
// an entity in the node, and in a child node. Leaving the inner scope must destroy all three.
TEST(NodeParameters, DestroysItsObjectsAndTheObjectsOnTheirBones) {
    CountedLight::alive = 0;
    {
        NodeParameters node;
        node.objects.push_back(new CountedLight);
        EntityParameters* entity = new EntityParameters;
        // Only the first of the two attachments gets an object, so destruction also passes over
        // one that was given none.
        entity->boneAttachments.resize(2);
        entity->boneAttachments[0].object = new CountedLight;
        node.objects.push_back(entity);
        node.childNodes.resize(1);
        node.childNodes[0].objects.push_back(new CountedLight);
        EXPECT_EQ(CountedLight::alive, 3);
    }
    EXPECT_EQ(CountedLight::alive, 0);
}

TEST(NodeParameters, CopiesDefaultRecordsMemberByMember) {
    NodeParameters source;
    source.name = "n";
    source.modelFile = "m.xml";
    source.visibility = NODE_HIDDEN;
    source.position = Ogre::Vector3(1, 2, 3);
    source.extraData.reset(new ObjectExtraData);
    source.childNodes.resize(2);
    source.animations.resize(1);

    NodeParameters copy;
    // Assigning to an existing record, rather than initialising it, exercises the assignment
    // operator. It is allowed here because no node in the tree holds an object.
    copy = source;
    EXPECT_EQ(copy.name, "n");
    EXPECT_EQ(copy.modelFile, "m.xml");
    EXPECT_EQ(copy.visibility, NODE_HIDDEN);
    EXPECT_EQ(copy.position, Ogre::Vector3(1, 2, 3));
    // The extra data is shared by pointer, unlike the name and position, which are separate values
    // in each record.
    EXPECT_EQ(copy.extraData.get(), source.extraData.get());
    EXPECT_EQ(copy.childNodes.size(), 2u);
    EXPECT_EQ(copy.animations.size(), 1u);
}

// Every owned record keeps exactly one owner: copying an owner is refused, moving hands it over.
TEST(NodeParameters, RefusesToCopyOwnedObjectsAndMovesThem) {
    CountedLight::alive = 0;
    {
        NodeParameters owner;
        owner.childNodes.resize(1);
        // The object sits in a child, so the refusal must also cover objects held deeper in the
        // tree.
        owner.childNodes[0].objects.push_back(new CountedLight);

        // The braces create a temporary copy. With parentheses the statement would declare a new
        // variable called owner and test nothing.
        EXPECT_THROW(NodeParameters{owner}, Ogre::InvalidStateException);
        NodeParameters target;
        EXPECT_THROW(target = owner, Ogre::InvalidStateException);

        // Moving after two refused copies also shows that the failures left the owner's content in
        // place.
        NodeParameters moved(std::move(owner));
        ASSERT_EQ(moved.childNodes.size(), 1u);
        EXPECT_EQ(moved.childNodes[0].objects.size(), 1u);
        // Growing a list of filled nodes moves them.
        std::vector<NodeParameters> list;
        list.push_back(std::move(moved));
        // When a vector of copyable elements grows, it moves them only if their move constructor
        // is noexcept. Otherwise it would copy, and the copy of this filled node would throw.
        list.resize(20);
        EXPECT_EQ(CountedLight::alive, 1);
    }
    EXPECT_EQ(CountedLight::alive, 0);

    EntityParameters::BoneAttachment attachment;
    attachment.object = new CountedLight;
    EXPECT_THROW(EntityParameters::BoneAttachment{attachment}, Ogre::InvalidStateException);
    EntityParameters::BoneAttachment moved(std::move(attachment));
    // The source must give up its pointer, or both attachments would destroy the same light.
    EXPECT_EQ(attachment.object, nullptr);
    EXPECT_NE(moved.object, nullptr);
}

// Supplies a scene with one entity, figure, whose skeleton has the bones "root" and "hand".
class MovableObjectOwnerTest : public orvane_test::HeadlessOgreTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the lines below use its sceneManager.
        HeadlessOgreTest::SetUp();
        orvane_test::MakeSkinnedBoxMesh("figure.mesh", {"root", "hand"});
        figure = sceneManager->createEntity("figure", "figure.mesh");
        sceneManager->getRootSceneNode()->createChildSceneNode("figureNode")->attachObject(figure);
    }

    // Created by the scene manager, which owns it, so the fixture does not delete it.
    Ogre::Entity* figure = nullptr;
    const Ogre::Vector3 offsetPosition{1, 2, 3};
    // Position, scale and rotation all differ from the identity transform, so losing any one of
    // them on the way to the tag point is noticed.
    const Ogre::Vector3 offsetScale{2, 2, 2};
    const Ogre::Quaternion offsetRotation{Ogre::Radian(0.5f), Ogre::Vector3::UNIT_Y};
};

// With both a node and a bone available the node wins, and nothing is added to the entity.
TEST_F(MovableObjectOwnerTest, AttachesToTheNodeBeforeTheBone) {
    Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode("owner");
    MovableObjectOwner owner(figure, "hand", offsetPosition, offsetScale, offsetRotation);
    owner.node = node;
    Ogre::Light* light = sceneManager->createLight("light");

    owner.Attach(light);

    EXPECT_EQ(light->getParentSceneNode(), node);
    EXPECT_EQ(figure->getAttachedObjects().size(), 0u);
}

TEST_F(MovableObjectOwnerTest, AttachesToTheBoneWithTheOffset) {
    MovableObjectOwner owner(figure, "hand", offsetPosition, offsetScale, offsetRotation);
    Ogre::Light* light = sceneManager->createLight("light");

    owner.Attach(light);

    ASSERT_EQ(figure->getAttachedObjects().size(), 1u);
    // Ogre puts a tag point between a bone and the attached object. The light's parent is
    // therefore the tag point, which carries the offset, and the bone is one step further up.
    Ogre::Node* tagPoint = light->getParentNode();
    ASSERT_NE(tagPoint, nullptr);
    EXPECT_EQ(tagPoint->getParent()->getName(), "hand");
    EXPECT_EQ(tagPoint->getPosition(), offsetPosition);
    EXPECT_EQ(tagPoint->getScale(), offsetScale);
    EXPECT_EQ(tagPoint->getOrientation(), offsetRotation);
}

TEST_F(MovableObjectOwnerTest, AttachEmptyMakesABareTagPointWithTheOffset) {
    MovableObjectOwner owner(figure, "hand", offsetPosition, offsetScale, offsetRotation);

    owner.AttachEmpty();

    // Without an object whose parent could be asked for, the tag point is found through the bone's
    // children.
    Ogre::Bone* hand = figure->getSkeleton()->getBone("hand");
    ASSERT_EQ(hand->numChildren(), 1u);
    Ogre::Node* tagPoint = hand->getChild(0);
    EXPECT_EQ(tagPoint->getPosition(), offsetPosition);
    EXPECT_EQ(tagPoint->getScale(), offsetScale);
    EXPECT_EQ(tagPoint->getOrientation(), offsetRotation);
}

// Having neither a node nor a bone name is not an error: both calls return and leave the light and
// the skeleton untouched. A default-constructed owner behaves the same way.
TEST_F(MovableObjectOwnerTest, WithoutNodeOrBoneNameNothingIsAttached) {
    MovableObjectOwner owner(figure, "", offsetPosition, offsetScale, offsetRotation);
    Ogre::Light* light = sceneManager->createLight("light");

    owner.Attach(light);
    owner.AttachEmpty();
    MovableObjectOwner().Attach(light);

    EXPECT_FALSE(light->isAttached());
    EXPECT_EQ(figure->getAttachedObjects().size(), 0u);
    EXPECT_EQ(figure->getSkeleton()->getBone("hand")->numChildren(), 0u);
}

TEST_F(MovableObjectOwnerTest, AttachEmptyOnAnEntityWithoutSkeletonFails) {
    orvane_test::MakeBoxMesh("box.mesh", Ogre::Vector3(1, 1, 1));
    Ogre::Entity* box = sceneManager->createEntity("box", "box.mesh");
    MovableObjectOwner owner(box, "hand", offsetPosition, offsetScale, offsetRotation);

    // The exception is caught by hand because its text matters too: it must name the entity,
    // "box", and not the mesh "box.mesh".
    try {
        owner.AttachEmpty();
        FAIL() << "no exception";
    } catch (const Ogre::InvalidParametersException& error) {
        EXPECT_EQ(error.getDescription(), "Entity box has no skeleton to attach to");
    }
}
