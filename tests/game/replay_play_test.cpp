// A game recorded as it is played and replayed from its code in a fresh scene: after every move the
// replay's board, score and extra moves are the recorded game's, whoever played it (the built-in
// player's flicks, the driver's slow drags, a player by keys alone, a careless player's taps, cancels,
// pauses and clicks, a player who switches the sound on and off); a
// replay that cannot follow stops and says where, and never shows another game.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/storage/file_io.h"
#include "engine/storage/resources.h"
#include "game/audio/audio_manager.h"
#include "game/core/message.h"
#include "game/input/input_lock.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_recorder.h"
#include "game/tools/auto_player.h"
#include "game/tools/random_input_player.h"
#include "game/ui/key_focus.h"
#include "scenario.h"

using scenario::Grid;
using scenario::Scenario;

namespace {

struct Moment {
    Grid board;
    int score = 0;
    int extraMoves = 0;
    bool operator==(const Moment&) const = default;
};

void PrintTo(const Moment& m, std::ostream* os) {
    *os << "score " << m.score << ", extra moves " << m.extraMoves << ", board";
    for (const auto& column : m.board) {
        *os << " [";
        for (auto v : column) *os << v << ' ';
        *os << ']';
    }
}

struct ReplayCase {
    const char* player;
    std::uint64_t seed;
    int size;
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.player << ", seed " << c.seed << ", " << c.size << "x" << c.size;
}

class ReplayedGame : public Scenario, public ::testing::WithParamInterface<ReplayCase> {
protected:
    // The board every time input opens (the settled moment), from the level's start on.
    std::vector<Moment> moments;

    void WatchSettledBoards() {
        game::InputLock::instance()->Settled().AddListener([this] {
            moments.push_back({Values(), Gameplay().CurrentScore, Gameplay().extraMoves});
        });
    }

    // The recorded run: the player of the case on a fresh level; answers the code of its last level.
    std::string Record(const ReplayCase& c) {
        PastTutorial(4);
        engine::Random::Seed(c.seed);
        Launch();
        game::LevelManager::instance()->SetBoardSize(c.size, c.size);
        WatchSettledBoards();
        game::InputLock::instance()->Settled().AddListener([this] {
            // Only the level being recorded counts: a restart or a size switch begins another.
            if (game::ReplayRecorder::instance()->Recording().gestures.empty() && moments.size() > 1)
                moments.erase(moments.begin(), moments.end() - 1);
        });
        const std::string name = c.player;
        if (name == "built-in") {
            game::AutoPlayer player(*driver, c.seed);
            player.Play(400);
        } else if (name == "slow drags") {
            Settle();
            for (int i = 0; i < 12 && Gameplay().extraMoves >= 0; ++i) {
                const int x = i % c.size, y = (i / c.size) % c.size;
                driver->Drag(x, y, (x + 1 + i % 2) % c.size, y, 0.07);
                Settle();
                driver->Drag(x, y, x, (y + 1) % c.size, 0.13);
                Settle();
            }
        } else if (name == "sound switch") {
            // The sound switched off and on between moves and while a move settles, as the settings'
            // switch does: it decides which effects pick a clip from the random source.
            Settle();
            game::AudioManager& audio = *game::AudioManager::instance();
            for (int i = 0; i < 12 && Gameplay().extraMoves >= 0; ++i) {
                const int x = i % c.size, y = (i / c.size) % c.size;
                driver->Drag(x, y, (x + 1 + i % 2) % c.size, y, 0.1);
                if (i % 3 != 2) audio.SetSfxOn(i % 2 == 1);
                Settle();
                if (i % 3 == 2) audio.SetSfxOn(i % 4 == 0);
            }
        } else if (name == "keys") {
            // By keys alone: the focus walks the board, each piece is carried one or two cells and
            // dropped (through the same drag controller, so the recording takes the gestures too).
            Settle();
            driver->Key("right");  // the first key shows the focus
            for (int i = 0; i < 16 && Gameplay().extraMoves >= 0; ++i) {
                const game::KeyFocus* focus = scene.FindObjectOfType<game::KeyFocus>();
                const int x = focus && focus->FocusedCell() ? focus->FocusedCell()->x : 0;
                const char* way = x + 1 < c.size ? "right" : "left";
                driver->Key("space");
                driver->Key(i % 3 == 0 ? "down" : way);
                if (i % 2) driver->Key(i % 3 == 0 ? "down" : way);
                driver->Key("enter");
                Settle();
                driver->Key(i % 2 ? "up" : "left");
            }
        } else {
            game::RandomInputPlayer player(*driver, c.seed);
            player.Run(6000);
        }
        const game::ReplayRecorder& recorder = *game::ReplayRecorder::instance();
        return recorder.LastGameCode().empty() || recorder.IsRecording() ? recorder.CurrentGameCode()
                                                                         : recorder.LastGameCode();
    }

