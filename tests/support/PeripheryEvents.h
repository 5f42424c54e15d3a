#pragma once

// A loader callback for tests of the environment, externals, terrain and geometry readers: it records the
// sky, shadow, external-item, terrain and render-texture events on top of EventLog's, keeps a copy of every
// record it is shown, and can change the records before they are applied (`onSkyBox` and the like).
//     orvane_test::PeripheryEvents events;
//     events.onShadows = [](Diorama::Types::ShadowParameters& shadows) { shadows.pixelFormat = Ogre::PF_L8;
//     };

#include "SceneLoading.h"

#include <functional>
#include <vector>

namespace orvane_test {

class PeripheryEvents : public EventLog {
public:
    std::vector<Diorama::Types::SkyBoxParameters> skyBoxes;
    std::vector<Diorama::Types::SkyDomeParameters> skyDomes;
    std::vector<Diorama::Types::SkyPlaneParameters> skyPlanes;
    std::vector<Diorama::Types::ShadowParameters> shadows; // as shown, before the pixel format is chosen
    std::vector<Diorama::Types::ExternalItem> externalItems;
    std::vector<std::string> terrainFiles;
    std::vector<Diorama::Types::RenderTextureParameters> renderTextureParameters; // as shown
    // Owned by the loader; valid until its Destroy.
    std::vector<Diorama::Types::LoadedRenderTexture*> renderTextures;

    std::function<void(Diorama::Types::SkyBoxParameters&)> onSkyBox;
    std::function<void(Diorama::Types::SkyDomeParameters&)> onSkyDome;
    std::function<void(Diorama::Types::SkyPlaneParameters&)> onSkyPlane;
    std::function<void(Diorama::Types::ShadowParameters&)> onShadows;
    std::function<Ogre::Camera*(Diorama::Types::LoadedRenderTexture*)> renderTextureCamera;

    void CreatingSkyBox(Diorama::DioramaScene*, Diorama::Types::SkyBoxParameters& parameters) override {
        events.push_back("CreatingSkyBox:" + parameters.material);
        skyBoxes.push_back(parameters);
        if (onSkyBox)
            onSkyBox(parameters);
    }
    void CreatingSkyDome(Diorama::DioramaScene*, Diorama::Types::SkyDomeParameters& parameters) override {
        events.push_back("CreatingSkyDome:" + parameters.material);
        skyDomes.push_back(parameters);
        if (onSkyDome)
            onSkyDome(parameters);
    }
    void CreatingSkyPlane(Diorama::DioramaScene*, Diorama::Types::SkyPlaneParameters& parameters) override {
        events.push_back("CreatingSkyPlane:" + parameters.material);
        skyPlanes.push_back(parameters);
        if (onSkyPlane)
            onSkyPlane(parameters);
    }
    void CreatingShadows(Diorama::DioramaScene*, Diorama::Types::ShadowParameters& parameters) override {
        events.push_back("CreatingShadows");
        shadows.push_back(parameters);
        if (onShadows)
            onShadows(parameters);
    }
    void LoadedExternalItem(Diorama::DioramaScene*, Diorama::Types::ExternalItem& item) override {
        events.push_back("LoadedExternalItem:" + item.name);
        externalItems.push_back(item);
    }
    void LoadedTerrain(Diorama::DioramaScene*, const String& dataFile) override {
        events.push_back("LoadedTerrain:" + dataFile);
        terrainFiles.push_back(dataFile);
    }
    void CreatingRenderTexture(Diorama::DioramaScene*,
                               Diorama::Types::RenderTextureParameters& parameters) override {
        events.push_back("CreatingRenderTexture:" + parameters.name);
        renderTextureParameters.push_back(parameters);
    }
    Ogre::Camera* GetRenderTextureCamera(Diorama::DioramaScene*,
                                         Diorama::Types::LoadedRenderTexture* renderTexture) override {
        events.push_back("GetRenderTextureCamera:" + renderTexture->parameters.name);
        return renderTextureCamera ? renderTextureCamera(renderTexture) : nullptr;
    }
    void FinishedCreatingRenderTexture(Diorama::DioramaScene*,
                                       Diorama::Types::LoadedRenderTexture* renderTexture) override {
        events.push_back("FinishedCreatingRenderTexture:" + renderTexture->parameters.name);
        renderTextures.push_back(renderTexture);
    }
};

} // namespace orvane_test
