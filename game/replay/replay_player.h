// Plays a replay code back in a fresh scene: the level begins where the recorded one began (the
// random source's seed and draws, the board size, the piece table), and the recorded gestures go to
// the drag controller in place of the pointer, at the game's pace: each after the wait it had, each
// step in a frame of its own. Before each press the board and the random source are checked against
// the recording; a replay that went elsewhere stops there and says so. A bar at the top shows the
// progress and offers pause and speed (1x, 2x, 4x: the game's time scale); the rest of the screen
// takes no touches while it plays.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "game/core/singleton_behaviour.h"
#include "game/input/gesture_step.h"
#include "game/persistence/player_progress.h"
#include "game/replay/replay_code.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class ReplayPlayer : public SingletonBehaviour<ReplayPlayer>, public GestureFeed {
public:
    enum class Outcome { Playing, Same, Diverged };

    // The longest wait between two gestures a replay keeps, in 1/60 s: a player who left the game
    // alone for minutes is not waited for.
    static constexpr std::uint32_t kLongestWaitTicks = 180;
    // The longest time the game may keep input shut while the replay waits for it, in 1/60 s: far
    // beyond the longest settling of a board. A replay kept waiting longer stops and says where.
    static constexpr std::uint32_t kLongestShutTicks = 60 * 60;

    ReplayCode code;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The level manager's moment before it makes the level: the first one is the recorded game's.
    void LevelBegins();
    void FeedFrame(InputManager& input, float seconds) override;

    Outcome State() const { return outcome; }
    // What happened, for the player (and the command line): the result, or where and why it stopped.
    const std::string& Message() const { return message; }
    // Done: moves made so far, of all recorded.
    int GesturesDone() const { return static_cast<int>(next); }
    double Progress() const;
    bool Paused() const { return paused; }
    float Speed() const { return speed; }
    void SetPaused(bool pause);
    // 1x, 2x, 4x and back to 1x.
    void NextSpeed();

private:
    bool begun = false;
    std::size_t next = 0;  // the gesture to play next
    std::size_t step = 0;  // within the gesture being played
    bool inGesture = false;
    double waited = 0;        // ticks of open input since the last gesture ended
    double unaskedTicks = 0;  // ticks of game time since input was last open
    double playedTicks = 0, totalTicks = 1;
    bool paused = false;
    float speed = 1;
    Outcome outcome = Outcome::Playing;
    std::string message;
    engine::Ref<engine::RectTransform> fill;
    engine::Ref<engine::Text> status;
    engine::Ref<engine::Text> pauseLabel;
    engine::Ref<engine::Text> speedLabel;

    void BuildBar();
    void ShowState();
    void RebuildTable();
    bool StartGesture(InputManager& input);
    // Feeds the held gesture's next step; the gesture counts as done before its last step is fed.
    void FeedNextStep(InputManager& input);
    // The held gesture has no steps left and has not ended: where an unfinished recording stops, or
    // a recording that lost the gesture's end.
    void StepsRanOut();
    void EndGesture();
    void Finish(const std::string& why);
    void Stop(const std::string& why);
    void OnLevelLoose();
};

// The record a replay's scratch data directory starts from: a player past the tutorial at the
// recorded level, with the recorded best score, and no level to restore.
PlayerProgress ReplayStartRecord(const ReplayCode& code);

// Writes into the data directory (a scratch one) what the replay's run starts from: the record of
// ReplayStartRecord and the recorded preferences. False when either cannot be written.
bool PrepareReplayData(const ReplayCode& code);

// Adds the player of `code` to a game scene just built (before its first frame).
ReplayPlayer& InstallReplay(engine::Scene& scene, const ReplayCode& code);

// The code in `text`: a code, a link holding one, or the name of a file that holds either. Refused
// (with the reason in `error`) when it cannot be read, is damaged, or another build or configuration
// recorded it.
std::optional<ReplayCode> ReadReplayArgument(const std::string& text, std::string& error);

}  // namespace game
