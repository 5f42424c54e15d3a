// Model files: the readers that turn a file into records, and instantiation of those records.
#include "DioramaModel.h"

#include "DioramaOgreCompat.h"
#include "DioramaScene.h"
#include "DioramaSceneManagers.h"
#include "DioramaUtilities.h"
#include "NodeDepthGuard.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreKeyFrame.h>
#include <OgreLight.h>
#include <OgreMath.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include <memory>
#include <optional>
#include <tinyxml.h>

namespace Diorama {

using namespace DioramaUtilities;

namespace {
// Ogre's marker for a search across resource groups by name alone. It is passed where a mesh or
// material is looked up by name; creating a plane's mesh needs a real group name instead.
const Ogre::String& AutodetectGroup() {
    return Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
}

// TinyXML returns the element name as a C string, so it is wrapped in a String first. Comparing
// the two pointers directly would test addresses, not text.
bool IsNamed(const TiXmlElement* element, const char* name) {
    return Ogre::String(element->Value()) == name;
}

// The attributes and children every object record shares; returns true when the child was one of them.
void LoadObjectAttributes(const TiXmlElement* element, Types::ObjectParameters& object) {
    object.name = GetStringAttribute(element, "name");
    // Zero doubles as "not given" for both flag words: ApplyFlagsAndVisibility skips a zero, so
    // the object keeps the mask Ogre gave it. A file therefore cannot ask for a mask of 0.
    object.queryFlags = GetUIntAttribute(element, "queryFlags", 0);
    object.visibilityFlags = GetUIntAttribute(element, "visibilityFlags", 0);
    object.visibility = GetObjectVisibilityAttribute(element, "visible");
}

// Render queue, rendering distance and receiveShadows of the object kinds that are renderables.
void LoadRenderableAttributes(const TiXmlElement* element, Types::ObjectParameters& object) {
    // The queue's text is turned into a number here and the text is dropped, so later messages can
    // name just the number.
    object.renderQueue = ParseRenderQueue(GetStringAttribute(element, "renderQueue"));
    object.renderingDistance = GetRealAttribute(element, "renderingDistance", 0);
    // Stored in the extra data rather than in the record itself, so NewObjectExtraData must have
    // run on this object before this function; the pointer is not tested.
    object.extraData->receiveShadows = GetBoolAttribute(element, "receiveShadows", false);
}

// Gives the record a new extra data block holding its id. The object readers call it after
// LoadObjectAttributes and before LoadRenderableAttributes or LoadObjectCommonChild, since both of
// those write through the pointer without testing it.
void NewObjectExtraData(const TiXmlElement* element, Types::ObjectParameters& object) {
    object.extraData.reset(new Types::ObjectExtraData);
    object.extraData->id = GetStringAttribute(element, "id");
}

// Handles the children that any kind of object may carry, writing them into the extra data block,
// which must exist already. False means the element was not recognised. The readers call this last
// in their chain of names and drop the result, so an unknown child element is passed over without
// an error.
bool LoadObjectCommonChild(const TiXmlElement* child, Types::ObjectParameters& object) {
    const Ogre::String name = child->Value();
    if (name == "userDataReference") {
        LoadUserDataReference(child, object.extraData->userDataReference);
    } else if (name == "userData") {
        GetChildText(child, object.extraData->userData);
    } else if (name == "noteTracks") {
        // The pointee type is taken from the field's own smart pointer, so this code follows if
        // the field's type changes. A second noteTracks element replaces the tracks read from the
        // first.
        typedef decltype(object.extraData->noteTracks) NoteTracksPointer;
        object.extraData->noteTracks = NoteTracksPointer(new typename NoteTracksPointer::element_type);
        LoadNoteTracks(child, *object.extraData->noteTracks);
    } else {
        return false;
    }
    return true;
}

// Carries over what the file stated and leaves the rest as Ogre set it. With queryFlags 4,
// visibilityFlags 0 and a visibility that is neither shown nor hidden, the query mask becomes 4
// and nothing else is touched.
void ApplyFlagsAndVisibility(Ogre::MovableObject* object, const Types::ObjectParameters& parameters) {
    if (parameters.queryFlags != 0)
        object->setQueryFlags(parameters.queryFlags);
    if (parameters.visibilityFlags != 0)
        object->setVisibilityFlags(parameters.visibilityFlags);
    if (parameters.visibility == Types::OBJECT_VISIBLE)
        object->setVisible(true);
    else if (parameters.visibility == Types::OBJECT_HIDDEN)
        object->setVisible(false);
}

// Marks the model as being instantiated, with no unnamed object named yet, and clears the mark however the
// instantiation ends.
class InstantiationMark {
public:
    // Both arguments are members of the model, bound by reference and changed from the const
    // CreateInstance. Clearing the kinds here is what lets the first unnamed object of a new
    // instance take the bare prefix again.
    InstantiationMark(bool& mark, unsigned int& unnamedObjectKinds) : mark_(mark) {
        mark_ = true;
        unnamedObjectKinds = 0;
    }
    // Runs during exception unwinding too. If the mark stayed set after a failed instantiation,
    // the next call would be taken for a child call, and a model nesting this one would report
    // that it names itself.
    ~InstantiationMark() { mark_ = false; }
    // A copy's destructor would clear the mark while the instantiation it stands for is still
    // running.
    InstantiationMark(const InstantiationMark&) = delete;
    InstantiationMark& operator=(const InstantiationMark&) = delete;

private:
    bool& mark_;
};

// How a kind of model object is named: Ogre keeps the names of each kind of movable object apart, and a
// plane is an entity.
struct ObjectKind {
    // The bits are distinct powers of two, so the kinds already met in an instance can be
    // collected in one integer with a bitwise or.
    unsigned int bit;  // the kind's bit in unnamedObjectKinds; 0 for a record that makes no object
    const char* label; // for messages
    // The scene manager's test for a taken name of this kind. It is null when bit is 0, so bit has
    // to be tested before calling through it.
    bool (Ogre::SceneManager::*has)(const Ogre::String&) const;
};

// Entity and plane share bit 1 and hasEntity because both end in createEntity, and differ just in
// the label for messages. For example, after an unnamed entity the collected bits are 1; an
// unnamed light (2) finds its bit clear and makes them 3; an unnamed plane then finds bit 1 set
// and needs a new name.
ObjectKind KindOf(Types::ObjectParameters::ObjectType type) {
    using Ogre::SceneManager;
    switch (type) {
    case Types::ObjectParameters::ENTITY:
        return {1, "entity", &SceneManager::hasEntity};
    case Types::ObjectParameters::PLANE:
        return {1, "plane", &SceneManager::hasEntity};
    case Types::ObjectParameters::LIGHT:
        return {2, "light", &SceneManager::hasLight};
    case Types::ObjectParameters::CAMERA:
        return {4, "camera", &SceneManager::hasCamera};
    case Types::ObjectParameters::PARTICLE_SYSTEM:
        return {8, "particle system", &SceneManager::hasParticleSystem};
    case Types::ObjectParameters::BILLBOARD_SET:
        return {16, "billboard set", &SceneManager::hasBillboardSet};
    }
    // Reached by a type with no case above. With bit 0, CreateMovableObject skips the naming step
    // and its switch then creates nothing.
    return {0, "object", nullptr};
}

// A template, so that the attached object lists of a scene node and of an entity can both be
// scanned, whatever container type each returns. It is a linear search that compares names
// exactly.
template <class Objects> bool HoldsObjectNamed(const Objects& objects, const Ogre::String& name) {
    for (const Ogre::MovableObject* object : objects)
        if (object->getName() == name)
            return true;
    return false;
}

// Neither a scene node nor an entity's bones take two objects of one name, whatever their kinds. The node
// fails only once it has half attached the second, which then brings down the scene manager's destruction.
bool OwnerHoldsObject(const Types::MovableObjectOwner& owner, const Ogre::String& name) {
    // An owner is either a node or a bone of an entity, and the node is looked at first. For a
    // bone, the search covers objects on all the entity's bones, since the entity keeps them in
    // one list.
    if (owner.node)
        return HoldsObjectNamed(owner.node->getAttachedObjects(), name);
    // Without a bone the object is attached nowhere.
    if (owner.attachBoneEntity && !owner.boneName.empty())
        return HoldsObjectNamed(owner.attachBoneEntity->getAttachedObjects(), name);
    return false;
}

// Mesh names live in the global mesh manager, not in a scene manager. A plane's mesh can thus
// clash with one made for another scene even when the entity name is free in this one.
bool MeshNameTaken(const Ogre::String& name) {
    return Ogre::MeshManager::getSingleton().resourceExists(name, AutodetectGroup());
}
} // namespace

// A new model is idle, at reading depth 0 and with no unnamed kinds met. It has nothing to
// instantiate until Load has filled the root node record.
DioramaModel::DioramaModel() : instantiating(false), nodeDepth(0), unnamedObjectKinds(0) {}

DioramaModel::~DioramaModel() {}

// Parses the document and reads its first element as the root node, without checking that
// element's name. The file name is stored first because DescribeOwner quotes it in messages.
// Expects a newly built model, since LoadNode appends to a node's object list without clearing it.
void DioramaModel::Load(const String& fileName, const String& resourceGroupName) {
    modelFileName = fileName;
    TiXmlDocument document;
    LoadXmlDocument(fileName, document, resourceGroupName);
    const TiXmlElement* root = document.FirstChildElement();
    // TinyXML accepts a document that holds only a declaration or comments; there is no node to read.
    if (!root)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "There was an error with the XML file: " + fileName,
                    "DioramaModel::Load");
    LoadNode(root, rootNodeParameters);
}

