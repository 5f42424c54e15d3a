// Externals, terrain, flag aliases, instanced and static geometry. Until these readers are written, their
// elements are accepted and read nothing.
#include "DioramaScene.h"

namespace Diorama {

void DioramaScene::LoadExternals(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadExternalItem(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadTerrain(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadOctree(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadPortalConnectedZones(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadQueryFlagAliases(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadVisibilityFlagAliases(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadInstancedGeometries(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadInstancedGeometry(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadInstancedGeometryEntity(const TiXmlElement* /*element*/,
                                               Ogre::InstancedGeometry* /*instancedGeometry*/) {}

void DioramaScene::LoadStaticGeometries(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadStaticGeometry(const TiXmlElement* /*element*/) {}

void DioramaScene::LoadStaticGeometryEntity(const TiXmlElement* /*element*/,
                                            Ogre::StaticGeometry* /*staticGeometry*/) {}

} // namespace Diorama
