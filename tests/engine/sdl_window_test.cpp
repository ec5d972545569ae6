// The window's event pump on SDL's dummy video driver: events go through SDL's real queue.
#ifdef MERGELINE_HAVE_SDL

#include "engine/hosts/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/hosts/sdl/sdl_canvas.h"

namespace engine {
namespace {

// Gives each test its own window on the dummy driver. The helpers only queue SDL events; the
// window's state changes when the test calls Poll, so everything pushed between two polls belongs
// to one frame.
class SdlWindowTest : public ::testing::Test {
public:  // the frame tables below push events through these
    void SetUp() override {
        // Must come before Open, since SDL picks its video driver when video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a real display, even when one exists
        window = SdlWindow::Open();
        ASSERT_NE(window, nullptr);
        window->Poll();  // whatever the driver announces on opening
    }

    // SDL copies the event, so passing a local is fine. It returns 1 when queued, 0 when a filter
    // drops it and a negative number on error. A failed ASSERT leaves only this helper, and the
    // test carries on.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // The place is in window coordinates. Passing SDL_TOUCH_MOUSEID as which marks the event as
    // the mouse copy SDL makes of a touch.
    void MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->WindowId();
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void MouseMove(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->WindowId();
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    // Finger places are fractions of the window, from 0 to 1, not pixels: (0.5, 0.25) in a 540 by
    // 960 window is (270, 240).
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->WindowId();
        e.window.event = what;
        Push(e);
    }

    // Through SDL's own call, as a user's drag of the window's edge arrives.
    void Resize(int width, int height) {
        SDL_SetWindowSize(SDL_GetWindowFromID(window->WindowId()), width, height);
        // The size change reaches the window as queued events, so it has to be polled before the
        // new size can be checked.
        window->Poll();
        ASSERT_EQ(window->DrawableSize(), (Vec2{static_cast<float>(width), static_cast<float>(height)}));
    }
    // The shown frame's pixel at a drawable point.
    Color PixelAt(int x, int y) {
        // Reads back through the renderer already attached to the window, so a frame must have
        // been presented first.
        SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(window->WindowId()));
        Uint32 argb = 0;
        SDL_Rect one{x, y, 1, 1};
        // The last argument is the row pitch in bytes: one ARGB pixel of four bytes. The mask
        // below drops alpha, turning 0xffff0000 into 0xff0000.
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0)
            << SDL_GetError();
        return Color::Hex(argb & 0xffffff);
    }

    // Tests that need other options or hints reset this and open another window.
    std::unique_ptr<SdlWindow> window;
};

// Colours equal to within one step of 8-bit rounding.
void ExpectColor(Color actual, Color expected, const char* where) {
    // One 8-bit step is 1/255, about 0.0039. The bound of about 0.0059 lets one step pass and
    // fails at two.
    EXPECT_NEAR(actual.r, expected.r, 1.5f / 255) << where;
    EXPECT_NEAR(actual.g, expected.g, 1.5f / 255) << where;
    EXPECT_NEAR(actual.b, expected.b, 1.5f / 255) << where;
}

TEST_F(SdlWindowTest, OpensAtTheDefaultSizeAndPresents) {
    EXPECT_EQ(window->LogicalSize(), (Vec2{540, 960}));
    EXPECT_EQ(window->DrawableSize(), (Vec2{540, 960}));
    DrawList list;
    list.FillRect({10, 10, 100, 100}, Color::Hex(0xff0000), 12);
    list.Text("4", "", 40, Color::White(), {10, 10, 100, 100});
    window->Present(list, Color::Black());
    EXPECT_GT(window->Measurer().MeasureText("4", "", 40).x, 0);
}

