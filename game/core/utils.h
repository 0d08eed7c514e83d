// Helpers of the skin screens: shader property ids and fitting a picture inside a box
// with its proportions kept, beside everything Util offers (the vector tweaks are
// Util's own).
#pragma once
#include <string>

#include "engine/core/math.h"
#include "game/core/util.h"

namespace ink {
class Image;
class Texture;
template <class T>
struct AssetRef;
}  // namespace ink

namespace inkway::util {

// The renderer's id of a material property name: the same name always gives the same
// id, different names different ids, and materials take the id wherever they take
// the name.
int PropertyToID(const std::string& name);

class Utils : public Util {
public:
    static const int SHADER_COLOR;     // "_BaseColor"
    static const int SHADER_BASE_MAP;  // "_BaseMap"

    // Puts `sprite` into `image` at its pixel size, shrunk to fit `size` with its
    // proportions kept.
    static void FixedScale(ink::Image& image, const ink::AssetRef<ink::Texture>& sprite, ink::Vec2 size);
    // The fitting itself: first to the box's width, then to its height; never enlarged.
    static ink::Vec2 FixedScaleSize(ink::Vec2 spriteSize, ink::Vec2 size);
};

}  // namespace inkway::util
