// Model instances of particle systems, which need the initialised root of a window: their unnamed ones are
// named as other objects are, and a name the scene holds already is refused naming the model file and node.
#include "DioramaScene.h"

#include "SceneLoading.h"
#include "ScratchDirectory.h"
#include "WindowedOgre.h"

#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreParticleSystemManager.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Diorama::DioramaScene;

const char* const GROUP = "ModelWindowTest";
const char* const PUFF = "ModelWindowTest/Puff";

class DioramaModelWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (WindowedOgre::anotherRootRuns())
            GTEST_SKIP() << "needs a process without a window-less Ogre root";
        ogre = &WindowedOgre::get();
        sceneManager = ogre->newSceneManager("DioramaModelWindowTest");
        // A template without emitters: the instance only needs something to copy.
        Ogre::ParticleSystemManager::getSingleton().createTemplate(PUFF, GROUP);
    }

    void TearDown() override {
        if (!ogre)
            return;
        loader.Destroy();
        ogre->root->destroySceneManager(sceneManager);
        Ogre::ParticleSystemManager::getSingleton().removeTemplate(PUFF);
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(GROUP);
    }

    // The model file goes where the group finds it; a folder location knows only the files it held when it
    // was added.
    void LoadWithModel(const std::string& model, const std::string& sceneNodes) {
        scratch.WriteFile("puff.model", model);
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(scratch.Path(), "FileSystem", GROUP);
        loader.Load("<scene><nodes>" + sceneNodes + "</nodes></scene>", ogre->window,
                    DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, nullptr, &events, GROUP);
    }

    WindowedOgre* ogre = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    orvane_test::ScratchDirectory scratch;
    DioramaScene loader;
    orvane_test::EventLog events;
};

TEST_F(DioramaModelWindowTest, FirstUnnamedParticleSystemKeepsThePrefixAndTheNextGetsANameOfItsOwn) {
    LoadWithModel(R"(<node><particleSystem file="ModelWindowTest/Puff"/>
        <node><particleSystem file="ModelWindowTest/Puff"/></node></node>)",
                  R"(<node name="house" modelFile="puff.model"/>)");

    Ogre::SceneNode* content =
        static_cast<Ogre::SceneNode*>(sceneManager->getSceneNode("house")->getChild(0));
    EXPECT_EQ(content->getAttachedObject(0)->getName(), "house");
    const std::string second =
        static_cast<Ogre::SceneNode*>(content->getChild(0))->getAttachedObject(0)->getName();
    EXPECT_EQ(second.compare(0, 13, "houseUnnamed_"), 0) << second;
    EXPECT_TRUE(sceneManager->hasParticleSystem(second));
}

TEST_F(DioramaModelWindowTest, ParticleSystemNameTheSceneHoldsIsRefusedNamingTheModelFileAndNode) {
    orvane_test::ExpectOgreFailure(
        [&] {
            LoadWithModel(
                R"(<node><node name="wing"><particleSystem name="smoke" file="ModelWindowTest/Puff"/></node></node>)",
                R"(<node name="yard"><particleSystem name="housesmoke" file="ModelWindowTest/Puff"/></node>
                             <node name="house" modelFile="puff.model"/>)");
        },
        {&typeid(Ogre::ItemIdentityException),
         "Duplicate particle system name: housesmoke (model file puff.model, node housewing)",
         "DioramaModel::CreateMovableObject"});
}

} // namespace
