/*
 * Fixes how scene keywords are turned into values. The strict parsers run through tables, one of
 * accepted words and one of rejected words, after an adapter has given them a common signature
 * returning int. Pixel formats, render queues and booleans have tables of their own, since their
 * rules differ. Parsers that answer unknown words with a fallback instead of an exception are
 * called directly at the end. In the tables, each row's name becomes part of the test's name
 * through a shared functor.
 */
#include "DioramaUtilities.h"

#include "OgreExceptionCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Diorama;
using namespace Diorama::DioramaUtilities;

namespace {

// Turns the name field of a row into the test's suffix, for any case struct that has such a field.
// GoogleTest accepts only letters, digits and underscores there and requires the names within one
// instantiation to be unique, so a new row needs a fresh name of that form.
struct CaseName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// Every throwing parser seen through one signature, so that one table covers all of them.
typedef std::function<int(const Ogre::String&)> Parser;

// Result is deduced from the function pointer, so parsers returning different enums all fit the
// one Parser type. The lambda captures the pointer by value and therefore stays valid after AsInt
// has returned. For example, AsInt(ParseLightType) called with "Spot" yields 2.
template <class Result> Parser AsInt(Result (*parse)(const Ogre::String&)) {
    return [parse](const Ogre::String& text) { return static_cast<int>(parse(text)); };
}

struct KeywordCase {
    const char* name;
    Parser parse;
    const char* text;
    // Kept as a plain number because the rows mix several enums. A row thereby also fails if an
    // enumerator's numeric value changes.
    int expected;
};

class KeywordWords : public testing::TestWithParam<KeywordCase> {};

// The parser must return normally; an exception thrown for a listed word fails that row.
TEST_P(KeywordWords, GiveTheirValue) {
    EXPECT_EQ(GetParam().parse(GetParam().text), GetParam().expected);
}

// The varied letter case in the texts shows that these words match regardless of case. Buffer
// usages add up as flags: static 1 and write-only 4 give 5, dynamic 2 and write-only 4 give 6.
// Shadow techniques do the same with 16 for stencil, 32 for texture, 1 for additive, 2 for
// modulative and 4 for integrated, so "TextureModulativeIntegrated" is 32 + 2 + 4 = 38. Billboard
// origins count row by row from the top left, 0, to the bottom right, 8.
INSTANTIATE_TEST_SUITE_P(
    Parsers, KeywordWords,
    testing::Values(
        KeywordCase{"UsageStatic", AsInt(ParseHardwareBufferUsage), "static", 1},
        KeywordCase{"UsageDynamic", AsInt(ParseHardwareBufferUsage), "Dynamic", 2},
        KeywordCase{"UsageWriteOnly", AsInt(ParseHardwareBufferUsage), "writeonly", 4},
        KeywordCase{"UsageStaticWriteOnly", AsInt(ParseHardwareBufferUsage), "StaticWriteOnly", 5},
        KeywordCase{"UsageDynamicWriteOnly", AsInt(ParseHardwareBufferUsage), "DYNAMICWRITEONLY", 6},
        KeywordCase{"VolumeSphere", AsInt(ParseBoundingVolumeType), "sphere", 1},
        KeywordCase{"VolumeBox", AsInt(ParseBoundingVolumeType), "Box", 2},
        KeywordCase{"VolumeMesh", AsInt(ParseBoundingVolumeType), "MESH", 3},
        KeywordCase{"LightPoint", AsInt(ParseLightType), "point", 0},
        KeywordCase{"LightDirectional", AsInt(ParseLightType), "Directional", 1},
        KeywordCase{"LightSpot", AsInt(ParseLightType), "Spot", 2},
        KeywordCase{"ProjectionPerspective", AsInt(ParseProjectionType), "perspective", 1},
        KeywordCase{"ProjectionOrthographic", AsInt(ParseProjectionType), "Orthographic", 0},
        KeywordCase{"BillboardPoint", AsInt(ParseBillboardType), "point", 0},
        KeywordCase{"BillboardOrientedCommon", AsInt(ParseBillboardType), "OrientedCommon", 1},
        KeywordCase{"BillboardOrientedSelf", AsInt(ParseBillboardType), "orientedself", 2},
        KeywordCase{"BillboardPerpendicularCommon", AsInt(ParseBillboardType), "perpendicularCommon", 3},
        KeywordCase{"BillboardPerpendicularSelf", AsInt(ParseBillboardType), "PERPENDICULARSELF", 4},
        KeywordCase{"OriginTopLeft", AsInt(ParseBillboardOrigin), "TopLeft", 0},
        KeywordCase{"OriginTopCenter", AsInt(ParseBillboardOrigin), "topcenter", 1},
        KeywordCase{"OriginTopRight", AsInt(ParseBillboardOrigin), "topright", 2},
        KeywordCase{"OriginCenterLeft", AsInt(ParseBillboardOrigin), "centerleft", 3},
        KeywordCase{"OriginCenter", AsInt(ParseBillboardOrigin), "Center", 4},
        KeywordCase{"OriginCenterRight", AsInt(ParseBillboardOrigin), "centerright", 5},
        KeywordCase{"OriginBottomLeft", AsInt(ParseBillboardOrigin), "bottomleft", 6},
        KeywordCase{"OriginBottomCenter", AsInt(ParseBillboardOrigin), "bottomcenter", 7},
        KeywordCase{"OriginBottomRight", AsInt(ParseBillboardOrigin), "BottomRight", 8},
        KeywordCase{"RotationVertex", AsInt(ParseBillboardRotationType), "Vertex", 0},
        KeywordCase{"RotationTexCoord", AsInt(ParseBillboardRotationType), "texcoord", 1},
        KeywordCase{"SpaceLocal", AsInt(ParseTransformSpace), "local", 0},
        KeywordCase{"SpaceParent", AsInt(ParseTransformSpace), "Parent", 1},
        KeywordCase{"SpaceWorld", AsInt(ParseTransformSpace), "WORLD", 2},
        KeywordCase{"ShadowNone", AsInt(ParseShadowTechnique), "none", 0},
        KeywordCase{"ShadowStencilModulative", AsInt(ParseShadowTechnique), "stencilModulative", 18},
        KeywordCase{"ShadowStencilAdditive", AsInt(ParseShadowTechnique), "stenciladditive", 17},
        KeywordCase{"ShadowTextureModulative", AsInt(ParseShadowTechnique), "textureModulative", 34},
        KeywordCase{"ShadowTextureAdditive", AsInt(ParseShadowTechnique), "textureadditive", 33},
        KeywordCase{"ShadowTextureModulativeIntegrated", AsInt(ParseShadowTechnique),
                    "TextureModulativeIntegrated", 38},
        KeywordCase{"ShadowTextureAdditiveIntegrated", AsInt(ParseShadowTechnique),
                    "TextureAdditiveIntegrated", 37},
        KeywordCase{"UpY", AsInt(ParseUpAxis), "y", 0}, KeywordCase{"UpZ", AsInt(ParseUpAxis), "Z", 1},
        KeywordCase{"InterpolationLinear", AsInt(ParseAnimationInterpolationMode), "Linear", 0},
        KeywordCase{"InterpolationSpline", AsInt(ParseAnimationInterpolationMode), "spline", 1},
        KeywordCase{"RotationInterpolationLinear", AsInt(ParseAnimationRotationInterpolationMode), "linear",
                    0},
        KeywordCase{"RotationInterpolationSpherical", AsInt(ParseAnimationRotationInterpolationMode),
                    "Spherical", 1},
        KeywordCase{"Texture1d", AsInt(ParseTextureType), "1d", 1},
        KeywordCase{"Texture2d", AsInt(ParseTextureType), "2D", 2},
        KeywordCase{"Texture3d", AsInt(ParseTextureType), "3d", 3},
        KeywordCase{"TextureCubic", AsInt(ParseTextureType), "Cubic", 4}),
    CaseName());

struct InvalidKeywordCase {
    const char* name;
    Parser parse;
    // Used twice: as the parser's input and, unchanged, as the end of the expected message.
    const char* text;
    // Only the fixed start of the message, including its trailing blank; the test appends the
    // text.
    const char* message;
    // The bare function name. The test puts "DioramaUtilities::" in front of it to form the
    // expected exception source.
    const char* source;
};

class InvalidKeywords : public testing::TestWithParam<InvalidKeywordCase> {};

// The message quotes the text as written, blanks and letter case included.
TEST_P(InvalidKeywords, FailWithTheTextAsWritten) {
    const InvalidKeywordCase& c = GetParam();
    // Checks the exception's type, description and source together. For the text " spot" the
    // description must end in two blanks and "spot": one blank from the message and one from the
    // text, which shows that the parser does not trim what it reports.
    EXPECT_TRUE(orvane_test::ThrowsOgre<Ogre::InvalidParametersException>(
        [&] { c.parse(c.text); }, std::string(c.message) + c.text,
        std::string("DioramaUtilities::") + c.source));
}

// Most rows are near misses that must not be accepted: a leading blank, an added underscore, a
// shortened word such as "Ortho". A word valid for one parser can be invalid for another: "none"
// is a shadow technique but no bounding volume, and "Spline" suits the interpolation mode but not
// the rotation mode. Pixel formats, unlike the other keywords, must match in letter case. For
// render queues there is no "queue5", an offset needs a name before it, and a negative number is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Parsers, InvalidKeywords,
    testing::Values(
        InvalidKeywordCase{"Usage", AsInt(ParseHardwareBufferUsage), "Static_WriteOnly",
                           "Invalid hardware buffer usage specified: ", "ParseHardwareBufferUsage"},
        InvalidKeywordCase{"VolumeEmpty", AsInt(ParseBoundingVolumeType), "",
                           "Invalid bounding volume type specified: ", "ParseBoundingVolumeType"},
        InvalidKeywordCase{"VolumeNone", AsInt(ParseBoundingVolumeType), "none",
                           "Invalid bounding volume type specified: ", "ParseBoundingVolumeType"},
        InvalidKeywordCase{"LightLeadingBlank", AsInt(ParseLightType), " spot",
                           "Invalid light type specified: ", "ParseLightType"},
        InvalidKeywordCase{"Projection", AsInt(ParseProjectionType), "Ortho",
                           "Invalid projection type specified: ", "ParseProjectionType"},
        InvalidKeywordCase{"Billboard", AsInt(ParseBillboardType), "Oriented_Common",
                           "Invalid billboard type specified: ", "ParseBillboardType"},
        InvalidKeywordCase{"Origin", AsInt(ParseBillboardOrigin), "centre",
                           "Invalid billboard origin specified: ", "ParseBillboardOrigin"},
        InvalidKeywordCase{"Rotation", AsInt(ParseBillboardRotationType), "TexCoords",
                           "Invalid billboard rotation type specified: ", "ParseBillboardRotationType"},
        InvalidKeywordCase{"Space", AsInt(ParseTransformSpace), "global",
                           "Invalid transform space specified: ", "ParseTransformSpace"},
        InvalidKeywordCase{"Shadow", AsInt(ParseShadowTechnique), "stencil",
                           "Invalid shadow technique specified: ", "ParseShadowTechnique"},
        InvalidKeywordCase{"UpAxis", AsInt(ParseUpAxis), "X", "Invalid up axis specified: ", "ParseUpAxis"},
        InvalidKeywordCase{
            "Interpolation", AsInt(ParseAnimationInterpolationMode), "cubic",
            "Invalid animation interpolation mode specified: ", "ParseAnimationInterpolationMode"},
        InvalidKeywordCase{"RotationInterpolation", AsInt(ParseAnimationRotationInterpolationMode), "Spline",
                           "Invalid animation rotation interpolation mode specified: ",
                           "ParseAnimationRotationInterpolationMode"},
        InvalidKeywordCase{"Texture", AsInt(ParseTextureType), "cube",
                           "Invalid texture type specified: ", "ParseTextureType"},
        InvalidKeywordCase{"PixelFormatLowerCase", AsInt(ParsePixelFormat), "pf_a8r8g8b8",
                           "Invalid pixel format specified: ", "ParsePixelFormat"},
        InvalidKeywordCase{"PixelFormatOtherOgreName", AsInt(ParsePixelFormat), "PF_BYTE_L",
                           "Invalid pixel format specified: ", "ParsePixelFormat"},
        InvalidKeywordCase{"RenderQueueLeadingBlank", AsInt(ParseRenderQueue), " main",
                           "Invalid render queue specified: ", "ParseRenderQueue"},
        InvalidKeywordCase{"RenderQueueFive", AsInt(ParseRenderQueue), "queue5",
                           "Invalid render queue specified: ", "ParseRenderQueue"},
        InvalidKeywordCase{"RenderQueueOffsetOnly", AsInt(ParseRenderQueue), "+5",
                           "Invalid render queue specified: ", "ParseRenderQueue"},
        InvalidKeywordCase{"RenderQueueNegative", AsInt(ParseRenderQueue), "-5",
                           "Invalid render queue specified: ", "ParseRenderQueue"}),
    CaseName());

