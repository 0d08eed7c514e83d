/*
 * Turns the JSON of templates and scenes into object trees, and live objects back into the same
 * JSON for copying. A Builder makes the objects with their hooks held back, queues references in
 * ctx.deferred, and resolves them in Finish once the tree exists; Validate, which CloneObject
 * leaves out, then lets the components refuse bad values. Only afterwards is the tree given its
 * scene and Activate runs the hooks. BuildFromTemplate and BuildScene do this in one call, while
 * ahead copies and StagedScene build into a Dormant set first and leave Wake and Activate to the
 * moment of placing.
 */
#include "engine/scene/template.h"

#include <set>

#include "engine/core/engine.h"

namespace ink {

namespace {

// The templates being placed, outermost first, across nested loads: a template that
// places itself (directly or through others) is refused as a cycle, and a chain deeper
// than kMaxTemplateDepth as too deep, instead of recursing until the stack runs out.
constexpr size_t kMaxTemplateDepth = 64;
thread_local std::vector<std::string> tPlacing;

// Keeps a path on the chain for as long as the scope lasts, also when an exception leaves it. Not
// copyable, because a second destructor would pop an entry belonging to someone else.
struct Placing {
    explicit Placing(const std::string& path) { tPlacing.push_back(path); }
    ~Placing() { tPlacing.pop_back(); }
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;
};

// Said once where the chain is found and passed up unchanged by every file around it.
class TemplateChainError : public ContentError {
public:
    using ContentError::ContentError;
};

// With "a" and "b" on the chain, Chain(0, "a") gives "a -> b -> a".
std::string Chain(size_t from, const std::string& last) {
    std::string out;
    for (size_t i = from; i < tPlacing.size(); ++i) out += tPlacing[i] + " -> ";
    return out + last;
}

// Call before pushing `tpath`, or it would find itself. A cycle is printed from its first repeated
// member: with x, a, b being placed, naming a again reports "a -> b -> a" and leaves x out. The
// depth test comes before the push too, so 64 nested templates pass and the next is refused.
void CheckPlacing(const std::string& file, const std::string& objPath, const std::string& tpath) {
    for (size_t i = 0; i < tPlacing.size(); ++i)
        if (tPlacing[i] == tpath)
            throw TemplateChainError(file + ": object \"" + objPath + "\": field \"template\": \"" + tpath +
                                     "\" is placed inside itself, a cycle: " + Chain(i, tpath));
    if (tPlacing.size() >= kMaxTemplateDepth)
        throw TemplateChainError(file + ": object \"" + objPath + "\": field \"template\": templates placed more than " +
                                 std::to_string(kMaxTemplateDepth) + " deep: " + Chain(0, tpath));
}

// Builds one file's objects and resolves paths within that file's scope. Callers run BuildObject
// or BuildRoot, then Finish, then Validate, and on failure Abandon or, for a dormant set, clearing
// that set.
struct Builder {
    Engine& e;
    std::string file;
    ReadCtx ctx;
    std::vector<Object*> roots;  // roots of this file's scope
    std::vector<Object*> built;  // everything made, in tree order
    std::vector<std::pair<Component*, std::string>> toValidate;

    Builder(Engine& eng, std::string f) : e(eng), file(std::move(f)) {
        ctx.engine = &eng;
        ctx.file = file;
        // Captures this Builder's address, so a Builder must stay where it was constructed: a copy
        // would go on resolving against the roots of the first.
        ctx.resolve = [this](const std::string& path) { return Resolve(path); };
    }

    // The first segment picks a root by name and Transform::Find follows the rest. "Door/Hinge"
    // looks for "Hinge" under each root called "Door" until one has it; plain "Door" takes the
    // first such root. Null when nothing matches.
    Object* Resolve(const std::string& path) const {
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (auto* r : roots) {
            if (r->name != first) continue;
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->object();
        }
        return nullptr;
    }

    // An empty `where` is left out of the message, which otherwise reads: file: object
    // "Root/Child": where: msg.
    [[noreturn]] void Fail(const std::string& objPath, const std::string& where, const std::string& msg) const {
        std::string m = file + ": object \"" + objPath + "\"";
        if (!where.empty()) m += ": " + where;
        throw ContentError(m + ": " + msg);
    }

