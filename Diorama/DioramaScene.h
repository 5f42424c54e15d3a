// The scene loader: reads one XML scene file (or XML text) into an Ogre scene manager, reports each step to
// an optional callback and keeps the bookkeeping of the load for the caller to query afterwards.
//
// Everything a load creates in Ogre (nodes, objects, animations, sky, fog, shadows, resource locations)
// belongs to Ogre and stays when the loader is destroyed. Every failure is an Ogre exception; the loader
// catches none of its own.
#pragma once

#include "DioramaRenderWindowIterator.h"
#include "DioramaSceneRecords.h"
#include "DioramaTypes.h"
#include "ProgressCalculator.h"
#include "Version.h"

#include <OgreColourValue.h>
#include <OgreCommon.h>
#include <OgreRenderTargetListener.h>
#include <OgreString.h>
#include <OgreVector.h>

#include <map>
#include <set>
#include <vector>

class TiXmlElement;

namespace Ogre {
class Animation;
class AnimationState;
class BillboardSet;
class Billboard;
class Camera;
class Entity;
class Light;
class Mesh;
class MovableObject;
class MovablePlane;
class Node;
class NodeAnimationTrack;
class ParticleSystem;
class RenderTarget;
class SceneManager;
class SceneNode;
class ShadowCameraSetup;
class StaticGeometry;
} // namespace Ogre

namespace Diorama {

class DioramaModel;
class DioramaSceneCallback;
class InstancedGeometry;

class DioramaScene : public Ogre::RenderTargetListener {
public:
    typedef Ogre::String String;

    // Load option bits: the `options` argument of every Load.
    enum LoadOptions {
        LOAD_SKIP_ENVIRONMENT = 0x1,
        LOAD_SKIP_SHADOWS = 0x2,
        LOAD_SKIP_SKY = 0x4,
        LOAD_SKIP_NODES = 0x8,
        LOAD_SKIP_EXTERNALS = 0x10,
        LOAD_SKIP_TERRAIN = 0x20,
        LOAD_SKIP_UNATTACHED_LIGHTS = 0x80,
        LOAD_SKIP_UNATTACHED_CAMERAS = 0x100,
        LOAD_SKIP_QUERY_FLAG_ALIASES = 0x200,
        LOAD_SKIP_VISIBILITY_FLAG_ALIASES = 0x400,
        LOAD_SKIP_RESOURCE_LOCATIONS = 0x800,
        LOAD_SKIP_ANIMATION_STATES = 0x1000,
        LOAD_SKIP_EXTERNAL_ITEM_LIST = 0x2000,
        // The scene file is opened through Ogre's resource groups, never from the file system.
        LOAD_THROUGH_RESOURCE_GROUPS = 0x4000,
        // Default lighting after the top-level elements, unless the scene creates a light of its own.
        LOAD_DEFAULT_LIGHTING = 0x8000,
        // The first argument of Load is the scene's XML text, not a file name.
        LOAD_FROM_XML_TEXT = 0x10000
    };

    // Bits of SetNamePrefix's `which`.
    enum NamePrefixTarget { OBJECT_NAME_PREFIX = 1, NODE_NAME_PREFIX = 2, NODE_ANIMATION_NAME_PREFIX = 4 };

    // One resource location of the scene. The loader's set orders locations by name alone, so two
    // locations of one name are one entry whatever their types.
    struct ResourceLocation {
        ResourceLocation(const String& locationName, const String& locationType, bool isRecursive)
            : name(locationName), type(locationType), recursive(isRecursive), initialized(false) {}

        bool operator<(const ResourceLocation& other) const { return name < other.name; }

        String name; // folder or archive path
        String type; // Ogre archive type, "FileSystem" for instance
        bool recursive;
        // Set in place, while the record sits in the set, once Ogre has the location. It takes no part
        // in the ordering.
        mutable bool initialized;
    };
    typedef std::set<ResourceLocation> ResourceLocations;

    // The environment's fog; linearStart and linearEnd are fractions of the environment's far distance.
    struct FogParameters {
        FogParameters()
            : mode(Ogre::FOG_NONE), expDensity(0.001f), linearStart(0), linearEnd(1),
              colour(Ogre::ColourValue::White) {}
        Ogre::FogMode mode;
        float expDensity;
        float linearStart;
        float linearEnd;
        Ogre::ColourValue colour;
    };

    // The load's progress tree: the average of its "nodes" and "externals" children.
    class LoadSceneProgressCalculator : public ProgressCalculator {
    public:
        LoadSceneProgressCalculator() {
            nodesCalculator = AddCalculator("nodes");
            externalsCalculator = AddCalculator("externals");
        }
        ProgressCalculator* nodesCalculator;
        ProgressCalculator* externalsCalculator;
    };

