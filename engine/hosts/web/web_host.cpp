#include "engine/hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/current_stack.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"

// The page's side: web_host.js defines mergelineWeb before the program starts. The files are
// the program's own (Emscripten's FS), so what touches them is written here.
// clang-format off
EM_JS(void, mergeline_web_present, (const void* words, int wordCount, const void* bytes, int byteCount), {
    mergelineWeb.present(HEAPU32.subarray(words >> 2, (words >> 2) + wordCount),
                         HEAPU8.subarray(bytes, bytes + byteCount));
});
EM_JS(void, mergeline_web_canvas_size, (int* size), {
    const s = mergelineWeb.canvasSize();
    HEAP32[size >> 2] = s[0];
    HEAP32[(size >> 2) + 1] = s[1];
});
EM_JS(void, mergeline_web_sound_paused, (int paused), { mergelineWeb.soundPaused(!!paused); });
EM_JS(void, mergeline_web_vibrate, (int milliseconds), { mergelineWeb.vibrate(milliseconds); });
EM_JS(void, mergeline_web_announce, (const char* line), { mergelineWeb.announce(UTF8ToString(line)); });
EM_JS(void, mergeline_web_share, (const char* text, const char* link), {
    mergelineWeb.share(UTF8ToString(text), UTF8ToString(link));
});
EM_JS(void, mergeline_web_finished, (), { mergelineWeb.finished(); });
EM_JS(void, mergeline_web_start_frames, (), { mergelineWeb.startFrames(); });
// The directory lives in memory and is copied from the browser's database (IndexedDB) before the
// game starts; afterwards every copy the other way waits for the one under way, then copies again.
// One tab at a time plays on the browser's copy of the data: the page takes a Web Lock named after
// the directory for its whole life (or, where the page has no locks, as over plain http from another
// machine, asks on a BroadcastChannel whether a tab already plays). A tab that finds the game open
// elsewhere says so and never reads or writes the data.
EM_JS(void, mergeline_web_mount_storage, (const char* path), {
    const dir = UTF8ToString(path);
    const state = Module.mergelineStorage = {dir: dir, mounted: false, busy: false, again: false, elsewhere: false};
    const ready = () => Module._mergeline_storage_ready(state.mounted ? 1 : 0);
    const mount = () => {
        try {
            FS.mkdirTree(dir);
            FS.mount(IDBFS, {}, dir);
        } catch (e) {
            console.warn('mergeline: the browser database cannot be used (' + e + '); progress lasts only as long as the page');
            setTimeout(ready, 0);
            return;
        }
        FS.syncfs(true, (error) => {
            if (error) console.warn('mergeline: the saved progress could not be read from the browser database: ' + error);
            state.mounted = !error;
            ready();
        });
    };
    const refuse = () => {
        state.elsewhere = true;
        const text = 'The game is open in another tab of this browser. It plays there; close that tab and reload this one to play here.';
        console.warn('mergeline: ' + text);
        if (typeof mergelinePageFailed === 'function') mergelinePageFailed(text);
    };
    const name = 'mergeline ' + dir;
    if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) {
        navigator.locks.request(name, {ifAvailable: true}, (lock) => {
            if (!lock) {
                refuse();
                return;
            }
            mount();
            return new Promise(() => {});
        }).catch((e) => {
            console.warn('mergeline: no lock on the data (' + e + ')');
            mount();
        });
    } else if (typeof BroadcastChannel === 'function') {
        const channel = new BroadcastChannel(name);
        let playing = false, answered = false;
        channel.onmessage = (event) => {
            if (event.data === 'who plays?' && playing) channel.postMessage('playing');
            if (event.data === 'playing' && !playing) answered = true;
        };
        channel.postMessage('who plays?');
        setTimeout(() => {
            if (answered) {
                channel.close();
                refuse();
                return;
            }
            playing = true;
            mount();
        }, 300);
    } else {
        mount();
    }
});
// Writes every file of the directory into the browser's database in one transaction begun now, so a
// page that is being left (a reload, a closed tab) still gets its last save there: the copy by syncfs
// first reads the database and would be cut short. Through the database handle the mount opened.
EM_JS(void, mergeline_web_flush_storage, (), {
    const state = Module.mergelineStorage;
    if (!state || !state.mounted) return;
    const db = IDBFS.dbs[state.dir];
    if (!db) return;
    try {
        const transaction = db.transaction(['FILE_DATA'], 'readwrite');
        const store = transaction.objectStore('FILE_DATA');
        for (const name of FS.readdir(state.dir)) {
            if (name === '.' || name === '..') continue;
            const file = state.dir + '/' + name;
            IDBFS.loadLocalEntry(file, (error, entry) => {
                if (!error && entry.contents) store.put(entry, file);
            });
        }
        if (transaction.commit) transaction.commit();
    } catch (e) {
        console.warn('mergeline: progress could not be written into the browser database: ' + e);
    }
});
EM_JS(void, mergeline_web_mirror_storage, (), {
    const state = Module.mergelineStorage;
    if (!state || !state.mounted) return;
    if (state.busy) {
        state.again = true;
        return;
    }
    state.busy = true;
    FS.syncfs(false, (error) => {
        state.busy = false;
        if (error) console.warn('mergeline: progress could not be copied into the browser database: ' + error);
        if (state.again) {
            state.again = false;
            Module._mergeline_mirror_storage_again();
        }
    });
});
// clang-format on

