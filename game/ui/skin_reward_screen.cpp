/*
 * Runs one showing of the gift progress. OnEnable hides the buttons and animates from the stored
 * step to the next; when the count-up ends, OnProgressShown brings the buttons and, on the last
 * step, the gift. The new step is stored only when a button gets through OnlineGate: UpdateProcess
 * counts and saves it, then NextLevel moves on. Until then CurrentSkinProcess still holds the old
 * step, which is why the display code adds one itself.
 */
#include "game/ui/skin_reward_screen.h"

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "game/core/data_manager.h"
#include "game/level/gameplay_manager.h"
#include "game/ui/connectivity.h"
#include "game/ui/popup_gift_ui.h"
#include "game/ui/scale_on_enable.h"

namespace inkway {

INK_REGISTER(SkinRewardScreen)

namespace {
DataManager::UserData* Record() {
    DataManager* d = DataManager::Instance();
    return d ? d->userData : nullptr;
}

void SetActive(const ink::Weak<ink::Object>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// toClaim is the divisor of the progress fractions, and the picture ids used below run from 0 to
// 2.
std::string SkinRewardScreen::Validate() const {
    if (toClaim < 1) return "toClaim: must be at least 1, got " + std::to_string(toClaim);
    if (giftBoxSprites.size() < 3) return "giftBoxSprites: needs the three gift box pictures, got " + std::to_string(giftBoxSprites.size());
    return {};
}

// With eight steps, 1/8 gives 12.5 and reads "12%", while 3/8 gives 37.5 and reads "38%".
std::string SkinRewardScreen::PercentText(float value) {
    // rint rounds to nearest with ties to even in the default rounding mode.
    return std::to_string(std::lrint(double(value) * 100.0)) + "%";
}

void SkinRewardScreen::Awake() {
    if (giftGroup) giftGroup->object().SetActive(false);
    canvasGroup = GetComponent<ink::CanvasGroup>();
}

// An id outside the list leaves the present picture in place.
void SkinRewardScreen::ShowGiftBox(int id, bool nativeSize) {
    if (!giftImg || id < 0 || size_t(id) >= giftBoxSprites.size()) return;
    giftImg->sprite = giftBoxSprites[size_t(id)];
    if (nativeSize) giftImg->SetNativeSize();
}

void SkinRewardScreen::OnEnable() {
    SetActive(btnGetSkin, false);
    SetActive(btnContinue, false);
    for (auto& f : fireworks) SetActive(f, false);

    DataManager* d = DataManager::Instance();
    DataManager::UserData* u = Record();
    if (!d || !u) return;
    int process = u->CurrentSkinProcess;
    // With toClaim at 4 and three steps stored, this showing completes the gift, so continuing now
    // means turning it down.
    if (process + 1 == toClaim && txtContinue) txtContinue->text = "NO, THANKS";

    ink::Tweens& tw = engine().tweens();
    // The panel reads from its first frame: it is whole at once and only settles in
    // (a short zoom, or nothing with reduced motion); its buttons come once it has.
    if (canvasGroup) canvasGroup->alpha = 1;
    if (ink::Object* panel = skillPanel.get()) {
        ink::Transform& t = panel->transform();
        // Ends a zoom left from an earlier showing, which would otherwise pull against the scale
        // set here.
        tw.Kill(&t);
        if (ReducedMotion()) {
            t.SetLocalScale({1, 1, 1});
        } else {
            t.SetLocalScale({0.92f, 0.92f, 0.92f});
            tw.Scale(t, {1, 1, 1}, 0.3f)->SetEase(ink::Ease::OutBack)->SetLink(panel);
        }
    }
    // Needed after a showing that ended in a gift, where OnProgressShown hid it.
    if (processBgImg) processBgImg->object().SetActive(true);

    // The level advances as the screen shows, unless the win that shows it already did.
    if (levelAdvanced_) levelAdvanced_ = false;
    else d->UserLevelUp();

    // With one of four steps stored, the bar runs from 0.25 to 0.5 and the label from "25%" to
    // "50%".
    float last = float(process) / float(toClaim);
    float next = float(process + 1) / float(toClaim);
    if (processImg) processImg->SetFillAmount(last);
    if (txtProcess) txtProcess->text = PercentText(last);
    ShowGiftBox(u->currentImgID, false);

    ink::Weak<ink::Image> bar = processImg;
    tw.Float([bar] { return bar ? bar->fillAmount() : 0.0f; }, [bar](float v) { if (bar) bar->SetFillAmount(v); }, next, 1.0f)
        ->SetLink(&object());
    // The label holds only text, so the number being counted lives here, shared by the tween's
    // callbacks for as long as they exist.
    auto shown = std::make_shared<float>(last);
    ink::Weak<SkinRewardScreen> self(this);
    ink::Weak<ink::RichText> label = txtProcess;
    tw.Float([shown] { return *shown; }, [shown](float v) { *shown = v; }, next, 1.0f)
        ->SetLink(&object())
        ->OnUpdate([shown, label] { if (label) label->text = PercentText(*shown); })
        ->OnComplete([self, next] { if (self) self->OnProgressShown(next); });
}

void SkinRewardScreen::OnProgressShown(float next) {
    // An exact comparison works here: next is the computed fraction, not the tweened value, and a
    // step equal to toClaim divides to exactly 1.
    if (txtProcess) txtProcess->object().SetActive(next != 1.0f);
    // Comes before the record check and the gift branch, so the way on appears in each case.
    SetActive(btnContinue, true);
    DataManager::UserData* u = Record();
    if (!u) return;
    int step = u->CurrentSkinProcess + 1;
    if (step != toClaim) {
        // With toClaim at 4, step 1 shows picture 0, steps 2 and 3 show picture 1, and step 4 goes
        // on to the gift below.
        u->currentImgID = step < toClaim / 2 ? 0 : 1;
        ShowGiftBox(u->currentImgID, true);
        return;
    }
    // A gift is ready: the box opens and the gift view takes its place.
    if (processBgImg) processBgImg->object().SetActive(false);
    u->currentImgID = 2;
    ShowGiftBox(u->currentImgID, true);
    // Only the stored id goes back to the first box, ready for the next round; the open box stays
    // on screen because its sprite is already set.
    u->currentImgID = 0;
    bool still = ReducedMotion();
    if (!still)
        for (auto& f : fireworks) SetActive(f, true);
    u->CurrentItemProcessId += 1;
    engine().log.Info(std::to_string(u->CurrentItemProcessId));
    SetActive(btnGetSkin, true);

    ink::Tweens& tw = engine().tweens();
    if (giftImg) {
        ink::Weak<ink::Image> img = giftImg;
        // The box fades out over the same three seconds in which the gift fades in.
        tw.Float([img] { return img ? img->color.a : 0.0f; }, [img](float v) { if (img) img->color.a = v; }, 0.0f, 3.0f)
            ->SetLink(&object());
    }
    if (giftGroup) {
        ink::Weak<ink::CanvasGroup> g = giftGroup;
        g->object().SetActive(true);
        g->alpha = 0;
        tw.Float([g] { return g ? g->alpha : 1.0f; }, [g](float v) { if (g) g->alpha = v; }, 1.0f, 3.0f)
            ->SetLink(&g->object());
        if (still) {
            g->object().transform().SetLocalScale({1, 1, 1});  // the gift fades in where it stands
        } else {
            g->object().transform().SetLocalScale({0, 0, 0});
            tw.Scale(g->object().transform(), {1, 1, 1}, 3.0f)->SetEase(ink::Ease::OutBounce)->SetLink(&g->object());
        }
    }
}

void SkinRewardScreen::Onclick_NoThanks() {
    // Set before the gate, because OnClick_Retry reads it to know which button to repeat.
    lastAskedGift_ = false;
    ink::Weak<SkinRewardScreen> self(this);
    // The weak pointer makes a callback that arrives after the screen is gone do nothing. The
    // second callback hides the panel, which OnClick_ClosePopup brings back.
    OnlineGate(*this, NoInternetPopup, [self] { if (self) self->UpdateProcess(); },
               [self] { if (self) SetActive(self->skillPanel, false); });
}

void SkinRewardScreen::OnClick_GetSkin_Ads() {
    lastAskedGift_ = true;
    ink::Weak<SkinRewardScreen> self(this);
    OnlineGate(*this, NoInternetPopup, [self] { if (self) self->GetSkinAds(); });
}

void SkinRewardScreen::OnClick_Retry() {
    if (lastAskedGift_) OnClick_GetSkin_Ads();
    else Onclick_NoThanks();
}

void SkinRewardScreen::OnClick_ClosePopup() {
    SetActive(NoInternetPopup, false);
    SetActive(skillPanel, true);
}

void SkinRewardScreen::ShowAfterWin() {
    // Must be set before the object is activated: OnEnable reads the flag to skip its own
    // level-up, and clears it so that it covers one showing.
    levelAdvanced_ = true;
    object().SetActive(true);
}

void SkinRewardScreen::GetSkinAds() {
    DataManager* d = DataManager::Instance();
    if (d && d->userData && giftGroup) {
        // The gift and the step that completes it land together: a kill between them
        // cannot leave a gift taken with its step still to come (and paid again).
        DataManager::SaveBatch batch(*d);
        if (auto* gift = giftGroup->GetComponent<PopupGiftUI>()) d->AddItem(gift->itemsGift);
        // Passing false keeps NextLevel out of the batch; it is called below, after the batch's
        // scope has closed.
        UpdateProcess(false);
    }
    NextLevel();
}

void SkinRewardScreen::UpdateProcess(bool reload) {
    if (DataManager::UserData* u = Record()) {
        u->CurrentSkinProcess += 1;
        // Wraps before the save, so with toClaim at 4 the stored count goes 0, 1, 2, 3 and back to
        // 0. A declined gift takes this path too, and the next round starts from nothing.
        if (u->CurrentSkinProcess == toClaim) u->CurrentSkinProcess = 0;
        // Every step is saved, so the count kept is the count the player saw.
        DataManager::Instance()->SaveUserData();
    }
    if (reload) NextLevel();
}

void SkinRewardScreen::NextLevel() {
    if (auto* g = GameplayManager::Instance()) g->NextLevel();
}

}  // namespace inkway
