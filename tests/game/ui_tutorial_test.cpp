// The tutorial: where the hand starts and ends on each step (and that it stays off the score under
// the board), the step counter, the words on the tutorial screen and their dimming under the HUD's
// panels, a lost tutorial level restarting its step, unlocking the pieces, and the manager staying
// out of the way once the tutorial is over.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/drawing/draw_list.h"
#include "engine/drawing/screen.h"
#include "engine/events/event_json.h"
#include "engine/hosts/frame_drawing.h"
#include "engine/ui/ui_tweens.h"
#include "engine/world/layers.h"
#include "engine/world/sprite_renderer.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/config/assets_configuration.h"
#include "game/content/play_content.h"
#include "game/core/message.h"
#include "game/tools/event_trace.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/tutorial_screen.h"
#include "ui_fixture.h"

#ifdef MERGELINE_HAVE_SDL
#include "engine/hosts/sdl/picture.h"
#endif

using namespace game;

namespace {

// The tutorial manager is added to the "Game" object once the other managers exist, and the tests
// then drive it by making boards at chosen levels and by sending the messages that play would
// send. Levels 0 and 1 each have a demonstration by the hand, and level 2 is already past them.
// Most checks compare the hand's place, the step counter and the number of bus subscriptions
// before and after such an event.
class TutorialTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        BuildManagers();
        tutorial = &TutorialManager::Create(*scene.Find("Game"));
        Frames(2);
    }
    // A board of 4 columns of 5 slots at the record's level, as the tutorial boards are laid out.
    Board& NewBoard(int level) {
        // The level has to be in the record before the board is created, because creating it sets
        // off the demonstration for that level within the same call.
        Record().Level = level;
        engine::SceneObject* proto = AssetsConfiguration::instance().Board_Template.Get();
        Board* board = scene.Spawn(*proto).GetComponent<Board>();
        board->CreateBoard({4, 5});
        return *board;
    }
    engine::Vec3 HandAt() const { return tutorial->HandHolder->GetTransform().Position(); }
    bool HandShown() const { return tutorial->HandHolder->ActiveSelf(); }
    // Slots lie one unit apart with slot (0, 0) at the origin, so a slot's numbers are also its
    // place in the world, and the hand stands off from it by a fixed offset. Slot (1, 4) gives (1
    // + offset.x, 4 + offset.y).
    static engine::Vec3 Pointing(int x, int y) {
        return {static_cast<float>(x) + TutorialManager::kHandOffset.x,
                static_cast<float>(y) + TutorialManager::kHandOffset.y, 0};
    }
    // Leaves room for the rounding of the tweens and does not compare z.
    static void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
    }

    TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialTest, EachStepsHandRunsFromItsStartSlotToItsEndSlotAndLoops) {
    struct Case {
        int level;
        engine::Vec3 from, to;
        // Seconds from the start of a demonstration until the hand is back at its start slot.
        double cycle;
    };
    const Case cases[] = {
        {0, Pointing(1, 4), Pointing(1, 0), 2.3},
        {1, Pointing(3, 0), Pointing(0, 0), 1.8},  // along the bottom row, as its words say
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        NewBoard(c.level);
        EXPECT_TRUE(HandShown());
        EXPECT_EQ(tutorial->tutorialStep, c.level + 1) << "the next demonstration is counted";
        ExpectNear(HandAt(), c.from);
        // 0.3 s to press and 0.7 s to travel. The hand is at the end slot after 1.0 s and still at
        // its pressed size, then takes another 0.3 s to lift.
        Seconds(0.3 + 0.7);
        ExpectNear(HandAt(), c.to);
        EXPECT_NEAR(tutorial->HandHolder->GetTransform().localScale.x, tutorial->ScaleDown, 1e-3);
        Seconds(0.3);
        EXPECT_NEAR(tutorial->HandHolder->GetTransform().localScale.x, tutorial->ScaleUp, 1e-3);
        // 1.3 s have passed, so this stops 0.05 s short of the loop. With a cycle of 2.3 s it
        // waits 0.95 s and looks at 2.25 s, where the hand still rests at the end. The next 0.1 s
        // leads to 2.35 s, just after the jump back. Looking on both sides of the moment keeps the
        // test free of the exact frame.
        Seconds(c.cycle - 1.3 - 0.05);
        ExpectNear(HandAt(), c.to);
        Seconds(0.1);
        ExpectNear(HandAt(), c.from);
    }
}

