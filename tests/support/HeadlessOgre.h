#pragma once

// A window-less Ogre for loader tests: one Ogre::Root per test program, without render system and
// without plug-ins, with Ogre's default (system-memory) hardware buffer manager, so that meshes,
// entities, lights, cameras and nodes can be made in a plain "DefaultSceneManager".
//
// Use:
//     class MyTest : public orvane_test::HeadlessOgreTest {};
//     TEST_F(MyTest, Something) {
//         orvane_test::MakeBoxMesh("box.mesh", Ogre::Vector3(1, 1, 1), {"MatA", "MatB"});
//         Ogre::Entity* entity = sceneManager->createEntity("box", "box.mesh");
//         ...
//     }
// Each test gets a fresh scene manager. At the end of each test the fixture removes every mesh and
// skeleton, destroys every resource group other than Ogre's built-in ones, removes the resource
// locations the test added to the default group and puts the mesh bounds padding back to Ogre's
// default. Materials a test creates stay: give them names of their own.
//
// What needs a render system (render textures, capabilities, shaders) is out of reach here.

#include <OGRE/Ogre.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreTagPoint.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane_test {

class HeadlessOgre {
public:
    // The process's root, made on first use. When a root exists already (a windowed fixture made
    // one), that root is used and left alone.
    static HeadlessOgre& Instance() {
        static HeadlessOgre* instance = nullptr;
        if (instance == nullptr) {
            instance = new HeadlessOgre();
            ::testing::AddGlobalTestEnvironment(new Teardown(instance));
        }
        return *instance;
    }

    Ogre::Root* Root() const { return root; }

    // A new "DefaultSceneManager" with a unique instance name.
    Ogre::SceneManager* CreateSceneManager() {
        return root->createSceneManager("DefaultSceneManager",
                                        "HeadlessOgreScene" + std::to_string(++sceneCount));
    }

    void DestroySceneManager(Ogre::SceneManager* sceneManager) { root->destroySceneManager(sceneManager); }

    // Puts the resource system back to what a fresh root has: no meshes, no skeletons, only the
    // built-in groups, no locations in the default group, Ogre's default padding of mesh bounds.
    static void ResetResources() {
        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(0.01f);
        Ogre::SkeletonManager::getSingleton().removeAll();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        for (const Ogre::String& group : groups.getResourceGroups()) {
            if (group == Ogre::RGN_DEFAULT || group == Ogre::RGN_AUTODETECT || group == Ogre::RGN_INTERNAL)
                continue;
            groups.destroyResourceGroup(group);
        }
        std::vector<Ogre::String> locations;
        for (const Ogre::ResourceGroupManager::ResourceLocation& location :
             groups.getResourceLocationList(Ogre::RGN_DEFAULT))
            locations.push_back(location.archive->getName());
        for (const Ogre::String& location : locations)
            groups.removeResourceLocation(location, Ogre::RGN_DEFAULT);
    }

private:
    struct Teardown : ::testing::Environment {
        explicit Teardown(HeadlessOgre* ogre) : instance(ogre) {}
        void TearDown() override { delete instance; }
        HeadlessOgre* instance;
    };

    HeadlessOgre() {
        if (Ogre::Root::getSingletonPtr() != nullptr) {
            root = Ogre::Root::getSingletonPtr();
            return;
        }
        logManager = new Ogre::LogManager();
        // Quiet: no file, no console.
        logManager->createLog("HeadlessOgre.log", true, false, true);
        root = new Ogre::Root("", "", "");
        ownsRoot = true;
        bufferManager = new Ogre::DefaultHardwareBufferManager();
        Ogre::MaterialManager::getSingleton().initialise();
    }

    ~HeadlessOgre() {
        if (!ownsRoot)
            return;
        // The root frees its meshes through the buffer manager, so the manager goes last but the log.
        delete root;
        delete bufferManager;
        delete logManager;
    }

    Ogre::Root* root = nullptr;
    Ogre::LogManager* logManager = nullptr;
    Ogre::HardwareBufferManager* bufferManager = nullptr;
    bool ownsRoot = false;
    int sceneCount = 0;
};

// Fixture: a fresh scene manager per test, resources reset after it.
class HeadlessOgreTest : public ::testing::Test {
protected:
    void SetUp() override { sceneManager = HeadlessOgre::Instance().CreateSceneManager(); }

    void TearDown() override {
        HeadlessOgre::Instance().DestroySceneManager(sceneManager);
        sceneManager = nullptr;
        HeadlessOgre::ResetResources();
    }

    Ogre::SceneManager* sceneManager = nullptr;
};

// A box mesh centred on the origin with one submesh per material name (each submesh is the whole
// box), made in `group`. Returns the mesh, which the mesh manager also holds.
inline Ogre::MeshPtr MakeBoxMesh(const Ogre::String& meshName, const Ogre::Vector3& halfSize,
                                 const std::vector<Ogre::String>& subMeshMaterials = {"BaseWhite"},
                                 const Ogre::String& group = Ogre::RGN_DEFAULT) {
    Ogre::ManualObject manual(meshName + "_builder");
    for (const Ogre::String& material : subMeshMaterials) {
        manual.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST, group);
        for (int corner = 0; corner < 8; ++corner) {
            const Ogre::Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                     (corner & 4) ? 1.0f : -1.0f);
            manual.position(sign * halfSize);
            manual.normal(sign.normalisedCopy());
        }
        static const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                         {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
        for (const auto& face : faces)
            manual.triangle(face[0], face[1], face[2]);
        manual.end();
    }
    return manual.convertToMesh(meshName, group);
}

// A box mesh (as MakeBoxMesh, one submesh) with a skeleton "<meshName>.skeleton" whose bones are
// `boneNames`, the first the root and the others its children. Vertices are bound to the root bone.
inline Ogre::MeshPtr MakeSkinnedBoxMesh(const Ogre::String& meshName,
                                        const std::vector<Ogre::String>& boneNames,
                                        const Ogre::String& group = Ogre::RGN_DEFAULT) {
    const Ogre::String skeletonName = meshName + ".skeleton";
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(skeletonName, group, true);
    // Loaded before its bones are made, so that unloading it frees them again.
    skeleton->load();
    Ogre::Bone* rootBone = nullptr;
    for (const Ogre::String& boneName : boneNames) {
        Ogre::Bone* bone = skeleton->createBone(boneName);
        if (rootBone == nullptr)
            rootBone = bone;
        else
            rootBone->addChild(bone);
    }
    skeleton->setBindingPose();

    Ogre::MeshPtr mesh = MakeBoxMesh(meshName, Ogre::Vector3(1, 1, 1), {"BaseWhite"}, group);
    mesh->_notifySkeleton(skeleton);
    Ogre::SubMesh* subMesh = mesh->getSubMesh(0);
    for (size_t vertex = 0; vertex < subMesh->vertexData->vertexCount; ++vertex) {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = static_cast<unsigned int>(vertex);
        assignment.boneIndex = 0;
        assignment.weight = 1.0f;
        subMesh->addBoneAssignment(assignment);
    }
    mesh->_compileBoneAssignments();
    return mesh;
}

} // namespace orvane_test
