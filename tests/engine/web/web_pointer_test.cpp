// The page's pointer: browser pointer events between frames turned into the one pointer the game
// reads, the way the window turns its mouse and fingers into it.
#include "engine/hosts/web/web_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Kind = WebPointer::Kind;

// A canvas wider than the game: bars of 30 pixels left and right of a 540 x 960 area.
const GameArea kArea = GameArea::Fit(600, 960, 540, 960);

struct Event {
    Kind kind;
    int id;
    float x, y;  // canvas pixels
};

struct Frame {
    std::vector<Event> events;  // between the frame before and this one
    bool pressed, held, released;
    Vec2 position;  // game-area pixels
};

TEST(WebPointer, EventsBetweenFramesBecomeTheGamesOnePointer) {
    ASSERT_EQ(kArea, (GameArea{30, 0, 540, 960}));
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    const std::vector<Case> cases = {
        {"a tap inside one frame is pressed and released, not held",
         {{{{Kind::Down, 1, 130, 200}, {Kind::Up, 1, 130, 200}}, true, false, true, {100, 200}},
          {{}, false, false, false, {100, 200}}}},
        {"in the frame of a press the position is the press's; the moves after it come next frame",
         {{{{Kind::Down, 1, 130, 200}, {Kind::Move, 1, 140, 300}, {Kind::Move, 1, 150, 400}},
           true,
           true,
           false,
           {100, 200}},
          {{}, false, true, false, {120, 400}},
          {{{Kind::Move, 1, 160, 410}}, false, true, false, {130, 410}},
          {{{Kind::Up, 1, 170, 420}}, false, false, true, {140, 420}}}},
        {"a lift after moves of the press frame is where the lift was",
         {{{{Kind::Down, 1, 130, 200}, {Kind::Move, 1, 140, 300}, {Kind::Up, 1, 150, 310}},
           true,
           false,
           true,
           {120, 310}},
          {{}, false, false, false, {120, 310}}}},
        {"a press on the bars is no press, nor is its lift a release",
         {{{{Kind::Down, 1, 10, 200}}, false, false, false, {0, 0}},
          {{{Kind::Move, 1, 130, 200}, {Kind::Up, 1, 130, 200}}, false, false, false, {0, 0}}}},
        {"a second finger is ignored while the first is down, and may press once it is up",
         {{{{Kind::Down, 1, 130, 200}, {Kind::Down, 2, 330, 500}}, true, true, false, {100, 200}},
          {{{Kind::Move, 2, 340, 510}, {Kind::Up, 2, 340, 510}}, false, true, false, {100, 200}},
          {{{Kind::Up, 1, 135, 205}, {Kind::Down, 2, 330, 500}}, true, true, true, {300, 500}}}},
        {"a drag that leaves the area stays on its edge",
         {{{{Kind::Down, 1, 130, 200}}, true, true, false, {100, 200}},
          {{{Kind::Move, 1, 2, -50}}, false, true, false, {0, 0}},
          {{{Kind::Move, 1, 900, 2000}}, false, true, false, {540, 960}}}},
        {"a cancelled touch is let go where it last was",
         {{{{Kind::Down, 1, 130, 200}}, true, true, false, {100, 200}},
          {{{Kind::Move, 1, 140, 250}, {Kind::Cancel, 1, 0, 0}}, false, false, true, {110, 250}},
          {{{Kind::Move, 1, 300, 300}}, false, false, false, {110, 250}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebPointer pointer;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const Frame& frame = c.frames[i];
            for (const Event& e : frame.events) pointer.Queue(e.kind, e.id, {e.x, e.y});
            pointer.Poll(kArea);
            const WebPointer::State& s = pointer.Pointer();
            EXPECT_EQ(s.pressedThisFrame, frame.pressed);
            EXPECT_EQ(s.held, frame.held);
            EXPECT_EQ(s.releasedThisFrame, frame.released);
            EXPECT_EQ(s.position, frame.position);
        }
    }
}

// The page going to the background takes the finger's lift with it: the pointer is let go, and the
// game hears the release in the first frame back.
TEST(WebPointer, APointerHeldWhenThePageIsHiddenIsReleasedInTheNextFrame) {
    WebPointer pointer;
    pointer.Queue(Kind::Down, 7, {130, 200});
    pointer.Poll(kArea);
    pointer.Queue(Kind::Move, 7, {140, 210});
    pointer.LetGo();
    pointer.Queue(Kind::Up, 7, {150, 220});  // the lift, if it does come after all, is not a second one
    pointer.Poll(kArea);
    EXPECT_FALSE(pointer.Pointer().held);
    EXPECT_TRUE(pointer.Pointer().releasedThisFrame);
    EXPECT_EQ(pointer.Pointer().position, (Vec2{100, 200})) << "where it was when the page went away";
    pointer.Poll(kArea);
    EXPECT_FALSE(pointer.Pointer().releasedThisFrame);

    WebPointer idle;
    idle.LetGo();
    idle.Poll(kArea);
    EXPECT_FALSE(idle.Pointer().releasedThisFrame) << "nothing held, nothing released";
}

}  // namespace
}  // namespace engine
