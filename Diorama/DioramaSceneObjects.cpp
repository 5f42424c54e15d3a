// Movable objects of the scene: entities, lights, cameras, particle systems, billboard sets and planes,
// each named, created, set up, attached to its owner, filed and reported.
#include "DioramaScene.h"

#include "DioramaOgreCompat.h"
#include "DioramaSceneManagers.h"
#include "DioramaUtilities.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreLight.h>
#include <OgreMath.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMovablePlane.h>
#include <OgreParticleSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <tinyxml.h>

namespace Diorama {

using namespace DioramaUtilities;

namespace {
const Ogre::String& AutodetectGroup() {
    return Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
}

// Flags and visibility as every object reader applies them: flags only when given, visibility only when
// "visible" was present.
void ApplyFlagsAndVisibility(Ogre::MovableObject* object, Ogre::uint32 queryFlags,
                             Ogre::uint32 visibilityFlags, Types::ObjectVisibility visibility) {
    // Zero doubles as "not given": a queryFlags of 0 in a scene has the same effect as leaving the
    // attribute out, and the object keeps the flags Ogre gave it at creation.
    if (queryFlags != 0)
        object->setQueryFlags(queryFlags);
    if (visibilityFlags != 0)
        object->setVisibilityFlags(visibilityFlags);
    if (visibility == Types::OBJECT_VISIBLE)
        object->setVisible(true);
    else if (visibility == Types::OBJECT_HIDDEN)
        object->setVisible(false);
}

// The flag and visibility attributes of a light, camera, particle system or billboard set.
struct ObjectFlags {
    Ogre::uint32 queryFlags;
    Ogre::uint32 visibilityFlags;
    Types::ObjectVisibility visibility;
};

ObjectFlags ReadObjectFlags(const TiXmlElement* element) {
    // A braced list is evaluated in order: a bad attribute is reported in the order they are read.
    return {GetUIntAttribute(element, "queryFlags", 0), GetUIntAttribute(element, "visibilityFlags", 0),
            GetObjectVisibilityAttribute(element, "visible")};
}

void ApplyFlagsAndVisibility(Ogre::MovableObject* object, const ObjectFlags& flags) {
    ApplyFlagsAndVisibility(object, flags.queryFlags, flags.visibilityFlags, flags.visibility);
}
} // namespace

// The "name" attribute, or the owner node's name when that is empty, gets the current object name
// prefix in front: prefix "hall_" and node "lamp" give "hall_lamp". With neither name nor node the
// result is the bare prefix, so a second such object under the same prefix is a duplicate. The
// name is tested here but not reserved; it becomes taken when the loader files the object in
// loadedObjects.
DioramaScene::String DioramaScene::GetNewObjectName(const TiXmlElement* element, Ogre::SceneNode* owner) {
    String name = GetStringAttribute(element, "name");
    if (name.empty() && owner)
        name = owner->getName();
    name = objectNamePrefix + name;
    // The test uses the prefixed name, so two model instances may each hold a "lamp" as long as
    // their prefixes differ.
    if (loadedObjects.find(name) != loadedObjects.end())
        OGRE_EXCEPT(Ogre::Exception::ERR_DUPLICATE_ITEM, "Duplicate object name: " + name,
                    "DioramaScene::GetNewObjectName");
    return name;
}

// Last branch of every object loader's child loop: elements the loader does not know itself come
// here, and those unknown here as well are ignored. It fills extraData, which goes to
// HandleNewObjectExtraData once the object is attached.
void DioramaScene::LoadObjectCommonChild(const TiXmlElement* child, Types::ObjectExtraData& extraData) {
    const String name = child->Value();
    if (name == "userDataReference") {
        LoadUserDataReference(child, extraData.userDataReference);
    } else if (name == "userData") {
        GetChildText(child, extraData.userData);
    } else if (name == "noteTracks") {
        typedef decltype(extraData.noteTracks) NoteTracksPointer;
        // A fresh container is made for each "noteTracks" element, so a second one replaces the
        // tracks of the first.
        extraData.noteTracks = NoteTracksPointer(new typename NoteTracksPointer::element_type);
        LoadNoteTracks(child, *extraData.noteTracks);
    }
}

// Closing step shared by lights, cameras, particle systems and billboard sets. The object is
// linked, attached and filed before its record is handed over. Entities and planes do these steps
// in line, because an entity loads its bone attachments between attaching and filing, and a plane
// may attach a second object.
void DioramaScene::FinishObject(Ogre::MovableObject* object, const String& name,
                                const Types::MovableObjectOwner& owner,
                                const Ogre::SharedPtr<Types::ObjectExtraData>& extraData) {
    extraData->object = object;
    owner.Attach(object);
    loadedObjects[name] = object;
    HandleNewObjectExtraData(extraData);
}

// Works in three stages: attributes and child elements are collected in parameters, the callback
// sees them, and then the mesh and the entity are made from them. A bad attribute or child element
// is therefore met before the entity exists and leaves none behind.
void DioramaScene::LoadEntity(const TiXmlElement* element, const Types::MovableObjectOwner& owner) {
    Ogre::SharedPtr<Types::ObjectExtraData> extraData(new Types::ObjectExtraData);
    Types::EntityParameters parameters;
    parameters.resourceGroupName = defaultResourceGroupName;
    parameters.extraData = extraData;

    parameters.name = GetNewObjectName(element, owner.node);
    parameters.queryFlags = GetUIntAttribute(element, "queryFlags", 0);
    parameters.visibilityFlags = GetUIntAttribute(element, "visibilityFlags", 0);
    parameters.visibility = GetObjectVisibilityAttribute(element, "visible");
    parameters.meshFile = GetStringAttribute(element, "meshFile");
    parameters.materialFile = GetStringAttribute(element, "materialFile");
    parameters.castShadows = GetBoolAttribute(element, "castShadows", true);
    const String renderQueue = GetStringAttribute(element, "renderQueue");
    parameters.renderQueue = ParseRenderQueue(renderQueue);
    parameters.renderingDistance = GetRealAttribute(element, "renderingDistance", 0);
    extraData->id = GetStringAttribute(element, "id");
    extraData->receiveShadows = GetBoolAttribute(element, "receiveShadows", true);

    // Only remembered during the loop, since bone attachments need the entity, which does not
    // exist yet. If the element occurs more than once, the last one is used.
    const TiXmlElement* boneAttachments = nullptr;
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "vertexBuffer")
            LoadBufferUsage(child, parameters.vertexBufferUsage, parameters.vertexBufferShadowed);
        else if (name == "indexBuffer")
            LoadBufferUsage(child, parameters.indexBufferUsage, parameters.indexBufferShadowed);
        else if (name == "customParameters")
            LoadCustomParameters(child, parameters.customParameters);
        else if (name == "subentities")
            LoadSubentities(child, parameters.subentities);
        else if (name == "boneAttachments")
            boneAttachments = child;
        else
            LoadObjectCommonChild(child, *extraData);
    }

    // The values used below are read from parameters after this call, so the render queue is
    // checked as the callback leaves it.
    if (callback)
        callback->CreatingEntity(this, parameters);
    CheckRenderQueue(parameters.renderQueue, renderQueue, "entity " + parameters.name,
                     "DioramaScene::LoadEntity");

    Ogre::MeshManager& meshManager = Ogre::MeshManager::getSingleton();
    // Must be asked before LoadMesh, after which the mesh exists in any case. Of ten entities
    // sharing one mesh file, the first reports the mesh to the callback and the other nine do not,
    // as long as the mesh stays held.
    const bool meshExisted = meshManager.resourceExists(parameters.meshFile, AutodetectGroup());
    Ogre::MeshPtr mesh = LoadMesh(parameters.meshFile, parameters.resourceGroupName,
                                  parameters.vertexBufferUsage, parameters.indexBufferUsage,
                                  parameters.vertexBufferShadowed, parameters.indexBufferShadowed);
    if (!meshExisted && callback)
        callback->CreatedMesh(this, mesh.get());

    // LoadMesh has already brought the mesh in with the requested buffer usage, so Ogre finds it
    // here by name in whichever group holds it.
    Ogre::Entity* entity =
        sceneManager->createEntity(parameters.name, parameters.meshFile, AutodetectGroup());
    ApplyFlagsAndVisibility(entity, parameters.queryFlags, parameters.visibilityFlags, parameters.visibility);
    entity->setCastShadows(parameters.castShadows);
    entity->setRenderQueueGroup(parameters.renderQueue);
    entity->setRenderingDistance(parameters.renderingDistance);
    SetCustomParameters(entity, parameters.customParameters);
    // Sets the material on all subentities at once, so it has to come before the loop below, which
    // replaces it for single ones. In reverse order the single materials would be lost.
    if (!parameters.materialFile.empty())
        entity->setMaterialName(parameters.materialFile, AutodetectGroup());

    extraData->object = entity;
    // Entries pair with subentities by position, and the shorter side sets the limit: 3
    // subentities and a list of 5 use entries 0 to 2, while a list of 2 leaves the third subentity
    // as it is. An entry with an empty material name changes nothing.
    const size_t subentityCount =
        std::min<size_t>(entity->getNumSubEntities(), parameters.subentities.size());
    for (size_t index = 0; index < subentityCount; ++index) {
        const String& materialName = parameters.subentities[index].materialName;
        if (!materialName.empty())
            entity->getSubEntity(index)->setMaterialName(materialName, AutodetectGroup());
    }

    owner.Attach(entity);
    // This may lead back to LoadEntity for an entity on a bone, to any depth. Objects on the bones
    // are thus created, filed and reported to the callback before the entity that carries them is
    // filed and reported.
    if (boneAttachments)
        LoadBoneAttachments(boneAttachments, entity);

    loadedObjects[parameters.name] = entity;
    HandleNewObjectExtraData(extraData);
    if (callback)
        callback->CreatedEntity(this, entity);
}