    // Writes only the keys present, so a placed template keeps its own tag, layer or scale where
    // the placing entry says nothing. Keys handled by BuildObject are in the known list too, since
    // any other key is an error.
    void ApplyHeader(Object& o, const Json& j, const std::string& objPath) {
        static const std::set<std::string> known = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                                     "components", "children", "template", "static"};
        for (auto& [k, v] : j.items())
            if (!known.count(k)) Fail(objPath, "field \"" + k + "\"", "unknown key");
        try {
            if (j.contains("name")) o.name = j["name"].get<std::string>();
            if (j.contains("tag")) o.tag = j["tag"].get<std::string>();
            if (j.contains("layer")) {
                auto& l = j["layer"];
                if (l.is_number_integer()) o.layer = l.get<int>();
                else {
                    int id = e.NameToLayer(l.get<std::string>());
                    // Thrown inside the try, but as a ContentError, so the JSON handler below does
                    // not replace it with its general message.
                    if (id < 0) Fail(objPath, "field \"layer\"", "unknown layer \"" + l.get<std::string>() + "\"");
                    o.layer = id;
                }
            }
            if (j.contains("active")) o.SetActiveSilently(j["active"].get<bool>());
        } catch (const nlohmann::json::exception&) {
            Fail(objPath, "", "name and tag must be strings, layer a name or number, active true or false");
        }
        try {
            if (j.contains("position")) { Vec3 p; Codec<Vec3>::Read(j["position"], p, ctx); o.transform().SetLocalPosition(p); }
            if (j.contains("rotation")) { Quat q; Codec<Quat>::Read(j["rotation"], q, ctx); o.transform().SetLocalRotation(q); }
            if (j.contains("scale")) {
                Vec3 s;
                // A single number scales all axes alike: 2 becomes (2, 2, 2).
                if (j["scale"].is_number()) { float f = j["scale"].get<float>(); s = {f, f, f}; }
                else Codec<Vec3>::Read(j["scale"], s, ctx);
                o.transform().SetLocalScale(s);
            }
        } catch (const std::exception& ex) {
            Fail(objPath, "transform", ex.what());
        }
    }

    // With `overrideExisting` an entry changes the component of that type the template already
    // made, touching only the fields it lists, and adds one if there is none. Without it every
    // entry adds a component, so a type may be listed twice.
    void ApplyComponents(Object& o, const Json& list, const std::string& objPath, bool overrideExisting) {
        if (!list.is_array()) Fail(objPath, "field \"components\"", "expected a list");
        for (auto& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                Fail(objPath, "components", "each component needs a \"type\" name");
            std::string typeName = cj["type"].get<std::string>();
            const TypeInfo* type = ComponentRegistry::Get().Find(typeName);
            if (!type) Fail(objPath, "component \"" + typeName + "\"", "unknown component type");
            Component* c = overrideExisting ? o.GetComponent(*type) : nullptr;
            if (!c) c = o.AddComponent(*type);
            if (!c) Fail(objPath, "component \"" + typeName + "\"", "cannot be created (abstract)");
            try {
                ReadComponentFields(*c, cj, ctx);
            } catch (const FieldError& fe) {
                Fail(objPath, "component \"" + typeName + "\": field \"" + fe.field + "\"", fe.what());
            }
            // Only noted here: references are still unresolved, and a placing file may yet
            // override fields of this component.
            toValidate.emplace_back(c, objPath);
        }
    }