    typedef std::map<String, Ogre::MovablePlane*> MovablePlaneMap;
    typedef std::map<String, Ogre::MovableObject*> LoadedObjects;
    typedef std::map<String, Ogre::AnimationState*> AnimationStates;
    typedef std::map<const Ogre::MovableObject*, Ogre::SharedPtr<Types::ObjectExtraData>> ObjectExtraDataMap;
    typedef std::map<const Ogre::Node*, Ogre::SharedPtr<Types::ObjectExtraData>> NodeExtraDataMap;
    typedef std::map<String, DioramaModel*> ModelMap;
    typedef std::map<Ogre::RenderTarget*, Types::LoadedRenderTexture*> RenderTargetTextureMap;

    DioramaScene();
    virtual ~DioramaScene();

    // Loads a scene file, or with LOAD_FROM_XML_TEXT the XML text itself. `renderWindow`, `sceneManager`
    // (the scene file then names the scene manager to create), `rootNode` (the scene manager's root is
    // used) and `callback` may be null.
    void Load(const String& fileNameOrContent, Ogre::RenderWindow* renderWindow, int options,
              Ogre::SceneManager* sceneManager, Ogre::SceneNode* rootNode, DioramaSceneCallback* callback,
              const String& defaultResourceGroupName);
    // The same over any number of render windows; the iterator is used only during the call.
    void Load(const String& fileNameOrContent, DioramaRenderWindowIterator& renderWindows, int options,
              Ogre::SceneManager* sceneManager, Ogre::SceneNode* rootNode, DioramaSceneCallback* callback,
              const String& defaultResourceGroupName);
    // Loads an already parsed root element.
    void Load(TiXmlElement* root, DioramaRenderWindowIterator& renderWindows, int options,
              Ogre::SceneManager* sceneManager, Ogre::SceneNode* rootNode, DioramaSceneCallback* callback,
              const String& defaultResourceGroupName);

    void SetBaseResourceLocation(const String& folder) { baseResourceLocation = folder; }
    const String& GetBaseResourceLocation() const { return baseResourceLocation; }

    // Sets the object prefix for bit 1 of `which`, the node prefix for bit 2, the node animation prefix for
    // bit 4 (NamePrefixTarget); names created afterwards carry them.
    void SetNamePrefix(const String& prefix, int which);

    Ogre::SceneManager* GetSceneManager() { return sceneManager; }
    Ogre::SceneNode* GetRootNode() { return rootNode; }
    // The scene manager's node of that name; without `nameIncludesPrefix` the node name prefix is put in
    // front. What the scene manager does for an unknown name (it throws) is what the caller gets.
    Ogre::SceneNode* GetSceneNode(const String& name, bool nameIncludesPrefix);

    Types::UpAxis GetUpAxis() const { return upAxis; }
    // Unit Z for UP_AXIS_Z, else unit Y.
    const Ogre::Vector3& GetUpVector() const;
    float GetUnitsPerMeter() { return unitsPerMeter; }
    String GetUnitType() { return unitType; }

    const Types::ObjectExtraData& GetSceneExtraData() const { return sceneExtraData; }
    const Types::ObjectExtraData& GetTerrainExtraData() const { return terrainExtraData; }
    const Types::ObjectExtraData& GetSkyBoxExtraData() const { return skyBoxExtraData; }
    const Types::ObjectExtraData& GetSkyDomeExtraData() const { return skyDomeExtraData; }
    const Types::ObjectExtraData& GetSkyPlaneExtraData() const { return skyPlaneExtraData; }
    const std::vector<Types::ExternalItem>& GetExternalItems() const { return externalItems; }
    const Ogre::ColourValue& GetBackgroundColor() const { return backgroundColor; }
    float GetEnvironmentNear() const { return environmentNear; }
    float GetEnvironmentFar() const { return environmentFar; }
    const FogParameters& GetFogParameters() const { return fogParameters; }
    // Null when no plane-optimal shadow camera setup was made.
    Ogre::MovablePlane* GetShadowOptimalPlane() { return shadowOptimalPlane; }
    // The movable plane of a plane object or render texture of that name; null when there is none.
    Ogre::MovablePlane* GetMovablePlane(const String& name);
    AnimationStates& GetAnimationStates() { return animationStates; }
    // Null when the load made no state for that animation.
    Ogre::AnimationState* GetAnimationState(const String& name);
    ObjectExtraDataMap& GetAllObjectExtraData() { return allObjectExtraData; }
    NodeExtraDataMap& GetAllNodeObjectExtraData() { return allNodeObjectExtraData; }
    const ModelMap& GetModelMap() const { return modelMap; }
    // The model of that file, read on the first request and kept until Destroy. A file that fails to load
    // leaves no entry; its exception passes on.
    DioramaModel* GetModel(const String& fileName);
    const std::vector<Types::FlagAlias>& GetQueryFlagAliases() const { return queryFlagAliases; }
    const std::vector<Types::FlagAlias>& GetVisibilityFlagAliases() const { return visibilityFlagAliases; }
    // Null when the loader holds no extra data for the object or node.
    Types::ObjectExtraData* GetObjectExtraData(const Ogre::MovableObject* object) const;
    Types::ObjectExtraData* GetObjectExtraData(const Ogre::Node* node) const;
    const ResourceLocations& GetResourceLocations() const { return resourceLocations; }

