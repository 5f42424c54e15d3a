/*
 * Exercises the helpers that work on live Ogre objects: node visibility, custom parameters,
 * initial states, entity creation, default lighting, resource groups and XML loaded through those
 * groups. Both fixtures derive from HeadlessOgreTest; OgreChores works on the inherited
 * sceneManager, while XmlDocuments registers a scratch folder as a resource location and loads
 * files from it by name. The Ogre managers are singletons in which a name stays taken until it is
 * removed, so TestMaterial removes what it makes and MakeBox looks before it builds. A file must
 * be on disk before its folder is added to a group, or Ogre's index of that folder does not hold
 * it.
 */
#include "DioramaUtilities.h"

#include "HeadlessOgre.h"
#include "OgreExceptionCheck.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Diorama;
using namespace Diorama::DioramaUtilities;

namespace {

// A material that goes with the test that made it: the fixture leaves materials alone, and a repeated run
// could not make it again.
class TestMaterial {
public:
    // Creating a name that the manager already holds throws, so two live TestMaterial objects must
    // not share a name.
    explicit TestMaterial(const Ogre::String& name) : name_(name) {
        Ogre::MaterialManager::getSingleton().create(name_, Ogre::RGN_DEFAULT);
    }
    // This drops only the manager's reference; an entity that still uses the material keeps it
    // alive through its own shared pointer.
    ~TestMaterial() { Ogre::MaterialManager::getSingleton().remove(name_, Ogre::RGN_DEFAULT); }
    // A copy would remove the same name a second time when it is destroyed, so the object stays
    // where it was made.
    TestMaterial(const TestMaterial&) = delete;
    TestMaterial& operator=(const TestMaterial&) = delete;

private:
    Ogre::String name_;
};

class OgreChores : public orvane_test::HeadlessOgreTest {
protected:
    // Attaches a new entity to the node and returns it; the scene manager keeps ownership. Entity
    // names must be unique within the scene, whereas every box shares the one mesh.
    Ogre::Entity* MakeBox(const Ogre::String& name, Ogre::SceneNode* node) {
        // A test may ask for several boxes, and making the mesh again under the same name would
        // clash with the first. The three material names give the mesh three submeshes, hence
        // three subentities on each entity.
        if (!Ogre::MeshManager::getSingleton().resourceExists("box.mesh"))
            orvane_test::MakeBoxMesh("box.mesh", Ogre::Vector3(1, 1, 1),
                                     {"BaseWhite", "BaseWhite", "BaseWhite"});
        Ogre::Entity* entity = sceneManager->createEntity(name, "box.mesh");
        node->attachObject(entity);
        return entity;
    }

    static bool HasGroup(const Ogre::String& group) {
        // getResourceGroups returns a list by value, so each call sees the groups as they are at
        // that moment.
        const Ogre::StringVector groups = Ogre::ResourceGroupManager::getSingleton().getResourceGroups();
        return std::find(groups.begin(), groups.end(), group) != groups.end();
    }
};

} // namespace

// The steps build on each other: each one starts from the visibility the previous one left, so
// they cannot be reordered. The plain forms touch only the objects attached to the node itself,
// the tree forms also those on its descendants.
TEST_F(OgreChores, NodeVisibilityReachesTheSubtreeOnlyInTheTreeForms) {
    Ogre::SceneNode* parent = sceneManager->getRootSceneNode()->createChildSceneNode("parent");
    Ogre::SceneNode* child = parent->createChildSceneNode("child");
    Ogre::Entity* own = MakeBox("own", parent);
    Ogre::Entity* below = MakeBox("below", child);

    SetNodeVisibility(parent, Types::NODE_TREE_HIDDEN);
    EXPECT_FALSE(own->getVisible());
    EXPECT_FALSE(below->getVisible());

    // The entity on the child node is still hidden by the tree form above, which shows that the
    // plain form stops at the parent.
    SetNodeVisibility(parent, Types::NODE_VISIBLE);
    EXPECT_TRUE(own->getVisible());
    EXPECT_FALSE(below->getVisible());

    SetNodeVisibility(parent, Types::NODE_TREE_VISIBLE);
    EXPECT_TRUE(below->getVisible());

    SetNodeVisibility(parent, Types::NODE_HIDDEN);
    EXPECT_FALSE(own->getVisible());
    EXPECT_TRUE(below->getVisible());

    // At this point one entity is hidden and the other visible, so the default value would be
    // caught whether it wrongly showed or wrongly hid objects.
    SetNodeVisibility(parent, Types::NODE_VISIBILITY_DEFAULT);
    EXPECT_FALSE(own->getVisible());
    EXPECT_TRUE(below->getVisible());
}