// The name serves as both the test's suffix and the text to parse, so it must be spelled exactly
// as the parser expects it.
struct PixelFormatCase {
    const char* name;
    Ogre::PixelFormat format;
};

class PixelFormatNames : public testing::TestWithParam<PixelFormatCase> {};

TEST_P(PixelFormatNames, NameOgresFormat) {
    EXPECT_EQ(ParsePixelFormat(GetParam().name), GetParam().format);
}

// Builds a row from a single token, so the text and the enumerator cannot drift apart:
// PIXEL_FORMAT(PF_L8) becomes the pair "PF_L8" and Ogre::PF_L8. It fits only names that Ogre
// spells the same way.
#define PIXEL_FORMAT(format)                                                                                 \
    PixelFormatCase {                                                                                        \
#format, Ogre::format                                                                                \
    }
// Two rows are written out because the keyword differs from the enumerator: "PF_A4L4", and
// "PF_DEPTH", which means the 16-bit depth format. As "PF_A4L4" and "PF_BYTE_LA" give the same
// format, a format cannot always be traced back to one keyword.
INSTANTIATE_TEST_SUITE_P(
    AllNames, PixelFormatNames,
    testing::Values(PIXEL_FORMAT(PF_L8), PIXEL_FORMAT(PF_L16), PIXEL_FORMAT(PF_A8),
                    // Ogre 1.12 has no 4-bit luminance-alpha format; the 8-bit one stands in.
                    PixelFormatCase{"PF_A4L4", Ogre::PF_BYTE_LA}, PIXEL_FORMAT(PF_BYTE_LA),
                    PIXEL_FORMAT(PF_R5G6B5), PIXEL_FORMAT(PF_B5G6R5), PIXEL_FORMAT(PF_R3G3B2),
                    PIXEL_FORMAT(PF_A4R4G4B4), PIXEL_FORMAT(PF_A1R5G5B5), PIXEL_FORMAT(PF_R8G8B8),
                    PIXEL_FORMAT(PF_B8G8R8), PIXEL_FORMAT(PF_A8R8G8B8), PIXEL_FORMAT(PF_A8B8G8R8),
                    PIXEL_FORMAT(PF_B8G8R8A8), PIXEL_FORMAT(PF_R8G8B8A8), PIXEL_FORMAT(PF_X8R8G8B8),
                    PIXEL_FORMAT(PF_X8B8G8R8), PIXEL_FORMAT(PF_A2R10G10B10), PIXEL_FORMAT(PF_A2B10G10R10),
                    PIXEL_FORMAT(PF_FLOAT16_R), PIXEL_FORMAT(PF_FLOAT16_RGB), PIXEL_FORMAT(PF_FLOAT16_RGBA),
                    PIXEL_FORMAT(PF_FLOAT32_R), PIXEL_FORMAT(PF_FLOAT32_RGB), PIXEL_FORMAT(PF_FLOAT32_RGBA),
                    PIXEL_FORMAT(PF_FLOAT16_GR), PIXEL_FORMAT(PF_FLOAT32_GR),
                    PixelFormatCase{"PF_DEPTH", Ogre::PF_DEPTH16}, PIXEL_FORMAT(PF_SHORT_RGBA),
                    PIXEL_FORMAT(PF_SHORT_GR), PIXEL_FORMAT(PF_SHORT_RGB)),
    CaseName());
