// A set of layers for queries, authored as a list of layer names (["Wall", "Obstacle"])
// or as the mask's integer. An unknown name fails the load naming the field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/reflect.h"

namespace ink {

struct LayerMask {
    uint32_t value = 0;
    std::vector<std::string> names;  // as authored ("" when given as an integer)

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
};

template <>
struct Codec<LayerMask> {
    static void Read(const Json& j, LayerMask& v, ReadCtx& c);
    static Json Write(const LayerMask& v, WriteCtx&);
};

}  // namespace ink