    // Builds `j` and its children depth first. Without a parent the object becomes a root of this
    // scope, which is what Resolve searches.
    Object* BuildObject(const Json& j, Transform* parent, const std::string& parentPath) {
        if (!j.is_object()) Fail(parentPath, "", "an object must be a JSON object");
        // A name that is not a string falls back to "Object" here just to have a path for
        // messages; ApplyHeader then refuses it.
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "Object";
        std::string objPath = parentPath.empty() ? name : parentPath + "/" + name;
        Object* o = nullptr;
        if (j.contains("template")) {
            if (!j["template"].is_string()) Fail(objPath, "field \"template\"", "expected a path");
            std::string tpath = j["template"].get<std::string>();
            CheckPlacing(file, objPath, tpath);
            // Must outlive both the load and the inner build: the loader's dry build and the
            // nested placements check themselves against this entry.
            Placing placing(tpath);
            std::shared_ptr<Template> t;
            try {
                t = e.assets.Load<Template>(tpath);
            } catch (const TemplateChainError&) {
                // This handler has to stand before the ContentError one, its base class, or each
                // enclosing file would wrap the message again.
                throw;
            } catch (const ContentError& ce) {
                Fail(objPath, "field \"template\"", ce.what());
            }
            if (!t) Fail(objPath, "field \"template\"", "\"" + tpath + "\" did not load");
            // The placed template resolves its own paths in its own scope.
            Builder inner(e, t->path);
            // Finishes the template's own references before the header below can rename its root,
            // so paths inside the template still match the names it was written with.
            o = inner.BuildRoot(t->root, parent);
            built.insert(built.end(), inner.built.begin(), inner.built.end());
            // Validation passes to the outer Builder, so a component is checked with the overrides
            // of the placing file applied, not with the template's bare values.
            toValidate.insert(toValidate.end(), inner.toValidate.begin(), inner.toValidate.end());
            if (!parent) roots.push_back(o);
            ApplyHeader(*o, j, objPath);
            if (j.contains("components")) ApplyComponents(*o, j["components"], objPath, true);
        } else {
            o = e.CreateObject(name, nullptr);
            // Set before any component is added, so that adding one runs no hooks until Activate.
            o->SetBuilding(true);
            // Listed before the header and components are read, since those can throw and Abandon
            // discards only what is in `built`. Parents therefore come before their children.
            built.push_back(o);
            if (parent) o->transform().SetParent(parent, false);
            else roots.push_back(o);
            ApplyHeader(*o, j, objPath);
            if (j.contains("components")) ApplyComponents(*o, j["components"], objPath, false);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) Fail(objPath, "field \"children\"", "expected a list");
            // Children listed beside a "template" key are added under the placed root, next to
            // those the template brought.
            for (auto& cj : j["children"]) BuildObject(cj, &o->transform(), objPath);
        }
        return o;
    }

    Object* BuildRoot(const Json& j, Transform* parent) {
        // Built with no parent even when one is given, so that the object enters `roots` and the
        // file's paths start at it; the parent is attached afterwards.
        Object* o = BuildObject(j, nullptr, "");
        if (parent) {
            o->transform().SetParent(parent, false);
        }
        Finish();
        return o;
    }

    // Runs the queued references. Needs the whole scope built, because a reference may point to an
    // object later in the file.
    void Finish() {
        for (auto& d : ctx.deferred) {
            try {
                d();
            } catch (const FieldError& fe) {
                throw ContentError(file + ": field \"" + fe.field + "\": " + fe.what());
            }
        }
        ctx.deferred.clear();
    }

    // Run after Finish, so components see their references resolved, and before any hook has run.
    void Validate() {
        for (auto& [c, path] : toValidate) {
            std::string err = c->Validate();
            if (!err.empty()) {
                // An answer of the form "speed: must be positive" is split into field "speed" and
                // the message; without a colon the whole text is the message.
                size_t colon = err.find(':');
                std::string field = colon == std::string::npos ? "" : err.substr(0, colon);
                std::string msg = colon == std::string::npos ? err : err.substr(colon + 1);
                while (!msg.empty() && msg[0] == ' ') msg.erase(0, 1);
                Fail(path, "component \"" + c->typeName() + "\"" + (field.empty() ? "" : ": field \"" + field + "\""), msg);
            }
        }
    }

    void Abandon() {
        // Backwards through tree order, so children are discarded before their parents.
        for (auto it = built.rbegin(); it != built.rend(); ++it) e.Discard(*it);
        e.PurgeDead();
    }
};

// Runs creation and enable hooks, parent first, once the whole tree exists.
void Activate(Engine& e, const std::vector<Object*>& built) {
    // Cleared on the whole tree first, because a hook of one object may reach into another that
    // comes later.
    for (auto* o : built) o->SetBuilding(false);
    for (auto* o : built) {
        // Asked again for each object, as a hook run earlier in this loop may have destroyed or
        // deactivated it.
        if (!o->alive() || !o->activeInHierarchy()) continue;
        // By index with the size read each time: an awake hook may add components, which would
        // invalidate an iterator.
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            e.RunAwake(c);
            // Checked after RunAwake, since the awake hook may have disabled the component or
            // switched the object off.
            if (c->enabled() && o->activeInHierarchy()) e.RunEnable(c);
        }
    }
}

}  // namespace

