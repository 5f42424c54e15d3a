// The environment: fog, clipping, colours, sky and shadows.
#include "DioramaScene.h"

#include "DioramaRenderCompat.h"
#include "DioramaUtilities.h"
#include "ShadowOptimalPlaneSetup.h"

#include <OgreException.h>
#include <OgreMovablePlane.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreShadowCameraSetup.h>
#include <OgreShadowCameraSetupFocused.h>
#include <OgreShadowCameraSetupLiSPSM.h>
#include <OgreStringConverter.h>
#include <OgreViewport.h>

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace Diorama {

using namespace DioramaUtilities;

namespace {
// The user data children that every sky element may carry.
void LoadSkyUserData(const TiXmlElement* child, Types::ObjectExtraData& extraData) {
    // Any other child name is passed over without an error, so a "rotation" under a sky plane has
    // no effect.
    const Ogre::String name = child->Value();
    if (name == "userDataReference")
        LoadUserDataReference(child, extraData.userDataReference);
    else if (name == "userData")
        GetChildText(child, extraData.userData);
}

// The children of a sky box or dome: its rotation, and user data as every sky element carries.
void LoadRotatedSkyChildren(const TiXmlElement* element, Ogre::Quaternion& rotation,
                            Types::ObjectExtraData& extraData) {
    // Passing nullptr asks for the first child and passing the current child asks for the next
    // one; the loops over child elements in the loaders below work the same way. If "rotation"
    // appears twice, the later one wins.
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        if (Ogre::String(child->Value()) == "rotation")
            rotation = LoadRotation(child);
        else
            LoadSkyUserData(child, extraData);
    }
}

// How far Ogre's sky plane reaches, as measured: a square of 100 × scale at the plane's distance along its
// normal, bowed out by up to 56 × bow × scale.
double SkyPlaneExtent(const Types::SkyPlaneParameters& parameters) {
    // The sum is done in double so that a huge float cannot overflow before the caller checks the
    // result: a scale of 1e38 times 50 no longer fits a float. The signs of scale, distance and
    // bow are dropped because only the reach matters.
    const double scale = std::fabs(static_cast<double>(parameters.scale));
    // With a normal of length 1, d 5000, scale 1000 and bow 0 this gives 5000 + 50000 + 0 = 55000;
    // a bow of 0.5 adds 56 × 0.5 × 1000 = 28000, making 83000. The normal need not have unit
    // length, so its length is multiplied in.
    return LengthInDouble(parameters.plane.normal) * std::fabs(parameters.plane.d) + 50 * scale +
           56 * std::fabs(static_cast<double>(parameters.bow)) * scale;
}

// Ogre makes every shadow texture at once and passes size and count on as 16-bit values; beyond this many
// texels in all (4 GB at 16 bits a texel) they exhaust the memory ("-1" textures become 65535).
const double MAX_SHADOW_TEXELS = 2147483648.0;

// Throws on the first setting that is out of range and changes nothing. LoadShadows must call it
// before it narrows size and count to 16 bits, and after its callback has run, so that the values
// checked are the ones Ogre receives.
void CheckShadowTextures(const Types::ShadowParameters& parameters) {
    const char* const source = "DioramaScene::LoadShadows";
    if (parameters.textureSize < 1 || parameters.textureSize > 65535)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid shadow texture size specified: " +
                        Ogre::StringConverter::toString(parameters.textureSize) + " (1 to 65535)",
                    source);
    // A count of 0 passes, unlike a size of 0, and then the texel product below is 0 as well.
    if (parameters.textureCount < 0 || parameters.textureCount > 65535)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid shadow texture count specified: " +
                        Ogre::StringConverter::toString(parameters.textureCount) + " (0 to 65535)",
                    source);
    // Held as a double so that the product below is not computed in int: 65535 × 65535 is already
    // 4294836225, beyond a 32-bit int.
    const double size = parameters.textureSize;
    // Size and count can each be in range and still be too much together. Eight textures of 16384
    // by 16384 come to exactly 2147483648 texels and pass; a ninth is refused. A single texture of
    // 65535 by 65535 is refused too.
    if (parameters.textureCount * size * size > MAX_SHADOW_TEXELS)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Invalid shadow texture count specified: " +
                        Ogre::StringConverter::toString(parameters.textureCount) + " textures of " +
                        Ogre::StringConverter::toString(parameters.textureSize) + " by " +
                        Ogre::StringConverter::toString(parameters.textureSize) + " (at most " +
                        Ogre::StringConverter::toString(static_cast<unsigned long>(MAX_SHADOW_TEXELS)) +
                        " texels in all)",
                    source);
    // The offset may be negative, so its magnitude is what gets checked.
    CheckExtent(std::fabs(parameters.textureOffset), "shadow texture offset specified", source);
}

