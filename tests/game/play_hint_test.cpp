// The hint for a stuck player, in the running game: when it shows, what it shows, what puts it away,
// and that the drag line it borrows comes back to the drag as the drag left it. Also the merge burst,
// which must leave the merged piece's new number readable.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/drawing/draw_list.h"
#include "engine/drawing/screen.h"
#include "engine/hosts/frame_drawing.h"
#include "engine/storage/preferences.h"
#include "engine/tween/tween.h"
#include "engine/world/renderer.h"
#include "game/board/merge_moves.h"
#include "game/core/message.h"
#include "game/input/input_data.h"
#include "game/input/line_visuals.h"
#include "game/ui/extra_moves.h"
#include "game/ui/gui_screen.h"
#include "game/ui/move_hint.h"
#include "scenario.h"

using namespace game;
using scenario::Grid;

namespace {

// One 2 dragged a cell right, between the centre 2 and the bottom-right 2, lines up three; nothing on
// the board merges as it lies.
const Grid kOneMoveAway{{2, 4, 2}, {4, 2, 4}, {2, 4, 2}};
const Drag kTheMove{0, 0, true, 1};

class HintTest : public scenario::Scenario {
protected:
    MoveHint& Hint() { return *scene.FindObjectOfType<MoveHint>(); }
    LineVisuals& Line() { return *Input().CurrentLineVisuals.Get(); }
    bool LineShown() { return Line().Visuals.Get()->ActiveSelf(); }
    engine::Vec3 Nudge(int x, int y) { return Piece(x, y)->VisualsTR.Get()->GetTransform().localPosition; }
    // The farthest the piece's look moves from its rest over the next second, along x and along y.
    engine::Vec2 LargestNudge(int x, int y) {
        engine::Vec2 largest{0, 0};
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            largest.x = std::max(largest.x, std::fabs(Nudge(x, y).x));
            largest.y = std::max(largest.y, std::fabs(Nudge(x, y).y));
        }
        return largest;
    }
};

TEST_F(HintTest, AfterSixQuietSecondsOneMergingMoveShowsAndATouchPutsItAway) {
    StartOn(kOneMoveAway);
    std::vector<int> orders;
    for (auto* r : Line().Object().GetComponentsInChildren<engine::Renderer>(true))
        orders.push_back(r->sortingOrder);
    Seconds(5.5);
    EXPECT_FALSE(Hint().ShownDrag()) << "too early";
    EXPECT_FALSE(LineShown());
    Seconds(0.6);
    ASSERT_EQ(Hint().ShownDrag(), kTheMove);

    // The line lies from the piece towards the next cell; the piece nudges that way only.
    EXPECT_TRUE(LineShown());
    EXPECT_EQ(Line().Object().Parent(), &Slot(0, 0)->Object());
    EXPECT_NEAR(Line().GetTransform().RotationZ(), LineAngle(MoveDirection::Horizontal), 1e-3);
    EXPECT_NEAR(Line().GetTransform().Position().x,
                (Slot(0, 0)->GetTransform().Position().x + Slot(1, 0)->GetTransform().Position().x) / 2,
                1e-3);
    EXPECT_LT(Line().GetTransform().localScale.y, 1) << "it reaches no farther than the next cell";
    const engine::Vec2 nudge = LargestNudge(0, 0);
    EXPECT_GT(nudge.x, 0.05f);
    EXPECT_LT(nudge.y, 1e-4f);
    EXPECT_EQ(Nudge(1, 0).x, 0) << "only the piece to drag";

    // A press anywhere else, even on a piece that is not the one, puts it all back.
    Press(2, 2);
    EXPECT_FALSE(Hint().ShownDrag());
    EXPECT_FALSE(LineShown());
    EXPECT_EQ(Line().Object().Parent(), nullptr);
    EXPECT_EQ(Line().GetTransform().localScale, engine::Vec3::One());
    std::vector<int> after;
    for (auto* r : Line().Object().GetComponentsInChildren<engine::Renderer>(true))
        after.push_back(r->sortingOrder);
    EXPECT_EQ(after, orders) << "under the pieces again, as a drag lays it";
    EXPECT_EQ(Nudge(0, 0).x, 0);
    Release();
    ASSERT_TRUE(Settle());
    Seconds(3);
    EXPECT_FALSE(Hint().ShownDrag()) << "the wait starts again at the touch";
}