namespace engine {
namespace {

WebHost* running = nullptr;
std::function<void(bool)> storageReady;
// The mixer's loop the page's sound thread was last told of, and its number.
std::optional<SteadyLoop> pageLoop;
int pageLoopNumber = 0;

int Micros(double milliseconds) {
    return static_cast<int>(std::lround(milliseconds * 1000.0));
}

nlohmann::ordered_json Spread(const FrameTimes& times, double totalMilliseconds) {
    const auto number = [](std::optional<int> v) { return v ? nlohmann::ordered_json(*v) : nullptr; };
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["frames"] = times.frames;
    j["meanUs"] = times.frames == 0 ? nlohmann::ordered_json(nullptr)
                                    : nlohmann::ordered_json(totalMilliseconds * 1000.0 / times.frames);
    j["p50"] = number(times.Percentile(50));
    j["p99"] = number(times.Percentile(99));
    j["max"] = times.frames == 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(times.max);
    return j;
}

}  // namespace

WebHost::WebHost(const Options& options) : options_(options) {
    previous_ = running;
    running = this;
    // Nobody hears the mixer until the page's sound starts (browsers start it on a touch).
    GetMixer().SetHeard(false);
}

WebHost::~WebHost() {
    LeaveCurrentStack(running, this, &WebHost::previous_);
}

WebHost* WebHost::Running() {
    return running;
}

void WebHost::MountStorage(const std::string& directory, std::function<void(bool kept)> ready) {
    storageReady = std::move(ready);
    mergeline_web_mount_storage(directory.c_str());
}

void WebHost::Start() {
    mergeline_web_start_frames();
}

double WebHost::RunFrame(bool fromTimer) {
    if (Finished()) return -1;
    const double start = emscripten_get_now();
    const double period = 1000.0 / std::max(1, GetScene().clock.targetFrameRate);
    if (resting_) {
        // Woken by the timer, the last of the frames it waited for is shown; woken by the player (or
        // anything else), a frame of now hears what woke it.
        const int ran = CatchUp(start);
        if (!fromTimer)
            RunFrames(1);
        else if (ran > 0)
            Show();
    } else {
        // A display faster than the game's rate (120 Hz) calls twice a frame: every other call waits.
        // Slower ones, and rates between, run a frame on every call.
        if (started_ && start - lastTick_ < period * 0.6) return 0;
        RunFrames(1);
    }
    lastTick_ = start;
    // In the background nothing runs: the page's return wakes the loop.
    if (Finished() || Paused()) return -1;
    if (!resting_) return 0;
    // Until the scene's next work falls due (frames meanwhile change nothing the player sees: they
    // run when it wakes), a capped frame at the soonest and kLongestRestSeconds at the latest.
    const double due = GetScene().SecondsUntilDue();
    const double sleep = std::clamp(std::isnan(due) ? 0.0 : due, RestingFrameSeconds(due, period / 1000.0),
                                    kLongestRestSeconds);
    return std::max(1.0, lastFrameStart_ + sleep * 1000.0 - emscripten_get_now());
}

// The frames a window runs at rest (Host::RestingFrameSeconds apart) that are due by `now`, each of
// exactly its time, with the input of the last one the scene saw; none is drawn (a picture at rest
// stays). A page left far behind (frozen by the browser) runs those of the last kLongestRestSeconds.
int WebHost::CatchUp(double now) {
    const double period = 1.0 / std::max(1, GetScene().clock.targetFrameRate);
    if (now - lastFrameStart_ > 2000.0 * kLongestRestSeconds)
        lastFrameStart_ = now - 1000.0 * kLongestRestSeconds;
    int ran = 0;
    catchingUp_ = true;
    while (!Finished() && !Paused()) {
        const double step = RestingFrameSeconds(GetScene().SecondsUntilDue(), period) * 1000.0;
        // A timer may fire a little early: the frame it was set for is due.
        if (lastFrameStart_ + step > now + kTimerSlackMs) break;
        catchUpStep_ = step;
        RunFrames(1);
        ++ran;
    }
    catchingUp_ = false;
    return ran;
}

GameArea WebHost::Area() const {
    return GameArea::Fit(canvasWidth_, canvasHeight_, options_.aspectWidth, options_.aspectHeight);
}

double WebHost::WaitForFrame() {
    if (catchingUp_) {
        lastFrameStart_ += catchUpStep_;
        return catchUpStep_ / 1000.0;
    }
    const double now = emscripten_get_now();
    const int rate = std::max(1, GetScene().clock.targetFrameRate);
    if (!started_) {
        started_ = true;
        lastFrameStart_ = now;
        return 1.0 / rate;
    }
    const double seconds = (now - lastFrameStart_) / 1000.0;
    lastFrameStart_ = now;
    return std::clamp(seconds, 0.0, kMaxFrameSeconds);
}

void WebHost::Poll() {
    // A frame caught up on after a rest: what came since waits for the frame of now, which also asks
    // the canvas's size again.
    if (!catchingUp_) {
        int size[2] = {0, 0};
        mergeline_web_canvas_size(size);
        PageResize(size[0], size[1]);
    }
    const GameArea area = Area();
    // Before the page has told its size there is no screen yet: the last (or the default) one stays.
    if (area.width >= 1 && area.height >= 1) ReportScreenSize(area.width, area.height);
    pointer_.Poll(area, !catchingUp_);
    const WebPointer::State& pointer = pointer_.Pointer();
    // The page counts from the game area's top-left corner, y down; screen points from its
    // bottom-left, y up.
    ReportPointer(pointer.pressedThisFrame, pointer.held, pointer.releasedThisFrame,
                  {pointer.position.x, static_cast<float>(ScreenHeight()) - pointer.position.y});
    if (!catchingUp_) {
        for (KeyPress press : keys_) ReportKey(press);
        keys_.clear();
    }
    logicStart_ = emscripten_get_now();
}

void WebHost::FrameDone(double /*seconds*/) {
    const double logicEnd = emscripten_get_now();
    logicMicros_.Add(Micros(logicEnd - logicStart_));
    logicTotal_ += logicEnd - logicStart_;
    if (catchingUp_) {
        DrawLater();
        MirrorStorage();
        return;
    }
    Show();
}

// A picture the same as the one on the canvas is not replayed: at rest the page costs the game's
// logic alone.
void WebHost::Show() {
    const double start = emscripten_get_now();
    const bool changed = DrawFrame();
    resting_ = !changed && !redraw_ && drawn_;
    if (!resting_) {
        Present();
        const double shownEnd = emscripten_get_now();
        presentMicros_.Add(Micros(shownEnd - start));
        presentTotal_ += shownEnd - start;
    }
    MirrorStorage();
}

void WebHost::Present() {
    const GameArea area = Area();
    if (area.width < 1 || area.height < 1) return;  // no canvas size yet: drawn once it has one
    packer_.Pack(LastFrame(), area, LastClearColor());
    const auto& words = packer_.Words();
    const auto& bytes = packer_.Bytes();
    mergeline_web_present(words.data(), static_cast<int>(words.size()), bytes.data(),
                          static_cast<int>(bytes.size()));
    redraw_ = false;
    drawn_ = true;
    ++framesShown_;
}

// Saves are written to the page's in-memory files; the page copies them into the browser's
// database, where they outlast the page. Once per frame at most, and only after a change.
void WebHost::MirrorStorage() {
    const std::uint64_t changes = StorageChanges();
    if (changes == storageMirrored_) return;
    storageMirrored_ = changes;
    mergeline_web_mirror_storage();
}

void WebHost::OnPauseChanged(bool paused) {
    mergeline_web_sound_paused(paused);
    // Pausing saves the game (the page is hidden or being left): into the database at once, before
    // the page may be frozen or gone.
    if (paused) mergeline_web_flush_storage();
    MirrorStorage();
}

void WebHost::OnFinished() {
    MirrorStorage();
    mergeline_web_finished();
}

bool WebHost::Screenshot(const std::string& path) {
    Log::Line("no picture written to " + path + ": the page has no picture writer");
    return false;
}

void WebHost::PagePointer(WebPointer::Kind kind, int pointerId, Vec2 canvasPoint) {
    pointer_.Queue(kind, pointerId, canvasPoint);
}

void WebHost::PageKey(KeyPress press) {
    keys_.push_back(press);
}

void WebHost::PageResize(int width, int height) {
    if (width == canvasWidth_ && height == canvasHeight_) return;
    canvasWidth_ = std::max(width, 0);
    canvasHeight_ = std::max(height, 0);
    redraw_ = true;  // a canvas that changes size loses its picture
}

void WebHost::PageHidden(bool hidden) {
    if (hidden) {
        // The frames of the rest so far run before the pause; the time in the background is not
        // caught up on return (a frame's time is capped then, as on the window).
        if (resting_) CatchUp(emscripten_get_now());
        resting_ = false;
        pointer_.LetGo();
    }
    Pause(hidden);
}

void WebHost::PageSound(bool playing) {
    GetMixer().SetHeard(playing);
}

void WebHost::Announce(const std::string& line) {
    Host::Announce(line);
    mergeline_web_announce(line.c_str());
}

bool WebHost::Share(const std::string& text, const std::string& link) {
    mergeline_web_share(text.c_str(), link.c_str());
    return false;
}

void WebHost::Vibrate(int milliseconds) {
    if (milliseconds > 0) mergeline_web_vibrate(milliseconds);
}

std::string WebHost::FrameReport() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["logic"] = Spread(logicMicros_, logicTotal_);
    j["shown"] = Spread(presentMicros_, presentTotal_);
    return JsonDump(j);
}

}  // namespace engine

