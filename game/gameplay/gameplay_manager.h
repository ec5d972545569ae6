// The running level: its shared numbers (the level state: the board, lives, score, combo counter, the
// known piece values, the table's generator state, the drawing-order counter) and what changes them:
// the board look-ups, the merge searches and the check cycle after each move, which puts what happened
// to the level's rules (`LevelRules`) and announces what they answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/vec.h"
#include "game/board/level_state.h"
#include "game/core/singleton_behaviour.h"
#include "game/core/vector2_int.h"
#include "game/gameplay/level_rules.h"

namespace game {

class Board;
class BoardSlot;
class LineVisuals;
class Node;
struct InputData;
struct MergeSearch;
struct NodeData;

class GameplayManager : public SingletonBehaviour<GameplayManager>, public LevelState {
public:
    engine::Vec2 UserNodesOffset{0.5f, -1.25f};
    std::vector<engine::Ref<BoardSlot>> allConnectedNodes;
    engine::Ref<LineVisuals> CurrentLineVisuals;
    engine::Ref<LineVisuals> CurrentLineCrossVisuals;
    engine::Ref<LineVisuals> CurrentNodeLocation;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // "OnBoardCreated": the new board becomes the current one and the lives display shows its lives.
    void OnBoardCreated(Board* board);
    // NumberOfNodesToChoose records drawn at random (with repetition) from the pieces on the board,
    // shuffled. Nothing in play asks for it.
    std::vector<std::shared_ptr<NodeData>> GetNodeTypesToSpawn();

    // Board look-ups on the current board.
    std::vector<engine::Ref<Node>> GetMyRow(BoardSlot* slot) const;
    std::vector<engine::Ref<Node>> GetMyColumn(BoardSlot* slot) const;
    BoardSlot* GetSlotOnIndex(int x, int y) const;
    BoardSlot* GetSlotOnNameTutorial(const std::string& name) const;
    Vector2Int GetBoardSize() const;

    // Merge searches by the merge rule (game/board/merge_moves): each merges the groups it reaches and
    // lists, in merge order, the pieces absorbed by every group of three or more.
    std::vector<int> FindMerges(const InputData& record);
    std::vector<int> FindMergesForNodeType(const InputData& record, std::int64_t nodeType);
    std::vector<int> FindMergesInWholeBoard(std::int64_t nodeType);

    // The check cycle.
    void OnBoardReady();
    void OnInputDone(std::shared_ptr<InputData> record, bool validMove);
    void OnUserNodePutDown(Node* node);
    // A move whose check counted no merge spends an extra move; with none left the level is lost.
    void SpendExtraMove();
    void ShowMasks(Node* node, bool show);
    bool IsCheckRunning() const override;
    // What the check cycle does with what a search found: every entry of a search result is put to
    // the rules as a merge of the running chain, and each counted one is announced ("OnMergeFeedback",
    // and "OnLevelWin" for a tutorial board's first).
    void CountMerges(const std::vector<int>& results);
    // The chain is over: the rules count its end and "OnMergeFeedbackFinal" (and "On4x4Unlocked" when
    // the level-up opened it) announces it.
    void EndChain();
    // The rules of this level, the scene's player record and the gameplay configuration.
    LevelRules Rules();

private:
    engine::Routine CheckBoardRoutine(std::shared_ptr<InputData> record);
    engine::Routine CheckBoardFromLowerToHigherRoutine(std::shared_ptr<InputData> record);
    engine::Routine CheckWholeBoardFromLowerToHigherRoutine();
    void StartCheck(engine::Routine routine);
    void StopChecks();
    // Announces a chain's end the rules have counted: its length, and the 4x4 board if it opened.
    void AnnounceChainEnd(ScoreChange change);
    // A piece flying into a merge still holds its cell; the refill must not come before it has left.
    bool AnyNodeFlying() const;
    // The rule's answer played on the board's pieces; its list of counted groups.
    std::vector<int> ApplySearch(const Board& board, const MergeSearch& search);
    std::vector<int> SearchWithoutBoard();

    std::vector<engine::RoutineHandle> checkRoutines;
    // A whole-board check is in its first wait; another "OnBoardReady" meanwhile starts none.
    bool wholeBoardCheckWaiting = false;
    // The last search merged a group, counted or not.
    bool lastSearchMerged = false;
};

}  // namespace game
