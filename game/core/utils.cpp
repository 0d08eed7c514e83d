/*
 * Provides two shader property ids and fits a picture into a box without enlarging it.
 */
#include "game/core/utils.h"

#include "engine/render/material.h"
#include "engine/ui/image.h"

namespace inkway::util {

int PropertyToID(const std::string& name) { return ink::Material::PropertyToID(name); }

const int Utils::SHADER_COLOR = PropertyToID("_BaseColor");
const int Utils::SHADER_BASE_MAP = PropertyToID("_BaseMap");

ink::Vec2 Utils::FixedScaleSize(ink::Vec2 spriteSize, ink::Vec2 size) {
    ink::Vec2 r = spriteSize;
    if (size.x < r.x) {
        r.y = size.x * r.y / r.x;
        r.x = size.x;
    }
    // Tests the height left by the width step: 200x100 into 100x40 first becomes 100x50, then
    // 80x40.
    if (size.y < r.y) {
        r.x = size.y * r.x / r.y;
        r.y = size.y;
    }
    return r;
}

void Utils::FixedScale(ink::Image& image, const ink::AssetRef<ink::Texture>& sprite, ink::Vec2 size) {
    image.sprite = sprite;
    // Must come before rect.size() is read, because the fitting shrinks from the picture's native
    // size.
    image.SetNativeSize();
    ink::UiRect& rect = ink::RectOf(image);
    ink::Vec2 current = rect.size();
    // Stretched anchors keep their stretch: only the size asked for changes.
    rect.sizeDelta = rect.sizeDelta + (FixedScaleSize(current, size) - current);
}

}  // namespace inkway::util
