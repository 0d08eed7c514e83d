#include "game/level/loading.h"

#include "engine/core/engine.h"
#include "engine/scene/content_error.h"
#include "engine/scene/template.h"
#include "engine/render/render_system.h"
#include "engine/tween/tween.h"

namespace inkway {

INK_REGISTER(LoadingManager)
INK_REGISTER(UILoading)
INK_REGISTER(Preloader)

std::string CheckTargetScene(const ink::Component& c, const char* field, const std::string& scene) {
    if (scene.empty()) return std::string(field) + ": names no scene";
    std::string file = ink::SceneManager::FileOf(scene);
    if (!c.engine().assets.Exists(file))
        return std::string(field) + ": there is no scene \"" + scene + "\" (" + file + " is missing)";
    return {};
}

void LoadingManager::StartLoadScene() { StartRoutine(Loading()); }

namespace {
// The level's first frame should not build the renderer's shader states: a loading
// screen has time to spare.
void WarmRenderer(ink::Engine& e) {
    if (auto* r = e.GetSystem<ink::Renderer>()) r->WarmUp();
}
}  // namespace

ink::Routine LoadingManager::Loading() {
    co_await ink::EndOfFrame();
    WarmRenderer(engine());
    float loadCount = 0.5f;
    while (loadCount < 1.0f) {
        loadCount += 0.02f;
        // The count starts at 0.5 and runs to 1 in about 25 steps, but the bar stops short of 0.8
        // and holds there until the waits below are over.
        if (loadCount < 0.8f && progressBar.image) progressBar.image->SetFillAmount(loadCount);
        co_await ink::WaitSeconds(0.02f);
    }
    // Measured from startup, not from this routine: reached at 4 s it waits 6 more, and after 10 s
    // it passes straight on.
    co_await ink::WaitUntil([this] { return engine().time.realtimeSinceStartup >= 10.0; });
    co_await ink::WaitSeconds(0.5f);
    loadCount = 1;
    if (progressBar.image) progressBar.image->SetFillAmount(1);
    engine().scenes().LoadScene(sceneLoad);
}

void UILoading::SetRunDoTween(float v) {
    curValue = v;
    if (imgProgressBar) imgProgressBar->SetFillAmount(v);
    // preValue keeps the highest value reached, so a falling value leaves it alone.
    if (curValue >= preValue) preValue = curValue;
}

ink::Routine UILoading::Loading() {
    co_await ink::NextFrame();
    WarmRenderer(engine());
    if (imgProgressBar) imgProgressBar->SetFillAmount(0);
    curValue = 0;
    async = engine().scenes().LoadSceneAsync(sceneName);
    // Set right after the request, so a scene that loads quickly cannot replace this screen before
    // the 3 seconds are up.
    async->allowSceneActivation = false;
    // The tween's 3 seconds match the wait below, and the link ends it with this object.
    engine().tweens()
        .Float([this] { return RunDoTween(); }, [this](float v) { SetRunDoTween(v); }, 1.0f, 3.0f)
        ->SetLink(&object());
    co_await ink::WaitSeconds(3.0f);
    async->allowSceneActivation = true;
}

std::string Preloader::Validate() const {
    if (!levelsOf.empty() && !engine().assets.Exists(levelsOf))
        return "levelsOf: there is no record \"" + levelsOf + "\"";
    for (size_t i = 0; i < templates.size(); ++i)
        if (!engine().assets.Exists(templates[i]))
            return "templates: entry " + std::to_string(i) + ": there is no template \"" + templates[i] + "\"";
    return {};
}

ink::Routine Preloader::Placing() {
    std::vector<std::string> maps;
    if (!levelsOf.empty()) {
        // Read as the record's own loader reads it; a fault there is reported by that
        // loader when the data store is placed.
        try {
            ink::Json j = ink::ParseJson(engine().assets.ReadText(levelsOf));
            if (j.is_object() && j.contains("levels") && j["levels"].is_array())
                for (auto& m : j["levels"])
                    if (m.is_string()) maps.push_back(m.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    for (const std::string& path : maps) {
        co_await ink::NextFrame();
        // A map that does not load is reported here, where it is first read, with its file
        // and field (a failed load is not tried again); the level scene's load then stops.
        try {
            engine().assets.Load<ink::Template>(path);
        } catch (const ink::ContentError& ce) {
            throw ink::ContentError(object().path() + ": component \"Preloader\": field \"levelsOf\": " + ce.what());
        }
    }
    for (const std::string& path : templates) {
        co_await ink::NextFrame();
        std::shared_ptr<ink::Template> t;
        try {
            t = engine().assets.Load<ink::Template>(path);
        } catch (const ink::ContentError& ce) {
            throw ink::ContentError(object().path() + ": component \"Preloader\": field \"templates\": " + ce.what());
        }
        if (t) engine().Instantiate(*t);
        ++placed_;
    }
}

}  // namespace inkway
