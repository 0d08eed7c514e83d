// Meshes, primitives, glTF import, materials and renderer fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/window_loop.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "support/test_engine.h"

using namespace ink;

namespace {

// Builds meshes, asset files, ribbons and mip levels by hand and compares them with results worked
// out beforehand. Fan makes vertices and FanTris the matching indices, so for a valid mesh both
// need the same segment count. Tests that read files write them to a temporary folder first, then
// point an engine at it through DefAt and load from its assets. Content that must be refused has
// to throw ContentError, and the error's text is searched for the file and the detail at fault.
std::vector<Vec3> Fan(int n, float r) {
    // Vertex 0 is the tip; n segments have n + 1 ends on the rim, so n = 10 gives 12 vertices.
    std::vector<Vec3> v{{0, 0, 0}};
    for (int i = 0; i <= n; ++i) {
        // Angles are measured from +Z towards +X. With an even n the middle rim point lies on +Z:
        // for n = 4, i = 2 gives angle 0 and the point (0, 0, r), which the bounds check below
        // relies on.
        float a = (-45 + 90.0f * float(i) / float(n)) * kDeg2Rad;
        v.push_back({std::sin(a) * r, 0, std::cos(a) * r});
    }
    return v;
}
// Joins the tip to each pair of neighbouring rim points. The largest index is n + 1, so
// FanTris(10) reaches 11 and cannot fit Fan(4, r), whose last vertex is 5.
std::vector<int> FanTris(int n) {
    std::vector<int> t;
    for (int i = 0; i < n; ++i) t.insert(t.end(), {0, i + 1, i + 2});
    return t;
}

EngineDef DefAt(const test::TempAssets& a) {
    auto d = test::QuietDef();
    d.assetsRoot = a.root;
    return d;
}

}  // namespace

// Takes one mesh through 12, 6 and then 32 vertices to show that nothing of an earlier shape
// survives a rebuild. Vertices are set first because the indices are checked against them, and
// normals are computed once both are in place.
TEST(RenderMesh, RebuildWithAChangedVertexCount) {
    Mesh m;
    m.SetVertices(Fan(10, 2));
    ASSERT_TRUE(m.SetTriangles(FanTris(10)));
    m.RecalculateNormals();
    uint64_t v1 = m.version();
    EXPECT_EQ(m.vertexCount(), 12);
    EXPECT_EQ(m.triangleCount(), 10);
    for (auto& n : m.normals()) EXPECT_NEAR(n.y, 1, 1e-5f) << "fan triangles face up";

    // The next frame the cone is cut short: fewer vertices, shorter reach.
    m.Clear();
    m.SetVertices(Fan(4, 1));
    EXPECT_TRUE(m.triangles().empty());
    EXPECT_FALSE(m.SetTriangles(FanTris(10))) << "old indices past the end are refused";
    ASSERT_TRUE(m.SetTriangles(FanTris(4)));
    m.RecalculateNormals();
    EXPECT_GT(m.version(), v1);
    EXPECT_EQ(m.vertexCount(), 6);
    EXPECT_EQ(m.normals().size(), 6u);
    // Fan(4, 1) reaches z = 1 in the middle and x = -sin 45, about -0.707, at its first rim point.
    // Bounds left over from the radius 2 fan would give 2 and about -1.414.
    EXPECT_NEAR(m.bounds().max().z, 1, 1e-5f) << "bounds follow the new vertices";
    EXPECT_NEAR(m.bounds().min().x, -std::sin(45 * kDeg2Rad), 1e-5f);
    EXPECT_EQ(m.Validate(), "");

    // More vertices than before; a count that is not a multiple of 3 is refused.
    m.SetVertices(Fan(30, 5));
    EXPECT_FALSE(m.SetTriangles({0, 1}));
    EXPECT_TRUE(m.SetTriangles(FanTris(30)));
    EXPECT_EQ(m.triangleCount(), 30);
    // No normals are computed after the third SetVertices, so the 6 from the small fan would show
    // up here if they were kept beside 32 vertices.
    EXPECT_TRUE(m.normals().empty()) << "stale normals of another length are dropped";
}