// Attributes are all read before the light is created, so one that throws leaves no light in the
// scene manager. Child elements are applied straight to the live light in document order, so a
// repeated colour takes the last value given.
void DioramaScene::LoadLight(const TiXmlElement* element, const Types::MovableObjectOwner& owner) {
    // A skipped light returns before its name is checked and before the default lighting option is
    // cleared, so a scene whose lights are all skipped keeps that option as it was.
    if (!owner.node && (options & LOAD_SKIP_UNATTACHED_LIGHTS))
        return;

    Ogre::SharedPtr<Types::ObjectExtraData> extraData(new Types::ObjectExtraData);
    const String name = GetNewObjectName(element, owner.node);
    extraData->id = GetStringAttribute(element, "id");
    const ObjectFlags flags = ReadObjectFlags(element);
    const Ogre::Light::LightTypes lightType = ParseLightType(GetStringAttribute(element, "type", "point"));
    const bool castShadows = GetBoolAttribute(element, "castShadows", true);
    const float power = GetRealAttribute(element, "power", 1);

    Ogre::Light* light = sceneManager->createLight(name);
    ApplyFlagsAndVisibility(light, flags);
    // The type goes in before the child elements, because LoadLightRange looks at it and ignores
    // the element for anything but a spotlight.
    light->setType(lightType);
    light->setCastShadows(castShadows);
    light->setPowerScale(power);

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String childName = child->Value();
        if (childName == "colourDiffuse")
            light->setDiffuseColour(LoadColor(child));
        else if (childName == "colourSpecular")
            light->setSpecularColour(LoadColor(child));
        else if (childName == "lightRange")
            LoadLightRange(child, light);
        else if (childName == "lightAttenuation")
            LoadLightAttenuation(child, light);
        else if (childName == "position")
            OgreCompat::SetPosition(light, LoadXYZ(child));
        else if (childName == "normal")
            OgreCompat::SetDirection(
                light, DirectionOfLight(LoadXYZ(child), lightType, name, "DioramaScene::LoadLight"));
        else
            LoadObjectCommonChild(child, *extraData);
    }

    FinishObject(light, name, owner, extraData);
    if (callback)
        callback->CreatedLight(this, light);
    // The scene lights itself, so the root makes no default light.
    options &= ~LOAD_DEFAULT_LIGHTING;
}

