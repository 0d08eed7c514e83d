/*
 * Draws the levels as a winding trail and starts the one that is tapped. OnEnable calls Refresh,
 * which builds the nodes and dots when their number does not match the level list and then
 * recolours them from the saved progress. Build and Refresh share NodePosition, so nodes, dots and
 * scrolling agree on where a level is. A tap goes to PlayLevel, which either uncovers the level
 * already laid out or stores the choice and reloads, after the online gate for levels past the
 * first. Level indices count from 0, while the numbers shown count from 1.
 */
#include "game/ui/level_map_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "game/core/data_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/level/level_stars.h"
#include "game/presentation/effect_manager.h"
#include "game/ui/connectivity.h"
#include "game/ui/gui_manager.h"
#include "game/ui/main_screen.h"

namespace inkway {

INK_REGISTER(LevelMapScreen)

namespace {
// Gives null when the path or the component is missing, so a prefab may leave out pieces; the
// callers test each one.
template <class T>
T* Part(ink::Object& root, const std::string& path) {
    ink::Transform* t = root.transform().Find(path);
    return t ? t->object().GetComponent<T>() : nullptr;
}
ink::Object* PartObject(ink::Object& root, const std::string& path) {
    ink::Transform* t = root.transform().Find(path);
    return t ? &t->object() : nullptr;
}
}  // namespace

std::string LevelMapScreen::Validate() const {
    // At 0 the levels would lie on one line, and below 0 the trail would run downwards out of the
    // content.
    if (rowHeight <= 0) return "rowHeight: must be above 0";
    if (dotsBetween < 0) return "dotsBetween: must be 0 or more";
    return {};
}

ink::Vec2 LevelMapScreen::NodePosition(int i) const {
    // The trail winds gently from side to side, so the eye follows it upwards.
    return {swing * std::sin(float(i) * 0.9f), endMargin + rowHeight * float(i)};
}

void LevelMapScreen::Build(int levels) {
    for (auto& n : nodes_)
        if (n.root) engine().Destroy(n.root.get());
    for (auto& d : dots_)
        if (d) engine().Destroy(d.get());
    nodes_.clear();
    dots_.clear();
    dotSegment_.clear();
    dotAt_.clear();
    // The old objects and lists are already gone here, so without a prefab the map is left empty.
    if (!content || !nodePrefab) return;
    // Stretched across and pinned at the bottom, the content can grow upwards; its bottom centre
    // is the origin NodePosition counts from.
    content->anchorMin = {0, 0};
    content->anchorMax = {1, 0};
    content->pivot = {0.5f, 0};
    // Ten levels need nine rows plus a margin at each end. The max keeps an empty list from taking
    // a row away.
    content->sizeDelta.y = 2 * endMargin + rowHeight * float(std::max(0, levels - 1));
    ink::Transform* parent = &content->transform();
    auto place = [](ink::Object& o, ink::Vec2 at) {
        ink::UiRect* rp = o.GetComponent<ink::UiRect>();
        if (!rp) return;
        ink::UiRect& r = *rp;
        r.anchorMin = r.anchorMax = {0.5f, 0};
        r.anchoredPosition = at;
    };
    // The trail first, so the levels draw over it; a dot that would sit under a level's
    // disc or its stars is left out.
    auto clear = [&](ink::Vec2 p) {
        // Every level is tested, not just the two ends of the stretch, because the winding trail
        // can pass near others.
        for (int j = 0; j < levels; ++j) {
            ink::Vec2 c = NodePosition(j);
            float dx = p.x - c.x, dy = p.y - c.y;
            if (dx * dx + dy * dy < discClear * discClear) return false;
            // The stars take a box below the level's centre: starsClear.x to either side and
            // starsClear.y down.
            if (std::fabs(dx) < starsClear.x && dy < 0 && dy > -starsClear.y) return false;
        }
        return true;
    };
    if (dotPrefab)
        for (int i = 0; i + 1 < levels; ++i)
            for (int k = 1; k <= dotsBetween; ++k) {
                // With 3 dots t is 0.25, 0.5 and 0.75, so no dot lands on a level itself.
                float t = float(k) / float(dotsBetween + 1);
                ink::Vec2 a = NodePosition(i), b = NodePosition(i + 1);
                ink::Vec2 at = a + (b - a) * t;
                if (!clear(at)) continue;
                ink::Object* d = engine().Instantiate(*dotPrefab, parent);
                place(*d, at);
                // The three lists grow together and share one index: the object, the level its
                // stretch starts from and its position. Refresh relies on that.
                dots_.emplace_back(d);
                dotSegment_.push_back(i);
                dotAt_.push_back(at);
            }
    for (int i = 0; i < levels; ++i) {
        ink::Object* o = engine().Instantiate(*nodePrefab, parent);
        o->name = "Level" + std::to_string(i + 1);
        place(*o, NodePosition(i));
        Node n;
        n.root = o;
        n.disc = Part<ink::Image>(*o, "Disc");
        n.number = Part<ink::Text>(*o, "Disc/Number");
        n.lock = PartObject(*o, "Disc/Lock");
        n.ring = PartObject(*o, "Ring");
        n.here = PartObject(*o, "Here");
        // A missing star is stored as an empty entry, so the index still matches the star's
        // number.
        for (int s = 0; s < kMaxStars; ++s) n.stars.emplace_back(Part<ink::Image>(*o, "Stars/Star" + std::to_string(s)));
        // The authored height is kept because Refresh lowers the row from it each time; lowering
        // the current height would add up.
        if ((n.starRow = Part<ink::UiRect>(*o, "Stars"))) n.starRowY = n.starRow->anchoredPosition.y;
        if (auto* b = Part<ink::Button>(*o, "Disc")) {
            // The listener holds the screen weakly, so a tap that outlives it does nothing.
            ink::Weak<LevelMapScreen> self(this);
            b->AddListener([self, i] { if (self) self->PlayLevel(i); }, PlayHandler(i));
        }
        if (n.number) n.number->text = std::to_string(i + 1);
        nodes_.push_back(std::move(n));
    }
}

void LevelMapScreen::OnEnable() {
    if (NoInternetPopup) NoInternetPopup->SetActive(false);
    DataManager* d = DataManager::Instance();
    stillRing_ = d && d->IsReducedMotionOn();
    // Refresh has to come before centring: it sets current_ and, through Build, the height of the
    // content.
    Refresh();
    if (scroll) scroll->CenterOn(NodePosition(current_).y);
}

void LevelMapScreen::Refresh() {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData || !d->assetManager) return;
    int levels = int(d->assetManager->levels.size());
    if (int(nodes_.size()) != levels) Build(levels);
    // A saved level past the end is pulled back to the last one: with 20 levels, 20 becomes 19.
    // With no levels the result is 0.
    current_ = std::clamp(d->userData->CurrentLevel, 0, std::max(0, levels - 1));
    int total = 0;
    const float hereScale = 1.15f;  // the current level stands out a little larger
    for (int i = 0; i < int(nodes_.size()); ++i) {
        Node& n = nodes_[size_t(i)];
        // With current_ at 4, levels 0 to 4 are open and 5 onwards are locked.
        bool reached = i <= current_, current = i == current_;
        int stars = d->StarsOf(i);
        total += stars;
        // Told apart by shape as well as colour: a lock instead of the number, a ring
        // and a marker on the current level, hollow stars for those not won.
        if (n.disc) {
            n.disc->color = current ? currentColor : reached ? reachedColor : lockedColor;
            if (auto* b = n.disc->object().GetComponent<ink::Button>()) b->interactable = reached;
        }
        if (n.number) n.number->object().SetActive(reached);
        if (n.lock) n.lock->SetActive(!reached);
        if (n.ring) n.ring->SetActive(current);
        if (n.here) n.here->SetActive(current);
        for (int s = 0; s < int(n.stars.size()); ++s) {
            if (!n.stars[size_t(s)]) continue;
            ink::Image& img = *n.stars[size_t(s)];
            img.object().SetActive(reached);
            bool won = s < stars;
            img.sprite = won ? earnedSprite : missedSprite;
            img.color = won ? earnedColor : missedColor;
        }
        if (ink::UiRect* row = n.starRow.get()) row->anchoredPosition.y = n.starRowY - (current ? currentStarsDrop : 0);
        // Setting the scale on each node also returns the previously current one to normal size.
        if (n.root) n.root->transform().SetLocalScale({current ? hereScale : 1.0f, current ? hereScale : 1.0f, 1});
    }
    const ink::Vec2 here = NodePosition(current_);
    for (int k = 0; k < int(dots_.size()); ++k) {
        if (!dots_[size_t(k)]) continue;
        // Out from under the current level's lowered stars.
        float dx = dotAt_[size_t(k)].x - here.x, dy = dotAt_[size_t(k)].y - here.y;
        // The same box as in Build, but lowered and enlarged for the current level: a starsClear.y
        // of 40 and a drop of 10 reach 57.5 down. Dots outside it are switched back on, which
        // matters once the current level moves.
        dots_[size_t(k)]->SetActive(!(std::fabs(dx) < starsClear.x * hereScale && dy < 0 &&
                                      dy > -(starsClear.y + currentStarsDrop) * hereScale));
        // Walked: the stretches up to the current level.
        bool walked = dotSegment_[size_t(k)] < current_;
        // With current_ at 3, stretches 0 to 2 are solid and the one leaving level 3 is hollow.
        if (ink::Object* hollow = PartObject(*dots_[size_t(k)], "Hollow")) hollow->SetActive(!walked);
        if (ink::Object* solid = PartObject(*dots_[size_t(k)], "Solid")) solid->SetActive(walked);
    }
    if (totalText) totalText->text = std::to_string(total) + "/" + std::to_string(kMaxStars * levels);
    if (doneBanner) doneBanner->SetActive(d->AllLevelsDone());
}