TEST(RenderMesh, PrimitivesFaceOutwardWithTheirSizes) {
    struct Case { const char* name; Vec3 size; };
    const Case cases[] = {{"box", {1, 1, 1}},      {"sphere", {1, 1, 1}}, {"capsule", {1, 2, 1}}, {"cylinder", {1, 2, 1}},
                          {"cone", {1, 1, 1}},     {"plane", {10, 0, 10}}, {"quad", {1, 1, 0}}};
    for (const auto& c : cases) {
        auto m = Mesh::Primitive(c.name);
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->Validate(), "") << c.name;
        Vec3 s = m->bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 1e-3f) << c.name;
        EXPECT_NEAR(s.y, c.size.y, 1e-3f) << c.name;
        EXPECT_NEAR(s.z, c.size.z, 1e-3f) << c.name;
        // Triangle order and authored normals agree: front faces point outwards.
        const auto& v = m->vertices();
        const auto& n = m->normals();
        const auto& t = m->triangles();
        int wrong = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            Vec3 a = v[size_t(t[i])], b = v[size_t(t[i + 1])], cc = v[size_t(t[i + 2])];
            Vec3 f = Cross(b - a, cc - a);
            // A triangle with almost no area has a cross product near zero and no direction to
            // compare; left in, it could be counted as wrong by the <= 0 test below.
            if (f.SqrMagnitude() < 1e-12f) continue;  // pole slivers
            Vec3 avg = n[size_t(t[i])] + n[size_t(t[i + 1])] + n[size_t(t[i + 2])];
            if (Dot(f, avg) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
    EXPECT_EQ(Mesh::Primitive("teapot"), nullptr);
    EXPECT_NEAR(Mesh::Primitive("quad")->normals()[0].z, -1, 1e-6f) << "a quad faces -Z, towards a default camera";
}

TEST(RenderMesh, GltfStaticMeshIsMirroredIntoOurAxes) {
    test::TempAssets a;
    // One triangle, counter-clockwise around +Z in glTF's right-handed space.
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string bin(reinterpret_cast<const char*>(pos), sizeof pos);
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string enc;
    // Three bytes become four characters. The 36 bytes divide evenly by 3, so i + 2 stays inside
    // the string and no padding is needed.
    for (size_t i = 0; i < bin.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bin[i])) << 16 | uint32_t(uint8_t(bin[i + 1])) << 8 | uint8_t(bin[i + 2]);
        for (int k = 3; k >= 0; --k) enc += b64[(n >> (6 * k)) & 63];
    }
    a.Write("models/tri.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "translation": [0, 2, 0]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" + enc + R"("}]})");
    a.Write("models/broken.gltf", "{ not json");
    Engine e(DefAt(a));
    RegisterRenderAssets(e);
    auto m = e.assets.Load<Mesh>("models/tri.gltf");
    ASSERT_EQ(m->vertexCount(), 3);
    EXPECT_EQ(m->vertices()[1], (Vec3{-1, 2, 0})) << "x mirrored, node translation applied";
    EXPECT_EQ(m->vertices()[2], (Vec3{0, 3, 0}));
    const auto& t = m->triangles();
    // Mirroring x alone would turn the triangle round: in the file's order the edges are (-1, 0,
    // 0) and (0, 1, 0), whose cross product has z = -1. The import has to reverse the corner order
    // as well for z to come out positive.
    Vec3 f = Cross(m->vertices()[size_t(t[1])] - m->vertices()[size_t(t[0])], m->vertices()[size_t(t[2])] - m->vertices()[size_t(t[0])]);
    EXPECT_GT(f.z, 0) << "the face that looked towards +Z in the file still does";
    // Covers text that is not JSON and two files that were never written, one of them an .obj.
    // substr(7) drops "models/", so only the file's own name has to be in the message.
    for (const char* bad : {"models/broken.gltf", "models/missing.glb", "models/x.obj"}) {
        try {
            e.assets.Load<Mesh>(bad);
            ADD_FAILURE() << bad;
        } catch (const ContentError& ex) {
            EXPECT_NE(std::string(ex.what()).find(std::string(bad).substr(7)), std::string::npos) << ex.what();
        }
    }
}

// Swaps the first match only and returns the text unchanged when there is none. A case below whose
// search text stopped matching would then load like the fine one, and the loop would report it.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

