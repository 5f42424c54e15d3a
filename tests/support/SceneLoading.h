#pragma once

// Helpers for tests of the scene loader on the headless Ogre fixture:
//     class MyTest : public orvane_test::SceneLoaderTest {};
//     TEST_F(MyTest, Something) {
//         LoadText(R"(<scene><nodes><node name="a"/></nodes></scene>)");
//         EXPECT_TRUE(sceneManager->hasSceneNode("a"));
//     }
// `events` records the name of every callback operation of the load in order, with a few arguments
// where they tell loads apart (see EventLog).

#include "DioramaScene.h"
#include "HeadlessOgre.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace orvane_test {

// Records the loader's callback operations by name. Operations about a named thing append ":" and the
// name ("CreatedEntity:box"); UpdatedLoadProgress appends the progress; FinishedLoadingScene its result.
class EventLog : public Diorama::DioramaSceneCallback {
public:
    std::vector<std::string> events;
    std::vector<Ogre::SharedPtr<Diorama::Types::ObjectExtraData>> extraData;
    std::vector<float> progress;
    std::string openedFileName;

    // Names of the recorded events that start with `prefix`, in order.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& event : events)
            if (event.compare(0, prefix.size(), prefix) == 0)
                found.push_back(event);
        return found;
    }

    void StartedLoadingScene(Diorama::DioramaScene*) override { events.push_back("StartedLoadingScene"); }
    void CreatedSceneManager(Diorama::DioramaScene*, Ogre::SceneManager*) override {
        events.push_back("CreatedSceneManager");
    }
    void LoadedSceneUserData(Diorama::DioramaScene*, const String& reference, const String& data) override {
        events.push_back("LoadedSceneUserData:" + reference + "/" + data);
    }
    void StartedLoadingResourceLocations(Diorama::DioramaScene*) override {
        events.push_back("StartedLoadingResourceLocations");
    }
    void FinishedLoadingResourceLocations(Diorama::DioramaScene*,
                                          const Diorama::DioramaScene::ResourceLocations&) override {
        events.push_back("FinishedLoadingResourceLocations");
    }
    void OpeningSceneFile(Diorama::DioramaScene*, String& fileName, String&) override {
        openedFileName = fileName;
        events.push_back("OpeningSceneFile");
    }
    void CreatingEntity(Diorama::DioramaScene*, Diorama::Types::EntityParameters& parameters) override {
        events.push_back("CreatingEntity:" + parameters.name);
    }
    void CreatingPlane(Diorama::DioramaScene*, Diorama::Types::PlaneParameters& parameters) override {
        events.push_back("CreatingPlane:" + parameters.name);
    }
    void CreatingNodeAnimation(Diorama::DioramaScene*,
                               Diorama::Types::NodeAnimationParameters& parameters) override {
        events.push_back("CreatingNodeAnimation:" + parameters.name);
    }
    void CreatedLight(Diorama::DioramaScene*, Ogre::Light* light) override {
        events.push_back("CreatedLight:" + light->getName());
    }
    void CreatedCamera(Diorama::DioramaScene*, Ogre::Camera* camera) override {
        events.push_back("CreatedCamera:" + camera->getName());
    }
    void CreatedMesh(Diorama::DioramaScene*, Ogre::Mesh* mesh) override {
        events.push_back("CreatedMesh:" + mesh->getName());
    }
    void CreatedEntity(Diorama::DioramaScene*, Ogre::Entity* entity) override {
        events.push_back("CreatedEntity:" + entity->getName());
    }
    void CreatedParticleSystem(Diorama::DioramaScene*, Ogre::ParticleSystem* system) override {
        events.push_back("CreatedParticleSystem:" + system->getName());
    }
    void CreatedBillboardSet(Diorama::DioramaScene*, Ogre::BillboardSet* set) override {
        events.push_back("CreatedBillboardSet:" + set->getName());
    }
    void CreatedPlane(Diorama::DioramaScene*, const Ogre::Plane&, Ogre::Entity* entity) override {
        events.push_back("CreatedPlane:" + entity->getName());
    }
    void CreatedMovableObject(Diorama::DioramaScene*, Ogre::MovableObject* object) override {
        events.push_back("CreatedMovableObject:" + object->getName());
    }
    void CreatedNodeAnimation(Diorama::DioramaScene*, Ogre::SceneNode*, Ogre::Animation* animation) override {
        events.push_back("CreatedNodeAnimation:" + animation->getName());
    }
    void CreatedNodeAnimationTrack(Diorama::DioramaScene*, Ogre::SceneNode* node, Ogre::NodeAnimationTrack*,
                                   bool, bool) override {
        events.push_back("CreatedNodeAnimationTrack:" + node->getName());
    }
    void CreatedNodeAnimationState(Diorama::DioramaScene*, Ogre::SceneNode*,
                                   Ogre::AnimationState* state) override {
        events.push_back("CreatedNodeAnimationState:" + state->getAnimationName());
    }
    void StartedCreatingNode(Diorama::DioramaScene*, Ogre::SceneNode* node) override {
        events.push_back("StartedCreatingNode:" + node->getName());
    }
    void FinishedCreatingNode(Diorama::DioramaScene*, Ogre::SceneNode* node) override {
        events.push_back("FinishedCreatingNode:" + node->getName());
    }
    void HandleObjectExtraData(Ogre::SharedPtr<Diorama::Types::ObjectExtraData> data) override {
        extraData.push_back(data);
        events.push_back("HandleObjectExtraData");
    }
    void UpdatedLoadProgress(Diorama::DioramaScene*, float value) override {
        progress.push_back(value);
        events.push_back("UpdatedLoadProgress");
    }
    void FinishedLoadingScene(Diorama::DioramaScene*, bool success) override {
        events.push_back(success ? "FinishedLoadingScene:true" : "FinishedLoadingScene:false");
    }
};

// What a failing call is expected to raise: the Ogre exception class, description and source. Ogre 1.12
// keeps no error number in its exceptions; the class stands for it (ItemIdentityException is number 4,
// and so on).
struct ExpectedOgreFailure {
    const std::type_info* type;
    std::string description;
    std::string source;
};

// Runs `action` and checks that it raises exactly the expected Ogre exception.
inline void ExpectOgreFailure(const std::function<void()>& action, const ExpectedOgreFailure& expected) {
    try {
        action();
        ADD_FAILURE() << "no exception; expected: " << expected.description;
    } catch (const Ogre::Exception& failure) {
        EXPECT_EQ(typeid(failure).name(), std::string(expected.type->name()));
        EXPECT_EQ(failure.getDescription(), expected.description);
        EXPECT_EQ(failure.getSource(), expected.source);
    }
}

// A fresh loader per test over the headless fixture's scene manager.
class SceneLoaderTest : public HeadlessOgreTest {
protected:
    void TearDown() override {
        loader.Destroy();
        HeadlessOgreTest::TearDown();
    }

    // Loads XML text into the fixture's scene manager with the event log as callback.
    void LoadText(const std::string& xml, int options = 0) {
        loader.Load(xml, nullptr, options | Diorama::DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, nullptr,
                    &events, Ogre::RGN_DEFAULT);
    }

    Diorama::DioramaScene loader;
    EventLog events;
};

} // namespace orvane_test
