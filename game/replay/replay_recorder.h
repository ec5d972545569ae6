// Records every game past the tutorial as a replay code: where its level began (the random source's
// seed and draws, the board size, the piece table), each gesture the drag controller took, whatever
// made it, the changes of the sound switch, and the game's result. Recording reads and never changes: the
// game plays as it would without it. A level restored from a save (begun in another run) and the tutorial are
// not recorded.
#pragma once

#include <string>

#include "game/core/singleton_behaviour.h"
#include "game/input/gesture_step.h"
#include "game/replay/handler_order.h"
#include "game/replay/replay_code.h"

namespace game {

struct InputData;

class ReplayRecorder : public SingletonBehaviour<ReplayRecorder>, public GestureRecorder {
public:
    // Put before the address of a page that opens replays ("https://host/path/?replay="); empty: a
    // link is the window's command line.
    static std::string linkBase;

    void Awake() override;
    void OnDestroy() override;

    // The code of the last game that reached its end; empty before one did, or when it could not be
    // recorded (it began from a saved board, or in the tutorial).
    const std::string& LastGameCode() const { return lastGameCode; }
    // The game in play as a code so far (unfinished); empty when it is not being recorded.
    std::string CurrentGameCode() const;
    // A link (the page's, or the window's command line) that replays `code`.
    static std::string LinkOf(const std::string& code);
    // The code being recorded.
    const ReplayCode& Recording() const { return code; }
    bool IsRecording() const { return recording; }

    // Notes the order of the events' handlers as the scene has it now, as its fresh order (once: at
    // the first level, or before a replay changes it).
    void NoteFreshHandlers();

    // The level manager's two moments: the level is about to be made, and it has been.
    void LevelBegins();
    void LevelMade();

    void OnOpenFrame(float seconds) override;
    void OnPress(const BoardSlot& cell) override;
    void OnStep(const GestureStep& step) override;

private:
    ReplayCode code;
    bool recording = false;
    bool restored = false;
    bool inGesture = false;
    double waitSeconds = 0;
    long long frame = 0, endFrame = -1;
    std::uint64_t effectsAtStart = 0;
    HandlerClasses freshHandlers;
    bool freshNoted = false;  // the sound effects asked for before the level began
    std::size_t steps = 0;
    std::string lastGameCode;

    void OnMoveDone(std::shared_ptr<InputData> record, bool valid);
    void OnSoundSwitch(const SoundSwitch& change);
    void OnLevelLoose();
};

// The board in play, its score and extra moves, as BoardDigest takes them.
std::uint32_t DigestOfPlay();

}  // namespace game