// ---------------------------------------------------------------------------------------------------------
// Readers

void DioramaModel::LoadNode(const TiXmlElement* element, Types::NodeParameters& node) {
    // Given the model's depth counter. It must be a named local, so that it lives through the
    // recursive LoadNode call below and the levels of nested node elements add up.
    const NodeDepthGuard level(nodeDepth, "DioramaModel::LoadNode");
    node.name = GetStringAttribute(element, "name");
    node.modelFile = GetStringAttribute(element, "modelFile");
    // modelName is a second spelling of the same attribute. It is consulted when modelFile is
    // absent or empty, so modelFile wins if both are given.
    if (node.modelFile.empty())
        node.modelFile = GetStringAttribute(element, "modelName");
    node.visibility = GetNodeVisibilityAttribute(element, "visibility");
    // The vector gets its final size before any child is read. LoadNode then fills the records in
    // place by reference, and no reallocation can move a record while a deeper call is writing to
    // it.
    node.childNodes.resize(GetChildElementCount(element, "node"));
    const String id = GetStringAttribute(element, "id");

    // Collected in locals because the node's extra data block is made at the end, and then just if
    // one of the three values is not empty.
    String userDataReference;
    String userData;
    // Moves on once for each node element met. The count above used the same element name, so with
    // three such children, however mixed with others, the slots used are 0, 1 and 2 and the
    // iterator never passes the end.
    auto childSlot = node.childNodes.begin();
    // A null second argument starts the walk at the first child; passing the current child yields
    // the next. This pattern recurs in the readers below.
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "userDataReference") {
            LoadUserDataReference(child, userDataReference);
        } else if (name == "userData") {
            GetChildText(child, userData);
        } else if (name == "position") {
            node.position = LoadXYZ(child);
        } else if (name == "rotation") {
            node.orientation = LoadRotation(child);
        } else if (name == "scale") {
            node.scale = LoadXYZ(child);
        } else if (name == "node") {
            LoadNode(child, *childSlot);
            ++childSlot;
        } else if (name == "animations") {
            LoadNodeAnimations(child, node);
        } else if (Types::ObjectParameters* object = LoadObject(child)) {
            // push_back may throw while growing the vector, so the new object has an owner until
            // the raw pointer is stored. An element that LoadObject does not know gives null,
            // fails the condition above and is skipped.
            std::unique_ptr<Types::ObjectParameters> owned(object);
            node.objects.push_back(object);
            // From here the node record's list holds the object. Releasing before push_back would
            // leak it on a failed allocation, and not releasing would leave a dangling pointer in
            // the list.
            owned.release();
        }
    }

    // A node with none of the three keeps a null pointer, which CreateInstance tests before it
    // copies the data or reports it to the callback.
    if (!id.empty() || !userDataReference.empty() || !userData.empty()) {
        node.extraData.reset(new Types::ObjectExtraData);
        node.extraData->id = id;
        node.extraData->userDataReference = userDataReference;
        node.extraData->userData = userData;
    }
}

// Chooses the reader by element name. The caller takes ownership of the returned record; null
// means the element is not an object, which LoadNode and LoadBoneAttachment treat as something to
// ignore. Both use this function, so a bone can carry the same kinds of object as a node.
Types::ObjectParameters* DioramaModel::LoadObject(const TiXmlElement* element) {
    const String name = element->Value();
    if (name == "entity")
        return LoadEntity(element);
    if (name == "light")
        return LoadLight(element);
    if (name == "camera")
        return LoadCamera(element);
    if (name == "particleSystem")
        return LoadParticleSystem(element);
    if (name == "billboardSet")
        return LoadBillboardSet(element);
    if (name == "plane")
        return LoadPlane(element);
    return nullptr;
}

// Reads attributes first, then children. The record stays in a unique_ptr until the end, so an
// exception from a parser frees the half-read entity. The other object readers follow the same
// pattern.
Types::EntityParameters* DioramaModel::LoadEntity(const TiXmlElement* element) {
    std::unique_ptr<Types::EntityParameters> entity(new Types::EntityParameters);
    LoadObjectAttributes(element, *entity);
    entity->meshFile = GetStringAttribute(element, "meshFile");
    entity->materialFile = GetStringAttribute(element, "materialFile");
    // Shadows are cast unless the file says otherwise, whereas receiveShadows defaults to false.
    entity->castShadows = GetBoolAttribute(element, "castShadows", true);
    NewObjectExtraData(element, *entity);
    LoadRenderableAttributes(element, *entity);

    // Bone attachments are set aside and read after the entity's other children. If the element
    // occurs more than once, the last one is read and the earlier ones are not. Attached objects
    // go back through LoadObject, so an attached entity may have bone attachments of its own.
    const TiXmlElement* boneAttachments = nullptr;
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "vertexBuffer")
            LoadBufferUsage(child, entity->vertexBufferUsage, entity->vertexBufferShadowed);
        else if (name == "indexBuffer")
            LoadBufferUsage(child, entity->indexBufferUsage, entity->indexBufferShadowed);
        else if (name == "subentities")
            LoadSubentities(child, entity->subentities);
        else if (name == "customParameters")
            LoadCustomParameters(child, entity->customParameters);
        else if (name == "boneAttachments")
            boneAttachments = child;
        else
            LoadObjectCommonChild(child, *entity);
    }
    if (boneAttachments)
        LoadBoneAttachments(boneAttachments, *entity);
    return entity.release();
}