void LevelMapScreen::Update() {
    // The level to play next breathes, so it is found at a glance.
    if (current_ < 0 || current_ >= int(nodes_.size()) || !nodes_[size_t(current_)].ring) return;
    float t = engine().time.unscaledTime;
    // The ring swings between 0.94 and 1.06 of its size about every 1.6 seconds, or stands still
    // with reduced motion.
    float s = stillRing_ ? 1.0f : 1.0f + 0.06f * std::sin(t * 4.0f);
    nodes_[size_t(current_)].ring->transform().SetLocalScale({s, s, 1});
}

void LevelMapScreen::OnClick_Close() {
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    object().SetActive(false);
}

void LevelMapScreen::OnClick_ClosePopup() {
    if (NoInternetPopup) NoInternetPopup->SetActive(false);
}

void LevelMapScreen::OnClick_Retry() {
    // Goes through PlayLevel again, so the level and the connection are checked afresh.
    if (asked_ >= 0) PlayLevel(asked_);
}

void LevelMapScreen::PlayLevel(int level) {
    DataManager* d = DataManager::Instance();
    // Locked levels are refused here as well as by their buttons, and asked_ is set only after
    // this test, so a retry repeats an accepted choice.
    if (!d || !d->userData || level < 0 || level > current_ || level >= int(nodes_.size())) return;
    if (auto* fx = EffectManager::Instance()) fx->PlayButtonSound();
    asked_ = level;
    GuiManager* g = GuiManager::Instance();
    // Without a main screen to hand over to, even this level takes the reload below.
    if (level == d->PlayingLevel() && g && g->mainScreen) {
        // The level already laid out behind the map: play it as tap to play does.
        object().SetActive(false);
        g->mainScreen->OnClick_TapToFight();
        return;
    }
    // The gate may call this after a delay, so it captures only the level number and looks the
    // managers up again.
    auto start = [level] {
        DataManager* dm = DataManager::Instance();
        if (!dm || !dm->userData) return;
        dm->PlayLevel(level);
        // Straight into play once the level scene has the chosen map.
        dm->userData->isPlaying = true;
        // The replay comes last, since GuiManager::Start reads isPlaying to open the in-game
        // screen directly.
        if (auto* gm = GameplayManager::Instance()) gm->ReplayGame();
    };
    // The first level can always be played offline.
    if (level == 0) {
        start();
        return;
    }
    // If the check fails, start is not run and the popup appears; asked_ keeps the level for
    // OnClick_Retry.
    OnlineGate(*this, NoInternetPopup, start);
}

}  // namespace inkway
