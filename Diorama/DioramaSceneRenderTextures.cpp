// Render textures and the loader's render-target listener.
#include "DioramaScene.h"

#include "DioramaOgreCompat.h"
#include "DioramaRenderCompat.h"
#include "DioramaUtilities.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgreMovablePlane.h>
#include <OgrePass.h>
#include <OgreRenderTexture.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>

#include <tinyxml.h>

#include <algorithm>

namespace Diorama {

using namespace DioramaUtilities;

namespace {
// The limit is inclusive: a side of 65536 passes the check in LoadRenderTextures and 65537 is
// refused.
const int MAX_RENDER_TEXTURE_SIZE = 65536;

// The orientations of the six face cameras of a cube map, in Ogre's face order (+X, -X, +Y, -Y, +Z, -Z).
const Ogre::Quaternion* CubeFaceCameraOrientations() {
    // Components are in the order w, x, y, z and turn a camera that looks down -Z. Entry 0 is -90
    // degrees about Y (w = cos -45 = 0.707, y = sin -45 = -0.707), which turns -Z to +X. Entry 4
    // is the identity and keeps looking down -Z, and entry 5 is a half turn about Y. The index
    // must match the face number passed to FaceRenderTarget.
    static const Ogre::Quaternion CUBE_FACE_CAMERA_ORIENTATIONS[6] = {
        Ogre::Quaternion(0.707107f, 0, -0.707107f, 0),
        Ogre::Quaternion(-0.707107f, 0, -0.707107f, 0),
        Ogre::Quaternion(0.707107f, 0.707107f, 0, 0),
        Ogre::Quaternion(0.707107f, -0.707107f, 0, 0),
        Ogre::Quaternion(1, 0, 0, 0),
        Ogre::Quaternion(0, 0, -1, 0)};
    return CUBE_FACE_CAMERA_ORIENTATIONS;
}

// Picks mip level 0 of the face. A 2D texture has just face 0, a cube map has faces 0 to 5, each
// with a render target of its own.
Ogre::RenderTarget* FaceRenderTarget(const Ogre::TexturePtr& texture, size_t face) {
    return texture->getBuffer(face, 0)->getRenderTarget();
}

// A camera keeps its reflection plane and custom near clip plane after the load, while the loader deletes
// its movable planes. This guard, the listener of one movable plane, switches both off on every camera
// that uses the plane when the plane goes, and forgets a camera that goes first. It deletes itself with
// the plane.
class ReflectionPlaneGuard : public Ogre::MovableObject::Listener, public Ogre::Camera::Listener {
public:
    // Keeps one guard per plane. The plane's single listener slot serves as the lookup: when it
    // already holds a guard, the camera joins that one, otherwise a new guard takes the slot. Call
    // it after the plane has been set on the camera, since the guard does not set it.
    static void Link(Ogre::MovablePlane* plane, Ogre::Camera* camera) {
        ReflectionPlaneGuard* guard = dynamic_cast<ReflectionPlaneGuard*>(plane->getListener());
        if (!guard) {
            guard = new ReflectionPlaneGuard();
            plane->setListener(guard);
        }
        // Two render textures may share both camera and plane. The second call then finds the
        // camera here, so it is listed and listened to once.
        if (std::find(guard->cameras.begin(), guard->cameras.end(), camera) == guard->cameras.end()) {
            guard->cameras.push_back(camera);
            camera->addListener(guard);
        }
    }

    void objectDestroyed(Ogre::MovableObject* plane) override {
        // The plane still tells its listener that it is detached from its node after this call.
        plane->setListener(nullptr);
        // The camera refers to the plane by pointer, so both uses of it are switched off while the
        // plane still exists. The guard also leaves the camera's listener list here, or the camera
        // would later call a deleted guard.
        for (Ogre::Camera* camera : cameras) {
            camera->disableReflection();
            camera->disableCustomNearClipPlane();
            camera->removeListener(this);
        }
        // This must stay the last statement, as no member may be touched after it. The guard
        // therefore has to be created with new, as Link does.
        delete this;
    }