// The event a wait takes off the queue is the frame's first: a press waited for and a drag that
// follows it arrive as if polled.
TEST_F(SdlWindowTest, AnEventWaitedForIsHandledFirstByTheNextPoll) {
    // SetUp's poll emptied the queue, so this short wait runs out and returns false.
    EXPECT_FALSE(window->WaitForEvent(1));
    MouseButton(SDL_MOUSEBUTTONDOWN, 50, 60);
    MouseMove(55, 90);
    ASSERT_TRUE(window->WaitForEvent(1000));
    // The first wait has already taken the press off SDL's queue. A wait of zero must still report
    // it, or a caller could sleep on an event nobody has handled.
    EXPECT_TRUE(window->WaitForEvent(0)) << "still waiting to be handled";
    window->Poll();
    EXPECT_TRUE(window->Pointer().pressedThisFrame);
    EXPECT_TRUE(window->Pointer().held);
    // The move was queued before this poll too, but it is held back a frame so that the press is
    // seen where the button went down.
    EXPECT_EQ(window->Pointer().position, (Vec2{50, 60}));
    window->Poll();
    EXPECT_EQ(window->Pointer().position, (Vec2{55, 90}));

    MouseButton(SDL_MOUSEBUTTONUP, 70, 80);
    ASSERT_TRUE(window->WaitForEvent(1000));
    window->Poll();
    EXPECT_TRUE(window->Pointer().releasedThisFrame);
    // The release was consumed by the poll, so nothing is left to wait for.
    EXPECT_FALSE(window->WaitForEvent(1));
}

// The software renderer's frames go straight to the window, not through a GPU renderer's texture
// (which, without a GPU, loads a whole software OpenGL).
TEST_F(SdlWindowTest, TheWindowFramebufferIsNotShownThroughAGpuRenderer) {
    // SDL's hints are global, so this reads what opening the fixture's window left behind. An
    // unset hint gives null, which fails the comparison.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
}

#if defined(__linux__)
// Without a graphics device the window asks for SDL's software renderer instead of an OpenGL that
// would rasterise on the processor.
TEST(SdlWindowGpu, AGraphicsDeviceIsACardOrARenderNode) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "mergeline-dri-test";
    struct Case {
        std::vector<const char*> entries;
        bool gpu;
    };
    // A folder holding only by-path is not a device. One card or render node is enough, whatever
    // lies beside it.
    const std::vector<Case> cases = {
        {{}, false},
        {{"by-path"}, false},
        {{"by-path", "card0"}, true},
        {{"renderD128"}, true},
    };
    for (const Case& c : cases) {
        // Clears what the previous case, or an interrupted run, left behind, so that only this
        // case's entries are counted.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Plain directories stand in for device nodes, so the answer has to come from the entry
        // names.
        for (const char* entry : c.entries) std::filesystem::create_directory(folder / entry);
        EXPECT_EQ(SdlWindow::HasGpu(folder), c.gpu) << c.entries.size() << " entries";
    }
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(SdlWindow::HasGpu(folder));  // no folder at all: no device
}
#endif

TEST_F(SdlWindowTest, MousePressMoveRelease) {
    struct Frame {
        // Pushed together before a single poll. An empty list is an idle frame, which shows what
        // persists: held and position stay, while the pressed and released edges last one frame.
        std::vector<std::function<void(SdlWindowTest&)>> events;
        WindowPointer expected;
    };
    using T = SdlWindowTest;
    // Expected values read pressed, held, released, position. The rows form one continuous
    // session, each starting from the state the row before left, so they can't be reordered or
    // removed singly. For example, the stray release at (9, 9) finds no button held and leaves the
    // position at (7, 8). In the fast drag, the moves to (55, 90) and (60, 120) are both delayed
    // and arrive as one, at the later place.
    const std::vector<Frame> frames = {
        {{[](T& t) { t.MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200); }}, {true, true, false, {100, 200}}},
        {{[](T& t) { t.MouseMove(120, 260); }}, {false, true, false, {120, 260}}},
        {{}, {false, true, false, {120, 260}}},
        // Other buttons and touch-made mouse copies do nothing.
        {{[](T& t) { t.MouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_RIGHT); },
          [](T& t) { t.MouseButton(SDL_MOUSEBUTTONUP, 2, 2, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID); }},
         {false, true, false, {120, 260}}},
        {{[](T& t) { t.MouseButton(SDL_MOUSEBUTTONUP, 130, 270); }}, {false, false, true, {130, 270}}},
        {{}, {false, false, false, {130, 270}}},
        // A tap inside one frame: both edges reported.
        {{[](T& t) { t.MouseButton(SDL_MOUSEBUTTONDOWN, 5, 6); },
          [](T& t) { t.MouseButton(SDL_MOUSEBUTTONUP, 7, 8); }},
         {true, false, true, {7, 8}}},
        {{[](T& t) { t.MouseButton(SDL_MOUSEBUTTONUP, 9, 9); }}, {false, false, false, {7, 8}}},
        // A drag started fast: the press is where the button went down, the moves come a frame later.
        {{[](T& t) { t.MouseButton(SDL_MOUSEBUTTONDOWN, 50, 60); }, [](T& t) { t.MouseMove(55, 90); },
          [](T& t) { t.MouseMove(60, 120); }},
         {true, true, false, {50, 60}}},
        {{}, {false, true, false, {60, 120}}},
        {{[](T& t) { t.MouseMove(61, 130); }}, {false, true, false, {61, 130}}},
        {{[](T& t) { t.MouseButton(SDL_MOUSEBUTTONUP, 62, 140); }}, {false, false, true, {62, 140}}},
        // Pressed, moved and let go in one frame: the release's place wins, no move is left over.
        {{[](T& t) { t.MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20); }, [](T& t) { t.MouseMove(30, 40); },
          [](T& t) { t.MouseButton(SDL_MOUSEBUTTONUP, 50, 60); }},
         {true, false, true, {50, 60}}},
        {{}, {false, false, false, {50, 60}}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (const auto& push : frames[i].events) push(*this);
        window->Poll();
        const WindowPointer& p = window->Pointer();
        const WindowPointer& e = frames[i].expected;
        EXPECT_EQ(p.pressedThisFrame, e.pressedThisFrame) << "frame " << i;
        EXPECT_EQ(p.held, e.held) << "frame " << i;
        EXPECT_EQ(p.releasedThisFrame, e.releasedThisFrame) << "frame " << i;
        EXPECT_EQ(p.position, e.position) << "frame " << i;
    }
}

