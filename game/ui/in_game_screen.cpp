/*
 * Runs the controls shown during a level by polling the running map, its path creator and the
 * player instead of being told of each change. Update decides each frame whether the pause button,
 * the drawing instruction and the fault word are shown, with faultUntil_ as the one state that
 * makes the instruction give way to the fault word. The time bar has its own repeating call, which
 * stops itself at the end. The button and back-key handlers work through GuiManager, which holds
 * the popups.
 */
#include "game/level/running_level.h"
#include "game/ui/in_game_screen.h"

#include "engine/core/engine.h"
#include "game/combat/character.h"
#include "game/core/data_manager.h"
#include "game/core/event_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/level/map_spawner.h"
#include "game/movement/path_creator.h"
#include "game/ui/gui_manager.h"

namespace inkway {

INK_REGISTER(InGameScreen)


void InGameScreen::Awake() {
    if (redAlert) redAlert->SetActive(false);
    if (faultText) faultText->object().SetActive(false);
    // Hidden until a moment of the level shows it.
    if (btnHints) btnHints->object().SetActive(false);
    // The callback is static and captures nothing: it finds the current screen through GuiManager
    // when it fires, so it does not hold on to this one.
    MapElement::onHintsOpened = [] {
        if (GuiManager* g = GuiManager::Instance())
            if (InGameScreen* s = g->inGameScreen()) s->hideHintsButton();
    };
}

void InGameScreen::OnEnable() {
    DataManager* d = DataManager::Instance();
    if (d && d->userData && !d->userData->isTutorLevel)
        if (GuiManager* g = GuiManager::Instance()) g->SetInMainScreen(false);
}

void InGameScreen::Start() {
    // The limit as it stands now becomes the bar's full scale; timeBarDown later compares the
    // map's remaining time with it.
    if (MapElement* m = RunningMap(engine())) maxTimeBar = m->timeLimit;
    // The call goes by name, so renaming the method means changing this string and the entry in
    // Describe too. It first runs after 1 second, then 50 times a second.
    InvokeRepeating("timeBarDown", 1.0f, 0.02f);
}

bool InGameScreen::DrawingOpen() {
    if (!creator_)
        if (MapElement* m = RunningMap(engine())) creator_ = m->object().GetComponentInChildren<PathCreator>();
    return creator_ && creator_->canCall;
}

void InGameScreen::Update() {
    if (btnPause) {
        // Gone once the level is over, and behind its own menu.
        GuiManager* g = GuiManager::Instance();
        // The level counts as paused only while the popup is holding, so the button can return
        // before the popup object itself is inactive.
        bool show = !LevelOver() && !(g && g->levelPaused());
        if (btnPause->object().activeSelf() != show) btnPause->object().SetActive(show);
    }
    // Unscaled time lets the word expire even when game time is slowed or stopped. A fault at 10.0
    // with the default 1.8 seconds goes away at 11.8.
    if (faultUntil_ > 0 && engine().time.unscaledTime >= faultUntil_) {
        faultUntil_ = 0;
        if (faultText) faultText->object().SetActive(false);
    }
    bool open = DrawingOpen();
    if (faultUntil_ > 0 && !open) {  // the path went through after all
        faultUntil_ = 0;
        if (faultText) faultText->object().SetActive(false);
    }
    if (drawHint) {
        // The fault checks come first, so an expired word and the returning instruction change
        // over in the same frame.
        bool show = open && faultUntil_ == 0;
        if (drawHint->activeSelf() != show) drawHint->SetActive(show);
    }
}

void InGameScreen::ShowStrokeFault(StrokeFault why) {
    // Leaving before faultUntil_ is set matters: otherwise the instruction would give way to a
    // word that nobody sees.
    if (!faultText) return;
    const std::string& word = why == StrokeFault::StartMissed   ? startMissedText
                              : why == StrokeFault::WallTouched ? wallTouchedText
                                                                : finishMissedText;
    faultText->text = word;
    faultText->object().SetActive(true);
    faultUntil_ = engine().time.unscaledTime + faultSeconds;
    if (drawHint) drawHint->SetActive(false);
}

void InGameScreen::ShowRedAlert() {
    if (redAlert) redAlert->SetActive(true);
}

void InGameScreen::OnClick_ShowHints() {
    DataManager* d = DataManager::Instance();
    int count = d && d->userData ? d->userData->hints : 0;
    if (MapElement* m = RunningMap(engine())) m->OnClick_OpenHints();
    // A count above 0 also proves that d and its user data exist, and it keeps the number owned
    // from going below 0.
    if (count > 0) d->userData->hints -= 1;
    isBtnHintOn = true;
    EventManager::DisableObstacleEvent(10);
}

bool InGameScreen::LevelOver() const {
    Character* c = RunningPlayer(engine());
    // Without a player the level counts as still running, so pausing stays possible.
    if (!c) return false;
    PlayerState s = c->playerState;
    return s == PlayerState::Win || s == PlayerState::Lose || s == PlayerState::Die || s == PlayerState::Shock ||
           !c->Alive;
}

void InGameScreen::OnClick_Pause() {
    GuiManager* g = GuiManager::Instance();
    PausePopup* popup = g ? g->pausePopup.get() : nullptr;
    if (!popup || popup->object().activeSelf() || LevelOver()) return;
    popup->object().SetActive(true);
}

void InGameScreen::OnBackKey() {
    GuiManager* g = GuiManager::Instance();
    if (!g) return;
    if (SettingPopup* s = g->settingPopup.get(); s && s->object().activeSelf()) {
        s->OnClick_Close();
        return;
    }
    if (PausePopup* p = g->pausePopup.get(); p && p->object().activeSelf()) {
        // A popup that is up but no longer holding swallows the key, so the press neither resumes
        // twice nor pauses again.
        if (p->holding()) p->OnClick_Resume();
        return;
    }
    OnClick_Pause();
}

void InGameScreen::OnClick_Start() {
    if (GuiManager* g = GuiManager::Instance()) g->SetInMainScreen(false);
    showHintButton();
}

void InGameScreen::showPopup() {
    GuiManager* g = GuiManager::Instance();
    if (!g) return;
    g->SetInMainScreen(true);
    DataManager* d = DataManager::Instance();
    // The flag therefore stays true only on a tutorial level or when there is no user data.
    if (d && d->userData && !d->userData->isTutorLevel) g->SetInMainScreen(false);
}

// Called at the moments a hint helps (drawing opens, a stroke was refused, a replay):
// shown while a path can still be drawn on a map with hints that are not open yet.
void InGameScreen::showHintButton() {
    ink::Button* b = btnHints.get();
    MapElement* m = RunningMap(engine());
    if (!b || !m || !m->hints || m->hints->activeSelf() || !DrawingOpen()) return;
    RefreshHintsBadge();
    b->object().SetActive(true);
}

void InGameScreen::hideHintsButton() {
    if (btnHints) btnHints->object().SetActive(false);
}

std::string InGameScreen::HintsBadgeText(int hints) const {
    // 0 gives the free text, 99 is written out and 100 becomes "99+".
    if (hints <= 0) return freeHintText;
    return hints > 99 ? "99+" : std::to_string(hints);
}

void InGameScreen::RefreshHintsBadge() {
    DataManager* d = DataManager::Instance();
    int hints = d && d->userData ? d->userData->hints : 0;
    if (ink::Text* t = hintsBadge.get()) t->SetText(HintsBadgeText(hints));
    if (ink::Image* i = hintsBadgeImage.get()) i->color = hints > 0 ? hintsBadgeColor : freeHintColor;
}

void InGameScreen::timeBarDown() {
    MapElement* m = RunningMap(engine());
    if (!m) return;
    // This only displays the time; the countdown itself happens elsewhere. Drawing before the end
    // test lets the bar show the final value before the calls are cancelled.
    if (auto* bar = timeBar.get()) bar->SetValue(m->timeLimit, maxTimeBar);
    Character* c = RunningPlayer(engine());
    if (m->timeLimit <= 0 || (c && c->playerState == PlayerState::Win)) CancelInvoke();
}

}  // namespace inkway
