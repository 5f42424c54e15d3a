// The loader object: finding and parsing the scene text, the load entry points, bookkeeping and release.
#include "DioramaScene.h"

#include "DioramaModel.h"
#include "DioramaUtilities.h"

#include <OgreAnimationState.h>
#include <OgreException.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreMovablePlane.h>
#include <OgreRenderTarget.h>
#include <OgreRenderTexture.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>
#include <OgreTexture.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <tinyxml.h>

namespace Diorama {

namespace {
// Both load routes use this text, so the limit it prints is the same constant they hand to
// IsNestedDeeperThan.
Ogre::String NestedTooDeep() {
    return "elements are nested deeper than " +
           Ogre::StringConverter::toString(DioramaUtilities::MAX_XML_ELEMENT_DEPTH) + " levels";
}

// TinyXML's reason for refusing `text`, with the row and column when it knows them.
Ogre::String TinyXmlReason(const TiXmlDocument& document, const Ogre::String& text) {
    Ogre::String reason = document.ErrorDesc();
    // More text is appended below, so a closing full stop would end up mid-sentence: "Some
    // reason." becomes "Some reason at row 3, column 5".
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    // TinyXML says "empty" for any text that does not begin with markup, a binary file among them.
    if (document.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY &&
        text.find_first_not_of(" \t\r\n") != Ogre::String::npos)
        reason += ": the text does not begin with XML markup";
    // TinyXML counts rows from 1, so a row of 0 means it recorded no position and the suffix is
    // left out.
    if (document.ErrorRow() > 0)
        reason += " at row " + Ogre::StringConverter::toString(document.ErrorRow()) + ", column " +
                  Ogre::StringConverter::toString(document.ErrorCol());
    return reason;
}

// Loads a readable scene file, refusing what TinyXML cannot take, or cannot take safely.
void LoadSceneFile(const Ogre::String& fullPath, TiXmlDocument& document) {
    const Ogre::String failure = "Unable to load Diorama scene file: " + fullPath;
    // Only a regular file can hold a scene. A folder passes the read test, but TinyXML would take the
    // folder's seek end for a file length and fail to allocate it; a device such as /dev/zero never ends.
    std::error_code notAFile;
    // The error_code overload returns false instead of throwing, so a path that cannot be examined
    // also ends in the Ogre exception below, not in a std::filesystem one.
    if (!std::filesystem::is_regular_file(fullPath, notAFile))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, failure + " (not a regular file)",
                    "DioramaScene::Load");
    std::ifstream file(fullPath, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The copy serves the depth test and the error reason only; LoadFile reads the
    // file again for itself.
    const Ogre::String text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // This has to come before LoadFile: TinyXML parses child elements recursively, so extreme
    // nesting would exhaust the stack before it could report an error.
    if (DioramaUtilities::IsNestedDeeperThan(text, DioramaUtilities::MAX_XML_ELEMENT_DEPTH))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, failure + " (" + NestedTooDeep() + ")",
                    "DioramaScene::Load");
    if (!document.LoadFile(fullPath.c_str()))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, failure + " (" + TinyXmlReason(document, text) + ")",
                    "DioramaScene::Load");
    // A file without any element (only a declaration or comments) loads in TinyXML but holds no scene.
    if (!document.FirstChildElement())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, failure + " (the document has no element)",
                    "DioramaScene::Load");
}
} // namespace

DioramaScene::DioramaScene()
    : options(0), renderWindows(nullptr), sceneManager(nullptr), rootNode(nullptr), callback(nullptr),
      loadedFromFileSystem(false), upAxis(Types::UP_AXIS_Y), unitsPerMeter(0),
      backgroundColor(Ogre::ColourValue::Black), environmentNear(0), environmentFar(10000),
      shadowOptimalPlane(nullptr), firstUnfinishedRenderTexture(0) {
    // Sets capacity only; the vector starts empty and can grow past 32.
    loadedRenderTextures.reserve(32);
}

// Destroy takes this object off its render targets as a listener, so Ogre must still be running
// when the loader dies.
DioramaScene::~DioramaScene() {
    Destroy();
}