TEST_F(SdlWindowTest, TheGamesKeysArriveInOrderWithShiftAndAHeldSpaceActsOnce) {
    // Builds key-down events only. Pushing an event doesn't change SDL's own keyboard state, so
    // Shift has to be read from the modifiers carried in the event.
    const auto key = [this](SDL_Keycode symbol, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->WindowId();
        e.key.keysym.sym = symbol;
        e.key.keysym.mod = modifiers;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    };
    key(SDLK_LEFT);
    key(SDLK_a);  // not one of the game's
    key(SDLK_TAB, KMOD_LSHIFT);
    // The keypad's Enter is reported as the same key as the main one.
    key(SDLK_KP_ENTER);
    key(SDLK_DOWN, KMOD_NONE, true);   // a held arrow keeps stepping
    key(SDLK_SPACE, KMOD_NONE, true);  // a held Space does not
    key(SDLK_ESCAPE);
    window->Poll();
    // Seven events go in and five presses come out: the letter and the repeated Space are dropped,
    // and the rest keep their order.
    EXPECT_EQ(window->Keys(), (std::vector<KeyPress>{{Key::Left, false},
                                                     {Key::Tab, true},
                                                     {Key::Enter, false},
                                                     {Key::Down, false},
                                                     {Key::Escape, false}}));
    // Key presses belong to one frame; a poll with nothing new clears them.
    window->Poll();
    EXPECT_TRUE(window->Keys().empty());
}

TEST_F(SdlWindowTest, FirstFingerDrivesThePointerInGameAreaPixels) {
    // In the 540 by 960 window this is 0.5 * 540 = 270 and 0.25 * 960 = 240.
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    // The mouse copy of the touch, which must not count as a press of its own.
    MouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    window->Poll();
    EXPECT_TRUE(window->Pointer().pressedThisFrame);
    EXPECT_EQ(window->Pointer().position, (Vec2{270, 240}));

    // The second finger moves and lifts during the drag. Only finger 7 counts, so the position
    // becomes (0.25 * 540, 0.5 * 960) = (135, 480) and the pointer stays held.
    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    window->Poll();
    EXPECT_TRUE(window->Pointer().held);
    EXPECT_FALSE(window->Pointer().releasedThisFrame);
    EXPECT_EQ(window->Pointer().position, (Vec2{135, 480}));

    // The release takes its place from the lift itself, not from the last motion. A fraction of 1
    // lands on the far edge, at 540 and 960.
    Finger(SDL_FINGERUP, 7, 1.f, 1.f);
    window->Poll();
    EXPECT_FALSE(window->Pointer().held);
    EXPECT_TRUE(window->Pointer().releasedThisFrame);
    EXPECT_EQ(window->Pointer().position, (Vec2{540, 960}));
}