    // Files new extra data under its object or node and reports it to the callback; data that belongs to
    // neither is dropped.
    void HandleNewObjectExtraData(Ogre::SharedPtr<Types::ObjectExtraData> objectExtraData);
    // For a caller that destroys a loaded node or object: forget its extra data.
    void DestroyedSceneNode(const Ogre::SceneNode* node);
    void DestroyedObject(const Ogre::MovableObject* object);

    // Advances every enabled animation state of the load by `elapsedTime` seconds.
    void Update(float elapsedTime);
    // Releases the loader's bookkeeping; nothing the load created in Ogre is destroyed.
    void Destroy();

    // Render-target listener of the loader's render textures.
    void preRenderTargetUpdate(const Ogre::RenderTargetEvent& evt) override;
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent& evt) override;

protected:
    // Scene root and resource locations.
    void LoadScene(const TiXmlElement* root);
    bool LoadResourceLocations(const TiXmlElement* element);
    bool AddResourceLocation(const ResourceLocation& location);
    void CommitResourceLocations();

    // Environment.
    void LoadEnvironment(const TiXmlElement* element);
    void LoadFog(const TiXmlElement* element);
    void LoadSkyBox(const TiXmlElement* element);
    void LoadSkyDome(const TiXmlElement* element);
    void LoadSkyPlane(const TiXmlElement* element);
    void LoadShadows(const TiXmlElement* element);
    // A new setup for the keyword; the caller wraps it in a shared pointer.
    Ogre::ShadowCameraSetup* ParseShadowCameraSetup(const String& type, Ogre::Plane optimalPlane);

    // Render textures.
    void LoadRenderTextures(const TiXmlElement* element);
    void LoadRenderTextureMaterials(const TiXmlElement* element,
                                    std::vector<Types::RenderTextureParameters::Material>& materials);
    void LoadObjectNames(const TiXmlElement* element, const String& elementName, std::vector<String>& names);
    void FinishLoadingRenderTextures();
    void GetRenderTextureObjects(Types::LoadedRenderTexture* renderTexture);

    // Externals, terrain, flag aliases and geometry.
    void LoadExternals(const TiXmlElement* element);
    void LoadExternalItem(const TiXmlElement* element);
    void LoadTerrain(const TiXmlElement* element);
    void LoadOctree(const TiXmlElement* element);
    void LoadPortalConnectedZones(const TiXmlElement* element);
    void LoadQueryFlagAliases(const TiXmlElement* element);
    void LoadVisibilityFlagAliases(const TiXmlElement* element);
    void LoadInstancedGeometries(const TiXmlElement* element);
    void LoadInstancedGeometry(const TiXmlElement* element);
    void LoadInstancedGeometryEntity(const TiXmlElement* element, InstancedGeometry* instancedGeometry);
    void LoadStaticGeometries(const TiXmlElement* element);
    void LoadStaticGeometry(const TiXmlElement* element);
    void LoadStaticGeometryEntity(const TiXmlElement* element, Ogre::StaticGeometry* staticGeometry);

    // Node tree, node animations, look and track targets.
    void LoadNodes(const TiXmlElement* element);
    void LoadNode(const TiXmlElement* element, Ogre::SceneNode* parentNode);
    void LoadNodeAnimations(const TiXmlElement* element, Ogre::SceneNode* node);
    void LoadNodeAnimation(const TiXmlElement* element, Ogre::SceneNode* node);
    static void LoadNodeAnimationKeyFrame(const TiXmlElement* element,
                                          Ogre::NodeAnimationTrack* animationTrack);
    void LoadLookTarget(const TiXmlElement* element, Ogre::SceneNode* sourceNode, Ogre::Camera* sourceCamera);
    void LoadTrackTarget(const TiXmlElement* element, Ogre::SceneNode* sourceNode,
                         Ogre::Camera* sourceCamera);
    void FinishLoadingLookAndTrackTargets();

