// Writes the meshes and the skeleton that the program's scenes use, through Ogre's own serializers,
// so that the repository carries no binary mesh. Runs without a render system or a window.
//
//   meshgen <output folder>

#include <OGRE/Ogre.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSkeletonSerializer.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Vertex {
    Ogre::Vector3 position;
    Ogre::Vector3 normal;
    Ogre::Vector2 uv;
};

struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;

    void quad(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c,
              const Ogre::Vector3& d) {
        // a b c d counter-clockwise seen from the front.
        const Ogre::Vector3 n = (b - a).crossProduct(c - a).normalisedCopy();
        const auto base = static_cast<Ogre::uint16>(vertices.size());
        vertices.push_back({a, n, {0, 1}});
        vertices.push_back({b, n, {1, 1}});
        vertices.push_back({c, n, {1, 0}});
        vertices.push_back({d, n, {0, 0}});
        const Ogre::uint16 tri[] = {0, 1, 2, 0, 2, 3};
        for (Ogre::uint16 i : tri)
            indices.push_back(static_cast<Ogre::uint16>(base + i));
    }

    void box(const Ogre::Vector3& lo, const Ogre::Vector3& hi) {
        const Ogre::Vector3 p[8] = {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z},
                                    {lo.x, hi.y, hi.z}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z},
                                    {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}};
        quad(p[0], p[1], p[2], p[3]); // +z
        quad(p[5], p[4], p[7], p[6]); // -z
        quad(p[1], p[5], p[6], p[2]); // +x
        quad(p[4], p[0], p[3], p[7]); // -x
        quad(p[3], p[2], p[6], p[7]); // +y
        quad(p[4], p[5], p[1], p[0]); // -y
    }

    Ogre::AxisAlignedBox bounds() const {
        Ogre::AxisAlignedBox b;
        for (const Vertex& v : vertices)
            b.merge(v.position);
        return b;
    }
};

Ogre::VertexData* makeVertexData(const std::vector<Vertex>& vertices) {
    auto* data = new Ogre::VertexData();
    data->vertexCount = vertices.size();
    Ogre::VertexDeclaration* decl = data->vertexDeclaration;
    size_t offset = 0;
    offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
    offset += decl->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0).getSize();
    Ogre::HardwareVertexBufferSharedPtr buffer =
        Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            offset, vertices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    std::vector<float> raw;
    raw.reserve(vertices.size() * 8);
    for (const Vertex& v : vertices) {
        raw.insert(raw.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                               v.uv.x, v.uv.y});
    }
    buffer->writeData(0, buffer->getSizeInBytes(), raw.data(), true);
    data->vertexBufferBinding->setBinding(0, buffer);
    return data;
}

void fillIndexData(Ogre::IndexData* data, const std::vector<Ogre::uint16>& indices) {
    data->indexCount = indices.size();
    data->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    data->indexBuffer->writeData(0, data->indexBuffer->getSizeInBytes(), indices.data(), true);
}

// Ogre 1.12 keeps a submesh's material as an object, not as a name: a material unknown here would be
// written to the file as an empty name. A placeholder of the name keeps it; the program's material
// script defines the real one.
void setMaterial(Ogre::SubMesh* sub, const std::string& name) {
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (!materials.resourceExists(name, "General"))
        materials.create(name, "General");
    sub->setMaterialName(name, "General");
}

void finish(const Ogre::MeshPtr& mesh, const Ogre::AxisAlignedBox& bounds, const std::string& folder) {
    // The file holds the geometry's own bounds; the program's reader pads them by the factor its scene asks.
    mesh->_setBounds(bounds, false);
    mesh->_setBoundingSphereRadius((bounds.getMaximum() - bounds.getMinimum()).length() * 0.5f);
    mesh->load();
    Ogre::MeshSerializer().exportMesh(mesh.get(), folder + "/" + mesh->getName());
}

// One submesh with its own vertices: the plain case of copying a mesh into the collision world.
void writeSolid(const std::string& name, const Geometry& g, const std::string& material,
                const std::string& folder) {
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = makeVertexData(g.vertices);
    fillIndexData(sub->indexData, g.indices);
    setMaterial(sub, material);
    finish(mesh, g.bounds(), folder);
}