// A host that lets the board at rest sleep (the page) asks the scene when to wake: when the hint is
// due, not later; once it shows and stops nudging, nothing is due.
TEST_F(HintTest, TheSceneSaysWhenTheHintIsDue) {
    StartOn(kOneMoveAway);
    // After the first level's tip has gone (it was due sooner).
    Seconds(5.8);
    const double due = scene.SecondsUntilDue();
    ASSERT_GT(due, 0.1);
    ASSERT_LT(due, Hint().HintDelay);
    Seconds(due - 0.05);
    EXPECT_FALSE(Hint().ShownDrag());
    Seconds(0.07);
    ASSERT_TRUE(Hint().ShownDrag()) << "due in " << due << " s";
    const MoveHint& hint = Hint();
    Seconds(hint.NudgeRounds * (4 * hint.NudgeTime + hint.RestTime) + 0.5);
    EXPECT_EQ(scene.SecondsUntilDue(), std::numeric_limits<double>::infinity());
}

// A phone left lying with a hint up settles down: after a few rounds the piece keeps still at its
// rest and nothing animates any more, while the line still shows the way.
TEST_F(HintTest, TheNudgingStopsAfterAFewRoundsAndTheLineStays) {
    StartOn(kOneMoveAway);
    ASSERT_TRUE(RunUntil([&] { return Hint().ShownDrag().has_value(); }, 8));
    const MoveHint& hint = Hint();
    Seconds(hint.NudgeRounds * (4 * hint.NudgeTime + hint.RestTime) + 0.5);
    EXPECT_TRUE(Hint().ShownDrag());
    EXPECT_TRUE(LineShown());
    EXPECT_EQ(Nudge(0, 0), engine::Vec3{}) << "back at its rest";
    EXPECT_FALSE(engine::tween::IsTweening(Piece(0, 0)->VisualsTR.Get()->GetTransform()));
}

TEST_F(HintTest, ARealDragAfterTheHintGetsTheLineAsItExpectsIt) {
    StartOn(kOneMoveAway);
    Seconds(6.1);
    ASSERT_TRUE(Hint().ShownDrag());
    // Along column 2, not the hinted row: the line must turn and ride with this piece.
    Press(2, 2);
    EXPECT_EQ(Line().GetTransform().localScale, engine::Vec3::One()) << "its full length again";
    MoveTo(2, 1.4);
    EXPECT_TRUE(LineShown());
    EXPECT_EQ(Line().Object().Parent(), &CurrentBoard().Object()) << "on the board, under the pieces";
    EXPECT_LT(
        engine::Vec3::Distance(Line().GetTransform().Position(), Piece(2, 1)->GetTransform().Position()),
        1e-4f)
        << "riding with the dragged piece";
    EXPECT_NEAR(Line().GetTransform().RotationZ(), LineAngle(MoveDirection::Vertical), 1e-3);
    MoveTo(2, 1);
    Frames(1);
    Release();
    EXPECT_FALSE(LineShown());
    EXPECT_EQ(Line().Object().Parent(), nullptr);
    EXPECT_EQ(Count("OnInputDone"), 1);
}

TEST_F(HintTest, ABoardBuiltWhileTheHintShowsKeepsTheLine) {
    StartOn(kOneMoveAway);
    Seconds(6.1);
    ASSERT_TRUE(Hint().ShownDrag());
    // No touch, and after the hint's own look at the frame: as a script's restart comes.
    engine::tween::DelayedCall(Game(), 0.01f, [this] { Game().GiveUpBoard(BoardGiveUp::Restart()); });
    ASSERT_TRUE(Settle());
    ASSERT_NE(Input().CurrentLineVisuals.Get(), nullptr) << "the line went with the old board";
    EXPECT_FALSE(LineShown());
    EXPECT_EQ(Line().Object().Parent(), nullptr);
}

TEST_F(HintTest, APanelOpenedWithoutATouchPutsTheHintAway) {
    StartOn(kOneMoveAway);
    Seconds(6.1);
    ASSERT_TRUE(Hint().ShownDrag());
    Game().currentGameplayScreen.Get()->Object().FindInDescendants("SettingsPanel")->SetActive(true);
    Frames(1);
    EXPECT_FALSE(Hint().ShownDrag());
    EXPECT_FALSE(LineShown());
    Seconds(7);
    EXPECT_FALSE(Hint().ShownDrag()) << "not under the panel";
}

enum class NoHint { SwitchedOff, NoMergingMove, Tutorial };