    // The camera is being destroyed, so it is just dropped from the list and not called again. The
    // guard stays on the plane even with an empty list and can take new cameras through Link.
    void cameraDestroyed(Ogre::Camera* camera) override {
        cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
    }

private:
    std::vector<Ogre::Camera*> cameras;
};

// The whole target, cleared (colour and depth) when asked, in the texture's background colour and scheme.
Ogre::Viewport* AddRenderTextureViewport(Ogre::RenderTarget* target, Ogre::Camera* camera,
                                         const Types::RenderTextureParameters& parameters) {
    // The viewport has Z order 0 and spans the fractions 0 to 1 of the target in both directions.
    // Ogre throws on a second viewport with the same Z order, so call this once per target.
    Ogre::Viewport* viewport = target->addViewport(camera, 0, 0, 0, 1, 1);
    viewport->setClearEveryFrame(parameters.clearEveryFrame, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
    viewport->setBackgroundColour(parameters.backgroundColor);
    viewport->setMaterialScheme(parameters.scheme);
    return viewport;
}
} // namespace

// First of two stages: reads the parameters and creates the textures, so that they exist by name
// before nodes and other objects are loaded. Cameras, viewports, planes and object lists need the
// loaded scene and are left to FinishLoadingRenderTextures.
void DioramaScene::LoadRenderTextures(const TiXmlElement* element) {
    Ogre::PixelFormat defaultPixelFormat = Ogre::PF_A8R8G8B8;
    if (renderWindows->Start()) {
        // The smallest depth of all windows decides the default format. Windows of 32 and 16 bits
        // give 16 and so PF_A4R4G4B4; 32 and 24 give 24 and keep PF_A8R8G8B8, as does having no
        // window at all.
        unsigned int smallestColourDepth = 32;
        do {
            if (Ogre::RenderWindow* window = renderWindows->GetCurrent())
                smallestColourDepth = std::min(smallestColourDepth, RenderCompat::WindowColourDepth(window));
        } while (renderWindows->MoveNext());
        if (smallestColourDepth == 16)
            defaultPixelFormat = Ogre::PF_A4R4G4B4;
    }

    // Every child element is taken as a render texture, whatever its tag is called.
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        // The record enters the scene's list before the checks below can throw, so a failed load
        // does not lose the pointer. Its place in the list is also the order in which
        // FinishLoadingRenderTextures handles it.
        Types::LoadedRenderTexture* loaded = new Types::LoadedRenderTexture();
        loadedRenderTextures.push_back(loaded);
        Types::RenderTextureParameters& parameters = loaded->parameters;

        parameters.name = GetStringAttribute(child, "name");
        parameters.width = GetIntAttribute(child, "width", 512);
        parameters.height = GetIntAttribute(child, "height", 512);
        parameters.pixelFormat = GetPixelFormatAttribute(child, "pixelFormat", defaultPixelFormat);
        parameters.textureType = GetTextureTypeAttribute(child, "textureType", Ogre::TEX_TYPE_2D);
        parameters.cameraName = GetStringAttribute(child, "camera");
        parameters.scheme = GetStringAttribute(child, "scheme");
        parameters.clearEveryFrame = GetBoolAttribute(child, "clearEveryFrame", true);
        parameters.autoUpdate = GetBoolAttribute(child, "autoUpdate", true);
        parameters.hideRenderObject = GetBoolAttribute(child, "hideRenderObject", true);
        parameters.renderObjectName = GetStringAttribute(child, "renderObjectName");
        // The scene's own colour is the starting value; a backgroundColor child read below
        // replaces it.
        parameters.backgroundColor = backgroundColor;
        parameters.resourceGroupName = defaultResourceGroupName;

        for (const TiXmlElement* part = IterateChildElements(child, nullptr); part;
             part = IterateChildElements(child, part)) {
            const String name = part->Value();
            if (name == "backgroundColor")
                parameters.backgroundColor = LoadColor(part);
            else if (name == "materials") {
                // The list is sized first because LoadRenderTextureMaterials fills existing
                // entries and stops at the end of the list.
                parameters.materials.resize(GetElementCount(part, "material"));
                LoadRenderTextureMaterials(part, parameters.materials);
            } else if (name == "hiddenObjects")
                LoadObjectNames(part, "hiddenObject", parameters.hiddenObjects);
            else if (name == "exclusiveObjects")
                LoadObjectNames(part, "exclusiveObject", parameters.exclusiveObjects);
            else if (name == "renderPlane")
                parameters.renderPlane = DioramaUtilities::LoadPlane(part);
        }

        // The callback runs before the size check and the creation, so whatever it changes in the
        // parameters is what gets checked and built.
        if (callback)
            callback->CreatingRenderTexture(this, parameters);

        // A negative size would reach Ogre as a huge unsigned one; no OpenGL makes textures wider than 65536
        // (llvmpipe refuses them beyond 16384 with an Ogre error, yet smashes its stack from 2^25 on).
        const bool tooLarge =
            parameters.width > MAX_RENDER_TEXTURE_SIZE || parameters.height > MAX_RENDER_TEXTURE_SIZE;
        // The test is made on the signed values, ahead of the casts to unsigned. For example, 0 x
        // 512 and -1 x 512 are refused without the limit in the message, and 70000 x 512 with it.
        if (parameters.width <= 0 || parameters.height <= 0 || tooLarge)
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                        "Invalid render texture size specified: " + std::to_string(parameters.width) + " x " +
                            std::to_string(parameters.height) + " for '" + parameters.name + "'" +
                            (tooLarge ? " (at most " + std::to_string(MAX_RENDER_TEXTURE_SIZE) + ")" : ""),
                        "DioramaScene::LoadRenderTextures");
        // Textures come from the render system; without one (a window-less program) there is nothing to
        // render into.
        if (!Ogre::TextureManager::getSingletonPtr())
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE,
                        "Render texture '" + parameters.name + "' needs a render system",
                        "DioramaScene::LoadRenderTextures");

