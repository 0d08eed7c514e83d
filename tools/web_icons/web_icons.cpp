// Draws the browser game's home-screen icons into web/icons/: an ink stroke drawn from a
// start pad to a toilet, on the page's dark blue. icon-192/512 are rounded tiles on a
// clear ground; maskable-512 fills its square and keeps the picture inside the middle
// 80 % (what a launcher's mask may leave); icon-180 is the square a phone rounds itself.
//   build/tools/web_icons [out-dir]      (default web/icons)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/paint.h"

namespace {

using namespace paint;

// Signed distances here are in icon units (0..1 across).

// The stroke: a cubic curve from the start pad up to the toilet, as a polyline.
struct Stroke {
    std::vector<std::array<float, 2>> pts;
    Stroke() {
        const float p[4][2] = {{0.27f, 0.76f}, {0.62f, 0.80f}, {0.18f, 0.40f}, {0.58f, 0.40f}};
        for (int i = 0; i <= 96; ++i) {
            float t = float(i) / 96, u = 1 - t;
            float w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
            pts.push_back({w[0] * p[0][0] + w[1] * p[1][0] + w[2] * p[2][0] + w[3] * p[3][0],
                           w[0] * p[0][1] + w[1] * p[1][1] + w[2] * p[2][1] + w[3] * p[3][1]});
        }
    }
    float Distance(float x, float y) const {
        float best = 1e9f;
        for (size_t i = 1; i < pts.size(); ++i) {
            float ax = pts[i - 1][0], ay = pts[i - 1][1], bx = pts[i][0], by = pts[i][1];
            float dx = bx - ax, dy = by - ay;
            float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        }
        return best;
    }
};

// The toilet, seen from the front: cistern, seat, bowl and foot.
float Toilet(float x, float y) {
    float d = Box(x, y, 0.715f, 0.215f, 0.085f, 0.06f, 0.022f);
    d = std::min(d, Oval(x, y, 0.715f, 0.325f, 0.125f, 0.045f));
    if (y > 0.325f) d = std::min(d, Oval(x, y, 0.715f, 0.325f, 0.1f, 0.115f));
    d = std::min(d, Box(x, y, 0.715f, 0.455f, 0.05f, 0.035f, 0.012f));
    return d;
}

// The picture at (x, y) in picture units; `px` is one pixel in those units.
Rgba Picture(const Stroke& stroke, float x, float y, float px) {
    auto cover = [px](float d) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); };
    Rgba out = Hex(0x1b1f2a);
    // A soft light behind the toilet.
    float glow = std::max(0.0f, 1 - std::hypot(x - 0.7f, y - 0.34f) / 0.42f);
    out = Over(out, Hex(0x2d3550, glow * glow));
    // The start pad: a ring on a disc.
    out = Over(out, Hex(0x2f8f83, cover(Disc(x, y, 0.27f, 0.76f, 0.095f))));
    out = Over(out, Hex(0x4fd1c5, cover(std::abs(Disc(x, y, 0.27f, 0.76f, 0.075f)) - 0.012f)));
    // The ink, with its shadow.
    float s = stroke.Distance(x, y);
    out = Over(out, Hex(0x000000, 0.3f * cover(stroke.Distance(x, y - 0.012f) - 0.045f)));
    out = Over(out, Hex(0xffc93c, cover(s - 0.042f)));
    out = Over(out, Hex(0xffe08a, 0.8f * cover(stroke.Distance(x + 0.01f, y + 0.01f) - 0.012f) * cover(s - 0.03f)));
    // The toilet, with its shadow.
    out = Over(out, Hex(0x000000, 0.3f * cover(Toilet(x, y - 0.014f))));
    out = Over(out, Hex(0xf4f1e8, cover(Toilet(x, y))));
    out = Over(out, Hex(0xc9cbd6, cover(Oval(x, y, 0.715f, 0.325f, 0.075f, 0.022f))));
    return out;
}

enum class Shape { Rounded, Full };

bool Write(const std::string& path, int size, Shape shape, float scale) {
    Stroke stroke;
    auto at = [&](float x, float y) {
        float u = x / float(size), v = y / float(size);
        // The picture shrunk about the middle by `scale`.
        Rgba c = Picture(stroke, 0.5f + (u - 0.5f) / scale, 0.5f + (v - 0.5f) / scale, 1.0f / (float(size) * scale));
        if (shape == Shape::Rounded) c.a *= std::clamp(0.5f - Box(u, v, 0.5f, 0.5f, 0.5f, 0.5f, 0.2f) * float(size), 0.0f, 1.0f);
        return c;
    };
    std::string error;
    if (!WriteSupersampled(path, size, at, error)) {
        std::fprintf(stderr, "web_icons: %s\n", error.c_str());
        return false;
    }
    std::printf("%s %dx%d\n", path.c_str(), size, size);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "web/icons";
    bool ok = Write(dir + "/icon-192.png", 192, Shape::Rounded, 1.0f) &&
              Write(dir + "/icon-512.png", 512, Shape::Rounded, 1.0f) &&
              Write(dir + "/maskable-512.png", 512, Shape::Full, 0.78f) &&
              Write(dir + "/icon-180.png", 180, Shape::Full, 0.92f);
    return ok ? 0 : 1;
}