// Each attribute left out defaults to the value the light already has: an element with only an
// "outer" of 1.2 changes the outer angle and writes the inner angle and falloff back unchanged.
// The angles are in radians.
void DioramaScene::LoadLightRange(const TiXmlElement* element, Ogre::Light* light) {
    if (light->getType() != Ogre::Light::LT_SPOTLIGHT)
        return;
    light->setSpotlightInnerAngle(
        Ogre::Radian(GetRealAttribute(element, "inner", light->getSpotlightInnerAngle().valueRadians())));
    light->setSpotlightOuterAngle(
        Ogre::Radian(GetRealAttribute(element, "outer", light->getSpotlightOuterAngle().valueRadians())));
    light->setSpotlightFalloff(GetRealAttribute(element, "falloff", light->getSpotlightFalloff()));
}

// Ogre sets the four attenuation values in one call, so those missing from the element are first
// read back from the light. With only a "range" of 50 the range becomes 50 and the other three
// terms keep their values. Unlike the spotlight range, this applies to lights of every type.
void DioramaScene::LoadLightAttenuation(const TiXmlElement* element, Ogre::Light* light) {
    const float range = GetRealAttribute(element, "range", light->getAttenuationRange());
    const float constant = GetRealAttribute(element, "constant", light->getAttenuationConstant());
    const float linear = GetRealAttribute(element, "linear", light->getAttenuationLinear());
    const float quadric = GetRealAttribute(element, "quadric", light->getAttenuationQuadric());
    light->setAttenuation(range, constant, linear, quadric);
}

