// Draws the interface's icon sheet (the gold coin used by " <sprite=0>") into
// assets/ui/sprites/icons.png, and beside it the settings gear, the floor's hint arrow,
// the earned and the hollow star and the padlock (gear.png, hint_arrow.png, star.png,
// star_outline.png, lock.png; white but the arrow, for tinting). Run: build/tools/ui_sprites [output.png]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/paint.h"

namespace {

using namespace paint;

// A gold coin: dark rim, bright face with a soft top-left light, an inner groove,
// and an embossed star, supersampled 4x4 per pixel.
Rgba CoinAt(float x, float y, float size) {
    float c = size * 0.5f;
    float px = x - c, py = y - c;
    float r = std::sqrt(px * px + py * py);
    float R = size * 0.47f;
    Rgba out{0, 0, 0, 0};
    const Rgba rimDark{0.62f, 0.36f, 0.05f, 1}, rimLight{0.93f, 0.63f, 0.12f, 1};
    const Rgba faceDark{0.96f, 0.66f, 0.10f, 1}, faceLight{1.0f, 0.90f, 0.38f, 1};
    // Drop shadow under the coin.
    float sd = std::sqrt(px * px + (py - size * 0.03f) * (py - size * 0.03f)) - R;
    out = Over(out, {0.25f, 0.12f, 0.0f, 0.35f * Cover(sd)});
    // Rim, lit from the top left.
    float light = std::clamp(0.5f - (px + py) / (2.0f * R), 0.0f, 1.0f);
    Rgba rim = Lerp(rimDark, rimLight, light);
    rim.a = Cover(r - R);
    out = Over(out, rim);
    // Face.
    float Rf = R * 0.80f;
    Rgba face = Lerp(faceDark, faceLight, std::clamp(0.65f - (px * 0.6f + py) / (1.6f * Rf), 0.0f, 1.0f));
    face.a = Cover(r - Rf);
    out = Over(out, face);
    // Groove just inside the face.
    float groove = std::fabs(r - Rf * 0.86f) - size * 0.012f;
    out = Over(out, {0.80f, 0.48f, 0.06f, 0.75f * Cover(groove)});
    // Five-pointed star, darker, with a light bevel below it.
    auto starDist = [&](float sx, float sy) {
        float ang = std::atan2(sx, -sy);
        float rr = std::sqrt(sx * sx + sy * sy);
        float k = 2.0f * 3.14159265f / 5.0f;
        float a = std::fmod(ang + 3.14159265f * 2.0f + k * 0.5f, k) - k * 0.5f;
        float outer = Rf * 0.52f, inner = outer * 0.45f;
        float t = std::fabs(a) / (k * 0.5f);
        float edge = inner + (outer - inner) * (1.0f - t);
        return (rr - edge) * 0.8f;
    };
    out = Over(out, {1.0f, 0.95f, 0.65f, 0.8f * Cover(starDist(px, py - size * 0.012f))});
    out = Over(out, {0.84f, 0.52f, 0.06f, Cover(starDist(px, py))});
    // Shine on the upper left of the face.
    float hx = px + Rf * 0.35f, hy = py + Rf * 0.40f;
    float hd = std::sqrt(hx * hx * 1.0f + hy * hy * 2.2f) - Rf * 0.28f;
    out = Over(out, {1, 1, 0.92f, 0.35f * Cover(hd / 3.0f) * face.a});
    return out;
}

// A white gear with eight rounded teeth and a hole, for the settings button.
Rgba GearAt(float x, float y, float size) {
    float c = size * 0.5f;
    float px = x - c, py = y - c;
    float r = std::sqrt(px * px + py * py);
    float body = size * 0.34f, tip = size * 0.47f, hole = size * 0.14f;
    const float k = 2.0f * 3.14159265f / 8.0f;
    float a = std::fmod(std::atan2(py, px) + 3.14159265f * 2.0f, k) - k * 0.5f;
    // Teeth narrow a little towards their tips.
    float halfWidth = 0.23f * k * (1.15f - 0.35f * std::clamp((r - body) / (tip - body), 0.0f, 1.0f));
    bool tooth = std::fabs(a) < halfWidth && r < tip;
    bool in = (r < body || tooth) && r > hole;
    return in ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 0};
}

// Signed distance (pixels, negative inside) from p to a convex polygon given clockwise
// or anticlockwise.
float PolygonDistance(float px, float py, const std::vector<std::pair<float, float>>& poly) {
    float nearest = 1e30f;
    bool inside = true;
    float turn = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        auto [ax, ay] = poly[i];
        auto [bx, by] = poly[(i + 1) % poly.size()];
        float ex = bx - ax, ey = by - ay, wx = px - ax, wy = py - ay;
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float dx = wx - ex * t, dy = wy - ey * t;
        nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
        float cross = ex * wy - ey * wx;
        if (i == 0) turn = cross;
        else if ((cross > 0) != (turn > 0)) inside = false;
    }
    return inside ? -nearest : nearest;
}