// For power, shadows and attenuation the fallback is the value the new record already holds, so
// the defaults of a light are kept in LightParameters and not here.
Types::LightParameters* DioramaModel::LoadLight(const TiXmlElement* element) {
    std::unique_ptr<Types::LightParameters> light(new Types::LightParameters);
    LoadObjectAttributes(element, *light);
    // Must be known before the children are read, because LoadLightRange looks at it to decide
    // whether the element applies.
    light->lightType = ParseLightType(GetStringAttribute(element, "type", "point"));
    light->castShadows = GetBoolAttribute(element, "castShadows", light->castShadows);
    light->power = GetRealAttribute(element, "power", light->power);
    NewObjectExtraData(element, *light);

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "colourDiffuse")
            light->diffuseColor = LoadColor(child);
        else if (name == "colourSpecular")
            light->specularColor = LoadColor(child);
        else if (name == "lightRange")
            LoadLightRange(child, *light);
        else if (name == "lightAttenuation")
            LoadLightAttenuation(child, *light);
        else if (name == "position")
            light->position = LoadXYZ(child);
        else if (name == "normal")
            light->direction = LoadXYZ(child);
        else
            LoadObjectCommonChild(child, *light);
    }
    return light.release();
}

// Spotlight cone values, with both angles in radians. A missing attribute keeps the current value:
// inner="0.5" alone sets the inner angle to 0.5 radians, about 28.6 degrees, and leaves the outer
// angle and falloff as they were.
void DioramaModel::LoadLightRange(const TiXmlElement* element, Types::LightParameters& light) {
    // On a point or directional light the element is ignored, so such a light keeps the record's
    // initial cone values, which CreateLight still hands to Ogre.
    if (light.lightType != Ogre::Light::LT_SPOTLIGHT)
        return;
    light.spotlightInnerAngle =
        Ogre::Radian(GetRealAttribute(element, "inner", light.spotlightInnerAngle.valueRadians()));
    light.spotlightOuterAngle =
        Ogre::Radian(GetRealAttribute(element, "outer", light.spotlightOuterAngle.valueRadians()));
    light.spotlightFalloff = GetRealAttribute(element, "falloff", light.spotlightFalloff);
}

// The four numbers are independent. An element with range="50" changes the range and leaves the
// constant, linear and quadratic factors at the record's defaults.
void DioramaModel::LoadLightAttenuation(const TiXmlElement* element, Types::LightParameters& light) {
    light.attenuationRange = GetRealAttribute(element, "range", light.attenuationRange);
    light.attenuationConstant = GetRealAttribute(element, "constant", light.attenuationConstant);
    light.attenuationLinear = GetRealAttribute(element, "linear", light.attenuationLinear);
    light.attenuationQuadric = GetRealAttribute(element, "quadric", light.attenuationQuadric);
}

// Reads position, rotation and direction separately and does not reconcile them. Which one decides
// the final view is settled by the order of calls in CreateCamera.
Types::CameraParameters* DioramaModel::LoadCamera(const TiXmlElement* element) {
    std::unique_ptr<Types::CameraParameters> camera(new Types::CameraParameters);
    LoadObjectAttributes(element, *camera);
    // The vertical angle in radians, as setFOVy takes it. Without the attribute it is PI / 2, that
    // is 90 degrees; a value written in degrees would be far out of range.
    camera->fovy = Ogre::Radian(GetRealAttribute(element, "fov", Ogre::Math::PI / 2));
    camera->aspectRatio = GetRealAttribute(element, "aspectRatio", 1.33f);
    camera->projectionType = ParseProjectionType(GetStringAttribute(element, "type", "perspective"));
    NewObjectExtraData(element, *camera);

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "clipping") {
            // The locals start again at 1 and 10000 for a clipping element, whatever the record
            // holds. Without such an element the record keeps the distances it was constructed
            // with.
            float nearClip = 1;
            float farClip = 10000;
            LoadClipping(child, nearClip, farClip);
            camera->nearClip = nearClip;
            camera->farClip = farClip;
        } else if (name == "position") {
            camera->position = LoadXYZ(child);
        } else if (name == "rotation") {
            camera->orientation = LoadRotation(child);
        } else if (name == "normal") {
            // The child named normal supplies the viewing direction, just as it does for a light.
            camera->direction = LoadXYZ(child);
        } else {
            LoadObjectCommonChild(child, *camera);
        }
    }
    return camera.release();
}

Types::ParticleSystemParameters* DioramaModel::LoadParticleSystem(const TiXmlElement* element) {
    std::unique_ptr<Types::ParticleSystemParameters> particleSystem(new Types::ParticleSystemParameters);
    LoadObjectAttributes(element, *particleSystem);
    // Despite the attribute's name, CreateParticleSystem passes this string to Ogre as the name of
    // a particle template.
    particleSystem->file = GetStringAttribute(element, "file");
    NewObjectExtraData(element, *particleSystem);
    LoadRenderableAttributes(element, *particleSystem);

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (IsNamed(child, "customParameters"))
            LoadCustomParameters(child, particleSystem->customParameters);
        else
            LoadObjectCommonChild(child, *particleSystem);
    }
    return particleSystem.release();
}

// Reads the set's own settings, then its billboards in file order. The order matters when the pool
// cannot grow, since CreateBillboardSet makes the billboards in this order and drops those that no
// longer fit.
Types::BillboardSetParameters* DioramaModel::LoadBillboardSet(const TiXmlElement* element) {
    std::unique_ptr<Types::BillboardSetParameters> billboardSet(new Types::BillboardSetParameters);
    LoadObjectAttributes(element, *billboardSet);
    billboardSet->material = GetStringAttribute(element, "material");
    // The common size is used by the billboards that do not give both a width and a height of
    // their own.
    billboardSet->commonWidth = GetRealAttribute(element, "width", 10);
    billboardSet->commonHeight = GetRealAttribute(element, "height", 10);
    billboardSet->billboardType = ParseBillboardType(GetStringAttribute(element, "type", "point"));
    billboardSet->origin = ParseBillboardOrigin(GetStringAttribute(element, "origin", "center"));
    billboardSet->rotationType =
        ParseBillboardRotationType(GetStringAttribute(element, "rotationType", "vertex"));
    // Pool size and the switches below fall back to the record's own defaults. A pool size of 0
    // later means that the size chosen at creation is kept.
    billboardSet->poolSize = GetUIntAttribute(element, "poolSize", billboardSet->poolSize);
    billboardSet->autoExtendPool = GetBoolAttribute(element, "autoExtendPool", billboardSet->autoExtendPool);
    billboardSet->cullIndividual = GetBoolAttribute(element, "cullIndividual", billboardSet->cullIndividual);
    billboardSet->sort = GetBoolAttribute(element, "sort", billboardSet->sort);
    billboardSet->accurateFacing = GetBoolAttribute(element, "accurateFacing", billboardSet->accurateFacing);
    NewObjectExtraData(element, *billboardSet);
    LoadRenderableAttributes(element, *billboardSet);

    // Sized in advance so that billboardSlot can fill the records in place; the loop below
    // advances it for the same element name that is counted here.
    billboardSet->billboards.resize(GetChildElementCount(element, "billboard"));
    auto billboardSlot = billboardSet->billboards.begin();
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "billboard") {
            LoadBillboard(child, *billboardSlot);
            ++billboardSlot;
        } else if (name == "commonDirection") {
            billboardSet->commonDirection = LoadXYZ(child);
        } else if (name == "commonUpVector") {
            billboardSet->commonUpVector = LoadXYZ(child);
        } else if (name == "customParameters") {
            LoadCustomParameters(child, billboardSet->customParameters);
        } else {
            LoadObjectCommonChild(child, *billboardSet);
        }
    }
    return billboardSet.release();
}