// The sky records hold their extra data by value, and ObjectExtraData is not assignable, so the loader's
// copy is refreshed field by field; node and object stay null.
void AssignSkyExtraData(Types::ObjectExtraData& target, const Types::ObjectExtraData& source) {
    // A field added to ObjectExtraData has to be added here too, or the sky records will silently
    // keep their old value for it.
    target.node = source.node;
    target.object = source.object;
    target.id = source.id;
    target.userDataReference = source.userDataReference;
    target.userData = source.userData;
    target.receiveShadows = source.receiveShadows;
    target.noteTracks = source.noteTracks;
}
} // namespace

// Reads the children in document order and applies each at once, except fog and clipping: those
// two only update members, which the single setFog call at the end combines. Unknown child names
// are passed over. With LOAD_SKIP_ENVIRONMENT set not even that final call is made, so the scene
// manager keeps the fog it had.
void DioramaScene::LoadEnvironment(const TiXmlElement* element) {
    if (options & LOAD_SKIP_ENVIRONMENT)
        return;

    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "fog")
            LoadFog(child);
        else if (name == "skyBox")
            LoadSkyBox(child);
        else if (name == "skyDome")
            LoadSkyDome(child);
        else if (name == "skyPlane")
            LoadSkyPlane(child);
        else if (name == "clipping")
            LoadClipping(child, environmentNear, environmentFar);
        else if (name == "colourAmbient")
            sceneManager->setAmbientLight(LoadColor(child));
        else if (name == "colourBackground") {
            // The colour is kept in the member as well as pushed to the viewports, because the
            // loop below reaches just the viewports that exist at this moment.
            backgroundColor = LoadColor(child);
            // Start positions the window iteration on its first entry, and the do loop relies on
            // it having returned true. The body therefore runs before the first MoveNext, which
            // would otherwise skip the first window.
            if (renderWindows->Start()) {
                do {
                    Ogre::RenderWindow* window = renderWindows->GetCurrent();
                    // The null test sits in the loop condition, so an entry without a window
                    // simply gets no passes and the iteration moves on to the next one.
                    for (unsigned short index = 0; window && index < window->getNumViewports(); ++index)
                        window->getViewport(index)->setBackgroundColour(backgroundColor);
                } while (renderWindows->MoveNext());
            }
        } else if (name == "shadows")
            LoadShadows(child);
    }

    // Applied once, after all children: the linear range is a fraction of the far clipping distance,
    // which may come after the fog.
    sceneManager->setFog(fogParameters.mode, fogParameters.colour, fogParameters.expDensity,
                         fogParameters.linearStart * environmentFar,
                         fogParameters.linearEnd * environmentFar);
}

