// Animation controllers: the state machine authored with a model, as a JSON asset
// under assets/anim/. Parameters (float, bool, trigger), layers of states (a clip,
// speed, loop, tags) and transitions (conditions, exit time, duration), with
// "any state" transitions per layer:
//
//   { "parameters": [ {"name": "Speed", "type": "float"}, {"name": "Attack", "type": "trigger"} ],
//     "layers": [ { "name": "Base", "default": "Idle",
//       "states": [ { "name": "Idle", "clip": "anim/clips/idle.json", "tags": ["Movement"],
//                     "transitions": [ { "to": "Run", "duration": 0.1,
//                        "conditions": [ {"parameter": "Speed", "mode": "greater", "threshold": 0.1} ] } ] } ],
//       "anyState": [ { "to": "Attack", "duration": 0.05, "conditions": [ {"parameter": "Attack", "mode": "if"} ] } ] } ] }
//
// Condition modes: "if", "ifNot" (bool/trigger), "greater", "less" (float),
// "equals", "notEqual" (float or bool). Durations and exit times: "duration" is in
// seconds; "exitTime" is in normalised time of the source state (1 = its end).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/scene/template.h"

namespace ink {

enum class ParamType { Float, Bool, Trigger };
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimParam {
    std::string name;
    ParamType type = ParamType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

struct AnimCondition {
    int param = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimTransition {
    int to = -1;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0.1f;  // seconds
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be null: an empty state holds the pose
    float speed = 1;
    int speedParam = -1;  // float multiplier, optional
    bool loop = false;
    std::vector<std::string> tags;
    std::vector<AnimTransition> transitions;
    bool HasTag(const std::string& t) const;
};

struct AnimLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimState> states;
    std::vector<AnimTransition> anyState;
    int FindState(const std::string& name) const;
};

struct AnimatorController {
    std::string path;
    std::vector<AnimParam> parameters;
    std::vector<AnimLayer> layers;

    int FindParam(const std::string& name) const;
    // Parses a controller; clips load through `e`. Throws ContentError naming the
    // file and the offending name.
    static std::shared_ptr<AnimatorController> Parse(Engine& e, const std::string& file, const std::string& text);
};

std::shared_ptr<AnimatorController> LoadController(Engine& e, const std::string& path);

// Controller and clip fields load through these (the loaders register themselves).
template <>
struct Codec<AssetRef<AnimatorController>> {
    static void Read(const Json& j, AssetRef<AnimatorController>& v, ReadCtx& c);
    static Json Write(const AssetRef<AnimatorController>& v, WriteCtx&) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
};
template <>
struct Codec<AssetRef<AnimationClip>> {
    static void Read(const Json& j, AssetRef<AnimationClip>& v, ReadCtx& c);
    static Json Write(const AssetRef<AnimationClip>& v, WriteCtx&) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
};

}  // namespace ink