// The qualified name is needed. Inside the class, plain LoadBillboard finds this member first and
// would call itself without end.
void DioramaModel::LoadBillboard(const TiXmlElement* element,
                                 Types::BillboardSetParameters::Billboard& billboard) {
    DioramaUtilities::LoadBillboard(element, billboard);
}

// Reads a plane record, from which CreatePlane builds both a mesh and an entity showing it. The
// counts are kept as signed integers, just as the file gives them, and are checked at
// instantiation, not here.
Types::PlaneParameters* DioramaModel::LoadPlane(const TiXmlElement* element) {
    std::unique_ptr<Types::PlaneParameters> plane(new Types::PlaneParameters);
    LoadObjectAttributes(element, *plane);
    // Names the plane's mesh, while name serves its entity. The two are equal after reading, and
    // an empty value tells CreatePlane to use the entity's final name for the mesh.
    plane->planeName = plane->name;
    plane->distance = GetRealAttribute(element, "distance", 0);
    plane->width = GetRealAttribute(element, "width", 10);
    plane->height = GetRealAttribute(element, "height", 10);
    plane->xSegments = GetIntAttribute(element, "xSegments", 1);
    plane->ySegments = GetIntAttribute(element, "ySegments", 1);
    plane->numTexCoordSets = GetIntAttribute(element, "numTexCoordSets", 1);
    plane->uTile = GetRealAttribute(element, "uTile", 1);
    plane->vTile = GetRealAttribute(element, "vTile", 1);
    plane->material = GetStringAttribute(element, "material");
    plane->normals = GetBoolAttribute(element, "normals", true);
    plane->createMovablePlane = GetBoolAttribute(element, "movablePlane", true);
    plane->castShadows = GetBoolAttribute(element, "castShadows", true);
    NewObjectExtraData(element, *plane);
    LoadRenderableAttributes(element, *plane);

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "normal")
            plane->normal = LoadXYZ(child);
        else if (name == "upVector")
            plane->upVector = LoadXYZ(child);
        else if (name == "vertexBuffer")
            LoadBufferUsage(child, plane->vertexBufferUsage, plane->vertexBufferShadowed);
        else if (name == "indexBuffer")
            LoadBufferUsage(child, plane->indexBufferUsage, plane->indexBufferShadowed);
        else if (name == "customParameters")
            LoadCustomParameters(child, plane->customParameters);
        else
            LoadObjectCommonChild(child, *plane);
    }
    return plane.release();
}

// Reads the animation children into slots sized beforehand; elements with another name are ignored
// and take no slot.
void DioramaModel::LoadNodeAnimations(const TiXmlElement* element, Types::NodeParameters& node) {
    node.animations.resize(GetChildElementCount(element, "animation"));
    auto animationSlot = node.animations.begin();
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (IsNamed(child, "animation")) {
            LoadNodeAnimation(child, *animationSlot);
            ++animationSlot;
        }
    }
}

// Fills one animation record. Its keyframes stay in file order, and their times are not compared
// with the length here.
void DioramaModel::LoadNodeAnimation(const TiXmlElement* element, Types::NodeAnimationParameters& animation) {
    animation.name = GetStringAttribute(element, "name");
    animation.length = GetRealAttribute(element, "length", 0);
    // The parsers are called just when the attribute has text. Otherwise the interpolation modes
    // set by the record's constructor remain, and an empty string never reaches a parser.
    const String interpolationMode = GetStringAttribute(element, "interpolationMode");
    if (!interpolationMode.empty())
        animation.interpolationMode = ParseAnimationInterpolationMode(interpolationMode);
    const String rotationInterpolationMode = GetStringAttribute(element, "rotationInterpolationMode");
    if (!rotationInterpolationMode.empty())
        animation.rotationInterpolationMode =
            ParseAnimationRotationInterpolationMode(rotationInterpolationMode);
    // An animation that says nothing runs at once and repeats. These two values go to the callback
    // as well as to the animation state.
    animation.enable = GetBoolAttribute(element, "enable", true);
    animation.looping = GetBoolAttribute(element, "loop", true);

    animation.keyframes.resize(GetChildElementCount(element, "keyframe"));
    auto keyFrameSlot = animation.keyframes.begin();
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (IsNamed(child, "keyframe")) {
            LoadNodeAnimationKeyFrame(child, *keyFrameSlot);
            ++keyFrameSlot;
        }
    }
}

// A keyframe need not state all three parts. What is missing keeps the value the record was
// constructed with and is not carried over from the previous keyframe.
void DioramaModel::LoadNodeAnimationKeyFrame(const TiXmlElement* element,
                                             Types::NodeAnimationParameters::KeyFrame& keyFrame) {
    keyFrame.keyTime = GetRealAttribute(element, "time", 0);
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "translation")
            keyFrame.translation = LoadXYZ(child);
        else if (name == "rotation")
            keyFrame.rotation = LoadRotation(child);
        else if (name == "scale")
            keyFrame.scale = LoadXYZ(child);
    }
}

// Reads the attachments into slots sized beforehand, so LoadBoneAttachment can work by reference
// even though it may recurse into another entity with attachments.
void DioramaModel::LoadBoneAttachments(const TiXmlElement* element, Types::EntityParameters& entity) {
    entity.boneAttachments.resize(GetChildElementCount(element, "boneAttachment"));
    auto attachmentSlot = entity.boneAttachments.begin();
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (IsNamed(child, "boneAttachment")) {
            LoadBoneAttachment(child, *attachmentSlot);
            ++attachmentSlot;
        }
    }
}