void DioramaScene::LoadCamera(const TiXmlElement* element, const Types::MovableObjectOwner& owner) {
    if (!owner.node && (options & LOAD_SKIP_UNATTACHED_CAMERAS))
        return;

    Ogre::SharedPtr<Types::ObjectExtraData> extraData(new Types::ObjectExtraData);
    const String name = GetNewObjectName(element, owner.node);
    extraData->id = GetStringAttribute(element, "id");
    const ObjectFlags flags = ReadObjectFlags(element);
    // The angle is vertical and in radians; half pi is 90 degrees. The aspect ratio is width over
    // height, so 1.33 is close to 4:3.
    const float fov = GetRealAttribute(element, "fov", Ogre::Math::HALF_PI);
    const float aspectRatio = GetRealAttribute(element, "aspectRatio", 1.33f);
    const Ogre::ProjectionType projectionType =
        ParseProjectionType(GetStringAttribute(element, "type", "perspective"));

    Ogre::Camera* camera = sceneManager->createCamera(name);
    ApplyFlagsAndVisibility(camera, flags);
    camera->setFOVy(Ogre::Radian(fov));
    camera->setAspectRatio(aspectRatio);
    camera->setProjectionType(projectionType);

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String childName = child->Value();
        if (childName == "clipping") {
            // LoadClipping starts from these values. A camera without a "clipping" element does
            // not get them: it keeps the clip distances Ogre gives a new camera.
            float nearDistance = 1;
            float farDistance = 10000;
            LoadClipping(child, nearDistance, farDistance);
            camera->setNearClipDistance(nearDistance);
            camera->setFarClipDistance(farDistance);
        } else if (childName == "position") {
            OgreCompat::SetPosition(camera, LoadXYZ(child));
        } else if (childName == "rotation") {
            OgreCompat::SetOrientation(
                camera, CheckedRotation(LoadRotation(child), "camera " + name, "DioramaScene::LoadCamera"));
        } else if (childName == "normal") {
            OgreCompat::SetDirection(camera, LoadXYZ(child));
        } else if (childName == "lookTarget") {
            LoadLookTarget(child, nullptr, camera);
        } else if (childName == "trackTarget") {
            LoadTrackTarget(child, nullptr, camera);
        } else {
            LoadObjectCommonChild(child, *extraData);
        }
    }

    // Read back from the camera and checked after the loop, since a "clipping" element may have
    // changed the far distance. It stands ahead of FinishObject so that a refused camera is
    // neither attached nor filed.
    CheckCameraLens(camera->getProjectionType(), camera->getFOVy().valueRadians(),
                    camera->getFarClipDistance(), name, "DioramaScene::LoadCamera");
    FinishObject(camera, name, owner, extraData);
    if (callback)
        callback->CreatedCamera(this, camera);
}

