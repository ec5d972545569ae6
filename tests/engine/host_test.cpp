/*
 * Runs hosts frame by frame and checks what components, screen, clock, sound and pictures make of
 * it. A probe component in the host's scene copies the input and delta time of each update and
 * logs pause and quit calls; tests inject input, run frames and compare the copies, since injected
 * input takes effect in the next frame. The window host's tests are compiled only with
 * MERGELINE_HAVE_SDL and use SDL's dummy drivers and a hand-moved clock, so no real time enters
 * the results. Input, Screen and Host::Current are shared by the whole process, so the hosts of a
 * test must be gone before the next one starts. The last test covers the counters for frame times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/drawing/keys.h"
#include "engine/drawing/screen.h"
#include "engine/hosts/headless_host.h"

using namespace engine;

namespace {

// Records what the host tells components, frame by frame.
struct HostProbe : Behaviour<HostProbe> {
    // Optional and not owned. Several probes may write to the same list, which then shows the
    // order of calls between them.
    std::vector<std::string>* calls = nullptr;
    // This list and the two after it gain one entry per update, so an index is the number of a
    // frame that really ran; paused frames leave no entry.
    std::vector<PointerState> pointers;
    std::vector<std::vector<KeyPress>> keys;
    std::vector<float> deltas;
    std::function<void()> onUpdate;

    void Update() override {
        pointers.push_back(Input::pointer);
        keys.push_back(Input::keys);
        deltas.push_back(GetScene()->clock.deltaTime);
        if (calls) calls->push_back("Update");
        // Called after the frame's values are recorded, so whatever the test does here shows up in
        // later entries.
        if (onUpdate) onUpdate();
    }
    std::function<void(bool)> onPause;

    void OnApplicationPause(bool paused) override {
        if (calls) calls->push_back(paused ? "Pause(true)" : "Pause(false)");
        // Called inside the pause notification, which lets a test change the scene at that very
        // moment.
        if (onPause) onPause(paused);
    }
    void OnApplicationQuit() override {
        if (calls) calls->push_back("Quit");
    }
};

// Gives back a reference to a component inside the host's scene, so it must not be used after the
// host is gone.
HostProbe& AddProbe(HeadlessHost& host, std::vector<std::string>* calls = nullptr) {
    auto& probe = host.GetScene().CreateObject("probe").AddComponent<HostProbe>();
    probe.calls = calls;
    return probe;
}

TEST(HeadlessHost, StepsFixedSixtiethsScaledByTheSceneClock) {
    // Scale 0 freezes the game's time while frames go on, and 2 doubles it. The unscaled values
    // must not notice either.
    for (float scale : {1.f, 0.5f, 0.f, 2.f}) {
        SCOPED_TRACE("timeScale " + std::to_string(scale));
        HeadlessHost host;
        host.GetScene().clock.timeScale = scale;
        HostProbe& probe = AddProbe(host);

        EXPECT_EQ(host.RunFrames(30), 30);

        const Clock& clock = host.GetScene().clock;
        EXPECT_EQ(clock.frameCount, 30);
        EXPECT_NEAR(clock.unscaledTime, 0.5, 1e-9);
        // Thirty frames are half a second, so the scaled time is 0.25 s at scale 0.5 and 1 s at
        // scale 2.
        EXPECT_NEAR(clock.time, 0.5 * scale, 1e-9);
        EXPECT_FLOAT_EQ(clock.unscaledDeltaTime, 1.f / 60);
        ASSERT_FALSE(probe.deltas.empty());
        EXPECT_FLOAT_EQ(probe.deltas.back(), scale / 60);
    }
}

TEST(HeadlessHost, ScreenSizeDefaultsToPortraitAndRefusesEmptySizes) {
    HeadlessHost host;
    EXPECT_EQ(Screen::width, 540);
    EXPECT_EQ(Screen::height, 960);

    host.SetScreenSize(720, 1280);
    host.SetSafeArea({0, 40, 720, 1200});
    Screen::SetSize(100, 100);  // someone else touched the shared screen: the running host wins
    host.RunFrames(1);
    EXPECT_EQ(Screen::width, 720);
    EXPECT_EQ(Screen::height, 1280);
    // The safe area set on the host comes back with the size, not just the two dimensions.
    EXPECT_EQ(Screen::safeArea, (Rect{0, 40, 720, 1200}));

    Log::BeginCapture();
    // A size with a side of zero or less is refused with one log line, and the last good size
    // stays.
    host.SetScreenSize(0, 500);
    host.SetScreenSize(300, -1);
    auto lines = Log::EndCapture();
    EXPECT_EQ(lines.size(), 2u);
    host.RunFrames(1);
    EXPECT_EQ(host.ScreenWidth(), 720);
    EXPECT_EQ(host.ScreenHeight(), 1280);
}

// One frame's worth of injected pointer calls, and what components must see in that frame.
struct PointerStep {
    std::vector<std::pair<char, Vec2>> inject;  // 'd' down, 'm' move, 'u' up
    // The edge flags hold for a single frame, while held lasts from press to release.
    bool pressed, held, released;
    // Stays where the last call put it, so a frame without any injection repeats the previous
    // position.
    Vec2 position;
};

struct PointerCase {
    const char* name;
    std::vector<PointerStep> frames;
};

TEST(HeadlessHost, InjectedPointerEdgesArriveOnTheNextFrame) {
    // Calls made between two frames collapse into one state: press and release together give both
    // edges with held false, and release followed by press gives both edges with held true. An
    // ignored press or release still moves the pointer.
    const std::vector<PointerCase> cases = {
        {"press, hold with a move, release",
         {{{{'d', {10, 20}}}, true, true, false, {10, 20}},
          {{{'m', {30, 40}}}, false, true, false, {30, 40}},
          {{}, false, true, false, {30, 40}},
          {{{'u', {50, 60}}}, false, false, true, {50, 60}},
          {{}, false, false, false, {50, 60}}}},
        {"press and release before one frame give both edges in it",
         {{{{'d', {5, 5}}, {'u', {6, 7}}}, true, false, true, {6, 7}}, {{}, false, false, false, {6, 7}}}},
        {"release and press again before one frame: both edges, still held",
         {{{{'d', {1, 1}}}, true, true, false, {1, 1}},
          {{{'u', {2, 2}}, {'d', {3, 3}}}, true, true, true, {3, 3}},
          {{}, false, true, false, {3, 3}}}},
        {"a second press while held and a release while up are ignored",
         {{{{'u', {9, 9}}}, false, false, false, {9, 9}},
          {{{'d', {1, 2}}}, true, true, false, {1, 2}},
          {{{'d', {4, 4}}}, false, true, false, {4, 4}},
          {{{'u', {4, 4}}, {'u', {8, 8}}}, false, false, true, {8, 8}}}},
        {"a move without a press only moves", {{{{'m', {100, 900}}}, false, false, false, {100, 900}}}},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        HostProbe& probe = AddProbe(host);
        host.RunFrames(1);  // the probe's first frame, before anything is injected
        ASSERT_EQ(probe.pointers.size(), 1u);
        EXPECT_FALSE(probe.pointers[0].pressedThisFrame || probe.pointers[0].held);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            // All calls of a step are made in order before a single frame runs, which is what
            // tests the merging.
            for (auto [kind, point] : c.frames[i].inject) {
                if (kind == 'd') host.PointerDown(point);
                if (kind == 'm') host.PointerMove(point);
                if (kind == 'u') host.PointerUp(point);
            }
            host.RunFrames(1);
            const PointerState& seen = probe.pointers.back();
            EXPECT_EQ(seen.pressedThisFrame, c.frames[i].pressed);
            EXPECT_EQ(seen.held, c.frames[i].held);
            EXPECT_EQ(seen.releasedThisFrame, c.frames[i].released);
            EXPECT_EQ(seen.position, c.frames[i].position);
        }
    }
}

TEST(HeadlessHost, KeysQueuedBeforeAFrameAllReachItInOrderAndNoOther) {
    HeadlessHost host;
    HostProbe& probe = AddProbe(host);
    host.KeyDown({Key::Right});
    host.KeyDown({Key::Tab, true});
    // The first frame empties the queue, so the second must see no keys.
    host.RunFrames(2);
    ASSERT_EQ(probe.keys.size(), 2u);
    // Both keys arrive in one frame in the order they were sent, and Shift belongs to the single
    // press, not to the frame.
    EXPECT_EQ(probe.keys[0], (std::vector<KeyPress>{{Key::Right, false}, {Key::Tab, true}}));
    EXPECT_TRUE(probe.keys[1].empty());
}

TEST(Keys, NamesReadBackAsTheKeysTheyName) {
    for (Key key : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Tab, Key::Enter, Key::Space, Key::Escape})
        for (bool shift : {false, true}) {
            const KeyPress press{key, shift};
            // Every key is tried with and without Shift, so a name that KeyName writes and
            // KeyFromName cannot read is found here.
            EXPECT_EQ(KeyFromName(KeyName(press)), press) << KeyName(press);
        }
    // Reading ignores case and accepts "return" and "esc" as second names.
    EXPECT_EQ(KeyFromName("Shift+TAB"), (KeyPress{Key::Tab, true}));
    EXPECT_EQ(KeyFromName("return"), (KeyPress{Key::Enter, false}));
    EXPECT_EQ(KeyFromName("esc"), (KeyPress{Key::Escape, false}));
    // Near misses are refused as a whole and not trimmed or half read: a modifier without a key,
    // an unknown modifier, a trailing space, a longer word.
    for (const char* other : {"", "a", "shift+", "ctrl+left", "left ", "spacebar"})
        EXPECT_FALSE(KeyFromName(other)) << "'" << other << "'";
}

TEST(HeadlessHost, PauseReachesComponentsOnChangesAndStopsSceneFrames) {
    std::vector<std::string> calls;
    HeadlessHost host;
    AddProbe(host, &calls);
    host.RunFrames(1);
    host.Pause(true);
    // Pausing a paused host is no change, so components hear of it once.
    host.Pause(true);
    EXPECT_EQ(host.RunFrames(3), 3);  // the host's clock goes on, the scene's does not
    EXPECT_EQ(host.GetScene().clock.frameCount, 1);
    host.Pause(false);
    host.RunFrames(1);
    // The three paused frames add no "Update", and resuming is told before the next update.
    EXPECT_EQ(calls, (std::vector<std::string>{"Update", "Pause(true)", "Pause(false)", "Update"}));
}

TEST(HeadlessHost, QuitAskedDuringAFrameEndsThatFrameThenQuitsOnce) {
    std::vector<std::string> calls;
    HeadlessHost host;
    HostProbe& asker = AddProbe(host, &calls);
    AddProbe(host, &calls);  // updated after the asker in the same frame
    int updates = 0;
    // Asks during the third update, with the second probe still to be updated in that frame.
    asker.onUpdate = [&] {
        if (++updates == 3) host.RequestQuit();
    };

    // Has no frame limit, so only the quit request makes it return.
    host.Run();

    EXPECT_TRUE(host.Finished());
    EXPECT_EQ(host.GetScene().clock.frameCount, 3);
    std::vector<std::string> expected;
    // Three frames with two probes make six updates: the frame in which the quit was asked for is
    // finished first. Each probe then hears "Quit" once.
    for (int i = 0; i < 6; ++i) expected.push_back("Update");
    expected.insert(expected.end(), {"Quit", "Quit"});
    EXPECT_EQ(calls, expected);

    // A finished host runs no frames, and the pause and second quit request below reach no
    // component.
    EXPECT_EQ(host.RunFrames(5), 0);
    host.Pause(true);
    host.RequestQuit();
    EXPECT_EQ(calls, expected);
}

TEST(HeadlessHost, QuitOutsideAFrameHappensAtOnceAndPausedHostsQuitToo) {
    std::vector<std::string> calls;
    HeadlessHost host;
    AddProbe(host, &calls);
    host.RunFrames(2);
    host.Pause(true);
    // No frame is running that would have to end first, so the components are told before this
    // call returns.
    host.RequestQuit();
    EXPECT_TRUE(host.Finished());
    // Quitting does not resume the application first: there is no "Pause(false)" before "Quit".
    EXPECT_EQ(calls, (std::vector<std::string>{"Update", "Update", "Pause(true)", "Quit"}));
}

TEST(HeadlessHost, SigintWhileRunningQuitsTheApplication) {
    struct sigaction before {};
    // With a null new action this only reads the current handler.
    sigaction(SIGINT, nullptr, &before);
    // The check at the end compares with the default handler, which means nothing if another
    // handler was there beforehand.
    if (before.sa_handler != SIG_DFL) GTEST_SKIP() << "SIGINT is handled by the test runner";

    std::vector<std::string> calls;
    HeadlessHost host;
    HostProbe& probe = AddProbe(host, &calls);
    // raise runs the signal handler before it returns, so the request falls inside the first
    // update. That frame is finished and no second one starts.
    probe.onUpdate = [] { std::raise(SIGINT); };
    Log::BeginCapture();
    host.Run();
    Log::EndCapture();

    EXPECT_TRUE(host.Finished());
    EXPECT_EQ(calls, (std::vector<std::string>{"Update", "Quit"}));
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    // The host takes its handler off again after running, so Ctrl+C regains its usual effect on
    // the process.
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST(HeadlessHost, SoundAdvancesWithTheFrames) {
    HeadlessHost host;
    // 4410 samples at 44100 Hz last 0.1 s, which is six frames of a sixtieth.
    auto clip = std::make_shared<AudioClip>("beep", std::vector<float>(4410, 0.5f));  // 0.1 s
    AudioSource source = host.GetMixer().CreateSource();
    source.PlayOneShot(clip);
    host.RunFrames(3);
    EXPECT_TRUE(source.IsPlaying());
    // Eight frames in all come to 0.133 s, which is past the clip's end.
    host.RunFrames(5);
    EXPECT_FALSE(source.IsPlaying());
}

// Any step the window could run gives frames of that length and a second of sound per second of
// frames, however the step divides the sample rate; steps the window never runs are refused.
TEST(HeadlessHost, StepSetsTheFrameLengthAndTheSoundKeepsItsRate) {
    struct Case {
        double step;
        int frames;  // one second's worth
    };
    // At 1/240 a frame is 183.75 samples and at 1/13 about 3392.3. The fractions must be carried
    // over between frames, or the total would drift from one second.
    for (Case c :
         {Case{1.0 / 240, 240}, Case{1.0 / 60, 60}, Case{1.0 / 30, 30}, Case{0.1, 10}, Case{1.0 / 13, 13}}) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        HeadlessHost host;
        ASSERT_TRUE(host.SetStep(c.step));
        HostProbe& probe = AddProbe(host);
        host.SetAudioCapture(true);
        host.RunFrames(c.frames);
        EXPECT_NEAR(host.GetScene().clock.unscaledTime, 1.0, 1e-9);
        EXPECT_FLOAT_EQ(probe.deltas.back(), static_cast<float>(c.step));
        // Two channels are stored interleaved, hence twice the sample rate for one second.
        EXPECT_EQ(host.AudioCapture().size(), static_cast<size_t>(host.GetMixer().SampleRate()) * 2);
    }
    HeadlessHost host;
    // Zero, a negative step, one above the limit, and NaN, which fails every comparison and so
    // slips past a simple range check written the wrong way round.
    for (double refused : {0.0, -0.01, 0.2, std::nan("")}) {
        Log::BeginCapture();
        EXPECT_FALSE(host.SetStep(refused));
        EXPECT_EQ(Log::EndCapture().size(), 1u);
    }
    // A refused step leaves the default in place.
    EXPECT_EQ(host.Step(), HeadlessHost::kStep);
}

// A clip of constant level, so every sample frame it lasts shows up as one non-silent frame.
ClipPtr FlatClip(int frames, float level = 0.5f) {
    return std::make_shared<AudioClip>("flat", std::vector<float>(static_cast<size_t>(frames), level));
}

// Counts stereo frames in which at least one channel is not exactly zero. Comparing i + 1 with the
// size avoids the wrap-around that size() - 1 would give on an empty buffer, and leaves out an
// unpaired last sample.
int AudibleFrames(const std::vector<float>& interleaved) {
    int audible = 0;
    for (size_t i = 0; i + 1 < interleaved.size(); i += 2)
        if (interleaved[i] != 0 || interleaved[i + 1] != 0) ++audible;
    return audible;
}

TEST(HeadlessHost, AudioCaptureKeepsTheMixersOutputFrameForFrame) {
    struct Case {
        float pitch;
        int audibleFrames;  // a 0.1 s clip lasts 0.1 s / pitch
    };
    // The pitch divides the length: 4410 / 2 = 2205 frames, and 4410 / 0.5 = 8820.
    for (Case c : {Case{1, 4410}, Case{2, 2205}, Case{0.5f, 8820}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        HeadlessHost host;
        host.SetAudioCapture(true);
        AudioSource source = host.GetMixer().CreateSource();
        source.SetPitch(c.pitch);
        source.PlayOneShot(FlatClip(4410));
        // Fifteen frames give 11025 sample frames, more than the longest case needs, so silence
        // follows the clip each time.
        EXPECT_EQ(host.RunFrames(15), 15);

        const std::vector<float>& captured = host.AudioCapture();
        ASSERT_EQ(captured.size(), 15u * 735 * 2);  // 1/60 s of 44100 Hz stereo a frame
        EXPECT_EQ(AudibleFrames(captured), c.audibleFrames);
        // The clip starts at the first sample and runs without a gap; both channels carry it.
        for (int frame : {0, c.audibleFrames / 2, c.audibleFrames - 2}) {
            EXPECT_FLOAT_EQ(captured[2 * frame], 0.5f) << "frame " << frame;
            EXPECT_FLOAT_EQ(captured[2 * frame + 1], 0.5f) << "frame " << frame;
        }
        // The first sample frame after the clip is already silent.
        EXPECT_EQ(captured[2 * c.audibleFrames], 0.f);
    }
}

TEST(HeadlessHost, AudioCaptureStartsAfreshKeepsNothingWhileOffOrPausedAndWritesAWav) {
    HeadlessHost host;
    AudioSource source = host.GetMixer().CreateSource();
    // A full second of sound, longer than all the frames this test runs, so a silent stretch in
    // the recording cannot come from the clip ending.
    source.PlayOneShot(FlatClip(44100));
    host.RunFrames(2);
    EXPECT_TRUE(host.AudioCapture().empty());  // nobody asked yet

    host.SetAudioCapture(true);
    host.RunFrames(2);
    // Starting a recording that is already running must not empty it, or the two frames before
    // this would be lost.
    host.SetAudioCapture(true);  // already on: keeps going
    host.RunFrames(1);
    host.Pause(true);
    host.RunFrames(4);  // paused frames sound nothing and add nothing
    host.Pause(false);
    // Stops the recording but keeps what was captured, so it can still be measured and written
    // below.
    host.SetAudioCapture(false);
    host.RunFrames(3);
    // Two frames and one more were recorded, each of 735 stereo pairs. The paused frames and those
    // after switching off add nothing.
    EXPECT_EQ(host.AudioCapture().size(), 3u * 735 * 2);
    EXPECT_EQ(AudibleFrames(host.AudioCapture()), 3 * 735);

    auto path = std::filesystem::temp_directory_path() / "mergeline_host_capture.wav";
    ASSERT_TRUE(host.WriteAudioCapture(path.string()));
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    // A 44-byte header, then 2205 sample frames of two 16-bit channels, four bytes each.
    ASSERT_EQ(bytes.size(), 44u + 3 * 735 * 4);  // 16-bit stereo
    // Reads a little-endian number as WAV headers store it. The top byte is made unsigned before
    // the shift so that it cannot run into the sign bit of an int.
    auto u32 = [&](size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
               static_cast<unsigned>(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(bytes[22], 2);           // channels
    EXPECT_EQ(u32(24), 44100u);        // sample rate
    EXPECT_EQ(u32(40), 3u * 735 * 4);  // data size
    std::filesystem::remove(path);

    host.SetAudioCapture(true);  // on again: a new recording
    host.RunFrames(1);
    // Only the one new frame is there: switching on after off drops the earlier recording.
    EXPECT_EQ(host.AudioCapture().size(), 735u * 2);

    Log::BeginCapture();
    // The directory does not exist, so the file cannot be opened. The failure is returned and also
    // logged with the path.
    EXPECT_FALSE(host.WriteAudioCapture("/nonexistent-dir/run.wav"));
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/nonexistent-dir/run.wav"), std::string::npos);
}

TEST(HeadlessHost, ScreenshotGoesThroughTheInjectedWriterWithTheLastFrame) {
    HeadlessHost host;
    host.SetScreenSize(320, 480);

    Log::BeginCapture();
    // No writer has been set yet, so there is nothing to make a picture with: the call fails and
    // logs the path it was asked for.
    EXPECT_FALSE(host.Screenshot("/tmp/none.png"));
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/tmp/none.png"), std::string::npos);

    int width = 0, height = 0;
    std::string path;
    // Stands in for a PNG writer and keeps what the host passes on, so this test needs no graphics
    // library.
    host.SetPictureWriter([&](const DrawList&, int w, int h, Color, const std::string& p) {
        width = w;
        height = h;
        path = p;
        return true;
    });
    host.RunFrames(2);
    EXPECT_TRUE(host.Screenshot("shot.png"));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(path, "shot.png");
}

TEST(HeadlessHost, CurrentIsTheLatestLiveHost) {
    // Holds only if every host of earlier tests has been destroyed.
    EXPECT_EQ(Host::Current(), nullptr);
    {
        HeadlessHost outer;
        EXPECT_EQ(Host::Current(), &outer);
        {
            // Declared before the host that uses it, so it is destroyed after that host.
            Scene scene;
            HeadlessHost inner(scene);
            EXPECT_EQ(Host::Current(), &inner);
            EXPECT_EQ(&inner.GetScene(), &scene);
        }
        // When the inner host goes, the one before it becomes current again.
        EXPECT_EQ(Host::Current(), &outer);
    }
    EXPECT_EQ(Host::Current(), nullptr);
}

TEST(HeadlessHost, HostsDestroyedOutOfOrderNeverLeaveAFreedOneCurrent) {
    auto first = std::make_unique<HeadlessHost>();
    auto second = std::make_unique<HeadlessHost>();
    // Destroying a host that is not the current one must leave the current one alone, and must
    // also keep it from being restored later.
    first.reset();  // the older one goes first
    EXPECT_EQ(Host::Current(), second.get());
    second.reset();
    EXPECT_EQ(Host::Current(), nullptr);
    // Three, the middle one first.
    auto a = std::make_unique<HeadlessHost>();
    auto b = std::make_unique<HeadlessHost>();
    auto c = std::make_unique<HeadlessHost>();
    // When c was created, b was the current host. A host that merely remembered its predecessor
    // would bring back the freed b when c goes, so the expected result is a.
    b.reset();
    c.reset();
    EXPECT_EQ(Host::Current(), a.get());
    a.reset();
    EXPECT_EQ(Host::Current(), nullptr);
}

}  // namespace

#ifdef MERGELINE_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/hosts/frame_drawing.h"
#include "engine/hosts/sdl/picture.h"
#include "engine/hosts/sdl/sdl_host.h"
#include "engine/hosts/sdl/sdl_window.h"
#include "engine/world/camera.h"
#include "engine/world/sprite_renderer.h"

namespace {

TEST(HeadlessHost, PictureShowsASpriteWhereTheCameraProjectsIt) {
    HeadlessHost host;
    Scene& scene = host.GetScene();
    SceneObject& eye = scene.CreateObject("camera");
    // The camera looks along positive z, so objects at z 0 are ten units in front of it.
    eye.GetTransform().localPosition = {0, 0, -10};
    Camera& camera = eye.AddComponent<Camera>();
    camera.backgroundColor = Color::Black();
    SceneObject& dot = scene.CreateObject("dot");
    dot.GetTransform().localPosition = {1, 2, 0};
    auto& sprite = dot.AddComponent<SpriteRenderer>();
    sprite.color = Color::Hex(0xff0000);
    sprite.size = {1, 1};

    PicturePixels pixels;
    // Renders into memory in place of writing a file, so the pixels can be read directly.
    host.SetPictureWriter([&](const DrawList& frame, int w, int h, Color clear, const std::string&) {
        pixels = Picture::Render(frame, w, h, clear);
        return true;
    });
    host.RunFrames(1);
    ASSERT_TRUE(host.Screenshot("unused.png"));
    ASSERT_EQ(pixels.width, 540);
    ASSERT_EQ(pixels.height, 960);

    // 60 degrees at depth 10: 960 / (2 * 10 * tan 30) = 83.1 pixels a unit, so the dot's centre is
    // at screen (353, 646) from the bottom-left, row 314 from the top.
    Vec3 projected = camera.WorldToScreenPoint({1, 2, 0});
    EXPECT_NEAR(projected.x, 353.1, 0.5);
    EXPECT_NEAR(projected.y, 646.3, 0.5);
    // Screen y counts from the bottom and picture rows from the top, so the row is 960 - 646 =
    // 314.
    int x = static_cast<int>(projected.x), row = 960 - static_cast<int>(projected.y);
    auto isRed = [](Color c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; };
    EXPECT_TRUE(isRed(pixels.At(x, row)));
    EXPECT_TRUE(isRed(pixels.At(x - 38, row + 38)));  // near a corner, inside the 83-pixel square
    // Half the square is about 41.5 pixels, so 46 lies just outside each of the four edges.
    for (Vec2 off : {Vec2{-46, 0}, Vec2{46, 0}, Vec2{0, -46}, Vec2{0, 46}}) {
        Color c = pixels.At(x + static_cast<int>(off.x), row + static_cast<int>(off.y));
        EXPECT_LT(c.r, 0.1f) << off.x << "," << off.y;
    }
    EXPECT_LT(pixels.At(270, 480).r, 0.1f);  // the screen's centre is background
}

// The headless host builds the draw list only when asked for, from the scene as its last frame left
// it: the same list a host drawing every frame would hold.
TEST(HeadlessHost, TheLastFrameIsDrawnWhenAskedForAsTheLastSceneFrameLeftIt) {
    HeadlessHost host;
    Scene& scene = host.GetScene();
    SceneObject& eye = scene.CreateObject("camera");
    eye.GetTransform().localPosition = {0, 0, -10};
    eye.AddComponent<Camera>().backgroundColor = Color::Hex(0x336699);
    SceneObject& dot = scene.CreateObject("dot");
    auto& sprite = dot.AddComponent<SpriteRenderer>();
    sprite.size = {1, 1};
    HostProbe& probe = AddProbe(host);
    int frame = 0;
    // Moves the dot in every update, so each frame leaves a different scene: x is 1.5 after the
    // third.
    probe.onUpdate = [&] { dot.GetTransform().localPosition = {0.5f * ++frame, 0, 0}; };
    EXPECT_TRUE(host.LastFrame().Empty());
    host.RunFrames(3);
    // Built here from the scene as it stands after the third frame, then compared with the host's
    // own list.
    DrawList expected;
    BuildFrameDrawList(scene, expected);
    EXPECT_EQ(host.LastFrame(), expected);
    EXPECT_EQ(host.LastClearColor(), Color::Hex(0x336699));
    host.RunFrames(1);
    EXPECT_FALSE(host.LastFrame() == expected);  // the dot moved on
}

TEST(HeadlessHost, ScreenshotWritesAPngOfTheLastFrame) {
    HeadlessHost host;
    host.SetScreenSize(64, 32);
    host.SetPictureWriter(&Picture::WritePng);
    host.RunFrames(1);
    auto path = std::filesystem::temp_directory_path() / "mergeline_host_test_shot.png";
    // Removes a file left by an earlier run, which would otherwise satisfy the size check below.
    std::filesystem::remove(path);
    ASSERT_TRUE(host.Screenshot(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
}

// A clock that moves only when the host waits or the test moves it: what a frame counts is exact, on
// a quiet machine or a loaded one.
class ManualFrameClock : public FrameClock {
public:
    TimePoint Now() override { return now_; }
    // Taking the later of the two keeps the clock from running backwards when the deadline has
    // already passed.
    void SleepUntil(TimePoint until) override { now_ = std::max(now_, until); }
    // An event already queued ends the wait at once; otherwise the whole wait passes.
    bool WaitForEvent(SdlWindow& window, int milliseconds) override {
        // A wait of zero only looks into the queue, so no real time passes and the clock stays
        // where it is.
        if (window.WaitForEvent(0)) return true;
        now_ += std::chrono::milliseconds(milliseconds);
        return false;
    }
    void Advance(double seconds) {
        // The seconds are cut to whole ticks of the steady clock, which is why tests compare with
        // a small tolerance.
        now_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }

private:
    // Starts at the clock's zero point; only differences between readings matter.
    TimePoint now_{};
};

// The window host on SDL's dummy video driver: its events go through SDL's real queue, its frames
// by the manual clock.
class SdlHostTest : public ::testing::Test {
public:
    void SetUp() override {
        // The drivers are chosen from the environment when SDL starts, so both variables have to
        // be set before the window is opened.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlHost::Options options;
        // The host and the test share this clock, so the test can let time pass in the middle of a
        // frame.
        options.clock = clock;
        host = SdlHost::Open(options);
        // A fatal failure during set-up makes gtest skip the test body, which would otherwise use
        // a null host.
        ASSERT_NE(host, nullptr);
        probe = &host->GetScene().CreateObject("probe").AddComponent<HostProbe>();
        probe->calls = &calls;
    }

    // SDL copies the event into its queue, so a local one will do. It waits there until the host's
    // next frame reads it.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Coordinates are the window's own, counted from the top left. The window id marks the event
    // as belonging to this host's window.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = host->WindowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    // Only queues the notice: the window itself is not minimised, resized or closed by it.
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = host->WindowId();
        e.window.event = what;
        Push(e);
    }

    std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
    std::unique_ptr<SdlHost> host;
    HostProbe* probe = nullptr;
    std::vector<std::string> calls;
};

TEST_F(SdlHostTest, ScreenFollowsTheDrawableAndThePointerComesBottomUp) {
    host->RunFrames(1);
    EXPECT_EQ(Screen::width, 540);
    EXPECT_EQ(Screen::height, 960);

    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    host->RunFrames(1);
    const PointerState& down = probe->pointers.back();
    EXPECT_TRUE(down.pressedThisFrame);
    EXPECT_TRUE(down.held);
    // Window row 200 from the top is 960 - 200 = 760 from the bottom.
    EXPECT_EQ(down.position, (Vec2{100, 760}));

    Mouse(SDL_MOUSEBUTTONUP, 540, 0);
    host->RunFrames(1);
    const PointerState& up = probe->pointers.back();
    EXPECT_TRUE(up.releasedThisFrame);
    EXPECT_FALSE(up.held);
    // The top right corner maps to the full width and height, so a position can equal the screen
    // size.
    EXPECT_EQ(up.position, (Vec2{540, 960}));
}

TEST_F(SdlHostTest, AResizedWindowGivesTheGameItsPortraitAreaAsTheScreen) {
    SDL_SetWindowSize(SDL_GetWindowFromID(host->WindowId()), 1000, 1000);
    host->RunFrames(1);
    // The largest 540:960 area in a square of 1000 is 562 wide, with 219 pixels of bar on its
    // left.
    EXPECT_EQ(Screen::width, 562);
    EXPECT_EQ(Screen::height, 1000);
    // The safe area is measured inside the game's area, so it starts at 0 and not at the left
    // bar's width.
    EXPECT_EQ(Screen::safeArea, (Rect{0, 0, 562, 1000}));

    struct Step {
        Uint32 type;
        int x, y;
        bool pressed, held, released;
        Vec2 screenPoint;
    };
    // The screen point is x minus 219 and 1000 minus y, held to the area: (500, 100) gives (281,
    // 900). A press on a bar does not count and its release gives no edge either, but a release on
    // a bar ends a press begun inside.
    const std::vector<Step> steps = {
        {SDL_MOUSEBUTTONDOWN, 100, 500, false, false, false, {0, 1000}},  // on the left bar: no press
        {SDL_MOUSEBUTTONUP, 100, 500, false, false, false, {0, 1000}},
        {SDL_MOUSEBUTTONDOWN, 500, 500, true, true, false, {281, 500}},  // window centre, area centre
        {SDL_MOUSEBUTTONUP, 500, 100, false, false, true, {281, 900}},
        {SDL_MOUSEBUTTONDOWN, 780, 999, true, true, false, {561, 1}},  // the area's bottom-right pixel
        {SDL_MOUSEBUTTONUP, 990, 1000, false, false, true, {562, 0}},  // let go on the bar: on the edge
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Mouse(steps[i].type, steps[i].x, steps[i].y);
        // One frame for each event keeps the edges of a press and its release apart.
        host->RunFrames(1);
        const PointerState& p = probe->pointers.back();
        EXPECT_EQ(p.pressedThisFrame, steps[i].pressed) << "step " << i;
        EXPECT_EQ(p.held, steps[i].held) << "step " << i;
        EXPECT_EQ(p.releasedThisFrame, steps[i].released) << "step " << i;
        EXPECT_EQ(p.position, steps[i].screenPoint)
            << "step " << i << ": " << p.position.x << "," << p.position.y;
    }

    auto path = std::filesystem::temp_directory_path() / "mergeline_sdl_host_letterboxed.png";
    ASSERT_TRUE(host->Screenshot(path.string()));
    SDL_Surface* surface = IMG_Load(path.string().c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(surface->w, 562);  // the game's picture: no bars
    EXPECT_EQ(surface->h, 1000);
    SDL_FreeSurface(surface);
    std::filesystem::remove(path);
}

// A scene built before the window opens (or already there) is on screen before the first frame
// runs, so a slow start afterwards shows the game's colours instead of an empty window.
TEST(SdlHost, OpeningShowsAFrameBeforeAnySceneFrameRuns) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Scene scene;
    SceneObject& eye = scene.CreateObject("camera");
    eye.GetTransform().localPosition = {0, 0, -10};
    eye.AddComponent<Camera>().backgroundColor = Color::Hex(0x40a060);
    auto host = SdlHost::Open(scene, SdlHost::Options{});
    ASSERT_NE(host, nullptr);
    // The picture shown on opening is drawn without running the scene, so no component is updated
    // for it.
    EXPECT_EQ(scene.clock.frameCount, 0);
    EXPECT_TRUE(host->LastFrame().Commands().empty());  // not a frame of the scene's clock

    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(host->WindowId()));
    Uint32 argb = 0;
    SDL_Rect centre{270, 480, 1, 1};
    // Reads a single pixel from the middle of the 540 by 960 window; the 4 is the length in bytes
    // of that one-pixel row.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &centre, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0)
        << SDL_GetError();
    // The mask drops the alpha byte, which is not part of this check.
    EXPECT_EQ(argb & 0xffffff, 0x40a060u);
}

TEST_F(SdlHostTest, MinimiseAndFocusPauseTheApplicationAndCloseQuitsIt) {
    host->RunFrames(1);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Paused frames read events but do not update components, so neither frame adds an "Update".
    host->RunFrames(2);
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    host->RunFrames(1);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    host->RunFrames(1);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    host->RunFrames(1);
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    // The close notice is read before another scene frame starts, so "Quit" follows with no
    // further "Update".
    host->Run();
    EXPECT_TRUE(host->Finished());
    EXPECT_EQ(calls, (std::vector<std::string>{"Update", "Pause(true)", "Pause(false)", "Update",
                                               "Pause(true)", "Pause(false)", "Update", "Quit"}));
}

TEST_F(SdlHostTest, AStalledFrameCountsAsATenthOfASecondAtMost) {
    int frame = 0;
    probe->onUpdate = [&] {
        // Time jumps inside the second update, so the stall is felt by the third frame and not by
        // the one that caused it.
        if (++frame == 2) clock->Advance(0.25);
    };
    host->RunFrames(3);
    ASSERT_EQ(probe->deltas.size(), 3u);
    EXPECT_FLOAT_EQ(probe->deltas[1], 1.f / 60) << "a frame on time counts its period";
    // The quarter second is cut to 0.1 s, so game logic does not have to take one huge step.
    EXPECT_FLOAT_EQ(probe->deltas[2], 0.1f) << "the frame after a quarter-second stall";
    EXPECT_FLOAT_EQ(host->GetScene().clock.unscaledDeltaTime, 0.1f);
}

// At rest the game's logic still runs every frame, but a picture the same as the one on screen is
// not shown again, unless the window was exposed or resized meanwhile.
TEST_F(SdlHostTest, OnlyChangedOrExposedPicturesAreShown) {
    SceneObject& eye = host->GetScene().CreateObject("camera");
    eye.GetTransform().localPosition = {0, 0, -10};
    Camera& camera = eye.AddComponent<Camera>();
    camera.backgroundColor = Color::Hex(0x101010);
    host->RunFrames(1);  // the window's first frame is always shown
    long long shown = host->FramesShown();
    EXPECT_EQ(shown, 1);
    host->RunFrames(4);
    EXPECT_EQ(probe->deltas.size(), 5u);  // the logic ran every frame
    EXPECT_EQ(host->FramesShown(), shown);
    // The first frame was shown and the four after it had the same picture.
    EXPECT_EQ(host->FramesSkipped(), 4);

    camera.backgroundColor = Color::Hex(0x204060);
    // The first of the two frames shows the new colour; the second is equal to it and is skipped.
    host->RunFrames(2);
    EXPECT_EQ(host->FramesShown(), shown + 1);
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(host->WindowId()));
    Uint32 argb = 0;
    SDL_Rect centre{270, 480, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &centre, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0);
    EXPECT_EQ(argb & 0xffffff, 0x204060u);

    for (Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        long long before = host->FramesShown();
        WindowEvent(what);
        // The picture has not changed, so the single extra showing comes from the event. The
        // second frame checks that the demand is used up after one.
        host->RunFrames(2);
        EXPECT_EQ(host->FramesShown(), before + 1) << int(what);
    }
}

// Going to the background ends a drag (its handler sets the piece down): the paused application
// shows that, not the frame before it with the piece where the finger last was. The window shows
// it at once and keeps it; the headless host's last frame is it.
TEST_F(SdlHostTest, APauseShowsTheSceneAsThePauseHandlersLeftIt) {
    SceneObject& eye = host->GetScene().CreateObject("camera");
    eye.GetTransform().localPosition = {0, 0, -10};
    Camera& camera = eye.AddComponent<Camera>();
    camera.backgroundColor = Color::Hex(0x101010);
    SceneObject& piece = host->GetScene().CreateObject("piece");
    piece.GetTransform().localPosition = {1.5f, 0, 0};  // held half a cell or so off its place
    auto& sprite = piece.AddComponent<SpriteRenderer>();
    sprite.color = Color::Hex(0xff0000);
    probe->onPause = [&](bool paused) {
        if (paused) piece.GetTransform().localPosition = {0, 0, 0};
    };
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(host->WindowId()));
    // Projects a world point and reads the pixel the window shows there, turning the bottom-up y
    // into a row from the top.
    auto shownAt = [&](Vec3 world) {
        const Vec3 p = camera.WorldToScreenPoint(world);
        SDL_Rect pixel{static_cast<int>(p.x), 960 - static_cast<int>(p.y), 1, 1};
        Uint32 argb = 0;
        // A fatal assertion cannot be used in a function that returns a value, so this one only
        // records the failure.
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &pixel, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0);
        return argb & 0xffffff;
    };
    host->RunFrames(1);
    EXPECT_EQ(shownAt({1.5f, 0, 0}), 0xff0000u);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Several paused frames, to see that the picture drawn on pausing also stays.
    host->RunFrames(3);
    ASSERT_TRUE(host->Paused());
    EXPECT_EQ(shownAt({0, 0, 0}), 0xff0000u) << "set down";
    // The old place has the background colour again, so the piece was redrawn and not just drawn a
    // second time.
    EXPECT_EQ(shownAt({1.5f, 0, 0}), 0x101010u) << "no longer held";
}

TEST(HeadlessHost, APausesLastFrameIsTheSceneAsThePauseHandlersLeftIt) {
    HeadlessHost host;
    Scene& scene = host.GetScene();
    scene.CreateObject("camera").AddComponent<Camera>().GetTransform().localPosition = {0, 0, -10};
    SceneObject& piece = scene.CreateObject("piece");
    piece.GetTransform().localPosition = {1.5f, 0, 0};
    piece.AddComponent<SpriteRenderer>();
    AddProbe(host).onPause = [&](bool paused) {
        if (paused) piece.GetTransform().localPosition = {0, 0, 0};
    };
    auto centreX = [&] {
        // The piece is the only thing drawn, so its rectangle is the first command. std::get
        // throws if it is drawn by another kind of command.
        const Rect r = std::get<FillRectCommand>(host.LastFrame().Commands().at(0)).rect;
        return r.x + r.width / 2;
    };
    host.RunFrames(1);
    // Read before the pause, because the list is built on request from the scene's present state.
    const float held = centreX();  // drawn now: the frame on screen while the drag goes on
    host.Pause(true);
    // With the piece back at the origin its centre is half of 540. While held it was about 1.5 *
    // 83.1 = 125 pixels further right.
    EXPECT_NEAR(centreX(), 270, 0.5f);
    EXPECT_GT(held, 300);
}

// Once the picture stands still the host stops pacing at 60 fps: it waits for input or for the
// scene's next scheduled work, a capped frame at most, and the frame after it counts the time waited.
TEST(SdlHost, ARestingFrameWaitsUntilTheNextWorkAndNeverPastACappedFrame) {
    // Infinity stands for a scene with nothing scheduled.
    constexpr double period = 1.0 / 60, never = std::numeric_limits<double>::infinity();
    struct Case {
        double due, period, expected;
    };
    // The wait is the time until the next work, but no shorter than the normal period and no
    // longer than the cap: 0.04 lies between 1/60 and 0.1 and is kept, while 0.001 is raised to
    // the period. NaN falls back to the period.
    const std::vector<Case> cases = {
        {never, period, SdlHost::kMaxFrameSeconds},
        {0.04, period, 0.04},
        {0.0, period, period},  // something runs every frame: the usual pace
        {0.001, period, period},
        {std::nan(""), period, period},
        {never, 0.5, 0.5},  // a target rate slower than the cap keeps its own pace
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SdlHost::RestingFrameSeconds(c.due, c.period), c.expected)
            << c.due << " " << c.period;
}

TEST_F(SdlHostTest, AtRestTheWindowWaitsForInputOrTheNextDelayedCall) {
    // The first pictures are shown (the window's own events may ask for a second); then they rest.
    for (int i = 0; i < 10 && host->FramesSkipped() == 0; ++i) host->RunFrames(1);
    // A skipped picture is the sign that the host is at rest. Without one the waits below would
    // not be the resting kind.
    ASSERT_GT(host->FramesSkipped(), 0);
    host->RunFrames(1);
    EXPECT_FLOAT_EQ(probe->deltas.back(), 0.1f) << "nothing due: a capped frame's wait";

    // Queued before the frame, so the wait finds it at once and the manual clock does not move:
    // the delta is exactly zero.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    host->RunFrames(1);
    EXPECT_TRUE(probe->pointers.back().pressedThisFrame);
    EXPECT_EQ(probe->deltas.back(), 0.f) << "waiting input ends the wait at once";

    int fired = 0;
    // The scene now has work due in 0.04 s, which shortens the wait from the capped 0.1 s to that
    // time.
    probe->Invoke(0.04, [&] { ++fired; });
    host->RunFrames(1);
    EXPECT_EQ(fired, 1) << "the frame comes when the call is due";
    EXPECT_FLOAT_EQ(probe->deltas.back(), 0.04f);
}

TEST_F(SdlHostTest, ScreenshotIsTheLastFrameAtTheDrawableSize) {
    host->RunFrames(1);
    auto path = std::filesystem::temp_directory_path() / "mergeline_sdl_host_shot.png";
    // No picture writer has to be set here, unlike with the headless host.
    ASSERT_TRUE(host->Screenshot(path.string()));
    SDL_Surface* surface = IMG_Load(path.string().c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(surface->w, 540);
    EXPECT_EQ(surface->h, 960);
    SDL_FreeSurface(surface);
    std::filesystem::remove(path);
}

}  // namespace
#endif

namespace {

// Frame times are counted, not kept: percentiles to the microsecond, the longest frame exactly.
TEST(FrameTimes, PercentilesAndTheLongestFrameWithoutKeepingSamples) {
    engine::FrameTimes times;
    // Without samples there is no percentile to give.
    EXPECT_FALSE(times.Percentile(50));
    for (int i = 1; i <= 100; ++i) times.Add(i);
    times.Add(90000);  // past the counters: kept as the maximum
    EXPECT_EQ(times.frames, 101u);
    // Half of 101 samples is 50.5, so the 51st smallest counts, which is 51. For 99 percent it is
    // the 100th, and the outlier appears only at 100.
    EXPECT_EQ(times.Percentile(50), 51);
    EXPECT_EQ(times.Percentile(99), 100);
    EXPECT_EQ(times.Percentile(100), 90000);
    EXPECT_EQ(times.max, 90000);
    const std::size_t size = times.counts.size();
    // The storage must not grow with the number of samples, so a host may record for hours.
    for (int i = 0; i < 100000; ++i) times.Add(i % 500);
    EXPECT_EQ(times.counts.size(), size) << "a long run keeps the same counters";
    times.Clear();
    EXPECT_EQ(times.frames, 0u);
}

}  // namespace