// Only fills fogParameters; LoadEnvironment hands them to the scene manager later. A missing
// density, range or colour keeps the value already in the member, but a missing mode becomes
// "none". The linear start and end are stored as fractions: with a far distance of 5000, a
// linearStart of 0.2 turns into 1000 in the setFog call.
void DioramaScene::LoadFog(const TiXmlElement* element) {
    fogParameters.expDensity = GetRealAttribute(element, "expDensity", fogParameters.expDensity);
    fogParameters.linearStart = GetRealAttribute(element, "linearStart", fogParameters.linearStart);
    fogParameters.linearEnd = GetRealAttribute(element, "linearEnd", fogParameters.linearEnd);
    fogParameters.mode = ParseFogMode(GetStringAttribute(element, "mode", "none"));
    if (const TiXmlElement* colour = element->FirstChildElement("colourDiffuse"))
        fogParameters.colour = LoadColor(colour);
}

// Collects the settings in a local record, shows them to the callback, stores the extra data and
// only then calls Ogre. The dome and plane loaders follow the same order, with range checks added
// after the callback. LOAD_SKIP_SKY turns off all three.
void DioramaScene::LoadSkyBox(const TiXmlElement* element) {
    if (options & LOAD_SKIP_SKY)
        return;

    Types::SkyBoxParameters parameters;
    parameters.enabled = GetBoolAttribute(element, "enable", true);
    parameters.material = GetStringAttribute(element, "material");
    parameters.distance = GetRealAttribute(element, "distance", 5000);
    parameters.drawFirst = GetBoolAttribute(element, "drawFirst", true);
    // The material is looked up in the loader's default resource group; the element has no
    // attribute of its own for this.
    parameters.resourceGroupName = defaultResourceGroupName;
    LoadRotatedSkyChildren(element, parameters.rotation, parameters.extraData);

    if (callback)
        callback->CreatingSkyBox(this, parameters);
    // Copied after the callback, so the record includes what the callback may have put into the
    // extra data. This happens for a disabled box as well.
    AssignSkyExtraData(skyBoxExtraData, parameters.extraData);
    sceneManager->setSkyBox(parameters.enabled, parameters.material, parameters.distance,
                            parameters.drawFirst, parameters.rotation, parameters.resourceGroupName);
}

// Works like LoadSkyBox, but a dome is built from segmented planes, so its segment counts and
// distance are checked before Ogre builds anything.
void DioramaScene::LoadSkyDome(const TiXmlElement* element) {
    if (options & LOAD_SKIP_SKY)
        return;

    Types::SkyDomeParameters parameters;
    parameters.enabled = GetBoolAttribute(element, "enable", true);
    parameters.material = GetStringAttribute(element, "material");
    parameters.curvature = GetRealAttribute(element, "curvature", 10);
    parameters.tiling = GetRealAttribute(element, "tiling", 8);
    parameters.distance = GetRealAttribute(element, "distance", 4000);
    parameters.drawFirst = GetBoolAttribute(element, "drawFirst", true);
    parameters.xSegments = GetIntAttribute(element, "xSegments", 16);
    parameters.ySegments = GetIntAttribute(element, "ySegments", 16);
    parameters.resourceGroupName = defaultResourceGroupName;
    LoadRotatedSkyChildren(element, parameters.rotation, parameters.extraData);

    if (callback)
        callback->CreatingSkyDome(this, parameters);
    // A disabled dome builds no planes. The dome's planes make a box of its distance on every side.
    if (parameters.enabled) {
        // These checks come after the callback so that they also cover values the callback has
        // changed. A failed check throws before the member record and the scene manager are
        // touched.
        CheckSegmentCounts(parameters.xSegments, parameters.ySegments, "sky dome", "",
                           "DioramaScene::LoadSkyDome");
        CheckExtent(std::fabs(parameters.distance), "sky dome distance specified",
                    "DioramaScene::LoadSkyDome");
    }
    AssignSkyExtraData(skyDomeExtraData, parameters.extraData);
    // Also called for a disabled dome, since passing false is what switches the sky dome off. The
    // -1 tells Ogre to keep all the vertical segments of the side planes instead of cutting off
    // the lower ones.
    sceneManager->setSkyDome(parameters.enabled, parameters.material, parameters.curvature, parameters.tiling,
                             parameters.distance, parameters.drawFirst, parameters.rotation,
                             parameters.xSegments, parameters.ySegments, -1, parameters.resourceGroupName);
}