TEST_F(TutorialTest, TheHandStaysAboveTheBoardsLowerEdgeOverTheScore) {
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        Board& board = NewBoard(level);
        const engine::SpriteRenderer* frame = board.BoardFrameSR.Get();
        ASSERT_NE(frame, nullptr);
        // The frame's position is its centre, so the edge lies half its height lower.
        const float lowerEdge = frame->GetTransform().Position().y - frame->size.y / 2;
        engine::SceneObject* picture = tutorial->HandHolder->FindChild("Picture");
        ASSERT_NE(picture, nullptr);
        const auto* sprite = picture->GetComponent<engine::SpriteRenderer>();
        // The lowest corner of the hand's picture, turned as it is drawn.
        auto lowest = [&] {
            const engine::Transform& t = picture->GetTransform();
            const float turn = t.RotationZ() * engine::kPi / 180;
            // The picture is treated as a square, so its width serves for both directions.
            const float half = sprite->size.x * t.LossyScale().x / 2;
            // A square with half side h, turned by an angle, reaches h * (|cos| + |sin|) below its
            // centre: h when upright and about 1.41 h at 45 degrees. The absolute values make this
            // hold for a turn in either direction.
            return t.Position().y - half * (std::fabs(std::cos(turn)) + std::fabs(std::sin(turn)));
        };
        EXPECT_GT(lowest(), lowerEdge) << "at the start";
        Seconds(1.3);  // pressed, moved and lifted at the end slot
        EXPECT_GT(lowest(), lowerEdge) << "at the end";
        board.Object().Destroy();
        // Lets the requested destruction take place before the next level's board is made.
        Frames(1);
    }
}

#ifdef MERGELINE_HAVE_SDL
TEST_F(TutorialTest, ThePanelsOfTheHudDimTheTutorialsWordsAsTheyDimTheRest) {
    constexpr int kWidth = 540, kHeight = 960;
    ASSERT_NE(gui->GetGUIScreen(GUIScreenType::Tutorial, true, true), nullptr);
    NewBoard(0);
    Seconds(0.5);
    // A point of the words' bar clear of its text, at the bottom of the screen.
    auto bar = [&] {
        // The colour is read from a rendered frame and not from the text's or the bar's own field,
        // because dimming depends on the veil being drawn after the words.
        engine::DrawList list;
        engine::BuildFrameDrawList(scene, list);
        return engine::Picture::Render(list, kWidth, kHeight, engine::FrameClearColor(scene)).At(45, 800);
    };
    const engine::Color plain = bar();
    ASSERT_TRUE(Click(Hud(), "SettingsButton"));
    Seconds(0.1);
    ASSERT_TRUE(Part(Hud(), "SettingsPanel")->ActiveInHierarchy());
    const engine::Color dimmed = bar();
    // Adds up the change of the three channels, so 0.02 in each gives 0.06 and passes, while a
    // small rounding difference does not.
    const float change =
        std::fabs(plain.r - dimmed.r) + std::fabs(plain.g - dimmed.g) + std::fabs(plain.b - dimmed.b);
    EXPECT_GT(change, 0.05f) << "under the veil";
}
#endif

TEST_F(TutorialTest, ABoardAfterTheTutorialLeavesEverythingAsItWas) {
    // A demonstration is running first, so there is a step, a board, a visible hand and a
    // subscription that the later board could disturb.
    NewBoard(0);
    const int step = tutorial->tutorialStep;
    const size_t handlers = engine::Bus().HandlerCount(Message::OnMergeFeedbackFinal);
    Board& later = NewBoard(2);
    EXPECT_EQ(tutorial->tutorialStep, step);
    // The manager keeps hold of the tutorial board and does not take over the later one.
    EXPECT_NE(tutorial->currentBoard.Get(), &later);
    EXPECT_TRUE(HandShown());
    EXPECT_EQ(engine::Bus().HandlerCount(Message::OnMergeFeedbackFinal), handlers);
}

TEST_F(TutorialTest, ALostTutorialLevelRestartsAtItsStepWithoutASecondSubscription) {
    // Other objects may listen to this message too, so the counts are compared with each other and
    // not with a fixed number.
    const size_t before = engine::Bus().HandlerCount(Message::OnMergeFeedbackFinal);
    NewBoard(0);
    const size_t subscribed = engine::Bus().HandlerCount(Message::OnMergeFeedbackFinal);
    EXPECT_EQ(subscribed, before + 1);
    // After 1.5 s the hand rests at the end slot, so finding it at the start slot below means the
    // demonstration began again.
    Seconds(1.5);
    NewBoard(0);  // the same tutorial level again
    // The step goes back to the level's own before the demonstration counts it up, from 0 to 1.
    // Counting on from the earlier 1 would give 2, which has no demonstration.
    EXPECT_EQ(tutorial->tutorialStep, 1);
    ExpectNear(HandAt(), Pointing(1, 4));
    EXPECT_EQ(engine::Bus().HandlerCount(Message::OnMergeFeedbackFinal), subscribed);
}

