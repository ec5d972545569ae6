// The window's event pump on SDL's dummy video driver: events go through SDL's real queue.
#ifdef MERGELINE_HAVE_SDL

#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "engine/platform/sdl/sdl_canvas.h"

namespace engine {
namespace {

class SdlWindowTest : public ::testing::Test {
public:  // the frame tables below push events through these
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a real display, even when one exists
        window = SdlWindow::Open();
        ASSERT_NE(window, nullptr);
        window->Poll();  // whatever the driver announces on opening
    }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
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

    std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowTest, OpensAtTheDefaultSizeAndPresents) {
    EXPECT_EQ(window->LogicalSize(), (Vec2{540, 960}));
    EXPECT_EQ(window->DrawableSize(), (Vec2{540, 960}));
    DrawList list;
    list.FillRect({10, 10, 100, 100}, Color::Hex(0xff0000), 12);
    list.Text("4", "", 40, Color::White(), {10, 10, 100, 100});
    window->Present(list, Color::Black());
    EXPECT_GT(window->Measurer().MeasureText("4", "", 40).x, 0);
}

TEST_F(SdlWindowTest, MousePressMoveRelease) {
    struct Frame {
        std::vector<std::function<void(SdlWindowTest&)>> events;
        WindowPointer expected;
    };
    using T = SdlWindowTest;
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

TEST_F(SdlWindowTest, FirstFingerDrivesThePointerInDrawablePixels) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    MouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    window->Poll();
    EXPECT_TRUE(window->Pointer().pressedThisFrame);
    EXPECT_EQ(window->Pointer().position, (Vec2{270, 240}));

    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    window->Poll();
    EXPECT_TRUE(window->Pointer().held);
    EXPECT_FALSE(window->Pointer().releasedThisFrame);
    EXPECT_EQ(window->Pointer().position, (Vec2{135, 480}));

    Finger(SDL_FINGERUP, 7, 1.f, 1.f);
    window->Poll();
    EXPECT_FALSE(window->Pointer().held);
    EXPECT_TRUE(window->Pointer().releasedThisFrame);
    EXPECT_EQ(window->Pointer().position, (Vec2{540, 960}));
}

TEST_F(SdlWindowTest, PauseFollowsFocusAndMinimiseAndLetsGoOfTheDrag) {
    std::vector<bool> calls;
    window->OnPause([&](bool paused) { calls.push_back(paused); });
    MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    window->Poll();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    window->Poll();
    EXPECT_TRUE(window->Paused());
    EXPECT_TRUE(window->Pointer().releasedThisFrame);
    EXPECT_FALSE(window->Pointer().held);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->Poll();
    EXPECT_FALSE(window->Paused());
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window->QuitRequested());
}

TEST_F(SdlWindowTest, CloseRequestsQuitOnce) {
    int quits = 0;
    window->OnQuit([&] { ++quits; });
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
        window.reset();
        window = SdlWindow::Open();
        ASSERT_NE(window, nullptr);
        std::raise(signal);
        window->Poll();
        EXPECT_TRUE(window->QuitRequested()) << "signal " << signal;
    }
}

TEST_F(SdlWindowTest, TerminationSignalsRequestQuitWithoutSdlHandlers) {
    window.reset();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    window = SdlWindow::Open();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, nullptr);
    ASSERT_NE(window, nullptr);
    std::raise(SIGTERM);
    window->Poll();
    EXPECT_TRUE(window->QuitRequested());
}

}  // namespace
}  // namespace engine

#endif
