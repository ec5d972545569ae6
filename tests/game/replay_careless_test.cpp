// Every game a careless player plays in a run, replayed from its code: taps, cancels, flicks, clicks on
// any button (the settings' switches among them), pauses, presses while the board still settles,
// restarts and size switches. Each game with a gesture replays exactly: the same board and score at
// every press, and the same end, whatever the player did around its gestures.
#include <gtest/gtest.h>

#include "game/replay/replay_player.h"
#include "game/replay/replay_recorder.h"
#include "game/tools/random_input_player.h"
#include "scenario.h"

namespace {

using scenario::Scenario;

struct PlayedGame {
    std::string code;
    std::size_t gestures = 0;
};

class CarelessReplay : public Scenario, public ::testing::WithParamInterface<int> {
protected:
    // The careless player's run of `frames` frames; answers the code of every game past the tutorial
    // that had a gesture: those that ended, those given up (a restart, a size switch) as far as they
    // went, and the one left in play.
    std::vector<PlayedGame> Play(std::uint64_t seed, int size, long long frames) {
        PastTutorial(4);
        record.level4x4Unlocked = true;
        engine::Random::Seed(seed);
        Launch();
        game::LevelManager::instance()->SetBoardSize(size, size);
        std::vector<PlayedGame> games;
        auto keep = [&games](const PlayedGame& g) {
            if (g.gestures > 0) games.push_back(g);
        };
        const game::ReplayRecorder& recorder = *game::ReplayRecorder::instance();
        std::string lastEnded;
        PlayedGame inPlay;
        std::uint64_t inPlayStart = 0;
        game::RandomInputPlayer player(*driver, seed);
        const long long start = scene.clock.frameCount;
        // One action at a time (the same actions as one long run): the game in play is noted after each.
        while (scene.clock.frameCount - start < frames) {
            player.Run(1);
            if (recorder.LastGameCode() != lastEnded) {
                lastEnded = recorder.LastGameCode();
                keep({lastEnded, game::DecodeReplay(lastEnded).code->gestures.size()});
                inPlay = {};
            }
            if (!recorder.IsRecording()) continue;
            if (recorder.Recording().drawsAtStart != inPlayStart) {
                // Another game began: the one before was given up as far as it had gone.
                keep(inPlay);
                inPlayStart = recorder.Recording().drawsAtStart;
            }
            inPlay = {recorder.CurrentGameCode(), recorder.Recording().gestures.size()};
        }
        if (recorder.IsRecording()) keep(inPlay);
        return games;
    }

    // A fresh scene on a fresh record plays the code; answers what the replay said when it ended.
    std::string Replay(const std::string& text) {
        driver.reset();
        host.reset();
        scene.Clear();
        const game::ReplayDecodeResult read = game::DecodeReplay(text);
        if (!read.code) return read.error;
        writeRecord = false;
        EXPECT_TRUE(game::PrepareReplayData(*read.code));
        engine::Random::Seed(99);
        Launch();
        game::ReplayPlayer& replay = game::InstallReplay(scene, *read.code);
        for (int i = 0; i < 400000 && replay.State() == game::ReplayPlayer::Outcome::Playing; ++i) Frames(1);
        return replay.State() == game::ReplayPlayer::Outcome::Same ? std::string() : replay.Message();
    }
};

TEST_P(CarelessReplay, EveryGameOfTheRunReplaysExactly) {
    const int seed = GetParam();
    const std::vector<PlayedGame> games = Play(static_cast<std::uint64_t>(seed), 3 + seed % 2, 30000);
    ASSERT_FALSE(games.empty());
    for (std::size_t i = 0; i < games.size(); ++i) {
        const std::string stop = Replay(games[i].code);
        EXPECT_EQ(stop, "") << "game " << i + 1 << " of " << games.size() << " (" << games[i].gestures
                            << " gestures)";
    }
}

// Seeds 1-20, on 3x3 (even) and 4x4 (odd): about 200 games, the sound switched in several of them.
INSTANTIATE_TEST_SUITE_P(Seeds, CarelessReplay, ::testing::Range(1, 21));

}  // namespace