// Every case starts from the same sound text and all but the fine one spoil a single thing in it.
// The fine case proves that the shared parts load, so an error elsewhere points at the spoiled
// part.
TEST(RenderMesh, GltfIndicesBetweenRecordsAreChecked) {
    // One triangle's worth of zeros; each case breaks one link from scene to buffer.
    auto gltf = [](const std::string& accessor, const std::string& view, const std::string& scene) {
        return R"({"asset": {"version": "2.0"}, )" + scene + R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
            "accessors": [)" + accessor + R"(], "bufferViews": [)" + view + R"(],
            "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" + std::string(48, 'A') + R"("}]})";
    };
    const std::string acc = R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"})";
    const std::string view = R"({"buffer": 0, "byteLength": 36})";
    const std::string scene = R"("scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}])";
    // The message is a phrase the case's error must contain. In the floatindex case the added
    // accessor needs 12 bytes and the buffer has 36, so its component type is the only thing left
    // to refuse.
    struct Case {
        const char* name;
        std::string text, message;
    } cases[] = {
        {"fine", gltf(acc, view, scene), ""},
        {"view", gltf(R"({"bufferView": 7, "componentType": 5126, "count": 3, "type": "VEC3"})", view, scene), "missing buffer view"},
        {"buffer", gltf(acc, R"({"buffer": 4, "byteLength": 36})", scene), "missing buffer"},
        {"count", gltf(R"({"bufferView": 0, "componentType": 5126, "count": 1537228672809129302, "type": "VEC3"})", view, scene),
         "reads past its buffer"},  // 12 bytes each wraps round to 8 past 2^64
        {"root", gltf(acc, view, R"("scene": 0, "scenes": [{"nodes": [5]}], "nodes": [{"mesh": 0}])"), "node 5 does not exist"},
        {"child", gltf(acc, view, R"("scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "children": [9]}])"), "node 9"},
        {"cycle", gltf(acc, view, R"("scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "children": [0]}])"),
         "more than one parent"},
        {"scene", gltf(acc, view, R"("scene": 3, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}])"), "scene 3"},
        // Buffers are read only from inside the assets folder.
        {"outside", Replace(gltf(acc, view, scene), "data:application/octet-stream;base64," + std::string(48, 'A'), "../../outside.bin"),
         "outside the assets folder"},
        // Also through a link inside the folder that points out of it.
        {"linked", Replace(gltf(acc, view, scene), "data:application/octet-stream;base64," + std::string(48, 'A'), "link.bin"),
         "outside the assets folder"},
        // Triangle indices are whole numbers; a float accessor there is refused.
        {"floatindex", Replace(Replace(gltf(acc, view, scene), R"({"POSITION": 0}})", R"({"POSITION": 0}, "indices": 1})"),
                               acc + "]", acc + ", " + R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "SCALAR"}])"),
         "float triangle indices"},
    };
    test::TempAssets a;
    {
        // A real file beside the assets folder, so only the folder rule can refuse it.
        std::ofstream(std::filesystem::path(a.root).parent_path() / "outside.bin", std::ios::binary) << std::string(36, '\0');
    }
    for (const auto& c : cases) a.Write(std::string("models/") + c.name + ".gltf", c.text);
    // Made after the files above, because the models folder must exist before a link can be put in
    // it. The name link.bin looks local, unlike "../../outside.bin", so the loader has to follow
    // the link to see where it leads.
    std::filesystem::create_symlink(std::filesystem::path(a.root).parent_path() / "outside.bin",
                                    std::filesystem::path(a.root) / "models" / "link.bin");
    Engine e(DefAt(a));
    RegisterRenderAssets(e);
    // Deletes the outside file when the test ends, even if an exception leaves it early, because
    // that file lies beside the assets folder and not in it.
    struct RemoveOutside {
        std::filesystem::path p;
        ~RemoveOutside() { std::filesystem::remove(p); }
    } removeOutside{std::filesystem::path(a.root).parent_path() / "outside.bin"};
    for (const auto& c : cases) {
        std::string path = std::string("models/") + c.name + ".gltf";
        try {
            EXPECT_EQ(e.assets.Load<Mesh>(path)->vertexCount(), 3) << path;
            EXPECT_EQ(c.message, "") << path << " loaded";
        } catch (const ContentError& ex) {
            EXPECT_NE(std::string(ex.what()).find(path), std::string::npos) << ex.what();
            EXPECT_NE(c.message, "") << ex.what();
            EXPECT_NE(std::string(ex.what()).find(c.message), std::string::npos) << ex.what();
        }
    }
}

