// What the command line reads from the running game and the few game actions it takes: the board's
// values and cells on screen, whether input would be accepted, the open screens, the dump record.
// Everything here looks the game up without creating anything (a missing manager reads as none), so
// reading never changes the run.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "game/core/game_state.h"
#include "game/core/vector2_int.h"

namespace engine {
class Button;
class Scene;
}  // namespace engine

namespace game {

class Board;
class GUIScreen;

// Columns from the left, each from the bottom up; 0 for an empty slot.
using BoardValues = std::vector<std::vector<std::int64_t>>;

class GameProbe {
public:
    explicit GameProbe(engine::Scene& scene) : scene_(scene) {}

    Board* CurrentBoard() const;
    // Columns and rows of the current board; (0, 0) without one.
    Vector2Int BoardSize() const;
    BoardValues Values() const;
    std::optional<GameState> State() const;
    // The running level's score (0 without a gameplay manager).
    int Score() const;

    // The screen point (pixels, bottom-left origin) over the centre of cell (x, y) of the current
    // board; fractional cells lie between the centres. None without a board or a camera.
    std::optional<engine::Vec2> CellToScreen(double x, double y) const;

    // A new gesture would be taken now: the board has settled, input is enabled and not locked.
    bool InputAccepted() const;
    // A win or lose screen is open (what a player waits for instead of input).
    bool ResultScreenOpen() const;
    // The open win or lose screen (not one already closing), and its "Next" button.
    GUIScreen* ResultScreen() const;
    engine::Button* ResultNextButton() const;
    // The level has been lost (its lose sequence has begun).
    bool LevelLost() const;
    // The open gameplay HUD (the newest one not closing); none between levels.
    GUIScreen* GameplayHud() const;
    // What the HUD shows, read from its own text objects rather than the game's state, so a display
    // that disagrees with the state shows up: {"level":"...","score":"...","best":"...","moves":"..."}
    // (a hidden or missing text reads null); null without a HUD.
    nlohmann::ordered_json HudTexts() const;
    // The screens the screen manager has open, in the order they were opened.
    std::vector<GUIScreen*> Screens() const;
    std::vector<std::string> OpenScreens() const;

    // The button on the active scene object of that name; none, with the reason in `why`, when there
    // is no such object, it is hidden, or it carries no button.
    engine::Button* FindButton(const std::string& name, std::string& why) const;

    // The group size at which equal neighbours merge (the merge rule's CountedGroupSize says from
    // which a merge counts).
    int MergeThreshold() const;

    // {"frame":F,"state":...,"level":L,"score":S,"best":B,"lives":N,"combo":C,"size":[W,H],
    //  "board":[[...]],"screens":[...],"hud":{...},"theme":T,"table":[...]}
    nlohmann::ordered_json Dump() const;

    // The in-game restart, as the HUD's restart question answered Yes: the record is saved without the
    // board and a fresh board of the same size starts.
    void Restart() const;

private:
    engine::Scene& scene_;
};

}  // namespace game
