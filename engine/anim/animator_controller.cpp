/*
 * Turns a controller's JSON text into parameters, layers, states and transitions that refer to one
 * another by index, and rejects bad content with a ContentError giving the file and the spot.
 * Parsing follows the dependencies: parameters first, then for each layer its states, its default
 * state and last its transitions, since conditions look up parameters and transitions look up
 * states. A local Reader carries the file name and checks field names and types on the way. Clips
 * named by states are loaded during the parse, so a controller that parses already holds them. The
 * field codec reaches the parser through LoadController and the registered asset loader.
 */
#include "engine/anim/animator_controller.h"

#include <set>

#include "engine/core/engine.h"
#include "engine/scene/content_error.h"

namespace ink {

// Tags must match exactly, including case; a state without tags gives false for any name.
bool AnimState::HasTag(const std::string& t) const {
    for (auto& x : tags)
        if (x == t) return true;
    return false;
}

// Returns the position in states, or -1 when the name is missing. Transitions and defaultState
// store this index, so states must not be reordered or removed once they are resolved.
int AnimLayer::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

// Returns the position in parameters, or -1. Conditions and speedParam keep the index, so the
// order of parameters has to stay fixed after parsing.
int AnimatorController::FindParam(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return int(i);
    return -1;
}

namespace {

// Checked reads of JSON fields for one controller. The `where` text passed along names the spot in
// the file and ends up in the error message.
struct Reader {
    Engine& e;
    std::string file;

    // It throws and so never returns, which lets callers use a value right after the check without
    // an else branch.
    [[noreturn]] void Bad(const std::string& where, const std::string& msg) const {
        throw ContentError(file + ": " + where + ": " + msg);
    }
    // Rejects fields outside `keys`, so a misspelt optional field such as "exittime" is an error
    // and does not quietly fall back to its default. It also proves that j is an object, which the
    // field reads after it depend on.
    void Known(const Json& j, const std::string& where, std::initializer_list<const char*> keys) const {
        if (!j.is_object()) Bad(where, "expected an object, got " + Excerpt(j));
        for (auto& [k, v] : j.items()) {
            bool ok = false;
            for (auto* n : keys) ok = ok || k == n;
            if (!ok) Bad(where, "unknown field \"" + k + "\"");
        }
    }
    // For required fields. The contains test must come first, because indexing a const Json with a
    // missing key is undefined.
    std::string Str(const Json& j, const char* key, const std::string& where) const {
        if (!j.contains(key) || !j[key].is_string()) Bad(where, std::string("needs a \"") + key + "\" name");
        return j[key].get<std::string>();
    }
    // An absent field gives `def`, but a field that is present with the wrong type, null included,
    // is an error. Whole numbers such as 1 pass as well.
    float Num(const Json& j, const char* key, float def, const std::string& where) const {
        if (!j.contains(key)) return def;
        if (!j[key].is_number()) Bad(where + "." + key, "expected a number, got " + Excerpt(j[key]));
        return j[key].get<float>();
    }
    bool Bool(const Json& j, const char* key, bool def, const std::string& where) const {
        if (!j.contains(key)) return def;
        if (!j[key].is_boolean()) Bad(where + "." + key, "expected true or false");
        return j[key].get<bool>();
    }