// Follows materials from file to renderer: two renderers share an asset, one takes its own copy,
// the other swaps to a different asset, and then the whole tree is copied. Calling material()
// gives a renderer its own copy, so the order of the calls is part of the test.
TEST(RenderMaterial, FilesInstancesAndSwaps) {
    test::TempAssets a;
    a.Write("materials/red.json", R"({"shader": "lit", "_BaseColor": "#ff0000", "_Smoothness": 0.4})");
    a.Write("materials/shield.json", R"({"shader": "dissolve", "_BaseColor": [0.2, 0.5, 1, 1]})");
    a.Write("materials/bad_shader.json", R"({"shader": "toon"})");
    a.Write("materials/bad_key.json", R"({"shader": "lit", "color": [1, 0, 0]})");
    a.Write("materials/bad_texture.json", R"({"_BaseMap": "sprites/none.png"})");
    a.Write("t.json", R"({"object": {"name": "Root", "children": [
        {"name": "A", "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer", "material": "materials/red.json"}]},
        {"name": "B", "components": [{"type": "MeshFilter", "mesh": "sphere"}, {"type": "MeshRenderer", "material": "materials/red.json"}]},
        {"name": "C", "components": [{"type": "MeshFilter", "mesh": "cone"}, {"type": "MeshRenderer", "material": [0, 1, 0, 0.5]}]}]}})");
    Engine e(DefAt(a));
    EnableHeadlessRendering(e);
    Object* root = e.Instantiate(*e.assets.Load<Template>("t.json"));
    auto* ra = root->transform().Find("A")->object().GetComponent<MeshRenderer>();
    auto* rb = root->transform().Find("B")->object().GetComponent<MeshRenderer>();
    auto* rc = root->transform().Find("C")->object().GetComponent<MeshRenderer>();
    ASSERT_TRUE(ra && rb && rc);
    EXPECT_EQ(ra->sharedMaterial(), rb->sharedMaterial()) << "one asset, shared";
    EXPECT_EQ(ra->sharedMaterial()->color(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(ra->sharedMaterial()->GetFloat(Material::PropertyToID("_Smoothness")), 0.4f);
    EXPECT_TRUE(rc->sharedMaterial()->transparent()) << "an inline colour with alpha draws transparent";

    // Tinting one renderer's own copy leaves the asset and the other renderer alone.
    Material* shared = ra->sharedMaterial();
    ra->material()->SetColor(Color::Red() * 0.5f);
    EXPECT_NE(ra->sharedMaterial(), shared);
    EXPECT_EQ(shared->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(rb->sharedMaterial()->color(), (Color{1, 0, 0, 1}));
    Material* own = ra->material();
    EXPECT_EQ(ra->material(), own) << "the copy is made once";

    // Swap: back to the asset, then to a dissolve material with its opacity.
    ra->SetSharedMaterial(e.assets.Load<Material>("materials/red.json"));
    EXPECT_EQ(ra->sharedMaterial(), shared);
    EXPECT_FALSE(ra->hasOwnMaterial());
    auto shield = e.assets.Load<Material>("materials/shield.json");
    // The file sets no _Opacity, so the 1 is a default. Writing 0.25 goes through material() and
    // lands in rb's copy, while shield keeps its 1.
    rb->SetMaterial(shield);
    EXPECT_FLOAT_EQ(shield->GetFloat("_Opacity"), 1) << "dissolve starts whole";
    rb->material()->SetFloat("_Opacity", 0.25f);
    EXPECT_FLOAT_EQ(shield->GetFloat("_Opacity"), 1);
    EXPECT_FLOAT_EQ(rb->sharedMaterial()->GetFloat("_Opacity"), 0.25f);

    // Copies of a live object keep a renderer's own material and the mesh.
    Object* copy = e.Instantiate(*root);
    auto* cb = copy->transform().Find("B")->object().GetComponent<MeshRenderer>();
    EXPECT_FLOAT_EQ(cb->sharedMaterial()->GetFloat("_Opacity"), 0.25f);
    EXPECT_NE(cb->GetComponent<MeshFilter>()->mesh(), nullptr);

    struct Bad { const char* file; const char* names; };
    // The key is searched for with its quotes, because the bare word shader would already be found
    // in the file name bad_shader.json.
    for (auto [file, names] : {Bad{"materials/bad_shader.json", "shader"}, Bad{"materials/bad_key.json", "color"},
                               Bad{"materials/bad_texture.json", "_BaseMap"}}) {
        try {
            e.assets.Load<Material>(file);
            ADD_FAILURE() << file;
        } catch (const ContentError& ex) {
            std::string w = ex.what();
            EXPECT_NE(w.find(file), std::string::npos) << w;
            EXPECT_NE(w.find(std::string("\"") + names + "\""), std::string::npos) << w;
        }
    }
}

// Each template has one bad renderer field and must fail while loading, before any object is made
// from it. For a nested object the message has to give the path, R/Kid, and not just the file.
TEST(RenderMaterial, BadRendererFieldsNameFileObjectAndField) {
    test::TempAssets a;
    a.Write("m.json", R"({"object": {"name": "M", "components": [{"type": "MeshFilter", "mesh": "dodecahedron"}]}})");
    a.Write("r.json", R"({"object": {"name": "R", "children": [{"name": "Kid", "components": [{"type": "MeshRenderer", "material": 5}]}]}})");
    a.Write("l.json", R"({"object": {"name": "L", "components": [{"type": "LineRenderer", "startWidth": -1}]}})");
    Engine e(DefAt(a));
    struct Case { const char* file; std::vector<const char*> mentions; };
    const Case cases[] = {{"m.json", {"m.json", "mesh", "dodecahedron"}},
                          {"r.json", {"r.json", "R/Kid", "material"}},
                          {"l.json", {"l.json", "startWidth"}}};
    for (const auto& c : cases) {
        try {
            e.assets.Load<Template>(c.file);
            ADD_FAILURE() << c.file << " should not load";
        } catch (const ContentError& ex) {
            for (auto* m : c.mentions) EXPECT_NE(std::string(ex.what()).find(m), std::string::npos) << ex.what();
        }
    }
}

// Each point gives two vertices and each segment two triangles, so three points make 6 vertices
// and 4 triangles.
TEST(RenderLine, PositionsAndCameraFacingRibbon) {
    Engine e(test::QuietDef());
    EnableHeadlessRendering(e);
    auto* line = e.CreateObject("line")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {4, 0, 0});
    line->SetPosition(2, {4, 0, 4});
    line->SetPosition(7, {9, 9, 9});  // out of range: ignored
    line->SetWidth(0.5f, 0.1f);
    EXPECT_EQ(line->positionCount(), 3);
    line->BuildRibbon({2, 10, 0});  // seen from above
    Mesh* m = line->drawMesh();
    ASSERT_EQ(m->vertexCount(), 6);
    EXPECT_EQ(m->triangleCount(), 4);
    // Start: the two edge vertices are 0.5 apart across the line, flat under an eye above.
    Vec3 a = m->vertices()[0], b = m->vertices()[1];
    EXPECT_NEAR(Distance(a, b), 0.5f, 1e-4f);
    // The first segment runs along +X and the eye at (2, 10, 0) lies with it in the plane z = 0,
    // so the direction across both is Z. The two edge vertices differ in z only and y stays 0.
    EXPECT_NEAR(a.y, 0, 1e-4f);
    EXPECT_NEAR(Distance(m->vertices()[4], m->vertices()[5]), 0.1f, 1e-4f);
    line->SetPositionCount(0);
    line->BuildRibbon({0, 10, 0});
    EXPECT_EQ(line->drawMesh()->triangleCount(), 0);
}

// Each level of a mip chain is the rounded mean of the texels it covers, channel by
// channel; an odd edge leaves its last row or column out, and a chain ends at 1x1.
TEST(RenderTexture, MipLevelsAreTheMeanOfTheTexelsTheyCover) {
    auto grey = [](std::initializer_list<int> v) {
        std::vector<uint8_t> out;
        for (int x : v) out.insert(out.end(), {uint8_t(x), uint8_t(x), uint8_t(x), 255});
        return out;
    };
    struct Case { int w, h; std::vector<uint8_t> src, want; };
    // In the 4x2 case the left block is (0 + 4 + 8 + 12) / 4 = 6 and the right one (100 + 200 +
    // 100 + 201) / 4 = 150.25, rounded to 150. The 3x1 and 1x3 cases average 10 and 20 to 15 and
    // leave out the 90.
    const Case cases[] = {
        // r 61/4, g 959/4, b 101/4, a 510/4: 15.25, 239.75, 25.25 and 127.5 round to these
        {2, 2, {0, 255, 10, 255, 10, 245, 20, 255, 20, 235, 30, 0, 31, 224, 41, 0}, {15, 240, 25, 128}},
        {4, 2, grey({0, 4, 100, 200, 8, 12, 100, 201}), grey({6, 150})},
        {3, 1, grey({10, 20, 90}), grey({15})},
        {1, 3, grey({10, 20, 90}), grey({15})},
        {1, 1, grey({77}), grey({77})},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        Texture::HalveInto(c.src, c.w, c.h, out);
        EXPECT_EQ(out, c.want) << c.w << "x" << c.h;
    }
}