    // A fresh scene on a fresh record plays the code; answers how it ended.
    game::ReplayPlayer::Outcome Replay(const std::string& text, int frames = 200000,
                                       const std::function<void(game::ReplayPlayer&)>& eachFrame = {}) {
        driver.reset();
        host.reset();
        scene.Clear();
        moments.clear();
        const game::ReplayDecodeResult read = game::DecodeReplay(text);
        EXPECT_TRUE(read.code) << read.error;
        if (!read.code) return game::ReplayPlayer::Outcome::Diverged;
        writeRecord = false;
        EXPECT_TRUE(game::PrepareReplayData(*read.code));
        engine::Random::Seed(99);  // whatever the run's own seed: the code says where the game began
        Launch();
        game::ReplayPlayer& player = game::InstallReplay(scene, *read.code);
        WatchSettledBoards();
        for (int i = 0; i < frames && player.State() == game::ReplayPlayer::Outcome::Playing; ++i) {
            Frames(1);
            if (eachFrame) eachFrame(player);
        }
        return player.State();
    }
};

TEST_P(ReplayedGame, GivesTheRecordedBoardAndScoreAfterEveryMove) {
    const ReplayCase c = GetParam();
    const std::string code = Record(c);
    const std::vector<Moment> recorded = moments;
    ASSERT_FALSE(code.empty());
    ASSERT_GE(recorded.size(), 2u) << "the recorded level made no move";
    const game::ReplayPlayer::Outcome outcome = Replay(code);
    const std::string said = game::ReplayPlayer::instance()->Message();
    EXPECT_EQ(outcome, game::ReplayPlayer::Outcome::Same) << said;
    // The replay stops feeding with the recording's last gesture: a move the recorded run left
    // unsettled has no settled board there.
    ASSERT_GE(moments.size(), recorded.size() - 1);
    // And it is recorded as the game it plays: the same gestures, steps and result (its waits are
    // the replay's, at most the longest it keeps).
    const game::ReplayRecorder& again = *game::ReplayRecorder::instance();
    const auto first = game::DecodeReplay(code).code;
    const auto second =
        game::DecodeReplay(again.LastGameCode().empty() ? again.CurrentGameCode() : again.LastGameCode())
            .code;
    ASSERT_TRUE(first && second);
    ASSERT_EQ(second->gestures.size(), first->gestures.size());
    for (size_t i = 0; i < first->gestures.size(); ++i) {
        game::ReplayGesture expected = first->gestures[i];
        expected.waitTicks = std::min(expected.waitTicks, second->gestures[i].waitTicks);
        game::ReplayGesture replayed = second->gestures[i];
        replayed.waitTicks = expected.waitTicks;
        EXPECT_EQ(replayed, expected) << "gesture " << i;
    }
    EXPECT_EQ(second->score, first->score);
    EXPECT_EQ(second->endCheck, first->endCheck);
    // Never another game: as far as it plays, every settled board is the recorded one.
    ASSERT_LE(moments.size(), recorded.size() + 1);
    for (size_t i = 0; i < std::min(moments.size(), recorded.size()); ++i)
        ASSERT_EQ(moments[i], recorded[i]) << "after move " << i << " of " << recorded.size() - 1;
}

INSTANTIATE_TEST_SUITE_P(Players, ReplayedGame,
                         ::testing::Values(ReplayCase{"built-in", 7, 3}, ReplayCase{"built-in", 11, 4},
                                           ReplayCase{"built-in", 2, 4}, ReplayCase{"slow drags", 3, 4},
                                           ReplayCase{"slow drags", 4, 3}, ReplayCase{"keys", 9, 3},
                                           ReplayCase{"keys", 10, 4}, ReplayCase{"careless", 5, 3},
                                           ReplayCase{"careless", 8, 4}, ReplayCase{"careless", 1, 4},
                                           ReplayCase{"careless", 6, 3}, ReplayCase{"sound switch", 12, 3},
                                           ReplayCase{"sound switch", 13, 4}));

class ReplayEnds : public ReplayedGame {};

// However the recording or the replay's game goes, the replay ends, in bounded time: at the recorded end,
// or with a stop that names the move and the reason. It never waits on for something that will not come.
TEST_F(ReplayEnds, WhateverTheRecordingOrTheGameDoes) {
    const std::string played = Record({"built-in", 7, 3});
    const game::ReplayCode recorded = *game::DecodeReplay(played).code;
    ASSERT_TRUE(recorded.finished);
    ASSERT_GE(recorded.gestures.size(), 4u);
    const auto lockGameplayAtMove3 = [](game::ReplayPlayer& player) {
        if (player.GesturesDone() == 3 && !game::InputManager::instance()->lockGameplay)
            engine::Bus().Broadcast(game::Message::OnLockGameplay, true);
    };
    struct Case {
        const char* what;
        std::function<void(game::ReplayCode&)> change;
        std::function<void(game::ReplayPlayer&)> eachFrame;
        game::ReplayPlayer::Outcome outcome;
        const char* says;
    };
    const Case cases[] = {
        {"as recorded", {}, {}, game::ReplayPlayer::Outcome::Same, "the same final board"},
        {"the game ended inside its last gesture, whose end is missing",
         [](game::ReplayCode& c) { c.gestures.back().steps.pop_back(); },
         {},
         game::ReplayPlayer::Outcome::Diverged,
         "ends with its piece still held"},
        {"a finished game whose last move is missing",
         [](game::ReplayCode& c) { c.gestures.pop_back(); },
         {},
         game::ReplayPlayer::Outcome::Diverged,
         "here the game goes on after it"},
        {"a gesture in the middle without its end",
         [](game::ReplayCode& c) { c.gestures[1].steps.pop_back(); },
         {},
         game::ReplayPlayer::Outcome::Diverged,
         "move 2 of"},
        {"an unfinished recording cut inside a gesture",
         [](game::ReplayCode& c) {
             c.finished = false;
             c.gestures.back().steps.resize(1);
         },
         {},
         game::ReplayPlayer::Outcome::Same,
         "the recording ends here"},
        {"the game keeps input shut",
         {},
         lockGameplayAtMove3,
         game::ReplayPlayer::Outcome::Diverged,
         "At move 4 of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::ReplayCode code = recorded;
        if (c.change) c.change(code);
        const int bound = static_cast<int>(game::ReplayPlayer::kLongestShutTicks) + 60 * 60;
        const game::ReplayPlayer::Outcome outcome = Replay(game::EncodeReplay(code), bound, c.eachFrame);
        const std::string said = game::ReplayPlayer::instance()->Message();
        EXPECT_EQ(outcome, c.outcome) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

class ReplayRefusal : public Scenario {};

TEST_F(ReplayRefusal, ATamperedCodeOrOneOfAnotherConfigurationIsRefusedWithAMessage) {
    PastTutorial(4);
    engine::Random::Seed(21);
    Launch();
    game::AutoPlayer(*driver, 21).Play(100);
    const std::string code = game::ReplayRecorder::instance()->LastGameCode();
    ASSERT_FALSE(code.empty());
    std::string error;
    EXPECT_TRUE(game::ReadReplayArgument(code, error)) << error;

    std::string tampered = code;
    tampered[tampered.size() / 3] = tampered[tampered.size() / 3] == 'x' ? 'y' : 'x';
    EXPECT_FALSE(game::ReadReplayArgument(tampered, error));
    EXPECT_NE(error.find("checksum does not match"), std::string::npos) << error;

    // The same resources with one configuration value changed: the code says it was made with another.
    const std::filesystem::path changed = data / "resources";
    std::filesystem::copy(engine::Resources::Root(), changed, std::filesystem::copy_options::recursive);
    for (const auto& file : std::filesystem::directory_iterator(changed / "_Configuration")) {
        std::string text = *engine::ReadFile(file.path());
        if (text.find("\"howManyNodesOnBeginning\"") == std::string::npos) continue;
        text.insert(text.find('{') + 1, "\n");
        ASSERT_TRUE(engine::WriteFileAtomic(file.path(), text));
    }
    engine::Resources::SetRoot(changed);
    EXPECT_FALSE(game::ReadReplayArgument(code, error));
    EXPECT_NE(error.find("another game configuration"), std::string::npos) << error;
}

}  // namespace
