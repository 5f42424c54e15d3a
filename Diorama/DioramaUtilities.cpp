/*
 * Reads scene and model XML into Ogre and Types values, and applies some of those values to live
 * Ogre objects. LoadXmlDocument comes first: it fetches the resource, refuses deep nesting and
 * only then lets TinyXML parse. The Load functions walk the elements and take values through the
 * attribute getters, which pass words on to the Parse functions. Unknown words in the keyword
 * tables, pixel formats and render queues throw, while fog mode, node visibility and scene manager
 * names fall back to a neutral result. Results go into return values or caller-owned output
 * arguments, and the only lasting state here is constant lookup tables.
 */
#include "DioramaUtilities.h"

#include <OGRE/OgreException.h>
#include <OGRE/OgreMatrix3.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreStringConverter.h>
#include <OGRE/OgreSubEntity.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <utility>

namespace Diorama {
namespace DioramaUtilities {

namespace {

// The raw attribute text, or null when the attribute is missing.
const char* RawAttribute(const TiXmlElement* element, const Ogre::String& name) {
    // TinyXML keeps ownership of this text, so the pointer is good only while the element and its
    // attribute stay unchanged.
    return element->Attribute(name.c_str());
}

// The attribute text when present and non-empty, else null: the empty-attribute rule in one place.
const char* NonEmptyAttribute(const TiXmlElement* element, const Ogre::String& name) {
    const char* value = RawAttribute(element, name);
    return (value != nullptr && value[0] != '\0') ? value : nullptr;
}

Ogre::String LowerCased(const Ogre::String& text) {
    // Ogre's toLowerCase changes its argument in place, so it works on a copy and the caller keeps
    // the original spelling for its error message.
    Ogre::String lower = text;
    Ogre::StringUtil::toLowerCase(lower);
    return lower;
}

// One row of a lookup table. The word must be written in lower case, because ParseKeyword lowers
// only the text it looks up and then compares exactly.
template <typename T> struct Keyword {
    const char* word;
    T value;
};

// Matches the lower-cased text against the words in table order; no match throws with the text as given.
template <typename T, size_t N>
T ParseKeyword(const Ogre::String& text, const Keyword<T> (&table)[N], const char* message,
               const char* source) {
    const Ogre::String lower = LowerCased(text);
    for (const Keyword<T>& keyword : table)
        if (lower == keyword.word)
            return keyword.value;
    // OGRE_EXCEPT throws, which is why no return value follows. An empty text ends here too unless
    // the table has an empty word.
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, message + text, source);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Document loading

void LoadXmlDocument(const Ogre::String& fileName, TiXmlDocument& document,
                     const Ogre::String& resourceGroupName) {
    Ogre::DataStreamPtr stream = OgreCompat::OpenResource(fileName, resourceGroupName, true, nullptr);
    if (!stream)
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "Could not open XML file: " + fileName,
                    "DioramaUtilities::LoadXmlDocument");
    // The whole file is held in one string so that the nesting check and the parser look at the
    // same text, and the stream can be closed before either runs.
    const Ogre::String text = stream->getAsString();
    stream->close();
    stream.reset();
    // This has to come before Parse: TinyXML parses child elements by recursion, and
    // GetElementCount recurses over the result, so very deep nesting could use up the stack before
    // an error could be reported.
    if (IsNestedDeeperThan(text, MAX_XML_ELEMENT_DEPTH))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE,
                    "There was an error with the XML file: " + fileName +
                        " (elements are nested deeper than " +
                        Ogre::StringConverter::toString(MAX_XML_ELEMENT_DEPTH) + " levels)",
                    "DioramaUtilities::LoadXmlDocument");
    document.Parse(text.c_str());
    // TinyXML takes a lone "<", a comment or a declaration for a document; without a root element
    // there is no scene or model to read, so that is malformed too.
    if (document.Error() || document.RootElement() == nullptr)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "There was an error with the XML file: " + fileName,
                    "DioramaUtilities::LoadXmlDocument");
}

namespace {
// What TinyXML takes for the first character of an element name: a letter, '_' or any byte of a
// multi-byte UTF-8 character.
bool IsElementNameStart(char c) {
    // The cast matters where char is signed: a UTF-8 byte would be negative there, which
    // std::isalpha does not accept and which would fail the 0x80 comparison.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalpha(byte) || c == '_';
}
} // namespace