// Unlike the box and dome, a sky plane has no rotation child: its direction comes from the plane's
// normal, so the children supply user data alone.
void DioramaScene::LoadSkyPlane(const TiXmlElement* element) {
    if (options & LOAD_SKIP_SKY)
        return;

    Types::SkyPlaneParameters parameters;
    parameters.enabled = GetBoolAttribute(element, "enable", true);
    parameters.material = GetStringAttribute(element, "material");
    // Without attributes the plane has the normal (0, -1, 0) and distance 5000. Points on it
    // satisfy -y + 5000 = 0, so it lies at y = 5000 and faces down.
    parameters.plane = GetPlaneAttributes(element, 0, -1, 0, 5000);
    parameters.scale = GetRealAttribute(element, "scale", 1000);
    parameters.bow = GetRealAttribute(element, "bow", 0);
    parameters.tiling = GetRealAttribute(element, "tiling", 10);
    parameters.drawFirst = GetBoolAttribute(element, "drawFirst", true);
    parameters.xSegments = GetIntAttribute(element, "xSegments", 1);
    parameters.ySegments = GetIntAttribute(element, "ySegments", 1);
    parameters.resourceGroupName = defaultResourceGroupName;
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child))
        LoadSkyUserData(child, parameters.extraData);

    if (callback)
        callback->CreatingSkyPlane(this, parameters);
    // A disabled plane builds no mesh, so its segment counts and extent are not held to any limit.
    if (parameters.enabled) {
        CheckSegmentCounts(parameters.xSegments, parameters.ySegments, "sky plane", "",
                           "DioramaScene::LoadSkyPlane");
        // The combined reach is checked rather than each number, because scale, bow and distance
        // can each look harmless while their products and sum are too large.
        CheckExtent(SkyPlaneExtent(parameters), "sky plane extent specified", "DioramaScene::LoadSkyPlane");
    }
    AssignSkyExtraData(skyPlaneExtraData, parameters.extraData);
    sceneManager->setSkyPlane(parameters.enabled, parameters.plane, parameters.material, parameters.scale,
                              parameters.tiling, parameters.drawFirst, parameters.bow, parameters.xSegments,
                              parameters.ySegments, parameters.resourceGroupName);
}