Engine* EngineOf(ReadCtx& ctx) { return ctx.engine; }

// Reads a component entry into `c`. "type" and "enabled" are taken out of a copy first, because
// ReadFields refuses undeclared keys here and no component may declare a field by those names.
void ReadComponentFields(Component& c, const Json& j, ReadCtx& ctx) {
    Json fields = j;
    fields.erase("type");
    if (fields.contains("enabled")) {
        if (!fields["enabled"].is_boolean()) throw FieldError("enabled", "expected true or false");
        c.SetEnabledSilently(fields["enabled"].get<bool>());
        fields.erase("enabled");
    }
    // The field readers cast a void pointer straight to the declaring type, so they need the
    // most-derived address from self(), not the Component pointer.
    ReadFields(c.typeInfo(), c.typeInfo().self(&c), fields, ctx, false);
}

void RegisterTemplateLoader(Engine& eng) {
    eng.assets.RegisterLoader<Template>([](Engine& e, const std::string& path) {
        std::string text = e.assets.ReadText(path);
        Json j;
        try {
            j = ParseJson(text);
        } catch (const JsonError& pe) {
            throw ContentError(path + ": not valid JSON: " + pe.what());
        }
        if (!j.is_object() || !j.contains("object")) throw ContentError(path + ": a template needs an \"object\"");
        auto t = std::make_shared<Template>();
        t->path = path;
        t->root = j["object"];
        // Put it in the cache before the dry build so that a template that places
        // itself is caught as a cycle rather than recursing forever.
        e.assets.Put<Template>(path, t);
        // Dry build: authoring errors surface now, when the template is first named. It
        // is made in the world and dropped there, also when a build ahead named it.
        Dormant* ahead = e.openDormant();
        e.OpenDormant(nullptr);
        struct Reopen {
            Engine& e;
            Dormant* d;
            ~Reopen() { e.OpenDormant(d); }
        } reopen{e, ahead};
        std::unique_ptr<Placing> placing;
        // When BuildObject asked for this load, the path is already last on the chain; adding it
        // again would count it twice. A load from elsewhere, such as a direct one, has to add it.
        if (tPlacing.empty() || tPlacing.back() != path) placing = std::make_unique<Placing>(path);
        Builder b(e, path);
        try {
            b.BuildRoot(t->root, nullptr);
            b.Validate();
        } catch (...) {
            b.Abandon();
            // Replaces the early cache entry, so the refused template is not left there as if it
            // were good.
            e.assets.Put<Template>(path, nullptr);
            throw;
        }
        b.Abandon();
        return t;
    });
}

// The tree joins its parent only once validation has passed, so a refused template never touches
// the parent. Position and rotation follow the parenting, and all of it precedes Activate, so
// hooks see the object in its final place.
Object* BuildFromTemplate(Engine& e, const Template& t, Transform* parent, const Vec3* pos, const Quat* rot) {
    Builder b(e, t.path);
    Object* root = nullptr;
    try {
        root = b.BuildRoot(t.root, nullptr);
        b.Validate();
    } catch (...) {
        b.Abandon();
        throw;
    }
    if (parent) root->transform().SetParent(parent, false);
    if (pos) root->transform().SetPosition(*pos);
    if (rot) root->transform().SetRotation(*rot);
    root->SetScene(parent ? parent->object().scene() : e.activeScene);
    Activate(e, b.built);
    return root;
}

// ---- building ahead ----

std::shared_ptr<AheadCopy> NewAheadCopy(std::shared_ptr<Template> t) {
    auto c = std::make_shared<AheadCopy>();
    c->t = std::move(t);
    return c;
}

bool AheadCopyBuilt(const AheadCopy& c) { return c.built; }

namespace {
// Objects made meanwhile go into `d`; the set open before comes back after.
struct DormantScope {
    Engine& e;
    Dormant* before;
    DormantScope(Engine& eng, Dormant& d) : e(eng), before(eng.openDormant()) { e.OpenDormant(&d); }
    ~DormantScope() { e.OpenDormant(before); }
};
}  // namespace

