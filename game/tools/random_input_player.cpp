/*
 * Feeds random input to the game through the driver until a frame budget is spent. Run draws one
 * weighted action per turn of its loop, lets the matching method carry it out and count it, then
 * has CheckBoard look at the board if input is accepted. Every draw comes from the one generator
 * through Cell and Below, so adding, removing or reordering a draw changes all the play that
 * follows for a given seed.
 */
#include "game/tools/random_input_player.h"

#include <functional>

#include "engine/core/scene.h"
#include "engine/hosts/headless_host.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_input.h"
#include "game/tools/board_faults.h"
#include "game/tools/game_driver.h"

namespace game {
namespace {
// Faults past this number still raise faultCount; just their text is dropped.
constexpr size_t kFaultsKept = 8;
}  // namespace

RandomInputPlayer::RandomInputPlayer(GameDriver& driver, std::uint64_t seed)
    : driver_(driver), random_(seed) {}

// A position or distance in cells, from low up to but not including high.
double RandomInputPlayer::Cell(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

// A whole number from 0 to n - 1. n must be at least 1, or the distribution's range would be
// empty.
int RandomInputPlayer::Below(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

// The budget is tested between actions, so the last action can run past it; the report gives the
// frames that really ran, not the number asked for.
RandomInputPlayer::Report RandomInputPlayer::Run(long long frames) {
    const engine::Clock& clock = driver_.Host().GetScene().clock;
    const long long start = clock.frameCount;
    while (driver_.Running() && clock.frameCount - start < frames) {
        const int pick = Below(100);
        // The bounds are cumulative percentages: 45 gestures, 20 flicks, 15 clicks, 4 pauses, 2
        // restarts, 2 size switches, and 12 for idling 1 to 40 frames. A pick of 82, for instance,
        // is a pause.
        if (pick < 45)
            Gesture();
        else if (pick < 65)
            Flick();
        else if (pick < 80)
            ClickAnyButton();
        else if (pick < 84)
            Pause();
        else if (pick < 86)
            Restart();
        else if (pick < 88)
            SwitchSize();
        else
            driver_.Frames(1 + Below(40));
        CheckBoard();
    }
    report_.frames = clock.frameCount - start;
    return report_;
}

void RandomInputPlayer::Gesture() {
    // Anywhere from a cell off the board to a cell past it; the board may be 3 or 4 wide.
    if (!driver_.Press(Cell(-1.5, 4.5), Cell(-1.5, 4.5)).empty()) {
        // A refused press is not counted as a gesture, but still costs a frame.
        driver_.Frames(1);
        return;
    }
    ++report_.gestures;
    const int legs = 1 + Below(4);
    for (int leg = 0; leg < legs && driver_.Running(); ++leg) {
        if (Below(4) == 0) {
            driver_.Frames(1 + Below(90));  // held still
            continue;
        }
        // Along an axis or anywhere, slowly or at once.
        const bool onAxis = Below(3) != 0;
        // The whole leg is split evenly over its steps: 3 cells in 60 steps creep 0.05 a move, in
        // one step they jump at once. With across set the two distances swap axes, so an on-axis
        // leg runs vertically.
        const double dx = Cell(-3, 3), dy = onAxis ? 0 : Cell(-3, 3);
        const bool across = Below(2) == 0;
        // Half the legs take 1 to 3 steps, the others 1 to 60.
        const int steps = 1 + Below(Below(2) == 0 ? 3 : 60);
        // A refused move ends this leg only; the next leg still tries from there.
        std::string why;
        for (int i = 0; i < steps && why.empty() && driver_.Running(); ++i)
            why = driver_.MoveBy(across ? dy / steps : dx / steps, across ? dx / steps : dy / steps);
    }
    driver_.Release();
    // Sometimes the next input comes while pieces are still moving, sometimes after they settled.
    if (Below(2) == 0) driver_.Settle();
}

void RandomInputPlayer::Flick() {
    ++report_.flicks;
    const double x = Cell(-0.5, 3.5), y = Cell(-0.5, 3.5);
    const bool horizontal = Below(2) == 0;
    const double reach = Cell(-4, 4);
    driver_.Flick(x, y, horizontal ? x + reach : x, horizontal ? y : y + reach, 1 + Below(4));
}

void RandomInputPlayer::ClickAnyButton() {
    std::vector<engine::Button*> buttons;
    for (auto& root : driver_.Host().GetScene().Roots())
        for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true))
            buttons.push_back(button);
    // Below cannot draw from an empty list.
    if (buttons.empty()) return;
    ++report_.clicks;
    if (engine::UIInput::Click(*buttons[static_cast<size_t>(Below(static_cast<int>(buttons.size())))]))
        ++report_.takenClicks;
    driver_.Frames(1 + Below(20));
}

void RandomInputPlayer::Pause() {
    ++report_.pauses;
    const bool midGesture = Below(2) == 0;
    if (midGesture) {
        driver_.Press(Cell(0, 3), Cell(0, 3));
        driver_.MoveBy(Cell(-1.5, 1.5), 0);
    }
    driver_.Pause(true);
    driver_.Frames(1 + Below(5));
    if (midGesture) driver_.Release();  // lifted while away: only the finger knows
    driver_.Pause(false);
    driver_.Frames(1);
}

void RandomInputPlayer::Restart() {
    ++report_.restarts;
    driver_.Click("RestartButton");
    driver_.Frames(1 + Below(30));
    // One time in four the question is answered with no, so the cancelled path is played too.
    driver_.Click(Below(4) == 0 ? "RestartNo" : "RestartYes");
    driver_.Frames(1 + Below(30));
}

void RandomInputPlayer::SwitchSize() {
    ++report_.sizeSwitches;
    driver_.Click(Below(2) == 0 ? "Button4x4" : "Button3x3");
    driver_.Frames(1 + Below(30));
    driver_.Click(Below(4) == 0 ? "ButtonNo" : "ButtonYes");
    driver_.Frames(1 + Below(30));
}

void RandomInputPlayer::CheckBoard() {
    // A board is judged only while input is accepted, so boardChecks counts the checks made and
    // not the actions played.
    if (!driver_.Probe().InputAccepted()) return;
    ++report_.boardChecks;
    for (std::string& fault : FindBoardFaults(driver_.Host().GetScene())) {
        ++report_.faultCount;
        if (report_.faults.size() < kFaultsKept)
            report_.faults.push_back("frame " + std::to_string(driver_.Host().GetScene().clock.frameCount) +
                                     ": " + fault);
    }
}

}  // namespace game