#undef PIXEL_FORMAT

struct RenderQueueCase {
    const char* name;
    // Separate from the name, since texts such as "Main + 3" contain characters that a test name
    // may not have.
    const char* text;
    int expected;
};

class RenderQueues : public testing::TestWithParam<RenderQueueCase> {};

// The cast to int makes a mismatch print as a number even if the parser returns a character-sized
// type.
TEST_P(RenderQueues, ReadNamesOffsetsAndNumbers) {
    EXPECT_EQ(static_cast<int>(ParseRenderQueue(GetParam().text)), GetParam().expected);
}

// An offset is added to the named queue and blanks around the plus are ignored: "main+3" is 50 + 3
// = 53. The sum wraps at 256 before it is capped at 105, so "overlay+10" gives 110 and then 105,
// while "main+250" gives 300, wraps to 44 and stays below the cap. Plain numbers wrap too, 300
// becoming 44, but are not capped, so 200 stays 200. "010" is read as decimal 10, not as octal 8.
INSTANTIATE_TEST_SUITE_P(
    Texts, RenderQueues,
    testing::Values(
        RenderQueueCase{"EmptyIsMain", "", 50}, RenderQueueCase{"Background", "background", 0},
        RenderQueueCase{"SkiesEarly", "SkiesEarly", 5}, RenderQueueCase{"Queue1", "queue1", 10},
        RenderQueueCase{"Queue2", "queue2", 20}, RenderQueueCase{"WorldGeometry1", "worldgeometry1", 25},
        RenderQueueCase{"Queue3", "queue3", 30}, RenderQueueCase{"Queue4", "queue4", 40},
        RenderQueueCase{"Main", "Main", 50}, RenderQueueCase{"Queue6", "queue6", 60},
        RenderQueueCase{"Queue7", "queue7", 70}, RenderQueueCase{"WorldGeometry2", "worldGeometry2", 75},
        RenderQueueCase{"Queue8", "queue8", 80}, RenderQueueCase{"Queue9", "queue9", 90},
        RenderQueueCase{"SkiesLate", "skieslate", 95}, RenderQueueCase{"Overlay", "overlay", 100},
        RenderQueueCase{"Max", "MAX", 105}, RenderQueueCase{"Offset", "main+3", 53},
        RenderQueueCase{"OffsetWithBlanks", "Main + 3", 53},
        RenderQueueCase{"OffsetCappedAtMax", "overlay+10", 105},
        RenderQueueCase{"OffsetWrapsBeforeTheCap", "main+250", 44},
        RenderQueueCase{"NonNumericOffsetIsZero", "main+x", 50},
        RenderQueueCase{"NumberIsNotCapped", "200", 200}, RenderQueueCase{"NumberWraps", "300", 44},
        RenderQueueCase{"NumberWithLeadingZeroIsDecimal", "010", 10}),
    CaseName());

