// The environment: fog, clipping, colours, sky and shadows. Until these readers are written, an
// environment element is accepted and nothing of it is applied.
#include "DioramaScene.h"

#include <OgreShadowCameraSetup.h>

namespace Diorama {

void DioramaScene::LoadEnvironment(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadFog(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadSkyBox(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadSkyDome(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadSkyPlane(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadShadows(const TiXmlElement* /*element*/) {}

Ogre::ShadowCameraSetup* DioramaScene::ParseShadowCameraSetup(const String& /*type*/,
                                                              Ogre::Plane /*optimalPlane*/) {
    return nullptr;
}

} // namespace Diorama
