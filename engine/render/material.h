// A material: which shader draws it and its properties by name ("_BaseColor",
// "_BaseMap", "_Opacity" ...). Authored as JSON under assets/materials/:
//   { "shader": "lit", "_BaseColor": "#ffcc33", "_BaseMap": "sprites/wood.png",
//     "_Smoothness": 0.2, "renderQueue": 2000, "doubleSided": false }
// Keys starting with "_" are properties: a number is a float, a colour ([r,g,b(,a)]
// or "#rrggbb(aa)") a colour, any other string a texture path.
// Unlit and transparent materials also take a pattern and an outline, so that a flat
// translucent shape reads without colour: "_HatchSpacing" (diagonal stripes this far
// apart in world units; 0 or absent: none), "_HatchWidth" (stripe width, 0..1 of the
// spacing), "_HatchAlpha" (opacity between stripes, 0..1), "_HatchColor" (colour between
// stripes, its alpha how much of it; opaque shapes stripe this way); "_RimWidth" (an outline of
// this many pixels where the mesh's uv.y reaches 1, as FanBuilder writes on a fan's
// rim), "_RimColor", "_RimFade" (opacity lost from the centre toward the rim, 0..1).
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/scene/template.h"

namespace ink {

class Engine;

enum class ShaderKind { Lit, Unlit, Transparent, Dissolve };

class Material {
public:
    Material() = default;
    explicit Material(ShaderKind s, Color base = Color::White());

    std::string name;
    std::string path;  // asset path, "" for copies and inline materials
    ShaderKind shader = ShaderKind::Lit;
    int renderQueue = -1;  // -1: the shader's (2000 opaque, 3000 transparent)
    bool doubleSided = false;

    // Property ids are stable for the run (like interned strings).
    static int PropertyToID(const std::string& name);
    static const std::string& PropertyName(int id);

    void SetColor(const std::string& prop, Color c) { colors_[prop] = c; }
    void SetColor(int id, Color c) { SetColor(PropertyName(id), c); }
    Color GetColor(const std::string& prop) const;  // white when absent
    Color GetColor(int id) const { return GetColor(PropertyName(id)); }
    void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
    void SetFloat(int id, float v) { SetFloat(PropertyName(id), v); }
    float GetFloat(const std::string& prop) const;  // 0 when absent
    float GetFloat(int id) const { return GetFloat(PropertyName(id)); }
    void SetTexture(const std::string& prop, std::shared_ptr<Texture> t) { textures_[prop] = std::move(t); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { SetTexture(PropertyName(id), std::move(t)); }
    std::shared_ptr<Texture> GetTexture(const std::string& prop) const;  // null when absent
    bool HasProperty(const std::string& prop) const;

    // "_BaseColor".
    Color color() const { return GetColor("_BaseColor"); }
    void SetColor(Color c) { SetColor("_BaseColor", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_BaseMap"); }

    bool transparent() const;  // drawn in the transparent queue, back to front
    int queue() const;

    std::shared_ptr<Material> Clone() const;

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

    // Reads a material description (see the top of this file). `file` names errors.
    static std::shared_ptr<Material> FromJson(Engine& e, const Json& j, const std::string& file);

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

// A material field: an asset path ("materials/floor.json"), a colour (an inline lit
// material of that colour) or an inline description object.
struct MaterialRef {
    std::shared_ptr<Material> ptr;
    std::string path;  // as authored ("" for colours and objects)
    Material* get() const { return ptr.get(); }
    Material* operator->() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
};

template <>
struct Codec<MaterialRef> {
    static void Read(const Json& j, MaterialRef& v, ReadCtx& c);
    static Json Write(const MaterialRef& v, WriteCtx& c);
};
template <>
struct Codec<AssetRef<Material>> {
    static void Read(const Json& j, AssetRef<Material>& v, ReadCtx& c);
    static Json Write(const AssetRef<Material>& v, WriteCtx&) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
};

}  // namespace ink
