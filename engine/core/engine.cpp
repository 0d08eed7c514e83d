#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>

#include "engine/scene/content_error.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "engine/tween/tween.h"

namespace ink {

namespace {
double WallSeconds() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}
}  // namespace

Engine::Engine(const EngineDef& def)
    : random(def.seed), assets(*this), scheduler(*this), def_(def) {
    log.SetEcho(def.echoLog);
    assets.SetRoot(def.assetsRoot);
    tweens_ = std::make_unique<Tweens>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
    RegisterTemplateLoader(*this);
    LoadProjectSettings();
}

void Engine::LoadProjectSettings() {
    // Layer names beyond the built-in ones come from the project file.
    if (!assets.Exists("project.json")) return;
    Json j;
    try {
        j = ParseJson(assets.ReadText("project.json"));
    } catch (const std::exception& ex) {
        throw ContentError(assets.Resolve("project.json").string() + ": not valid JSON: " + ex.what());
    }
    std::string file = assets.Resolve("project.json").string();
    if (!j.is_object()) throw ContentError(file + ": expected an object of project settings, got " + Excerpt(j, 40));
    if (j.contains("layers")) {
        if (!j["layers"].is_object())
            throw ContentError(file + ": field \"layers\": expected an object of layer numbers and names, got " +
                               Excerpt(j["layers"], 40));
        for (auto& [k, v] : j["layers"].items()) {
            int idx = -1;
            try { idx = std::stoi(k); } catch (...) {}
            if (idx < 0 || idx >= kLayerCount || !v.is_string())
                throw ContentError(assets.Resolve("project.json").string() + ": field \"layers." + k +
                                   "\": expected a layer number 0-31 with a name");
            SetLayerName(idx, v.get<std::string>());
        }
    }
    project = j;
}

Engine::~Engine() {
    // Tear down without running game hooks: the game is over.
    scheduler.Clear();
    tweens_->KillAll(false);
    for (auto& o : objects_) o->MarkDead();
    for (auto* c : components_)
        if (c) c->MarkDead();
    live_.clear();
    all_.clear();
    dirtyLists_.clear();
    objects_.clear();
    components_.clear();
    systems_.clear();
}

void Engine::SortSystems() {
    ordered_.clear();
    for (auto& s : systems_) ordered_.push_back(s.get());
    std::stable_sort(ordered_.begin(), ordered_.end(), [](System* a, System* b) { return a->order < b->order; });
}

void Engine::RunSeconds(float s) {
    int frames = int(s / def_.fixedFrameStep + 0.5f);
    RunFrames(frames);
}

void Engine::Step(float dt) {
    if (paused()) {
        PausedStep();
        return;
    }
    if (dt < 0) dt = def_.fixedFrameStep;
    // Headless runs advance "real" time by the frame step, so real-time waits
    // repeat exactly; windowed runs read the wall clock, less the time spent paused.
    time.realtimeSinceStartup = def_.headless ? time.realtimeSinceStartup + dt : WallSeconds() - pausedWall_;
    time.unscaledDeltaTime = dt;
    time.unscaledTime += dt;
    float scaled = std::min(dt, time.maximumDeltaTime) * time.timeScale;
    ++time.frameCount;

    // Input.
    input.BeginFrame();
    for (auto* s : ordered_) s->OnFrameBegin();

    // Fixed steps.
    fixedAccumulator_ += scaled;
    while (fixedAccumulator_ >= time.fixedDeltaTime - 1e-7 && time.fixedDeltaTime > 0) {
        fixedAccumulator_ -= time.fixedDeltaTime;
        time.inFixedStep = true;
        time.deltaTime = time.fixedDeltaTime;
        time.fixedTime += time.fixedDeltaTime;
        RunStarts();
        for (auto* s : ordered_) s->OnPhysicsStep(time.fixedDeltaTime);
        ForEachLive(&Component::FixedUpdate);
        for (auto* s : ordered_) s->OnAfterFixedHooks();
        scheduler.RunFixed();
        time.inFixedStep = false;
    }

    time.deltaTime = scaled;
    time.time += scaled;

    RunStarts();
    ForEachLive(&Component::Update);
    scheduler.RunFrame();
    scheduler.RunInvokes();
    tweens_->Update();
    ForEachLive(&Component::LateUpdate);
    for (auto* s : ordered_) s->OnAfterLateUpdate();
    for (auto* s : ordered_) s->OnRender();
    for (auto* s : ordered_) s->OnRenderOverlay();
    for (auto* s : ordered_) s->OnPresent();
    scheduler.RunEndOfFrame();
    ProcessDestroyed();
    scenes_->ProcessPending();
    for (auto* s : ordered_) s->OnFrameEnd();
}

