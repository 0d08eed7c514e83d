// Scenes by name: "Level 1" is assets/scenes/Level 1.json. Loads take effect between
// frames; everything not kept across loads is destroyed with the old scene.
#pragma once
#include <memory>
#include <string>

namespace ink {

class Engine;

class StagedScene;

// A background load: the scene is built out of the world a few roots a frame, its
// components' Prepare hooks run, and what they ask to have built ahead is built a copy a
// frame, while the old scene plays on. progress climbs to 0.9 meanwhile; with
// allowSceneActivation false it waits there; isDone once the new scene is active. The
// frame that shows it tears the old one down and runs the new one's hooks only.
struct SceneLoad {
    std::string name;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneManager {
public:
    explicit SceneManager(Engine& e);

    // Replaces the loaded scenes at the end of this frame.
    void LoadScene(const std::string& name);
    // Replaces them once the new scene is built (a few frames; see SceneLoad). A later
    // load of either kind replaces this one.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    ~SceneManager();
    // Builds a scene now (start-up); throws ContentError on a bad file.
    void LoadSceneNow(const std::string& name);
    // Tears the loaded scene down now: everything not kept across loads goes, with its
    // hooks, at once (what every load does first).
    void TearDown();

    const std::string& activeSceneName() const { return active_; }
    static std::string FileOf(const std::string& name) { return "scenes/" + name + ".json"; }
    int loadCount() const { return loads_; }

    void ProcessPending();  // engine loop

private:
    void Switch(const std::string& name, StagedScene* staged = nullptr);
    void StepAsync();

    Engine& e_;
    std::string active_;
    std::string pending_;
    std::shared_ptr<SceneLoad> async_;
    std::unique_ptr<StagedScene> staged_;
    bool prepared_ = false;
    int nextSceneId_ = 1;
    int loads_ = 0;
};

}  // namespace ink