        // A single depth slice, no extra mip levels, no manual loader, no gamma correction and no
        // multisampling.
        loaded->renderTexture = Ogre::TextureManager::getSingleton().createManual(
            parameters.name, parameters.resourceGroupName, parameters.textureType,
            static_cast<Ogre::uint>(parameters.width), static_cast<Ogre::uint>(parameters.height), 1, 0,
            parameters.pixelFormat, Ogre::TU_RENDERTARGET, nullptr, false, 0, Ogre::BLANKSTRING);

        // Each face is updated as a separate target, so the scene listens to every one of them.
        // All faces map to the same record, which lets the pre and post update calls find it from
        // whichever face is being drawn.
        const size_t faceCount = loaded->renderTexture->getNumFaces();
        for (size_t face = 0; face < faceCount; ++face) {
            Ogre::RenderTarget* target = FaceRenderTarget(loaded->renderTexture, face);
            target->setAutoUpdated(parameters.autoUpdate);
            target->addListener(this);
            renderTargetTextures[target] = loaded;
        }
    }
}

void DioramaScene::LoadRenderTextureMaterials(
    const TiXmlElement* element, std::vector<Types::RenderTextureParameters::Material>& materials) {
    size_t next = 0;
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child && next < materials.size();
         child = IterateChildElements(element, child)) {
        // Other elements are passed over without using up an entry of the list.
        if (String(child->Value()) != "material")
            continue;
        Types::RenderTextureParameters::Material& material = materials[next++];
        material.name = GetStringAttribute(child, "name");
        // The indices are cut to 16 bits without a check here. A value of -1 becomes 65535, which
        // FinishLoadingRenderTextures then compares with the real count and skips as out of range.
        material.techniqueIndex = static_cast<Ogre::uint16>(GetIntAttribute(child, "technique", 0));
        material.passIndex = static_cast<Ogre::uint16>(GetIntAttribute(child, "pass", 0));
        material.textureUnitIndex = static_cast<Ogre::uint16>(GetIntAttribute(child, "textureUnit", 0));
    }
}