    // Movable objects.
    // The object's final name; fails with ItemIdentityException when the load already made one of it.
    String GetNewObjectName(const TiXmlElement* element, Ogre::SceneNode* owner);
    void LoadEntity(const TiXmlElement* element, const Types::MovableObjectOwner& owner);
    void LoadLight(const TiXmlElement* element, const Types::MovableObjectOwner& owner);
    static void LoadLightRange(const TiXmlElement* element, Ogre::Light* light);
    static void LoadLightAttenuation(const TiXmlElement* element, Ogre::Light* light);
    void LoadCamera(const TiXmlElement* element, const Types::MovableObjectOwner& owner);
    void LoadParticleSystem(const TiXmlElement* element, const Types::MovableObjectOwner& owner);
    void LoadBillboardSet(const TiXmlElement* element, const Types::MovableObjectOwner& owner);
    static void LoadBillboard(const TiXmlElement* element, Ogre::BillboardSet* billboardSet);
    void LoadPlane(const TiXmlElement* element, const Types::MovableObjectOwner& owner);
    void LoadBoneAttachments(const TiXmlElement* element, Ogre::Entity* entity);
    void LoadBoneAttachment(const TiXmlElement* element, Ogre::Entity* entity);

    // Load progress: advances `calculator` and reports the root's progress to the callback.
    void UpdateLoadProgress(ProgressCalculator* calculator, float amount);

private:
    // The object readers' common children: user data reference, user data and note tracks.
    void LoadObjectCommonChild(const TiXmlElement* child, Types::ObjectExtraData& extraData);
    // The common end of the object readers: attach, file, report extra data.
    void FinishObject(Ogre::MovableObject* object, const String& name, const Types::MovableObjectOwner& owner,
                      const Ogre::SharedPtr<Types::ObjectExtraData>& extraData);
    void ReleaseRenderTextures();

    // Nesting level of the node element being read.
    unsigned int nodeDepth = 0;

protected:
    int options;
    DioramaRenderWindowIterator* renderWindows;
    Ogre::SceneManager* sceneManager;
    Ogre::SceneNode* rootNode;
    DioramaSceneCallback* callback;
    String defaultResourceGroupName;
    String baseResourceLocation;
    bool loadedFromFileSystem;
    Types::ObjectExtraData sceneExtraData;
    Version formatVersion;
    Version minOgreVersion;
    String author;
    Types::UpAxis upAxis;
    float unitsPerMeter;
    String unitType;
    Types::ObjectExtraData terrainExtraData;
    Types::ObjectExtraData skyBoxExtraData;
    Types::ObjectExtraData skyDomeExtraData;
    Types::ObjectExtraData skyPlaneExtraData;
    std::vector<Types::ExternalItem> externalItems;
    Ogre::ColourValue backgroundColor;
    float environmentNear;
    float environmentFar;
    FogParameters fogParameters;
    Ogre::MovablePlane* shadowOptimalPlane;
    MovablePlaneMap movablePlanes;
    LoadedObjects loadedObjects;
    LoadSceneProgressCalculator loadProgressCalculator;
    std::vector<Types::LookTarget> lookTargets;
    std::vector<Types::TrackTarget> trackTargets;
    AnimationStates animationStates;
    ObjectExtraDataMap allObjectExtraData;
    NodeExtraDataMap allNodeObjectExtraData;
    ModelMap modelMap;
    unsigned int firstUnfinishedRenderTexture;
    std::vector<Types::LoadedRenderTexture*> loadedRenderTextures;
    RenderTargetTextureMap renderTargetTextures;
    std::vector<Types::FlagAlias> queryFlagAliases;
    std::vector<Types::FlagAlias> visibilityFlagAliases;
    String previousActiveScheme;
    String objectNamePrefix;
    String nodeNamePrefix;
    String nodeAnimationNamePrefix;
    ResourceLocations resourceLocations;
};

// The loader's event interface. Every operation has an empty body, so a caller implements only what it
// needs. The parameter records are read back after each Creating... call, so a callback may change them;
// so may OpeningSceneFile change the file name and resource group.
class DioramaSceneCallback {
public:
    typedef Ogre::String String;

