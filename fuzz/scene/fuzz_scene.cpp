// Fuzzes the XML text form of the scene loader: every input must end in a loaded scene or in one of the
// loader's Ogre exceptions, never in a crash, a hang or another kind of exception.
//
// The loader runs on a window-less Ogre (no render system, Ogre's system-memory buffers), with a box mesh
// "box.mesh", a skinned mesh "skinned.mesh" with bones "root" and "hand", and three model files
// ("crate.model", "nested.model", "rig.model") in the default resource group, so that inputs can reach
// entities, bone attachments and model instances; "rig.model" has unnamed nodes, bone attachments and
// keyframes; a particle system template "Smoke". scene.dict beside this file names the format's elements,
// attributes and keywords.
#include "DioramaScene.h"

#include <OGRE/Ogre.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

Ogre::MeshPtr MakeBox(const Ogre::String& name) {
    Ogre::ManualObject manual(name + "_builder");
    manual.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST, Ogre::RGN_DEFAULT);
    for (int corner = 0; corner < 8; ++corner)
        manual.position((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                        (corner & 4) ? 1.0f : -1.0f);
    static const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                     {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& face : faces)
        manual.triangle(face[0], face[1], face[2]);
    manual.end();
    return manual.convertToMesh(name, Ogre::RGN_DEFAULT);
}

void MakeMeshes() {
    MakeBox("box.mesh");
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("skinned.skeleton", Ogre::RGN_DEFAULT);
    Ogre::Bone* root = skeleton->createBone("root");
    root->addChild(skeleton->createBone("hand"));
    skeleton->setBindingPose();
    Ogre::MeshPtr skinned = MakeBox("skinned.mesh");
    skinned->_notifySkeleton(skeleton);
}

struct Ogre_ {
    Ogre_() {
        logManager = new Ogre::LogManager();
        logManager->createLog("fuzz_scene.log", true, false, true);
        root = new Ogre::Root("", "", "");
        bufferManager = new Ogre::DefaultHardwareBufferManager();
        Ogre::MaterialManager::getSingleton().initialise();

        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp ? tmp : "/tmp") + "/fuzz_scene_models";
        Ogre::String command = "mkdir -p '" + folder + "'";
        if (std::system(command.c_str()) != 0)
            std::abort();
        std::ofstream(folder + "/crate.model")
            << R"(<node name="root"><entity name="body" meshFile="box.mesh"/><light name="lamp" type="spot"/>)"
               R"(<node name="child" modelFile="nested.model"><camera name="cam"/></node>)"
               R"(<animations><animation name="bob" length="1"><keyframe time="0"/></animation></animations></node>)";
        // Unnamed nodes, bone attachments and keyframes of a model.
        std::ofstream(folder + "/rig.model")
            << R"(<node><node><entity name="body" meshFile="skinned.mesh"><boneAttachments>)"
               R"(<boneAttachment bone="hand"><rotation qw="1" qx="0" qy="0" qz="0"/><light name="torch"/></boneAttachment>)"
               R"(<boneAttachment bone="root"/></boneAttachments></entity></node>)"
               R"(<node><camera name="eye" fov="1"><clipping near="1" far="100"/></camera>)"
               R"(<animations><animation name="turn" length="2"><keyframe time="1"><rotation angle="1" axisX="0" axisY="1" axisZ="0"/></keyframe></animation></animations></node></node>)";
        std::ofstream(folder + "/nested.model")
            << R"(<node name="inner"><billboardSet name="signs"><billboard width="1" height="1"/></billboardSet>)"
               R"(<plane name="floor"><normal x="0" y="1" z="0"/></plane></node>)";
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder, "FileSystem",
                                                                       Ogre::RGN_DEFAULT);
        MakeMeshes();
        // A template without emitters, so that particle systems are made too (the seeds name "Smoke").
        // Root::initialise, which a window-less root never calls, registers the billboard renderer and makes
        // the controller manager that an attached particle system needs.
        Ogre::ParticleSystemManager::getSingleton()._initialise();
        controllerManager = new Ogre::ControllerManager();
        Ogre::ParticleSystemManager::getSingleton().createTemplate("Smoke", Ogre::RGN_DEFAULT);
    }

    Ogre::LogManager* logManager;
    Ogre::Root* root;
    Ogre::HardwareBufferManager* bufferManager;
    Ogre::ControllerManager* controllerManager;
    std::string folder;
};

// A callback that takes part in every report, so that the reporting paths run too.
struct Listener : Diorama::DioramaSceneCallback {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Ogre_ ogre;
    const std::string text(reinterpret_cast<const char*>(data), size);

    Ogre::SceneManager* sceneManager = ogre.root->createSceneManager("DefaultSceneManager", "fuzz");
    {
        Diorama::DioramaScene loader;
        Listener listener;
        try {
            loader.Load(text, nullptr,
                        Diorama::DioramaScene::LOAD_FROM_XML_TEXT |
                            Diorama::DioramaScene::LOAD_DEFAULT_LIGHTING,
                        sceneManager, nullptr, &listener, Ogre::RGN_DEFAULT);
        } catch (const Ogre::Exception&) {
            // One of the loader's failures: the input was refused cleanly.
        }
    }
    ogre.root->destroySceneManager(sceneManager);
    // Plane meshes of the input stay in the mesh manager; the next input starts from the fixed meshes.
    // (The fixed meshes stay: a skeleton made by hand frees its bones only when loaded from a file.)
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    std::vector<Ogre::ResourcePtr> made;
    for (Ogre::ResourceManager::ResourceMapIterator mesh = meshes.getResourceIterator();
         mesh.hasMoreElements();) {
        Ogre::ResourcePtr resource = mesh.getNext();
        if (resource->getName() != "box.mesh" && resource->getName() != "skinned.mesh")
            made.push_back(resource);
    }
    for (const Ogre::ResourcePtr& mesh : made)
        meshes.remove(mesh);
    return 0;
}