// Reads all settings first and then applies them in an order that matters: the technique, the
// general settings, the texture settings if the technique uses textures, and last the camera
// setup. Attributes that are absent mostly keep the defaults of ShadowParameters; a missing
// technique counts as "none".
void DioramaScene::LoadShadows(const TiXmlElement* element) {
    if (options & LOAD_SKIP_SHADOWS)
        return;

    Types::ShadowParameters parameters;
    parameters.shadowTechnique = ParseShadowTechnique(GetStringAttribute(element, "technique", "none"));
    parameters.selfShadow = GetBoolAttribute(element, "selfShadow", parameters.selfShadow);
    parameters.farDistance = GetRealAttribute(element, "farDistance", parameters.farDistance);
    for (const TiXmlElement* child = IterateChildElements(element, nullptr); child;
         child = IterateChildElements(element, child)) {
        const String name = child->Value();
        if (name == "shadowTextures") {
            parameters.textureSize = GetIntAttribute(child, "size", parameters.textureSize);
            parameters.textureCount = GetIntAttribute(child, "count", parameters.textureCount);
            parameters.textureOffset = GetRealAttribute(child, "offset", parameters.textureOffset);
            parameters.textureFadeStart = GetRealAttribute(child, "fadeStart", parameters.textureFadeStart);
            parameters.textureFadeEnd = GetRealAttribute(child, "fadeEnd", parameters.textureFadeEnd);
            // The two material names are read without a fallback to the record's value, unlike the
            // numbers above them.
            parameters.textureShadowCasterMaterial = GetStringAttribute(child, "shadowCasterMaterial");
            parameters.textureShadowReceiverMaterial = GetStringAttribute(child, "shadowReceiverMaterial");
        } else if (name == "colourShadow") {
            parameters.shadowColor = LoadColor(child);
        } else if (name == "shadowCameraSetup") {
            // A "shadowCameraSetup" child without a type means "lispsm". If there is no such child
            // at all, cameraSetup keeps the value ShadowParameters starts with, and an empty value
            // selects Ogre's default setup further down.
            parameters.cameraSetup = GetStringAttribute(child, "type", "lispsm");
            const Ogre::Vector3& up = GetUpVector();
            parameters.optimalPlane = GetPlaneAttributes(element, up.x, up.y, up.z, 0);
        }
    }

    // Switching shadows off needs nothing else, so the scene manager's shadow colour, distances,
    // textures and camera setup stay as they were, and the callback is not called.
    if (parameters.shadowTechnique == Ogre::SHADOWTYPE_NONE) {
        sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
        return;
    }

    // Ogre sets up stencil shadows with the render system's capabilities; without a render system (a
    // window-less program) it would fail on the missing render system.
    if ((parameters.shadowTechnique & Ogre::SHADOWDETAILTYPE_STENCIL) && !RenderCompat::HasRenderSystem())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE,
                    "Shadow technique " + GetStringAttribute(element, "technique") + " needs a render system",
                    "DioramaScene::LoadShadows");

    // Must come before the isShadowTechniqueTextureBased test below, because the scene manager
    // answers that from the technique currently set.
    sceneManager->setShadowTechnique(parameters.shadowTechnique);
    sceneManager->setShadowTextureSelfShadow(parameters.selfShadow);
    sceneManager->setShadowColour(parameters.shadowColor);
    // Zero or a negative distance means that none was chosen, and the scene manager's own far
    // distance stays in force.
    if (parameters.farDistance > 0)
        sceneManager->setShadowFarDistance(parameters.farDistance);

    // Stencil techniques skip this whole block, so for them CreatingShadows is not called and the
    // texture settings are neither checked nor applied.
    if (sceneManager->isShadowTechniqueTextureBased()) {
        // Without render-to-texture the shadow textures are drawn in the frame buffer, so they may not be
        // larger than the window.
        if (!RenderCompat::HasCapability(Ogre::RSC_HWRENDER_TO_TEXTURE)) {
            // This limit stays in force when there is no render window to take a size from.
            int limit = 4096;
            if (renderWindows->Start()) {
                do {
                    if (Ogre::RenderWindow* window = renderWindows->GetCurrent())
                        limit = static_cast<int>(std::min(window->getWidth(), window->getHeight()));
                } while (renderWindows->MoveNext());
            }
            // The cap has to come before the power of two step, so that the step works on the size
            // that will really be used.
            parameters.textureSize = std::min(parameters.textureSize, limit);
        }
        // A size such as 1024 is already a power of two and passes unchanged. A size such as 1000
        // is replaced only if the hardware cannot handle other sizes.
        if (!IsPowerOfTwo(static_cast<unsigned int>(parameters.textureSize)) &&
            !RenderCompat::HasCapability(Ogre::RSC_NON_POWER_OF_2_TEXTURES))
            parameters.textureSize =
                static_cast<int>(NextSmallestPowerOfTwo(static_cast<unsigned int>(parameters.textureSize)));

        // The callback sees the size already fitted to the hardware. A size it sets itself is not
        // fitted again; it only goes through CheckShadowTextures.
        if (callback)
            callback->CreatingShadows(this, parameters);

        // PF_UNKNOWN stands for "no format chosen", so a format set earlier, for instance by the
        // callback, is kept. Otherwise a render system with "GL" in its name gets a 16-bit float
        // channel and the others a 32-bit one.
        if (parameters.pixelFormat == Ogre::PF_UNKNOWN)
            parameters.pixelFormat = RenderCompat::RenderSystemName().find("GL") != String::npos
                                         ? Ogre::PF_FLOAT16_R
                                         : Ogre::PF_FLOAT32_R;

        // Has to run before the casts below: a 16-bit cast would turn a size of 65536 into 0 and a
        // count of -1 into 65535 without any error.
        CheckShadowTextures(parameters);
        sceneManager->setShadowTextureSettings(static_cast<Ogre::uint16>(parameters.textureSize),
                                               static_cast<Ogre::uint16>(parameters.textureCount),
                                               parameters.pixelFormat);
        sceneManager->setShadowDirLightTextureOffset(parameters.textureOffset);
        sceneManager->setShadowTextureFadeStart(parameters.textureFadeStart);
        sceneManager->setShadowTextureFadeEnd(parameters.textureFadeEnd);
        RenderCompat::SetShadowTextureCasterMaterial(sceneManager, parameters.textureShadowCasterMaterial);
        RenderCompat::SetShadowTextureReceiverMaterial(sceneManager,
                                                       parameters.textureShadowReceiverMaterial);
    }

    // Reached for stencil and texture techniques alike. The empty name is handled here because
    // ParseShadowCameraSetup would reject it as an unknown type.
    Ogre::ShadowCameraSetup* setup =
        parameters.cameraSetup.empty()
            ? new Ogre::DefaultShadowCameraSetup()
            : ParseShadowCameraSetup(parameters.cameraSetup, parameters.optimalPlane);
    // The shared pointer takes over the raw pointer, so the setup is deleted when the last holder
    // lets go of it; nothing here may delete it.
    sceneManager->setShadowCameraSetup(Ogre::ShadowCameraSetupPtr(setup));
}

