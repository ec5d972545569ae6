// Saves made while playing: after each settled move and at a level's end the record goes to the save
// writer, so a run killed at any moment loses at most the move in flight; the quit-time save waits
// for the queued ones, and a background save that fails is reported like any other.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/storage/background_writer.h"
#include "engine/storage/file_io.h"
#include "game/core/message.h"
#include "game/ui/win_screen.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;

namespace {

class SaveOften : public scenario::Scenario {
protected:
    void TearDown() override {
        engine::BackgroundWriter::Shared().WaitUntilIdle();
        PlayerProgressHelper::ResetState();
        Scenario::TearDown();
    }

    static engine::BackgroundWriter& Writer() { return engine::BackgroundWriter::Shared(); }

    // The record the save file holds now, read as the next start would read it.
    PlayerProgress OnDisk() {
        const auto bytes = engine::ReadFile(SaveFile());
        EXPECT_TRUE(bytes.has_value());
        auto record = PlayerProgressHelper::FromFileContent(bytes.value_or(""));
        EXPECT_TRUE(record.has_value());
        return record.value_or(PlayerProgress{});
    }
    static std::vector<std::int64_t> Flat(const Grid& grid) {
        std::vector<std::int64_t> values;
        for (const auto& column : grid) values.insert(values.end(), column.begin(), column.end());
        return values;
    }

    // A move along the bottom row, played until the game takes input again.
    void PlayAMove() {
        events.clear();
        Drag(0, 0, 2, 0);
        ASSERT_EQ(SecondArgs("OnInputDone"), (std::vector<nlohmann::json>{true}));
        ASSERT_TRUE(Settle());
    }
};

TEST_F(SaveOften, ASettledMoveIsOnDiskWithoutAQuitAndTheNextStartRebuildsIt) {
    PastTutorial();
    Start();
    const PlayerProgress before = OnDisk();
    PlayAMove();
    Writer().WaitUntilIdle();
    const Grid values = Values();
    const int score = Gameplay().CurrentScore, lives = Gameplay().extraMoves;

    const PlayerProgress saved = OnDisk();
    ASSERT_TRUE(saved.levelSaved);
    ASSERT_TRUE(saved.levelProgress.has_value());
    EXPECT_EQ(saved.levelProgress->Nodes, Flat(values));
    EXPECT_EQ(saved.levelProgress->CurrentScore, score);
    EXPECT_EQ(saved.levelProgress->ExtraMoves, lives);
    EXPECT_EQ(saved.Level, Game().Progress.Level);
    EXPECT_EQ(saved.appQuitTime, before.appQuitTime) << "a move is no quit";
    EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 0) << PlayerProgressHelper::State().problem;

    // The run is killed here: no quit, no pause. The next start loads what the move saved.
    const std::string bytes = engine::ReadFile(SaveFile()).value_or("");
    engine::Bus().SetObserver({});
    host.reset();
    scene.Clear();
    ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), bytes));
    writeRecord = false;
    Start();
    EXPECT_EQ(Values(), values);
    EXPECT_EQ(Gameplay().CurrentScore, score);
    EXPECT_EQ(Gameplay().extraMoves, lives);
}

TEST_F(SaveOften, EveryMoveIsSavedOnceItSettlesAndNotBefore) {
    PastTutorial();
    Start();
    // Opening input at the level's start is no move.
    Writer().WaitUntilIdle();
    Writer().TakeResults();
    for (int move = 1; move <= 3; ++move) {
        Writer().Hold();
        Press(0, 0);
        MoveTo(2, 0);
        Frames(1);
        Release();
        // Released, the check cycle and refill still to come: nothing is queued yet.
        EXPECT_TRUE(Writer().Idle()) << "move " << move;
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Writer().Idle()) << "move " << move << " settled without a save";
        Writer().Release();
        Writer().WaitUntilIdle();
        EXPECT_EQ(OnDisk().levelProgress->Nodes, Flat(Values())) << "move " << move;
    }
}

TEST_F(SaveOften, ALevelsEndIsSavedBeforeItsResultScreenIsLeft) {
    PastTutorial();
    Start();
    PlayAMove();
    const int level = Game().Progress.Level;
    engine::Bus().Broadcast(Message::OnLevelWin);
    ASSERT_TRUE(RunUntil([this] { return Game().GameState() == GameState::GameOverWin; }, 2));
    Writer().WaitUntilIdle();
    const PlayerProgress saved = OnDisk();
    EXPECT_EQ(saved.Level, level + 1);
    EXPECT_FALSE(saved.levelSaved) << "a finished level is not restored";
    EXPECT_FALSE(saved.levelProgress.has_value());
}

// A result screen's bonus experience comes after the level's end was saved; it is on disk without a
// quit too, so a run killed on the win screen keeps it.
TEST_F(SaveOften, ExperienceAResultScreenGivesIsSavedToo) {
    PastTutorial();
    Start();
    PlayAMove();
    engine::Bus().Broadcast(Message::OnLevelWin);
    ASSERT_TRUE(RunUntil([this] { return Open(GUIScreenType::GameoverWin) != nullptr; }, 3));
    Writer().WaitUntilIdle();
    const PlayerProgress atTheEnd = OnDisk();
    Open(GUIScreenType::GameoverWin)
        ->Object()
        .GetComponent<WinScreen>()
        ->AddBonusExperience(NodeType::Node_2048);
    Frames(2);
    Writer().WaitUntilIdle();
    const PlayerProgress saved = OnDisk();
    EXPECT_EQ(saved.CurrentExp, Game().Progress.CurrentExp);
    EXPECT_EQ(saved.PlayerLevel, Game().Progress.PlayerLevel);
    EXPECT_NE(std::make_pair(saved.CurrentExp, saved.PlayerLevel),
              std::make_pair(atTheEnd.CurrentExp, atTheEnd.PlayerLevel));
    EXPECT_FALSE(saved.levelSaved) << "still a finished level";
}

TEST_F(SaveOften, TheQuitWaitsForTheQueuedSavesAndLandsLast) {
    PastTutorial();
    Start();
    Writer().Hold();  // the move's save stays queued, as behind a slow disk
    PlayAMove();
    ASSERT_FALSE(Writer().Idle());
    Game().OnApplicationQuit();
    // Back from the quit, everything is on disk, the quit's record last (with its quit time).
    EXPECT_TRUE(Writer().Idle());
    const PlayerProgress saved = OnDisk();
    EXPECT_GT(saved.appQuitTime, 0);
    EXPECT_EQ(saved.levelProgress->Nodes, Flat(Values()));
    EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 0) << "the save the quit replaced is no failure";
    Writer().Release();
}

TEST_F(SaveOften, AFailedBackgroundSaveIsCountedLoggedAndTheLastGoodSaveStays) {
    PastTutorial();
    Start();
    Writer().WaitUntilIdle();
    const std::string good = engine::ReadFile(SaveFile()).value_or("");
    engine::testing::FailNextAtomicWriteAfter(5);
    PlayAMove();
    Writer().WaitUntilIdle();
    EXPECT_EQ(engine::ReadFile(SaveFile()), good);
    // Counted where the notice and the exit code look, and said in the log by the frame thread.
    EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 1);
    EXPECT_NE(PlayerProgressHelper::State().problem.find("could not be written"), std::string::npos);
    EXPECT_TRUE(engine::Log::Contains("storage: could not write"));
    // The next move saves again.
    PlayAMove();
    Writer().WaitUntilIdle();
    EXPECT_EQ(OnDisk().levelProgress->Nodes, Flat(Values()));
    EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 1);
}

}  // namespace