    // Resolves the names in one transition to indices. The layer's states and the controller's
    // parameters must all be in place before this is called.
    AnimTransition Transition(const AnimatorController& c, const AnimLayer& L, const Json& tj, const std::string& where) const {
        Known(tj, where, {"to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"});
        AnimTransition t;
        std::string to = Str(tj, "to", where);
        t.to = L.FindState(to);
        if (t.to < 0) Bad(where, "unknown state \"" + to + "\" in layer \"" + L.name + "\"");
        t.exitTime = Num(tj, "exitTime", 1, where);
        // Writing "exitTime" is enough to turn the exit time on: 0.9 alone gives hasExitTime true
        // at 0.9. "hasExitTime": true alone uses 1, the end of the source state, and an explicit
        // false wins over a given time.
        t.hasExitTime = Bool(tj, "hasExitTime", tj.contains("exitTime"), where);
        t.duration = Num(tj, "duration", 0.1f, where);
        if (t.duration < 0) Bad(where + ".duration", "must not be negative");
        t.canTransitionToSelf = Bool(tj, "canTransitionToSelf", false, where);
        if (tj.contains("conditions")) {
            if (!tj["conditions"].is_array()) Bad(where + ".conditions", "expected a list");
            for (size_t i = 0; i < tj["conditions"].size(); ++i) {
                const Json& cj = tj["conditions"][i];
                std::string cw = where + ".conditions[" + std::to_string(i) + "]";
                Known(cj, cw, {"parameter", "mode", "threshold"});
                AnimCondition cond;
                std::string pname = Str(cj, "parameter", cw);
                cond.param = c.FindParam(pname);
                if (cond.param < 0) Bad(cw, "unknown parameter \"" + pname + "\"");
                ParamType pt = c.parameters[size_t(cond.param)].type;
                // Without a mode the parameter's type picks one: a float gets "greater", a bool or
                // trigger gets "if".
                std::string mode = cj.contains("mode") && cj["mode"].is_string() ? cj["mode"].get<std::string>()
                                   : pt == ParamType::Float                       ? "greater"
                                                                                  : "if";
                static const std::pair<const char*, ConditionMode> modes[] = {
                    {"if", ConditionMode::If},         {"ifNot", ConditionMode::IfNot},   {"greater", ConditionMode::Greater},
                    {"less", ConditionMode::Less},     {"equals", ConditionMode::Equals}, {"notEqual", ConditionMode::NotEqual}};
                bool found = false;
                for (auto& [n, m] : modes)
                    if (mode == n) { cond.mode = m; found = true; }
                if (!found) Bad(cw + ".mode", "unknown mode \"" + mode + "\" (if, ifNot, greater, less, equals, notEqual)");
                // Greater and Less need a float, If and IfNot need anything but a float. Equals
                // and NotEqual get through both checks, so a new mode has to be placed in one of
                // these groups.
                bool numeric = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less;
                if (numeric && pt != ParamType::Float) Bad(cw, "mode \"" + mode + "\" needs a float parameter; \"" + pname + "\" is not");
                if (!numeric && cond.mode != ConditionMode::Equals && cond.mode != ConditionMode::NotEqual && pt == ParamType::Float)
                    Bad(cw, "mode \"" + mode + "\" needs a bool or trigger parameter; \"" + pname + "\" is a float");
                cond.threshold = Num(cj, "threshold", 0, cw);
                t.conditions.push_back(cond);
            }
        }
        // With neither, nothing would say when to leave the state. {"to": "Run"} fails here, while
        // {"to": "Run", "exitTime": 1} passes.
        if (t.conditions.empty() && !t.hasExitTime) Bad(where, "a transition needs a condition or an exit time");
        return t;
    }
};

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(Engine& e, const std::string& file, const std::string& text) {
    Reader r{e, file};
    Json j;
    // Parser exceptions become ContentError, the type that the codec's Read catches.
    try {
        j = ParseJson(text);
    } catch (const nlohmann::json::exception& ex) {
        r.Bad("controller", std::string("not valid JSON: ") + ex.what());
    }
    r.Known(j, "controller", {"parameters", "layers"});
    auto c = std::make_shared<AnimatorController>();
    c->path = file;
    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) r.Bad("parameters", "expected a list");
        for (size_t i = 0; i < j["parameters"].size(); ++i) {
            const Json& pj = j["parameters"][i];
            std::string w = "parameters[" + std::to_string(i) + "]";
            r.Known(pj, w, {"name", "type", "default"});
            AnimParam p;
            p.name = r.Str(pj, "name", w);
            std::string type = r.Str(pj, "type", w);
            if (type == "float") p.type = ParamType::Float;
            else if (type == "bool") p.type = ParamType::Bool;
            else if (type == "trigger") p.type = ParamType::Trigger;
            else r.Bad(w + ".type", "unknown type \"" + type + "\" (float, bool, trigger)");
            // Checked before the push_back, as the parameter would otherwise find itself. A second
            // one of the same name could never be reached, because FindParam returns the first
            // match.
            if (c->FindParam(p.name) >= 0) r.Bad(w, "parameter \"" + p.name + "\" declared twice");
            if (p.type == ParamType::Float) p.defaultFloat = r.Num(pj, "default", 0, w);
            else if (p.type == ParamType::Bool) p.defaultBool = r.Bool(pj, "default", false, w);
            c->parameters.push_back(p);
        }
    }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) r.Bad("layers", "a controller needs at least one layer");
    // States first (transitions name them), then transitions.
    for (size_t li = 0; li < j["layers"].size(); ++li) {
        const Json& lj = j["layers"][li];
        std::string lw = "layers[" + std::to_string(li) + "]";
        r.Known(lj, lw, {"name", "weight", "default", "states", "anyState"});
        AnimLayer L;
        // An unnamed layer at index 1 becomes "Layer 1". From here on messages use this name in
        // place of the index.
        L.name = lj.contains("name") && lj["name"].is_string() ? lj["name"].get<std::string>() : "Layer " + std::to_string(li);
        lw = "layer \"" + L.name + "\"";
        // The first layer has full weight whatever the file says; the others read theirs, with 1
        // as the default.
        L.weight = li == 0 ? 1.0f : r.Num(lj, "weight", 1, lw);
        // At least one state is required, which keeps the initial defaultState of 0 a valid index.
        if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty()) r.Bad(lw, "needs a list of states");
        for (auto& sj : lj["states"]) {
            r.Known(sj, lw + ": a state", {"name", "clip", "speed", "speedParameter", "loop", "tags", "transitions"});
            AnimState s;
            s.name = r.Str(sj, "name", lw + ": a state");
            std::string sw = lw + ": state \"" + s.name + "\"";
            if (L.FindState(s.name) >= 0) r.Bad(sw, "declared twice");
            if (sj.contains("clip") && !sj["clip"].is_null()) {
                if (!sj["clip"].is_string()) r.Bad(sw + ".clip", "expected a clip path");
                std::string cp = sj["clip"].get<std::string>();
                // Tested before loading so that the error names this controller and state, not
                // just the clip.
                if (!e.assets.Exists(cp)) r.Bad(sw, "unknown clip \"" + cp + "\"");
                s.clip = LoadClip(e, cp);
            }
            s.speed = r.Num(sj, "speed", 1, sw);
            // The state's own "loop" overrides the clip's, so one looping clip can play once in a
            // certain state. The clip must be loaded by now to supply the default; an empty state
            // defaults to false.
            s.loop = r.Bool(sj, "loop", s.clip ? s.clip->loop : false, sw);
            if (sj.contains("speedParameter")) {
                std::string pn = r.Str(sj, "speedParameter", sw);
                s.speedParam = c->FindParam(pn);
                // The test for -1 has to stand first, since it guards the indexing after it.
                if (s.speedParam < 0 || c->parameters[size_t(s.speedParam)].type != ParamType::Float)
                    r.Bad(sw + ".speedParameter", "unknown float parameter \"" + pn + "\"");
            }
            if (sj.contains("tags")) {
                if (!sj["tags"].is_array()) r.Bad(sw + ".tags", "expected a list of names");
                for (auto& t : sj["tags"]) {
                    if (!t.is_string()) r.Bad(sw + ".tags", "expected a list of names");
                    s.tags.push_back(t.get<std::string>());
                }
            }
            L.states.push_back(std::move(s));
        }
        // Looked up once all states are in, so it may name any of them. Without the field the
        // first state is the default.
        if (lj.contains("default")) {
            std::string d = r.Str(lj, "default", lw);
            L.defaultState = L.FindState(d);
            if (L.defaultState < 0) r.Bad(lw + ".default", "unknown state \"" + d + "\"");
        }
        // Index si fits both lists, because the loop above added exactly one state per JSON entry
        // or threw. Skipping an entry there would attach transitions to the wrong state.
        for (size_t si = 0; si < lj["states"].size(); ++si) {
            const Json& sj = lj["states"][si];
            if (!sj.contains("transitions")) continue;
            std::string sw = lw + ": state \"" + L.states[si].name + "\"";
            if (!sj["transitions"].is_array()) r.Bad(sw + ".transitions", "expected a list");
            for (size_t ti = 0; ti < sj["transitions"].size(); ++ti)
                L.states[si].transitions.push_back(
                    r.Transition(*c, L, sj["transitions"][ti], sw + ": transitions[" + std::to_string(ti) + "]"));
        }
        // Any-state transitions follow the same rules as the others, including the need for a
        // condition or an exit time.
        if (lj.contains("anyState")) {
            if (!lj["anyState"].is_array()) r.Bad(lw + ".anyState", "expected a list");
            for (size_t ti = 0; ti < lj["anyState"].size(); ++ti)
                L.anyState.push_back(r.Transition(*c, L, lj["anyState"][ti], lw + ": anyState[" + std::to_string(ti) + "]"));
        }
        c->layers.push_back(std::move(L));
    }
    return c;
}

// Registers the loaders before the load, so callers need no setup of their own.
std::shared_ptr<AnimatorController> LoadController(Engine& e, const std::string& path) {
    RegisterAnimLoaders(e);
    return e.assets.Load<AnimatorController>(path);
}

// Null and an empty string both give an empty reference, and Write turns an empty path back into
// null. v is cleared first, so no earlier asset survives a null or a failed read.
void Codec<AssetRef<AnimatorController>>::Read(const Json& j, AssetRef<AnimatorController>& v, ReadCtx& c) {
    v = {};
    if (j.is_null()) return;
    ExpectType(j, j.is_string(), "a controller path");
    v.path = j.get<std::string>();
    if (v.path.empty()) return;
    if (!c.engine) throw FieldError("", "controller \"" + v.path + "\" read without an engine");
    // A content error is passed on as a field error with its text kept, so whoever reads the
    // fields deals with one kind of failure.
    try {
        v.ptr = LoadController(*c.engine, v.path);
    } catch (const ContentError& e) {
        throw FieldError("", e.what());
    }
}

}  // namespace ink