// Returns a newly allocated setup that the caller must take ownership of. The type is matched
// without regard to case, so "LiSPSM" and "lispsm" are the same. The plane matters to
// "planeoptimal" alone.
Ogre::ShadowCameraSetup* DioramaScene::ParseShadowCameraSetup(const String& type, Ogre::Plane optimalPlane) {
    String keyword = type;
    Ogre::StringUtil::toLowerCase(keyword);
    if (keyword == "uniform")
        return new Ogre::DefaultShadowCameraSetup();
    if (keyword == "uniformfocused")
        return new Ogre::FocusedShadowCameraSetup();
    if (keyword == "lispsm")
        return new Ogre::LiSPSMShadowCameraSetup();
    if (keyword == "planeoptimal") {
        // Ogre's shadow camera aborts on a plane of no direction or beyond the float range.
        CheckDirection(optimalPlane.normal, "shadow optimal plane normal specified",
                       "DioramaScene::ParseShadowCameraSetup");
        // As with the sky plane, the distance is scaled by the normal's length, because the normal
        // need not be of unit length: a normal of length 2 with d 100 counts as 200.
        CheckExtent(LengthInDouble(optimalPlane.normal) * std::fabs(optimalPlane.d),
                    "shadow optimal plane distance specified", "DioramaScene::ParseShadowCameraSetup");
        // The plane is created on first use and then reused, with its values overwritten on each
        // later call. It belongs to the scene rather than to the setup, which is given a pointer
        // to it, so it has to outlive the setups that use it.
        if (!shadowOptimalPlane)
            shadowOptimalPlane = new Ogre::MovablePlane("_shadowOptimalPlane");
        shadowOptimalPlane->normal = optimalPlane.normal;
        shadowOptimalPlane->d = optimalPlane.d;
        return new ShadowOptimalPlaneSetup(shadowOptimalPlane);
    }
    // The message quotes the type as it was written, not the lower case copy, so that it can be
    // found in the scene file.
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Invalid shadow camera setup specified: " + type,
                "DioramaScene::ParseShadowCameraSetup");
}

} // namespace Diorama
