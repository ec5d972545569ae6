// The browser host: the game on a page's canvas, built with Emscripten. The page's script runs the
// frames (RunFrame): on the browser's animation frames while the picture moves (paced to the scene
// clock's target rate on faster displays, a frame's time capped at 0.1 s as on the window). A frame
// whose picture stands still is not shown again, and the page sleeps on a timer, with no animation
// frames asked for, until the scene's next work falls due (Scene::SecondsUntilDue, which hears the
// waits the game's every-frame calls say; kLongestRestSeconds at most). Then it runs the frames the
// window would have run meanwhile (Host::RestingFrameSeconds apart, each of exactly that time, none
// drawn but the last), so the game's time and frames at rest are the window's; a touch, a key, the
// page coming back, the sound starting or new fonts wake it at once, and after those frames one of
// now hears what woke it. In the background no frame runs until the page comes back. Each frame's
// draw list, when it differs from the one on screen, is packed (DrawPacker) and replayed by the page's
// canvas script. The page's script (engine/hosts/web/web_host.js) also owns what only a page can do and
// tells this host about it: pointer events, the canvas's size, the page going to the background and
// back (application pause), the sound starting on the first touch; it plays what the mixer makes (the
// mixer's steady loop on the sound thread itself while nothing else sounds) and
// mirrors the data directory to the browser's database after every change this host reports.
//
// The screen the game sees is the game area of the canvas (GameArea, the window's proportions):
// Screen, the pointer and the picture all count in it; bars fill the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/drawing/draw_list.h"
#include "engine/hosts/game_area.h"
#include "engine/hosts/headless_host.h"
#include "engine/hosts/host.h"
#include "engine/hosts/web/draw_packer.h"
#include "engine/hosts/web/web_pointer.h"

namespace engine {

class WebHost : public Host {
public:
    struct Options {
        // The game keeps these proportions on any canvas (bars fill the rest).
        int aspectWidth = 540;
        int aspectHeight = 960;
    };

    explicit WebHost(const Options& options);
    ~WebHost() override;

    // The one running on this page (the page's events reach it), or nullptr.
    static WebHost* Running();

    // Puts the browser's database (IndexedDB) behind `directory` and copies what it holds there; calls
    // `ready` once that is done (kept: false when the database cannot be had and the files last only
    // as long as the page). The game reads its save only after that.
    static void MountStorage(const std::string& directory, std::function<void(bool kept)> ready);

    // Hands the frames to the page and returns at once: its script runs them (RunFrame) until the
    // application quits.
    void Start();

    // The longest the page sleeps at rest before it runs the frames it skipped, when the scene says
    // nothing falls due sooner.
    static constexpr double kLongestRestSeconds = 1.0;

    // One turn of the page's frame loop (`fromTimer`: the wait it answered last is over; else an
    // animation frame, or woken); answers when the page should call again: 0 on the next animation
    // frame, more than 0 after that many milliseconds (at rest), less than 0 only when woken (in the
    // background, or once the application has quit).
    double RunFrame(bool fromTimer = false);

    // A page has no picture writer: false, with a log line.
    bool Screenshot(const std::string& path) override;
    // navigator.vibrate, where the browser has it.
    void Vibrate(int milliseconds) override;
    // Into the page's live region (the screen reader says it), and to stderr as every host does.
    void Announce(const std::string& line) override;
    // To the page's script: the phone's share sheet where the browser has one, else the clipboard;
    // the page tells the player how it went.
    bool Share(const std::string& text, const std::string& link) override;

    // --- what the page tells the host ---
    void PagePointer(WebPointer::Kind kind, int pointerId, Vec2 canvasPoint);
    // A key the game reads was pressed on the page; the next frame hears it.
    void PageKey(KeyPress press);
    // The page went to the background (true) or came back: application pause and resume.
    void PageHidden(bool hidden);
    // The page's sound output started (after the first touch) or stopped.
    void PageSound(bool playing);
    // The picture on the canvas was lost or must be drawn again (fonts arrived, a new canvas).
    void PageRedraw() { redraw_ = true; }

    // The logic frames (the scene's frame, polling and drawing not counted) and the frames shown
    // (draw list, packing and the canvas's replay), in microseconds, as JSON text.
    std::string FrameReport() const;

protected:
    double WaitForFrame() override;
    void Poll() override;
    void FrameDone(double seconds) override;
    void OnPauseChanged(bool paused) override;
    void OnFinished() override;

private:
    GameArea Area() const;
    int CatchUp(double now);
    void Show();
    void Present();
    void MirrorStorage();
    // The canvas's size in its own pixels (CSS pixels x devicePixelRatio), asked every frame.
    void PageResize(int width, int height);

    Options options_;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    WebPointer pointer_;
    std::vector<KeyPress> keys_;
    DrawPacker packer_;
    bool redraw_ = true;
    bool drawn_ = false;
    bool started_ = false;
    bool resting_ = false;     // the last frame's picture stood still
    bool catchingUp_ = false;  // running the frames of a rest that came due while the page slept
    double catchUpStep_ = 0;   // ms, the one under way
    static constexpr double kTimerSlackMs = 1.0;
    double lastFrameStart_ = 0;  // ms, the browser's clock
    double lastTick_ = 0;
    double logicStart_ = 0;
    FrameTimes logicMicros_;
    FrameTimes presentMicros_;
    double logicTotal_ = 0;  // ms, summed: the mean survives the browser's coarse clock
    double presentTotal_ = 0;
    long long framesShown_ = 0;
    std::uint64_t storageMirrored_ = 0;
    WebHost* previous_ = nullptr;
};

}  // namespace engine
