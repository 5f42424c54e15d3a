#pragma once

// XML readers, keyword tables and shared chores of the scene and model formats.
//
// Conventions of every getter with a default: an attribute that is present but empty counts as absent
// and gives the default. Numbers are read with Ogre's StringConverter and fall back to 0, so a
// non-empty value that is no number reads as 0, not as the default. Element and attribute names are
// compared exactly. Failures are Ogre exceptions; nothing here catches or logs.

#include "DioramaOgreCompat.h"
#include "DioramaTypes.h"

#include <OGRE/OgreBillboardSet.h>
#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreCommon.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreHardwareBuffer.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgrePixelFormat.h>
#include <OGRE/OgrePlane.h>
#include <OGRE/OgrePrerequisites.h>
#include <OGRE/OgreRenderable.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreTexture.h>

#include <tinyxml.h>

#include <vector>

namespace Diorama {
namespace DioramaUtilities {

// ---------------------------------------------------------------------------------------------------
// Document loading

// Reads and parses `fileName` of `resourceGroupName` (other groups are searched when the group lacks
// it). Throws Ogre::FileNotFoundException "Could not open XML file: <fileName>" when the file is found
// nowhere, Ogre::InvalidStateException "There was an error with the XML file: <fileName>" when it does
// not parse or has no root element (the document is then left as TinyXML left it), and the same with
// " (elements are nested deeper than 2000 levels)" added for a file nested too deep to parse.
void LoadXmlDocument(const Ogre::String& fileName, TiXmlDocument& document,
                     const Ogre::String& resourceGroupName);

// Documents that nest elements deeper than this are refused before they are parsed: TinyXML parses and
// frees nested elements recursively, and a document nested some ten thousand levels deep exhausts the
// stack. No scene or model comes near it (node trees are refused beyond 1000 levels anyway).
const unsigned int MAX_XML_ELEMENT_DEPTH = 2000;

// True when the XML text nests elements deeper than `maxDepth`. Comments, CDATA sections, declarations
// and quoted attribute values are passed over; the text need not be well formed.
bool IsNestedDeeperThan(const Ogre::String& text, unsigned int maxDepth);

// ---------------------------------------------------------------------------------------------------
// Walking and counting

// The parent's first child element when `previous` is null, otherwise the element after `previous`;
// null at the end and for a null parent. Non-element nodes are passed over.
const TiXmlElement* IterateChildElements(const TiXmlElement* parent, const TiXmlElement* previous);

// Number of elements called `name` in the element's whole subtree, the element itself included.
unsigned int GetElementCount(const TiXmlElement* element, const Ogre::String& name);

// Number of direct child elements called `name`.
unsigned int GetChildElementCount(const TiXmlElement* element, const Ogre::String& name);

// Sets `text` to the element's first text child; leaves it unchanged when there is none.
void GetChildText(const TiXmlElement* element, Ogre::String& text);

// ---------------------------------------------------------------------------------------------------
// Attribute getters

// The attribute's value; the empty string when it is missing.
Ogre::String GetStringAttribute(const TiXmlElement* element, const Ogre::String& name);
Ogre::String GetStringAttribute(const TiXmlElement* element, const Ogre::String& name,
                                const Ogre::String& defaultValue);
Ogre::Real GetRealAttribute(const TiXmlElement* element, const Ogre::String& name, Ogre::Real defaultValue);
int GetIntAttribute(const TiXmlElement* element, const Ogre::String& name, int defaultValue);
unsigned int GetUIntAttribute(const TiXmlElement* element, const Ogre::String& name,
                              unsigned int defaultValue);
// ParseBool of a non-empty value.
bool GetBoolAttribute(const TiXmlElement* element, const Ogre::String& name, bool defaultValue);
// ParsePixelFormat of a non-empty value (throws for an unknown name).
Ogre::PixelFormat GetPixelFormatAttribute(const TiXmlElement* element, const Ogre::String& name,
                                          Ogre::PixelFormat defaultValue);
// ParseTextureType of a non-empty value (throws for an unknown word).
Ogre::TextureType GetTextureTypeAttribute(const TiXmlElement* element, const Ogre::String& name,
                                          Ogre::TextureType defaultValue);
// NODE_VISIBILITY_DEFAULT when missing or empty; never throws.
Types::NodeVisibility GetNodeVisibilityAttribute(const TiXmlElement* element, const Ogre::String& name);
// OBJECT_VISIBILITY_DEFAULT when missing or empty, else OBJECT_VISIBLE or OBJECT_HIDDEN by ParseBool.
Types::ObjectVisibility GetObjectVisibilityAttribute(const TiXmlElement* element, const Ogre::String& name);
// Normal from "planeX", "planeY", "planeZ", distance from "planeD", each with its default.
Ogre::Plane GetPlaneAttributes(const TiXmlElement* element, Ogre::Real defaultX, Ogre::Real defaultY,
                               Ogre::Real defaultZ, Ogre::Real defaultD);
// "x", "y", "z", "w", each default 0.
Ogre::Vector4 GetVector4Attributes(const TiXmlElement* element);

// ---------------------------------------------------------------------------------------------------
// Element readers

// "x", "y", "z", each default 0.
Ogre::Vector3 LoadXYZ(const TiXmlElement* element);
void LoadXYZ(const TiXmlElement* element, Ogre::Vector3& xyz);
// "r", "g", "b" default 0, "a" default 1.
Ogre::ColourValue LoadColor(const TiXmlElement* element);
// Normal ("x", "y", "z") and distance "d", each default 0.
Ogre::Plane LoadPlane(const TiXmlElement* element);
// "left", "top", "right", "bottom", each default 0.
Ogre::FloatRect LoadFloatRectangle(const TiXmlElement* element);
// "near" default 1, "far" default 10000.
void LoadClipping(const TiXmlElement* element, Ogre::Real& nearClip, Ogre::Real& farClip);
// "usage" (ParseHardwareBufferUsage, default static write-only) and "useShadow" (default true).
void LoadBufferUsage(const TiXmlElement* element, Ogre::HardwareBuffer::Usage& usage, bool& shadowed);
// The "id" attribute; empty when missing.
void LoadUserDataReference(const TiXmlElement* element, Ogre::String& id);
// A quaternion ("qx" ...), an angle and axis ("axisX" ...) or three Euler angles in radians
// ("angleX" ... with "order"), whichever marker attribute is present first; the identity otherwise.
Ogre::Quaternion LoadRotation(const TiXmlElement* element);
// Face counts above this are refused: the list is sized to the count before any face is read.
const int MAX_BOUNDING_VOLUME_FACES = 1000000;
// "type" is required: a missing or unknown type throws Ogre::InvalidParametersException, and so does a
// "faceCount" above MAX_BOUNDING_VOLUME_FACES ("Invalid bounding volume face count specified: <count>
// (at most 1000000)").
void LoadBoundingVolume(const TiXmlElement* element, Types::BoundingVolume& volume);
// Reads at most `faceCount` faces of three vertices each into the existing entries of `faces`.
void LoadBoundingVolumeFaces(const TiXmlElement* element, int faceCount,
                             std::vector<Types::BoundingVolume::Face>& faces);
void LoadCustomParameters(const TiXmlElement* element, std::vector<Types::CustomParameter>& customParameters);
// "width", "height" and "rotation" (radians, each default 0), then the "position", "colourDiffuse",
// "texCoordRectangle" and "rotation" children where present; absent children leave their fields alone.
void LoadBillboard(const TiXmlElement* element, Types::BillboardSetParameters::Billboard& billboard);
// Children whose "index" lies outside the list are passed over.
void LoadSubentities(const TiXmlElement* element,
                     std::vector<Types::EntityParameters::Subentity>& subentities);
void LoadNoteTracks(const TiXmlElement* element, std::vector<Types::NoteTrack>& noteTracks);
void LoadNoteTrack(const TiXmlElement* element, Types::NoteTrack& noteTrack);
void LoadNote(const TiXmlElement* element, Types::Note& note);

// ---------------------------------------------------------------------------------------------------
// Paths ('/' and '\' are separators)

bool IsSeparator(char c);
// Appends "/" to a non-empty path that does not end in a separator.
void EnsureTrailingPathSeparator(Ogre::String& path);
// Leaves the path as it is: resource locations are used as given.
void MakeFullPath(Ogre::String& path);
// True for a path of at least two characters that begins with '/'.
bool IsAbsolutePath(const Ogre::String& path);
// `path2` when it is absolute, else `path1` with a trailing separator and `path2` without its leading
// separators.
Ogre::String JoinPath(const Ogre::String& path1, const Ogre::String& path2);
bool IsFileReadable(const Ogre::String& path);
void RemoveFile(const Ogre::String& path);

// ---------------------------------------------------------------------------------------------------
// Powers of two, in 32-bit unsigned arithmetic (values from 2^31 up wrap to 0)

// True for 0 too.
bool IsPowerOfTwo(unsigned int value);
// The smallest power of two strictly greater than the value (0 gives 1).
unsigned int NextLargestPowerOfTwo(unsigned int value);
// The largest power of two strictly smaller than the value (0 and 1 give 0).
unsigned int NextSmallestPowerOfTwo(unsigned int value);

// ---------------------------------------------------------------------------------------------------
// Ogre chores

// VISIBLE/HIDDEN set the node's own objects, the TREE forms the whole subtree; DEFAULT does nothing.
void SetNodeVisibility(Ogre::SceneNode* node, Types::NodeVisibility visibility);
// Sets each entry's value under its id, in list order (a later entry wins).
void SetCustomParameters(Ogre::Renderable* renderable,
                         const std::vector<Types::CustomParameter>& customParameters);
// The same on every subentity of the entity.
void SetCustomParameters(Ogre::Entity* entity, const std::vector<Types::CustomParameter>& customParameters);
// Makes the identity the node's initial state while the node keeps its current transform.
void SetIdentityInitialState(Ogre::SceneNode* node);
// `baseName` + "_movable".
void CreateMovablePlaneName(Ogre::String& createdName, const Ogre::String& baseName);
// Creates the entity from the mesh and gives subentity i the i-th non-empty material name.
Ogre::Entity* CreateEntity(Ogre::SceneManager* sceneManager, const Ogre::String& entityName,
                           const Ogre::String& meshName,
                           const std::vector<Types::EntityParameters::Subentity>& subentities);
// Creates the directional light "__defaultDirectionalLight" unless the scene manager has it; brightens a
// black ambient light. Returns whether the light was created.
bool SetDefaultLighting(Ogre::SceneManager* sceneManager, Types::UpAxis upAxis);
// True for Ogre's default, autodetect and internal groups.
bool IsInternalResourceGroup(const Ogre::String& resourceGroupName);
// Destroys every non-internal resource group, then creates `defaultResourceGroupName` unless it is empty.
void ResetResourceGroups(const Ogre::String& defaultResourceGroupName);

// ---------------------------------------------------------------------------------------------------
// Keyword tables. Words are matched after lower-casing (pixel formats exactly); an unknown word throws
// Ogre::InvalidParametersException whose description quotes the text as given.

Ogre::HardwareBuffer::Usage ParseHardwareBufferUsage(const Ogre::String& usage);
Types::BoundingVolume::Type ParseBoundingVolumeType(const Ogre::String& type);
Ogre::Light::LightTypes ParseLightType(const Ogre::String& type);
Ogre::ProjectionType ParseProjectionType(const Ogre::String& type);
Ogre::BillboardType ParseBillboardType(const Ogre::String& type);
Ogre::BillboardOrigin ParseBillboardOrigin(const Ogre::String& origin);
Ogre::BillboardRotationType ParseBillboardRotationType(const Ogre::String& rotationType);
Ogre::Node::TransformSpace ParseTransformSpace(const Ogre::String& space);
Ogre::ShadowTechnique ParseShadowTechnique(const Ogre::String& technique);
Types::UpAxis ParseUpAxis(const Ogre::String& upAxis);
Ogre::Animation::InterpolationMode ParseAnimationInterpolationMode(const Ogre::String& mode);
Ogre::Animation::RotationInterpolationMode ParseAnimationRotationInterpolationMode(const Ogre::String& mode);
Ogre::TextureType ParseTextureType(const Ogre::String& textureType);
// Exact, case-sensitive names such as "PF_A8R8G8B8".
Ogre::PixelFormat ParsePixelFormat(const Ogre::String& pixelFormat);
// A queue name with an optional "+offset", or a number; the empty text gives the main queue (50).
// Results are capped at 105 (numbers are only reduced modulo 256, so they may exceed what Ogre takes: the
// readers refuse such a queue with CheckRenderQueue before it reaches an object).
Ogre::uint8 ParseRenderQueue(const Ogre::String& renderQueue);

// Never throw:
// False for "", "false" in any case, and exactly "no" or "0"; true for everything else.
bool ParseBool(const Ogre::String& value);
// FOG_NONE for any unknown word.
Ogre::FogMode ParseFogMode(const Ogre::String& mode);
// NODE_VISIBILITY_DEFAULT for any unknown word.
Types::NodeVisibility ParseNodeVisibility(const Ogre::String& visibility);
// OBJECT_VISIBILITY_DEFAULT for the empty text, else by ParseBool.
Types::ObjectVisibility ParseObjectVisibility(const Ogre::String& visibility);
// True with the scene type set for a known scene-type word; false with `sceneType` 0 otherwise (the
// text is then the name of a scene manager type).
bool ParseSceneManager(const Ogre::String& sceneManager, SceneType& sceneType);
// True when every character is an ASCII digit; true for the empty text.
bool AllDigits(const Ogre::String& text);

} // namespace DioramaUtilities
} // namespace Diorama
