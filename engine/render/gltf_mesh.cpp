// glTF import through tinygltf. Images inside glTF files are not decoded here:
// materials come from our own material files.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/render/mesh.h"
#include "engine/scene/content_error.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_USE_CPP14
#include <tiny_gltf.h>

namespace ink {

namespace {

// Turns a .gltf or .glb file into one Mesh, flattening the chosen scene's nodes into shared vertex
// arrays and a triangle list. LoadGltfMesh hands tinygltf an image callback that reports success
// without decoding and a file callback that checks a path before reading it. It then walks the
// nodes parent first, multiplying transforms down, and appends the triangles of each mesh met.
// ReadFloats turns accessors of various component types into plain floats. Positions, normals and
// bind matrices all pass through Mirror, so they must stay in the same handedness. Broken
// references throw ContentError.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// Reads accessor `index` as `comps` floats per element (normalised integers scaled).
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int comps, const std::string& file) {
    std::vector<float> out;
    // An absent attribute or matrix list (index -1) gives an empty vector; callers compare sizes
    // and use a default.
    if (index < 0 || size_t(index) >= m.accessors.size()) return out;
    const auto& acc = m.accessors[size_t(index)];
    // glTF defines an accessor without a buffer view as all zeros, so the element count is kept.
    if (acc.bufferView < 0) {
        out.assign(acc.count * size_t(comps), 0.0f);
        return out;
    }
    // The loader leaves indices between records unchecked.
    if (size_t(acc.bufferView) >= m.bufferViews.size())
        throw ContentError(file + ": accessor " + std::to_string(index) + " names a missing buffer view");
    const auto& view = m.bufferViews[size_t(acc.bufferView)];
    if (view.buffer < 0 || size_t(view.buffer) >= m.buffers.size())
        throw ContentError(file + ": accessor " + std::to_string(index) + " names a missing buffer");
    const auto& buf = m.buffers[size_t(view.buffer)];
    int n = tinygltf::GetNumComponentsInType(uint32_t(acc.type));
    int csize = tinygltf::GetComponentSizeInBytes(uint32_t(acc.componentType));
    if (n <= 0 || csize <= 0) throw ContentError(file + ": accessor " + std::to_string(index) + " has an unknown type");
    size_t elem = size_t(n * csize);
    // A byteStride of 0 means tightly packed: three floats then step by 12 bytes. Interleaved data
    // gives a larger stride.
    size_t stride = view.byteStride ? view.byteStride : elem;
    // The last element needs only elem bytes, not a whole stride. With size 48, base 0, elem 12
    // and stride 12, a count of 4 passes (3 > 36 / 12 is false) and a count of 5 is refused. The
    // tests run left to right, so neither subtraction can go below zero.
    size_t base = view.byteOffset + acc.byteOffset, size = buf.data.size();
    // Divided rather than multiplied out, so that a huge count cannot wrap round past the end.
    if (acc.count && (base > size || elem > size - base || acc.count - 1 > (size - base - elem) / stride))
        throw ContentError(file + ": accessor " + std::to_string(index) + " reads past its buffer");
    out.assign(acc.count * size_t(comps), 0.0f);
    for (size_t i = 0; i < acc.count; ++i) {
        const unsigned char* p = buf.data.data() + base + stride * i;
        // Components beyond the number asked for are dropped.
        for (int c = 0; c < std::min(n, comps); ++c) {
            const unsigned char* q = p + c * csize;
            float v = 0;
            switch (acc.componentType) {
                // Copied with memcpy because the offset and stride come from the file and need not
                // be aligned for a float.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = acc.normalized ? *q / 255.0f : *q; break;
                // Signed normalised values reach one step further below zero than above: -128 /
                // 127 is about -1.008, so it is clamped to -1.
                case TINYGLTF_COMPONENT_TYPE_BYTE: v = acc.normalized ? std::max(-1.0f, *reinterpret_cast<const int8_t*>(q) / 127.0f) : *reinterpret_cast<const int8_t*>(q); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t s; std::memcpy(&s, q, 2); v = acc.normalized ? s / 65535.0f : s; break; }
                case TINYGLTF_COMPONENT_TYPE_SHORT: { int16_t s; std::memcpy(&s, q, 2); v = acc.normalized ? std::max(-1.0f, s / 32767.0f) : s; break; }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t s; std::memcpy(&s, q, 4); v = float(s); break; }
                default: break;
            }
            out[i * size_t(comps) + size_t(c)] = v;
        }
    }
    return out;
}