void Engine::RunStarts() {
    if (pendingStart_.empty()) return;
    // The two lists trade places, keeping their storage: components that wait to be
    // enabled go back every frame without an allocation.
    std::vector<Component*> batch;
    batch.swap(startBatch_);    // the spare storage, empty
    batch.swap(pendingStart_);  // batch: this pass; pendingStart_: the spare
    ++hookDepth_;
    for (auto* c : batch) {
        if (!c->alive() || c->destroyQueued_ || c->started_) continue;
        if (!c->live_) {
            pendingStart_.push_back(c);  // waits until enabled and active
            continue;
        }
        c->started_ = true;
        c->Start();
    }
    --hookDepth_;
    batch.clear();
    startBatch_.swap(batch);
}

void Engine::ForEachLive(void (Component::*hook)()) {
    ++hookDepth_;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->live_ && c->started_) (c->*hook)();
    }
    --hookDepth_;
}

void Engine::RegisterComponent(Component* c) {
    c->order_ = nextOrder_++;
    c->slot_ = components_.size();
    components_.push_back(c);
    JoinLists(c, false);
}

// ---- per-type lists ----

Engine::TypeList& Engine::ListOf(const TypeInfo& t, bool includeInactive) const {
    auto& lists = includeInactive ? all_ : live_;
    size_t id = size_t(t.id);
    if (lists.size() <= id) {
        size_t n = lists.size();
        lists.resize(std::max(id + 1, size_t(ComponentTypeCount())));
        for (size_t i = n; i < lists.size(); ++i) lists[i].live = !includeInactive;
    }
    return lists[id];
}

void Engine::JoinLists(Component* c, bool live) {
    for (const TypeInfo* t = &c->typeInfo(); t; t = t->base) {
        TypeList& l = ListOf(*t, !live);
        l.added.push_back(c);
        ++l.version;
        if (!l.dirty) {
            l.dirty = true;
            dirtyLists_.emplace_back(live, t->id);
        }
    }
}

void Engine::TouchLists(Component* c, bool live) {
    for (const TypeInfo* t = &c->typeInfo(); t; t = t->base) {
        TypeList& l = ListOf(*t, !live);
        ++l.version;
        if (!l.dirty) {
            l.dirty = true;
            dirtyLists_.emplace_back(live, t->id);
        }
    }
}

void Engine::TidyTypeLists() const {
    if (dirtyLists_.empty()) return;
    auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
    for (auto [isLive, id] : dirtyLists_) {
        TypeList* l = &(isLive ? live_ : all_)[size_t(id)];
        const bool live = l->live;
        // A live list's leavers are let go here, in every list of their types at once
        // (all of them are dirty), so a later enable joins them again.
        auto stays = [live](Component* c) {
            // The component's own flags first: the dead are told without a look at
            // their life token (a teardown has thousands).
            bool in = !c->destroyQueued_ && (!live || c->live_) && c->alive();
            if (live && !in) c->liveListed_ = false;
            return in;
        };
        std::erase_if(l->items, [&](Component* c) { return !stays(c); });
        if (!l->added.empty()) {
            std::erase_if(l->added, [&](Component* c) { return !stays(c); });
            std::sort(l->added.begin(), l->added.end(), byOrder);
            if (l->items.empty() || l->added.empty() || byOrder(l->items.back(), l->added.front())) {
                l->items.insert(l->items.end(), l->added.begin(), l->added.end());
            } else {
                // Merged in a kept buffer and copied back, so every list keeps its own
                // room (swapping buffers would pass a small one to a long list).
                merged_.clear();
                std::merge(l->items.begin(), l->items.end(), l->added.begin(), l->added.end(),
                           std::back_inserter(merged_), byOrder);
                l->items.assign(merged_.begin(), merged_.end());
            }
            l->added.clear();
        }
        l->dirty = false;
    }
    dirtyLists_.clear();
}

const std::vector<Component*>& Engine::OfType(const TypeInfo& t, bool includeInactive) const {
    TidyTypeLists();
    return ListOf(t, includeInactive).items;
}