void DioramaScene::Load(const String& fileNameOrContent, Ogre::RenderWindow* renderWindow, int loadOptions,
                        Ogre::SceneManager* targetSceneManager, Ogre::SceneNode* targetRootNode,
                        DioramaSceneCallback* loadCallback, const String& resourceGroupName) {
    DioramaOneRenderWindow oneWindow(renderWindow);
    // The loader keeps only a pointer to oneWindow and resets it before a normal return, so a
    // local iterator lives long enough.
    Load(fileNameOrContent, oneWindow, loadOptions, targetSceneManager, targetRootNode, loadCallback,
         resourceGroupName);
}

// Finds and parses the text, then hands the root element to the third overload.
// StartedLoadingScene and FinishedLoadingScene are sent from there, so when opening or parsing
// fails the callback has seen OpeningSceneFile at most, and the exception is the only sign of
// failure.
void DioramaScene::Load(const String& fileNameOrContent, DioramaRenderWindowIterator& windows,
                        int loadOptions, Ogre::SceneManager* targetSceneManager,
                        Ogre::SceneNode* targetRootNode, DioramaSceneCallback* loadCallback,
                        const String& resourceGroupName) {
    String fileName;
    if (!(loadOptions & LOAD_FROM_XML_TEXT)) {
        String folder;
        Ogre::StringUtil::splitFilename(fileNameOrContent, fileName, folder);
        // "scenes/room.scene" gives the folder "scenes/" and the file name "room.scene", replacing
        // any earlier base location. A bare "room.scene" keeps the folder set by
        // SetBaseResourceLocation or by a previous load.
        if (!folder.empty())
            baseResourceLocation = folder;
    }

    String groupName = resourceGroupName;
    // Runs before either string is used, so the callback's changes take effect. The folder has
    // already been split off: a new file name is joined to baseResourceLocation as it stands. For
    // XML text the file name is empty and changing it does nothing, but a changed group still
    // counts.
    if (loadCallback)
        loadCallback->OpeningSceneFile(this, fileName, groupName);

    TiXmlDocument document;
    // LOAD_FROM_XML_TEXT is tested first, so it wins when LOAD_THROUGH_RESOURCE_GROUPS is set as
    // well.
    if (loadOptions & LOAD_FROM_XML_TEXT) {
        if (DioramaUtilities::IsNestedDeeperThan(fileNameOrContent, DioramaUtilities::MAX_XML_ELEMENT_DEPTH))
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                        "There was an error parsing the scene XML content: " + NestedTooDeep(),
                        "DioramaScene::Load");
        document.Parse(fileNameOrContent.c_str());
        if (document.Error())
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                        "There was an error parsing the scene XML content: " + String(document.ErrorDesc()),
                        "DioramaScene::Load");
    } else {
        const String fullPath = DioramaUtilities::JoinPath(baseResourceLocation, fileName);
        if (loadOptions & LOAD_THROUGH_RESOURCE_GROUPS) {
            DioramaUtilities::LoadXmlDocument(fileName, document, groupName);
        } else if (DioramaUtilities::IsFileReadable(fullPath)) {
            // The readable file is preferred over the resource groups. With no base location, an
            // unreadable "room.scene" falls through to the groups; with the base "scenes/" it
            // raises ERR_FILE_NOT_FOUND instead.
            LoadSceneFile(fullPath, document);
            loadedFromFileSystem = true;
        } else if (!baseResourceLocation.empty()) {
            // A file looked for in a known folder is not searched for in the resource groups.
            OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "Unable to read Diorama scene file: " + fullPath,
                        "DioramaScene::Load");
        } else {
            DioramaUtilities::LoadXmlDocument(fileName, document, groupName);
        }
    }

    // TinyXML accepts a text without any element (only a declaration or a comment); the root reader needs
    // one, so such a text is refused like a malformed one. (Files without one failed above.)
    TiXmlElement* root = document.FirstChildElement();
    if (!root)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "There was an error parsing the scene XML content: the document has no root element",
                    "DioramaScene::Load");

    // The element tree belongs to the local document, so no reader may keep a TiXmlElement pointer
    // beyond this call.
    Load(root, windows, loadOptions, targetSceneManager, targetRootNode, loadCallback, groupName);
}

