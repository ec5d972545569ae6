/*
 * Writes down a game as it is played. LevelBegins takes the starting state before the level is
 * made, LevelMade decides whether this game is recorded at all, and OnPress and OnStep then append
 * gestures until OnLevelLoose adds the result and encodes it. The `recording` flag guards every
 * addition, and reaching a limit turns it off for the rest of the game. DigestOfPlay is shared
 * with the player, so both sides judge a board by the same rule.
 */
#include "game/replay/replay_recorder.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/storage/file_io.h"
#include "engine/storage/preferences.h"
#include "game/audio/audio_manager.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/core/message.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/level_rules.h"
#include "game/input/input_manager.h"

namespace game {

std::string ReplayRecorder::linkBase;

std::uint32_t DigestOfPlay() {
    const GameplayManager& gameplay = *GameplayManager::instance();
    std::vector<std::vector<std::int64_t>> values;
    if (const Board* board = gameplay.currentBoard.Get())
        for (int x = 0; x < board->ColumnCount(); ++x) {
            auto& column = values.emplace_back();
            for (int y = 0; y < board->RowCount(x); ++y) {
                const BoardSlot* slot = board->SlotAt(x, y);
                // A missing slot and an empty one both count as 0, which keeps the places of the
                // values above them in the column.
                const Node* node = slot ? slot->CurrentNode.Get() : nullptr;
                column.push_back(node ? node->Value() : 0);
            }
        }
    return BoardDigest(values, gameplay.CurrentScore, gameplay.extraMoves);
}

void ReplayRecorder::Awake() {
    Listen(Message::OnInputDone, &ReplayRecorder::OnMoveDone);
    Listen(Message::OnLevelLoose, &ReplayRecorder::OnLevelLoose);
    if (InputManager* input = InputManager::Find()) input->recorder = this;
}

void ReplayRecorder::OnDestroy() {
    if (InputManager* input = InputManager::Find(); input && input->recorder == this)
        input->recorder = nullptr;
    // The callback holds a bare `this` and must not outlive the recorder.
    if (AudioManager* audio = AudioManager::Find()) audio->onSoundSwitch = nullptr;
}

void ReplayRecorder::NoteFreshHandlers() {
    // The first call wins. A replay makes it before restoring recorded orders, and the later call
    // from LevelBegins must not overwrite what was noted.
    if (freshNoted) return;
    freshNoted = true;
    freshHandlers = CurrentHandlerClasses();
}

void ReplayRecorder::LevelBegins() {
    const PlayerProgress& record = GameManager::instance()->Progress;
    NoteFreshHandlers();
    code = ReplayCode{};
    code.handlerOrders = ChangedHandlerOrders(freshHandlers);
    code.build = BuildFingerprint();
    code.configuration = ConfigurationFingerprint();
    code.seed = engine::Random::LastSeed();
    // Seed and draw count together fix the point in the random sequence that a replay seeds and
    // skips to, so they are read before the level is made.
    code.drawsAtStart = engine::Random::Draws();
    code.bestScore = record.BestScore;
    code.playerLevel = record.PlayerLevel;
    code.experience = record.CurrentExp;
    code.recordFlags = static_cast<std::uint8_t>(
        (record.level4x4Unlocked ? 1 : 0) | (record.showNewBestScoreOnce ? 2 : 0) | (record.sfxOn ? 4 : 0) |
        (record.musicOn ? 8 : 0) | (record.hapticOn ? 16 : 0));
    code.tableCount = static_cast<int>(GameManager::instance()->nodeDataTable.NodesData.size());
    // What the game keeps beside the record (a tip already seen, less motion) changes what it shows.
    if (const std::optional<std::string> prefs = engine::ReadFile(engine::Preferences::FilePath());
        prefs && prefs->size() <= kMaxReplayPreferences)
        code.preferences = *prefs;
    if (AudioManager* audio = AudioManager::Find()) {
        code.lastPicks = audio->LastPicks();
        if (code.lastPicks.size() > 64) code.lastPicks.resize(64);
        effectsAtStart = audio->EffectsAsked();
        audio->onSoundSwitch = [this](const SoundSwitch& change) { OnSoundSwitch(change); };
    }
    // A level resumed from saved progress did not begin here, so its start cannot be replayed;
    // LevelMade uses this to leave it unrecorded.
    restored = record.levelSaved && record.levelProgress.has_value();
    recording = false;
    inGesture = false;
    waitSeconds = 0;
    steps = 0;
}

void ReplayRecorder::LevelMade() {
    const PlayerProgress& record = GameManager::instance()->Progress;
    const Board* board = GameplayManager::instance()->currentBoard.Get();
    recording = !restored && !LevelRules::InTutorial(record) && board && board->ColumnCount() > 0;
    if (!recording) return;
    code.level = record.Level;
    code.columns = board->ColumnCount();
    code.rows = board->RowCount(0);
}

// During a game this gives an unfinished code with the moves so far. After the end `recording` is
// off and the result is empty; the finished text is in lastGameCode.
std::string ReplayRecorder::CurrentGameCode() const {
    return recording ? EncodeReplay(code) : std::string();
}

std::string ReplayRecorder::LinkOf(const std::string& replay) {
    if (replay.empty()) return {};
    return linkBase.empty() ? "mergeline --replay " + replay : linkBase + replay;
}

void ReplayRecorder::OnOpenFrame(float seconds) {
    // Counted even when nothing is recorded, because OnPress compares it with endFrame to tell a
    // press made in the frame the last gesture ended.
    ++frame;
    if (recording && !inGesture) waitSeconds += seconds;
}

void ReplayRecorder::OnPress(const BoardSlot& cell) {
    if (!recording) return;
    if (code.gestures.size() >= kMaxReplayGestures) {
        // The whole recording is given up, not just this gesture: a code with a gap could not be
        // replayed past it.
        recording = false;
        return;
    }
    ReplayGesture& g = code.gestures.emplace_back();
    // Rounded to the nearest tick and capped to 24 bits: 1.5 s becomes 90.
    g.waitTicks = static_cast<std::uint32_t>(std::min(std::lround(waitSeconds * 60), 0xffffffl));
    g.draws = engine::Random::Draws() - code.drawsAtStart;
    g.check = static_cast<std::uint8_t>(DigestOfPlay());
    g.x = static_cast<std::uint8_t>(cell.BoardCoord.x);
    g.y = static_cast<std::uint8_t>(cell.BoardCoord.y);
    g.sameFrame = frame == endFrame;
    waitSeconds = 0;
    inGesture = true;
}

void ReplayRecorder::OnStep(const GestureStep& step) {
    if (!recording || !inGesture || code.gestures.empty()) return;
    ReplayGesture& g = code.gestures.back();
    // The first limit is for this gesture, while `steps` runs over the whole game.
    if (g.steps.size() >= 32'768 || ++steps > kMaxReplaySteps) {
        // Longer than any code may be: this game is not one a code can hold.
        recording = false;
        return;
    }
    g.steps.push_back(step);
    if (step.kind == GestureStep::Kind::Release || step.kind == GestureStep::Kind::EndPress ||
        step.kind == GestureStep::Kind::Abandon) {
        inGesture = false;
        endFrame = frame;
    }
}

void ReplayRecorder::OnSoundSwitch(const SoundSwitch& change) {
    if (!recording) return;
    if (code.soundSwitches.size() >= kMaxReplaySoundSwitches) {
        recording = false;
        return;
    }
    // Made relative to the level's start: a switch after 130 effects, with 100 asked for before
    // the level, is stored as 30.
    code.soundSwitches.push_back({change.effectsBefore - effectsAtStart, change.on});
}

void ReplayRecorder::OnMoveDone(std::shared_ptr<InputData> /*record*/, bool valid) {
    // Only valid moves count, so this can be lower than the number of gestures.
    if (recording && valid) ++code.moves;
}

void ReplayRecorder::OnLevelLoose() {
    if (!recording) return;
    code.finished = true;
    code.score = GameplayManager::instance()->CurrentScore;
    code.endCheck = DigestOfPlay();
    // Encoded after the result is filled in, so the text carries the final score and the full
    // digest.
    lastGameCode = EncodeReplay(code);
    recording = false;
}

}  // namespace game