// Scans the text once without recursion, keeping a count of open elements, and stops as soon as
// the count passes maxDepth. For "<a><b></b></a>" with maxDepth 1, "<a>" makes the depth 1 and
// "<b>" makes it 2, so the result is true. With "<a><b/></a>" the depth never passes 1 and the
// result is false.
bool IsNestedDeeperThan(const Ogre::String& text, unsigned int maxDepth) {
    const size_t length = text.length();
    size_t position = 0;
    // Moves past the next occurrence of `end`, or to the end of the text.
    const auto skipPast = [&](const char* end) {
        const size_t found = text.find(end, position);
        // An end marker that never comes moves the position to the end of the text, so the outer
        // loop finishes instead of searching again.
        position = found == Ogre::String::npos ? length : found + std::char_traits<char>::length(end);
    };
    // Number of start tags seen whose end tag has not yet come. Tag names are not compared, since
    // only the depth matters here.
    unsigned int depth = 0;
    while (position < length) {
        // The order of the branches below matters: comments and CDATA sections also begin with
        // "<!", so they must be tested before the general "<!" case, which would end them at the
        // first '>'.
        if (text[position] != '<') {
            ++position;
        } else if (text.compare(position, 4, "<!--") == 0) {
            // Stepping over the opening marker first keeps its own dashes from being taken as part
            // of the closing "-->".
            position += 4;
            skipPast("-->");
        } else if (text.compare(position, 9, "<![CDATA[") == 0) {
            // Tags inside a CDATA section are plain text, so they are skipped whole and do not
            // change the depth.
            position += 9;
            skipPast("]]>");
        } else if (text.compare(position, 2, "<?") == 0 || text.compare(position, 2, "<!") == 0) {
            // Declarations, processing instructions and document types hold no elements to count,
            // so they are skipped up to the next '>'.
            position += 2;
            skipPast(">");
        } else if (text.compare(position, 2, "</") == 0) {
            // A stray end tag with nothing open is ignored. Without this test the unsigned depth
            // would wrap to a huge value and the next start tag could give a wrong answer.
            if (depth > 0)
                --depth;
            position += 2;
            skipPast(">");
        } else if (position + 1 < length && !IsElementNameStart(text[position + 1])) {
            // TinyXML reads "<" followed by anything else as an unknown node up to the next '>'.
            ++position;
            skipPast(">");
        } else {
            // A start tag, up to its closing '>' outside quoted attribute values.
            ++position;
            // Holds the quote character that opened the current attribute value, or 0 outside one.
            // A '>' inside a value, as in <a b="x>y">, therefore does not end the tag, and the
            // other kind of quote inside a value is ordinary text.
            char quote = 0;
            char previous = 0;
            bool selfClosing = false;
            while (position < length) {
                const char c = text[position++];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    // The slash has to stand directly before '>' to close the element. In <a
                    // b="/"> the character before '>' is the quote, so that element counts as
                    // open.
                    selfClosing = previous == '/';
                    break;
                }
                previous = c;
            }
            // A self-closing element leaves the depth as it was. A start tag cut off by the end of
            // the text still counts as open, because selfClosing was never set.
            if (!selfClosing && ++depth > maxDepth)
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Walking and counting

const TiXmlElement* IterateChildElements(const TiXmlElement* parent, const TiXmlElement* previous) {
    // Accepting a null parent lets a caller pass the result of a failed lookup straight in and get
    // a loop that runs zero times.
    if (parent == nullptr)
        return nullptr;
    // A null previous starts the walk and any other value continues it, so loops feed the last
    // result back in until null comes out. previous must be a child of the same parent, because
    // only its own sibling chain is followed.
    return previous == nullptr ? parent->FirstChildElement() : previous->NextSiblingElement();
}

// Counts the element itself and its whole subtree, not just direct children. The recursion goes as
// deep as the document, which is one reason LoadXmlDocument limits nesting.
unsigned int GetElementCount(const TiXmlElement* element, const Ogre::String& name) {
    unsigned int count = name == element->Value() ? 1 : 0;
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        count += GetElementCount(child, name);
    return count;
}

// Looks only at direct children, so the count equals the number of steps of a FirstChildElement
// and NextSiblingElement loop with the same name. LoadNoteTracks and LoadNoteTrack size their
// lists on that.
unsigned int GetChildElementCount(const TiXmlElement* element, const Ogre::String& name) {
    unsigned int count = 0;
    for (const TiXmlElement* child = element->FirstChildElement(name.c_str()); child != nullptr;
         child = child->NextSiblingElement(name.c_str()))
        ++count;
    return count;
}

// Takes the first direct text node and ignores later ones, so in "one<b/>two" only "one" is read.
// Without a text node the argument keeps the value it came in with.
void GetChildText(const TiXmlElement* element, Ogre::String& text) {
    for (const TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (child->ToText() != nullptr) {
            text = child->Value();
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Attribute getters

Ogre::String GetStringAttribute(const TiXmlElement* element, const Ogre::String& name) {
    // A missing attribute and an empty one both give an empty string here, so a caller that must
    // tell them apart needs RawAttribute.
    const char* value = RawAttribute(element, name);
    return value != nullptr ? Ogre::String(value) : Ogre::BLANKSTRING;
}

Ogre::String GetStringAttribute(const TiXmlElement* element, const Ogre::String& name,
                                const Ogre::String& defaultValue) {
    // Unlike the overload without a default, this one treats an empty attribute as missing and
    // returns defaultValue for it.
    const char* value = NonEmptyAttribute(element, name);
    return value != nullptr ? Ogre::String(value) : defaultValue;
}

Ogre::Real GetRealAttribute(const TiXmlElement* element, const Ogre::String& name, Ogre::Real defaultValue) {
    const char* value = NonEmptyAttribute(element, name);
    // defaultValue stands in only for a missing or empty attribute. It is not handed to the
    // parser, which gets 0 as its second argument whatever the caller's default is.
    return value != nullptr ? OgreCompat::ParseReal(value, 0) : defaultValue;
}

int GetIntAttribute(const TiXmlElement* element, const Ogre::String& name, int defaultValue) {
    const char* value = NonEmptyAttribute(element, name);
    // Same split as for reals: the caller's default covers absence only, and text that is present
    // goes to the parser without it.
    return value != nullptr ? OgreCompat::ParseInt(value, 0) : defaultValue;
}

unsigned int GetUIntAttribute(const TiXmlElement* element, const Ogre::String& name,
                              unsigned int defaultValue) {
    const char* value = NonEmptyAttribute(element, name);
    return value != nullptr ? OgreCompat::ParseUnsignedInt(value, 0) : defaultValue;
}

bool GetBoolAttribute(const TiXmlElement* element, const Ogre::String& name, bool defaultValue) {
    const char* value = NonEmptyAttribute(element, name);
    // Once the attribute has text, ParseBool decides alone, so value="0" gives false even when
    // defaultValue is true.
    return value != nullptr ? ParseBool(value) : defaultValue;
}

Ogre::PixelFormat GetPixelFormatAttribute(const TiXmlElement* element, const Ogre::String& name,
                                          Ogre::PixelFormat defaultValue) {
    const char* value = NonEmptyAttribute(element, name);
    // An unknown format name throws from ParsePixelFormat; the default is not a fallback for
    // misspelled text.
    return value != nullptr ? ParsePixelFormat(value) : defaultValue;
}

Ogre::TextureType GetTextureTypeAttribute(const TiXmlElement* element, const Ogre::String& name,
                                          Ogre::TextureType defaultValue) {
    const char* value = NonEmptyAttribute(element, name);
    // As with pixel formats, the default covers a missing attribute, while an unknown word throws.
    return value != nullptr ? ParseTextureType(value) : defaultValue;
}

Types::NodeVisibility GetNodeVisibilityAttribute(const TiXmlElement* element, const Ogre::String& name) {
    const char* value = NonEmptyAttribute(element, name);
    // ParseNodeVisibility does not throw, so an unknown word ends in the same default as a missing
    // attribute.
    return value != nullptr ? ParseNodeVisibility(value) : Types::NODE_VISIBILITY_DEFAULT;
}

Types::ObjectVisibility GetObjectVisibilityAttribute(const TiXmlElement* element, const Ogre::String& name) {
    const char* value = NonEmptyAttribute(element, name);
    // Absence needs its own result: folding it into a bool would lose the difference between "not
    // stated" and "hidden".
    if (value == nullptr)
        return Types::OBJECT_VISIBILITY_DEFAULT;
    return ParseBool(value) ? Types::OBJECT_VISIBLE : Types::OBJECT_HIDDEN;
}

Ogre::Plane GetPlaneAttributes(const TiXmlElement* element, Ogre::Real defaultX, Ogre::Real defaultY,
                               Ogre::Real defaultZ, Ogre::Real defaultD) {
    // Each component has its own default, so an element may override just one of them. The normal
    // is stored as read and is not scaled to unit length.
    Ogre::Plane plane;
    plane.normal.x = GetRealAttribute(element, "planeX", defaultX);
    plane.normal.y = GetRealAttribute(element, "planeY", defaultY);
    plane.normal.z = GetRealAttribute(element, "planeZ", defaultZ);
    plane.d = GetRealAttribute(element, "planeD", defaultD);
    return plane;
}

Ogre::Vector4 GetVector4Attributes(const TiXmlElement* element) {
    // A missing component becomes 0, w included, so x="1" alone gives (1, 0, 0, 0).
    return Ogre::Vector4(GetRealAttribute(element, "x", 0), GetRealAttribute(element, "y", 0),
                         GetRealAttribute(element, "z", 0), GetRealAttribute(element, "w", 0));
}

// ---------------------------------------------------------------------------------------------------
// Element readers

Ogre::Vector3 LoadXYZ(const TiXmlElement* element) {
    Ogre::Vector3 xyz;
    LoadXYZ(element, xyz);
    return xyz;
}

void LoadXYZ(const TiXmlElement* element, Ogre::Vector3& xyz) {
    // All three components are overwritten, so a missing one becomes 0 instead of keeping its
    // earlier value. An element with only x="2" gives (2, 0, 0).
    xyz.x = GetRealAttribute(element, "x", 0);
    xyz.y = GetRealAttribute(element, "y", 0);
    xyz.z = GetRealAttribute(element, "z", 0);
}

Ogre::ColourValue LoadColor(const TiXmlElement* element) {
    // Alpha defaults to 1 while the colours default to 0, so an element without attributes means
    // opaque black, not transparent black.
    return Ogre::ColourValue(GetRealAttribute(element, "r", 0), GetRealAttribute(element, "g", 0),
                             GetRealAttribute(element, "b", 0), GetRealAttribute(element, "a", 1));
}

Ogre::Plane LoadPlane(const TiXmlElement* element) {
    Ogre::Plane plane;
    // The normal comes from x, y and z on the same element that carries d, and is kept at the
    // length given. An element without these attributes yields a zero normal.
    plane.normal = LoadXYZ(element);
    plane.d = GetRealAttribute(element, "d", 0);
    return plane;
}

Ogre::FloatRect LoadFloatRectangle(const TiXmlElement* element) {
    return Ogre::FloatRect(GetRealAttribute(element, "left", 0), GetRealAttribute(element, "top", 0),
                           GetRealAttribute(element, "right", 0), GetRealAttribute(element, "bottom", 0));
}

void LoadClipping(const TiXmlElement* element, Ogre::Real& nearClip, Ogre::Real& farClip) {
    // The two values are read independently and are not checked against each other, so any
    // ordering rule between them is up to the caller.
    nearClip = GetRealAttribute(element, "near", 1);
    farClip = GetRealAttribute(element, "far", 10000);
}

void LoadBufferUsage(const TiXmlElement* element, Ogre::HardwareBuffer::Usage& usage, bool& shadowed) {
    const char* usageText = NonEmptyAttribute(element, "usage");
    // A missing or empty usage means static and write-only, but a word outside the table throws
    // from ParseHardwareBufferUsage.
    usage = usageText != nullptr
                ? ParseHardwareBufferUsage(usageText)
                : static_cast<Ogre::HardwareBuffer::Usage>(Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    // Shadowing is on unless the element turns it off. In Ogre the shadow copy is what serves
    // reads from a buffer that is otherwise write-only.
    shadowed = GetBoolAttribute(element, "useShadow", true);
}

void LoadUserDataReference(const TiXmlElement* element, Ogre::String& id) {
    id = GetStringAttribute(element, "id");
}

// Accepts a quaternion, an axis with an angle, or three Euler angles, tested in that order, so the
// first marker found wins when an element mixes forms. Angles are in radians throughout. With no
// marker present the result is the identity rotation.
Ogre::Quaternion LoadRotation(const TiXmlElement* element) {
    // The marker attributes select the form by presence alone, so an empty marker still selects it.
    if (RawAttribute(element, "qx") != nullptr) {
        // Ogre's constructor takes w first, unlike the usual x, y, z, w order of the attributes.
        // The values go in as read, without normalising.
        return Ogre::Quaternion(GetRealAttribute(element, "qw", 0), GetRealAttribute(element, "qx", 0),
                                GetRealAttribute(element, "qy", 0), GetRealAttribute(element, "qz", 0));
    }
    if (RawAttribute(element, "axisX") != nullptr) {
        const Ogre::Vector3 axis(GetRealAttribute(element, "axisX", 0), GetRealAttribute(element, "axisY", 0),
                                 GetRealAttribute(element, "axisZ", 0));
        Ogre::Quaternion rotation;
        // Ogre's FromAngleAxis expects an axis of unit length, and the axis is passed exactly as
        // the file gives it, so the file has to supply a unit vector.
        rotation.FromAngleAxis(Ogre::Radian(GetRealAttribute(element, "angle", 0)), axis);
        return rotation;
    }
    if (RawAttribute(element, "angleX") != nullptr) {
        const Ogre::Radian a(GetRealAttribute(element, "angleX", 0));
        const Ogre::Radian b(GetRealAttribute(element, "angleY", 0));
        const Ogre::Radian c(GetRealAttribute(element, "angleZ", 0));
        // Read without a default, so a missing order arrives as an empty string and is caught by
        // the length test below.
        const Ogre::String order = GetStringAttribute(element, "order");
        // Only the first two characters choose the builder; every builder takes the angles as a, b, c.
        Ogre::Matrix3 matrix;
        // A missing or one-character order means XYZ. The test also guarantees that order[0] and
        // order[1] exist in the branches that follow. As an example, "yzx" passes it, fails the
        // 'x' test, matches 'y' and, with 'z' second, picks FromEulerAnglesYZX.
        if (order.length() < 2)
            matrix.FromEulerAnglesXYZ(a, b, c);
        else if (order[0] == 'x')
            order[1] == 'y' ? matrix.FromEulerAnglesXYZ(a, b, c) : matrix.FromEulerAnglesXZY(a, b, c);
        else if (order[0] == 'y')
            order[1] == 'x' ? matrix.FromEulerAnglesYXZ(a, b, c) : matrix.FromEulerAnglesYZX(a, b, c);
        else
            order[1] == 'x' ? matrix.FromEulerAnglesZXY(a, b, c) : matrix.FromEulerAnglesZYX(a, b, c);
        Ogre::Quaternion rotation;
        // The detour through a matrix is needed because Ogre offers its Euler angle builders on
        // Matrix3 and not on Quaternion.
        rotation.FromRotationMatrix(matrix);
        return rotation;
    }
    return Ogre::Quaternion::IDENTITY;
}

void LoadBillboard(const TiXmlElement* element, Types::BillboardSetParameters::Billboard& billboard) {
    // Width, height and rotation are always overwritten, with 0 for a missing attribute. Position,
    // colour and texture rectangle change only when their child element is present, so the
    // caller's initial values serve as their defaults.
    billboard.width = GetRealAttribute(element, "width", 0);
    billboard.height = GetRealAttribute(element, "height", 0);
    billboard.rotation = Ogre::Radian(GetRealAttribute(element, "rotation", 0));
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const Ogre::String name = child->Value();
        if (name == "position") {
            billboard.position = LoadXYZ(child);
        } else if (name == "colourDiffuse") {
            billboard.color = LoadColor(child);
        } else if (name == "texCoordRectangle") {
            billboard.texCoordRectangle = LoadFloatRectangle(child);
        } else if (name == "rotation") {
            Ogre::Vector3 axis;
            // A rotation child is read after the attribute of the same name and so overrides it.
            // Only the angle is kept and the axis is dropped: axisX="0" axisZ="1" angle="0.5"
            // gives a billboard rotation of 0.5 radians.
            LoadRotation(child).ToAngleAxis(billboard.rotation, axis);
        }
    }
}

void LoadBoundingVolume(const TiXmlElement* element, Types::BoundingVolume& volume) {
    // The type is mandatory: a missing attribute gives an empty string, which matches no word in
    // the table and throws.
    volume.type = ParseBoundingVolumeType(GetStringAttribute(element, "type"));
    volume.radius = GetRealAttribute(element, "radius", 0);
    // A missing count is 0, and then neither the resize below nor LoadBoundingVolumeFaces does
    // anything, so face elements are read only when a positive count is declared.
    const int faceCount = GetIntAttribute(element, "faceCount", 0);
    // The list is sized to the declared count up front, so a count of billions would exhaust memory
    // before a single face is read.
    if (faceCount > MAX_BOUNDING_VOLUME_FACES)
        OGRE_EXCEPT(
            Ogre::Exception::ERR_INVALIDPARAMS,
            "Invalid bounding volume face count specified: " + Ogre::StringConverter::toString(faceCount) +
                " (at most " + Ogre::StringConverter::toString(MAX_BOUNDING_VOLUME_FACES) + ")",
            "DioramaUtilities::LoadBoundingVolume");
    if (faceCount > 0)
        volume.faces.resize(static_cast<size_t>(faceCount));
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child != nullptr;
         child = IterateChildElements(element, child)) {
        // Child elements with other names are passed over without an error. Since faces are
        // written by position from 0, a second "faces" element would overwrite the entries of the
        // first.
        const Ogre::String name = child->Value();
        if (name == "size")
            LoadXYZ(child, volume.size);
        else if (name == "faces")
            LoadBoundingVolumeFaces(child, faceCount, volume.faces);
    }
}

void LoadBoundingVolumeFaces(const TiXmlElement* element, int faceCount,
                             std::vector<Types::BoundingVolume::Face>& faces) {
    // A face list shorter than the count (the caller sized it otherwise) bounds the faces read, so no
    // entry outside the list is written.
    const size_t limit = std::min(faces.size(), faceCount > 0 ? static_cast<size_t>(faceCount) : size_t(0));
    // Counts face elements by position, whatever their names. With faceCount 2 and three elements
    // the limit is 2 and the third is ignored; with only one element the second entry keeps the
    // value resize gave it.
    size_t faceIndex = 0;
    for (const TiXmlElement* faceElement = IterateChildElements(element, nullptr);
         faceElement != nullptr && faceIndex < limit;
         faceElement = IterateChildElements(element, faceElement)) {
        Types::BoundingVolume::Face& face = faces[faceIndex++];
        // A face takes its first three child elements as corners. Further ones are ignored, and
        // corners that are missing keep their earlier contents.
        int vertexIndex = 0;
        for (const TiXmlElement* vertexElement = IterateChildElements(faceElement, nullptr);
             vertexElement != nullptr && vertexIndex < 3;
             vertexElement = IterateChildElements(faceElement, vertexElement))
            LoadXYZ(vertexElement, face.vertex[vertexIndex++]);
    }
}

void LoadCustomParameters(const TiXmlElement* element,
                          std::vector<Types::CustomParameter>& customParameters) {
    // GetElementCount covers the whole subtree, so the result is at least the number of direct
    // children that the loop below can store.
    customParameters.resize(GetElementCount(element, "customParameter"));
    size_t index = 0;
    for (const TiXmlElement* child = IterateChildElements(element, nullptr);
         child != nullptr && index < customParameters.size(); child = IterateChildElements(element, child)) {
        // Skipping happens before the index advances, so elements with other names leave no gaps
        // in the list.
        if (Ogre::String(child->Value()) != "customParameter")
            continue;
        // The entry is taken by reference, which stays valid because the list is not resized again
        // inside the loop.
        Types::CustomParameter& parameter = customParameters[index++];
        parameter.id = GetIntAttribute(child, "id", 0);
        parameter.value = GetVector4Attributes(child);
    }
}

void LoadSubentities(const TiXmlElement* element,
                     std::vector<Types::EntityParameters::Subentity>& subentities) {
    // The list is sized from the number of subentity elements, but each entry is placed by its
    // index attribute, so document order does not matter: two elements with index 1 and then 0
    // fill the list back to front.
    subentities.resize(GetElementCount(element, "subentity"));
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child != nullptr;
         child = IterateChildElements(element, child)) {
        // A missing index means 0, and when two elements name the same index the later one wins.
        const int index = GetIntAttribute(child, "index", 0);
        // An index outside the list names no subentity of this list; it is passed over.
        if (index < 0 || static_cast<size_t>(index) >= subentities.size())
            continue;
        // A missing material name is stored as an empty string, which CreateEntity takes as "keep
        // the material the mesh already has".
        subentities[static_cast<size_t>(index)].materialName = GetStringAttribute(child, "materialName");
    }
}

void LoadNoteTracks(const TiXmlElement* element, std::vector<Types::NoteTrack>& noteTracks) {
    // The count and the loop use the same name and both look at direct children only, so index
    // cannot run past the end of the list and no entry is left unfilled.
    noteTracks.resize(GetChildElementCount(element, "noteTrack"));
    size_t index = 0;
    for (const TiXmlElement* child = element->FirstChildElement("noteTrack"); child != nullptr;
         child = child->NextSiblingElement("noteTrack"))
        LoadNoteTrack(child, noteTracks[index++]);
}

void LoadNoteTrack(const TiXmlElement* element, Types::NoteTrack& noteTrack) {
    noteTrack.name = GetStringAttribute(element, "name");
    // Same pairing as for the tracks: the list is sized once from the count of direct note
    // children, then filled in document order. Notes are not sorted by time.
    noteTrack.notes.resize(GetChildElementCount(element, "note"));
    size_t index = 0;
    for (const TiXmlElement* child = element->FirstChildElement("note"); child != nullptr;
         child = child->NextSiblingElement("note"))
        LoadNote(child, noteTrack.notes[index++]);
}

void LoadNote(const TiXmlElement* element, Types::Note& note) {
    note.time = GetRealAttribute(element, "time", 0);
    // The text comes from the element's content, not from an attribute. A note without any leaves
    // note.text as it was.
    GetChildText(element, note.text);
}

// ---------------------------------------------------------------------------------------------------
// Paths

bool IsSeparator(char c) {
    // Backslashes count as separators too, so paths written in the Windows style in a file are
    // recognised, although only '/' is ever appended.
    return c == '/' || c == '\\';
}

void EnsureTrailingPathSeparator(Ogre::String& path) {
    // An empty path stays empty on purpose: adding a slash would turn a relative path into one
    // that starts at the root.
    if (!path.empty() && !IsSeparator(path.back()))
        path += "/";
}

void MakeFullPath(Ogre::String&) {}

bool IsAbsolutePath(const Ogre::String& path) {
    // A lone "/" is not treated as absolute, so JoinPath("media", "/") gives "media/" and not the
    // root directory.
    return path.length() >= 2 && path[0] == '/';
}

Ogre::String JoinPath(const Ogre::String& path1, const Ogre::String& path2) {
    // An absolute second path replaces the first one entirely instead of being appended to it.
    if (IsAbsolutePath(path2))
        return path2;
    Ogre::String joined = path1;
    EnsureTrailingPathSeparator(joined);
    // Leading separators that are left at this point, such as a backslash, are dropped so that
    // they do not double the one just ensured. JoinPath("media", "\tex.png") gives
    // "media/tex.png", and an empty first path gives just the second.
    size_t start = 0;
    while (start < path2.length() && IsSeparator(path2[start]))
        ++start;
    joined.append(path2, start, Ogre::String::npos);
    return joined;
}

bool IsFileReadable(const Ogre::String& path) {
    // The answer describes this moment only, so opening the file can still fail later. A readable
    // directory also gives true.
    return access(path.c_str(), R_OK) == 0;
}

void RemoveFile(const Ogre::String& path) {
    // The result is ignored, so a file that does not exist or cannot be removed passes without
    // notice. On POSIX systems std::remove also deletes an empty directory.
    std::remove(path.c_str());
}

// ---------------------------------------------------------------------------------------------------
// Powers of two

bool IsPowerOfTwo(unsigned int value) {
    // Subtracting 1 flips the lowest set bit and all bits below it, so the result is 0 only when
    // there is no other bit: 8 & 7 is 0, but 6 & 5 is 4. Zero also passes this test.
    return (value & (value - 1)) == 0;
}

// The result is strictly larger than the input, even for a power of two: 5 becomes 7 and then 8,
// while 8 becomes 15 and then 16. Zero gives 1. The shifts cover 32 bits, and a value with the top
// bit set wraps round to 0.
unsigned int NextLargestPowerOfTwo(unsigned int value) {
    // Smear the highest set bit into every lower bit, then step past it.
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

unsigned int NextSmallestPowerOfTwo(unsigned int value) {
    // Powers of two need their own case because the result must be strictly smaller: 8 gives 4
    // here, while the other route would give 16 / 2 = 8. Other values halve the next larger power,
    // so 6 gives 8 / 2 = 4. One gives 0.
    if (IsPowerOfTwo(value))
        return value / 2;
    return NextLargestPowerOfTwo(value) / 2;
}

// ---------------------------------------------------------------------------------------------------
// Ogre chores

void SetNodeVisibility(Ogre::SceneNode* node, Types::NodeVisibility visibility) {
    // The second argument of setVisible says whether child nodes are included, which is the
    // difference between the plain and the tree values.
    switch (visibility) {
    case Types::NODE_VISIBLE:
        node->setVisible(true, false);
        break;
    case Types::NODE_HIDDEN:
        node->setVisible(false, false);
        break;
    case Types::NODE_TREE_VISIBLE:
        node->setVisible(true, true);
        break;
    case Types::NODE_TREE_HIDDEN:
        node->setVisible(false, true);
        break;
    // The default visibility lands here and leaves the node alone, so objects keep whatever was
    // set on them before.
    default:
        break;
    }
}

void SetCustomParameters(Ogre::Renderable* renderable,
                         const std::vector<Types::CustomParameter>& customParameters) {
    // Ogre keeps one value per index, so an id that occurs twice ends with the later value, and
    // values set earlier under other ids remain.
    for (const Types::CustomParameter& parameter : customParameters)
        renderable->setCustomParameter(static_cast<size_t>(parameter.id), parameter.value);
}

void SetCustomParameters(Ogre::Entity* entity, const std::vector<Types::CustomParameter>& customParameters) {
    // Custom parameters belong to renderables, and an entity is drawn through its subentities, so
    // each of them gets the full list.
    for (size_t index = 0; index < entity->getNumSubEntities(); ++index)
        SetCustomParameters(entity->getSubEntity(index), customParameters);
}

// Makes identity the node's initial state without moving the node in the end. Ogre's node
// animation resets a node to its initial state and applies key frames relative to it, so with
// identity there the key frames act as complete transforms.
void SetIdentityInitialState(Ogre::SceneNode* node) {
    // These three must be copies, because the node's own transform is overwritten before they are
    // used to restore it.
    const Ogre::Vector3 position = node->getPosition();
    const Ogre::Quaternion orientation = node->getOrientation();
    const Ogre::Vector3 scale = node->getScale();
    node->setPosition(Ogre::Vector3::ZERO);
    node->setOrientation(Ogre::Quaternion::IDENTITY);
    node->setScale(Ogre::Vector3::UNIT_SCALE);
    // setInitialState records the transform the node has at this moment, so it has to stand
    // between the reset to identity and the restore.
    node->setInitialState();
    node->setPosition(position);
    node->setOrientation(orientation);
    node->setScale(scale);
}

void CreateMovablePlaneName(Ogre::String& createdName, const Ogre::String& baseName) {
    // The name depends on baseName alone, so "floor" always gives "floor_movable". It is unique
    // only if the base name is, and the same name can be rebuilt later to find the plane.
    createdName = baseName + "_movable";
}

Ogre::Entity* CreateEntity(Ogre::SceneManager* sceneManager, const Ogre::String& entityName,
                           const Ogre::String& meshName,
                           const std::vector<Types::EntityParameters::Subentity>& subentities) {
    // Ogre requires entity names to be unique within a scene manager and throws when the name is
    // taken; the mesh is looked up across resource groups.
    Ogre::Entity* entity = sceneManager->createEntity(
        entityName, meshName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    // The file and the mesh may disagree on the number of subentities. Taking the smaller count
    // ignores surplus entries and leaves surplus subentities with the mesh's own materials.
    const size_t count = std::min(static_cast<size_t>(entity->getNumSubEntities()), subentities.size());
    for (size_t index = 0; index < count; ++index) {
        if (!subentities[index].materialName.empty())
            entity->getSubEntity(index)->setMaterialName(
                subentities[index].materialName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    }
    return entity;
}

// Adds a fallback light and returns true only when it did so. The fixed light name doubles as the
// marker, so a second call on the same scene manager returns false and leaves the ambient light
// alone too.
bool SetDefaultLighting(Ogre::SceneManager* sceneManager, Types::UpAxis upAxis) {
    static const Ogre::String defaultLightName = "__defaultDirectionalLight";
    if (sceneManager->hasLight(defaultLightName))
        return false;

    Ogre::Light* light = sceneManager->createLight(defaultLightName);
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(Ogre::ColourValue(0.9f, 0.9f, 0.9f, 1.0f));
    light->setSpecularColour(Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
    // Everything other than the Y axis is treated as Z up.
    const Ogre::Vector3 up = upAxis == Types::UP_AXIS_Y ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::UNIT_Z;
    // Places the light above and to the negative x side, and aims it back at the origin: with Y up
    // the position is (-1, 1, 0) and the direction (1, -1, 0).
    const Ogre::Vector3 position = up + Ogre::Vector3::NEGATIVE_UNIT_X;
    OgreCompat::SetPosition(light, position);
    OgreCompat::SetDirection(light, -position);

    // Only a black ambient colour is replaced, so an ambient light that the scene has already set
    // is kept.
    if (sceneManager->getAmbientLight() == Ogre::ColourValue::Black)
        sceneManager->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
    return true;
}

bool IsInternalResourceGroup(const Ogre::String& resourceGroupName) {
    // These three names are reserved by Ogre itself, and ResetResourceGroups relies on this test
    // to leave them in place.
    return resourceGroupName == Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME ||
           resourceGroupName == Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME ||
           resourceGroupName == Ogre::ResourceGroupManager::INTERNAL_RESOURCE_GROUP_NAME;
}

void ResetResourceGroups(const Ogre::String& defaultResourceGroupName) {
    Ogre::ResourceGroupManager& manager = Ogre::ResourceGroupManager::getSingleton();
    // The names are copied into a separate list first, since destroying groups changes the
    // manager's own collection while the loop runs.
    const Ogre::StringVector groups = manager.getResourceGroups();
    for (const Ogre::String& group : groups)
        if (!IsInternalResourceGroup(group))
            manager.destroyResourceGroup(group);
    // An empty name means that no new group is wanted. Creation follows the destroying because
    // Ogre refuses a group name that already exists, and an old group with this name is gone by
    // now.
    if (!defaultResourceGroupName.empty())
        manager.createResourceGroup(defaultResourceGroupName, true);
}

// ---------------------------------------------------------------------------------------------------
// Keyword tables

Ogre::HardwareBuffer::Usage ParseHardwareBufferUsage(const Ogre::String& usage) {
    // The words join their parts without spaces or underscores, so "staticWriteOnly" matches after
    // lowering while "static_write_only" throws.
    static const Keyword<Ogre::HardwareBuffer::Usage> table[] = {
        {"static", Ogre::HardwareBuffer::HBU_STATIC},
        {"dynamic", Ogre::HardwareBuffer::HBU_DYNAMIC},
        {"writeonly", Ogre::HardwareBuffer::HBU_WRITE_ONLY},
        {"staticwriteonly", Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY},
        {"dynamicwriteonly", Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY},
    };
    return ParseKeyword(usage, table, "Invalid hardware buffer usage specified: ",
                        "DioramaUtilities::ParseHardwareBufferUsage");
}

// There is no default type here, so an empty string throws like any unknown word, and
// LoadBoundingVolume depends on that.
Types::BoundingVolume::Type ParseBoundingVolumeType(const Ogre::String& type) {
    static const Keyword<Types::BoundingVolume::Type> table[] = {
        {"sphere", Types::BoundingVolume::SPHERE},
        {"box", Types::BoundingVolume::BOX},
        {"mesh", Types::BoundingVolume::MESH},
    };
    return ParseKeyword(
        type, table, "Invalid bounding volume type specified: ", "DioramaUtilities::ParseBoundingVolumeType");
}

// The word for a spotlight is "spot"; the longer "spotlight" matches nothing and throws.
Ogre::Light::LightTypes ParseLightType(const Ogre::String& type) {
    static const Keyword<Ogre::Light::LightTypes> table[] = {
        {"point", Ogre::Light::LT_POINT},
        {"directional", Ogre::Light::LT_DIRECTIONAL},
        {"spot", Ogre::Light::LT_SPOTLIGHT},
    };
    return ParseKeyword(type, table, "Invalid light type specified: ", "DioramaUtilities::ParseLightType");
}

// Only the full words are accepted, in any mix of upper and lower case; a short form such as
// "ortho" throws.
Ogre::ProjectionType ParseProjectionType(const Ogre::String& type) {
    static const Keyword<Ogre::ProjectionType> table[] = {
        {"perspective", Ogre::PT_PERSPECTIVE},
        {"orthographic", Ogre::PT_ORTHOGRAPHIC},
    };
    return ParseKeyword(type, table,
                        "Invalid projection type specified: ", "DioramaUtilities::ParseProjectionType");
}

Ogre::BillboardType ParseBillboardType(const Ogre::String& type) {
    static const Keyword<Ogre::BillboardType> table[] = {
        {"point", Ogre::BBT_POINT},
        {"orientedcommon", Ogre::BBT_ORIENTED_COMMON},
        {"orientedself", Ogre::BBT_ORIENTED_SELF},
        {"perpendicularcommon", Ogre::BBT_PERPENDICULAR_COMMON},
        {"perpendicularself", Ogre::BBT_PERPENDICULAR_SELF},
    };
    return ParseKeyword(type, table,
                        "Invalid billboard type specified: ", "DioramaUtilities::ParseBillboardType");
}

Ogre::BillboardOrigin ParseBillboardOrigin(const Ogre::String& origin) {
    // The vertical part comes first in each compound word, and plain "center" means the middle in
    // both directions.
    static const Keyword<Ogre::BillboardOrigin> table[] = {
        {"topleft", Ogre::BBO_TOP_LEFT},
        {"topcenter", Ogre::BBO_TOP_CENTER},
        {"topright", Ogre::BBO_TOP_RIGHT},
        {"centerleft", Ogre::BBO_CENTER_LEFT},
        {"center", Ogre::BBO_CENTER},
        {"centerright", Ogre::BBO_CENTER_RIGHT},
        {"bottomleft", Ogre::BBO_BOTTOM_LEFT},
        {"bottomcenter", Ogre::BBO_BOTTOM_CENTER},
        {"bottomright", Ogre::BBO_BOTTOM_RIGHT},
    };
    return ParseKeyword(origin, table,
                        "Invalid billboard origin specified: ", "DioramaUtilities::ParseBillboardOrigin");
}

Ogre::BillboardRotationType ParseBillboardRotationType(const Ogre::String& rotationType) {
    static const Keyword<Ogre::BillboardRotationType> table[] = {
        {"vertex", Ogre::BBR_VERTEX},
        {"texcoord", Ogre::BBR_TEXCOORD},
    };
    return ParseKeyword(rotationType, table, "Invalid billboard rotation type specified: ",
                        "DioramaUtilities::ParseBillboardRotationType");
}

// An empty text throws here, so a caller with an optional attribute has to supply its own default
// before calling.
Ogre::Node::TransformSpace ParseTransformSpace(const Ogre::String& space) {
    static const Keyword<Ogre::Node::TransformSpace> table[] = {
        {"local", Ogre::Node::TS_LOCAL},
        {"parent", Ogre::Node::TS_PARENT},
        {"world", Ogre::Node::TS_WORLD},
    };
    return ParseKeyword(space, table,
                        "Invalid transform space specified: ", "DioramaUtilities::ParseTransformSpace");
}

// "none" is an ordinary row of this table, so shadows are switched off by naming it and not by an
// unknown or empty word.
Ogre::ShadowTechnique ParseShadowTechnique(const Ogre::String& technique) {
    static const Keyword<Ogre::ShadowTechnique> table[] = {
        {"none", Ogre::SHADOWTYPE_NONE},
        {"stencilmodulative", Ogre::SHADOWTYPE_STENCIL_MODULATIVE},
        {"stenciladditive", Ogre::SHADOWTYPE_STENCIL_ADDITIVE},
        {"texturemodulative", Ogre::SHADOWTYPE_TEXTURE_MODULATIVE},
        {"textureadditive", Ogre::SHADOWTYPE_TEXTURE_ADDITIVE},
        {"texturemodulativeintegrated", Ogre::SHADOWTYPE_TEXTURE_MODULATIVE_INTEGRATED},
        {"textureadditiveintegrated", Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED},
    };
    return ParseKeyword(technique, table,
                        "Invalid shadow technique specified: ", "DioramaUtilities::ParseShadowTechnique");
}

Types::UpAxis ParseUpAxis(const Ogre::String& upAxis) {
    // The whole text is compared, not just its first letter, so "Y" matches but "yup" throws.
    static const Keyword<Types::UpAxis> table[] = {
        {"y", Types::UP_AXIS_Y},
        {"z", Types::UP_AXIS_Z},
    };
    return ParseKeyword(upAxis, table, "Invalid up axis specified: ", "DioramaUtilities::ParseUpAxis");
}

Ogre::Animation::InterpolationMode ParseAnimationInterpolationMode(const Ogre::String& mode) {
    static const Keyword<Ogre::Animation::InterpolationMode> table[] = {
        {"linear", Ogre::Animation::IM_LINEAR},
        {"spline", Ogre::Animation::IM_SPLINE},
    };
    return ParseKeyword(mode, table, "Invalid animation interpolation mode specified: ",
                        "DioramaUtilities::ParseAnimationInterpolationMode");
}

// Separate from the position interpolation modes although both accept "linear": the word maps to a
// different Ogre enumeration here, and "spherical" is valid only for rotations.
Ogre::Animation::RotationInterpolationMode ParseAnimationRotationInterpolationMode(const Ogre::String& mode) {
    static const Keyword<Ogre::Animation::RotationInterpolationMode> table[] = {
        {"linear", Ogre::Animation::RIM_LINEAR},
        {"spherical", Ogre::Animation::RIM_SPHERICAL},
    };
    return ParseKeyword(mode, table, "Invalid animation rotation interpolation mode specified: ",
                        "DioramaUtilities::ParseAnimationRotationInterpolationMode");
}

Ogre::TextureType ParseTextureType(const Ogre::String& textureType) {
    // A cube map is written "cubic", and "cube" throws.
    static const Keyword<Ogre::TextureType> table[] = {
        {"1d", Ogre::TEX_TYPE_1D},
        {"2d", Ogre::TEX_TYPE_2D},
        {"3d", Ogre::TEX_TYPE_3D},
        {"cubic", Ogre::TEX_TYPE_CUBE_MAP},
    };
    return ParseKeyword(textureType, table,
                        "Invalid texture type specified: ", "DioramaUtilities::ParseTextureType");
}

Ogre::PixelFormat ParsePixelFormat(const Ogre::String& pixelFormat) {
    // Names map to Ogre's formats, not to fixed numbers: Ogre 1.12 numbers some of them differently
    // from earlier versions (PF_DEPTH is now PF_DEPTH16) and has no 4-bit luminance-alpha format, for
    // which the 8-bit one stands in.
    static const std::map<Ogre::String, Ogre::PixelFormat> nameToFormat = {
        {"PF_L8", Ogre::PF_L8},
        {"PF_L16", Ogre::PF_L16},
        {"PF_A8", Ogre::PF_A8},
        {"PF_A4L4", Ogre::PF_BYTE_LA}, // Ogre 1.12 dropped 4-bit luminance-alpha
        {"PF_BYTE_LA", Ogre::PF_BYTE_LA},
        {"PF_R5G6B5", Ogre::PF_R5G6B5},
        {"PF_B5G6R5", Ogre::PF_B5G6R5},
        {"PF_R3G3B2", Ogre::PF_R3G3B2},
        {"PF_A4R4G4B4", Ogre::PF_A4R4G4B4},
        {"PF_A1R5G5B5", Ogre::PF_A1R5G5B5},
        {"PF_R8G8B8", Ogre::PF_R8G8B8},
        {"PF_B8G8R8", Ogre::PF_B8G8R8},
        {"PF_A8R8G8B8", Ogre::PF_A8R8G8B8},
        {"PF_A8B8G8R8", Ogre::PF_A8B8G8R8},
        {"PF_B8G8R8A8", Ogre::PF_B8G8R8A8},
        {"PF_R8G8B8A8", Ogre::PF_R8G8B8A8},
        {"PF_X8R8G8B8", Ogre::PF_X8R8G8B8},
        {"PF_X8B8G8R8", Ogre::PF_X8B8G8R8},
        {"PF_A2R10G10B10", Ogre::PF_A2R10G10B10},
        {"PF_A2B10G10R10", Ogre::PF_A2B10G10R10},
        {"PF_FLOAT16_R", Ogre::PF_FLOAT16_R},
        {"PF_FLOAT16_RGB", Ogre::PF_FLOAT16_RGB},
        {"PF_FLOAT16_RGBA", Ogre::PF_FLOAT16_RGBA},
        {"PF_FLOAT32_R", Ogre::PF_FLOAT32_R},
        {"PF_FLOAT32_RGB", Ogre::PF_FLOAT32_RGB},
        {"PF_FLOAT32_RGBA", Ogre::PF_FLOAT32_RGBA},
        {"PF_FLOAT16_GR", Ogre::PF_FLOAT16_GR},
        {"PF_FLOAT32_GR", Ogre::PF_FLOAT32_GR},
        {"PF_DEPTH", Ogre::PF_DEPTH16},
        {"PF_SHORT_RGBA", Ogre::PF_SHORT_RGBA},
        {"PF_SHORT_GR", Ogre::PF_SHORT_GR},
        {"PF_SHORT_RGB", Ogre::PF_SHORT_RGB},
    };
    // The lookup uses the text exactly as given, unlike the keyword tables, so "pf_l8" does not
    // find PF_L8 and throws.
    const auto found = nameToFormat.find(pixelFormat);
    if (found == nameToFormat.end())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Invalid pixel format specified: " + pixelFormat,
                    "DioramaUtilities::ParsePixelFormat");
    return found->second;
}

// Accepts an empty text, a plain number, a queue name, or a name with an offset such as "Main +
// 5". That last form splits at '+', trims to "Main" and "5", finds 50 for the lowered name and
// returns 55.
Ogre::uint8 ParseRenderQueue(const Ogre::String& renderQueue) {
    static const std::map<Ogre::String, Ogre::uint8> nameToNumber = {
        {"background", Ogre::RENDER_QUEUE_BACKGROUND},
        {"skiesearly", Ogre::RENDER_QUEUE_SKIES_EARLY},
        {"queue1", Ogre::RENDER_QUEUE_1},
        {"queue2", Ogre::RENDER_QUEUE_2},
        {"worldgeometry1", Ogre::RENDER_QUEUE_WORLD_GEOMETRY_1},
        {"queue3", Ogre::RENDER_QUEUE_3},
        {"queue4", Ogre::RENDER_QUEUE_4},
        {"main", Ogre::RENDER_QUEUE_MAIN},
        {"queue6", Ogre::RENDER_QUEUE_6},
        {"queue7", Ogre::RENDER_QUEUE_7},
        {"worldgeometry2", Ogre::RENDER_QUEUE_WORLD_GEOMETRY_2},
        {"queue8", Ogre::RENDER_QUEUE_8},
        {"queue9", Ogre::RENDER_QUEUE_9},
        {"skieslate", Ogre::RENDER_QUEUE_SKIES_LATE},
        {"overlay", Ogre::RENDER_QUEUE_OVERLAY},
        {"max", Ogre::RENDER_QUEUE_MAX},
    };

    // This test must stay ahead of the digit test, because AllDigits is true for an empty string
    // and would send it to the number parser.
    if (renderQueue.empty())
        return Ogre::RENDER_QUEUE_MAIN;
    // A plain number is reduced to fit eight bits but is not capped at RENDER_QUEUE_MAX, so "200"
    // stays 200 and "300" becomes 44.
    if (AllDigits(renderQueue))
        return static_cast<Ogre::uint8>(OgreCompat::ParseUnsignedInt(renderQueue, 0) % 256);

    Ogre::String name = renderQueue;
    unsigned int offset = 0;
    // Only the first '+' splits the text. Without one the name is not trimmed, so surrounding
    // spaces make the lookup fail and throw.
    const size_t plus = renderQueue.find('+');
    if (plus != Ogre::String::npos) {
        name = renderQueue.substr(0, plus);
        Ogre::String offsetText = renderQueue.substr(plus + 1);
        Ogre::StringUtil::trim(name);
        Ogre::StringUtil::trim(offsetText);
        offset = OgreCompat::ParseUnsignedInt(offsetText, 0);
    }
    const auto found = nameToNumber.find(LowerCased(name));
    if (found == nameToNumber.end())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Invalid render queue specified: " + renderQueue,
                    "DioramaUtilities::ParseRenderQueue");
    // The remainder is taken before the cap. Even if a huge offset wraps the unsigned sum, the
    // remainder is unaffected, because 256 divides the range of the type evenly.
    const unsigned int queue = (found->second + offset) % 256;
    // Named queues never go beyond the maximum: "overlay+10" is 100 + 10 = 110 and comes back as
    // 105.
    return static_cast<Ogre::uint8>(std::min(queue, static_cast<unsigned int>(Ogre::RENDER_QUEUE_MAX)));
}

// True is the fallback: "yes", "1" or any other word counts as true. Only an empty text, "false"
// in any case, and exactly "no" or "0" give false.
bool ParseBool(const Ogre::String& value) {
    if (value.empty() || LowerCased(value) == "false")
        return false;
    return !(value == "no" || value == "0");
}

// Does not throw: "none" has no branch of its own and reaches FOG_NONE through the same fallback
// as an unknown or empty word.
Ogre::FogMode ParseFogMode(const Ogre::String& mode) {
    const Ogre::String lower = LowerCased(mode);
    if (lower == "exp")
        return Ogre::FOG_EXP;
    if (lower == "exp2")
        return Ogre::FOG_EXP2;
    if (lower == "linear")
        return Ogre::FOG_LINEAR;
    return Ogre::FOG_NONE;
}

// An unknown word gives the default value, for which SetNodeVisibility does nothing, so a
// misspelling leaves the node unchanged instead of stopping the load.
Types::NodeVisibility ParseNodeVisibility(const Ogre::String& visibility) {
    const Ogre::String lower = LowerCased(visibility);
    if (lower == "visible")
        return Types::NODE_VISIBLE;
    if (lower == "hidden")
        return Types::NODE_HIDDEN;
    if (lower == "treevisible")
        return Types::NODE_TREE_VISIBLE;
    if (lower == "treehidden")
        return Types::NODE_TREE_HIDDEN;
    return Types::NODE_VISIBILITY_DEFAULT;
}

// Applies the same three-way rule as GetObjectVisibilityAttribute to text that has already been
// read: empty means not stated, and anything else is decided by ParseBool.
Types::ObjectVisibility ParseObjectVisibility(const Ogre::String& visibility) {
    if (visibility.empty())
        return Types::OBJECT_VISIBILITY_DEFAULT;
    return ParseBool(visibility) ? Types::OBJECT_VISIBLE : Types::OBJECT_HIDDEN;
}

bool ParseSceneManager(const Ogre::String& sceneManager, SceneType& sceneType) {
    // Clearing the output first means that a failed lookup leaves 0 and not a value from an
    // earlier call. The caller has to check the returned bool, as no exception is thrown.
    sceneType = static_cast<SceneType>(0);
    const Ogre::String lower = LowerCased(sceneManager);
    if (lower == "generic")
        sceneType = ST_GENERIC;
    else if (lower == "exteriorclose")
        sceneType = ST_EXTERIOR_CLOSE;
    else if (lower == "exteriorfar")
        sceneType = ST_EXTERIOR_FAR;
    else if (lower == "exteriorrealfar")
        sceneType = ST_EXTERIOR_REAL_FAR;
    else if (lower == "interior")
        sceneType = ST_INTERIOR;
    else
        return false;
    return true;
}

bool AllDigits(const Ogre::String& text) {
    // An empty text gives true, which callers must handle first. Comparing against the range '0'
    // to '9' avoids the locale and the negative char values that std::isdigit has trouble with;
    // signs and spaces give false.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace DioramaUtilities
} // namespace Diorama
