/*
 * Draws a one-line warning while DataManager reports a problem, and nothing otherwise; a setting
 * problem takes precedence over a save problem.
 */
#include "game/ui/save_notice.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/core/data_manager.h"

namespace inkway {

INK_REGISTER(SaveNotice)

std::string SaveNotice::Text() {
    DataManager* d = DataManager::Instance();
    if (!d || !d->userData) return "";
    std::string setting = d->settingProblem();
    if (!setting.empty()) return setting;
    std::string why = d->saveProblem();
    return why.empty() ? "" : "Progress cannot be saved: " + why;
}

void SaveNotice::OnGUI() {
    std::string text = Text();
    if (text.empty()) return;
    // Small and low, inside the safe area: clear of the buttons and the time bar.
    ink::Vec2 screen = engine().screenSize;
    const auto& safe = engine().safeArea;
    // The tighter of width and height decides, with a floor of 12: 1000 by 2000 gives min(32, 36)
    // = 32.
    float size = std::max(12.0f, std::min(screen.x * 0.032f, screen.y * 0.018f));
    ink::OverlayLabel l;
    // Half a text size stays free at either side, and 0.4 of one (1.9 - 1.5) below.
    l.rect = {safe.left + size * 0.5f, screen.y - safe.bottom - size * 1.9f, screen.x - safe.left - safe.right - size,
              size * 1.5f};
    l.fontSize = size;
    l.alignment = ink::TextAnchor::MiddleCenter;
    l.text = text;
    l.color = {1, 0.93f, 0.6f, 1};
    ink::GuiLabelShadowed(engine(), l, {0, 0, 0, 0.85f});
}

}  // namespace inkway
