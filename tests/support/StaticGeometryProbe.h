#pragma once

// What a built Ogre::StaticGeometry holds, for tests of the geometry readers: the world box of all its
// regions and the names of the materials it draws with.

#include <OGRE/OgreStaticGeometry.h>

#include <set>
#include <string>

namespace orvane_test {

// The union of the world bounding boxes of the geometry's regions; null for a geometry without regions.
inline Ogre::AxisAlignedBox StaticGeometryWorldBox(Ogre::StaticGeometry* geometry) {
    Ogre::AxisAlignedBox box;
    for (const auto& region : geometry->getRegions())
        box.merge(region.second->getWorldBoundingBox(true));
    return box;
}

inline std::set<std::string> StaticGeometryMaterials(Ogre::StaticGeometry* geometry) {
    std::set<std::string> materials;
    for (const auto& region : geometry->getRegions())
        for (Ogre::StaticGeometry::LODBucket* lod : region.second->getLODBuckets())
            for (const auto& bucket : lod->getMaterialBuckets())
                materials.insert(bucket.first);
    return materials;
}

} // namespace orvane_test
