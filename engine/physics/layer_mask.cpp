/*
 * Reads a layer mask from an integer or a list of layer names, and writes names back when it has
 * them.
 */
#include "engine/physics/layer_mask.h"

#include "engine/core/engine.h"
#include "engine/scene/content_error.h"

namespace ink {

void Codec<LayerMask>::Read(const Json& j, LayerMask& v, ReadCtx& c) {
    v = {};
    if (j.is_number_integer() || j.is_number_unsigned()) {
        long long n = j.get<long long>();
        if (n < 0 || n > 0xffffffffLL) throw FieldError("", "expected a layer mask between 0 and 4294967295");
        v.value = uint32_t(n);
        return;
    }
    if (!j.is_array()) throw FieldError("", "expected a list of layer names or an integer mask");
    for (const Json& e : j) {
        if (!e.is_string()) throw FieldError("", "expected a list of layer names");
        std::string name = e.get<std::string>();
        // Without an engine no name can be resolved, so each one fails as unknown.
        int layer = c.engine ? c.engine->NameToLayer(name) : -1;
        if (layer < 0) throw FieldError("", "unknown layer \"" + name + "\"");
        // Layers 3 and 5 give 8 | 32 = 40.
        v.value |= 1u << layer;
        v.names.push_back(name);
    }
}

Json Codec<LayerMask>::Write(const LayerMask& v, WriteCtx&) {
    // An integer 0 is written as an empty list, which reads back as 0.
    if (v.names.empty() && v.value != 0) return Json(v.value);
    return Json(v.names);
}

}  // namespace ink