void DioramaScene::LoadParticleSystem(const TiXmlElement* element, const Types::MovableObjectOwner& owner) {
    Ogre::SharedPtr<Types::ObjectExtraData> extraData(new Types::ObjectExtraData);
    const String name = GetNewObjectName(element, owner.node);
    extraData->id = GetStringAttribute(element, "id");
    const ObjectFlags flags = ReadObjectFlags(element);
    const String renderQueueText = GetStringAttribute(element, "renderQueue");
    const Ogre::uint8 renderQueue = ParseRenderQueue(renderQueueText);
    const float renderingDistance = GetRealAttribute(element, "renderingDistance", 0);
    // The "file" attribute holds the name of a particle template, which Ogre must already know
    // when the system is created from it.
    const String templateName = GetStringAttribute(element, "file");
    // Checked before creation, so a refused render queue leaves no particle system behind.
    CheckRenderQueue(renderQueue, renderQueueText, "particle system " + name,
                     "DioramaScene::LoadParticleSystem");

    Ogre::ParticleSystem* particleSystem = sceneManager->createParticleSystem(name, templateName);
    ApplyFlagsAndVisibility(particleSystem, flags);
    particleSystem->setRenderQueueGroup(renderQueue);
    particleSystem->setRenderingDistance(renderingDistance);

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child))
        LoadObjectCommonChild(child, *extraData);

    FinishObject(particleSystem, name, owner, extraData);
    if (callback)
        callback->CreatedParticleSystem(this, particleSystem);
}

