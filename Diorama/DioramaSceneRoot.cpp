// The scene root: its attributes, the version check, the scene manager, user data, resource locations and
// the order in which the top-level elements are read.
#include "DioramaScene.h"

#include "DioramaSceneManagers.h"
#include "DioramaUtilities.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <tinyxml.h>

namespace Diorama {

using namespace DioramaUtilities;

namespace {
// The newest Ogre version whose scenes the loader was made for; a fixed constant of the format, not the
// version of the Ogre library at run time.
const Version& CurrentOgreVersion() {
    static const Version CURRENT_OGRE_VERSION(Ogre::String("1.7.4"));
    return CURRENT_OGRE_VERSION;
}
const Ogre::String& CurrentOgreVersionString() {
    // Built from CurrentOgreVersion() through a call, which guarantees that the version exists
    // first. Both statics are made on first use.
    static const Ogre::String CURRENT_OGRE_VERSION_STRING = CurrentOgreVersion().ToString();
    return CURRENT_OGRE_VERSION_STRING;
}
} // namespace

// The order of the steps matters. The version is checked before anything is created, the scene
// manager must exist before anything is put into it, resource locations are registered before
// objects that may need them, and references between objects are resolved last.
void DioramaScene::LoadScene(const TiXmlElement* root) {
    const Version& currentOgreVersion = CurrentOgreVersion();
    const String& currentOgreVersionString = CurrentOgreVersionString();

    sceneExtraData.id = GetStringAttribute(root, "id");
    formatVersion = Version(GetStringAttribute(root, "formatVersion"));
    minOgreVersion = Version(GetStringAttribute(root, "minOgreVersion"));
    author = GetStringAttribute(root, "author");
    const String upAxisText = GetStringAttribute(root, "upAxis");
    // A missing attribute keeps the up axis that is already set.
    if (!upAxisText.empty())
        upAxis = ParseUpAxis(upAxisText);
    unitsPerMeter = GetRealAttribute(root, "unitsPerMeter", 0);
    unitType = GetStringAttribute(root, "unitType");

    // Only a newer requirement is refused: 1.7.4 compares equal and loads, 1.8.0 throws.
    if (Version::Compare(minOgreVersion, currentOgreVersion) > 0)
        OGRE_EXCEPT(Ogre::Exception::ERR_NOT_IMPLEMENTED,
                    "The scene file's required Ogre version (" + minOgreVersion.ToString() +
                        ") is not supported by the Ogre version this viewer uses ( " +
                        currentOgreVersionString + ")",
                    "DioramaScene::LoadScene");

    // A scene manager that is already set is used as it is, and the callback hears only of one
    // created here. A name that ParseSceneManager does not know is passed to Ogre as a scene
    // manager type name. In both cases the scene's id becomes the instance name.
    if (!sceneManager) {
        const String sceneManagerName = GetStringAttribute(root, "sceneManager", "generic");
        SceneType sceneType = SceneType(0);
        if (ParseSceneManager(sceneManagerName, sceneType))
            sceneManager = CreateSceneManager(sceneType, sceneExtraData.id);
        else
            sceneManager = Ogre::Root::getSingleton().createSceneManager(sceneManagerName, sceneExtraData.id);
        if (callback)
            callback->CreatedSceneManager(this, sceneManager);
    }
    // A root node that is already set is kept, so a scene can be loaded below an existing node.
    if (!rootNode)
        rootNode = sceneManager->getRootSceneNode();

    const TiXmlElement* userDataReferenceElement = root->FirstChildElement("userDataReference");
    const TiXmlElement* userDataElement = root->FirstChildElement("userData");
    if (userDataReferenceElement || userDataElement) {
        if (userDataReferenceElement)
            LoadUserDataReference(userDataReferenceElement, sceneExtraData.userDataReference);
        // Either element may be missing; the callback is still called once and gets both fields.
        if (userDataElement)
            GetChildText(userDataElement, sceneExtraData.userData);
        if (callback)
            callback->LoadedSceneUserData(this, sceneExtraData.userDataReference, sceneExtraData.userData);
    }

    if (!(options & LOAD_SKIP_RESOURCE_LOCATIONS)) {
        const TiXmlElement* resourceLocationsElement = root->FirstChildElement("resourceLocations");
        // A scene from the file system goes through here even without the element, because its own
        // directory is added as well. The element passed on can then be null.
        if (resourceLocationsElement || loadedFromFileSystem) {
            if (callback)
                callback->StartedLoadingResourceLocations(this);
            LoadResourceLocations(resourceLocationsElement);
            // With an empty base location the current directory is used.
            if (loadedFromFileSystem)
                AddResourceLocation(ResourceLocation(
                    baseResourceLocation.empty() ? "./" : baseResourceLocation, "FileSystem", false));
            // Registration comes after the whole list is gathered, so Ogre initialises its groups
            // once and not per location.
            CommitResourceLocations();
            if (callback)
                callback->FinishedLoadingResourceLocations(this, resourceLocations);
        }
    }

    if (const TiXmlElement* environment = root->FirstChildElement("environment"))
        LoadEnvironment(environment);
    if (const TiXmlElement* renderTextures = root->FirstChildElement("renderTextures"))
        LoadRenderTextures(renderTextures);

    // These two elements are only remembered in the loop and loaded after it, so the nodes are
    // there even when the document lists them later. Of several elements with the same name the
    // last one counts.
    const TiXmlElement* instancedGeometries = nullptr;
    const TiXmlElement* staticGeometries = nullptr;
    // With neither node nor bone set, MovableObjectOwner::Attach leaves an object unattached,
    // which suits top-level lights and cameras.
    const Types::MovableObjectOwner noOwner;
    for (const TiXmlElement* child = IterateChildElements(root, nullptr); child;
         child = IterateChildElements(root, child)) {
        const String name = child->Value();
        if (name == "nodes")
            LoadNodes(child);
        else if (name == "externals")
            LoadExternals(child);
        else if (name == "terrain")
            LoadTerrain(child);
        else if (name == "light")
            LoadLight(child, noOwner);
        else if (name == "camera")
            LoadCamera(child, noOwner);
        else if (name == "queryFlags")
            LoadQueryFlagAliases(child);
        else if (name == "visibilityFlags")
            LoadVisibilityFlagAliases(child);
        else if (name == "instancedGeometries")
            instancedGeometries = child;
        else if (name == "staticGeometries")
            staticGeometries = child;
    }

    if (options & LOAD_DEFAULT_LIGHTING)
        SetDefaultLighting(sceneManager, upAxis);

    if (instancedGeometries)
        LoadInstancedGeometries(instancedGeometries);
    if (staticGeometries)
        LoadStaticGeometries(staticGeometries);

    // Targets are given by name and may point to nodes further down the document, so they wait
    // until everything is loaded. The same holds for the cameras and objects of render textures.
    FinishLoadingLookAndTrackTargets();
    FinishLoadingRenderTextures();
}

// Returns true when at least one location was new. It only collects; CommitResourceLocations hands
// them to Ogre.
bool DioramaScene::LoadResourceLocations(const TiXmlElement* element) {
    // Locations written in a scene that came from the resource groups or from XML text are not used.
    if (!loadedFromFileSystem)
        return false;
    bool added = false;
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (String(child->Value()) != "resourceLocation")
            continue;
        String name = GetStringAttribute(child, "name");
        // Names in the scene are relative to the scene's own base location.
        if (!baseResourceLocation.empty())
            name = JoinPath(baseResourceLocation, name);
        const ResourceLocation location(name, GetStringAttribute(child, "type"),
                                        GetBoolAttribute(child, "recursive", false));
        if (AddResourceLocation(location))
            added = true;
    }
    return added;
}

// The name goes through MakeFullPath before the insert, so the set compares names in that form.
// Returns false for a location that is already there, which keeps its initialized flag.
bool DioramaScene::AddResourceLocation(const ResourceLocation& location) {
    ResourceLocation copy = location;
    MakeFullPath(copy.name);
    return resourceLocations.insert(copy).second;
}

void DioramaScene::CommitResourceLocations() {
    bool registered = false;
    for (const ResourceLocation& location : resourceLocations) {
        // Locations registered by an earlier call are skipped, so this can be called again after
        // more have been added.
        if (location.initialized)
            continue;
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
            location.name, location.type, defaultResourceGroupName, location.recursive);
        // Set only after Ogre accepted the location, so one that threw is tried again next time.
        // The element is const here, so this flag must stay mutable and out of the set's ordering.
        location.initialized = true;
        registered = true;
    }
    if (registered)
        Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

} // namespace Diorama