TEST_F(OgreChores, CustomParametersGoOnEverySubentityAndTheLastEntryWins) {
    Ogre::Entity* entity = MakeBox("box", sceneManager->getRootSceneNode());
    std::vector<Types::CustomParameter> parameters(3);
    // Id 2 appears in the first and the last entry with different values. Entries are applied in
    // list order, so (2, 2, 2, 2) replaces (1, 1, 1, 1), while id 5 in between is not disturbed.
    parameters[0].id = 2;
    parameters[0].value = Ogre::Vector4(1, 1, 1, 1);
    parameters[1].id = 5;
    parameters[1].value = Ogre::Vector4(5, 0, 0, 0);
    parameters[2].id = 2;
    parameters[2].value = Ogre::Vector4(2, 2, 2, 2);

    SetCustomParameters(entity, parameters);

    ASSERT_EQ(entity->getNumSubEntities(), 3u);
    for (size_t index = 0; index < entity->getNumSubEntities(); ++index) {
        Ogre::SubEntity* subEntity = entity->getSubEntity(index);
        EXPECT_EQ(subEntity->getCustomParameter(2), Ogre::Vector4(2, 2, 2, 2));
        EXPECT_EQ(subEntity->getCustomParameter(5), Ogre::Vector4(5, 0, 0, 0));
        // Id 0 was never in the list; finding it would mean that list positions had been used as
        // parameter ids.
        EXPECT_FALSE(subEntity->hasCustomParameter(0));
    }
}

// Ogre applies node animation on top of the initial state, so an identity initial state makes
// keyframes act as absolute transforms. Ogre's setInitialState copies the node's current
// transform, and the test therefore checks both halves: the initial state is identity and the
// current transform has come through unchanged.
TEST_F(OgreChores, IdentityInitialStateKeepsTheCurrentTransform) {
    Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode("animated");
    const Ogre::Quaternion turn(Ogre::Radian(1), Ogre::Vector3::UNIT_Y);
    node->setPosition(1, 2, 3);
    node->setOrientation(turn);
    node->setScale(2, 2, 2);

    SetIdentityInitialState(node);

    EXPECT_EQ(node->getPosition(), Ogre::Vector3(1, 2, 3));
    // The comparison is exact, without a tolerance, so the orientation has to come back as the
    // same numbers rather than as a recomputed rotation.
    EXPECT_EQ(node->getOrientation(), turn);
    EXPECT_EQ(node->getScale(), Ogre::Vector3(2, 2, 2));
    EXPECT_EQ(node->getInitialPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(node->getInitialOrientation(), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(node->getInitialScale(), Ogre::Vector3::UNIT_SCALE);
}

TEST_F(OgreChores, MovablePlaneNameAppendsTheSuffix) {
    // The old content must vanish: the name is an output that is overwritten, not a prefix that is
    // extended.
    Ogre::String name = "old";
    CreateMovablePlaneName(name, "floor");
    EXPECT_EQ(name, "floor_movable");
}

TEST_F(OgreChores, CreateEntitySetsTheNamedSubentityMaterials) {
    // The materials have to exist before the entity is made, because Ogre falls back to a default
    // material for a name it cannot find. They are locals, so they are removed when the test body
    // ends.
    const TestMaterial red("ChoresRed");
    const TestMaterial blue("ChoresBlue");
    orvane_test::MakeBoxMesh("two.mesh", Ogre::Vector3(1, 1, 1), {"BaseWhite", "BaseWhite"});
    // The list is longer than the mesh on purpose. Entry 0 gets no material name, so subentity 0
    // keeps the mesh's BaseWhite; entry 1 replaces the material of subentity 1; entry 2 has no
    // subentity to go to and must be passed over without an error.
    std::vector<Types::EntityParameters::Subentity> subentities(3);
    subentities[1].materialName = "ChoresRed";
    subentities[2].materialName = "ChoresBlue"; // beyond the mesh's two subentities

    Ogre::Entity* entity = CreateEntity(sceneManager, "two", "two.mesh", subentities);

    EXPECT_EQ(entity->getName(), "two");
    EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), "BaseWhite");
    EXPECT_EQ(entity->getSubEntity(1)->getMaterialName(), "ChoresRed");
}