// Sizes the list from the number of matching elements and fills it in document order, so the
// position of other elements in between does not matter.
void DioramaScene::LoadObjectNames(const TiXmlElement* element, const String& elementName,
                                   std::vector<String>& names) {
    names.resize(GetElementCount(element, elementName));
    // Entries are refilled from the start, so a second list of the same kind replaces the first.
    size_t next = 0;
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child && next < names.size();
         child = IterateChildElements(element, child)) {
        // One side is a String, so this compares the text and not two pointers.
        if (child->Value() == elementName)
            names[next++] = GetStringAttribute(child, "name");
    }
}

// Second stage, for use once nodes, cameras and planes are loaded: finds the camera of each
// texture, gives it viewports, sets up reflection for a 2D texture with a render object, and
// resolves the object names.
void DioramaScene::FinishLoadingRenderTextures() {
    const Ogre::Quaternion* faceOrientations = CubeFaceCameraOrientations();

    // The index is a member and moves on only after a texture is done. A later call therefore
    // continues with textures added since, and none is given its viewports twice.
    for (; firstUnfinishedRenderTexture < loadedRenderTextures.size(); ++firstUnfinishedRenderTexture) {
        Types::LoadedRenderTexture* loaded = loadedRenderTextures[firstUnfinishedRenderTexture];
        const Types::RenderTextureParameters& parameters = loaded->parameters;

        // Asking for the index makes Ogre register a scheme name that it does not know yet.
        if (!parameters.scheme.empty())
            Ogre::MaterialManager::getSingleton()._getSchemeIndex(parameters.scheme);

        // A camera from the callback wins over the one named in the scene. The named one is looked
        // up only after hasCamera confirms it, because getCamera throws for an unknown name.
        if (callback)
            loaded->camera = callback->GetRenderTextureCamera(this, loaded);
        if (!loaded->camera && !parameters.cameraName.empty() &&
            sceneManager->hasCamera(parameters.cameraName))
            loaded->camera = sceneManager->getCamera(parameters.cameraName);

        // A cube map without a camera gets no face cameras, as a 2D texture without one gets no viewport:
        // the face cameras take their names and clip distances from it.
        if (parameters.textureType == Ogre::TEX_TYPE_CUBE_MAP && loaded->camera) {
            // The test needs the prefixed node name, while GetSceneNode is handed the bare one.
            // Without a match renderObjectNode is left alone, and the update calls test it for
            // null before hiding or showing it.
            if (!parameters.renderObjectName.empty() &&
                sceneManager->hasSceneNode(nodeNamePrefix + parameters.renderObjectName))
                loaded->renderObjectNode = GetSceneNode(parameters.renderObjectName, false);

            Ogre::Vector3 referencePosition;
            loaded->GetReferencePosition(referencePosition);

            // The orientation table has six entries, so the loop must not go past them.
            const size_t faceCount = std::min<size_t>(loaded->renderTexture->getNumFaces(), 6);
            for (size_t face = 0; face < faceCount; ++face) {
                // For a camera called Eye, face 0 gets Eye_CubeFaceCamera0. Ogre refuses a second
                // camera of the same name, so a camera can be the source of one cube map only
                // within a scene manager.
                Ogre::Camera* faceCamera = sceneManager->createCamera(
                    loaded->camera->getName() + "_CubeFaceCamera" + std::to_string(face));
                // Six square views of 90 degrees each meet edge to edge and cover all directions
                // without gaps or overlap.
                faceCamera->setAspectRatio(1);
                faceCamera->setFOVy(Ogre::Degree(90));
                OgreCompat::SetPosition(faceCamera, referencePosition);
                OgreCompat::SetOrientation(faceCamera, faceOrientations[face]);
                // Clip distances are copied once. preRenderTargetUpdate refreshes only the
                // position, so later clip changes on the source camera do not reach the face
                // cameras.
                faceCamera->setNearClipDistance(loaded->camera->getNearClipDistance());
                faceCamera->setFarClipDistance(loaded->camera->getFarClipDistance());
                loaded->cubeFaceCameras[face] = faceCamera;
                loaded->viewports[face] = AddRenderTextureViewport(
                    FaceRenderTarget(loaded->renderTexture, face), faceCamera, parameters);
            }
        } else if (parameters.textureType == Ogre::TEX_TYPE_2D && loaded->camera) {
            loaded->viewports[0] = AddRenderTextureViewport(FaceRenderTarget(loaded->renderTexture, 0),
                                                            loaded->camera, parameters);

            if (!parameters.renderObjectName.empty()) {
                String planeName;
                CreateMovablePlaneName(planeName, parameters.renderObjectName);
                // A plane already registered under this name is shared, and the node it hangs on
                // becomes the render object that is hidden during updates. An unattached plane
                // gives a null node, so nothing is hidden.
                MovablePlaneMap::iterator found = movablePlanes.find(planeName);
                if (found != movablePlanes.end() && found->second) {
                    loaded->movablePlane = found->second;
                    loaded->renderObjectNode = loaded->movablePlane->getParentSceneNode();
                } else {
                    // Without a registered plane one is made from the renderPlane element. It
                    // enters the map, so a later texture with the same render object reuses it,
                    // and it is attached to no node here.
                    loaded->movablePlane = new Ogre::MovablePlane(planeName);
                    movablePlanes[planeName] = loaded->movablePlane;
                    loaded->movablePlane->normal = parameters.renderPlane.normal;
                    loaded->movablePlane->d = parameters.renderPlane.d;
                }

                for (const Types::RenderTextureParameters::Material& entry : parameters.materials) {
                    // An entry whose material is missing, or whose technique, pass or texture unit
                    // index is out of range, is skipped and the rest still apply. Each index can
                    // be tested only after the level above it has been found.
                    Ogre::MaterialPtr material =
                        Ogre::MaterialManager::getSingleton().getByName(entry.name, Ogre::RGN_AUTODETECT);
                    if (!material || entry.techniqueIndex >= material->getNumTechniques())
                        continue;
                    Ogre::Technique* technique = material->getTechnique(entry.techniqueIndex);
                    if (entry.passIndex >= technique->getNumPasses())
                        continue;
                    Ogre::Pass* pass = technique->getPass(entry.passIndex);
                    if (entry.textureUnitIndex >= pass->getNumTextureUnitStates())
                        continue;
                    // The texture is projected from the reflecting camera, which lines the
                    // reflection up with the surface. The shared material itself is changed, so
                    // every object that uses it is affected.
                    pass->getTextureUnitState(entry.textureUnitIndex)
                        ->setProjectiveTexturing(true, loaded->camera);
                }

                // The camera renders the scene mirrored in the plane, and the near clip plane cuts
                // off what lies behind it, which would otherwise show up in the reflection. Both
                // calls store the plane's pointer, which is why the guard is linked straight
                // after.
                loaded->camera->enableReflection(loaded->movablePlane);
                loaded->camera->enableCustomNearClipPlane(loaded->movablePlane);
                ReflectionPlaneGuard::Link(loaded->movablePlane, loaded->camera);
            }
        }

        GetRenderTextureObjects(loaded);

        // The callback comes last, so it sees the record with its camera, viewports and object
        // nodes in place. It is also called for a texture that ended up without a camera.
        if (callback)
            callback->FinishedCreatingRenderTexture(this, loaded);
    }
}