// Builds one copy into its own dormant set, without running hooks.
void BuildAheadCopy(Engine& e, AheadCopy& c) {
    // Set before trying, so a failed copy also counts as built and is not tried again on its
    // account; its null root makes TakeAheadCopy pass it over.
    c.built = true;
    DormantScope scope(e, c.dormant);
    Builder b(e, c.t->path);
    try {
        c.root = b.BuildRoot(c.t->root, nullptr);
        b.Validate();
        c.tree = b.built;
    } catch (const std::exception&) {
        // The Instantiate that wanted it builds afresh and reports what is wrong.
        c.root = nullptr;
        c.tree.clear();
        c.dormant.components.clear();
        c.dormant.objects.clear();
    }
}

// Matches by the Template's address, not its path, so a copy made from a template since replaced
// is not used. The copy leaves the list and can be handed out once; null means the caller has to
// build.
std::shared_ptr<AheadCopy> TakeAheadCopy(Engine&, std::vector<std::shared_ptr<AheadCopy>>& copies, const Template& t) {
    for (auto it = copies.begin(); it != copies.end(); ++it)
        if ((*it)->t.get() == &t && (*it)->built && (*it)->root) {
            auto c = *it;
            copies.erase(it);
            return c;
        }
    return nullptr;
}

// The second half of BuildFromTemplate: Wake brings the dormant objects into the world, then the
// same steps follow in the same order. `c` must have a root, as those from TakeAheadCopy do.
Object* PlaceAheadCopy(Engine& e, AheadCopy& c, Transform* parent, const Vec3* pos, const Quat* rot) {
    e.Wake(c.dormant);
    Object* root = c.root;
    if (parent) root->transform().SetParent(parent, false);
    if (pos) root->transform().SetPosition(*pos);
    if (rot) root->transform().SetRotation(*rot);
    root->SetScene(parent ? parent->object().scene() : e.activeScene);
    Activate(e, c.tree);
    return root;
}

// State kept between steps. The one Builder lasts for the whole file, so a root built in a later
// frame can still be the target of a reference from an earlier one.
struct StagedScene::Impl {
    Engine& e;
    std::string file;
    Json j;
    Dormant dormant;
    Builder b;
    size_t next = 0;  // the next root of the file to build
    bool done = false;
    Impl(Engine& eng, const std::string& f) : e(eng), file(f), b(eng, f) {}
};

// Reads and checks the file only; the objects are made by Step.
StagedScene::StagedScene(Engine& e, const std::string& file) : impl_(std::make_unique<Impl>(e, file)) {
    std::string text = e.assets.ReadText(file);
    try {
        impl_->j = ParseJson(text);
    } catch (const JsonError& pe) {
        throw ContentError(file + ": not valid JSON: " + pe.what());
    }
    if (!impl_->j.is_object() || !impl_->j.contains("objects") || !impl_->j["objects"].is_array())
        throw ContentError(file + ": a scene needs an \"objects\" list");
}

StagedScene::~StagedScene() = default;

bool StagedScene::built() const { return impl_->done; }

const std::vector<Component*>& StagedScene::components() const { return impl_->dormant.components; }

// Builds whole roots until at least `objects` were made, and at least one root per call. With a
// limit of 150 and roots of 100, 60 and 10 objects, the first call builds two (160) and the second
// builds the last and finishes. An empty list finishes at once. True once all is built and
// validated.
bool StagedScene::Step(size_t objects) {
    Impl& m = *impl_;
    if (m.done) return true;
    const Json& roots = m.j["objects"];
    DormantScope scope(m.e, m.dormant);
    try {
        size_t made = m.dormant.objects.size();
        do {
            if (m.next < roots.size()) m.b.BuildObject(roots[m.next++], nullptr, "");
        } while (m.next < roots.size() && m.dormant.objects.size() - made < objects);
        if (m.next >= roots.size()) {
            m.b.Finish();
            m.b.Validate();
            m.done = true;
        }
    } catch (...) {
        // Nothing of it reaches the world.
        m.dormant.components.clear();
        m.dormant.objects.clear();
        // These lists point to the objects just dropped.
        m.b.built.clear();
        m.b.roots.clear();
        throw;
    }
    return m.done;
}

// Needs built() to be true. The scene id is set on the roots before Activate, so hooks already see
// the new scene.
std::vector<Object*> StagedScene::Place(int sceneId) {
    Impl& m = *impl_;
    m.e.Wake(m.dormant);
    for (auto* r : m.b.roots) r->SetScene(sceneId);
    Activate(m.e, m.b.built);
    return m.b.roots;
}