void DioramaScene::Load(TiXmlElement* root, DioramaRenderWindowIterator& windows, int loadOptions,
                        Ogre::SceneManager* targetSceneManager, Ogre::SceneNode* targetRootNode,
                        DioramaSceneCallback* loadCallback, const String& resourceGroupName) {
    // The arguments become members because LoadScene receives just the root element; they must be
    // in place before the first callback, which may query the loader.
    renderWindows = &windows;
    options = loadOptions;
    sceneManager = targetSceneManager;
    rootNode = targetRootNode;
    callback = loadCallback;
    defaultResourceGroupName = resourceGroupName;

    // If the caller passed no scene manager, GetSceneManager still returns null during this
    // callback.
    if (callback)
        callback->StartedLoadingScene(this);
    try {
        LoadScene(root);
    } catch (...) {
        // Catching serves only to tell the callback of the failure; the bare throw passes on the
        // original exception with its type. Nothing is rolled back here, so what was created
        // before the failure stays.
        if (callback)
            callback->FinishedLoadingScene(this, false);
        renderWindows = nullptr;
        throw;
    }
    // The iterator belongs to the caller and may be gone once Load returns.
    renderWindows = nullptr;
    if (callback)
        callback->FinishedLoadingScene(this, true);
}

// The bits combine: a `which` of 3 sets the object and node prefixes and leaves the node animation
// prefix as it was.
void DioramaScene::SetNamePrefix(const String& prefix, int which) {
    if (which & OBJECT_NAME_PREFIX)
        objectNamePrefix = prefix;
    if (which & NODE_NAME_PREFIX)
        nodeNamePrefix = prefix;
    if (which & NODE_ANIMATION_NAME_PREFIX)
        nodeAnimationNamePrefix = prefix;
}

// Needs a scene manager, so call it only once a load has supplied one. The prefix applied is the
// current one: with "a_" set, "lamp" is looked up as "a_lamp", so changing the prefix after a load
// changes which node is found.
Ogre::SceneNode* DioramaScene::GetSceneNode(const String& name, bool nameIncludesPrefix) {
    if (nameIncludesPrefix)
        return sceneManager->getSceneNode(name);
    return sceneManager->getSceneNode(nodeNamePrefix + name);
}

const Ogre::Vector3& DioramaScene::GetUpVector() const {
    return upAxis == Types::UP_AXIS_Z ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::UNIT_Y;
}

Ogre::MovablePlane* DioramaScene::GetMovablePlane(const String& name) {
    String planeName;
    // The map is keyed by the name this helper derives, so the plain name would not match. The
    // plane found belongs to the loader and is deleted by Destroy.
    DioramaUtilities::CreateMovablePlaneName(planeName, name);
    MovablePlaneMap::iterator found = movablePlanes.find(planeName);
    return found != movablePlanes.end() ? found->second : nullptr;
}

Ogre::AnimationState* DioramaScene::GetAnimationState(const String& name) {
    AnimationStates::iterator found = animationStates.find(name);
    return found != animationStates.end() ? found->second : nullptr;
}

DioramaModel* DioramaScene::GetModel(const String& fileName) {
    ModelMap::iterator found = modelMap.find(fileName);
    if (found != modelMap.end())
        return found->second;
    // The unique_ptr frees the model if Load or the map insertion throws. It lets go only after
    // the map holds the pointer, and from then on Destroy deletes it. Keys are compared as exact
    // text, so two spellings of one path are read as two models.
    std::unique_ptr<DioramaModel> model(new DioramaModel);
    model->Load(fileName, defaultResourceGroupName);
    modelMap[fileName] = model.get();
    return model.release();
}

Types::ObjectExtraData* DioramaScene::GetObjectExtraData(const Ogre::MovableObject* object) const {
    ObjectExtraDataMap::const_iterator found = allObjectExtraData.find(object);
    return found != allObjectExtraData.end() ? found->second.get() : nullptr;
}