// Reads a bone name, a transform relative to that bone and one object. The transform may come
// before or after the object element, because nothing is attached until CreateEntity runs.
void DioramaModel::LoadBoneAttachment(const TiXmlElement* element,
                                      Types::EntityParameters::BoneAttachment& boneAttachment) {
    boneAttachment.name = GetStringAttribute(element, "name");
    boneAttachment.boneName = GetStringAttribute(element, "bone");
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "position") {
            boneAttachment.attachPosition = LoadXYZ(child);
        } else if (name == "rotation") {
            boneAttachment.attachRotation = LoadRotation(child);
        } else if (name == "scale") {
            boneAttachment.attachScale = LoadXYZ(child);
        } else if (Types::ObjectParameters* object = LoadObject(child)) {
            // A later object replaces an earlier one.
            delete boneAttachment.object;
            // The attachment now owns the record. With no object element the pointer stays null,
            // and CreateEntity then calls AttachEmpty for this bone.
            boneAttachment.object = object;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Instantiation

Ogre::SceneNode* DioramaModel::CreateInstance(Ogre::SceneManager* sceneManager, const String& namePrefix,
                                              DioramaModelInstanceCallback* callback, int flags,
                                              Ogre::SceneNode* parent, const String& defaultResourceGroupName,
                                              Ogre::SceneNode* nodeToUse, DioramaScene* scene) const {
    // A null parent stands for the scene's root node.
    if (!parent)
        parent = sceneManager->getRootSceneNode();
    // The overload below does the work, one call for each node of the model. This one just starts
    // it at the root record.
    return CreateInstance(sceneManager, namePrefix, callback, flags, rootNodeParameters, parent,
                          defaultResourceGroupName, nodeToUse, scene);
}

Ogre::SceneNode* DioramaModel::CreateInstance(Ogre::SceneManager* sceneManager, const String& namePrefix,
                                              DioramaModelInstanceCallback* callback, int flags,
                                              const Types::NodeParameters& nodeParameters,
                                              Ogre::SceneNode* parent, const String& defaultResourceGroupName,
                                              Ogre::SceneNode* nodeToUse, DioramaScene* scene) const {
    if (!parent)
        parent = sceneManager->getRootSceneNode();
    // Only a call for the instance's root begins an instance; the calls for its child nodes are part of it.
    std::optional<InstantiationMark> mark;
    // The root call finds the flag clear and sets it; calls for child nodes find it set and leave
    // the optional empty. The mark is therefore removed when the root call ends, not when the
    // first child is done. A nested model has a flag and a set of unnamed kinds of its own.
    if (!instantiating)
        mark.emplace(instantiating, unnamedObjectKinds);

    // A caller's node is filled rather than replaced. It is not announced through
    // StartedCreatingNode, and the matching test at the end holds back FinishedCreatingNode as
    // well.
    Ogre::SceneNode* node = nodeToUse;
    if (!node) {
        // An unnamed node would be named by the prefix alone, which the instance's own node (or an unnamed
        // sibling) holds already; it gets a name of its own after the prefix instead.
        const String nodeName = nodeParameters.name.empty() ? String() : namePrefix + nodeParameters.name;
        node = CreateChildSceneNode(parent, nodeName, namePrefix);
        if (callback)
            callback->StartedCreatingNode(this, node);
    }

    // With this flag the node keeps the transform it has. A nested model's root relies on it, so
    // the placement given by the outer model's node stands.
    if (!(flags & INSTANCE_SKIP_ROOT_TRANSFORM)) {
        node->setPosition(nodeParameters.position);
        node->setOrientation(CheckedRotation(nodeParameters.orientation, "node " + node->getName(),
                                             "DioramaModel::CreateInstance"));
        node->setScale(nodeParameters.scale);
    }

    // A nested model is found through the scene. Without a scene, or if GetModel returns null, the
    // reference is passed over and the node is still built with its own content.
    if (!nodeParameters.modelFile.empty() && scene) {
        if (DioramaModel* nestedModel = scene->GetModel(nodeParameters.modelFile)) {
            // Models that name each other would nest instances without end.
            if (nestedModel->instantiating)
                OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                            "Model file names itself through its nested models: " + nodeParameters.modelFile,
                            "DioramaModel::CreateInstance");
            // The nested model is built into this same node, with the node's full name as prefix.
            // With prefix "a_", a node "door" becomes "a_door" and a nested child "leaf" becomes
            // "a_doorleaf". It comes before this node's own objects, so an unnamed one of those
            // can find its name already held by the node.
            nestedModel->CreateInstance(sceneManager, node->getName(), callback,
                                        flags | INSTANCE_SKIP_ROOT_TRANSFORM, nestedModel->rootNodeParameters,
                                        parent, defaultResourceGroupName, node, scene);
        }
    }

    const Types::MovableObjectOwner owner(node);
    for (Types::ObjectParameters* object : nodeParameters.objects)
        CreateMovableObject(sceneManager, namePrefix, object, owner, callback, defaultResourceGroupName);

    // Animations are made after the node's objects and before its children. Their names are shared
    // by the whole scene manager and so carry the instance prefix.
    for (const Types::NodeAnimationParameters& animationParameters : nodeParameters.animations) {
        const String animationName = namePrefix + animationParameters.name;
        // An animation that exists already is left as it is. This record then adds no track, no
        // state and no callback for it, which also applies to a second node of the instance using
        // the same animation name.
        if (sceneManager->hasAnimation(animationName))
            continue;
        Ogre::Animation* animation = sceneManager->createAnimation(animationName, animationParameters.length);
        animation->setInterpolationMode(animationParameters.interpolationMode);
        animation->setRotationInterpolationMode(animationParameters.rotationInterpolationMode);
        // The animation was created just above and has no node tracks yet, so the handle is 0 + 1
        // = 1.
        Ogre::NodeAnimationTrack* track =
            animation->createNodeTrack(static_cast<unsigned short>(animation->getNumNodeTracks() + 1), node);
        for (const Types::NodeAnimationParameters::KeyFrame& keyFrameParameters :
             animationParameters.keyframes) {
            Ogre::TransformKeyFrame* keyFrame = track->createNodeKeyFrame(keyFrameParameters.keyTime);
            keyFrame->setTranslate(keyFrameParameters.translation);
            // The rotation is checked before Ogre gets it; the track and the key time are passed
            // along so that a complaint can say which keyframe is meant.
            keyFrame->setRotation(CheckedRotation(keyFrameParameters.rotation,
                                                  KeyFrameSubject(*track, keyFrameParameters.keyTime),
                                                  "DioramaModel::CreateInstance"));
            keyFrame->setScale(keyFrameParameters.scale);
        }
        // Comes once the keyframes are in place, and also when animation states are skipped. The
        // enable and loop values are passed along because in that case no state carries them.
        if (callback)
            callback->CreatedNodeAnimationTrack(this, node, track, animationParameters.enable,
                                                animationParameters.looping);
        if (!(flags & INSTANCE_SKIP_ANIMATION_STATES)) {
            // The state must bear the animation's exact name: Ogre looks the animation up by that
            // name and takes the state's length from it.
            Ogre::AnimationState* state = sceneManager->createAnimationState(animationName);
            state->setEnabled(animationParameters.enable);
            state->setLoop(animationParameters.looping);
            if (callback)
                callback->CreatedNodeAnimationState(this, node, state);
        }
    }
    // Ogre puts an animated node back to its initial state before applying a keyframe on top. From
    // an identity initial state, a translation of (0, 5, 0) places the node at exactly (0, 5, 0);
    // from an initial position of (10, 0, 0) it would end at (10, 5, 0). The test is on the
    // record's list, so it holds even if the animations existed already.
    if (!nodeParameters.animations.empty())
        SetIdentityInitialState(node);

    // The skip flag concerns the instance's root alone, so it is removed for the children, which
    // would otherwise all sit at their parent's origin. The null node argument makes the call
    // create a new one.
    for (const Types::NodeParameters& childParameters : nodeParameters.childNodes)
        CreateInstance(sceneManager, namePrefix, callback, flags & ~INSTANCE_SKIP_ROOT_TRANSFORM,
                       childParameters, node, defaultResourceGroupName, nullptr, scene);

    // A node without animations of its own takes its present transform as initial state, so an
    // animation added to it later starts from where the file placed it.
    if (nodeParameters.animations.empty())
        node->setInitialState();

    // Done after the objects and children are in place, because Ogre's SceneNode::setVisible acts
    // on what hangs on the node at the time of the call and does not affect later arrivals.
    SetNodeVisibility(node, nodeParameters.visibility);

    if (nodeParameters.extraData &&
        (!nodeParameters.extraData->id.empty() || !nodeParameters.extraData->userDataReference.empty() ||
         !nodeParameters.extraData->userData.empty())) {
        // The callback gets a copy with the new node filled in. The model's record stays
        // unchanged, so the same model can be instantiated many times with separate data for each
        // instance.
        Ogre::SharedPtr<Types::ObjectExtraData> extraData(
            new Types::ObjectExtraData(*nodeParameters.extraData));
        extraData->node = node;
        HandleNewObjectExtraData(callback, extraData);
    }

    // Sent after the objects, animations and children are complete, so a parent's notice follows
    // those of its children.
    if (!nodeToUse && callback)
        callback->FinishedCreatingNode(this, node);
    return node;
}

