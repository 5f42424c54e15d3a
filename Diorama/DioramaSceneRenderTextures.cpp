// Render textures and the loader's render-target listener. Until these readers are written, a
// renderTextures element is accepted and makes no texture.
#include "DioramaScene.h"

namespace Diorama {

void DioramaScene::LoadRenderTextures(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadRenderTextureMaterials(
    const TiXmlElement* /*element*/, std::vector<Types::RenderTextureParameters::Material>& /*materials*/) {}

void DioramaScene::LoadObjectNames(const TiXmlElement* /*element*/, const String& /*elementName*/,
                                   std::vector<String>& /*names*/) {}

void DioramaScene::FinishLoadingRenderTextures() {}

void DioramaScene::GetRenderTextureObjects(Types::LoadedRenderTexture* /*renderTexture*/) {}

void DioramaScene::preRenderTargetUpdate(const Ogre::RenderTargetEvent& /*evt*/) {}

void DioramaScene::postRenderTargetUpdate(const Ogre::RenderTargetEvent& /*evt*/) {}

} // namespace Diorama
