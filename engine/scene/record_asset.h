// Configuration records as JSON assets: a struct with a static Describe, read from a
// file under assets/ with every key checked. Errors name the file and the field.
//
//   RegisterRecordLoader<CharacterData>(engine);
//   auto data = engine.assets.Load<CharacterData>("config/guard.json");
#pragma once
#include "engine/core/engine.h"
#include "engine/scene/reflect.h"

namespace ink {

template <class T>
void RegisterRecordLoader(Engine& engine) {
    engine.assets.RegisterLoader<T>([](Engine& e, const std::string& path) {
        Json j;
        try {
            j = ParseJson(e.assets.ReadText(path));
        } catch (const JsonError& pe) {
            throw ContentError(path + ": not valid JSON: " + pe.what());
        }
        auto rec = std::make_shared<T>();
        ReadCtx ctx;
        ctx.engine = &e;
        ctx.file = path;
        try {
            ReadFields(RecordType<T>(), rec.get(), j, ctx, false);
            for (auto& d : ctx.deferred) d();
        } catch (const FieldError& fe) {
            throw ContentError(path + ": field \"" + fe.field + "\": " + fe.what());
        } catch (const ContentError& ce) {
            throw ContentError(path + ": " + ce.what());
        }
        if constexpr (requires { rec->Validate(); }) {
            std::string err = rec->Validate();
            if (!err.empty()) throw ContentError(path + ": " + err);
        }
        return rec;
    });
}

}  // namespace ink
