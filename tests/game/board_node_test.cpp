/*
 * Drives single pieces on a laid-out board and checks what they show, how they move and how they
 * leave their slots. A test calls Build(), grows the table if it needs records above 32, lays a
 * grid and then acts on a piece directly. Timed effects are followed with Frames(n) at 60 frames a
 * second, so seconds times 60 gives the frame count. A piece's resting place changes at once,
 * while its visible position, its scale and its destruction follow in later frames.
 */
#include <gtest/gtest.h>

#include "engine/world/renderer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/world/layers.h"
#include "engine/world/particle_burst.h"
#include "game/board/destroy_go.h"
#include "game/board/node_animator.h"
#include "game/board/node_input.h"
#include "game/board/piece_draw_order.h"
#include "game/core/message.h"

using namespace game;
using board_test::BoardTest;
using board_test::Grid;

namespace {

class NodePiece : public BoardTest {
protected:
    // The grid's outer index is x and the inner one y, so the second number of the first list
    // lands in SlotAt(0, 1). The height is read from the first inner list, so the grid must not be
    // empty.
    Board& Laid(const Grid& grid) {
        Board& board = NewBoard({static_cast<int>(grid.size()), static_cast<int>(grid[0].size())});
        Lay(board, grid);
        gameplay->fillingDuringGameplay = true;
        return board;
    }
    static engine::Vec3 At(int x, int y) { return {float(x), float(y), 0}; }
    int Glows(const Node& node) const {
        int n = 0;
        // A destroyed child stays in the list until the frame ends, so one already asked to go is
        // not counted.
        for (const auto& child : node.Object().Children())
            if (child->name == kNodeGlowTemplate && !child->DestroyRequested()) ++n;
        return n;
    }
};

TEST_F(NodePiece, SetupAppliesTheRecordAndGrowsIn) {
    Build();
    Board& board = Laid({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    // Cleared by hand so that the check further down can tell whether CreateNode marks the slot.
    board.SlotAt(1, 2)->IsTaken = false;
    Node* node = board.CreateNode(board.SlotAt(1, 2), 128);
    const auto& record = *gm->nodeDataTable.GetNodeData(2);  // 128 has no record yet: the smallest shows
    EXPECT_EQ(node->nodeData.get(), &record);
    EXPECT_EQ(node->CurrentBoardSlot.Get(), board.SlotAt(1, 2));
    EXPECT_EQ(node->Object().Parent(), &board.SlotAt(1, 2)->Object());
    EXPECT_EQ(node->OriginalPosition, At(1, 2));
    EXPECT_EQ(node->Object().layer, engine::Layers::NameToLayer("UserNode"));
    EXPECT_EQ(node->NodeText->text, "2");
    EXPECT_FLOAT_EQ(node->NodeText->fontSize, 4.9f);
    EXPECT_FLOAT_EQ(node->NodeTextRT->GetTransform().localPosition.y, -0.04f);
    EXPECT_EQ(node->NodeText->font, record.FontAsset);
    EXPECT_EQ(node->BackMR->material, record.NodeMeshMaterial);
    EXPECT_EQ(node->Object().name, "Node_2");
    EXPECT_EQ(node->nodeInput->MyNode.Get(), node);
    EXPECT_FALSE(board.SlotAt(1, 2)->IsTaken) << "making a piece does not mark its slot";

    NodeAnimator& animator = *node->nodeAnimator;
    // Body and number start at scale zero and reach full size within 20 frames, a third of a
    // second. A second OnSetupNode must not start from zero again, or a settled piece would vanish
    // for a moment.
    EXPECT_EQ(animator.NodeMeshTR->GetTransform().localScale, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(animator.NodeTextRT->GetTransform().localScale, (engine::Vec3{0, 0, 0}));
    Frames(10);
    EXPECT_GT(animator.NodeMeshTR->GetTransform().localScale.x, 0.3f);
    Frames(10);
    EXPECT_EQ(animator.NodeMeshTR->GetTransform().localScale, engine::Vec3::One());
    EXPECT_EQ(animator.NodeTextRT->GetTransform().localScale, engine::Vec3::One());
    animator.OnSetupNode();
    EXPECT_EQ(animator.NodeMeshTR->GetTransform().localScale, engine::Vec3::One()) << "the appear runs once";
}

TEST_F(NodePiece, ItsNameTellsItsValueHoweverOftenItChanges) {
    Build();
    Board& board = Laid({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    board.SlotAt(1, 2)->IsTaken = false;
    Node* node = board.CreateNode(board.SlotAt(1, 2), 2);
    ASSERT_EQ(node->Object().name, "Node_2");
    // A long game's refills deal pieces again and again.
    for (int i = 0; i < 1000; ++i) node->ChangeValue(gm->nodeDataTable.GetNodeData(i % 2 ? 2 : 4));
    // The last round, i = 999, is odd and gives 2. The name has to be built anew on each change;
    // appending to the old one would make it grow with every round.
    EXPECT_EQ(node->Object().name, "Node_2");
    node->ChangeValue(gm->nodeDataTable.GetNodeData(4));
    EXPECT_EQ(node->Object().name, "Node_4");
    // A tutorial board's pieces are copies of pieces that already show a value.
    Node* copy = engine::Scene::Current().Spawn(node->Object()).GetComponent<Node>();
    ASSERT_NE(copy, nullptr);
    copy->SetupNode(board.SlotAt(0, 0), gm->nodeDataTable.GetNodeData(8));
    EXPECT_EQ(copy->Object().name, "Node_8");
}

TEST_F(NodePiece, TwoMovesInOneFrameLandTheFirstAndAnimateTheSecond) {
    Build();
    Board& board = Laid({{2, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    Frames(20);
    Node* node = board.SlotAt(0, 0)->CurrentNode.Get();
    node->SetPositions(At(0, 0), At(0, 2));
    EXPECT_EQ(node->OriginalPosition, At(0, 2)) << "the resting place changes at once";
    // No frame has passed, so the first move has not got anywhere yet. It is finished on the spot
    // and not dropped; otherwise the second move would set out from (0, 0) and run diagonally.
    node->SetPositions(At(0, 2), At(2, 2));
    EXPECT_EQ(node->GetTransform().Position(), At(0, 2)) << "the first move snapped to its end";
    EXPECT_EQ(node->GetTransform().localScale, engine::Vec3::One());
    EXPECT_EQ(node->OriginalPosition, At(2, 2));
    Frames(3);  // t/4 of 0.2 s: squashed in y
    EXPECT_LT(node->GetTransform().localScale.y, 0.9f);
    const engine::Vec3 mid = node->GetTransform().Position();
    EXPECT_GT(mid.x, 0.f);
    EXPECT_LT(mid.x, 2.f);
    EXPECT_FLOAT_EQ(mid.y, 2.f) << "from where the first move ended";
    Frames(12);
    EXPECT_EQ(node->GetTransform().Position(), At(2, 2));
    EXPECT_EQ(node->GetTransform().localScale, engine::Vec3::One());
    EXPECT_FALSE(node->changePositionSequence.IsActive());
}

TEST_F(NodePiece, MergedAwayPieceHoldsItsSlotUntilTheFrameAfterItsFlyIn) {
    Build();
    Board& board = Laid({{4, 4, 0}, {0, 0, 0}, {0, 0, 0}});
    Frames(20);
    BoardSlot* slot = board.SlotAt(0, 1);
    Node* absorbed = slot->CurrentNode.Get();
    Node* receiver = board.SlotAt(0, 0)->CurrentNode.Get();
    absorbed->AnimateAndRemoveNode(receiver);
    NodeAnimator& animator = *absorbed->nodeAnimator;
    EXPECT_TRUE(animator.NodeTrail->Object().ActiveInHierarchy());
    EXPECT_EQ(animator.NodeTrail->material, absorbed->nodeData->TrailMaterial);

    // Copied first because the animator goes away with its piece, and the reference must not be
    // used after the loop. The 1e-6 taken off below absorbs float error: a float 0.2 times 60
    // gives about 12.0000002, which would round up to 13 frames instead of 12.
    const double moveTime = animator.MoveTime;
    int frames = 0;
    // The slot's link empties when the piece is really gone, so the loop measures the whole
    // flight. The limit of 200 frames turns a piece that stays into a failure instead of an
    // endless loop.
    while (slot->CurrentNode) {
        EXPECT_EQ(board.CountHowManyMonitoredNodes(4), 2) << "a flying piece still counts";
        Frames(1);
        ++frames;
        ASSERT_LT(frames, 200);
    }
    // The fly-in ends in the frame that reaches MoveTime; the destroy takes effect at that frame's end.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(moveTime * 60 - 1e-6)));
    EXPECT_EQ(board.CountHowManyMonitoredNodes(4), 1);
    EXPECT_EQ(receiver->GetTransform().Position(), At(0, 0));
}

TEST_F(NodePiece, MilestoneGlowShowsOnThePieceThatReachesItsText) {
    Build();
    // Stops just short of 1024, so no milestone has been announced yet and the first level-up
    // below has to make that record.
    GrowTableTo(512);
    Board& board = Laid({{512, 512, 0}, {0, 0, 0}, {0, 0, 0}});
    Node* first = board.SlotAt(0, 0)->CurrentNode.Get();
    Node* second = board.SlotAt(0, 1)->CurrentNode.Get();
    RecordBroadcasts();
    // Making the record for 1024 broadcasts "1K", which arms both laid pieces with that text. This
    // one then takes the new record, its text matches and it glows.
    first->LevelUp();
    const auto milestone = std::find(broadcasts.begin(), broadcasts.end(), "OnMilestoneReached \"1K\"");
    const auto merge = std::find(broadcasts.begin(), broadcasts.end(), "OnNodeMerge 1024");
    ASSERT_NE(milestone, broadcasts.end());
    ASSERT_NE(merge, broadcasts.end());
    EXPECT_LT(milestone, merge) << "announced before the piece takes the new record";
    EXPECT_EQ(first->NodeText->text, "1K");
    EXPECT_EQ(Glows(*first), 1);
    EXPECT_EQ(Glows(*second), 0);
    EXPECT_TRUE(second->shouldActivateParticle) << "still armed";
    // Part of its piece, under the piece's tile, and the piece over its neighbours.
    const engine::Renderer* halo = engine::FindRenderer(*first->Object().FindChild(kNodeGlowTemplate));
    ASSERT_NE(halo, nullptr);
    EXPECT_LT(halo->sortingOrder, first->BackMR->sortingOrder);
    EXPECT_GT(first->DrawOrder(), second->DrawOrder());

    Node* later = board.CreateNode(board.SlotAt(1, 0), 512);
    // The record for 1024 exists by now, so this level-up announces nothing, and the piece was not
    // there to be armed earlier.
    later->LevelUp();
    EXPECT_EQ(Glows(*later), 0) << "made after the announcement";
    second->LevelUp();
    EXPECT_EQ(Glows(*second), 1) << "the armed piece glows once its own text matches";
    // Glowing uses up the arming: flag and text are both cleared, so the same announcement cannot
    // light this piece twice.
    EXPECT_FALSE(second->shouldActivateParticle);
    EXPECT_TRUE(second->nodeString.empty());

    Frames(static_cast<int>(GameplayConfiguration::instance().glowtime * 60) + 2);
    EXPECT_EQ(Glows(*first), 0) << "the glow leaves after glowtime";
}

TEST_F(NodePiece, LevelUpBurstRemovesItself) {
    Build();
    Board& board = Laid({{4, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    Node* node = board.SlotAt(0, 0)->CurrentNode.Get();
    node->LevelUp();
    auto bursts = scene.FindObjectsOfType<engine::ParticleBurst>();
    ASSERT_EQ(bursts.size(), 1u);
    engine::ParticleBurst* burst = bursts[0];
    EXPECT_EQ(burst->material, gm->nodeDataTable.GetNodeData(8)->MergePartcileMat);
    const engine::Vec3 at = burst->GetTransform().Position();
    EXPECT_EQ(at.x, At(0, 0).x);
    EXPECT_EQ(at.y, At(0, 0).y);
    // A little nearer the camera than the body, farther than the number on it.
    EXPECT_LT(at.z, At(0, 0).z);
    EXPECT_GT(at.z, node->NodeText.Get()->GetTransform().Position().z);
    EXPECT_EQ(burst->Object().Parent(), &node->Object()) << "drawn as part of the piece";
    EXPECT_TRUE(burst->IsPlaying());
    // The time is waited out twice. After the first wait emission has stopped but the object is
    // still there, which leaves particles already in flight time to finish; after the second the
    // object is gone.
    const float time = burst->Object().GetComponent<DestroyGO>()->time;
    Frames(static_cast<int>(time * 60) + 1);
    ASSERT_EQ(scene.FindObjectsOfType<engine::ParticleBurst>().size(), 1u);
    EXPECT_FALSE(burst->emitting) << "emission stops first";
    Frames(static_cast<int>(time * 60) + 1);
    EXPECT_TRUE(scene.FindObjectsOfType<engine::ParticleBurst>().empty());
}

TEST_F(NodePiece, DestroyGOWithoutParticlesRemovesItsObjectAfterItsTime) {
    Build();
    engine::SceneObject& effect = scene.CreateObject("Effect");
    // The object is off while the component is added, so it becomes active with its time already
    // set. 0.5 s are 30 frames: still there after 29, gone by 31.
    effect.SetActive(false);
    effect.AddComponent<DestroyGO>().time = 0.5f;
    effect.SetActive(true);
    engine::Ref<engine::SceneObject> watch = &effect;
    Frames(29);
    EXPECT_TRUE(watch);
    Frames(2);
    EXPECT_FALSE(watch);
}

TEST_F(NodePiece, CheckDoneMaskLayersAndDrawingOrder) {
    Build();
    Board& board = Laid({{2, 4, 8}, {4, 8, 2}, {8, 2, 4}});
    Node* node = board.SlotAt(1, 1)->CurrentNode.Get();
    node->UpdateScale(0.6f);
    board.SlotAt(0, 0)->CurrentNode->UpdateScale(0.3f);
    engine::Bus().Broadcast(Message::OnBoardCheckDone);
    EXPECT_EQ(node->VisualsTR->GetTransform().localScale, engine::Vec3::One());
    EXPECT_EQ(board.SlotAt(0, 0)->CurrentNode->VisualsTR->GetTransform().localScale, engine::Vec3::One());

    node->SetMask(false);
    Frames(15);
    EXPECT_EQ(node->NodeMaskSR->color, engine::Color::Clear()) << "hiding a mask never shown changes nothing";
    node->SetMask(true);
    // Six frames catch the fade under way, and 15 are enough to finish it. Hiding has to stop a
    // running fade first, or both would go on writing the same colour.
    Frames(6);
    EXPECT_GT(node->NodeMaskSR->color.a, 0.f);
    EXPECT_LT(node->NodeMaskSR->color.a, node->MaskColor.a);
    node->SetMask(false);  // kills the fade under way
    Frames(15);
    EXPECT_EQ(node->NodeMaskSR->color, engine::Color::Clear());
    node->SetMask(true);
    Frames(15);
    EXPECT_EQ(node->NodeMaskSR->color, node->MaskColor);

    node->LockInput();
    EXPECT_EQ(node->Object().layer, engine::Layers::NameToLayer("Node"));
    node->UnlockInput();
    EXPECT_EQ(node->Object().layer, engine::Layers::NameToLayer("UserNode"));

    gameplay->nodeSortingLayer = 41;
    const int resting = node->DrawOrder();
    // Coming to the front takes the next rank, 41 + 1 = 42, and adds it to the resting order. The
    // call with false stores that rank in lastLayerMask but leaves the order alone, so the piece
    // does not drop back.
    node->BringToFront(true);
    EXPECT_EQ(node->lastLayerMask, 0);
    EXPECT_EQ(node->frontRank, 42);
    EXPECT_EQ(node->DrawOrder(), resting + 42);
    EXPECT_EQ(node->DrawGroup->sortingOrder, resting + 42);
    node->BringToFront(false);
    EXPECT_EQ(node->lastLayerMask, 42);
    EXPECT_EQ(node->DrawOrder(), resting + 42);
    // Being held replaces the order with one fixed value; the rank is kept meanwhile and counts
    // again on release.
    node->SetHeld(true);
    EXPECT_EQ(node->DrawGroup->sortingOrder, PieceDrawOrder::kHeld);
    node->SetHeld(false);
    EXPECT_EQ(node->DrawGroup->sortingOrder, resting + 42);
}

TEST_F(NodePiece, DragPutsThePieceIntoASlotWithoutMovingIt) {
    Build();
    Board& board = Laid({{2, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    Node* node = board.SlotAt(0, 0)->CurrentNode.Get();
    node->MoveByOffset({0.7f, 0, 0});
    RecordBroadcasts();
    // Slot, resting place and parent switch together while the world position stays at x = 0.7.
    // Changing the parent must therefore not carry the piece along, although the new slot lies at
    // x = 1.
    node->AssignToBoardSlot(board.SlotAt(1, 0));
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"OnUserNodePutDown null"}));
    EXPECT_EQ(board.SlotAt(1, 0)->CurrentNode.Get(), node);
    EXPECT_TRUE(board.SlotAt(1, 0)->IsTaken);
    EXPECT_FALSE(board.SlotAt(1, 0)->collider->Enabled()) << "an assigned slot's hit volume is off";
    EXPECT_EQ(node->CurrentBoardSlot.Get(), board.SlotAt(1, 0));
    EXPECT_EQ(node->OriginalPosition, At(1, 0));
    EXPECT_EQ(node->Object().Parent(), &board.SlotAt(1, 0)->Object());
    EXPECT_FLOAT_EQ(node->GetTransform().Position().x, 0.7f) << "not moved";

    // The two links end at different times: the piece drops its slot at once, but the slot keeps
    // the piece until it is destroyed at the end of the frame. Code that reads the slot in between
    // still finds it occupied.
    node->RemoveNode(true);
    EXPECT_FALSE(node->CurrentBoardSlot);
    EXPECT_EQ(board.SlotAt(1, 0)->CurrentNode.Get(), node) << "the slot reads the piece until it is gone";
    Frames(1);
    EXPECT_FALSE(board.SlotAt(1, 0)->CurrentNode);
}

}  // namespace
