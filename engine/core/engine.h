// The engine: owns every service and every object, and runs the frame in this order:
//   input; fixed steps (physics step, fixed hooks, trigger/contact callbacks, fixed
//   routines) as often as scaled time asks; Start of new components; per-frame hooks;
//   routines waiting on frames/seconds/conditions; scheduled calls; tweens; after-frame
//   hooks; camera rigs; rendering; end-of-frame routines; destruction; scene switch.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/input.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/system.h"
#include "engine/core/time.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"

namespace ink {

class Tweens;

// What the app went through, as the window reports it. Background and foreground are
// the phone's (SDL_APP_WILLENTERBACKGROUND / DIDENTERFOREGROUND); focus and
// minimising the window's. Coming to the foreground clears every reason to pause.
enum class AppEvent { WillEnterBackground, DidEnterForeground, FocusLost, FocusGained, Minimized, Restored };

struct Template;
struct AheadCopy;

// Objects built out of the world (a template's copy or a scene built ahead), in the order
// they were made, with their components in the order they were added: no hook of theirs
// runs and no look-up finds them until Engine::Wake hands them to the world in that order.
struct Dormant {
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<Component*> components;
    Dormant() = default;
    Dormant(const Dormant&) = delete;
    Dormant& operator=(const Dormant&) = delete;
    ~Dormant();
};

struct EngineDef {
    std::string assetsRoot = INKWAY_DEFAULT_ASSETS;
    bool headless = true;
    float fixedFrameStep = 1.0f / 60.0f;  // frame step used when the caller gives none
    uint32_t seed = 12345;
    bool echoLog = true;
};

class Engine {
public:
    explicit Engine(const EngineDef& def = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- services ----
    Time time;
    Input input;
    // Mouse and finger events become `input` through this (window and scripted runs).
    PointerTracker pointer;
    Log log;
    Random random;
    Assets assets;
    Scheduler scheduler;
    Tweens& tweens() { return *tweens_; }
    SceneManager& scenes() { return *scenes_; }
    const EngineDef& def() const { return def_; }
    bool headless() const { return def_.headless; }
    Json project;  // assets/project.json: layers and project-wide settings

    // ---- the frame ----
    // Runs one frame of `dt` unscaled seconds (< 0: the fixed frame step).
    void Step(float dt = -1);
    void RunFrames(int n) { for (int i = 0; i < n; ++i) Step(); }
    void RunSeconds(float s);
    bool quitRequested = false;

    // ---- objects ----
    Object* CreateObject(const std::string& name, Transform* parent = nullptr);
    // Destroys at the end of the frame (children too); hooks run then.
    void Destroy(Object* obj);
    void Destroy(Component* c);
    void DestroyImmediate(Object* obj);
    void PurgeDead();
    // Drops a half-built object without running any hook (failed content loads).
    void Discard(Object* obj);
    void DontDestroyOnLoad(Object* obj);
    // A copy of an object tree with references inside it re-pointed to the copies.
    Object* Instantiate(const Template& t, Transform* parent = nullptr);
    Object* Instantiate(const Template& t, Vec3 pos, Quat rot, Transform* parent = nullptr);
    Object* Instantiate(Object& original, Transform* parent = nullptr);
    Object* Instantiate(Object& original, Vec3 pos, Quat rot, Transform* parent = nullptr);

    // ---- building ahead ----
    // A copy of `t` built before it is wanted, out of the world, that the next Instantiate
    // of `t` takes in place of a fresh build, with the same result (the hooks run then).
    // Asked for here, built by BuildAhead one copy a call (a scene load built ahead does
    // it a copy a frame); copies nobody took go with DropAhead.
    void Prebuild(std::shared_ptr<Template> t);
    bool BuildAhead();  // builds the next copy asked for; false when none waits
    bool buildingAhead() const { return aheadWaiting_ > 0; }
    size_t aheadCopies() const { return ahead_.size(); }  // asked for or built, not taken
    void DropAhead();
    // Objects made while `d` is open go into it instead of the world (content builds).
    void OpenDormant(Dormant* d) { dormant_ = d; }
    Dormant* openDormant() const { return dormant_; }
    // Gives the world what `d` holds, as if it had been made now, in the same order.
    void Wake(Dormant& d);

    // ---- look-ups ----
    Object* Find(const std::string& name) const;                // active objects only
    Object* FindWithTag(const std::string& tag) const;          // first active
    std::vector<Object*> FindAllWithTag(const std::string& tag) const;
    // Components of type T (or derived from it), in creation order: enabled ones on
    // active objects, or with `includeInactive` every one not being destroyed. The
    // engine keeps a list per type, so a look-up costs what it returns.
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        static_assert(DeclaredComponent<T>, "look-ups by type take a type declared with INK_COMPONENT");
        const auto& l = OfType(ComponentType<T>(), includeInactive);
        return l.empty() ? nullptr : static_cast<T*>(l.front());
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> r;
        FindObjectsOfType(r, includeInactive);
        return r;
    }
    // The same into `out` (emptied first), which keeps its storage between calls.
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        static_assert(DeclaredComponent<T>, "look-ups by type take a type declared with INK_COMPONENT");
        out.clear();
        const auto& l = OfType(ComponentType<T>(), includeInactive);
        out.reserve(l.size());
        for (auto* c : l) out.push_back(static_cast<T*>(c));
    }
    // A choice among the live components of T, kept until one of them is enabled,
    // disabled or destroyed: `choose(list)` makes it from the live list (of T's, as
    // Component*), `keep(pick)` says whether a kept pick still stands (for what the
    // lists do not follow, such as tags).
    template <class T, class Choose, class Keep>
    T* CachedChoiceOfType(Choose&& choose, Keep&& keep) const {
        static_assert(DeclaredComponent<T>);
        {
            const TypeList& l = ListOf(ComponentType<T>(), false);
            if (l.choiceVersion == l.version && (!l.choice || keep(static_cast<T*>(l.choice))))
                return static_cast<T*>(l.choice);
        }
        Component* pick = choose(OfType(ComponentType<T>()));
        TypeList& l = ListOf(ComponentType<T>(), false);
        l.choice = pick;
        l.choiceVersion = l.version;
        return static_cast<T*>(pick);
    }
    // The lists behind the look-ups, for callers that keep no copy (they change with the
    // next look-up).
    const std::vector<Component*>& OfType(const TypeInfo& t, bool includeInactive = false) const;
    std::vector<Object*> RootObjects() const;
    size_t objectCount() const { return objects_.size(); }