void Engine::Bury(Component* c) {
    if (!c->alive()) return;
    c->destroyQueued_ = true;
    c->MarkDead();
    if (bulk_ == 0) {  // a whole scene's teardown makes the lists again afterwards
        TouchLists(c, false);
        // Listed but no longer live: its disable has touched the live lists already.
        if (c->liveListed_ && c->live_) TouchLists(c, true);
    }
    if (c->slot_ < components_.size() && components_[c->slot_] == c) components_[c->slot_] = nullptr;
    componentsDirty_ = true;
}

void Engine::CompactComponents() {
    if (hookDepth_ > 0) return;  // a hook pass walks the list by index
    size_t n = 0;
    for (Component* c : components_)
        if (c) {
            c->slot_ = n;
            components_[n++] = c;
        }
    components_.resize(n);
}

// Frees what has died. The type lists let go of the dead first: they are never left
// holding a freed component.
void Engine::FreeDead() {
    if (tearing_ > 0) {
        componentsDirty_ = true;  // freed once the teardown is over
        return;
    }
    if (bulk_ > 0) RebuildTypeLists();
    else TidyTypeLists();
    std::erase_if(pendingStart_, [](Component* c) { return !c->alive(); });
    std::erase_if(componentDestroyQueue_, [](Component* c) { return !c->alive(); });
    for (Object* o : shedding_)  // objects that lost a component of their own
        if (o->alive()) std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
    shedding_.clear();
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive(); });
    CompactComponents();
    componentsDirty_ = false;
}

// After a whole scene has gone the lists hold mostly the dead: they are made again from
// the few that stay (in creation order, as the components list keeps them) rather than
// searched for each of the thousands that left.
void Engine::RebuildTypeLists() {
    for (auto* lists : {&live_, &all_})
        for (TypeList& l : *lists) {
            l.items.clear();
            l.added.clear();
            l.dirty = false;
            ++l.version;
        }
    dirtyLists_.clear();
    for (Component* c : components_) {
        if (!c || c->destroyQueued_ || !c->alive()) continue;
        c->liveListed_ = c->live_;
        for (const TypeInfo* t = &c->typeInfo(); t; t = t->base) {
            ListOf(*t, true).items.push_back(c);
            if (c->live_) ListOf(*t, false).items.push_back(c);
        }
    }
}

// Everything of the loaded scenes goes as one destruction would take it (hooks children
// first, tree by tree); what hooks destroy meanwhile goes with it, and what they create
// stays, as with any other destruction.
void Engine::TearDownScenes() {
    std::vector<Object*> roots;
    for (auto& o : objects_)
        if (o->alive() && !o->transform().parent() && o->scene_ != -1) roots.push_back(o.get());
    ++bulk_;
    for (Object* r : roots) Destroy(r);
    ProcessDestroyed();
    --bulk_;
}

void Engine::RunAwake(Component* c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    ++hookDepth_;
    c->Awake();
    --hookDepth_;
}

void Engine::RunEnable(Component* c) {
    if (c->live_ || c->destroyQueued_ || !c->enabled_) return;
    c->live_ = true;
    if (!c->liveListed_) {
        c->liveListed_ = true;
        JoinLists(c, true);
    } else {
        TouchLists(c, true);
    }
    if (!c->started_) pendingStart_.push_back(c);
    ++hookDepth_;
    c->OnEnable();
    --hookDepth_;
}

void Engine::RunDisable(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    TouchLists(c, true);
    ++hookDepth_;
    c->OnDisable();
    --hookDepth_;
}

Object* Engine::CreateObject(const std::string& name, Transform* parent) {
    Object* o = nullptr;
    if (dormant_) {
        dormant_->objects.push_back(std::make_unique<Object>(*this, name));
        o = dormant_->objects.back().get();
        o->dormant_ = true;
    } else {
        objects_.push_back(std::make_unique<Object>(*this, name));
        o = objects_.back().get();
    }
    o->scene_ = activeScene;
    if (parent) o->transform().SetParent(parent, false);
    return o;
}

void Engine::Destroy(Object* obj) {
    if (!obj || obj->destroyQueued_ || !obj->alive()) return;
    obj->destroyQueued_ = true;
    destroyQueue_.push_back(obj);
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyQueued_ || !c->alive()) return;
    componentDestroyQueue_.push_back(c);
}

void Engine::DestroyImmediate(Object* obj) {
    if (!obj || !obj->alive()) return;
    DestroyNow(obj);
    FreeDead();
}