TEST_F(SdlWindowTest, AResizedWindowDrawsTheGameInAPortraitAreaWithBarsBeside) {
    Resize(1000, 1000);
    // The height is filled and the width follows the 540:960 shape: 1000 * 0.5625 = 562.5, cut to
    // 562. The remaining 438 is split into bars of 219, so the right bar starts at x = 781.
    EXPECT_EQ(window->Area(), (GameArea{219, 0, 562, 1000}));

    const Color clear = Color::Hex(0x3060c0), red = Color::Hex(0xff0000);
    DrawList list;
    // List x -100 is window x 119, well inside the left bar, and the far end lies beyond the right
    // one. Without clipping to the area, both bars would turn red.
    list.FillRect({-100, 100, 2000, 100}, red);  // wider than the area: must not reach the bars
    // A pushed clip has to be intersected with the area's own clip. If it replaced that clip, the
    // next rectangle would paint the bars.
    list.PushClip({-100, 300, 2000, 100});       // nor through a clip wider than the area
    list.FillRect({-100, 300, 2000, 100}, red);
    list.PopClip();
    // Lands at window x 219 to 229 and y 900 to 910. The probe at 224 is inside it, and the one at
    // 214 is on the bar.
    list.FillRect({0, 900, 10, 10}, red);  // the area's own top-left is the list's origin
    window->Present(list, clear);

    const Color bar = GameArea::BarColor(clear);
    struct Probe {
        const char* where;
        int x, y;
        Color expected;
    };
    // The probes sit close to the edges at 219 and 781: 210 and 214 are just left of the area, 230
    // just inside it, and 790 just right of it.
    for (const Probe& p :
         {Probe{"game area", 500, 600, clear}, Probe{"the rectangle inside", 500, 150, red},
          Probe{"the clipped rectangle inside", 230, 350, red},
          Probe{"left bar beside the rectangle", 100, 150, bar},
          Probe{"right bar beside the rectangle", 900, 150, bar},
          Probe{"left bar beside the clip", 210, 350, bar}, Probe{"right bar beside the clip", 790, 350, bar},
          Probe{"list origin moved into the area", 224, 905, red},
          Probe{"left of the area's edge", 214, 905, bar}})
        ExpectColor(PixelAt(p.x, p.y), p.expected, p.where);

    // Back to the game's own shape: no bars, the list at the drawable's origin again.
    Resize(540, 960);
    EXPECT_EQ(window->Area(), (GameArea{0, 0, 540, 960}));
    // The same list again, now with no offset: the small square covers x 0 to 10, and the wide
    // rectangle reaches the last column, 539.
    window->Present(list, clear);
    ExpectColor(PixelAt(5, 905), red, "origin");
    ExpectColor(PixelAt(539, 150), red, "right edge");
}

TEST_F(SdlWindowTest, WithoutKeptProportionsTheGameFillsTheWindow) {
    // Destroys the fixture's window before the next opens. Assigning directly would have both
    // alive at once.
    window.reset();
    SdlWindow::Options options;
    options.keepAspect = false;
    window = SdlWindow::Open(options);
    ASSERT_NE(window, nullptr);
    Resize(1000, 700);
    // With the proportions kept, a height of 700 would give an area only about 393 wide.
    EXPECT_EQ(window->Area(), (GameArea{0, 0, 1000, 700}));
}