void DioramaModel::CreateMovableObject(Ogre::SceneManager* sceneManager, const String& namePrefix,
                                       Types::ObjectParameters* objectParameters,
                                       const Types::MovableObjectOwner& owner,
                                       DioramaModelInstanceCallback* callback,
                                       const String& defaultResourceGroupName) const {
    // Common entry for objects on nodes and on bones: it settles the name, copies the extra data
    // and hands over to the function for the type. That function creates the object, attaches it
    // to the owner and reports it.
    const Types::ObjectParameters::ObjectType type = objectParameters->objectType;
    String objectName = namePrefix + objectParameters->name;
    const ObjectKind kind = KindOf(type);
    if (kind.bit) {
        const auto heldByOwner = [&owner](const String& name) { return OwnerHoldsObject(owner, name); };
        // A name must be free in two places: among the scene manager's objects of this kind, and
        // among the objects of whatever kind the owner holds already.
        const auto taken = [&](const String& name) {
            return (sceneManager->*kind.has)(name) || heldByOwner(name);
        };
        if (objectParameters->name.empty()) {
            // The instance's first of a kind keeps the bare prefix, which problem files and collision
            // records may name; a further one would take it again, and so would one whose owner holds the
            // name already with an object of another kind.
            if ((unnamedObjectKinds & kind.bit) || heldByOwner(objectName))
                objectName = NewUnnamedName(namePrefix, [&](const String& name) {
                    // A plane's mesh will bear the same name as its entity, so a candidate must be
                    // free among the meshes too.
                    return taken(name) || (type == Types::ObjectParameters::PLANE && MeshNameTaken(name));
                });
            // Set even if the object was given a new name, so a later unnamed object of this kind
            // in the instance does not take the bare prefix either.
            unnamedObjectKinds |= kind.bit;
        }
        // Covers given names and the bare prefix, which was not compared with the scene manager
        // above. Instantiating a model with an unnamed light twice under one prefix therefore ends
        // here, before a second light is made.
        if (taken(objectName))
            OGRE_EXCEPT(Ogre::Exception::ERR_DUPLICATE_ITEM,
                        String("Duplicate ") + kind.label + " name: " + objectName + " (" +
                            DescribeOwner(owner) + ")",
                        "DioramaModel::CreateMovableObject");
    }
    // Not null even when the record has no extra data, so the create functions can store the new
    // object in it without a test.
    Ogre::SharedPtr<Types::ObjectExtraData> extraData(
        objectParameters->extraData ? new Types::ObjectExtraData(*objectParameters->extraData)
                                    : new Types::ObjectExtraData);
    // The casts rest on objectType matching the record's real class. Entities also get the prefix
    // to name objects on their bones, and planes to name their mesh.
    switch (objectParameters->objectType) {
    case Types::ObjectParameters::ENTITY:
        CreateEntity(sceneManager, namePrefix, objectName,
                     static_cast<Types::EntityParameters*>(objectParameters), owner, extraData, callback,
                     defaultResourceGroupName);
        break;
    case Types::ObjectParameters::LIGHT:
        CreateLight(sceneManager, objectName, static_cast<Types::LightParameters*>(objectParameters), owner,
                    extraData, callback);
        break;
    case Types::ObjectParameters::CAMERA:
        CreateCamera(sceneManager, objectName, static_cast<Types::CameraParameters*>(objectParameters), owner,
                     extraData, callback);
        break;
    case Types::ObjectParameters::PARTICLE_SYSTEM:
        CreateParticleSystem(sceneManager, objectName,
                             static_cast<Types::ParticleSystemParameters*>(objectParameters), owner,
                             extraData, callback);
        break;
    case Types::ObjectParameters::BILLBOARD_SET:
        CreateBillboardSet(sceneManager, objectName,
                           static_cast<Types::BillboardSetParameters*>(objectParameters), owner, extraData,
                           callback);
        break;
    case Types::ObjectParameters::PLANE:
        CreatePlane(sceneManager, namePrefix, objectName,
                    static_cast<Types::PlaneParameters*>(objectParameters), owner, extraData, callback,
                    defaultResourceGroupName);
        break;
    default:
        break;
    }
}

// Loads the mesh, creates the entity, then builds what hangs on its bones, and attaches the entity
// to its owner last. Callbacks for objects on bones thus come before those of the entity that
// carries them.
void DioramaModel::CreateEntity(Ogre::SceneManager* sceneManager, const String& namePrefix,
                                const String& objectName, Types::EntityParameters* parameters,
                                const Types::MovableObjectOwner& owner,
                                Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                                DioramaModelInstanceCallback* callback,
                                const String& defaultResourceGroupName) const {
    // Checked before anything is created, so a refused queue leaves no mesh or entity behind.
    CheckObjectRenderQueue(parameters->renderQueue, "entity " + objectName, owner,
                           "DioramaModel::CreateEntity");
    Ogre::MeshManager& meshManager = Ogre::MeshManager::getSingleton();
    // Must be asked before LoadMesh; afterwards the mesh would exist in either case. With two
    // entities sharing a mesh file that was not yet known, the first reports CreatedMesh and the
    // second does not.
    const bool meshExisted = meshManager.resourceExists(parameters->meshFile, AutodetectGroup());
    const String& groupName =
        parameters->resourceGroupName.empty() ? defaultResourceGroupName : parameters->resourceGroupName;
    // Loading the mesh explicitly puts the record's buffer usage and shadow settings to work. Left
    // to itself, createEntity would load the mesh with Ogre's default buffers; here it finds the
    // mesh ready under its name.
    Ogre::MeshPtr mesh =
        LoadMesh(parameters->meshFile, groupName, parameters->vertexBufferUsage, parameters->indexBufferUsage,
                 parameters->vertexBufferShadowed, parameters->indexBufferShadowed);
    if (!meshExisted && callback)
        callback->CreatedMesh(this, mesh.get());

    Ogre::Entity* entity = sceneManager->createEntity(objectName, parameters->meshFile, AutodetectGroup());
    ApplyFlagsAndVisibility(entity, *parameters);
    entity->setCastShadows(parameters->castShadows);
    entity->setRenderQueueGroup(parameters->renderQueue);
    entity->setRenderingDistance(parameters->renderingDistance);
    SetCustomParameters(entity, parameters->customParameters);
    // Sets the material on the entity's sub-entities as a whole, so it has to come before the loop
    // below, whose individual materials would otherwise be overwritten.
    if (!parameters->materialFile.empty())
        entity->setMaterialName(parameters->materialFile, AutodetectGroup());

    // Records and sub-entities are paired by index and the shorter list decides. Five records for
    // a mesh with three sub-entities use the first three; two records leave the third sub-entity
    // with the material it has.
    const size_t subentityCount =
        std::min<size_t>(entity->getNumSubEntities(), parameters->subentities.size());
    for (size_t index = 0; index < subentityCount; ++index) {
        const String& materialName = parameters->subentities[index].materialName;
        if (!materialName.empty())
            entity->getSubEntity(index)->setMaterialName(materialName, AutodetectGroup());
    }

    if (!parameters->boneAttachments.empty()) {
        // One owner object serves the attachments in turn. Its bone name and transform are
        // overwritten on each pass, which works because the attaching is finished before the next
        // pass begins.
        Types::MovableObjectOwner boneOwner(entity, "", Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE,
                                            Ogre::Quaternion::IDENTITY);
        for (const Types::EntityParameters::BoneAttachment& attachment : parameters->boneAttachments) {
            boneOwner.boneName = attachment.boneName;
            boneOwner.attachPosition = attachment.attachPosition;
            boneOwner.attachScale = attachment.attachScale;
            boneOwner.attachRotation = attachment.attachRotation;
            // Calls back into CreateMovableObject, so an object on a bone follows the same naming
            // rules and shares the instance's prefix and unnamed kinds.
            if (attachment.object)
                CreateMovableObject(sceneManager, namePrefix, attachment.object, boneOwner, callback,
                                    defaultResourceGroupName);
            else
                boneOwner.AttachEmpty();
        }
    }

    // The object has to be stored before HandleNewObjectExtraData, which passes on nothing without
    // an object or node. Attaching comes in between, so the callback sees the object in its final
    // place. The other create functions keep this order.
    extraData->object = entity;
    owner.Attach(entity);
    HandleNewObjectExtraData(callback, extraData);
    if (callback)
        callback->CreatedEntity(this, entity);
}