// The return value tells whether the light was made by this call. Only a call that makes the light
// may touch the ambient colour, and then only a black one is raised, here to 0.2 per channel.
TEST_F(OgreChores, DefaultLightingIsMadeOnceAndBrightensABlackAmbient) {
    sceneManager->setAmbientLight(Ogre::ColourValue::Black);

    EXPECT_TRUE(SetDefaultLighting(sceneManager, Types::UP_AXIS_Y));

    // getLight throws for an unknown name, so the lookup itself proves that the light was
    // registered under this name.
    Ogre::Light* light = sceneManager->getLight("__defaultDirectionalLight");
    EXPECT_EQ(light->getType(), Ogre::Light::LT_DIRECTIONAL);
    EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue(0.9f, 0.9f, 0.9f, 1));
    EXPECT_EQ(light->getSpecularColour(), Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1));
    // Position and direction are opposite vectors: from (-1, 1, 0) the light shines along (1, -1,
    // 0), through the origin. The direction is expected as set, not scaled to unit length.
    EXPECT_EQ(OgreCompat::GetPosition(light), Ogre::Vector3(-1, 1, 0));
    EXPECT_EQ(OgreCompat::GetDirection(light), Ogre::Vector3(1, -1, 0));
    EXPECT_FALSE(light->isAttached());
    EXPECT_EQ(sceneManager->getAmbientLight(), Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1));

    // Ambient is set back to black so that a second brightening would show. The light exists by
    // now, so the call returns false and black stays.
    sceneManager->setAmbientLight(Ogre::ColourValue::Black);
    EXPECT_FALSE(SetDefaultLighting(sceneManager, Types::UP_AXIS_Y));
    EXPECT_EQ(sceneManager->getAmbientLight(), Ogre::ColourValue::Black);
}

// With Z up the height moves from the second component to the third: (-1, 1, 0) becomes (-1, 0,
// 1), and the direction follows. The ambient colour is not black, so it is left alone.
TEST_F(OgreChores, DefaultLightingWithZUpKeepsAColouredAmbient) {
    const Ogre::ColourValue ambient(0.5f, 0.1f, 0.1f, 1);
    sceneManager->setAmbientLight(ambient);

    EXPECT_TRUE(SetDefaultLighting(sceneManager, Types::UP_AXIS_Z));

    Ogre::Light* light = sceneManager->getLight("__defaultDirectionalLight");
    EXPECT_EQ(OgreCompat::GetPosition(light), Ogre::Vector3(-1, 0, 1));
    EXPECT_EQ(OgreCompat::GetDirection(light), Ogre::Vector3(1, 0, -1));
    EXPECT_EQ(sceneManager->getAmbientLight(), ambient);
}

TEST_F(OgreChores, ResetResourceGroupsKeepsOnlyTheInternalGroups) {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("SceneA");
    groups.createResourceGroup("SceneB");
    EXPECT_TRUE(IsInternalResourceGroup(Ogre::RGN_DEFAULT));
    EXPECT_TRUE(IsInternalResourceGroup(Ogre::RGN_AUTODETECT));
    EXPECT_TRUE(IsInternalResourceGroup(Ogre::RGN_INTERNAL));
    EXPECT_FALSE(IsInternalResourceGroup("SceneA"));

    // This call adds no group of its own: the count of three below matches the three internal
    // names checked above.
    ResetResourceGroups("");
    EXPECT_FALSE(HasGroup("SceneA"));
    EXPECT_FALSE(HasGroup("SceneB"));
    EXPECT_TRUE(HasGroup(Ogre::RGN_DEFAULT));
    EXPECT_EQ(groups.getResourceGroups().size(), 3u);

    // Creating a group whose name is still registered throws, so this line also shows that the
    // first reset really destroyed SceneA.
    groups.createResourceGroup("SceneA");
    ResetResourceGroups("Fresh");
    EXPECT_FALSE(HasGroup("SceneA"));
    EXPECT_TRUE(HasGroup("Fresh"));
}

// Gives each test a group named SceneFiles that maps to the scratch folder and a second group,
// Elsewhere, that has no location at all. The second one serves to test the search across groups.
class XmlDocuments : public orvane_test::HeadlessOgreTest {
protected:
    void SetUp() override {
        // The base class comes first, because the resource group manager used below exists only
        // once Ogre has been set up.
        HeadlessOgreTest::SetUp();
        // Both files are written before the location is added, so the index built at that moment
        // already lists them. In broken.xml the nodes element is never closed, so the end tag of
        // scene does not match.
        scratch.WriteFile("good.xml", "<scene formatVersion='1.0'><nodes/></scene>");
        scratch.WriteFile("broken.xml", "<scene><nodes></scene>");
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.createResourceGroup("SceneFiles");
        groups.addResourceLocation(scratch.Path(), "FileSystem", "SceneFiles");
        groups.createResourceGroup("Elsewhere");
    }