void DioramaScene::LoadBillboardSet(const TiXmlElement* element, const Types::MovableObjectOwner& owner) {
    Ogre::SharedPtr<Types::ObjectExtraData> extraData(new Types::ObjectExtraData);
    const String name = GetNewObjectName(element, owner.node);
    extraData->id = GetStringAttribute(element, "id");
    const ObjectFlags flags = ReadObjectFlags(element);
    const String material = GetStringAttribute(element, "material");
    const float width = GetRealAttribute(element, "width", 10);
    const float height = GetRealAttribute(element, "height", 10);
    const Ogre::BillboardType billboardType =
        ParseBillboardType(GetStringAttribute(element, "type", "point"));
    const Ogre::BillboardOrigin origin =
        ParseBillboardOrigin(GetStringAttribute(element, "origin", "center"));
    const Ogre::BillboardRotationType rotationType =
        ParseBillboardRotationType(GetStringAttribute(element, "rotationType", "vertex"));
    // Zero means that no pool size was given and leaves the set at the 20 billboards it is created
    // with; a "poolSize" of 100 raises it to 100.
    const unsigned int poolSize = GetUIntAttribute(element, "poolSize", 0);
    const bool autoExtendPool = GetBoolAttribute(element, "autoExtendPool", true);
    const bool cullIndividual = GetBoolAttribute(element, "cullIndividual", false);
    const bool sort = GetBoolAttribute(element, "sort", false);
    const bool accurateFacing = GetBoolAttribute(element, "accurateFacing", false);
    const String renderQueueText = GetStringAttribute(element, "renderQueue");
    const Ogre::uint8 renderQueue = ParseRenderQueue(renderQueueText);
    const float renderingDistance = GetRealAttribute(element, "renderingDistance", 0);

    CheckBillboardPoolSize(poolSize, name, "DioramaScene::LoadBillboardSet");
    CheckRenderQueue(renderQueue, renderQueueText, "billboard set " + name, "DioramaScene::LoadBillboardSet");

    Ogre::BillboardSet* billboardSet = sceneManager->createBillboardSet(name, 20);
    ApplyFlagsAndVisibility(billboardSet, flags);
    billboardSet->setRenderQueueGroup(renderQueue);
    billboardSet->setRenderingDistance(renderingDistance);
    if (!material.empty())
        billboardSet->setMaterialName(material, AutodetectGroup());
    billboardSet->setDefaultWidth(width);
    billboardSet->setDefaultHeight(height);
    billboardSet->setBillboardType(billboardType);
    billboardSet->setBillboardOrigin(origin);
    billboardSet->setBillboardRotationType(rotationType);
    if (poolSize != 0)
        billboardSet->setPoolSize(poolSize);
    // Has to be set before any billboard is read: with extension on, Ogre enlarges a full pool
    // when another billboard is made, and with it off createBillboard returns null, which
    // LoadBillboard handles.
    billboardSet->setAutoextend(autoExtendPool);
    billboardSet->setCullIndividually(cullIndividual);
    billboardSet->setSortingEnabled(sort);
    billboardSet->setUseAccurateFacing(accurateFacing);

    std::vector<Types::CustomParameter> customParameters;
    BillboardSetReach reach(*billboardSet);
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String childName = child->Value();
        if (childName == "billboard") {
            // The count tells whether LoadBillboard made anything, as it returns nothing. With 3
            // billboards before and 4 after, the new one has index 3, the old count; with a full
            // fixed pool the count stays and the reach is left alone.
            const int count = billboardSet->getNumBillboards();
            LoadBillboard(child, billboardSet);
            // The newest billboard is the last, which Ogre finds from the end at once.
            if (billboardSet->getNumBillboards() > count)
                reach.Add(*billboardSet->getBillboard(static_cast<unsigned int>(count)));
        } else if (childName == "commonDirection")
            billboardSet->setCommonDirection(LoadXYZ(child));
        else if (childName == "commonUpVector")
            billboardSet->setCommonUpVector(LoadXYZ(child));
        else if (childName == "customParameters")
            LoadCustomParameters(child, customParameters);
        else
            LoadObjectCommonChild(child, *extraData);
    }
    // A billboard set is both a movable object and a renderable; the cast picks the renderable
    // side, where Ogre keeps custom parameters. They are gathered in the loop and set once, after
    // it.
    SetCustomParameters(static_cast<Ogre::Renderable*>(billboardSet), customParameters);
    reach.Check(name, "DioramaScene::LoadBillboardSet");

    FinishObject(billboardSet, name, owner, extraData);
    if (callback)
        callback->CreatedBillboardSet(this, billboardSet);
}

// Position and colour are always passed on, but a rotation, size or texture rectangle of zero
// counts as not given, so the defaults go on applying.
void DioramaScene::LoadBillboard(const TiXmlElement* element, Ogre::BillboardSet* billboardSet) {
    Types::BillboardSetParameters::Billboard read;
    // The qualified name is needed: a bare LoadBillboard would find this member function and not
    // the reader in DioramaUtilities.
    DioramaUtilities::LoadBillboard(element, read);

    // A set whose pool is full and may not grow makes no further billboard; Ogre then returns none.
    Ogre::Billboard* billboard = billboardSet->createBillboard(read.position, read.color);
    if (!billboard)
        return;
    if (read.rotation.valueRadians() != 0)
        billboard->setRotation(read.rotation);
    // A size of its own needs both values: width 5 with height 0 leaves the billboard at the set's
    // default width and height.
    if (read.width != 0 && read.height != 0)
        billboard->setDimensions(read.width, read.height);
    // A rectangle without area is passed over: left 0 and right 0.5 with top and bottom both 0
    // keeps the texture coordinates Ogre assigns by default.
    const Ogre::FloatRect& texCoordRectangle = read.texCoordRectangle;
    if (texCoordRectangle.right - texCoordRectangle.left != 0 &&
        texCoordRectangle.bottom - texCoordRectangle.top != 0)
        billboard->setTexcoordRect(texCoordRectangle);
}