TEST_F(TutorialTest, AStepPastTheDemonstrationsHidesTheHandAndKeepsTheCount) {
    NewBoard(0);
    // Demonstrations exist for steps 0 and 1, so 2 is the first value past them. Asking for one
    // then hides the hand and must not count further.
    tutorial->tutorialStep = 2;
    tutorial->StartHandAnim();
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(tutorial->tutorialStep, 2);
}

TEST_F(TutorialTest, TheEndOfTheCheckHidesTheHandAndUnlocksEveryPiece) {
    Board& board = NewBoard(0);
    std::vector<Node*> pieces;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 5; ++y) {
            Node* node = board.CreateNode(board.SlotAt(x, y), 2);
            // Locking is undone by the message below. Filling all 20 slots shows that the
            // unlocking reaches the whole board and not just the piece the step lets the player
            // move.
            node->LockInput();
            pieces.push_back(node);
        }
    engine::Bus().Broadcast(Message::OnMergeFeedbackFinal, 0);
    // Starting the demonstration had made it 1, and the end of the check adds one more.
    EXPECT_EQ(tutorial->tutorialStep, 2);
    EXPECT_FALSE(HandShown());
    // A piece that can be dragged is on the "UserNode" layer, while a locked one is on "Node".
    for (Node* node : pieces) EXPECT_EQ(node->Object().layer, engine::Layers::NameToLayer("UserNode"));
}

TEST_F(TutorialTest, AfterTheTutorialOnlyTheLastTutorialChecksEndPutsTheHandAway) {
    Board& board = NewBoard(1);
    Node* node = board.CreateNode(board.SlotAt(0, 0), 2);
    node->LockInput();
    Record().Level = 2;  // the win of the last tutorial level; its check ends after it
    engine::Bus().Broadcast(Message::OnMergeFeedbackFinal, 0);
    EXPECT_FALSE(HandShown());
    // 2 after the demonstration of level 1, and 3 once its check has ended. From here on the same
    // message must change nothing.
    EXPECT_EQ(tutorial->tutorialStep, 3);

    Board& later = NewBoard(3);  // the first normal level; the subscription is still there
    Node* piece = later.CreateNode(later.SlotAt(0, 0), 2);
    piece->LockInput();
    engine::Bus().Broadcast(Message::OnMergeFeedbackFinal, 0);
    EXPECT_EQ(tutorial->tutorialStep, 3);
    EXPECT_EQ(piece->Object().layer, engine::Layers::NameToLayer("Node")) << "a later board is not touched";

    board.Object().Destroy();
    Frames(1);
    tutorial->UnlockAllNodes();  // the tutorial board has gone: nothing to do
    // The subscription outlives the board, so the message still arrives and has to cope with a
    // board that no longer exists.
    engine::Bus().Broadcast(Message::OnMergeFeedbackFinal, 0);
    EXPECT_EQ(tutorial->tutorialStep, 3);
}

// Nothing obeys the axis (the drag controller takes either); the trace shows which one the step
// demonstrates.
TEST_F(TutorialTest, TheReadyBoardPutsTheAxisOfTheStepInTheTrace) {
    std::vector<std::string> axes;
    // The observer sees each message on the bus with its arguments as JSON, and just the axis
    // message is kept. It refers to the local list, so it has to be taken off the bus before the
    // test ends.
    engine::SetJsonObserver(TraceFormatters(),
                            [&](std::string_view name, const std::vector<nlohmann::json>& args) {
                                if (name == Message::OnLockInputAxis.name)
                                    axes.push_back(nlohmann::json(args).dump());
                            });
    engine::Bus().Broadcast(Message::OnBoardReady);
    EXPECT_TRUE(axes.empty()) << "no tutorial yet";
    NewBoard(0);
    for (int step : {0, 1, 2}) {
        // Set by hand, because making the board has already moved the counter on to 1. Step 0
        // shows a drag down a column, step 1 a drag along a row, and step 2 sends the axis with
        // false, as no demonstration is left.
        tutorial->tutorialStep = step;
        engine::Bus().Broadcast(Message::OnBoardReady);
    }
    engine::Bus().SetObserver(nullptr);
    EXPECT_EQ(axes, (std::vector<std::string>{R"(["Vertical",true])", R"(["Horizontal",true])",
                                              R"(["Horizontal",false])"}));
}

