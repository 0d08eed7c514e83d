// What the play (movement, combat, vision, elements, presentation) asks of the screens,
// without reaching into them: the screen flow (GuiManager) answers. Current() is null
// where there are no screens (tools, small test scenes), and callers then do nothing.
#pragma once

namespace ink {
class Canvas;
}

namespace inkway {

// Why a stroke was not taken; the player is told once per stroke.
enum class StrokeFault { StartMissed, WallTouched, FinishMissed };

class ScreenRequests {
public:
    // The running scene's screens; defined beside them (game/ui/gui_manager.cpp).
    static ScreenRequests* Current();

    // The player is still on the main screen: a stroke there does not start a level.
    virtual bool InMainScreen() const = 0;
    // The level stands still behind the pause menu: no drawing, no game time.
    virtual bool levelPaused() const = 0;
    // The interface's canvas, for sizes in its units (null without one).
    virtual ink::Canvas* canvas() const = 0;

    // A stroke long enough to count: the in-game screen takes over.
    virtual void OnTapToFight() = 0;
    // The character won or lost: the end-game screen, after its delay.
    virtual void OnEndgame(bool win) = 0;
    // The finale is over: the win panel opens.
    virtual void OpenWinPanel() = 0;
    // The hints button, hidden while a long stroke is drawn.
    virtual void ShowHintButton(bool shown) = 0;
    virtual void ShowStrokeFault(StrokeFault why) = 0;
    // A balloon popped or a camera saw the character: the screen flashes red.
    virtual void ShowRedAlert() = 0;

protected:
    ~ScreenRequests() = default;
};

}  // namespace inkway
