// Helpers of the skin screens: shader property ids, vector tweaks and fitting a
// picture inside a box with its proportions kept.
#pragma once
#include <string>

#include "engine/core/math.h"

namespace inkway::util {

// The process-wide id of a shader property name: the same name always gives the same
// id, different names different ids (ids start at 1).
int PropertyToID(const std::string& name);

class Utils {
public:
    static const int SHADER_COLOR;     // "_BaseColor"
    static const int SHADER_BASE_MAP;  // "_BaseMap"

    static ink::Vec3 SetX(ink::Vec3 v, float val) { v.x = val; return v; }
    static ink::Vec3 SetY(ink::Vec3 v, float val) { v.y = val; return v; }
    static ink::Vec3 SetZ(ink::Vec3 v, float val) { v.z = val; return v; }

    // The size of a picture of `spriteSize` pixels shrunk to fit `size`, proportions
    // kept: first to the box's width, then to its height. Never enlarged.
    static ink::Vec2 FixedScaleSize(ink::Vec2 spriteSize, ink::Vec2 size);
};

}  // namespace inkway::util