void Engine::Discard(Object* obj) {
    if (!obj || !obj->alive()) return;
    for (auto& c : obj->components_) Bury(c.get());
    obj->building_ = true;
    if (obj->transform().parent() && obj->transform().parent()->object().alive()) obj->transform().SetParent(nullptr, false);
    obj->MarkDead();
    std::erase_if(pendingStart_, [](Component* c) { return !c->alive(); });
    componentsDirty_ = true;
}

void Engine::PurgeDead() { FreeDead(); }

void Engine::DontDestroyOnLoad(Object* obj) {
    if (!obj) return;
    Transform* t = &obj->transform();
    while (t->parent()) t = t->parent();
    t->object().scene_ = -1;
}

void Engine::DestroyNow(Object* root) {
    // The whole tree in one pass, children before parents and siblings in order, so a
    // parent's hooks find its children gone. Only the root leaves a parent that stays;
    // the dead inside the tree let go of each other without a detach each.
    std::vector<Object*> order;
    std::vector<Object*> stack{root};
    while (!stack.empty()) {  // parents before children, then reversed
        Object* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        if (bulk_ > 0) o->leaving_ = true;
        for (auto* c : o->transform().children_) stack.push_back(&c->object());
    }
    std::reverse(order.begin(), order.end());
    ++tearing_;  // nothing is freed mid-teardown: `order` stays readable
    for (Object* o : order)
        if (o->alive() && (o == root || o->transform().IsChildOf(&root->transform()))) Tear(o, root);
    --tearing_;
}

void Engine::Tear(Object* o, Object* root) {
    Transform& t = o->transform();
    // Its children are gone before its own hooks run, as if each had left on its own.
    // Any still alive were given to the tree by hooks during the teardown: they go too.
    auto dropChildren = [&] {
        std::vector<Object*> late;
        for (auto* c : t.children_)
            if (c->object().alive()) late.push_back(&c->object());
        for (Object* l : late) DestroyNow(l);
        for (auto* c : t.children_) c->parent_ = nullptr;
        t.children_.clear();
    };
    dropChildren();
    for (size_t i = 0; i < o->components_.size(); ++i) RunDisable(o->components_[i].get());
    scheduler.StopAllOfObject(o, true);
    // Scheduled calls of the dead never run (they hold their owner weakly) and are
    // dropped by the next pass over them.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->awoken_ && c->alive()) c->OnDestroy();
    }
    dropChildren();
    if (o == root && t.parent_) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
    }
    for (size_t i = 0; i < o->components_.size(); ++i) Bury(o->components_[i].get());
    o->destroyQueued_ = true;
    o->MarkDead();
}

void Engine::ProcessDestroyed() {
    bool any = !destroyQueue_.empty() || !componentDestroyQueue_.empty();
    while (!componentDestroyQueue_.empty()) {
        auto batch = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto* c : batch) {
            if (!c->alive() || c->destroyQueued_) continue;
            RunDisable(c);
            c->destroyQueued_ = true;
            TouchLists(c, false);
            scheduler.CancelInvoke(c);
            scheduler.StopAll(c);
            if (c->awoken_) c->OnDestroy();
            Bury(c);
            shedding_.push_back(c->object_);
        }
    }
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto* o : batch)
            if (o->alive()) DestroyNow(o);
    }
    if (any || componentsDirty_) FreeDead();
}

Object* Engine::Instantiate(const Template& t, Transform* parent) {
    if (auto copy = TakeAheadCopy(*this, ahead_, t)) return PlaceAheadCopy(*this, *copy, parent, nullptr, nullptr);
    return BuildFromTemplate(*this, t, parent, nullptr, nullptr);
}
Object* Engine::Instantiate(const Template& t, Vec3 pos, Quat rot, Transform* parent) {
    if (auto copy = TakeAheadCopy(*this, ahead_, t)) return PlaceAheadCopy(*this, *copy, parent, &pos, &rot);
    return BuildFromTemplate(*this, t, parent, &pos, &rot);
}

// ---- building ahead ----

Dormant::~Dormant() {
    // Never in the world: nothing there knows of them but weak references.
    for (auto& o : objects) {
        o->MarkDead();
        for (auto& c : o->components()) c->MarkDead();
    }
}

void Engine::Prebuild(std::shared_ptr<Template> t) {
    if (!t) return;
    ahead_.push_back(NewAheadCopy(std::move(t)));
    ++aheadWaiting_;
}