    // ---- layers ----
    static constexpr int kLayerCount = 32;
    int NameToLayer(const std::string& name) const;  // -1 when unknown
    const std::string& LayerToName(int layer) const;
    void SetLayerName(int layer, const std::string& name);
    // Mask of the named layers; unknown names are ignored.
    uint32_t LayerMask(std::initializer_list<const char*> names) const;

    // ---- systems ----
    template <class T> T* AddSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back(std::move(s));
        systemsByType_[typeid(T)] = raw;
        SortSystems();
        return raw;
    }
    template <class T> T* GetSystem() const {
        auto it = systemsByType_.find(typeid(T));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Screen pixel (origin bottom left) to a world ray through the main camera;
    // set by the renderer. False when there is no camera.
    std::function<bool(Vec2 screen, Ray& out)> screenToRay;
    // World point to viewport (0..1, origin bottom left; z = depth); set by the renderer.
    std::function<bool(Vec3 world, Vec3& out)> worldToViewport;
    // Window size in pixels (the headless backend reports the configured size).
    Vec2 screenSize{540, 960};
    // Pixels along each edge of the screen that a notch, a rounded corner or the home
    // indicator covers: nothing to read or press goes there. The window backend takes
    // them from the display; `safeAreaFixed` (--safe-area) keeps the given ones.
    struct Insets {
        float top = 0, right = 0, bottom = 0, left = 0;
        bool operator==(const Insets&) const = default;
    };
    Insets safeArea;
    bool safeAreaFixed = false;

    // ---- app lifecycle ----
    // The window backend (and scripted runs) report what the app went through; going
    // away for any reason pauses the game, coming back from every reason resumes it.
    // onBackground runs once per pause (after the systems and components paused: the
    // record is saved there), onForeground once per resume.
    std::vector<std::function<void()>> onQuit, onBackground, onForeground;
    // Runs after a scene load has torn the old scene down, before the new one is built:
    // for what is swept once for all the objects that left (a bus's handler lists).
    std::vector<std::function<void()>> onSceneTornDown;
    void NotifyQuit();
    void NotifyBackground() { OnAppEvent(AppEvent::WillEnterBackground); }
    void NotifyForeground() { OnAppEvent(AppEvent::DidEnterForeground); }
    void OnAppEvent(AppEvent ev);
    // While paused, Step runs no game frame: no time passes (game, unscaled or real),
    // no input is read, no hook, routine or tween runs; systems get OnPausedFrame and
    // the last picture is drawn again.
    bool paused() const { return pauseReasons_ != 0; }
    int pauseCount() const { return pauseCount_; }  // pauses since start

    // Internal (Object/Component/SceneManager).
    void RegisterComponent(Component* c);
    void RunAwake(Component* c);
    void RunEnable(Component* c);
    void RunDisable(Component* c);
    int activeScene = 0;
    bool inHookPass() const { return hookDepth_ > 0; }
    // A stack of children lists taken while activation runs down a tree: each level
    // copies its children above the levels below it, so hooks that reparent do not
    // upset the walk, and nothing is allocated once it has grown.
    std::vector<Transform*> activationStack;

private:
    friend class SceneManager;
    // Components of one type and its descendants, in creation order. Changes are
    // gathered (joiners in `added`, leavers left in place and flagged dirty) and
    // applied in one pass by the next look-up, and always before a component is freed.
    struct TypeList {
        std::vector<Component*> items;
        std::vector<Component*> added;
        bool live = false;     // enabled on active objects, else every one not being destroyed
        bool dirty = false;
        uint64_t version = 0;  // bumped by every change
        Component* choice = nullptr;
        uint64_t choiceVersion = ~uint64_t(0);
    };
    TypeList& ListOf(const TypeInfo& t, bool includeInactive) const;
    void JoinLists(Component* c, bool live);
    void TouchLists(Component* c, bool live);
    void TidyTypeLists() const;
    void RebuildTypeLists();
    void TearDownScenes();
    void Bury(Component* c);  // marks dead and leaves every list
    void CompactComponents();
    void FreeDead();
    void Tear(Object* o, Object* root);
    void RunStarts();
    void ForEachLive(void (Component::*hook)());
    void ProcessDestroyed();
    void DestroyNow(Object* obj);
    void SortSystems();
    void LoadProjectSettings();

    EngineDef def_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> components_;  // creation order; null slots compacted per frame
    uint64_t nextOrder_ = 1;
    mutable std::vector<TypeList> live_, all_;  // by TypeInfo::id
    mutable std::vector<std::pair<bool, int>> dirtyLists_;  // (live, id)
    mutable std::vector<Component*> merged_;
    std::vector<Object*> shedding_;  // objects whose components were destroyed one by one
    int tearing_ = 0;
    int bulk_ = 0;  // a whole scene is being torn down
    Dormant* dormant_ = nullptr;
    std::vector<std::shared_ptr<AheadCopy>> ahead_;  // in the order asked for
    int aheadWaiting_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;  // RunStarts' spare list
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<System*> ordered_;
    std::unordered_map<std::type_index, System*> systemsByType_;
    std::array<std::string, kLayerCount> layerNames_;
    double fixedAccumulator_ = 0;
    void Pause();
    void Resume();
    void TellApplicationPause(bool paused);  // each live component's OnApplicationPause
    void PausedStep();
    unsigned pauseReasons_ = 0;
    int pauseCount_ = 0;
    double pausedWall_ = 0;       // wall seconds spent paused (window runs)
    double pauseStartedWall_ = 0;
    int hookDepth_ = 0;
    bool componentsDirty_ = false;
};

}  // namespace ink