Mat4 NodeMatrix(const tinygltf::Node& n) {
    // A full matrix wins over separate translation, rotation and scale. The 16 values are copied
    // in file order, which is column by column in glTF, so this depends on Mat4::m having that
    // layout.
    if (n.matrix.size() == 16) {
        Mat4 r;
        for (int i = 0; i < 16; ++i) r.m[i] = float(n.matrix[size_t(i)]);
        return r;
    }
    // Parts the node leaves out keep these starting values; scale must start at 1, or a node
    // without one would collapse to a point.
    Vec3 t, s{1, 1, 1};
    Quat q;
    if (n.translation.size() == 3) t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    if (n.rotation.size() == 4)
        q = {float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
    return Mat4::TRS(t, q, s);
}

// glTF is right-handed with the model facing +Z; our world shows +X on the right
// when looking down +Z, so x is mirrored (and triangle order reversed) on import.
Vec3 Mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Gives S * m * S, where S negates x, so that Mirror(m) applied to a mirrored point equals the
// mirror of m applied to the point. Only entries with exactly one of row and column at 0 change
// sign: an x translation of 2 becomes -2, while the entry at (0, 0) is negated twice and stays.
Mat4 Mirror(const Mat4& m) {
    Mat4 r = m;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row == 0) != (col == 0)) r.at(row, col) = -m.at(row, col);
    return r;
}

// Buffer files are read only from inside the allowed folder: a uri such as
// "../../../etc/passwd" is refused rather than followed, and so is a symbolic link
// inside the folder that points out of it (paths are compared once resolved).
struct Confined {
    // Empty turns the containment check off.
    std::filesystem::path root;  // resolved
};

// A file of exactly this size is still accepted.
constexpr uintmax_t kMaxGltfBytes = 64ull * 1024 * 1024;

// File reader given to tinygltf, with user pointing at the Confined of the current load. A refusal
// appends its reason to err and returns false, which makes the load fail, and LoadGltfMesh puts
// that text in its exception.
bool ConfinedRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto* c = static_cast<Confined*>(user);
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist; a missing file passes the checks
    // below and fails in the read itself.
    std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
    if (ec) real = std::filesystem::path(path).lexically_normal();
    if (!c->root.empty()) {
        // With root /game/assets, /game/assets/a/b.bin becomes a/b.bin and is allowed, while
        // /game/x.bin becomes ../../x.bin's shorter form ../x.bin and is refused. Whole path
        // components are compared, so a file named "..data" is not mistaken for a step upwards.
        std::filesystem::path rel = real.lexically_relative(c->root);
        if (rel.empty() || *rel.begin() == ".." || rel.is_absolute()) {
            if (err) *err += "buffer \"" + path + "\" lies outside the assets folder";
            return false;
        }
    }
    // Only regular files of sane size: a pipe would hold the load, a device never end.
    auto st = std::filesystem::status(real, ec);
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        if (err) *err += "\"" + path + "\" is not a regular file";
        return false;
    }
    // When file_size fails it returns the largest uintmax_t, so such a file is refused here too.
    if (!ec && std::filesystem::is_regular_file(st) && std::filesystem::file_size(real, ec) > kMaxGltfBytes) {
        if (err) *err += "\"" + path + "\" is larger than " + std::to_string(kMaxGltfBytes / (1024 * 1024)) + " MB";
        return false;
    }
    // Opens the resolved path, the one the checks above were made on, rather than the name as
    // given.
    return tinygltf::ReadWholeFile(out, err, real.string(), nullptr);
}

}  // namespace

