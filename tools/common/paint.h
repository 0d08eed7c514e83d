// Drawing helpers shared by the tools that paint sprites and icons from shapes
// (ui_sprites, web_icons): colours and their blending, signed distances of simple
// shapes, and a 4x4 supersampled picture written as a PNG.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace paint {

struct Rgba {
    float r, g, b, a;
};

// `src` laid over `dst`.
inline Rgba Over(Rgba dst, Rgba src) {
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float d, float s) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {mix(dst.r, src.r), mix(dst.g, src.g), mix(dst.b, src.b), a};
}

inline Rgba Lerp(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline Rgba Hex(uint32_t rgb, float a = 1) {
    return {float((rgb >> 16) & 255) / 255, float((rgb >> 8) & 255) / 255, float(rgb & 255) / 255, a};
}

// Coverage of an edge at signed distance d (pixels, negative inside).
inline float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Signed distances, negative inside: a rounded box (half sizes, corner radius), a disc,
// and an ellipse (near enough for shapes a few pixels from round).
inline float Box(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
inline float Oval(float x, float y, float cx, float cy, float rx, float ry) {
    float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
}

// Samples `at(x, y)` (pixel positions, y growing downwards) 4x4 times per pixel of a
// size x size picture and writes it as a PNG; false with the reason in `error`.
template <class F>
bool WriteSupersampled(const std::string& path, int size, F&& at, std::string& error) {
    constexpr int kSub = 4;
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgba acc{0, 0, 0, 0};
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    Rgba s = at(float(x) + (float(sx) + 0.5f) / kSub, float(y) + (float(sy) + 0.5f) / kSub);
                    acc.r += s.r * s.a;
                    acc.g += s.g * s.a;
                    acc.b += s.b * s.a;
                    acc.a += s.a;
                }
            uint8_t* o = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
            auto channel = [&](float c) { return uint8_t(std::lround(std::clamp(acc.a > 0 ? c / acc.a : 0.0f, 0.0f, 1.0f) * 255)); };
            o[0] = channel(acc.r);
            o[1] = channel(acc.g);
            o[2] = channel(acc.b);
            o[3] = uint8_t(std::lround(std::clamp(acc.a / (kSub * kSub), 0.0f, 1.0f) * 255));
        }
    return ink::WritePng(path, size, size, px.data(), &error);
}

}  // namespace paint