namespace {
// Writes the tree in the format BuildObject reads. The path function is stored in `w` and outlives
// this call, so it holds the root's transform by value.
Json DescribeTree(Object& root, WriteCtx& w) {
    Transform* rootT = &root.transform();
    w.pathOf = [rootT](const Object* o) -> std::string {
        if (!o->transform().IsChildOf(rootT)) return "";
        std::string p = o->name;
        // Stops at the root's parent, so paths begin with the root's own name: copying
        // "Level/Guard" gives "Guard/Gun" for its gun, which is how Resolve will look it up.
        for (const Transform* t = o->transform().parent(); t && t != rootT->parent(); t = t->parent())
            p = t->object().name + "/" + p;
        return p;
    };
    std::function<Json(Object&)> describe = [&](Object& o) {
        Json j;
        j["name"] = o.name;
        j["tag"] = o.tag;
        j["layer"] = o.layer;
        j["active"] = o.activeSelf();
        j["position"] = Codec<Vec3>::Write(o.transform().localPosition(), w);
        j["rotation"] = Codec<Quat>::Write(o.transform().localRotation(), w);
        j["scale"] = Codec<Vec3>::Write(o.transform().localScale(), w);
        Json comps = Json::array();
        for (auto& c : o.components()) {
            if (c->destroyed()) continue;
            Json cj;
            cj["type"] = c->typeName();
            cj["enabled"] = c->enabled();
            Json fields = WriteFields(c->typeInfo(), c->typeInfo().self(c.get()), w);
            // Fields sit beside "type" and "enabled" without clashing, as TypeBuilder refuses
            // fields with those names.
            for (auto& [k, v] : fields.items()) cj[k] = v;
            comps.push_back(cj);
        }
        j["components"] = comps;
        Json kids = Json::array();
        for (auto* ch : o.transform().children()) kids.push_back(describe(ch->object()));
        j["children"] = kids;
        return j;
    };
    return describe(root);
}
}  // namespace

Json DescribeObject(Object& root) {
    std::vector<Object*> ext;
    WriteCtx w;
    w.external = &ext;
    return DescribeTree(root, w);
}

// Copies a live object by writing it to JSON and building that. References within the tree go by
// path and so point into the copy.
Object* CloneObject(Engine& e, Object& original, Transform* parent, const Vec3* pos, const Quat* rot) {
    std::vector<Object*> ext;
    WriteCtx w;
    w.external = &ext;
    Json tree = DescribeTree(original, w);
    Template t{"(copy of " + original.path() + ")", tree};
    Builder b(e, t.path);
    // The same list the writer filled, so tokens for objects outside the tree lead back to those
    // objects.
    b.ctx.external = &ext;
    Object* root = nullptr;
    try {
        root = b.BuildRoot(t.root, nullptr);
    } catch (...) {
        b.Abandon();
        throw;
    }
    if (parent) root->transform().SetParent(parent, false);
    if (pos) root->transform().SetPosition(*pos);
    else if (!parent) root->transform().SetPosition(original.transform().position());
    if (rot) root->transform().SetRotation(*rot);
    else if (!parent) root->transform().SetRotation(original.transform().rotation());
    root->SetScene(parent ? parent->object().scene() : e.activeScene);
    Activate(e, b.built);
    return root;
}

// Builds a whole scene in one call. Finish and Validate run once after the last root, so roots may
// refer to each other in any order. On failure the previous active scene id is put back before the
// error goes on.
std::vector<Object*> BuildScene(Engine& e, const std::string& file, int sceneId) {
    std::string text = e.assets.ReadText(file);
    Json j;
    try {
        j = ParseJson(text);
    } catch (const JsonError& pe) {
        throw ContentError(file + ": not valid JSON: " + pe.what());
    }
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        throw ContentError(file + ": a scene needs an \"objects\" list");
    int prevScene = e.activeScene;
    e.activeScene = sceneId;
    Builder b(e, file);
    try {
        for (auto& oj : j["objects"]) b.BuildObject(oj, nullptr, "");
        b.Finish();
        b.Validate();
    } catch (...) {
        b.Abandon();
        e.activeScene = prevScene;
        throw;
    }
    for (auto* r : b.roots) r->SetScene(sceneId);
    Activate(e, b.built);
    return b.roots;
}

}  // namespace ink
