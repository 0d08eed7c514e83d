#include "engine/scene/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/scene/template.h"

#include <algorithm>
#include <vector>

namespace ink {

namespace {
// Objects a frame of a scene built ahead: a root with more builds alone.
constexpr size_t kObjectsAFrame = 150;
}  // namespace

SceneManager::SceneManager(Engine& e) : e_(e) {}
SceneManager::~SceneManager() = default;

void SceneManager::LoadScene(const std::string& name) { pending_ = name; }

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    async_ = std::make_shared<SceneLoad>();
    async_->name = name;
    staged_.reset();
    prepared_ = false;
    e_.DropAhead();
    return async_;
}

void SceneManager::LoadSceneNow(const std::string& name) { Switch(name); }

void SceneManager::StepAsync() {
    auto op = async_;
    try {
        if (!staged_) {
            staged_ = std::make_unique<StagedScene>(e_, FileOf(op->name));
            op->progress = 0.1f;
            return;
        }
        if (!staged_->built()) {
            staged_->Step(kObjectsAFrame);
            op->progress = 0.1f + (staged_->built() ? 0.5f : 0.3f);
            return;
        }
        // Asked every frame until the scene shows, so a hook that needs something not
        // there yet (the data store placed later in the loading screen) asks once it is;
        // each asks for its copies once.
        for (Component* c : staged_->components()) c->Prepare();
        if (!prepared_) {
            prepared_ = true;
            if (e_.buildingAhead()) return;
        }
        if (e_.BuildAhead()) {
            op->progress = std::min(0.9f, op->progress + 0.1f);
            return;
        }
    } catch (const ContentError& ce) {
        e_.log.Error(ce.what());
        async_.reset();
        staged_.reset();
        e_.DropAhead();
        throw;
    }
    op->progress = 0.9f;
    if (!op->allowSceneActivation) return;
    async_.reset();
    std::unique_ptr<StagedScene> staged = std::move(staged_);
    Switch(op->name, staged.get());
    op->progress = 1;
    op->isDone = true;
}

void SceneManager::ProcessPending() {
    if (!pending_.empty()) {
        std::string name = pending_;
        pending_.clear();
        async_.reset();
        staged_.reset();
        e_.DropAhead();
        Switch(name);
        return;
    }
    if (async_) StepAsync();
}

void SceneManager::TearDown() {
    // Everything that is not kept across loads, at once.
    e_.TearDownScenes();
    for (auto* s : e_.ordered_) s->OnSceneUnloaded();
    for (auto& f : e_.onSceneTornDown) f();
}

void SceneManager::Switch(const std::string& name, StagedScene* staged) {
    TearDown();
    int id = nextSceneId_++;
    e_.activeScene = id;
    active_ = name;
    ++loads_;
    if (staged) {
        staged->Place(id);
        // The hooks have taken the copies they asked for; any left were for another case.
        e_.DropAhead();
        return;
    }
    try {
        BuildScene(e_, FileOf(name), id);
    } catch (const ContentError& ce) {
        e_.log.Error(ce.what());
        throw;
    }
}

}  // namespace ink
