/*
 * Plays recorded gestures into the input manager and judges whether the game went the same way.
 * LevelBegins has to run first: it puts the random source, handler orders and piece table where
 * the recording had them, and FeedFrame feeds nothing until then. FeedFrame spends the waits,
 * StartGesture checks draws and board before a press, and FeedNextStep hands over one step per
 * call, with `next` and `step` marking the place. Finish and Stop set the outcome that ends the
 * feeding, while Update watches for input that stays shut and redraws the bar. The free functions
 * at the end read a code and prepare the data a replay starts from.
 */
#include "game/replay/replay_player.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/storage/file_io.h"
#include "engine/storage/preferences.h"
#include "engine/ui/canvas.h"
#include "game/audio/audio_manager.h"
#include "game/board/node_data_table.h"
#include "game/content/screens_kit.h"
#include "game/core/message.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_manager.h"
#include "game/persistence/player_progress_helper.h"
#include "game/replay/handler_order.h"
#include "game/replay/replay_recorder.h"

namespace game {
namespace {

namespace kit = screens_kit;

constexpr int kBarOrder = 900;
constexpr float kBarHeight = 180;
constexpr float kTrackWidth = 980;
// The status line's width beyond the bar's: beside the buttons, or alone once the replay is over.
constexpr float kStatusBesideButtons = -490, kStatusAlone = -100;
constexpr engine::Color kBar{0.08f, 0.09f, 0.13f, 1};
constexpr engine::Color kTrack{1, 1, 1, 0.18f};
constexpr engine::Color kWhite{1, 1, 1, 1};

// ReplayRecorder::OnStep closes a gesture on the same three kinds. The two lists must stay alike,
// or the player would end gestures at other steps than the recorder did.
bool EndsGesture(const GestureStep& s) {
    return s.kind == GestureStep::Kind::Release || s.kind == GestureStep::Kind::EndPress ||
           s.kind == GestureStep::Kind::Abandon;
}

std::string SpeedText(float speed) {
    return std::to_string(static_cast<int>(speed)) + "x";
}

// A long line in two, broken at the space nearest its middle.
std::string InTwoLines(const std::string& line) {
    constexpr std::size_t kOneLine = 40;
    if (line.size() <= kOneLine) return line;
    const std::size_t middle = line.size() / 2;
    // The indices are unsigned, so the smaller is taken from the larger; a plain i - middle would
    // wrap to a huge distance for a space before the middle.
    const auto off = [&](std::size_t i) { return i > middle ? i - middle : middle - i; };
    std::size_t best = std::string::npos;
    // On a tie the earlier space wins, since a later one must be strictly nearer: in a
    // 50-character line with spaces at 22 and 28 the middle is 25, and the break falls at 22.
    for (std::size_t i = line.find(' '); i != std::string::npos; i = line.find(' ', i + 1))
        if (best == std::string::npos || off(i) < off(best)) best = i;
    if (best == std::string::npos) return line;
    return line.substr(0, best) + "\n" + line.substr(best + 1);
}

}  // namespace

void ReplayPlayer::Awake() {
    Listen(Message::OnLevelLoose, &ReplayPlayer::OnLevelLoose);
    if (InputManager* input = InputManager::Find()) input->feed = this;
    BuildBar();
}

void ReplayPlayer::OnDestroy() {
    // Cleared only while it still points here, so that a feed set by someone else in the meantime
    // is kept.
    if (InputManager* input = InputManager::Find(); input && input->feed == this) input->feed = nullptr;
}

void ReplayPlayer::BuildBar() {
    engine::SceneObject& root = GetScene()->CreateObject("ReplayBar");
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = kBarOrder;
    // While the replay plays nothing under the bar takes a touch: the game's buttons would change it.
    kit::AddImage(kit::Fill(root, "Shield").Object(), {0, 0, 0, 0}, 0, true);
    engine::SceneObject& bar =
        kit::Place(root, "Bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kBarHeight}).Object();
    kit::AddImage(bar, kBar, 0, true);
    engine::SceneObject& track = kit::At(bar, "Track", {0.5f, 1}, {0, -28}, {kTrackWidth, 14}).Object();
    kit::AddImage(track, kTrack, 8);
    engine::RectTransform& progress = kit::Place(track, "Fill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    kit::AddImage(progress.Object(), kit::kGold, 8);
    fill = &progress;
    // While it plays: the move on the left, the buttons (a finger's size) on the right; once over, the
    // line that says how it ended has the whole bar.
    engine::SceneObject& text =
        kit::Place(bar, "Status", {0, 0}, {1, 0}, {0, 0}, {50, 8}, {kStatusBesideButtons, 128}).Object();
    status = &kit::AddText(text, "Replay", 36, kWhite, true, engine::HorizontalAlign::Left);
    engine::Button& pause = kit::AddButton(bar, "ReplayPause", {1, 0}, {-335, 72}, {200, 120}, "Pause", 38,
                                           kit::kGold, {0.1f, 0.1f, 0.1f, 1});
    pause.onClick.AddListener([this] { SetPaused(!paused); });
    pauseLabel = pause.Object().GetComponentInChildren<engine::Text>();
    engine::Button& faster =
        kit::AddButton(bar, "ReplaySpeed", {1, 0}, {-125, 72}, {180, 120}, "1x", 38, kTrack, kWhite);
    faster.onClick.AddListener([this] { NextSpeed(); });
    speedLabel = faster.Object().GetComponentInChildren<engine::Text>();
}

void ReplayPlayer::Update() {
    // Input stays shut only while the board settles (or a level is made): a replay whose game keeps
    // it shut far longer than any settling will never be asked for its next gesture.
    if (outcome == Outcome::Playing && !paused) {
        // FeedFrame sets this back to zero whenever it is called, so it grows only over a stretch
        // in which input stays shut. Time spent paused is not counted.
        unaskedTicks += GetScene()->clock.deltaTime * 60.0;
        if (unaskedTicks > kLongestShutTicks) {
            // Moves are numbered from 1 for the player. The cap matters after the last gesture:
            // with 12 recorded and `next` at 12 the text says move 12 of 12, not 13.
            const std::size_t move = std::min(next + 1, code.gestures.size());
            Stop("At move " + std::to_string(move) + " of " + std::to_string(code.gestures.size()) +
                 " the board took no input for " + std::to_string(kLongestShutTicks / 60) +
                 " s; the replay stopped there");
        }
    }
    ShowState();
}

double ReplayPlayer::Progress() const {
    // A press may start up to half a tick before its wait is spent, so the sum of played ticks can
    // end slightly short; a finished replay shows a full bar regardless.
    if (outcome == Outcome::Same) return 1;
    // LevelBegins leaves totalTicks at 0 for a code without gestures, and the lower bound of 1
    // keeps this from dividing by zero.
    return std::clamp(playedTicks / std::max(totalTicks, 1.0), 0.0, 1.0);
}

void ReplayPlayer::ShowState() {
    if (engine::RectTransform* bar = fill.Get())
        bar->sizeDelta = {static_cast<float>(kTrackWidth * Progress()), 0};
    if (engine::Text* text = status.Get()) {
        // `next` counts finished gestures, so the one in hand adds 1: with 4 done and the fifth
        // being played, this reads move 5.
        const std::string moves = "move " +
                                  std::to_string(std::min(next + (inGesture ? 1 : 0), code.gestures.size())) +
                                  " of " + std::to_string(code.gestures.size());
        text->text = message.empty() ? "Replay: " + moves : InTwoLines(message);
        text->color = outcome == Outcome::Diverged ? kit::kRed : kWhite;
        if (auto* rect = text->Object().GetComponent<engine::RectTransform>())
            rect->sizeDelta.x = message.empty() ? kStatusBesideButtons : kStatusAlone;
    }
    // The labels' parents are the buttons themselves. A message is set only when the replay is
    // over, and the buttons then make way for the longer line.
    for (engine::Text* label : {pauseLabel.Get(), speedLabel.Get()})
        if (label && label->Object().Parent()) label->Object().Parent()->SetActive(message.empty());
    if (engine::Text* label = pauseLabel.Get()) label->text = paused ? "Play" : "Pause";
    if (engine::Text* label = speedLabel.Get()) label->text = SpeedText(speed);
}

void ReplayPlayer::SetPaused(bool pause) {
    paused = pause;
    // `speed` is left alone during a pause, so resuming returns to the speed chosen before it or
    // during it.
    GetScene()->clock.timeScale = paused ? 0.f : speed;
}

void ReplayPlayer::NextSpeed() {
    speed = speed >= 4 ? 1 : speed * 2;
    // While paused the new speed is only remembered; setting the time scale here would start the
    // game again behind a button that still says Play.
    if (!paused) GetScene()->clock.timeScale = speed;
}

// Builds the piece table anew by adding tableCount records one at a time, each made when its
// predecessors are already in both lists. The clearing must come first, or records from before
// would stay in front of the recorded ones. A count of 0 leaves the table empty.
void ReplayPlayer::RebuildTable() {
    GameManager& game = *GameManager::instance();
    GameplayManager& gameplay = *GameplayManager::instance();
    NodeDataTable& table = game.nodeDataTable;
    table.NodesData.clear();
    gameplay.ascendingNodeTypes.clear();
    gameplay.currentHighestNode = 2;
    gameplay.currentMaterial = 0;
    table.nextBigValue = 1000;
    for (int i = 0; i < code.tableCount; ++i) {
        auto record = table.AddNodeData();
        table.NodesData.push_back(record);
        gameplay.ascendingNodeTypes.push_back(record->NodeType);
    }
}

void ReplayPlayer::LevelBegins() {
    // Later levels made in the same scene must not put the random source and table back to the
    // recorded start.
    if (begun) return;
    begun = true;
    engine::Random::Seed(code.seed);
    engine::Random::Skip(code.drawsAtStart);
    LevelManager::instance()->SetBoardSize(code.columns, code.rows);
    // Must come before the orders are restored: the recorder keeps the first order it notes as the
    // fresh one, and would otherwise take the recorded game's order for it.
    if (ReplayRecorder* recorder = ReplayRecorder::Find()) recorder->NoteFreshHandlers();
    RestoreHandlerOrders(code.handlerOrders);
    RebuildTable();
    if (AudioManager* audio = AudioManager::Find()) {
        audio->SetLastPicks(code.lastPicks);
        // Recorded switches are counted from the start of their game, so the number of effects
        // already asked for here is passed along as the base.
        audio->FollowSoundSwitches(code.soundSwitches, audio->EffectsAsked());
    }
    totalTicks = 0;
    // The measure of the progress bar: a wait counts up to its cap and each step as one tick. A
    // gesture with a wait of 600 and 40 steps adds 180 + 40 = 220.
    for (const ReplayGesture& g : code.gestures)
        totalTicks += std::min(g.waitTicks, kLongestWaitTicks) + static_cast<double>(g.steps.size());
}

void ReplayPlayer::FeedFrame(InputManager& input, float seconds) {
    // Reset before the early returns, because a call at all means that input is open, even when
    // nothing is fed.
    unaskedTicks = 0;
    if (!begun || outcome != Outcome::Playing || paused) return;
    if (inGesture) {
        FeedNextStep(input);
        // The gesture's last step may end the game, or the recording.
        if (inGesture || outcome != Outcome::Playing) return;
        // `next` was already moved on by EndGesture, so this looks at the following gesture. One
        // pressed in the same frame starts at once, without its wait being looked at.
        if (next < code.gestures.size() && code.gestures[next].sameFrame) StartGesture(input);
        return;
    }
    if (next >= code.gestures.size()) {
        // Input opened after the last move. The recorded game ended before input could open again.
        if (code.finished)
            Stop("The recorded game ended with its last move (" + std::to_string(code.gestures.size()) +
                 "); here the game goes on after it, and the replay stopped there");
        return;
    }
    const double wait = std::min(code.gestures[next].waitTicks, kLongestWaitTicks);
    const double before = waited;
    waited += seconds * 60.0;
    // Only the part of this frame that lies within the wait counts as progress: with a wait of 10,
    // going from 9.5 to 11.5 adds 0.5.
    playedTicks += std::max(0.0, std::min(waited, wait) - std::min(before, wait));
    // Half a tick of tolerance: a wait of 10 is over at 9.5, so frame times that add up to just
    // under 10 do not cost one more frame.
    if (waited + 0.5 < wait) return;
    StartGesture(input);
}

void ReplayPlayer::FeedNextStep(InputManager& input) {
    const ReplayGesture& g = code.gestures[next];
    // The caller must make sure a step is left; StartGesture sends a gesture without steps to
    // StepsRanOut instead of coming here.
    const GestureStep& s = g.steps[step++];
    playedTicks += 1;
    const bool ends = EndsGesture(s);
    if (!ends && step == g.steps.size()) {
        input.FeedStep(s);
        StepsRanOut();
        return;
    }
    // Counted before it is fed: the step may end the game within it.
    if (ends) EndGesture();
    input.FeedStep(s);
    // A finished recording is judged by OnLevelLoose instead. The outcome is tested again because
    // the step just fed may have ended the game and settled it there.
    if (ends && next >= code.gestures.size() && !code.finished && outcome == Outcome::Playing)
        Finish("Replay over: the recording ends here");
}

void ReplayPlayer::StepsRanOut() {
    const std::size_t move = next + 1;
    // Only the last gesture of an unfinished recording may break off like this, as when the code
    // was taken while a piece was held. Anywhere else the recording lacks an end it should have.
    if (move == code.gestures.size() && !code.finished) {
        EndGesture();
        Finish("Replay over: the recording ends here");
        return;
    }
    Stop("The recording of move " + std::to_string(move) + " of " + std::to_string(code.gestures.size()) +
         " ends with its piece still held; the replay stopped there");
}

void ReplayPlayer::EndGesture() {
    inGesture = false;
    ++next;
    // The next wait is measured from the end of this gesture, as the recorder measured it.
    waited = 0;
}

bool ReplayPlayer::StartGesture(InputManager& input) {
    const ReplayGesture& g = code.gestures[next];
    const std::string at =
        "at move " + std::to_string(next + 1) + " of " + std::to_string(code.gestures.size());
    // Recorded draws count from the level's start, the source's from its seed. With 40 draws at
    // the start and 7 at the press, 47 are wanted: at 45 two are skipped, while at 48 the replay
    // stops, since draws cannot be taken back.
    const std::uint64_t want = code.drawsAtStart + g.draws;
    const std::uint64_t have = engine::Random::Draws();
    if (have > want) {
        Stop("The replay went differently from the recorded game " + at + "; it stopped there");
        return false;
    }
    engine::Random::Skip(want - have);
    // The recording keeps just the low byte of the digest for each press, so two different boards
    // can pass as equal here; the end of the game is compared with all 32 bits.
    if (static_cast<std::uint8_t>(DigestOfPlay()) != g.check) {
        Stop("The board is not the recorded one " + at + "; the replay stopped there");
        return false;
    }
    if (!input.FeedPress(g.x, g.y)) {
        Stop("The recorded press " + at + " finds no piece to pick up; the replay stopped there");
        return false;
    }
    step = 0;
    inGesture = true;
    if (g.steps.empty()) {
        StepsRanOut();
        return true;
    }
    // A tap: released in the frame of its press.
    if (g.steps[0].kind == GestureStep::Kind::EndPress && g.steps[0].inPressFrame) FeedNextStep(input);
    return true;
}

void ReplayPlayer::Finish(const std::string& why) {
    outcome = Outcome::Same;
    message = why;
}

void ReplayPlayer::Stop(const std::string& why) {
    outcome = Outcome::Diverged;
    message = why;
    engine::Log::Warning("replay: " + why);
}

void ReplayPlayer::OnLevelLoose() {
    if (outcome != Outcome::Playing) return;
    const GameplayManager& gameplay = *GameplayManager::instance();
    // The move that ends the game is normally counted before its last step is fed, so after the
    // final recorded move `next` equals the number of gestures. A smaller value means the game
    // ended early.
    if (next < code.gestures.size()) {
        Stop("The game ended at move " + std::to_string(next) + ", before the recorded one did");
        return;
    }
    // A recording that stopped before its game ended holds no result, so there is nothing to
    // compare and the end is accepted.
    if (code.finished && (gameplay.CurrentScore != code.score || DigestOfPlay() != code.endCheck)) {
        Stop("The game ended with another board or score than the recorded one");
        return;
    }
    Finish("Replay over: the same final board, " + std::to_string(gameplay.CurrentScore) + " points in " +
           std::to_string(code.moves) + " moves");
}

PlayerProgress ReplayStartRecord(const ReplayCode& code) {
    PlayerProgress record;
    record.tutorialDone = true;
    // The fresh level counts itself in: the record stands one level before the recorded one.
    record.Level = std::max(0, code.level - 1);
    record.BestScore = code.bestScore;
    record.PlayerLevel = code.playerLevel;
    record.CurrentExp = code.experience;
    // The bits must match those ReplayRecorder::LevelBegins sets: 21 is 1 + 4 + 16, which gives
    // 4x4 unlocked, sound effects and buzz on, music and the new best off.
    record.level4x4Unlocked = (code.recordFlags & 1) != 0;
    record.showNewBestScoreOnce = (code.recordFlags & 2) != 0;
    record.sfxOn = (code.recordFlags & 4) != 0;
    record.musicOn = (code.recordFlags & 8) != 0;
    record.hapticOn = (code.recordFlags & 16) != 0;
    record.finishedTutorials = 1;
    return record;
}

bool PrepareReplayData(const ReplayCode& code) {
    engine::Preferences::Reset();
    if (!code.preferences.empty() &&
        !engine::WriteFileAtomic(engine::Preferences::FilePath(), code.preferences))
        return false;
    engine::Preferences::Reset();
    return PlayerProgressHelper::SavePlayerProgress(ReplayStartRecord(code));
}

ReplayPlayer& InstallReplay(engine::Scene& scene, const ReplayCode& code) {
    auto& player = scene.CreateObject("ReplayPlayer").AddComponent<ReplayPlayer>();
    // The player keeps its own copy, so the caller's code need not outlive this call.
    player.code = code;
    return player;
}

std::optional<ReplayCode> ReadReplayArgument(const std::string& text, std::string& error) {
    std::string body = text;
    std::error_code failed;
    // Text that starts like a code, or is too long for a sensible file name, goes straight to the
    // decoder. With the error code passed, a link that is no file gives false here instead of
    // throwing.
    if (text.size() < 4096 && text.find("ml1") != 0 && std::filesystem::is_regular_file(text, failed)) {
        // Checked before reading, so an oversized file is not loaded; the extra 1024 bytes leave
        // room for a link or white space around the code.
        if (std::filesystem::file_size(text, failed) > kMaxReplayText + 1024) {
            error = "the file '" + text + "' is too large to hold a replay code";
            return std::nullopt;
        }
        const std::optional<std::string> read = engine::ReadFile(text);
        if (!read) {
            error = "cannot read '" + text + "'";
            return std::nullopt;
        }
        body = *read;
    }
    ReplayDecodeResult decoded = DecodeReplay(body);
    if (!decoded.code) {
        error = decoded.error;
        return std::nullopt;
    }
    if (std::string why = ReplayIncompatibility(*decoded.code); !why.empty()) {
        error = why;
        return std::nullopt;
    }
    return decoded.code;
}

}  // namespace game