// Resolves the names to nodes once, so that the update calls need no lookups. Empty names and
// names without a node are left out silently.
void DioramaScene::GetRenderTextureObjects(Types::LoadedRenderTexture* renderTexture) {
    const Types::RenderTextureParameters& parameters = renderTexture->parameters;

    renderTexture->hiddenObjectNodes.reserve(parameters.hiddenObjects.size());
    for (const String& name : parameters.hiddenObjects)
        if (!name.empty() && sceneManager->hasSceneNode(nodeNamePrefix + name))
            renderTexture->hiddenObjectNodes.push_back(GetSceneNode(name, false));
    renderTexture->hiddenObjectNodes.Hide();

    renderTexture->exclusiveObjectNodes.reserve(parameters.exclusiveObjects.size());
    for (const String& name : parameters.exclusiveObjects)
        if (!name.empty() && sceneManager->hasSceneNode(nodeNamePrefix + name))
            renderTexture->exclusiveObjectNodes.push_back(GetSceneNode(name, false));
    // Exclusive objects belong to the texture alone: from here on they stay hidden, and
    // preRenderTargetUpdate shows them just for the update.
    renderTexture->exclusiveObjectNodes.Hide();
}

// Called by Ogre before each registered target is drawn, and paired with postRenderTargetUpdate.
// For a cube map the pair runs once per face. Targets that are not in the map are ignored.
void DioramaScene::preRenderTargetUpdate(const Ogre::RenderTargetEvent& evt) {
    RenderTargetTextureMap::iterator found = renderTargetTextures.find(evt.source);
    if (found == renderTargetTextures.end())
        return;
    Types::LoadedRenderTexture* loaded = found->second;
    const Types::RenderTextureParameters& parameters = loaded->parameters;

    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // One member holds the scheme for all targets, so a pre call must be followed by its post call
    // before the next pre call. Nested updates would overwrite the saved scheme.
    previousActiveScheme = materials.getActiveScheme();
    materials.setActiveScheme(parameters.scheme.empty() ? Ogre::MaterialManager::DEFAULT_SCHEME_NAME
                                                        : parameters.scheme);

    // The second argument keeps the change from cascading: objects on child nodes of the render
    // object stay as they are.
    if (loaded->renderObjectNode && parameters.hideRenderObject)
        loaded->renderObjectNode->setVisible(false, false);
    loaded->hiddenObjectNodes.Hide();
    loaded->exclusiveObjectNodes.Show();

    // A cube map follows its render object (or its camera) as they move.
    if (parameters.textureType == Ogre::TEX_TYPE_CUBE_MAP) {
        // All face cameras are moved on each face's update, while their orientations stay fixed.
        // Faces without a camera are skipped.
        Ogre::Vector3 referencePosition;
        loaded->GetReferencePosition(referencePosition);
        const size_t faceCount = std::min<size_t>(loaded->renderTexture->getNumFaces(), 6);
        for (size_t face = 0; face < faceCount; ++face)
            if (loaded->cubeFaceCameras[face])
                OgreCompat::SetPosition(loaded->cubeFaceCameras[face], referencePosition);
    }
}

void DioramaScene::postRenderTargetUpdate(const Ogre::RenderTargetEvent& evt) {
    RenderTargetTextureMap::iterator found = renderTargetTextures.find(evt.source);
    if (found == renderTargetTextures.end())
        return;
    Types::LoadedRenderTexture* loaded = found->second;
    const Types::RenderTextureParameters& parameters = loaded->parameters;

    // Puts back the scheme saved by the pre call, so that later targets do not draw with this
    // texture's scheme.
    Ogre::MaterialManager::getSingleton().setActiveScheme(previousActiveScheme);

    // The same two conditions as in preRenderTargetUpdate, so a node that was not hidden there is
    // not touched here.
    if (loaded->renderObjectNode && parameters.hideRenderObject)
        loaded->renderObjectNode->setVisible(true, false);
    loaded->hiddenObjectNodes.Show();
    loaded->exclusiveObjectNodes.Hide();
}

} // namespace Diorama