Types::ObjectExtraData* DioramaScene::GetObjectExtraData(const Ogre::Node* node) const {
    NodeExtraDataMap::const_iterator found = allNodeObjectExtraData.find(node);
    return found != allNodeObjectExtraData.end() ? found->second.get() : nullptr;
}

// The callback runs before filing, so GetObjectExtraData does not find the new record yet. When
// both object and node are set, the object decides and the node map gets nothing. A second record
// for the same key replaces the first.
void DioramaScene::HandleNewObjectExtraData(Ogre::SharedPtr<Types::ObjectExtraData> objectExtraData) {
    if ((objectExtraData->object || objectExtraData->node) && callback)
        callback->HandleObjectExtraData(objectExtraData);
    if (objectExtraData->object)
        allObjectExtraData[objectExtraData->object] = objectExtraData;
    else if (objectExtraData->node)
        allNodeObjectExtraData[objectExtraData->node] = objectExtraData;
}

// Entries are keyed by address, which a later node could reuse and so inherit stale data. The
// pointer is only compared, and an unknown node changes nothing.
void DioramaScene::DestroyedSceneNode(const Ogre::SceneNode* node) {
    allNodeObjectExtraData.erase(node);
}

void DioramaScene::DestroyedObject(const Ogre::MovableObject* object) {
    allObjectExtraData.erase(object);
}

// Disabled states keep their time position. The states belong to Ogre, so each one in the map must
// still exist when this is called.
void DioramaScene::Update(float elapsedTime) {
    for (AnimationStates::value_type& entry : animationStates)
        if (entry.second && entry.second->getEnabled())
            entry.second->addTime(elapsedTime);
}

void DioramaScene::UpdateLoadProgress(ProgressCalculator* calculator, float amount) {
    calculator->Update(amount);
    // Reports the root's progress, not the calculator's own: as the root averages its two
    // children, finished nodes with externals not yet begun give 0.5.
    if (callback)
        callback->UpdatedLoadProgress(this, loadProgressCalculator.GetProgress());
}

// May be called repeatedly, and the destructor calls it again: pointers are nulled and containers
// emptied after their contents are deleted. Name prefixes, scene manager and callback are left as
// they are.
void DioramaScene::Destroy() {
    delete shadowOptimalPlane;
    shadowOptimalPlane = nullptr;

    for (MovablePlaneMap::value_type& entry : movablePlanes)
        delete entry.second;
    movablePlanes.clear();

    ReleaseRenderTextures();

    allObjectExtraData.clear();

    for (ModelMap::value_type& entry : modelMap)
        delete entry.second;
    modelMap.clear();

    externalItems.clear();
    // Holds raw pointers to objects that Ogre owns, so clearing forgets them without deleting; the
    // same goes for the animation states.
    loadedObjects.clear();
    animationStates.clear();
    // Refers to render texture records by raw pointer, so it must not outlive the records deleted
    // above.
    renderTargetTextures.clear();
    queryFlagAliases.clear();
    visibilityFlagAliases.clear();
    resourceLocations.clear();

    firstUnfinishedRenderTexture = 0;
    // A folder set through SetBaseResourceLocation is lost here and must be set again before the
    // next load that relies on it.
    baseResourceLocation.clear();
    loadedFromFileSystem = false;
}

void DioramaScene::ReleaseRenderTextures() {
    for (Types::LoadedRenderTexture* loaded : loadedRenderTextures) {
        if (loaded && loaded->renderTexture) {
            const size_t faceCount = loaded->renderTexture->getNumFaces();
            // Each face has a render target of its own: a cube texture runs through faces 0 to 5,
            // a plain 2D texture through face 0 alone.
            for (size_t face = 0; face < faceCount; ++face) {
                Ogre::RenderTarget* target = loaded->renderTexture->getBuffer(face)->getRenderTarget();
                // Without this Ogre would go on calling a loader that has dropped its records or
                // no longer exists.
                target->removeListener(this);
                target->removeAllViewports();
            }
        }
        // The vector owns its records, so one without a texture is deleted too.
        delete loaded;
    }
    loadedRenderTextures.clear();
}

} // namespace Diorama