    // Writes a file into the scene folder; the folder is indexed again so that Ogre sees the file.
    void WriteSceneFile(const std::string& name, const std::string& text) {
        // The order matters: write first, then remove and add the location. Adding it before the
        // write would index the folder without the new file.
        scratch.WriteFile(name, text);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.removeResourceLocation(scratch.Path(), "SceneFiles");
        groups.addResourceLocation(scratch.Path(), "FileSystem", "SceneFiles");
    }

    // As a fixture member it is constructed before SetUp runs and destroyed only after TearDown,
    // so the folder's path stays valid for as long as a group points to it.
    orvane_test::ScratchDirectory scratch;
};

TEST_F(XmlDocuments, LoadFromTheGroupOrAnyOtherGroup) {
    TiXmlDocument fromGroup;
    LoadXmlDocument("good.xml", fromGroup, "SceneFiles");
    ASSERT_NE(fromGroup.RootElement(), nullptr);
    EXPECT_STREQ(fromGroup.RootElement()->Value(), "scene");
    EXPECT_STREQ(fromGroup.RootElement()->Attribute("formatVersion"), "1.0");

    TiXmlDocument searched;
    // Elsewhere holds no files, so this load succeeds only by falling back to whichever group does
    // have good.xml.
    LoadXmlDocument("good.xml", searched, "Elsewhere");
    ASSERT_NE(searched.RootElement(), nullptr);
    EXPECT_NE(searched.RootElement()->FirstChildElement("nodes"), nullptr);
}

// The two failures have different types: a file that no group holds gives FileNotFoundException,
// one that is found but does not parse gives InvalidStateException. Both messages carry the file
// name.
TEST_F(XmlDocuments, MissingAndMalformedFilesNameTheFile) {
    TiXmlDocument document;
    EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::FileNotFoundException>(
        [&] { LoadXmlDocument("missing.xml", document, "SceneFiles"); },
        "Could not open XML file: missing.xml", "DioramaUtilities::LoadXmlDocument"));
    EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::InvalidStateException>(
        [&] { LoadXmlDocument("broken.xml", document, "SceneFiles"); },
        "There was an error with the XML file: broken.xml", "DioramaUtilities::LoadXmlDocument"));
}

// TinyXML accepts a lone "<", a comment or a declaration as a document without error; a scene or model
// file without a root element is malformed all the same.
TEST_F(XmlDocuments, DocumentsWithoutARootElementAreMalformed) {
    // Each round overwrites the same file and uses a fresh document, so nothing parsed in one
    // round can hide a failure in the next.
    for (const char* text : {"", "<", "<!-- only a comment -->", "<?xml version='1.0'?>"}) {
        WriteSceneFile("empty.xml", text);
        TiXmlDocument document;
        EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::InvalidStateException>(
            [&] { LoadXmlDocument("empty.xml", document, "SceneFiles"); },
            "There was an error with the XML file: empty.xml", "DioramaUtilities::LoadXmlDocument"))
            << text;
    }
}

// TinyXML parses nested elements recursively; a file nested this deep would overflow the stack.
TEST_F(XmlDocuments, FilesNestedTooDeepToParseAreRefusedBeforeParsing) {
    // 100000 opening tags and no closing one make 600000 characters. Such text is malformed
    // anyway, so the expected message includes the depth limit to tell a refusal by nesting from
    // an ordinary parse error.
    std::string deep;
    for (int level = 0; level < 100000; ++level)
        deep += "<node>";
    WriteSceneFile("deep.xml", deep);
    TiXmlDocument document;
    EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::InvalidStateException>(
        [&] { LoadXmlDocument("deep.xml", document, "SceneFiles"); },
        "There was an error with the XML file: deep.xml (elements are nested deeper than 2000 levels)",
        "DioramaUtilities::LoadXmlDocument"));
}

TEST_F(XmlDocuments, EveryTruncationOfAFileFailsCleanly) {
    const std::string text = "<scene a='1'><nodes><node name='n'/></nodes></scene>";
    // The text has 52 characters, so the lengths run from 0, an empty file, to 51, where only the
    // last bracket is missing. The full text is left out because it is well formed.
    for (size_t length = 0; length < text.size(); ++length) {
        // The steps follow the same order as in WriteSceneFile, so each round loads the newly cut
        // text.
        scratch.WriteFile("cut.xml", text.substr(0, length));
        Ogre::ResourceGroupManager::getSingleton().removeResourceLocation(scratch.Path(), "SceneFiles");
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(scratch.Path(), "FileSystem",
                                                                       "SceneFiles");
        TiXmlDocument document;
        EXPECT_THROW(LoadXmlDocument("cut.xml", document, "SceneFiles"), Ogre::InvalidStateException)
            << length;
    }
}