// Copies the record into a new Ogre light. The name has been settled and found free by
// CreateMovableObject.
void DioramaModel::CreateLight(Ogre::SceneManager* sceneManager, const String& objectName,
                               Types::LightParameters* parameters, const Types::MovableObjectOwner& owner,
                               Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                               DioramaModelInstanceCallback* callback) const {
    Ogre::Light* light = sceneManager->createLight(objectName);
    ApplyFlagsAndVisibility(light, *parameters);
    light->setType(parameters->lightType);
    light->setCastShadows(parameters->castShadows);
    light->setPowerScale(parameters->power);
    light->setDiffuseColour(parameters->diffuseColor);
    light->setSpecularColour(parameters->specularColor);
    // The cone settings are passed on whatever the light type; Ogre uses them for spotlights.
    light->setSpotlightInnerAngle(parameters->spotlightInnerAngle);
    light->setSpotlightOuterAngle(parameters->spotlightOuterAngle);
    light->setSpotlightFalloff(parameters->spotlightFalloff);
    light->setAttenuation(parameters->attenuationRange, parameters->attenuationConstant,
                          parameters->attenuationLinear, parameters->attenuationQuadric);
    OgreCompat::SetPosition(light, parameters->position);
    // The light type and name go along with the direction, so that it is judged for this type of
    // light and a message can name the light.
    OgreCompat::SetDirection(light, DirectionOfLight(parameters->direction, parameters->lightType, objectName,
                                                     "DioramaModel::CreateLight"));

    extraData->object = light;
    owner.Attach(light);
    HandleNewObjectExtraData(callback, extraData);
    if (callback)
        callback->CreatedLight(this, light);
}

void DioramaModel::CreateCamera(Ogre::SceneManager* sceneManager, const String& objectName,
                                Types::CameraParameters* parameters, const Types::MovableObjectOwner& owner,
                                Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                                DioramaModelInstanceCallback* callback) const {
    // The lens values are checked together, before the camera exists, so a refused combination
    // leaves no camera in the scene manager.
    CheckCameraLens(parameters->projectionType, parameters->fovy.valueRadians(), parameters->farClip,
                    objectName, "DioramaModel::CreateCamera");
    Ogre::Camera* camera = sceneManager->createCamera(objectName);
    ApplyFlagsAndVisibility(camera, *parameters);
    camera->setFOVy(parameters->fovy);
    camera->setAspectRatio(parameters->aspectRatio);
    camera->setProjectionType(parameters->projectionType);
    camera->setNearClipDistance(parameters->nearClip);
    camera->setFarClipDistance(parameters->farClip);
    OgreCompat::SetPosition(camera, parameters->position);
    OgreCompat::SetOrientation(camera, CheckedRotation(parameters->orientation, "camera " + objectName,
                                                       "DioramaModel::CreateCamera"));
    // Applied last and always: a file that gives only a rotation still ends looking along the direction.
    OgreCompat::SetDirection(camera, parameters->direction);

    extraData->object = camera;
    owner.Attach(camera);
    HandleNewObjectExtraData(callback, extraData);
    if (callback)
        callback->CreatedCamera(this, camera);
}

// Creates the system from the named template and then puts the record's flags, queue and distance
// over what the template brought along.
void DioramaModel::CreateParticleSystem(Ogre::SceneManager* sceneManager, const String& objectName,
                                        Types::ParticleSystemParameters* parameters,
                                        const Types::MovableObjectOwner& owner,
                                        Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                                        DioramaModelInstanceCallback* callback) const {
    CheckObjectRenderQueue(parameters->renderQueue, "particle system " + objectName, owner,
                           "DioramaModel::CreateParticleSystem");
    Ogre::ParticleSystem* particleSystem = sceneManager->createParticleSystem(objectName, parameters->file);
    ApplyFlagsAndVisibility(particleSystem, *parameters);
    particleSystem->setRenderQueueGroup(parameters->renderQueue);
    particleSystem->setRenderingDistance(parameters->renderingDistance);

    extraData->object = particleSystem;
    owner.Attach(particleSystem);
    HandleNewObjectExtraData(callback, extraData);
    if (callback)
        callback->CreatedParticleSystem(this, particleSystem);
}