// A plane becomes up to two objects: an entity showing a generated mesh, and a movable plane with
// the same normal, kept in movablePlanes. As with entities, everything is read into parameters,
// shown to the callback and checked before anything is created.
void DioramaScene::LoadPlane(const TiXmlElement* element, const Types::MovableObjectOwner& owner) {
    Ogre::SharedPtr<Types::ObjectExtraData> extraData(new Types::ObjectExtraData);
    Types::PlaneParameters parameters;
    parameters.resourceGroupName = defaultResourceGroupName;
    parameters.extraData = extraData;

    parameters.name = GetNewObjectName(element, owner.node);
    // The mesh and the movable plane take their names from planeName, the entity from name; the
    // two start out equal.
    parameters.planeName = parameters.name;
    parameters.queryFlags = GetUIntAttribute(element, "queryFlags", 0);
    parameters.visibilityFlags = GetUIntAttribute(element, "visibilityFlags", 0);
    parameters.visibility = GetObjectVisibilityAttribute(element, "visible");
    parameters.distance = GetRealAttribute(element, "distance", 0);
    parameters.width = GetRealAttribute(element, "width", 10);
    parameters.height = GetRealAttribute(element, "height", 10);
    parameters.xSegments = GetIntAttribute(element, "xSegments", 1);
    parameters.ySegments = GetIntAttribute(element, "ySegments", 1);
    parameters.numTexCoordSets = GetIntAttribute(element, "numTexCoordSets", 1);
    parameters.uTile = GetRealAttribute(element, "uTile", 1);
    parameters.vTile = GetRealAttribute(element, "vTile", 1);
    parameters.material = GetStringAttribute(element, "material");
    parameters.normals = GetBoolAttribute(element, "normals", true);
    parameters.createMovablePlane = GetBoolAttribute(element, "movablePlane", true);
    parameters.castShadows = GetBoolAttribute(element, "castShadows", true);
    const String renderQueue = GetStringAttribute(element, "renderQueue");
    parameters.renderQueue = ParseRenderQueue(renderQueue);
    parameters.renderingDistance = GetRealAttribute(element, "renderingDistance", 0);
    extraData->id = GetStringAttribute(element, "id");
    extraData->receiveShadows = GetBoolAttribute(element, "receiveShadows", true);

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "normal")
            parameters.normal = LoadXYZ(child);
        else if (name == "upVector")
            parameters.upVector = LoadXYZ(child);
        else if (name == "vertexBuffer")
            LoadBufferUsage(child, parameters.vertexBufferUsage, parameters.vertexBufferShadowed);
        else if (name == "indexBuffer")
            LoadBufferUsage(child, parameters.indexBufferUsage, parameters.indexBufferShadowed);
        else if (name == "customParameters")
            LoadCustomParameters(child, parameters.customParameters);
        else
            LoadObjectCommonChild(child, *extraData);
    }

    if (callback)
        callback->CreatingPlane(this, parameters);
    // The counts are checked as plain integers, ahead of the cast to unsigned short in the
    // createPlane call, which would turn 65537 into 1 without notice.
    CheckPlaneCounts(parameters, "DioramaScene::LoadPlane");
    CheckRenderQueue(parameters.renderQueue, renderQueue, "plane " + parameters.name,
                     "DioramaScene::LoadPlane");
    CheckExtent(PlaneExtent(parameters), "plane extent specified for " + parameters.name,
                "DioramaScene::LoadPlane");

    // Stays null when no movable plane is wanted or when one of that name is already held; the
    // attach step further down relies on this and then attaches the entity alone.
    Ogre::MovablePlane* movablePlane = nullptr;
    if (parameters.createMovablePlane) {
        String movablePlaneName;
        CreateMovablePlaneName(movablePlaneName, parameters.planeName);
        // A movable plane already held under this name is left as it is, with its own normal and
        // distance.
        if (movablePlanes.find(movablePlaneName) == movablePlanes.end()) {
            movablePlane = new Ogre::MovablePlane(movablePlaneName);
            movablePlanes[movablePlaneName] = movablePlane;
            // Written directly: the movable plane's constant is the distance itself, while the mesh plane
            // below stores its negation.
            movablePlane->normal = parameters.normal;
            movablePlane->d = parameters.distance;
        }
    }

    // Ogre's constructor negates its second argument: distance 5 gives a d of -5 here but 5 on the
    // movable plane. For a unit normal the mesh then lies 5 units along the normal from the local
    // origin.
    const Ogre::Plane plane(parameters.normal, parameters.distance);
    Ogre::MeshManager::getSingleton().createPlane(
        parameters.planeName, parameters.resourceGroupName, plane, parameters.width, parameters.height,
        parameters.xSegments, parameters.ySegments, parameters.normals,
        static_cast<unsigned short>(parameters.numTexCoordSets), parameters.uTile, parameters.vTile,
        parameters.upVector, parameters.vertexBufferUsage, parameters.indexBufferUsage,
        parameters.vertexBufferShadowed, parameters.indexBufferShadowed);

    Ogre::Entity* entity =
        sceneManager->createEntity(parameters.name, parameters.planeName, AutodetectGroup());
    ApplyFlagsAndVisibility(entity, parameters.queryFlags, parameters.visibilityFlags, parameters.visibility);
    entity->setCastShadows(parameters.castShadows);
    entity->setRenderQueueGroup(parameters.renderQueue);
    entity->setRenderingDistance(parameters.renderingDistance);
    SetCustomParameters(entity, parameters.customParameters);
    if (!parameters.material.empty())
        entity->setMaterialName(parameters.material, AutodetectGroup());

    extraData->object = entity;
    // Both go to the same owner, so the movable plane follows the entity when the owner moves.
    // Only the entity is filed in loadedObjects and linked to the extra data.
    owner.Attach(entity);
    if (movablePlane)
        owner.Attach(movablePlane);
    loadedObjects[parameters.name] = entity;
    HandleNewObjectExtraData(extraData);
    if (callback)
        callback->CreatedPlane(this, plane, entity);
}