// What the page's script calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE void mergeline_pointer(int kind, int pointerId, float x, float y) {
    using Kind = engine::WebPointer::Kind;
    if (kind < 0 || kind > static_cast<int>(Kind::Cancel)) return;
    if (auto* host = engine::WebHost::Running())
        host->PagePointer(static_cast<Kind>(kind), pointerId, {x, y});
}

// The page's key codes, in the order of engine::Key.
EMSCRIPTEN_KEEPALIVE void mergeline_key(int key, int shift) {
    if (key < 0 || key > static_cast<int>(engine::Key::Escape)) return;
    if (auto* host = engine::WebHost::Running()) host->PageKey({static_cast<engine::Key>(key), shift != 0});
}

EMSCRIPTEN_KEEPALIVE double mergeline_frame(int fromTimer) {
    auto* host = engine::WebHost::Running();
    return host ? host->RunFrame(fromTimer != 0) : -1;
}

EMSCRIPTEN_KEEPALIVE void mergeline_storage_ready(int kept) {
    if (auto ready = std::exchange(engine::storageReady, nullptr)) ready(kept != 0);
}

EMSCRIPTEN_KEEPALIVE void mergeline_mirror_storage_again() {
    mergeline_web_mirror_storage();
}

EMSCRIPTEN_KEEPALIVE void mergeline_hidden(int hidden) {
    if (auto* host = engine::WebHost::Running()) host->PageHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void mergeline_sound(int playing) {
    if (auto* host = engine::WebHost::Running()) host->PageSound(playing != 0);
}

EMSCRIPTEN_KEEPALIVE void mergeline_redraw() {
    if (auto* host = engine::WebHost::Running()) host->PageRedraw();
}

EMSCRIPTEN_KEEPALIVE int mergeline_sample_rate() {
    auto* host = engine::WebHost::Running();
    return host ? host->GetMixer().SampleRate() : engine::Mixer::kDefaultSampleRate;
}

// Fills `frames` interleaved stereo frames; silence without a host.
EMSCRIPTEN_KEEPALIVE void mergeline_mix(float* out, int frames) {
    if (frames <= 0) return;
    if (auto* host = engine::WebHost::Running())
        host->GetMixer().Mix(out, frames);
    else
        std::fill(out, out + 2 * frames, 0.f);
}

// The mixer's steady loop for the page's sound thread (engine::SteadyLoop): 0 while the output
// changes, else a number that stays the same while the loop does, with the frame the next Mix starts
// at and the loop's size in `info`.
EMSCRIPTEN_KEEPALIVE int mergeline_sound_steady(double* info) {
    auto* host = engine::WebHost::Running();
    std::optional<engine::SteadyLoop> steady = host ? host->GetMixer().Steady() : std::nullopt;
    if (!steady) return 0;
    if (!engine::pageLoop || !engine::pageLoop->SameLoop(*steady)) ++engine::pageLoopNumber;
    engine::pageLoop = steady;
    info[0] = static_cast<double>(steady->start);
    info[1] = static_cast<double>(steady->Size());
    return engine::pageLoopNumber;
}

// The frames of the loop mergeline_sound_steady last answered (`size` of them).
EMSCRIPTEN_KEEPALIVE void mergeline_sound_loop_frames(float* out, int size) {
    const std::vector<float> frames = engine::pageLoop ? engine::pageLoop->Frames() : std::vector<float>{};
    for (int i = 0; i < size; ++i) out[i] = static_cast<size_t>(i) < frames.size() ? frames[i] : 0.f;
}

// The mixer moves on as if it had made `frames` (while the page's sound thread plays its loop).
EMSCRIPTEN_KEEPALIVE void mergeline_sound_advance(int frames) {
    if (auto* host = engine::WebHost::Running()) host->GetMixer().Advance(frames);
}

EMSCRIPTEN_KEEPALIVE const char* mergeline_frame_report() {
    static std::string report;
    auto* host = engine::WebHost::Running();
    report = host ? host->FrameReport() : std::string("{}");
    return report.c_str();
}

}  // extern "C"
