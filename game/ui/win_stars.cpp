/*
 * Rates the level when the win panel opens and animates the result. OnEnable gathers a StarScore
 * from the running map, the player, the in-game screen and the configuration, then derives the
 * star count and the three slot flags from it. A win is also written to the player record. Show
 * sets the captions and icons with the stars shrunk to nothing, and Update grows them one after
 * another, measured from shownAt_ in unscaled time.
 */
#include "game/level/running_level.h"
#include "game/ui/win_stars.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "game/combat/character.h"
#include "game/core/data_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/map_element.h"
#include "game/movement/path_creator.h"
#include "game/presentation/effect_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/in_game_screen.h"

namespace inkway {

INK_REGISTER(WinStars)

StarScore WinStars::Score() const {
    // A source that cannot be found leaves its field at the StarScore default, so a missing map,
    // player or screen does not stop the rating.
    StarScore s;
    MapElement* m = RunningMap(engine());
    Character* c = RunningPlayer(engine());
    s.won = c && c->playerState == PlayerState::Win;
    if (m) {
        if (PathCreator* pc = m->pathCreator()) s.ink = std::max(0, pc->acceptedInk());
        // The map's timeLimit is read as the time still left, which is why the full clock has to
        // come from the in-game screen below.
        s.timeLeft = std::max(0.0f, m->timeLimit);
    }
    // The whole clock as the in-game screen took it on its first frame.
    if (GuiManager* g = GuiManager::Instance())
        if (InGameScreen* screen = g->inGameScreen()) s.timeLimit = screen->maxTimeBar;
    s.inkPar = RunningInkPar(const_cast<WinStars*>(this)->engine());
    if (DataManager* d = DataManager::Instance(); d && d->assetManager) {
        s.timeShare = d->assetManager->starTimeShare;
        // The unset marker stays in the score; the log entry is the only other sign of the missing
        // setting.
        if (s.timeShare == AssetManager::kUnset)
            const_cast<WinStars*>(this)->engine().log.Error(
                "config/asset_manager.json: field \"starTimeShare\" is missing: no level gives its third star");
    }
    return s;
}

void WinStars::OnEnable() {
    StarScore s = Score();
    earned_ = StarsFor(s);
    // The flags must be filled before Show, which picks each star's sprite and colour from them.
    slot_[0] = s.won;
    slot_[1] = InkStar(s);
    slot_[2] = TimeStar(s);
    DataManager* d = DataManager::Instance();
    bool last = false;
    if (d && d->userData && s.won) {
        int level = d->PlayingLevel();
        // The size is made an int before subtracting, so an empty list gives -1 and not a huge
        // unsigned number. With 40 levels the last index is 39.
        last = d->assetManager && level == int(d->assetManager->levels.size()) - 1;
        // After a replay, and after the last level, the next screen is the level map.
        if (d->IsReplaying() || last) d->showLevelMapNext = true;
        // Reached only on a win, so opening the panel in another state leaves the record
        // untouched.
        d->RaiseStars(level, earned_);
        engine().log.Info("Stars: " + std::to_string(earned_) + " (ink " + std::to_string(s.ink) + " of par " +
                          std::to_string(s.inkPar) + ", " + std::to_string(int(s.timeLeft)) + " of " +
                          std::to_string(int(s.timeLimit)) + " s left)");
    }
    if (doneText) doneText->object().SetActive(last);
    Show(s);
    shownAt_ = engine().time.unscaledTime;
}

void WinStars::Show(const StarScore& s) {
    // Rounds to the nearest second, so 12.6 reads "TIME 13s", while the log line in OnEnable cuts
    // it to 12.
    auto num = [](float v) { return std::to_string(int(std::lround(v))); };
    const std::string words[kMaxStars] = {
        "WIN",
        s.inkPar > 0 ? "INK " + std::to_string(s.ink) + "/" + std::to_string(s.inkPar) : "INK",
        "TIME " + num(s.timeLeft) + "s",
    };
    // Both lists may be shorter than kMaxStars or hold empty entries. The caption is set before
    // the star is checked, so it gets its text even where no star image exists.
    for (int i = 0; i < kMaxStars; ++i) {
        if (i < int(captions.size()) && captions[size_t(i)]) captions[size_t(i)]->text = words[i];
        if (i >= int(stars.size()) || !stars[size_t(i)]) continue;
        ink::Image& img = *stars[size_t(i)];
        img.sprite = slot_[i] ? earnedSprite : missedSprite;
        img.color = slot_[i] ? earnedColor : missedColor;
        // Hidden by scale until Update reaches this star's turn.
        img.transform().SetLocalScale({0, 0, 1});
    }
}

void WinStars::Update() {
    // Each star pops in turn: grows past its size and settles.
    float t = engine().time.unscaledTime - shownAt_;
    // This goes on after the last pop and writes full size every frame, so a scale set on a star
    // from elsewhere does not last.
    for (int i = 0; i < kMaxStars && i < int(stars.size()); ++i) {
        if (!stars[size_t(i)]) continue;
        // With a delay of 0.35 and a length of 0.3, the second star runs from 0.70 to 1.00 s. At
        // 0.85 s u is 0.5, k is 1.35 and the scale 0.675. The clamp holds a star at 0 before its
        // turn and at 1 afterwards.
        float u = std::clamp((t - popDelay * float(i + 1)) / popSeconds, 0.0f, 1.0f);
        float k = u < 1 ? 1.0f + 0.35f * std::sin(u * 3.14159265f) : 1.0f;
        float scale = u * k;
        stars[size_t(i)]->transform().SetLocalScale({scale, scale, 1});
    }
}

}  // namespace inkway