// The floor's hint arrow, pointing up the picture: a bright yellow fill inside a dark
// rim and a soft dark halo, so it reads on light, dark and yellow floors alike.
Rgba HintArrowAt(float x, float y, float size) {
    float s = size / 128.0f;
    std::vector<std::pair<float, float>> head{{64 * s, 6 * s}, {120 * s, 66 * s}, {8 * s, 66 * s}};
    std::vector<std::pair<float, float>> shaft{{44 * s, 60 * s}, {84 * s, 60 * s}, {84 * s, 122 * s}, {44 * s, 122 * s}};
    float d = std::min(PolygonDistance(x, y, head), PolygonDistance(x, y, shaft));
    Rgba out{0, 0, 0, 0};
    const float rim = 7 * s, halo = 4 * s;
    out = Over(out, {0.05f, 0.06f, 0.14f, 0.45f * Cover((d - rim - halo) / 2)});
    out = Over(out, {0.10f, 0.12f, 0.26f, Cover(d - rim)});
    Rgba fill = Lerp(Rgba{1.0f, 0.93f, 0.45f, 1}, Rgba{1.0f, 0.76f, 0.12f, 1}, std::clamp(y / size, 0.0f, 1.0f));
    fill.a = Cover(d);
    return Over(out, fill);
}

// Signed distance (pixels, negative inside) to a five-pointed star standing on two
// points, centred in a square of `size`.
float StarDistance(float x, float y, float size) {
    const float pi = 3.14159265f;
    float c = size * 0.5f, outer = size * 0.48f, inner = outer * 0.46f;
    float cy = c + size * 0.04f;  // the star's middle sits a little low, so it stands centred
    float vx[10], vy[10];
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 ? inner : outer;
        float ang = float(i) * pi / 5.0f;
        vx[i] = c + r * std::sin(ang);
        vy[i] = cy - r * std::cos(ang);  // the first point straight up
    }
    float best = 1e9f;
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        float ex = vx[i] - vx[j], ey = vy[i] - vy[j];
        float t = std::clamp(((x - vx[j]) * ex + (y - vy[j]) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float dx = x - (vx[j] + ex * t), dy = y - (vy[j] + ey * t);
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
        if ((vy[i] > y) != (vy[j] > y) && x < vx[j] + (y - vy[j]) * ex / ey) inside = !inside;
    }
    return inside ? -best : best;
}

// A white star with a darker rim and a soft top light, for tinting: an earned star.
Rgba StarAt(float x, float y, float size) {
    float d = StarDistance(x, y, size);
    float shade = std::clamp(0.5f + (y - size * 0.5f) / size, 0.0f, 1.0f);  // lighter at the top
    Rgba out{0, 0, 0, 0};
    out = Over(out, {0.55f, 0.55f, 0.55f, Cover(d)});
    float v = 1.0f - 0.12f * shade;
    out = Over(out, {v, v, v, Cover(d + size * 0.055f)});
    return out;
}

// The outline of the same star, hollow: a star not earned.
Rgba StarOutlineAt(float x, float y, float size) {
    float d = StarDistance(x, y, size);
    float ring = std::fabs(d + size * 0.035f) - size * 0.035f;
    return {1, 1, 1, Cover(ring)};
}

// A white padlock: a rounded body with a keyhole under a shackle.
Rgba LockAt(float x, float y, float size) {
    float px = x - size * 0.5f, py = y - size * 0.5f;  // y grows downwards
    auto box = [](float qx, float qy, float hx, float hy, float r) {
        float dx = std::fabs(qx) - hx + r, dy = std::fabs(qy) - hy + r;
        float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - r;
    };
    float body = box(px, py - size * 0.14f, size * 0.34f, size * 0.27f, size * 0.07f);
    float sy = py + size * 0.12f;
    float shackleR = size * 0.22f;
    float arc = std::fabs(std::sqrt(px * px + std::min(sy, 0.0f) * std::min(sy, 0.0f)) - shackleR) - size * 0.065f;
    if (sy > size * 0.1f) arc = 1e9f;
    float hole = std::min(std::sqrt(px * px + (py - size * 0.08f) * (py - size * 0.08f)) - size * 0.07f,
                          box(px, py - size * 0.2f, size * 0.03f, size * 0.09f, 0));
    float shape = std::max(std::min(body, arc), -hole);
    return {1, 1, 1, Cover(shape)};
}

// Renders `at` (colour at a pixel position; the light comes from the top left) 4x4
// times per pixel into a PNG.
template <class F>
bool Draw(const std::string& out, int size, F at) {
    std::string err;
    if (!WriteSupersampled(out, size, [&](float x, float y) { return at(x, y, float(size)); }, err)) {
        std::fprintf(stderr, "ui_sprites: %s\n", err.c_str());
        return false;
    }
    std::printf("wrote %s (%dx%d)\n", out.c_str(), size, size);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : std::string(INKWAY_DEFAULT_ASSETS) + "/ui/sprites/icons.png";
    std::string dir = out.find('/') == std::string::npos ? "." : out.substr(0, out.rfind('/'));
    if (!Draw(out, 128, CoinAt)) return 1;
    if (!Draw(dir + "/gear.png", 128, GearAt)) return 1;
    if (!Draw(dir + "/hint_arrow.png", 128, HintArrowAt)) return 1;
    if (!Draw(dir + "/star.png", 128, StarAt)) return 1;
    if (!Draw(dir + "/star_outline.png", 128, StarOutlineAt)) return 1;
    if (!Draw(dir + "/lock.png", 128, LockAt)) return 1;
    return 0;
}