struct BoolCase {
    const char* name;
    const char* text;
    bool expected;
};

class Bools : public testing::TestWithParam<BoolCase> {};

// Parsing never rejects a text here: whatever is not one of the few false words counts as true.
TEST_P(Bools, AreFalseOnlyForTheFalseWords) {
    EXPECT_EQ(ParseBool(GetParam().text), GetParam().expected);
}

// Letter case is ignored for "false" but not for "no", so "No" and "NO" are true. Zero is matched
// as text and not as a number, which is why "00" is true, and "off" is true because it is not
// among the false words.
INSTANTIATE_TEST_SUITE_P(Texts, Bools,
                         testing::Values(BoolCase{"Empty", "", false},
                                         BoolCase{"FalseAnyCase", "False", false},
                                         BoolCase{"FalseUpper", "FALSE", false}, BoolCase{"No", "no", false},
                                         BoolCase{"Zero", "0", false}, BoolCase{"NoCapitalised", "No", true},
                                         BoolCase{"NoUpper", "NO", true}, BoolCase{"DoubleZero", "00", true},
                                         BoolCase{"Yes", "yes", true}, BoolCase{"Off", "off", true},
                                         BoolCase{"True", "true", true}),
                         CaseName());

} // namespace

// Unlike the strict parsers, this one answers a text that names no mode with FOG_NONE, so a caller
// gets no exception to catch.
TEST(LenientKeywords, FogModesDefaultToNoFog) {
    EXPECT_EQ(ParseFogMode("exp"), Ogre::FOG_EXP);
    EXPECT_EQ(ParseFogMode("EXP2"), Ogre::FOG_EXP2);
    EXPECT_EQ(ParseFogMode("Linear"), Ogre::FOG_LINEAR);
    EXPECT_EQ(ParseFogMode("none"), Ogre::FOG_NONE);
    EXPECT_EQ(ParseFogMode(""), Ogre::FOG_NONE);
}