class NoHintTest : public HintTest, public ::testing::WithParamInterface<NoHint> {};

TEST_P(NoHintTest, NeverShows) {
    switch (GetParam()) {
        case NoHint::SwitchedOff:
            MoveHint::SetHintOn(false);
            StartOn(kOneMoveAway);
            break;
        case NoHint::NoMergingMove:
            StartOn({{2, 4, 8}, {4, 8, 2}, {8, 2, 4}});
            break;
        case NoHint::Tutorial:
            Start();  // a first launch: the tutorial's hand shows the move
            break;
    }
    Seconds(13);
    EXPECT_FALSE(Hint().ShownDrag());
    EXPECT_FALSE(LineShown());
}

INSTANTIATE_TEST_SUITE_P(Hint, NoHintTest,
                         ::testing::Values(NoHint::SwitchedOff, NoHint::NoMergingMove, NoHint::Tutorial));

// --- the merge burst ---------------------------------------------------------------------------------------

TEST_F(HintTest, TheMergedPiecesNewNumberDrawsOverItsBurst) {
    StartOn({{2, 4, 2}, {16, 32, 64}, {128, 256, 512}});
    Node* merged = Piece(1, 1);
    merged->LevelUp();  // 32 -> 64, as a merge into it does
    Frames(3);
    engine::DrawList list;
    engine::BuildFrameDrawList(scene, list);
    const engine::Vec3 at = engine::Camera::Main()->WorldToScreenPoint(merged->GetTransform().Position());
    const engine::Vec2 centre{at.x, static_cast<float>(engine::Screen::height) - at.y};
    int lastParticle = -1, label = -1;
    const auto& commands = list.Commands();
    for (int i = 0; i < static_cast<int>(commands.size()); ++i) {
        if (std::holds_alternative<engine::FillCircleCommand>(commands[i])) lastParticle = i;
        if (const auto* text = std::get_if<engine::TextCommand>(&commands[i]);
            text && text->text == "64" && text->rect.Contains(centre))
            label = i;
    }
    ASSERT_GE(lastParticle, 0) << "the burst is drawn";
    ASSERT_GE(label, 0) << "the merged piece's number is drawn";
    EXPECT_GT(label, lastParticle) << "the burst hides the new number";
}

// --- pictures ---------------------------------------------------------------------------------------------

#ifdef MERGELINE_HAVE_SDL
// The first-level tip, the hint and the last-move warning in both themes, as the player sees them.
// Set MERGELINE_PICTURES to a folder to keep them.
TEST_F(HintTest, PicturesOfTheTipTheHintAndTheWarningInBothThemes) {
    ExtraMoves* moves = nullptr;
    for (const char* theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        if (std::string(theme) == "light") {
            PastTutorial();
            record.BestScore = 1520;
            Start();
            LayOut(kOneMoveAway);
            ASSERT_TRUE(Settle());
        } else {
            ASSERT_TRUE(SwitchToDarkTheme());
            Gameplay().extraMoves = 3;
            engine::Bus().Broadcast(Message::OnPlayerLifesChanged, 3, false);
            LayOut(kOneMoveAway);
            engine::Preferences::DeleteKey(ExtraMoves::kTipPreference);
            scene.FindObjectOfType<ExtraMoves>()->OnBoardCreated(&CurrentBoard());
        }
        moves = scene.FindObjectOfType<ExtraMoves>();
        Seconds(0.5);
        Screenshot(std::string("extra-move-tip-") + theme);

        ASSERT_TRUE(RunUntil([&] { return Hint().ShownDrag().has_value(); }, 8));
        Frames(9);  // the nudge at its farthest
        Screenshot(std::string("hint-") + theme);

        // The last extra move goes on a drag that merges nothing, on a board that still offers a merge
        // (the bottom 8 of the middle column carried to its top lines up three 8s): the plain warning,
        // not the one of a board on which no drag merges.
        LayOut({{2, 4, 8}, {8, 32, 64}, {128, 256, 8}});
        Gameplay().extraMoves = 1;
        Drag(0, 1, 1, 1);
        ASSERT_TRUE(RunUntil([&] { return moves->IsWarning(); }, 3));
        ASSERT_TRUE(game::FindMergingDrag(Values(), 3).has_value());
        Seconds(1.2);
        Screenshot(std::string("last-move-") + theme);
    }
}
#endif

}  // namespace
