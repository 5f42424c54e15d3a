// Externals, terrain, flag aliases, instanced and static geometry.
#include "DioramaScene.h"

#include "DioramaRenderCompat.h"
#include "DioramaUtilities.h"
#include "InstancedGeometry.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStaticGeometry.h>
#include <OgreStringConverter.h>

#include <tinyxml.h>

namespace Diorama {

using namespace DioramaUtilities;

namespace {
// The temporary entities the geometries are built from; each is destroyed as soon as it is added, so
// the fixed names never collide.
const char* const INSTANCED_GEOMETRY_ENTITY_NAME = "__instancedGeometryEntity";
const char* const STATIC_GEOMETRY_ENTITY_NAME = "__staticGeometryEntity";

// Every batch instance is a whole copy of the geometry, made during the load: a hundred thousand copies of
// one box take 0.8 GB and 3 s, while the four thousand million of "-1" would never end.
const unsigned int MAX_INSTANCED_BATCH_COUNT = 100000;

// The attributes and children that instanced and static geometry share.
struct GeometrySettings {
    Ogre::String name;
    bool castShadows = true;
    Types::ObjectVisibility visibility = Types::OBJECT_VISIBILITY_DEFAULT;
    Ogre::String renderQueue; // as written; empty keeps the queue the geometry was created with
    Ogre::uint8 renderQueueGroup = Ogre::RENDER_QUEUE_MAIN;
    // For Ogre's static geometry a distance of 0 means no limit, so the batches are drawn however
    // far away they are.
    Ogre::Real renderingDistance = 0;
    Ogre::Vector3 origin = Ogre::Vector3::ZERO;
    // Static geometry is divided into regions of this size, so with a million units a side,
    // entities share a region unless they are extremely far apart or on different sides of a
    // region border.
    Ogre::Vector3 dimensions = Ogre::Vector3(1000000, 1000000, 1000000);
    // Points into the TinyXML document and owns nothing, so the settings must not outlive that
    // document. It stays null if the geometry has no such child.
    const TiXmlElement* entities = nullptr; // the last "entities" child
};

GeometrySettings ReadGeometrySettings(const TiXmlElement* element) {
    GeometrySettings settings;
    settings.name = GetStringAttribute(element, "name");
    settings.castShadows = GetBoolAttribute(element, "castShadows", true);
    settings.visibility = GetObjectVisibilityAttribute(element, "visible");
    settings.renderQueue = GetStringAttribute(element, "renderQueue");
    settings.renderQueueGroup = ParseRenderQueue(settings.renderQueue);
    settings.renderingDistance = GetRealAttribute(element, "renderingDistance", 0);
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const Ogre::String name = child->Value();
        if (name == "origin")
            settings.origin = LoadXYZ(child);
        else if (name == "dimensions")
            settings.dimensions = LoadXYZ(child);
        else if (name == "entities")
            settings.entities = child;
    }
    return settings;
}

// A region (or batch instance) without a positive size on every axis cannot hold anything: Ogre divides by
// the size to place each mesh and aborts in the build on a negative one. Checked with the render queue
// before the geometry is made, so that a refused one leaves no geometry of its name behind.
void CheckGeometrySettings(const GeometrySettings& settings, const Ogre::String& kind,
                           const Ogre::String& source) {
    CheckRenderQueue(settings.renderQueueGroup, settings.renderQueue, kind + " " + settings.name, source);
    const Ogre::Vector3& size = settings.dimensions;
    if (!(size.x > 0 && size.y > 0 && size.z > 0))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid " + kind + " dimensions specified for " + settings.name + ": " +
                        Ogre::StringConverter::toString(size.x) + " by " +
                        Ogre::StringConverter::toString(size.y) + " by " +
                        Ogre::StringConverter::toString(size.z),
                    source);
}

// Gives an instanced or a static geometry its shared settings; setDimensions is the geometry's own
// setter for the batch instance or region size.
template <class Geometry>
void ApplyGeometrySettings(Geometry* geometry, const GeometrySettings& settings,
                           void (Geometry::*setDimensions)(const Ogre::Vector3&)) {
    geometry->setCastShadows(settings.castShadows);
    if (settings.visibility != Types::OBJECT_VISIBILITY_DEFAULT)
        geometry->setVisible(settings.visibility == Types::OBJECT_VISIBLE);
    geometry->setOrigin(settings.origin);
    (geometry->*setDimensions)(settings.dimensions);
    if (!settings.renderQueue.empty())
        geometry->setRenderQueueGroup(settings.renderQueueGroup);
    geometry->setRenderingDistance(settings.renderingDistance);
}

// One "entity" of a geometry: its mesh, place and subentity materials.
struct GeometryEntity {
    // An empty name marks an entity without a mesh, which AddGeometryEntity leaves out.
    Ogre::String meshFile;
    // Position, rotation and scale start as the identity transform, so an entity that gives none
    // of them is placed at the origin, unturned and in its own size.
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
    std::vector<Types::EntityParameters::Subentity> subentities;
};