    virtual ~DioramaSceneCallback() {}
    virtual void StartedLoadingScene(DioramaScene* /*scene*/) {}
    virtual void CreatedSceneManager(DioramaScene* /*scene*/, Ogre::SceneManager* /*sceneManager*/) {}
    virtual void LoadedExternalItem(DioramaScene* /*scene*/, Types::ExternalItem& /*item*/) {}
    virtual void LoadedSceneUserData(DioramaScene* /*scene*/, const String& /*userDataReference*/,
                                     const String& /*userData*/) {}
    virtual void StartedLoadingResourceLocations(DioramaScene* /*scene*/) {}
    virtual void FinishedLoadingResourceLocations(DioramaScene* /*scene*/,
                                                  const DioramaScene::ResourceLocations& /*locations*/) {}
    virtual void CreatingRenderTexture(DioramaScene* /*scene*/, Types::RenderTextureParameters& /*params*/) {}
    virtual void OpeningSceneFile(DioramaScene* /*scene*/, String& /*fileName*/,
                                  String& /*resourceGroupName*/) {}
    virtual void CreatingSkyBox(DioramaScene* /*scene*/, Types::SkyBoxParameters& /*params*/) {}
    virtual void CreatingSkyDome(DioramaScene* /*scene*/, Types::SkyDomeParameters& /*params*/) {}
    virtual void CreatingSkyPlane(DioramaScene* /*scene*/, Types::SkyPlaneParameters& /*params*/) {}
    virtual void CreatingEntity(DioramaScene* /*scene*/, Types::EntityParameters& /*params*/) {}
    virtual void CreatingPlane(DioramaScene* /*scene*/, Types::PlaneParameters& /*params*/) {}
    virtual void CreatingNodeAnimation(DioramaScene* /*scene*/, Types::NodeAnimationParameters& /*params*/) {}
    virtual void CreatedLight(DioramaScene* /*scene*/, Ogre::Light* /*light*/) {}
    virtual void CreatedCamera(DioramaScene* /*scene*/, Ogre::Camera* /*camera*/) {}
    virtual void CreatedMesh(DioramaScene* /*scene*/, Ogre::Mesh* /*mesh*/) {}
    virtual void CreatedEntity(DioramaScene* /*scene*/, Ogre::Entity* /*entity*/) {}
    virtual void CreatedParticleSystem(DioramaScene* /*scene*/, Ogre::ParticleSystem* /*particleSystem*/) {}
    virtual void CreatedBillboardSet(DioramaScene* /*scene*/, Ogre::BillboardSet* /*billboardSet*/) {}
    virtual void CreatedPlane(DioramaScene* /*scene*/, const Ogre::Plane& /*plane*/,
                              Ogre::Entity* /*entity*/) {}
    virtual void CreatedMovableObject(DioramaScene* /*scene*/, Ogre::MovableObject* /*object*/) {}
    virtual void CreatedNodeAnimation(DioramaScene* /*scene*/, Ogre::SceneNode* /*node*/,
                                      Ogre::Animation* /*animation*/) {}
    virtual void CreatedNodeAnimationTrack(DioramaScene* /*scene*/, Ogre::SceneNode* /*node*/,
                                           Ogre::NodeAnimationTrack* /*track*/, bool /*enabled*/,
                                           bool /*looping*/) {}
    virtual void CreatedNodeAnimationState(DioramaScene* /*scene*/, Ogre::SceneNode* /*node*/,
                                           Ogre::AnimationState* /*state*/) {}
    // The camera that renders the texture; null lets the loader look up the texture's camera by name.
    virtual Ogre::Camera* GetRenderTextureCamera(DioramaScene* /*scene*/,
                                                 Types::LoadedRenderTexture* /*renderTexture*/) {
        return nullptr;
    }
    virtual void FinishedCreatingRenderTexture(DioramaScene* /*scene*/,
                                               Types::LoadedRenderTexture* /*renderTexture*/) {}
    virtual void StartedCreatingNode(DioramaScene* /*scene*/, Ogre::SceneNode* /*node*/) {}
    virtual void FinishedCreatingNode(DioramaScene* /*scene*/, Ogre::SceneNode* /*node*/) {}
    virtual void LoadedTerrain(DioramaScene* /*scene*/, const String& /*terrainDataFileName*/) {}
    virtual void HandleObjectExtraData(Ogre::SharedPtr<Types::ObjectExtraData> /*objectExtraData*/) {}
    // Progress of the whole load in [0, 1].
    virtual void UpdatedLoadProgress(DioramaScene* /*scene*/, float /*progress*/) {}
    virtual void FinishedLoadingScene(DioramaScene* /*scene*/, bool /*success*/) {}
    virtual void CreatingShadows(DioramaScene* /*scene*/, Types::ShadowParameters& /*params*/) {}
};

} // namespace Diorama
