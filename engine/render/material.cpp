/*
 * Holds named material properties and converts materials to and from JSON. FromJson builds a
 * material from an object, while the MaterialRef codec also accepts a path, a colour or a runtime
 * token and sends objects on to FromJson. Both register the render assets before they load
 * anything by path. Numeric property ids are positions in one process-wide name list, and lookups
 * by id go through the name.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/runtime_assets.h"
#include "engine/scene/content_error.h"

namespace ink {

namespace {
// Built on first use, so it is ready even for ids requested while other statics are being
// initialised.
std::vector<std::string>& PropertyNames() {
    static std::vector<std::string> names;
    return names;
}

// Ignores case by lowering its own copy; out is left alone when the name is unknown.
bool ParseShader(std::string s, ShaderKind& out) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (s == "lit") out = ShaderKind::Lit;
    else if (s == "unlit") out = ShaderKind::Unlit;
    else if (s == "transparent") out = ShaderKind::Transparent;
    else if (s == "dissolve") out = ShaderKind::Dissolve;
    else return false;
    return true;
}

bool LooksLikeColor(const Json& j) {
    if (j.is_array()) return j.size() == 3 || j.size() == 4;
    return j.is_string() && !j.get<std::string>().empty() && j.get<std::string>()[0] == '#';
}
}  // namespace

Material::Material(ShaderKind s, Color base) : shader(s) { SetColor(base); }

// Returns the existing position or appends the name. Entries are not removed or reordered, which
// keeps earlier ids valid.
int Material::PropertyToID(const std::string& name) {
    auto& names = PropertyNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    names.push_back(name);
    return int(names.size()) - 1;
}

// An unknown id gives the empty name. The reference holds only until PropertyToID adds a name,
// which can move the strings.
const std::string& Material::PropertyName(int id) {
    static const std::string none;
    auto& names = PropertyNames();
    return id >= 0 && size_t(id) < names.size() ? names[size_t(id)] : none;
}

Color Material::GetColor(const std::string& prop) const {
    auto it = colors_.find(prop);
    return it == colors_.end() ? Color::White() : it->second;
}

float Material::GetFloat(const std::string& prop) const {
    auto it = floats_.find(prop);
    return it == floats_.end() ? 0.0f : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& prop) const {
    auto it = textures_.find(prop);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& prop) const {
    return colors_.count(prop) || floats_.count(prop) || textures_.count(prop);
}

// Decided by the queue, not the shader: a lit material with renderQueue 2600 counts as
// transparent.
bool Material::transparent() const { return queue() >= 2500; }

int Material::queue() const {
    if (renderQueue >= 0) return renderQueue;
    return shader == ShaderKind::Transparent || shader == ShaderKind::Dissolve ? 3000 : 2000;
}

// Copies the property maps, but the textures in them stay shared. Clearing the path stops the
// codec from writing the copy as the original asset, and the suffix is added once however often a
// copy is copied.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    m->path.clear();
    if (!name.empty() && name.find(" (Instance)") == std::string::npos) m->name = name + " (Instance)";
    return m;
}

std::shared_ptr<Material> Material::FromJson(Engine& e, const Json& j, const std::string& file) {
    auto fieldError = [&](const std::string& key, const std::string& what) {
        return ContentError(file + ": field \"" + key + "\": " + what);
    };
    if (!j.is_object()) throw ContentError(file + ": a material is a JSON object");
    auto m = std::make_shared<Material>();
    m->name = file;
    // Dissolve materials start fully shown unless the file says otherwise.
    for (auto& [key, val] : j.items()) {
        if (key == "shader") {
            if (!val.is_string() || !ParseShader(val.get<std::string>(), m->shader))
                throw fieldError(key, "expected one of lit, unlit, transparent, dissolve");
        } else if (key == "name") {
            if (!val.is_string()) throw fieldError(key, "expected a string");
            m->name = val.get<std::string>();
        } else if (key == "renderQueue") {
            if (!val.is_number_integer()) throw fieldError(key, "expected an integer");
            m->renderQueue = val.get<int>();
        } else if (key == "doubleSided") {
            if (!val.is_boolean()) throw fieldError(key, "expected true or false");
            m->doubleSided = val.get<bool>();
        } else if (!key.empty() && key[0] == '_') {
            // Colours are tested before texture paths because "#ffcc33" is also a string.
            if (val.is_number()) {
                m->SetFloat(key, val.get<float>());
            } else if (LooksLikeColor(val)) {
                Color c;
                ReadCtx ctx;
                ctx.engine = &e;
                ctx.file = file;
                try {
                    Codec<Color>::Read(val, c, ctx);
                } catch (const std::exception& ex) {
                    throw fieldError(key, ex.what());
                }
                m->SetColor(key, c);
            } else if (val.is_string()) {
                std::string tex = val.get<std::string>();
                RegisterRenderAssets(e);
                try {
                    m->SetTexture(key, e.assets.Load<Texture>(tex));
                } catch (const std::exception& ex) {
                    throw fieldError(key, ex.what());
                }
            } else {
                throw fieldError(key, "expected a number, a colour or a texture path");
            }
        } else {
            throw fieldError(key, "unknown key (properties start with \"_\"; others: shader, name, renderQueue, doubleSided)");
        }
    }
    // An absent float reads as 0, so full opacity has to be stored explicitly.
    if (m->shader == ShaderKind::Dissolve && !m->HasProperty("_Opacity")) m->SetFloat("_Opacity", 1);
    // Waits until the loop has settled the shader, on which the default depends: only lit
    // materials are single-sided by default.
    if (!j.contains("doubleSided")) m->doubleSided = m->shader != ShaderKind::Lit;
    return m;
}

void Codec<MaterialRef>::Read(const Json& j, MaterialRef& v, ReadCtx& c) {
    v = {};
    if (j.is_null()) return;
    if (detail::RuntimeAssets<Material>::IsToken(j)) {
        v.ptr = detail::RuntimeAssets<Material>::Read(j);
        return;
    }
    Engine* e = c.engine;
    if (!e) throw FieldError("", "material read without an engine");
    RegisterRenderAssets(*e);
    // An empty string passes this test and the colour test by, and ends in the error at the
    // bottom.
    if (j.is_string() && !j.get<std::string>().empty() && j.get<std::string>()[0] != '#') {
        v.path = j.get<std::string>();
        v.ptr = e->assets.Load<Material>(v.path);
        return;
    }
    if (LooksLikeColor(j)) {
        Color col;
        Codec<Color>::Read(j, col, c);
        // [1, 0, 0, 0.5] gives a transparent, double-sided material; the same colour with alpha 1
        // gives a lit, single-sided one.
        v.ptr = std::make_shared<Material>(col.a < 1 ? ShaderKind::Transparent : ShaderKind::Lit, col);
        v.ptr->doubleSided = col.a < 1;
        return;
    }
    if (j.is_object()) {
        try {
            v.ptr = Material::FromJson(*e, j, c.file);
        } catch (const ContentError& ex) {
            // FromJson names the file; strip it so the loader can add file and object.
            std::string msg = ex.what();
            if (msg.rfind(c.file + ": ", 0) == 0) msg = msg.substr(c.file.size() + 2);
            throw FieldError("", msg);
        }
        return;
    }
    throw FieldError("", "expected a material path, a colour or a material object");
}

Json Codec<MaterialRef>::Write(const MaterialRef& v, WriteCtx&) {
    if (!v.ptr) return nullptr;
    // The path is written only while the material still carries it; a clone put into the same
    // reference has none and is written as a runtime asset.
    if (!v.path.empty() && v.ptr->path == v.path) return v.path;
    return detail::RuntimeAssets<Material>::Write(v.ptr);
}

void Codec<AssetRef<Material>>::Read(const Json& j, AssetRef<Material>& v, ReadCtx& c) {
    if (j.is_null()) { v = {}; return; }
    ExpectType(j, j.is_string(), "a material path");
    v.path = j.get<std::string>();
    // An empty path means no material here, and needs no engine.
    if (v.path.empty()) { v.ptr.reset(); return; }
    if (!c.engine) throw FieldError("", "material \"" + v.path + "\" read without an engine");
    RegisterRenderAssets(*c.engine);
    v.ptr = c.engine->assets.Load<Material>(v.path);
}

}  // namespace ink
