// The one door to the platform: a host owns the running scene, steps its frames, feeds it the pointer
// and the screen size, draws it, and tells it when the application pauses and quits. The app and the
// tests talk to a Host; HeadlessHost and SdlHost are the two kinds.
//
// One host frame: wait for the frame's time (pacing) → poll the platform (Input::BeginFrame first, then
// pointer and screen size) → scene.Frame(dt) → the host's own end of the frame (FrameDone): the window
// draws the world and the UI into one draw list and shows it when it differs from the one on screen;
// the headless host builds the draw list only when something asks for it (LastFrame, a screenshot).
// Nothing in the game reads the draw list, so the logic runs the same either way.
// While the application is paused the host still polls (so it notices the return) but runs no scene
// frame and draws nothing, as a phone does with an app in the background.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/drawing/draw_list.h"
#include "engine/drawing/keys.h"
#include "engine/math/vec.h"

namespace engine {

class Mixer;
class Scene;

class Host {
public:
    // A frame never counts as longer than this in a host that follows the real clock (the window, the
    // page), so a stall or a return from the background does not make the game jump.
    static constexpr double kMaxFrameSeconds = 0.1;

    // How long after the start of a frame whose picture stood still the next one starts, when no input
    // comes first: when the scene's next work falls due, but no sooner than the usual period and no
    // later than a capped frame (the game's every-frame logic, a hint's idle count say, still runs).
    static double RestingFrameSeconds(double secondsUntilDue, double period);

    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host constructed last and still alive, or nullptr (game code finds the mixer through it).
    static Host* Current();

    Scene& GetScene() { return *scene_; }
    // Every sound of the application goes through this mixer; the window host feeds the sound card
    // from it, the headless host consumes a frame's worth of samples each frame.
    Mixer& GetMixer() { return *mixer_; }

    // Runs up to n frames, fewer when the application quits meanwhile; answers how many ran
    // (frames skipped while paused count: they are frames of the host's clock).
    int RunFrames(int n);
    // Runs until the application quits.
    void Run();

    // The application ends: the frame under way finishes, then every component hears
    // OnApplicationQuit once and the host stops. Outside a frame this happens at once.
    void RequestQuit();
    bool QuitRequested() const { return quitRequested_; }
    bool Finished() const { return finished_; }

    // Application pause (true: to the background) and resume (false). Components hear
    // OnApplicationPause on every change; a repeat of the current state is not passed on. After a
    // pause, LastFrame() is the scene as the pause handlers left it.
    void Pause(bool paused);
    bool Paused() const { return paused_; }

    // Writes the frame drawn last (or, before the first frame, the scene as it stands) as PNG.
    // False, with a log line, when this host has no picture writer or the file cannot be written.
    virtual bool Screenshot(const std::string& path) = 0;

    // A short buzz of the device, where it has one (a phone's browser); hosts without one ignore it.
    virtual void Vibrate(int /*milliseconds*/) {}
    // One short line of what happened in the game, for a player who does not see the screen: the
    // page puts it in its live region for the screen reader; the window and the headless host write
    // it to stderr ("announce: " and the line) once SetAnnounceOnStderr asks them to.
    virtual void Announce(const std::string& line);
    void SetAnnounceOnStderr(bool on) { announceOnStderr_ = on; }
    // Passes on what a player wants to share (a result's line and the link that goes with it): the
    // window puts it on the clipboard, the page offers the phone's share sheet (else its clipboard).
    // Answers true when the text is on the clipboard now; a host with neither says it (Announce) and
    // answers false, and so does the page, which tells the player itself once its browser answered.
    virtual bool Share(const std::string& text, const std::string& link);

    int ScreenWidth() const;
    int ScreenHeight() const;

    // The draw list of the frame drawn last (empty before the first frame). A host that draws on
    // demand builds it here from the scene as its last frame left it.
    const DrawList& LastFrame() const;
    Color LastClearColor() const;

protected:
    // Owns a new scene, or runs one the caller keeps (it must outlive the host).
    Host();
    explicit Host(Scene& external);

    // Waits until the next frame is due and answers its real duration in seconds.
    virtual double WaitForFrame() = 0;
    // Reports this frame's pointer, keys and screen size (ReportPointer, ReportKey, ReportScreenSize);
    // may pause or quit.
    virtual void Poll() = 0;
    // After each scene frame of `seconds`: draw and show it, or leave the drawing for later (the
    // frame's draw list then comes from LastFrame() when asked for).
    virtual void FrameDone(double seconds) = 0;
    virtual void OnPauseChanged(bool /*paused*/) {}
    // After OnApplicationQuit went out: release what the platform holds.
    virtual void OnFinished() {}

    // The primary pointer of this frame, in screen points (bottom-left origin, y up). Kept out of the
    // concrete hosts' headers so a platform's own pointer types never meet the engine's.
    void ReportPointer(bool pressedThisFrame, bool held, bool releasedThisFrame, Vec2 screenPoint);
    void ReportScreenSize(int width, int height);
    // A key pressed since the last frame; the scene reads the frame's keys in the order reported.
    void ReportKey(KeyPress press);
    // Builds the scene as it stands into LastFrame(); answers whether that picture differs from the
    // one built before (always true the first time).
    bool DrawFrame();
    // The scene has run a frame that is not drawn yet: LastFrame() draws it when asked.
    void DrawLater() { drawPending_ = true; }

private:
    void Step();
    void Finish();

    std::unique_ptr<Scene> ownedScene_;
    Scene* scene_;
    std::unique_ptr<Mixer> mixer_;
    DrawList lastFrame_;
    DrawList building_;
    Color lastClear_;
    std::uint64_t lastImages_ = 0;
    bool everDrawn_ = false;
    bool drawPending_ = false;
    Host* previous_ = nullptr;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool finished_ = false;
    bool paused_ = false;
    bool announceOnStderr_ = false;
};

}  // namespace engine