bool Engine::BuildAhead() {
    for (auto& copy : ahead_)
        if (!AheadCopyBuilt(*copy)) {
            --aheadWaiting_;
            BuildAheadCopy(*this, *copy);
            return true;
        }
    return false;
}

void Engine::DropAhead() {
    ahead_.clear();
    aheadWaiting_ = 0;
}

void Engine::Wake(Dormant& d) {
    for (auto& o : d.objects) {
        o->dormant_ = false;
        objects_.push_back(std::move(o));
    }
    d.objects.clear();
    for (Component* c : d.components) RegisterComponent(c);
    d.components.clear();
}
Object* Engine::Instantiate(Object& original, Transform* parent) {
    return CloneObject(*this, original, parent, nullptr, nullptr);
}
Object* Engine::Instantiate(Object& original, Vec3 pos, Quat rot, Transform* parent) {
    return CloneObject(*this, original, parent, &pos, &rot);
}

Object* Engine::Find(const std::string& name) const {
    for (auto& o : objects_)
        if (o->alive() && !o->destroyQueued_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

Object* Engine::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->alive() && !o->destroyQueued_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<Object*> Engine::FindAllWithTag(const std::string& tag) const {
    std::vector<Object*> r;
    for (auto& o : objects_)
        if (o->alive() && !o->destroyQueued_ && o->tag == tag && o->activeInHierarchy()) r.push_back(o.get());
    return r;
}

std::vector<Object*> Engine::RootObjects() const {
    std::vector<Object*> r;
    for (auto& o : objects_)
        if (o->alive() && !o->transform().parent()) r.push_back(o.get());
    return r;
}

int Engine::NameToLayer(const std::string& name) const {
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames_[size_t(i)] == name && !name.empty()) return i;
    return -1;
}

const std::string& Engine::LayerToName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < kLayerCount ? layerNames_[size_t(layer)] : none;
}

void Engine::SetLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer < kLayerCount) layerNames_[size_t(layer)] = name;
}

uint32_t Engine::LayerMask(std::initializer_list<const char*> names) const {
    uint32_t m = 0;
    for (auto* n : names) {
        int l = NameToLayer(n);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

void Engine::NotifyQuit() {
    for (auto& f : onQuit) f();
}

namespace {
constexpr unsigned kAwayBackground = 1, kAwayFocus = 2, kAwayMinimized = 4;
}

void Engine::OnAppEvent(AppEvent ev) {
    unsigned before = pauseReasons_;
    if (ev == AppEvent::WillEnterBackground || ev == AppEvent::FocusLost || ev == AppEvent::Minimized) pointer.Drop();
    switch (ev) {
        case AppEvent::WillEnterBackground: pauseReasons_ |= kAwayBackground; break;
        case AppEvent::FocusLost: pauseReasons_ |= kAwayFocus; break;
        case AppEvent::Minimized: pauseReasons_ |= kAwayMinimized; break;
        // A phone back in front may send its focus event late or not at all.
        case AppEvent::DidEnterForeground: pauseReasons_ = 0; break;
        case AppEvent::FocusGained: pauseReasons_ &= ~kAwayFocus; break;
        case AppEvent::Restored: pauseReasons_ &= ~kAwayMinimized; break;
    }
    if (!before && pauseReasons_) Pause();
    else if (before && !pauseReasons_) Resume();
}

void Engine::Pause() {
    ++pauseCount_;
    pauseStartedWall_ = WallSeconds();
    input.Cancel();
    for (auto* s : ordered_) s->OnPause();
    TellApplicationPause(true);
    for (auto& f : onBackground) f();
}

void Engine::Resume() {
    pausedWall_ += WallSeconds() - pauseStartedWall_;
    // Whatever the pointer did while we were away is not part of the game.
    input.Cancel();
    for (auto* s : ordered_) s->OnResume();
    TellApplicationPause(false);
    for (auto& f : onForeground) f();
}

void Engine::TellApplicationPause(bool paused) {
    ++hookDepth_;
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->live_) c->OnApplicationPause(paused);
    --hookDepth_;
}

void Engine::PausedStep() {
    time.deltaTime = 0;
    time.unscaledDeltaTime = 0;
    for (auto* s : ordered_) s->OnPausedFrame();
    for (auto* s : ordered_) s->OnRender();
    for (auto* s : ordered_) s->OnRenderOverlay();
    for (auto* s : ordered_) s->OnPresent();
}

}  // namespace ink
