// Small helpers shared by every part of the game: vector and colour tweaks, weighted
// random picks, canvas positions, two-digit time text, country codes by device language.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ink {
class Canvas;
class Engine;
class Random;
}  // namespace ink

namespace inkway {

// The platform's system-language numbering.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
    Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown
};

class Util {
public:
    // Device language to a two-letter code; the codes are data as the store pages use
    // them, not always the usual country of the language.
    static const std::map<SystemLanguage, std::string> COUTRY_CODES;
    static std::string ToCountryCode(SystemLanguage language);

    static ink::Color SetAlpha(ink::Color color, float a) { color.a = a; return color; }
    static ink::Vec3 SetX(ink::Vec3 v, float x) { v.x = x; return v; }
    static ink::Vec3 SetY(ink::Vec3 v, float y) { v.y = y; return v; }
    static ink::Vec3 SetZ(ink::Vec3 v, float z) { v.z = z; return v; }
    static ink::Vec3 Multiply(ink::Vec3 v, float x, float y, float z) { return {v.x * x, v.y * y, v.z * z}; }
    static ink::Vec3 Multiply(ink::Vec3 v, ink::Vec3 other) { return v * other; }
    // Per component: below min gives min, else above max gives max.
    static ink::Vec3 Clamp(ink::Vec3 v, ink::Vec3 min, ink::Vec3 max);
    // Linear map of f from one range to another, not clamped.
    static float Remap(float f, float fromMin, float fromMax, float toMin, float toMax) {
        return (f - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
    }

    // A weighted random index: entries are percentages and need not add up to 100;
    // when r is beyond their sum the last index wins (-1 for an empty list).
    static int PercentRandom(const std::vector<float>& percents, ink::Random& random);
    // The same pick for a given r in [0, 1].
    static int PercentRandom(const std::vector<float>& percents, float r);

    // World point to viewport (0..1, origin bottom left); false when it cannot project.
    using Projection = std::function<bool(ink::Vec3 world, ink::Vec3& viewport)>;
    // Canvas positions are relative to the canvas centre, in canvas units.
    // Through the main camera; a headless run without a camera answers the centre.
    static ink::Vec3 WorldToCanvasPosition(ink::Engine& engine, ink::Vec2 canvasSize, ink::Vec3 worldPosition);
    static ink::Vec3 WorldToCanvasPosition(ink::Vec2 canvasSize, ink::Vec3 worldPosition, const Projection& camera);
    static ink::Vec3 ScreenToCanvasPosition(ink::Engine& engine, ink::Vec2 canvasSize, ink::Vec2 screenPosition);
    static ink::Vec3 ViewportToCanvasPosition(ink::Vec2 canvasSize, ink::Vec3 viewportPosition) {
        return {(viewportPosition.x - 0.5f) * canvasSize.x, (viewportPosition.y - 0.5f) * canvasSize.y, 0};
    }
    // The same against a canvas of the scene (its size in canvas units).
    static ink::Vec3 WorldToCanvasPosition(const ink::Canvas& canvas, ink::Vec3 worldPosition);
    static ink::Vec3 WorldToCanvasPosition(const ink::Canvas& canvas, ink::Vec3 worldPosition, const Projection& camera);
    static ink::Vec3 ScreenToCanvasPosition(const ink::Canvas& canvas, ink::Vec2 screenPosition);
    static ink::Vec3 ViewportToCanvasPosition(const ink::Canvas& canvas, ink::Vec3 viewportPosition);

    // "05", "-05", "12", "-12".
    static std::string ConvertToTimeFormat(int t);
};

}  // namespace inkway
