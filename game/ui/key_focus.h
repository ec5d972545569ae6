// The game by keys: a focus ring over the board's cells and the buttons that take a click now. The
// arrows move it over the cells (Tab and Shift+Tab over the cells, then the buttons); Space or Enter
// picks up the focused piece, the arrows then carry it along its row or column one cell a press (the
// first one fixes the axis, as a drag's first move does), Space or Enter drops it and Escape puts it
// back, all through KeyCarry, so the drag controller makes the move the same drag would. On a button
// Space or Enter presses it; Escape presses an open panel's Close or a question's No.
//
// Scan mode, a setting for a player with a single switch: the focus steps on its own every
// ScanSeconds (over the cells and buttons, and, while a piece is held, over the cells of its row and
// column and its own cell) and Space or Enter selects: a piece is picked up, a button pressed, a cell
// of the held piece's line becomes where it is carried to (its own cell puts it back).
//
// The ring shows from the first key (always in scan mode) until the next touch of the screen; what
// the focus lands on is said through the announcer.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/drawing/keys.h"
#include "engine/math/vec.h"
#include "engine/ui/button.h"
#include "game/core/vector2_int.h"
#include "game/input/key_carry.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class InputManager;

class KeyFocus : public engine::Behaviour<KeyFocus> {
public:
    float ScanSeconds = 1;
    // The ring's colour on a cell or a button, and around a piece that is carried.
    engine::Color RingColor{1.f, 0.76f, 0.03f, 1};
    engine::Color CarryColor{0.16f, 0.78f, 1.f, 1};
    // Its bars' width, and the dark edge around them that keeps it seen on the light and the dark
    // theme (reference units).
    float RingWidth = 10;
    float EdgeWidth = 4;

    // The switch lives in the preferences (off unless the player turned it on); a change is written
    // at once.
    static constexpr const char* kScanPreference = "scanOn";
    static bool ScanOn();
    static void SetScanOn(bool on);

    // One thing the focus can be on.
    struct Target {
        std::optional<Vector2Int> cell;
        engine::Ref<engine::Button> button;
        bool operator==(const Target& other) const { return cell == other.cell && button == other.button; }
    };

    void Awake() override;
    void Update() override;

    // What the focus is on; none before the first key, or once nothing is there to focus.
    std::optional<Vector2Int> FocusedCell() const { return focus.cell; }
    engine::Button* FocusedButton() const { return focus.button.Get(); }
    bool RingShown() const;
    const KeyCarry& Carry() const { return carry; }
    // In focus order: the board's cells that a press would reach (reading order, top row first),
    // then the buttons that take a click now (top to bottom, left to right).
    std::vector<Target> Targets() const;
    // What a screen reader calls the button: its spoken name and the words on it.
    static std::string ButtonName(const engine::Button& button);

private:
    // Answers whether the key moved the pointer the drag controller reads (one such key a frame).
    bool Handle(engine::KeyPress press, InputManager* input);
    bool HandleCarrying(engine::KeyPress press, InputManager& input);
    void MoveOnBoard(int dx, int dy);
    void MoveInOrder(int step, bool buttonsOnly);
    void Select(InputManager* input);
    void Cancel();
    // Clicks the button as a finger would; while the UI's touches are shut for a moment, tries again
    // each frame for a while.
    void Press(engine::Button& button);
    void RetryPress();
    bool Reachable(const Target& target) const;
    void FocusDefault(bool say = true);
    void SetFocus(const Target& target);
    void SayFocus();
    void Scan(InputManager* input);
    std::vector<Vector2Int> ScanLine() const;
    bool FollowRoute(InputManager& input);
    void BuildRing();
    void PlaceRing();
    std::string CellWords(Vector2Int cell) const;
    // Clicks the button; a button still in focus after its click whose words changed (a switch) says
    // them again.
    bool ClickAndSay(engine::Button& button);

    KeyCarry carry;
    Target focus;
    bool keysInUse = false;  // a key came since the last touch of the screen
    bool sayFocusLater = false;
    std::deque<engine::KeyPress> pending;
    // Scan mode's way to the chosen cell: the steps still to make, then the drop.
    std::deque<Vector2Int> route;
    bool dropAfterRoute = false;
    float scanElapsed = 0;
    engine::Ref<engine::Button> clickWaiting;
    // The buttons that had the focus when a panel over them took it, innermost last: closing the
    // panel gives the focus back to the button that opened it.
    std::vector<engine::Ref<engine::Button>> openers;
    float clickWaited = 0;
    engine::Ref<engine::SceneObject> ringObject;
    engine::Ref<engine::RectTransform> ringRect;
    std::vector<engine::Ref<engine::Image>> ringBars;
};

}  // namespace game