// "invisible" is not one of the words. It yields the default instead of hiding the node, and no
// exception reports the spelling.
TEST(LenientKeywords, NodeVisibilitiesDefaultToLeavingTheNodeAlone) {
    EXPECT_EQ(ParseNodeVisibility("visible"), Types::NODE_VISIBLE);
    EXPECT_EQ(ParseNodeVisibility("Hidden"), Types::NODE_HIDDEN);
    EXPECT_EQ(ParseNodeVisibility("treeVisible"), Types::NODE_TREE_VISIBLE);
    EXPECT_EQ(ParseNodeVisibility("TreeHidden"), Types::NODE_TREE_HIDDEN);
    EXPECT_EQ(ParseNodeVisibility("invisible"), Types::NODE_VISIBILITY_DEFAULT);
}

// Text that is not empty follows the ParseBool rules, so "hidden" makes an object visible,
// although the same word hides a node. The empty text needs its own branch: ParseBool would read
// it as false, and the object would be hidden instead of keeping its default.
TEST(LenientKeywords, ObjectVisibilitiesAreBooleansExceptTheEmptyText) {
    EXPECT_EQ(ParseObjectVisibility(""), Types::OBJECT_VISIBILITY_DEFAULT);
    EXPECT_EQ(ParseObjectVisibility("false"), Types::OBJECT_HIDDEN);
    EXPECT_EQ(ParseObjectVisibility("true"), Types::OBJECT_VISIBLE);
    EXPECT_EQ(ParseObjectVisibility("hidden"), Types::OBJECT_VISIBLE);
}