// A cylinder around +Y whose mantle and caps are two submeshes over shared vertices.
void writeCylinder(const std::string& folder) {
    const int segments = 24;
    Geometry mantle, caps;
    std::vector<Vertex> shared;
    for (int i = 0; i <= segments; ++i) {
        const float a = Ogre::Math::TWO_PI * static_cast<float>(i) / segments;
        const Ogre::Vector3 n(std::cos(a), 0, std::sin(a));
        const float u = static_cast<float>(i) / segments;
        shared.push_back({n * 0.5f + Ogre::Vector3(0, -0.5f, 0), n, {u, 1}});
        shared.push_back({n * 0.5f + Ogre::Vector3(0, 0.5f, 0), n, {u, 0}});
    }
    for (int i = 0; i < segments; ++i) {
        const auto b = static_cast<Ogre::uint16>(2 * i);
        const Ogre::uint16 tri[] = {b, static_cast<Ogre::uint16>(b + 1), static_cast<Ogre::uint16>(b + 3),
                                    b, static_cast<Ogre::uint16>(b + 3), static_cast<Ogre::uint16>(b + 2)};
        mantle.indices.insert(mantle.indices.end(), std::begin(tri), std::end(tri));
    }
    const auto centreBottom = static_cast<Ogre::uint16>(shared.size());
    shared.push_back({{0, -0.5f, 0}, {0, -1, 0}, {0.5f, 0.5f}});
    const auto centreTop = static_cast<Ogre::uint16>(shared.size());
    shared.push_back({{0, 0.5f, 0}, {0, 1, 0}, {0.5f, 0.5f}});
    for (int i = 0; i < segments; ++i) {
        const auto b = static_cast<Ogre::uint16>(2 * i);
        caps.indices.insert(caps.indices.end(), {centreBottom, b, static_cast<Ogre::uint16>(b + 2)});
        caps.indices.insert(caps.indices.end(),
                            {centreTop, static_cast<Ogre::uint16>(b + 3), static_cast<Ogre::uint16>(b + 1)});
    }

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("Cylinder.mesh", "General");
    mesh->sharedVertexData = makeVertexData(shared);
    for (const Geometry* part : {&mantle, &caps}) {
        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->useSharedVertices = true;
        fillIndexData(sub->indexData, part->indices);
        setMaterial(sub, "Orvane/Grey");
    }
    finish(mesh, Ogre::AxisAlignedBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), folder);
}

// A standing figure (body and a raised arm) on a two-bone skeleton with a waving animation, so that
// the scenes hold an entity with animation states and a skeleton.
void writeFigure(const std::string& folder) {
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("Figure.skeleton", "General", true);
    // A skeleton frees its bones and animations only when it is unloaded, and one that never loaded is
    // never unloaded: load the manual skeleton before building it so that removeAll frees it whole.
    skeleton->load();
    Ogre::Bone* root = skeleton->createBone("Root", 0);
    Ogre::Bone* arm = skeleton->createBone("Arm", 1);
    root->addChild(arm);
    arm->setPosition(0.25f, 1.4f, 0);
    skeleton->setBindingPose();
    Ogre::Animation* wave = skeleton->createAnimation("Wave", 2.0f);
    Ogre::NodeAnimationTrack* track = wave->createNodeTrack(1, arm);
    const float times[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
    const float degrees[] = {0.0f, 35.0f, 0.0f, -35.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        Ogre::TransformKeyFrame* key = track->createNodeKeyFrame(times[i]);
        key->setRotation(Ogre::Quaternion(Ogre::Degree(degrees[i]), Ogre::Vector3::UNIT_Z));
    }
    Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), folder + "/Figure.skeleton");

    Geometry body;
    body.box({-0.2f, 0.0f, -0.12f}, {0.2f, 1.45f, 0.12f});
    body.box({-0.12f, 1.45f, -0.12f}, {0.12f, 1.75f, 0.12f});
    const size_t armStart = body.vertices.size();
    body.box({0.2f, 1.3f, -0.06f}, {0.32f, 1.95f, 0.06f});

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("Figure.mesh", "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = makeVertexData(body.vertices);
    fillIndexData(sub->indexData, body.indices);
    setMaterial(sub, "Orvane/Skin");
    mesh->_notifySkeleton(skeleton);
    for (size_t i = 0; i < body.vertices.size(); ++i) {
        Ogre::VertexBoneAssignment vba;
        vba.vertexIndex = static_cast<unsigned int>(i);
        vba.boneIndex = i >= armStart ? 1 : 0;
        vba.weight = 1.0f;
        sub->addBoneAssignment(vba);
    }
    mesh->_compileBoneAssignments();
    finish(mesh, body.bounds(), folder);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        auto logs = std::make_unique<Ogre::LogManager>();
        logs->createLog("meshgen.log", true, false, true);
        auto root = std::make_unique<Ogre::Root>("", "", "");
        auto buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        Ogre::MaterialManager::getSingleton().initialise();

        Geometry box;
        box.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        writeSolid("Box.mesh", box, "Orvane/Grey", folder);

        Geometry plane;
        const int n = 8;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const float x0 = -0.5f + static_cast<float>(i) / n, x1 = x0 + 1.0f / n;
                const float z0 = -0.5f + static_cast<float>(j) / n, z1 = z0 + 1.0f / n;
                plane.quad({x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {x0, 0, z0});
            }
        }
        writeSolid("Plane.mesh", plane, "Orvane/Floor", folder);

        // A sofa facing +z in one piece: seat, back and arms are one entity, so that a view of the sofa
        // counts only what stands in front of it as hiding it, not its own parts.
        Geometry sofa;
        sofa.box({-0.42f, -0.5f, -0.32f}, {0.42f, 0.05f, 0.5f}); // seat
        sofa.box({-0.42f, -0.5f, -0.5f}, {0.42f, 0.5f, -0.32f}); // back
        sofa.box({-0.5f, -0.5f, -0.5f}, {-0.42f, 0.32f, 0.5f});  // arms
        sofa.box({0.42f, -0.5f, -0.5f}, {0.5f, 0.32f, 0.5f});
        writeSolid("Sofa.mesh", sofa, "Orvane/Fabric", folder);

        writeCylinder(folder);
        writeFigure(folder);

        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::SkeletonManager::getSingleton().removeAll();
        root.reset();
        buffers.reset();
    } catch (const Ogre::Exception& e) {
        std::fprintf(stderr, "meshgen: %s\n", e.getFullDescription().c_str());
        return 1;
    }
    return 0;
}