TEST_F(SdlWindowTest, PressesOnTheBarsAreIgnoredAndDragsThatLeaveTheAreaStayOnItsEdge) {
    Resize(1000, 1000);  // game area {219, 0, 562, 1000}
    struct Frame {
        std::function<void(SdlWindowTest&)> events;
        WindowPointer expected;
    };
    using T = SdlWindowTest;
    // Positions are relative to the area: window x 500 becomes 500 - 219 = 281. During a drag they
    // are clamped to 0 and 562, so x 0 (-219) gives 0 and x 999 (780) gives 562. Finger places are
    // scaled by 1000 first: 0.05 is x 50, on the bar, and 0.1 is x 100, which clamps to 0. A press
    // on a bar leaves the earlier position alone. The rows share one session, so their order
    // matters.
    const std::vector<Frame> frames = {
        {[](T& t) { t.MouseButton(SDL_MOUSEBUTTONDOWN, 100, 500); }, {false, false, false, {0, 0}}},
        {[](T& t) { t.MouseButton(SDL_MOUSEBUTTONUP, 100, 500); }, {false, false, false, {0, 0}}},
        {[](T& t) { t.MouseButton(SDL_MOUSEBUTTONDOWN, 500, 500); }, {true, true, false, {281, 500}}},
        {[](T& t) { t.MouseMove(0, 0); }, {false, true, false, {0, 0}}},
        {[](T& t) { t.MouseMove(999, 999); }, {false, true, false, {562, 999}}},
        {[](T& t) { t.MouseButton(SDL_MOUSEBUTTONUP, 990, 300); }, {false, false, true, {562, 300}}},
        // A finger on a bar presses nothing, and its lifting releases nothing.
        {[](T& t) { t.Finger(SDL_FINGERDOWN, 3, 0.05f, 0.5f); }, {false, false, false, {562, 300}}},
        {[](T& t) { t.Finger(SDL_FINGERUP, 3, 0.05f, 0.5f); }, {false, false, false, {562, 300}}},
        {[](T& t) { t.Finger(SDL_FINGERDOWN, 4, 0.5f, 0.25f); }, {true, true, false, {281, 250}}},
        {[](T& t) { t.Finger(SDL_FINGERMOTION, 4, 0.1f, 0.5f); }, {false, true, false, {0, 500}}},
        {[](T& t) { t.Finger(SDL_FINGERUP, 4, 1.f, 0.f); }, {false, false, true, {562, 0}}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].events(*this);
        window->Poll();
        const WindowPointer& p = window->Pointer();
        const WindowPointer& e = frames[i].expected;
        EXPECT_EQ(p.pressedThisFrame, e.pressedThisFrame) << "frame " << i;
        EXPECT_EQ(p.held, e.held) << "frame " << i;
        EXPECT_EQ(p.releasedThisFrame, e.releasedThisFrame) << "frame " << i;
        EXPECT_EQ(p.position, e.position) << "frame " << i << ": " << p.position.x << "," << p.position.y;
    }
}

TEST_F(SdlWindowTest, PauseFollowsFocusAndMinimiseAndLetsGoOfTheDrag) {
    std::vector<bool> calls;
    window->OnPause([&](bool paused) { calls.push_back(paused); });
    // The press is polled first, so that a drag is under way when the focus goes.
    MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    window->Poll();
    // Two causes of a pause in one frame, as when a user minimises the window. The callback must
    // still hear of one pause.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    window->Poll();
    EXPECT_TRUE(window->Paused());
    // No button-up was pushed: the pause itself ends the drag, and reports it as a release so that
    // the game can drop what it holds.
    EXPECT_TRUE(window->Pointer().releasedThisFrame);
    EXPECT_FALSE(window->Pointer().held);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->Poll();
    EXPECT_FALSE(window->Paused());
    // Four window events, but only two changes of state: one call for the pause and one for the
    // resume.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window->QuitRequested());
}

TEST_F(SdlWindowTest, CloseRequestsQuitOnce) {
    int quits = 0;
    window->OnQuit([&] { ++quits; });
    // Closing the last window makes SDL send both a close event and SDL_QUIT. Both are queued for
    // the same poll here, and the callback may run only once.
    Window(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    window->Poll();
    EXPECT_TRUE(window->QuitRequested());
    EXPECT_EQ(quits, 1);
}

TEST_F(SdlWindowTest, TerminationSignalsRequestQuit) {
    for (int signal : {SIGINT, SIGTERM}) {
        // A new window for each signal, so that the quit requested by SIGINT can't pass for the
        // one SIGTERM should cause.
        window.reset();
        window = SdlWindow::Open();
        ASSERT_NE(window, nullptr);
        // The handler runs on this thread before raise returns, so one poll is enough. With no
        // handler installed, the signal's default action would end the whole test program.
        std::raise(signal);
        window->Poll();
        EXPECT_TRUE(window->QuitRequested()) << "signal " << signal;
    }
}

TEST_F(SdlWindowTest, TerminationSignalsRequestQuitWithoutSdlHandlers) {
    window.reset();
    // Has to be set while no window is open and before the next Open, because SDL reads it when it
    // starts up. SDL then installs no handlers, and the quit must come from the window's own
    // handling of the signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    window = SdlWindow::Open();
    // Cleared before the assertion, which may leave the test early, so that the hint doesn't carry
    // over into later tests.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, nullptr);
    ASSERT_NE(window, nullptr);
    std::raise(SIGTERM);
    window->Poll();
    EXPECT_TRUE(window->QuitRequested());
}

}  // namespace
}  // namespace engine

#endif