// The parser reports through two channels: the return value says whether the word was known, and
// the scene type is written to the second argument.
TEST(LenientKeywords, SceneManagerWordsSetTheSceneType) {
    const std::pair<const char*, SceneType> known[] = {{"generic", ST_GENERIC},
                                                       {"ExteriorClose", ST_EXTERIOR_CLOSE},
                                                       {"exteriorfar", ST_EXTERIOR_FAR},
                                                       {"ExteriorRealFar", ST_EXTERIOR_REAL_FAR},
                                                       {"INTERIOR", ST_INTERIOR}};
    for (const auto& word : known) {
        SceneType type = ST_GENERIC;
        // The word is streamed into the failure message because the loop runs all rows within one
        // test, where no row name would identify the failing one.
        EXPECT_TRUE(ParseSceneManager(word.first, type)) << word.first;
        EXPECT_EQ(type, word.second) << word.first;
    }
    // Starting from ST_INTERIOR makes the effect of a failure visible: the parser overwrites the
    // argument with 0 rather than leaving it alone. A caller therefore cannot preset a fallback
    // type and expect it to survive an unknown word.
    SceneType type = ST_INTERIOR;
    EXPECT_FALSE(ParseSceneManager("OctreeSceneManager", type));
    EXPECT_EQ(static_cast<int>(type), 0);
}

// The empty text passes because it contains no character that is not a digit, so a caller that
// needs an actual number must test for emptiness separately. Signs and blanks are refused, even
// where a number follows them.
TEST(LenientKeywords, AllDigitsAcceptsOnlyDecimalDigits) {
    EXPECT_TRUE(AllDigits("0123"));
    EXPECT_TRUE(AllDigits(""));
    EXPECT_FALSE(AllDigits("12a"));
    EXPECT_FALSE(AllDigits("-1"));
    EXPECT_FALSE(AllDigits(" 1"));
}