// Only reads the element and creates nothing in the scene, so the caller can still drop the entity
// without having to clean up.
GeometryEntity ReadGeometryEntity(const TiXmlElement* element) {
    GeometryEntity entity;
    entity.meshFile = GetStringAttribute(element, "meshFile");
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const Ogre::String name = child->Value();
        if (name == "position")
            entity.position = LoadXYZ(child);
        else if (name == "rotation")
            entity.rotation = LoadRotation(child);
        else if (name == "scale")
            entity.scale = LoadXYZ(child);
        else if (name == "subentities")
            LoadSubentities(child, entity.subentities);
    }
    return entity;
}

// Adds one "entity" of an instanced or a static geometry through a temporary entity under the fixed
// name, destroyed again once the geometry holds its copy; an entity without a mesh is passed over.
template <class Geometry>
void AddGeometryEntity(Ogre::SceneManager* sceneManager, const char* entityName, const TiXmlElement* element,
                       Geometry* geometry) {
    const GeometryEntity read = ReadGeometryEntity(element);
    if (read.meshFile.empty())
        return;
    // The subentity settings are passed in here because the geometry takes its materials from the
    // finished entity; changing the entity after addEntity would come too late.
    Ogre::Entity* entity = CreateEntity(sceneManager, entityName, read.meshFile, read.subentities);
    // The transform is handed to the geometry directly, so the temporary entity never needs a
    // scene node.
    geometry->addEntity(entity, read.position, read.rotation, read.scale);
    sceneManager->destroyEntity(entity);
}
} // namespace

// Loads the "item" children and passes over others. With LOAD_SKIP_EXTERNALS set it returns before
// the range is set, so the externals calculator is left untouched.
void DioramaScene::LoadExternals(const TiXmlElement* element) {
    if (options & LOAD_SKIP_EXTERNALS)
        return;

    // The range equals the number of items because LoadExternalItem advances the progress by 1
    // each time: three items give a range of 3 and three steps. Both sides have to count the same
    // elements, or the progress would not end at the full range.
    loadProgressCalculator.externalsCalculator->SetRange(
        static_cast<float>(GetChildElementCount(element, "item")));
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (String(child->Value()) == "item")
            LoadExternalItem(child);
    }
}

// Builds the item in a local record, so the callback and the list receive it only when all its
// children have been read.
void DioramaScene::LoadExternalItem(const TiXmlElement* element) {
    Types::ExternalItem item;
    item.name = GetStringAttribute(element, "name");
    item.type = GetStringAttribute(element, "type");
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "file")
            item.file = GetStringAttribute(child, "name");
        else if (name == "position")
            item.position = LoadXYZ(child);
        else if (name == "rotation")
            item.rotation = LoadRotation(child);
        else if (name == "scale")
            item.scale = LoadXYZ(child);
        else if (name == "boundingVolume")
            LoadBoundingVolume(child, item.boundingVolume);
        else if (name == "userDataReference")
            LoadUserDataReference(child, item.userDataReference);
        else if (name == "userData")
            GetChildText(child, item.userData);
        else if (name == "noteTracks")
            LoadNoteTracks(child, item.noteTracks);
    }

    // Called whether or not the list is kept, so a program can set LOAD_SKIP_EXTERNAL_ITEM_LIST
    // and still handle each item here.
    if (callback)
        callback->LoadedExternalItem(this, item);
    if (!(options & LOAD_SKIP_EXTERNAL_ITEM_LIST))
        externalItems.push_back(item);
    // Advances for items left out of the list as well, since they were counted in the range.
    UpdateLoadProgress(loadProgressCalculator.externalsCalculator, 1);
}

void DioramaScene::LoadTerrain(const TiXmlElement* element) {
    if (options & LOAD_SKIP_TERRAIN)
        return;

    const String renderQueue = GetStringAttribute(element, "renderQueue");
    const String dataFile = GetStringAttribute(element, "dataFile");
    if (!dataFile.empty()) {
        // Read before the world geometry is loaded, so that a queue Ogre cannot take loads none.
        const Ogre::uint8 queue = ParseRenderQueue(renderQueue);
        CheckRenderQueue(queue, renderQueue, "world geometry " + dataFile, "DioramaScene::LoadTerrain");
        sceneManager->setWorldGeometry(dataFile);
        if (!renderQueue.empty())
            sceneManager->setWorldGeometryRenderQueue(queue);
    }

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "rotation")
            sceneManager->getSceneNode("Terrain")->setOrientation(
                CheckedRotation(LoadRotation(child), "terrain", "DioramaScene::LoadTerrain"));
        else if (name == "userDataReference")
            LoadUserDataReference(child, terrainExtraData.userDataReference);
        else if (name == "userData")
            GetChildText(child, terrainExtraData.userData);
    }

    if (callback)
        callback->LoadedTerrain(this, dataFile);
}

