// The loading screens: LoadingManager fakes progress on a fixed schedule and holds
// until 10 s after start; UILoading loads the target in the background while its bar
// fills over 3 s. Whichever the loading scene carries decides the behaviour. Preloader
// places what the game keeps across loads (the data store, the effects) once the
// loading screen has been drawn.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/canvas.h"

namespace inkway {

// The plain record of a bar's parts; only `image` is used.
struct ProgressBar {
    ink::Weak<ink::Image> image;
    ink::Weak<ink::UiRect> icon;
    ink::Weak<ink::Text> text;
    static void Describe(auto& t) {
        t.field("image", &ProgressBar::image);
        t.field("icon", &ProgressBar::icon);
        t.field("text", &ProgressBar::text);
    }
};

// "field: ..." when `scene` names no scene file of the game's assets, else "".
std::string CheckTargetScene(const ink::Component& c, const char* field, const std::string& scene);

class LoadingManager : public ink::Component {
    INK_COMPONENT(LoadingManager, ink::Component)
public:
    std::string sceneLoad;
    ProgressBar progressBar;
    static void Describe(auto& t) {
        t.field("sceneLoad", &LoadingManager::sceneLoad);
        t.field("progressBar", &LoadingManager::progressBar);
        t.method("StartLoadScene", &LoadingManager::StartLoadScene);
    }
    void Start() override { StartLoadScene(); }
    void StartLoadScene();
    std::string Validate() const override { return CheckTargetScene(*this, "sceneLoad", sceneLoad); }

private:
    ink::Routine Loading();
};

class UILoading : public ink::Component {
    INK_COMPONENT(UILoading, ink::Component)
public:
    std::string sceneName;
    ink::Weak<ink::Image> imgProgressBar;
    static void Describe(auto& t) {
        t.field("sceneName", &UILoading::sceneName);
        t.field("imgProgressBar", &UILoading::imgProgressBar);
    }
    void Start() override { StartRoutine(Loading()); }
    std::string Validate() const override { return CheckTargetScene(*this, "sceneName", sceneName); }

    float RunDoTween() const { return curValue; }
    void SetRunDoTween(float v);
    float shownMax() const { return preValue; }

private:
    ink::Routine Loading();
    std::shared_ptr<ink::SceneLoad> async;
    float curValue = 0;
    float preValue = 0;
};

// Places the templates it lists, one a frame from its second frame on, so the loading
// screen's first frame is drawn before any of them is read or built (and no frame of
// the loading bar reads forty maps at once). Names are template paths, loaded when their
// turn comes; a bad one is reported with this field.
class Preloader : public ink::Component {
    INK_COMPONENT(Preloader, ink::Component)
public:
    std::vector<std::string> templates;
    // A configuration record whose "levels" (map templates) are read a frame each before
    // the templates are placed, so that placing the data store finds them read.
    std::string levelsOf;
    static void Describe(auto& t) {
        t.field("templates", &Preloader::templates);
        t.field("levelsOf", &Preloader::levelsOf);
    }
    void Start() override { StartRoutine(Placing()); }
    std::string Validate() const override;
    size_t placed() const { return placed_; }

private:
    ink::Routine Placing();
    size_t placed_ = 0;
};

}  // namespace inkway
