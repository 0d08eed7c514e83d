// Helpers of the skin screens: shader property ids, vector tweaks and fitting a
// picture inside a box with its proportions kept.
#pragma once
#include <string>

#include "engine/core/math.h"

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

class Utils {
public:
    static const int SHADER_COLOR;     // "_BaseColor"
    static const int SHADER_BASE_MAP;  // "_BaseMap"

    static ink::Vec3 SetX(ink::Vec3 v, float val) { v.x = val; return v; }
    static ink::Vec3 SetY(ink::Vec3 v, float val) { v.y = val; return v; }
    static ink::Vec3 SetZ(ink::Vec3 v, float val) { v.z = val; return v; }

    // Puts `sprite` into `image` at its pixel size, shrunk to fit `size` with its
    // proportions kept.
    static void FixedScale(ink::Image& image, const ink::AssetRef<ink::Texture>& sprite, ink::Vec2 size);
    // The fitting itself: first to the box's width, then to its height; never enlarged.
    static ink::Vec2 FixedScaleSize(ink::Vec2 spriteSize, ink::Vec2 size);
};

}  // namespace inkway::util
