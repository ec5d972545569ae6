// The one door to the platform: a host owns the running scene, steps its frames, feeds it the pointer
// and the screen size, draws it, and tells it when the application pauses and quits. The app and the
// tests talk to a Host; HeadlessHost and SdlHost are the two kinds.
//
// One host frame: wait for the frame's time (pacing) → poll the platform (Input::BeginFrame first, then
// pointer and screen size) → scene.Frame(dt) → draw the world and the UI into one draw list → show it.
// While the application is paused the host still polls (so it notices the return) but runs no scene
// frame and draws nothing, as a phone does with an app in the background.
#pragma once

#include <memory>
#include <string>

#include "engine/math/vec.h"
#include "engine/platform/draw_list.h"

namespace engine {

class Mixer;
class Scene;

class Host {
public:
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
    // OnApplicationPause on every change; a repeat of the current state is not passed on.
    void Pause(bool paused);
    bool Paused() const { return paused_; }

    // Writes the frame drawn last (or, before the first frame, the scene as it stands) as PNG.
    // False, with a log line, when this host has no picture writer or the file cannot be written.
    virtual bool Screenshot(const std::string& path) = 0;

    int ScreenWidth() const;
    int ScreenHeight() const;

    // The draw list of the frame drawn last (empty before the first frame).
    const DrawList& LastFrame() const { return lastFrame_; }
    Color LastClearColor() const { return lastClear_; }

protected:
    // Owns a new scene, or runs one the caller keeps (it must outlive the host).
    Host();
    explicit Host(Scene& external);

    // Waits until the next frame is due and answers its real duration in seconds.
    virtual double WaitForFrame() = 0;
    // Reports this frame's pointer and screen size (ReportPointer, ReportScreenSize); may pause or quit.
    virtual void Poll() = 0;
    // Shows a frame that was just drawn into LastFrame().
    virtual void Present(const DrawList& frame, Color clear) = 0;
    virtual void OnPauseChanged(bool /*paused*/) {}
    // After OnApplicationQuit went out: release what the platform holds.
    virtual void OnFinished() {}

    // The primary pointer of this frame, in screen points (bottom-left origin, y up). Kept out of the
    // concrete hosts' headers so a platform's own pointer types never meet the engine's.
    void ReportPointer(bool pressedThisFrame, bool held, bool releasedThisFrame, Vec2 screenPoint);
    void ReportScreenSize(int width, int height);
    void DrawFrame();

private:
    void Step();
    void Finish();

    std::unique_ptr<Scene> ownedScene_;
    Scene* scene_;
    std::unique_ptr<Mixer> mixer_;
    DrawList lastFrame_;
    Color lastClear_;
    Host* previous_ = nullptr;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool finished_ = false;
    bool paused_ = false;
};

}  // namespace engine