void DioramaScene::LoadOctree(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadPortalConnectedZones(const TiXmlElement* /*element*/) {}

namespace {
// The query and visibility aliases differ only in their names: the list is sized by every alias element
// of the subtree, but only the direct children fill it, from the first entry on.
void LoadFlagAliases(const TiXmlElement* element, const Ogre::String& aliasName,
                     std::vector<Types::FlagAlias>& aliases) {
    // With three alias elements, one of them nested deeper, the list gets three entries and the
    // loop fills the first two.
    aliases.resize(GetElementCount(element, aliasName));
    size_t next = 0;
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        // Comparing with an Ogre::String compares the text, not the pointers. The bound on next
        // keeps the writes inside the list even if the two ways of counting ever disagreed.
        if (child->Value() != aliasName || next >= aliases.size())
            continue;
        aliases[next].name = GetStringAttribute(child, "name");
        aliases[next].bit = GetIntAttribute(child, "bit", 0);
        ++next;
    }
}
} // namespace

// With its skip option set the list is left as it is, not cleared; the same holds for the
// visibility aliases below.
void DioramaScene::LoadQueryFlagAliases(const TiXmlElement* element) {
    if (options & LOAD_SKIP_QUERY_FLAG_ALIASES)
        return;
    LoadFlagAliases(element, "queryFlag", queryFlagAliases);
}

void DioramaScene::LoadVisibilityFlagAliases(const TiXmlElement* element) {
    if (options & LOAD_SKIP_VISIBILITY_FLAG_ALIASES)
        return;
    LoadFlagAliases(element, "visibilityFlag", visibilityFlagAliases);
}

// The capability is tested once, before any child is looked at, so on hardware without vertex
// programs even an element with no geometries in it raises the error.
void DioramaScene::LoadInstancedGeometries(const TiXmlElement* element) {
    // Instanced geometry is drawn by a vertex program.
    if (!RenderCompat::HasCapability(Ogre::RSC_VERTEX_PROGRAM))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Instanced geometry is not supported by the current render system and/or video card",
                    "DioramaScene::LoadInstancedGeometry");

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (String(child->Value()) == "instancedGeometry")
            LoadInstancedGeometry(child);
    }
}

void DioramaScene::LoadInstancedGeometry(const TiXmlElement* element) {
    const GeometrySettings settings = ReadGeometrySettings(element);
    const unsigned int batchCount = GetUIntAttribute(element, "batchCount", 0);
    CheckGeometrySettings(settings, "instanced geometry", "DioramaScene::LoadInstancedGeometry");
    if (batchCount > MAX_INSTANCED_BATCH_COUNT)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid instanced geometry batch count specified for " + settings.name + ": " +
                        Ogre::StringConverter::toString(batchCount) + " (at most " +
                        Ogre::StringConverter::toString(MAX_INSTANCED_BATCH_COUNT) + ")",
                    "DioramaScene::LoadInstancedGeometry");

    InstancedGeometry* geometry = CreateInstancedGeometry(sceneManager, settings.name);
    ApplyGeometrySettings(geometry, settings, &InstancedGeometry::setBatchInstanceDimensions);

    for (const TiXmlElement* child = IterateChildElements(settings.entities, nullptr); child;
         child = IterateChildElements(settings.entities, child)) {
        if (String(child->Value()) == "entity")
            LoadInstancedGeometryEntity(child, geometry);
    }

    geometry->build();
    for (unsigned int batch = 0; batch < batchCount; ++batch)
        geometry->addBatchInstance();
}

void DioramaScene::LoadInstancedGeometryEntity(const TiXmlElement* element,
                                               InstancedGeometry* instancedGeometry) {
    AddGeometryEntity(sceneManager, INSTANCED_GEOMETRY_ENTITY_NAME, element, instancedGeometry);
}

// Needs no capability test like the one for instanced geometry, since static geometry does not
// depend on a vertex program.
void DioramaScene::LoadStaticGeometries(const TiXmlElement* element) {
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (String(child->Value()) == "staticGeometry")
            LoadStaticGeometry(child);
    }
}

void DioramaScene::LoadStaticGeometry(const TiXmlElement* element) {
    const GeometrySettings settings = ReadGeometrySettings(element);
    CheckGeometrySettings(settings, "static geometry", "DioramaScene::LoadStaticGeometry");

    Ogre::StaticGeometry* geometry = sceneManager->createStaticGeometry(settings.name);
    ApplyGeometrySettings(geometry, settings, &Ogre::StaticGeometry::setRegionDimensions);

    for (const TiXmlElement* child = IterateChildElements(settings.entities, nullptr); child;
         child = IterateChildElements(settings.entities, child)) {
        if (String(child->Value()) == "entity")
            LoadStaticGeometryEntity(child, geometry);
    }

    geometry->build();
}

void DioramaScene::LoadStaticGeometryEntity(const TiXmlElement* element,
                                            Ogre::StaticGeometry* staticGeometry) {
    AddGeometryEntity(sceneManager, STATIC_GEOMETRY_ENTITY_NAME, element, staticGeometry);
}

} // namespace Diorama
