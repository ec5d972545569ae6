// The input lock has one owner: any part takes it by broadcasting "OnLockInput" true, and only the
// lock lets it go, at the settled moment after which the move is saved and a press is read again.
// The drag walks the cells it holds, so a scene object named like a cell cannot stand in for one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "game/content/play_content.h"
#include "game/core/message.h"
#include "game/input/input_lock.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;
using scenario::kQuiet3;
using scenario::Scenario;

namespace {

class InputLockTest : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        PastTutorial();
        Start();
        LayOut(kQuiet3);
        lock = InputLock::instance();
        settledListener = lock->Settled().AddListener([this] { OnSettled(); });
        events.clear();
    }
    void TearDown() override {
        if (InputLock* owner = lock.Get()) owner->Settled().RemoveListener(settledListener);
        Scenario::TearDown();
    }

    // What was true at each settled moment.
    struct Moment {
        std::string lastLockWord;  // the last "OnLockInput" before it
        bool boardSettled;
    };
    void OnSettled() {
        std::string word = "none";
        for (const auto& e : events)
            if (e.name == Message::LockInput.name) word = e.args[0].get<bool>() ? "true" : "false";
        moments.push_back({word, !CurrentBoard().IsNotSettled()});
    }

    engine::Ref<InputLock> lock;
    engine::UIEvent::ListenerId settledListener = 0;
    std::vector<Moment> moments;
};

TEST_F(InputLockTest, OnlyASettledBoardOpensItOnceAMoveAfterItsNotice) {
    Drag(0, 1, 1, 1);
    ASSERT_FALSE(InputOpen()) << "a valid move takes the lock";
    // Some part saying "open" is no settled board: the lock stays with its owner.
    engine::Bus().Broadcast(Message::LockInput, false);
    Frames(1);
    EXPECT_FALSE(InputOpen());
    EXPECT_TRUE(moments.empty());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(moments.size(), 1u) << "one move, one settled moment";
    EXPECT_EQ(moments[0].lastLockWord, "false") << "the moment follows the lock's own notice";
    EXPECT_TRUE(moments[0].boardSettled);
    Frames(30);
    EXPECT_EQ(moments.size(), 1u) << "an open lock has no further moment";
}

// Takes the lock again as it hears it open, once.
struct Relocker {
    bool done = false;
    void OnLockInput(bool locked) {
        if (locked || done) return;
        done = true;
        engine::Bus().Broadcast(Message::LockInput, true);
    }
};

TEST_F(InputLockTest, ALockTakenAsItOpensHoldsAndTheMomentWaitsForTheNextSettledFrame) {
    Drag(0, 1, 1, 1);
    Relocker relocker;
    engine::Bus().Subscribe(Message::LockInput, &relocker, &Relocker::OnLockInput);
    ASSERT_TRUE(RunUntil([&] { return relocker.done; }));
    EXPECT_FALSE(InputOpen()) << "the lock taken during the notice stands";
    EXPECT_TRUE(moments.empty());
    Frames(1);
    EXPECT_TRUE(InputOpen()) << "the board is still settled on the next frame";
    EXPECT_EQ(moments.size(), 1u);
    engine::Bus().Unsubscribe(Message::LockInput, &relocker, &Relocker::OnLockInput);
}

class TutorialDragTest : public Scenario {};

TEST_F(TutorialDragTest, AnObjectNamedLikeACellDoesNotStandInForTheCellTheDragHolds) {
    Start();  // a new player: tutorial level 0, its piece dragged down its column
    const TutorialBoardLayout& layout = TutorialBoardLayouts()[0];
    const int x = layout.movable.x, y = layout.movable.y;
    // Made before the next board, so a search of the scene by name meets it first.
    scene.CreateObject("BoardSlot_" + std::to_string(x) + "_2");
    Game().StartLevel();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Values(), layout.values);
    events.clear();
    Drag(x, y, x, 0);
    EXPECT_EQ(Count("OnJumpNode"), y);
    ASSERT_TRUE(RunUntil([this] { return Game().GameState() == GameState::GameOverWin; }, 5))
        << "the demonstrated move reaches the bottom and wins the level";
}

}  // namespace
