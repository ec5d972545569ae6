/*
 * Checks the gameplay manager in a bare scene: the sorting layers it hands out, and what it does
 * when a board is announced. The board arrives as a broadcast on the event bus; the manager makes
 * it current and broadcasts the level's extra moves as lives, which a listener beside it records.
 * Manager and listener must both be in the scene before the broadcast, as the results are read
 * right after it.
 */
#include "game/gameplay/gameplay_manager.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "game/board/board.h"
#include "game/core/message.h"

using namespace game;

namespace {

struct LivesListener : engine::Behaviour<LivesListener> {
    std::vector<std::pair<int, bool>> heard;
    void OnEnable() override {
        engine::Bus().Subscribe(Message::OnPlayerLifesChanged, this, &LivesListener::Heard);
    }
    void OnDisable() override {
        // Must name the same message, object and method as OnEnable's Subscribe, so that the bus
        // drops this listener.
        engine::Bus().Unsubscribe(Message::OnPlayerLifesChanged, this, &LivesListener::Heard);
    }
    void Heard(int lives, bool animate) { heard.emplace_back(lives, animate); }
};

}  // namespace

TEST(GameplayManager, SortingLayersCountUpAndWrapToZero) {
    engine::Scene scene;
    GameplayManager* gameplay = &scene.CreateObject("GameplayManager").AddComponent<GameplayManager>();
    EXPECT_EQ(gameplay->GetNextSortingLayer(), 1);
    EXPECT_EQ(gameplay->GetNextSortingLayer(), 2);
    // Set just below the top, so the next calls give 32767, then 0, then 1.
    gameplay->nodeSortingLayer = 32766;
    EXPECT_EQ(gameplay->GetNextSortingLayer(), 32767);
    EXPECT_EQ(gameplay->GetNextSortingLayer(), 0);
    EXPECT_EQ(gameplay->GetNextSortingLayer(), 1);
}

TEST(GameplayManager, ANewBoardBecomesCurrentAndShowsTheLevelsLives) {
    engine::Scene scene;
    auto& managers = scene.CreateObject("Managers");
    GameplayManager& gameplay = managers.AddComponent<GameplayManager>();
    LivesListener& listener = managers.AddComponent<LivesListener>();
    Board& board = scene.CreateObject("Board").AddComponent<Board>();
    gameplay.extraMoves = -1;  // a resumed lost level
    Board* payload = &board;
    engine::Bus().Broadcast(Message::OnBoardCreated, payload);
    EXPECT_EQ(gameplay.currentBoard.Get(), &board);
    EXPECT_EQ(gameplay.GetBoard(), &board);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int, bool>>{{-1, false}}));

    // Switches off the listener too, so the current board is what is checked afterwards.
    managers.SetActive(false);
    engine::Bus().Broadcast(Message::OnBoardCreated, static_cast<Board*>(nullptr));
    EXPECT_EQ(gameplay.currentBoard.Get(), &board) << "a disabled manager hears nothing";
}