TEST_F(TutorialTest, TheTutorialScreenSaysWhatEachDemonstrationShows) {
    GUIScreen* screen = gui->GetGUIScreen(GUIScreenType::Tutorial, true, true);
    ASSERT_NE(screen, nullptr);
    auto* text = Part<engine::Text>(screen, "TutorialText");
    NewBoard(0);
    // Long enough for the old words to fade out and the new ones to fade in fully.
    Seconds(0.45);
    EXPECT_EQ(text->text, "Drag the 8 down its column");
    EXPECT_FLOAT_EQ(text->color.a, 1);
    NewBoard(1);
    Seconds(0.45);
    EXPECT_EQ(text->text, "Now drag the 4 along its row");
}

TEST_F(TutorialTest, TheWordsGoOnceTheLevelEndsAndComeBackWithTheNext) {
    GUIScreen* screen = gui->GetGUIScreen(GUIScreenType::Tutorial, true, true);
    ASSERT_NE(screen, nullptr);
    NewBoard(0);
    Seconds(0.45);
    engine::SceneObject* words = Part(screen, "TutorialBackImage");
    EXPECT_TRUE(words->ActiveInHierarchy());
    // No frame runs before the check, so the words have to be hidden by the change of state
    // itself.
    gm->SetGameState(GameState::GameOverWin);
    EXPECT_FALSE(words->ActiveInHierarchy()) << "nothing of them under the result card";
    // Goes by way of the state in which a level is built, as the next level does. The same object
    // is shown again.
    gm->SetGameState(GameState::PreGameplay);
    gm->SetGameState(GameState::Gameplay);
    EXPECT_TRUE(words->ActiveInHierarchy());
}

TEST_F(TutorialTest, TheHandHidesWhileAFingerIsDown) {
    NewBoard(0);
    ASSERT_TRUE(HandShown());
    // The picture is a separate object below the hand's holder. Hiding just the picture leaves the
    // holder active, so its movement carries on and the hand reappears wherever the demonstration
    // has got to.
    engine::SceneObject* picture = tutorial->HandPicture.Get();
    ASSERT_NE(picture, nullptr);
    Frames(1);
    EXPECT_TRUE(picture->ActiveInHierarchy());
    // This flag is shared by the whole program, so it is put back below. The manager notices a
    // change on the next frame, hence one frame after each.
    engine::Input::pointer.held = true;
    Frames(1);
    EXPECT_FALSE(picture->ActiveInHierarchy()) << "not over the player's own finger";
    engine::Input::pointer.held = false;
    Frames(1);
    EXPECT_TRUE(picture->ActiveInHierarchy());
    EXPECT_TRUE(HandShown()) << "the demonstration itself goes on";
}

// Each step's words name the piece that step lets the player move.
TEST_F(TutorialTest, EachStepsWordsNameThePieceItMoves) {
    const auto& texts = tutorial->TutorialTexts;
    const auto& layouts = TutorialBoardLayouts();
    // Texts and layouts belong together by index, so a step missing from either list would pair
    // the wrong words with a board.
    ASSERT_EQ(texts.size(), layouts.size());
    for (size_t step = 0; step < layouts.size(); ++step) {
        const auto& layout = layouts[step];
        // The values are stored by column first and then by row, in the same order as the slots' x
        // and y.
        const std::int64_t value =
            layout.values[static_cast<size_t>(layout.movable.x)][static_cast<size_t>(layout.movable.y)];
        // The space after the number is part of the search: "the 4 " is not found in "the 48 ", so
        // a longer number cannot pass for the right one.
        EXPECT_NE(texts[step].find("the " + std::to_string(value) + " "), std::string::npos) << texts[step];
    }
}

TEST_F(TutorialTest, ASecondTextChangeStartsFromWhereTheFirstStoppedAndRestoresThat) {
    GUIScreen* screen = gui->GetGUIScreen(GUIScreenType::Tutorial, true, true);
    auto* tutorialScreen = screen->Object().GetComponent<TutorialScreen>();
    auto* text = Part<engine::Text>(screen, "TutorialText");
    // Starts from full opacity, so an alpha below 1 after 0.1 s shows that the fade has been
    // caught partway.
    text->color = engine::Color::White();
    tutorialScreen->SetText("first");
    Seconds(0.1);
    const engine::Color midway = text->color;
    EXPECT_LT(midway.a, 1);
    EXPECT_GT(midway.a, 0);
    // The second change takes the half-faded colour as the one to return to. If the first had got
    // to an alpha of 0.6, the new words end at 0.6 and not at 1.
    tutorialScreen->SetText("second");
    Seconds(0.45);
    // The interrupted change must not put its own words back later on.
    EXPECT_EQ(text->text, "second");
    EXPECT_FLOAT_EQ(text->color.a, midway.a);
}

}  // namespace
