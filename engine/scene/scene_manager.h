// Scenes by name: "Level 1" is assets/scenes/Level 1.json. Loads take effect between
// frames; everything not kept across loads is destroyed with the old scene.
#pragma once
#include <memory>
#include <string>

namespace ink {

class Engine;

// A background load. progress climbs to 0.9 while the scene is read; with
// allowSceneActivation false it waits there; isDone once the new scene is active.
struct SceneLoad {
    std::string name;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    int framesToRead = 2;  // reading is spread over a few frames, as on a phone
};

class SceneManager {
public:
    explicit SceneManager(Engine& e) : e_(e) {}

    // Replaces the loaded scenes at the end of this frame.
    void LoadScene(const std::string& name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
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
    void Switch(const std::string& name);

    Engine& e_;
    std::string active_;
    std::string pending_;
    std::shared_ptr<SceneLoad> async_;
    int nextSceneId_ = 1;
    int loads_ = 0;
};

}  // namespace ink
