#include "engine/scene/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/scene/template.h"

namespace ink {

void SceneManager::LoadScene(const std::string& name) { pending_ = name; }

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    async_ = std::make_shared<SceneLoad>();
    async_->name = name;
    return async_;
}

void SceneManager::LoadSceneNow(const std::string& name) { Switch(name); }

void SceneManager::ProcessPending() {
    if (async_) {
        auto op = async_;
        if (op->framesToRead > 0) {
            --op->framesToRead;
            op->progress = 0.9f * (1.0f - float(op->framesToRead) / 2.0f);
        } else if (op->allowSceneActivation) {
            async_.reset();
            Switch(op->name);
            op->progress = 1;
            op->isDone = true;
        }
    }
    if (!pending_.empty()) {
        std::string name = pending_;
        pending_.clear();
        async_.reset();
        Switch(name);
    }
}

void SceneManager::TearDown() {
    // Everything that is not kept across loads, at once.
    e_.TearDownScenes();
    for (auto* s : e_.ordered_) s->OnSceneUnloaded();
    for (auto& f : e_.onSceneTornDown) f();
}

void SceneManager::Switch(const std::string& name) {
    TearDown();
    int id = nextSceneId_++;
    e_.activeScene = id;
    active_ = name;
    ++loads_;
    try {
        BuildScene(e_, FileOf(name), id);
    } catch (const ContentError& ce) {
        e_.log.Error(ce.what());
        throw;
    }
}

}  // namespace ink