void DioramaModel::CreateBillboardSet(Ogre::SceneManager* sceneManager, const String& objectName,
                                      Types::BillboardSetParameters* parameters,
                                      const Types::MovableObjectOwner& owner,
                                      Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                                      DioramaModelInstanceCallback* callback) const {
    CheckBillboardPoolSize(parameters->poolSize, parameters->name, "DioramaModel::CreateBillboardSet");
    CheckObjectRenderQueue(parameters->renderQueue, "billboard set " + objectName, owner,
                           "DioramaModel::CreateBillboardSet");
    // Starts with a pool of 20 billboards, which stands unless the record gives a nonzero pool
    // size below.
    Ogre::BillboardSet* billboardSet = sceneManager->createBillboardSet(objectName, 20);
    ApplyFlagsAndVisibility(billboardSet, *parameters);
    billboardSet->setRenderQueueGroup(parameters->renderQueue);
    billboardSet->setRenderingDistance(parameters->renderingDistance);
    // A BillboardSet is both a MovableObject and a Renderable; the cast picks the Renderable side,
    // which holds Ogre's custom shader parameters.
    SetCustomParameters(static_cast<Ogre::Renderable*>(billboardSet), parameters->customParameters);
    if (!parameters->material.empty())
        billboardSet->setMaterialName(parameters->material, AutodetectGroup());
    billboardSet->setDefaultWidth(parameters->commonWidth);
    billboardSet->setDefaultHeight(parameters->commonHeight);
    billboardSet->setBillboardType(parameters->billboardType);
    billboardSet->setBillboardOrigin(parameters->origin);
    billboardSet->setBillboardRotationType(parameters->rotationType);
    billboardSet->setCommonDirection(parameters->commonDirection);
    billboardSet->setCommonUpVector(parameters->commonUpVector);
    if (parameters->poolSize != 0)
        billboardSet->setPoolSize(parameters->poolSize);
    // Pool size and automatic growth must be set before the billboards are created, since they
    // decide what createBillboard does when the pool is full. With a full pool and growth off, it
    // returns null.
    billboardSet->setAutoextend(parameters->autoExtendPool);
    billboardSet->setCullIndividually(parameters->cullIndividual);
    billboardSet->setSortingEnabled(parameters->sort);
    billboardSet->setUseAccurateFacing(parameters->accurateFacing);

    // Gathers the billboards that were really made; those the pool had no room for do not count
    // towards the check after the loop.
    BillboardSetReach reach(*billboardSet);
    for (const Types::BillboardSetParameters::Billboard& billboardParameters : parameters->billboards) {
        // A set whose pool is full and may not grow makes no further billboard; Ogre then returns none.
        Ogre::Billboard* billboard =
            billboardSet->createBillboard(billboardParameters.position, billboardParameters.color);
        if (!billboard)
            continue;
        if (billboardParameters.rotation.valueRadians() != 0)
            billboard->setRotation(billboardParameters.rotation);
        // Both sides must be nonzero for a size of its own. A billboard with width 5 and height 0
        // falls back to the common width and height of the set.
        if (billboardParameters.width != 0 && billboardParameters.height != 0)
            billboard->setDimensions(billboardParameters.width, billboardParameters.height);
        // A rectangle without width or height counts as not given. Left 0, right 0.5, top 0,
        // bottom 1 is applied; four zeros leave the texture coordinates as Ogre set them.
        const Ogre::FloatRect& rectangle = billboardParameters.texCoordRectangle;
        if (rectangle.right != rectangle.left && rectangle.bottom != rectangle.top)
            billboard->setTexcoordRect(rectangle);
        // Added after the size has been set, so the billboard is taken with its final dimensions.
        reach.Add(*billboard);
    }
    // Comes before the set is attached to its owner and before any callback hears of it.
    reach.Check(objectName, "DioramaModel::CreateBillboardSet");

    extraData->object = billboardSet;
    owner.Attach(billboardSet);
    HandleNewObjectExtraData(callback, extraData);
    if (callback)
        callback->CreatedBillboardSet(this, billboardSet);
}

// Makes a mesh for the plane and an entity that shows it. The checks, including the one for the
// mesh name, come first, so a refused record creates neither.
void DioramaModel::CreatePlane(Ogre::SceneManager* sceneManager, const String& namePrefix,
                               const String& objectName, Types::PlaneParameters* parameters,
                               const Types::MovableObjectOwner& owner,
                               Ogre::SharedPtr<Types::ObjectExtraData> extraData,
                               DioramaModelInstanceCallback* callback,
                               const String& defaultResourceGroupName) const {
    // Has to run before the count of texture coordinate sets is narrowed to unsigned short below,
    // where a large or negative value would wrap to another number.
    CheckPlaneCounts(*parameters, "DioramaModel::CreatePlane");
    CheckObjectRenderQueue(parameters->renderQueue, "plane " + objectName, owner,
                           "DioramaModel::CreatePlane");
    CheckExtent(PlaneExtent(*parameters), "plane extent specified for " + parameters->name,
                "DioramaModel::CreatePlane");
    // An unnamed plane's entity has a name of its own in the instance, which its mesh shares.
    const String meshName = parameters->planeName.empty() ? objectName : namePrefix + parameters->planeName;
    // CreateMovableObject looked at entity names, which are separate from mesh names. The test
    // also covers an unnamed plane that kept the bare prefix, for which no mesh was looked up
    // there.
    if (MeshNameTaken(meshName))
        OGRE_EXCEPT(Ogre::Exception::ERR_DUPLICATE_ITEM,
                    "Duplicate plane mesh name: " + meshName + " (" + DescribeOwner(owner) + ")",
                    "DioramaModel::CreatePlane");
    // Ogre moves the plane along its normal by the distance: normal (0, 1, 0) with distance 5
    // gives the plane y = 5.
    const Ogre::Plane plane(parameters->normal, parameters->distance);
    const String& groupName =
        parameters->resourceGroupName.empty() ? defaultResourceGroupName : parameters->resourceGroupName;
    // The mesh is made in a named group, the record's own or else the caller's default. The
    // callback is not told through CreatedMesh; it hears of the plane through CreatedPlane.
    Ogre::MeshManager::getSingleton().createPlane(
        meshName, groupName, plane, parameters->width, parameters->height, parameters->xSegments,
        parameters->ySegments, parameters->normals, static_cast<unsigned short>(parameters->numTexCoordSets),
        parameters->uTile, parameters->vTile, parameters->upVector, parameters->vertexBufferUsage,
        parameters->indexBufferUsage, parameters->vertexBufferShadowed, parameters->indexBufferShadowed);

    // The mesh is found again by the name it was given just above, so the two names must match.
    Ogre::Entity* entity = sceneManager->createEntity(objectName, meshName, AutodetectGroup());
    ApplyFlagsAndVisibility(entity, *parameters);
    entity->setCastShadows(parameters->castShadows);
    entity->setRenderQueueGroup(parameters->renderQueue);
    entity->setRenderingDistance(parameters->renderingDistance);
    SetCustomParameters(entity, parameters->customParameters);
    if (!parameters->material.empty())
        entity->setMaterialName(parameters->material, AutodetectGroup());

    extraData->object = entity;
    owner.Attach(entity);
    HandleNewObjectExtraData(callback, extraData);
    if (callback)
        callback->CreatedPlane(this, plane, entity);
}

// Adds the model file and the owner to the subject, so a message about a bad queue leads back to
// the file and node or bone it came from.
void DioramaModel::CheckObjectRenderQueue(Ogre::uint8 queue, const String& subject,
                                          const Types::MovableObjectOwner& owner,
                                          const String& source) const {
    // A model keeps the queue as a number, not the text it was read from.
    CheckRenderQueue(queue, "", subject + " (" + DescribeOwner(owner) + ")", source);
}

// Builds the place description for messages, such as "model file hut.xml, node a_door" or "model
// file man.xml, bone hand of entity a_man". With neither node nor entity it stops after the file
// name.
DioramaModel::String DioramaModel::DescribeOwner(const Types::MovableObjectOwner& owner) const {
    String description = "model file " + modelFileName;
    if (owner.node)
        description += ", node " + owner.node->getName();
    else if (owner.attachBoneEntity)
        description += ", bone " + owner.boneName + " of entity " + owner.attachBoneEntity->getName();
    return description;
}

// Passes extra data to the callback once it refers to a created object or node; without a callback
// it does nothing. The pointer is shared, so a receiver that keeps a copy of it keeps the data
// alive after the instantiation.
void DioramaModel::HandleNewObjectExtraData(DioramaModelInstanceCallback* callback,
                                            Ogre::SharedPtr<Types::ObjectExtraData> extraData) const {
    if (callback && (extraData->object || extraData->node))
        callback->HandleObjectExtraData(extraData);
}

} // namespace Diorama