void DioramaScene::LoadBoneAttachments(const TiXmlElement* element, Ogre::Entity* entity) {
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child))
        LoadBoneAttachment(child, entity);
}

// Describes one place on a bone and hands it as owner to the ordinary object loaders. These attach
// with the owner as it stands at that moment, so "position", "rotation" and "scale" count only for
// objects that follow them in the element. One attachment may hold several objects, all on the
// same bone.
void DioramaScene::LoadBoneAttachment(const TiXmlElement* element, Ogre::Entity* entity) {
    Types::MovableObjectOwner owner(entity, GetStringAttribute(element, "bone"), Ogre::Vector3::ZERO,
                                    Ogre::Vector3::UNIT_SCALE, Ogre::Quaternion::IDENTITY);
    bool hasObject = false;
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "position") {
            owner.attachPosition = LoadXYZ(child);
        } else if (name == "rotation") {
            owner.attachRotation = LoadRotation(child);
        } else if (name == "scale") {
            owner.attachScale = LoadXYZ(child);
        } else if (name == "entity") {
            LoadEntity(child, owner);
            hasObject = true;
        } else if (name == "light") {
            LoadLight(child, owner);
            hasObject = true;
        } else if (name == "camera") {
            LoadCamera(child, owner);
            hasObject = true;
        } else if (name == "particleSystem") {
            LoadParticleSystem(child, owner);
            hasObject = true;
        } else if (name == "billboardSet") {
            LoadBillboardSet(child, owner);
            hasObject = true;
        } else if (name == "plane") {
            LoadPlane(child, owner);
            hasObject = true;
        }
    }
    // Without an object element none of the loaders has been called with this owner, so the empty
    // place on the bone is dealt with separately.
    if (!hasObject)
        owner.AttachEmpty();
}

} // namespace Diorama