// An empty displayName makes the full path stand in for it in messages and as the mesh's name. An
// empty allowedRoot lets buffers be read from any folder.
std::shared_ptr<Mesh> LoadGltfMesh(const std::string& fullPath, const std::string& displayName,
                                   const std::string& allowedRoot) {
    const std::string& file = displayName.empty() ? fullPath : displayName;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(SkipImage, nullptr);
    Confined confined;
    if (!allowedRoot.empty()) {
        std::error_code ec;
        confined.root = std::filesystem::weakly_canonical(allowedRoot, ec);
        if (ec) confined.root = std::filesystem::path(allowedRoot).lexically_normal();
    }
    // The callbacks keep a pointer to confined, so it has to outlive the load calls below.
    loader.SetFsCallbacks({&tinygltf::FileExists, &tinygltf::ExpandFilePath, &ConfinedRead, &tinygltf::WriteWholeFile, &confined});
    tinygltf::Model model;
    std::string err, warn;
    bool binary = fullPath.size() > 4 && fullPath.substr(fullPath.size() - 4) == ".glb";
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, fullPath)
                     : loader.LoadASCIIFromFile(&model, &err, &warn, fullPath);
    if (!ok) throw ContentError(file + ": cannot read glTF: " + (err.empty() ? "unknown error" : err));

    // pos, nrm, uvs, cols and weights run in parallel: each vertex pushes one entry to all five,
    // defaults included. Skipping one would shift the data of every later vertex.
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uvs;
    std::vector<Color> cols;
    std::vector<int> tris;
    std::vector<Mesh::SkinWeights> weights;
    bool anyColor = false, anySkin = false;
    // The joint list of this skin bounds the joint numbers and gives the mesh its bone order.
    const tinygltf::Skin* skin = model.skins.empty() ? nullptr : &model.skins[0];

    auto addPrimitive = [&](const tinygltf::Primitive& prim, const Mat4& xf, bool skinned) {
        // -1 is tinygltf's unset mode and counts as triangles, the glTF default. Points, lines and
        // strips are skipped without an error.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return;
        auto it = prim.attributes.find("POSITION");
        if (it == prim.attributes.end()) return;
        auto P = ReadFloats(model, it->second, 3, file);
        // first is taken before any vertex is added, so it is the offset of this primitive's
        // vertices in the merged arrays.
        size_t n = P.size() / 3, first = pos.size();
        auto get = [&](const char* name, int comps) {
            auto a = prim.attributes.find(name);
            return a == prim.attributes.end() ? std::vector<float>() : ReadFloats(model, a->second, comps, file);
        };
        auto N = get("NORMAL", 3), T = get("TEXCOORD_0", 2), C = get("COLOR_0", 4);
        std::vector<float> J, W;
        if (skinned) { J = get("JOINTS_0", 4); W = get("WEIGHTS_0", 4); }
        for (size_t i = 0; i < n; ++i) {
            Vec3 p{P[i * 3], P[i * 3 + 1], P[i * 3 + 2]};
            // The node transform applies in glTF space, so it comes before the mirror. Skinned
            // vertices skip it, since glTF places them by their joints alone.
            pos.push_back(Mirror(skinned ? p : xf.MultiplyPoint3x4(p)));
            Vec3 nn = N.size() == n * 3 ? Vec3{N[i * 3], N[i * 3 + 1], N[i * 3 + 2]} : Vec3::Up();
            nrm.push_back(Mirror(skinned ? nn : xf.MultiplyVector(nn)).Normalized());
            uvs.push_back(T.size() == n * 2 ? Vec2{T[i * 2], T[i * 2 + 1]} : Vec2{});
            if (C.size() == n * 4) {
                anyColor = true;
                cols.push_back({C[i * 4], C[i * 4 + 1], C[i * 4 + 2], C[i * 4 + 3]});
            } else {
                // Keeps cols in step with pos when only some primitives carry colours.
                cols.push_back(Color::White());
            }
            Mesh::SkinWeights sw;
            // Vertices without skin data keep zero weights, and still get an entry.
            sw.weight = {0, 0, 0, 0};
            if (J.size() == n * 4 && W.size() == n * 4) {
                anySkin = true;
                for (int k = 0; k < 4; ++k) {
                    // Joint numbers index the skin's joint list; a value past it (or a
                    // float that is not a whole number) would index bones that do not exist.
                    float jv = J[i * 4 + size_t(k)];
                    // Written as a negated test so that NaN, which fails every comparison, is
                    // refused as well. With 20 joints, 0 to 19 pass; 20 and 2.5 do not.
                    if (!(jv >= 0 && jv < float(skin->joints.size()) && jv == std::trunc(jv)))
                        throw ContentError(file + ": vertex " + std::to_string(i) + " names joint " + std::to_string(jv) +
                                           ", the skin has " + std::to_string(skin->joints.size()));
                    sw.bone[size_t(k)] = int(jv);
                    sw.weight[size_t(k)] = W[i * 4 + size_t(k)];
                }
            }
            weights.push_back(sw);
        }
        std::vector<int> idx;
        if (prim.indices >= 0) {
            if (size_t(prim.indices) >= model.accessors.size())
                throw ContentError(file + ": triangle indices name a missing accessor " + std::to_string(prim.indices));
            auto I = ReadFloats(model, prim.indices, 1, file);
            // Out-of-range indices become -1 before the cast, which has no defined answer past int.
            // Index accessors hold whole numbers; a float accessor there is refused.
            const auto& acc = model.accessors[size_t(prim.indices)];
            if (acc.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
                throw ContentError(file + ": accessor " + std::to_string(prim.indices) + " gives float triangle indices");
            for (float f : I) idx.push_back(f >= 0 && f < float(n) ? int(f) : -1);
        } else {
            for (size_t i = 0; i < n; ++i) idx.push_back(int(i));
        }
        // One or two leftover indices are ignored: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            for (int k : {0, 2, 1}) {  // reversed with the mirror
                int v = idx[i + size_t(k)];
                if (v < 0 || size_t(v) >= n) throw ContentError(file + ": triangle index out of range");
                // Indices count from the primitive's own first vertex. With first at 10, the
                // triangle 4, 5, 6 is stored as 14, 16, 15.
                tris.push_back(int(first) + v);
            }
        }
    };

    auto nodeAt = [&](int ni) -> const tinygltf::Node& {
        if (ni < 0 || size_t(ni) >= model.nodes.size())
            throw ContentError(file + ": node " + std::to_string(ni) + " does not exist");
        return model.nodes[size_t(ni)];
    };
    std::vector<bool> visited(model.nodes.size());
    std::function<void(int, const Mat4&)> visit = [&](int ni, const Mat4& parent) {
        const auto& node = nodeAt(ni);
        // Each node has one parent; a node met again is a cycle that would recurse forever.
        if (visited[size_t(ni)]) throw ContentError(file + ": node " + std::to_string(ni) + " has more than one parent");
        // Set before the children are visited, so a cycle is caught when it comes back round to
        // this node.
        visited[size_t(ni)] = true;
        Mat4 xf = parent * NodeMatrix(node);
        // Skinning needs both a skin on the node and one in the file; otherwise the vertices are
        // placed by xf.
        if (node.mesh >= 0 && size_t(node.mesh) < model.meshes.size())
            for (auto& prim : model.meshes[size_t(node.mesh)].primitives) addPrimitive(prim, xf, node.skin >= 0 && skin);
        for (int c : node.children) visit(c, xf);
    };
    // tinygltf leaves defaultScene at -1 when the file names none; the first scene is used then.
    int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (!model.scenes.empty()) {
        if (size_t(sceneIndex) >= model.scenes.size())
            throw ContentError(file + ": scene " + std::to_string(sceneIndex) + " does not exist");
        for (int ni : model.scenes[size_t(sceneIndex)].nodes) visit(ni, Mat4::Identity());
    } else {
        // Without scenes there are no nodes to walk, so meshes are taken untransformed and
        // unskinned.
        for (auto& m : model.meshes)
            for (auto& prim : m.primitives) addPrimitive(prim, Mat4::Identity(), false);
    }
    if (pos.empty()) throw ContentError(file + ": glTF file has no triangle meshes");

    auto mesh = std::make_shared<Mesh>();
    mesh->name = file;
    mesh->SetVertices(std::move(pos));
    mesh->SetNormals(std::move(nrm));
    mesh->SetUVs(std::move(uvs));
    if (anyColor) mesh->SetColors(std::move(cols));
    mesh->SetTriangles(std::move(tris));
    if (anySkin && skin) {
        mesh->skin = std::move(weights);
        auto ibm = ReadFloats(model, skin->inverseBindMatrices, 16, file);
        // bindposes and boneNames follow the order of the skin's joints, which is what the bone
        // numbers stored per vertex index.
        for (size_t j = 0; j < skin->joints.size(); ++j) {
            Mat4 b;
            // Joint j needs floats j * 16 to j * 16 + 15, so joint 2 needs at least 48. A joint
            // without them keeps a default-constructed matrix.
            if (ibm.size() >= (j + 1) * 16)
                for (int k = 0; k < 16; ++k) b.m[k] = ibm[j * 16 + size_t(k)];
            // Mirrored to match the vertices, which were mirrored when they were added.
            mesh->bindposes.push_back(Mirror(b));
            mesh->boneNames.push_back(nodeAt(skin->joints[j]).name);
        }
        mesh->MarkModified();
    }
    return mesh;
}

}  // namespace ink
