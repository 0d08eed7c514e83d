// Renders the skin icons of the skin screens from the character model itself: for each
// entry of the configuration's mainCharacters, the player character wearing that skin
// (materials and accessory), head and shoulders, on a transparent background, into
// assets/ui/sprites/skin_<id>.png. Needs a display (xvfb-run will do).
// Run from the repository root: xvfb-run -a build/tools/skin_icons [--assets DIR]
//     [--size PIXELS] [output folder]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/record_asset.h"
#include "engine/scene/template.h"
#include "game/core/config.h"
#include "game/elements/items_manager.h"
#include "game/game.h"

namespace {

using MainCharacter = inkway::AssetManager::MainCharacter;

// The skins as configured, read through the record's own field declarations. Icons
// are left out: they are what this tool makes, and may not exist yet.
std::vector<MainCharacter> ReadSkins(ink::Engine& e, const std::string& path) {
    ink::Json j = ink::Json::parse(e.assets.ReadText(path));
    std::vector<MainCharacter> out;
    for (ink::Json entry : j.at("mainCharacters")) {
        entry.erase("icon");
        MainCharacter mc;
        ink::ReadCtx ctx;
        ctx.engine = &e;
        ctx.file = path;
        ink::ReadFields(ink::RecordType<MainCharacter>(), &mc, entry, ctx, false);
        for (auto& d : ctx.deferred) d();
        out.push_back(std::move(mc));
    }
    return out;
}

bool Shoot(ink::Engine& e, ink::Renderer& r, ink::Camera& cam, ink::Color bg, std::vector<uint8_t>& px, int& w, int& h) {
    cam.backgroundColor = bg;
    e.Step(-1);
    r.RequestScreenshot();
    e.Step(-1);
    return r.TakeScreenshot(px, w, h);
}

// The character over black and over white gives each pixel's coverage (how much of
// the background shows through) and its own colour; then 2x2 pixels become one.
std::vector<uint8_t> Matte(const std::vector<uint8_t>& black, const std::vector<uint8_t>& white, int w, int h) {
    int ow = w / 2, oh = h / 2;
    std::vector<uint8_t> out(size_t(ow) * oh * 4);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    size_t i = (size_t(y * 2 + dy) * w + size_t(x * 2 + dx)) * 4;
                    double through = 0;
                    for (int c = 0; c < 3; ++c) through += (white[i + c] - black[i + c]) / 255.0;
                    double a = std::clamp(1.0 - through / 3.0, 0.0, 1.0);
                    // Over black the pixel is colour x alpha: premultiplied already.
                    for (int c = 0; c < 3; ++c) sum[c] += black[i + c] / 255.0;
                    sum[3] += a;
                }
            size_t o = (size_t(y) * ow + x) * 4;
            double a = sum[3] / 4;
            for (int c = 0; c < 3; ++c) {
                double v = a > 1e-4 ? (sum[c] / 4) / a : 0;
                out[o + c] = uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
            out[o + 3] = uint8_t(std::lround(a * 255));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = "assets", outDir;  // run from the repository root
    int size = 512;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--size" && i + 1 < argc) size = std::atoi(argv[++i]);
        else outDir = a;
    }
    if (size < 16 || size > 2048) {
        std::fprintf(stderr, "skin_icons: --size must be 16 to 2048\n");
        return 2;
    }
    if (outDir.empty()) outDir = assets + "/ui/sprites";

    ink::EngineDef def;
    def.assetsRoot = assets;
    def.headless = false;
    def.echoLog = false;
    ink::Engine e(def);
    ink::EnablePhysics(e);
    inkway::SetUpGame(e);
    ink::RendererDef rd;
    rd.window = true;
    rd.hidden = true;
    rd.vsync = false;
    rd.resizable = false;
    rd.width = rd.height = size * 2;
    auto* r = e.AddSystem(std::make_unique<ink::Renderer>(e, rd));
    std::string error;
    if (!r->Open(&error)) {
        std::fprintf(stderr, "skin_icons: %s\n", error.c_str());
        return 1;
    }
    r->blobShadows = false;
    // A little brighter than a map, so the icons read on the white cells.
    r->ambientColor = {0.62f, 0.64f, 0.70f, 1};

    try {
        const std::string record = "config/asset_manager.json";
        std::vector<MainCharacter> skins = ReadSkins(e, record);
        ink::Json j = ink::Json::parse(e.assets.ReadText(record));
        auto player = e.assets.Load<ink::Template>(j.at("players").get<std::string>());

        ink::Object* sun = e.CreateObject("Sun");
        sun->transform().SetRotation(ink::Quat::Euler({35, -25, 0}));
        auto* light = sun->AddComponent<ink::Light>();
        light->color = {1.0f, 0.965f, 0.91f, 1};
        light->intensity = 1.15f;

        // Head and shoulders, a little from above, as the character stands on a map.
        ink::Object* camObj = e.CreateObject("IconCamera");
        camObj->tag = "MainCamera";
        auto* cam = camObj->AddComponent<ink::Camera>();
        cam->fieldOfView = 23;
        ink::Vec3 eye{0, 1.6f, 3.4f}, at{0, 1.33f, 0};
        camObj->transform().SetPosition(eye);
        camObj->transform().SetRotation(ink::Quat::LookRotation((at - eye).Normalized(), ink::Vec3::Up()));

        for (size_t id = 0; id < skins.size(); ++id) {
            ink::Object* p = e.Instantiate(*player, {0, 0, 0}, ink::Quat::LookRotation({0.35f, 0, 1}, ink::Vec3::Up()));
            auto* items = p->GetComponent<inkway::ItemsManager>();
            if (!items) throw std::runtime_error("the player template has no ItemsManager");
            const MainCharacter& skin = skins[id];
            items->SetSkinMaterials(skin.bodyMAT.ptr, skin.headMAT.ptr);
            items->SetAccessory(skin.accessory.get(), skin.hideHair);
            for (int i = 0; i < 3; ++i) e.Step(-1);
            std::vector<uint8_t> black, white;
            int w = 0, h = 0, w2 = 0, h2 = 0;
            if (!Shoot(e, *r, *cam, {0, 0, 0, 1}, black, w, h) || !Shoot(e, *r, *cam, {1, 1, 1, 1}, white, w2, h2) ||
                w != w2 || h != h2)
                throw std::runtime_error("could not read the rendered frame back");
            std::vector<uint8_t> icon = Matte(black, white, w, h);
            std::string out = outDir + "/skin_" + std::to_string(id) + ".png";
            if (!ink::WritePng(out, w / 2, h / 2, icon.data(), &error)) throw std::runtime_error(out + ": " + error);
            std::printf("wrote %s\n", out.c_str());
            e.Destroy(p);
            e.Step(-1);
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "skin_icons: %s\n", ex.what());
        return 1;
    }
    return 0;
}
