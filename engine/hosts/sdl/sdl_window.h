// The desktop/phone window: one resizable, high-DPI-aware SDL window with its renderer, the event
// pump that turns mouse and touch into a single pointer, and the pause/quit signals of the app.
// However the window is resized, the game keeps the proportions it opened with: it draws into the
// game area (GameArea::Fit of the drawable) and dark bars fill the rest. Drawing and pointer
// positions are both in the game area's pixels (drawable pixels, not the window's logical units).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/drawing/draw_list.h"
#include "engine/drawing/keys.h"
#include "engine/hosts/game_area.h"
#include "engine/math/vec.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class SdlCanvas;

// One pointer, fed by the left mouse button or the first finger down. A press and a release inside
// the same frame are both reported (pressed and released true, held false). In the frame of a press
// the position is where the press happened: moves that follow it within that frame arrive with the
// next one, so the game looks for what was pressed where it was pressed, however fast the drag
// starts. A press on the bars beside the game area is no press at all; a drag that started inside
// keeps going when it leaves, its position held on the area's edge.
struct WindowPointer {
    bool pressedThisFrame = false;
    bool held = false;
    bool releasedThisFrame = false;
    Vec2 position;  // game-area pixels, origin its top-left, y down
};

class SdlWindow {
public:
    struct Options {
        std::string title = "mergeline";
        int width = 540;  // logical size; the drawable may be larger on high-DPI screens
        int height = 960;
        bool vsync = true;
        // The game area keeps width : height when the window is resized; false: it fills the drawable.
        bool keepAspect = true;
    };

    // Starts SDL video and opens the window, shown once it can draw (present a first frame right
    // away); nullptr (with a log line saying why) when there is no display or no renderer at all.
    static std::unique_ptr<SdlWindow> Open(const Options& options);
    static std::unique_ptr<SdlWindow> Open() { return Open(Options{}); }
    // Whether the machine has a graphics device for an accelerated renderer: on Linux, a DRM device
    // (card or render node) in `deviceFolder` (/dev/dri); elsewhere always. Without one the window
    // draws with SDL's software renderer.
    static bool HasGpu(const std::filesystem::path& deviceFolder);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles every pending event; call once per frame before reading the pointer.
    void Poll();
    // Waits up to `milliseconds` for the next event and answers whether one came. The event stays
    // for the next Poll, which handles it first, in its place before any that followed it.
    bool WaitForEvent(int milliseconds);
    const WindowPointer& Pointer() const { return pointer; }
    // The keys the game reads (KeyPress) pressed since the last Poll, in order.
    const std::vector<KeyPress>& Keys() const { return keys; }

    // Minimised or lost focus: paused; restored or focused again: running. Callbacks fire on changes.
    bool Paused() const { return paused; }
    void OnPause(std::function<void(bool paused)> callback) { pauseCallback = std::move(callback); }
    // Window closed, SDL_QUIT, SIGINT or SIGTERM. The callback fires once.
    bool QuitRequested() const { return quitRequested; }
    void OnQuit(std::function<void()> callback) { quitCallback = std::move(callback); }
    void RequestQuit();
    // True once after the window was shown, exposed, resized, restored or focused, or lost its
    // renderer's contents, or drew a text from a stand-in size (SdlCanvas::DrewStandIns): the picture
    // on screen must be drawn again even if nothing in it changed.
    bool TakeRedrawRequest();
    // The picture on screen stays for a while: the canvas keeps only what redrawing it takes, and
    // the memory freed goes back to the system.
    void ReleaseUnused();

    // Fills the bars, clears the game area to the colour, draws the list in the game area's pixels
    // (nothing of it reaches the bars) and shows the frame.
    void Present(const DrawList& list, Color clear);
    Vec2 DrawableSize() const;
    // In drawable pixels; empty while the drawable is (a minimised window can report nothing).
    GameArea Area() const;
    Vec2 LogicalSize() const;
    SdlCanvas& Canvas() { return *canvas; }
    TextMeasurer& Measurer();
    std::uint32_t WindowId() const;  // the id SDL puts in this window's events
    std::string RendererName() const;
    bool IsSoftwareRenderer() const;

private:
    SdlWindow() = default;
    void Handle(const SDL_Event& event);
    Vec2 WindowToDrawable(float x, float y) const;
    Vec2 FingerToDrawable(float x, float y) const;
    // Both take drawable pixels. A press outside the game area is ignored (answers false).
    bool Press(Vec2 drawablePoint);
    void Release(Vec2 drawablePoint);
    void Move(Vec2 drawablePoint);
    void LetGo();  // released where it is
    void TakeKey(int symbol, int modifiers, bool repeat);
    void SetPaused(bool value);
    void HandleWindowEvent(const SDL_Event& event);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    WindowPointer pointer;
    std::vector<KeyPress> keys;
    bool fingerDown = false;  // the held pointer comes from a finger, not the mouse
    std::int64_t finger = 0;
    std::optional<Vec2> pendingMove;    // drawable pixels: a move that came after this frame's press
    std::unique_ptr<SDL_Event> waited;  // taken from the queue by WaitForEvent, not handled yet
    bool hasWaited = false;
    int aspectWidth = 0;  // 0: no fixed proportions
    int aspectHeight = 0;
    bool paused = false;
    bool quitRequested = false;
    bool redrawRequested = true;
    bool ownSignalHandlers = false;
    std::function<void(bool)> pauseCallback;
    std::function<void()> quitCallback;
};

}  // namespace engine
