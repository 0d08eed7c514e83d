/*
 * Stateless helpers around one constant table. The canvas conversions meet in a single step: world
 * points go through a projection and screen points are divided by the screen size, and
 * ViewportToCanvasPosition then centres and scales the resulting viewport point. The overloads
 * that take a Canvas only supply its size and, where needed, its engine.
 */
#include "game/core/util.h"

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace inkway {

using L = SystemLanguage;

const std::map<SystemLanguage, std::string> Util::COUTRY_CODES = {
    {L::Afrikaans, "ZA"},  {L::Arabic, "SA"},     {L::Basque, "US"},     {L::Belarusian, "BY"},
    {L::Bulgarian, "BJ"},  {L::Catalan, "ES"},    {L::Chinese, "CN"},    {L::Czech, "HK"},
    {L::Danish, "DK"},     {L::Dutch, "BE"},      {L::English, "US"},    {L::Estonian, "EE"},
    {L::Faroese, "FU"},    {L::Finnish, "FI"},    {L::French, "FR"},     {L::German, "DE"},
    {L::Greek, "JR"},      {L::Hebrew, "IL"},     {L::Hungarian, "HU"},  {L::Icelandic, "IS"},
    {L::Indonesian, "ID"}, {L::Italian, "IT"},    {L::Japanese, "JP"},   {L::Korean, "KR"},
    {L::Latvian, "LV"},    {L::Lithuanian, "LT"}, {L::Norwegian, "NO"},  {L::Polish, "PL"},
    {L::Portuguese, "PT"}, {L::Romanian, "RO"},   {L::Russian, "RU"},    {L::SerboCroatian, "SP"},
    {L::Slovak, "SK"},     {L::Slovenian, "SI"},  {L::Spanish, "ES"},    {L::Swedish, "SE"},
    {L::Thai, "TH"},       {L::Turkish, "TR"},    {L::Ukrainian, "UA"},  {L::Vietnamese, "VN"},
    {L::ChineseSimplified, "CN"}, {L::ChineseTraditional, "CN"}, {L::Unknown, "US"},
};

std::string Util::ToCountryCode(SystemLanguage language) {
    auto it = COUTRY_CODES.find(language);
    // at() throws on a missing key, so the table must keep its Unknown entry.
    return it != COUTRY_CODES.end() ? it->second : COUTRY_CODES.at(L::Unknown);
}

ink::Vec3 Util::Clamp(ink::Vec3 v, ink::Vec3 min, ink::Vec3 max) {
    // Not std::clamp: a min above max must still answer min.
    auto one = [](float c, float lo, float hi) { return c < lo ? lo : (c > hi ? hi : c); };
    return {one(v.x, min.x, max.x), one(v.y, min.y, max.y), one(v.z, min.z, max.z)};
}

int Util::PercentRandom(const std::vector<float>& percents, ink::Random& random) {
    return PercentRandom(percents, random.Value());
}

// Adds the entries up as fractions and picks the first index whose running sum reaches r. With
// {20, 30, 50} and r = 0.4, the sum 0.2 falls short and 0.5 reaches it, so the answer is 1.
int Util::PercentRandom(const std::vector<float>& percents, float r) {
    float sum = 0;
    for (size_t i = 0; i < percents.size(); ++i) {
        sum += percents[i] / 100.0f;
        if (sum >= r) return int(i);
    }
    // Rounding can leave percentages that total 100 just below an r of 1, and those picks end here
    // too. {10, 20} with r = 0.9 gives 1.
    return int(percents.size()) - 1;
}

ink::Vec3 Util::WorldToCanvasPosition(ink::Engine& engine, ink::Vec2 canvasSize, ink::Vec3 worldPosition) {
    return WorldToCanvasPosition(canvasSize, worldPosition, engine.worldToViewport);
}

ink::Vec3 Util::WorldToCanvasPosition(ink::Vec2 canvasSize, ink::Vec3 worldPosition, const Projection& camera) {
    // The viewport's middle becomes canvas position (0, 0), the answer when there is no projection
    // or it returns false. The projection writes to a separate v, so whatever a failed call leaves
    // there is ignored.
    ink::Vec3 viewport{0.5f, 0.5f, 0};
    if (ink::Vec3 v; camera && camera(worldPosition, v)) viewport = v;
    return ViewportToCanvasPosition(canvasSize, viewport);
}

ink::Vec3 Util::ScreenToCanvasPosition(ink::Engine& engine, ink::Vec2 canvasSize, ink::Vec2 screenPosition) {
    ink::Vec2 screen = engine.screenSize;
    // An axis with no screen size gives 0 instead of a division by zero, which lands on the
    // canvas's left or bottom edge. On a screen 1920 wide, x = 480 gives 0.25, and on a canvas 800
    // wide that becomes -200.
    ink::Vec3 viewport{screen.x > 0 ? screenPosition.x / screen.x : 0, screen.y > 0 ? screenPosition.y / screen.y : 0, 0};
    return ViewportToCanvasPosition(canvasSize, viewport);
}

ink::Vec3 Util::WorldToCanvasPosition(const ink::Canvas& canvas, ink::Vec3 worldPosition) {
    return WorldToCanvasPosition(canvas.size(), worldPosition, canvas.engine().worldToViewport);
}

ink::Vec3 Util::WorldToCanvasPosition(const ink::Canvas& canvas, ink::Vec3 worldPosition, const Projection& camera) {
    return WorldToCanvasPosition(canvas.size(), worldPosition, camera);
}

ink::Vec3 Util::ScreenToCanvasPosition(const ink::Canvas& canvas, ink::Vec2 screenPosition) {
    return ScreenToCanvasPosition(canvas.engine(), canvas.size(), screenPosition);
}

ink::Vec3 Util::ViewportToCanvasPosition(const ink::Canvas& canvas, ink::Vec3 viewportPosition) {
    return ViewportToCanvasPosition(canvas.size(), viewportPosition);
}

std::string Util::ConvertToTimeFormat(int t) {
    if (std::abs(t) > 9) return std::to_string(t);
    // The sign is written apart from the digit so that the zero falls between them: -5 becomes
    // "-0" and "5", while 0 gives "00".
    return (t >= 0 ? "0" : "-0") + std::to_string(std::abs(t));
}

}  // namespace inkway
