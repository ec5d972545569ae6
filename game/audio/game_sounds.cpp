#include "game/audio/game_sounds.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/audio/synth.h"
#include "game/config/clip_registry.h"

namespace game {

namespace {

std::string VariantName(const char* bank, int n) {
    return std::string(bank) + "_" + std::to_string(n);
}

// Three variants of one sound: each takes its own frequency and brightness, the bank's seeds from
// `firstSeed` on and the bank's variant names; everything else comes from `base`.
struct Variant {
    float frequency;
    float brightness;
};

template <class Params>
std::vector<engine::ClipPtr> Variants(Params base, const char* bank, uint32_t firstSeed,
                                      const Variant (&variants)[3], engine::ClipPtr (*make)(const Params&)) {
    std::vector<engine::ClipPtr> clips;
    for (int i = 0; i < 3; ++i) {
        Params p = base;
        p.frequency = variants[i].frequency;
        p.brightness = variants[i].brightness;
        p.seed = firstSeed + static_cast<uint32_t>(i);
        p.name = VariantName(bank, i + 1);
        clips.push_back(make(p));
    }
    return clips;
}

// Merges play the bell at 0.8 up to 3 times its recorded rate, and the mixer resamples without
// filtering, so a partial pushed past the output's Nyquist limit would fold back as a sour tone. At
// 523 Hz the highest partial (about 9 times the fundamental) still sits near 14 kHz at pitch 3. The
// variants keep one pitch and differ only in detune and balance, so a chain still reads as rising.
std::vector<engine::ClipPtr> MergeBells() {
    engine::BellParams p;
    p.duration = 0.9f;
    p.peak = 0.5f;
    return Variants(p, GameSounds::kMerge, 11, {{523.25f, 0.5f}, {523.25f, 0.56f}, {523.25f, 0.62f}},
                    &engine::Synth::Bell);
}

// Soft and round: a dull blip whose pitch drops quickly, three of them a few semitones apart.
std::vector<engine::ClipPtr> PickUpPops() {
    engine::PopParams p;
    p.duration = 0.07f;
    p.peak = 0.45f;
    return Variants(p, GameSounds::kPickUp, 21, {{520.f, 0.2f}, {580.f, 0.2f}, {480.f, 0.2f}},
                    &engine::Synth::Pop);
}

// Pieces knocking into place: a short, dry click with a woody body.
std::vector<engine::ClipPtr> PlaceClicks() {
    engine::ClickParams p;
    p.duration = 0.045f;
    p.peak = 0.45f;
    return Variants(p, GameSounds::kJump, 31, {{300.f, 0.3f}, {340.f, 0.3f}, {270.f, 0.3f}},
                    &engine::Synth::Click);
}

}  // namespace

namespace {
struct BankMaker {
    const char* name;
    std::vector<engine::ClipPtr> (*make)();
};
constexpr BankMaker kBanks[] = {
    {GameSounds::kPickUp, &PickUpPops},
    {GameSounds::kJump, &PlaceClicks},
    {GameSounds::kMerge, &MergeBells},
};
constexpr int kVariantsPerBank = 3;

void RegisterBank(GameSounds::Bank bank) {
    for (const engine::ClipPtr& clip : bank.clips)
        if (!ClipRegistry::Contains(clip->Name())) ClipRegistry::Register(clip);
    if (!ClipRegistry::Contains(bank.name)) ClipRegistry::Register(bank.name, std::move(bank.clips));
}
}  // namespace

std::vector<GameSounds::Bank> GameSounds::SynthesiseEffects() {
    std::vector<Bank> banks;
    for (const BankMaker& maker : kBanks) banks.push_back({maker.name, maker.make()});
    return banks;
}

namespace {
// A slow pad in the bell's key, kept above the range small phone speakers lose. Nothing in it
// reaches 2 kHz, so half the output rate holds it whole and halves the time it takes to make.
engine::AmbientParams MusicParams() {
    engine::AmbientParams p;
    p.sampleRate = engine::AudioClip::kDefaultSampleRate / 2;
    p.frequency = 261.63f;
    p.duration = 16;
    p.chords = 4;
    p.brightness = 0.25f;
    p.seed = 2;
    p.peak = 0.5f;
    p.name = GameSounds::kMusic;
    return p;
}
}  // namespace

engine::ClipPtr GameSounds::SynthesiseMusic() {
    return engine::Synth::AmbientLoop(MusicParams());
}

void GameSounds::Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    for (const BankMaker& maker : kBanks) {
        // Names registered already (a test's own clips) keep their clips and are not promised.
        std::vector<std::string> names;
        if (!ClipRegistry::Contains(maker.name)) names.push_back(maker.name);
        for (int n = 1; n <= kVariantsPerBank; ++n)
            if (!ClipRegistry::Contains(VariantName(maker.name, n)))
                names.push_back(VariantName(maker.name, n));
        if (names.empty()) continue;
        ClipRegistry::Promise(std::move(names), [maker] { RegisterBank({maker.name, maker.make()}); });
    }
}

void GameSounds::MakeEffects() {
    Register();
    for (const BankMaker& maker : kBanks) ClipRegistry::Find(maker.name);
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)

// No threads here: the loop is made on the main thread, a little on each call (about one a frame),
// so that the frames stay short on a phone: in steps of a few thousand samples, for a sixteenth of
// the time since the call before (4 ms at most). The whole loop is some 6 million oscillator samples,
// about 0.35 s of wasm on a desktop, where the music then starts some 6 s after the first touch; a
// slower phone takes longer, its frames as short as they were. The page makes it in its idle time
// instead (MakeMusicInIdleTime): none of it in a frame, and at rest at once.
namespace {
using MusicClock = std::chrono::steady_clock;
std::optional<engine::AmbientLoopMaker> musicMaker;
std::optional<MusicClock::time_point> lastMusicCall;
std::function<void()> musicWanted;  // set: the host makes the loop in its idle time
bool musicAsked = false;
constexpr std::int64_t kMusicStepSamples = 2048;
constexpr double kMusicShare = 1.0 / 16;
constexpr double kMusicFirstSeconds = 1.0 / 60;
constexpr double kMusicMostSeconds = 0.004;

// Makes up to `samples` more; true once the loop is registered.
bool MakeMusicSlice(std::int64_t samples) {
    if (!musicMaker) musicMaker.emplace(MusicParams());
    if (!musicMaker->Make(samples)) return false;
    ClipRegistry::Register(musicMaker->Clip());
    musicMaker.reset();
    return true;
}
}  // namespace

engine::ClipPtr GameSounds::Music() {
    if (const auto& registered = ClipRegistry::Find(kMusic); !registered.empty()) return registered.front();
    if (musicWanted) {
        if (!std::exchange(musicAsked, true)) musicWanted();
        return nullptr;
    }
    const MusicClock::time_point now = MusicClock::now();
    const double since =
        lastMusicCall ? std::chrono::duration<double>(now - *lastMusicCall).count() : kMusicFirstSeconds;
    lastMusicCall = now;
    const double budget = std::min(kMusicShare * std::max(since, 0.0), kMusicMostSeconds);
    const auto until =
        now + std::chrono::duration_cast<MusicClock::duration>(std::chrono::duration<double>(budget));
    do {
        if (MakeMusicSlice(kMusicStepSamples)) return ClipRegistry::Find(kMusic).front();
    } while (MusicClock::now() < until);
    return nullptr;
}

bool GameSounds::MusicMadeByCalls() {
    return !musicWanted;
}

void GameSounds::MakeMusicInIdleTime(std::function<void()> wanted) {
    musicWanted = std::move(wanted);
    musicAsked = false;
}

bool GameSounds::MakeMusicFor(double seconds) {
    if (!ClipRegistry::Find(kMusic).empty()) return true;
    const auto until = MusicClock::now() + std::chrono::duration_cast<MusicClock::duration>(
                                               std::chrono::duration<double>(std::max(seconds, 0.0)));
    do {
        if (MakeMusicSlice(kMusicStepSamples)) return true;
    } while (MusicClock::now() < until);
    return false;
}

engine::ClipPtr GameSounds::MusicNow() {
    if (const auto& registered = ClipRegistry::Find(kMusic); !registered.empty()) return registered.front();
    MakeMusicSlice(std::numeric_limits<std::int64_t>::max());
    return ClipRegistry::Find(kMusic).front();
}

#else

namespace {
// Waited for at exit if the game quits while it is still being made.
std::future<engine::ClipPtr> pendingMusic;
}  // namespace

engine::ClipPtr GameSounds::Music() {
    if (const auto& registered = ClipRegistry::Find(kMusic); !registered.empty()) return registered.front();
    std::future<engine::ClipPtr>& pending = pendingMusic;
    if (!pending.valid()) {
        try {
            pending = std::async(std::launch::async, &GameSounds::SynthesiseMusic);
        } catch (const std::system_error&) {
            // A platform without threads makes it here and now.
            ClipRegistry::Register(SynthesiseMusic());
            return ClipRegistry::Find(kMusic).front();
        }
    }
    if (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    ClipRegistry::Register(pending.get());
    return ClipRegistry::Find(kMusic).front();
}

bool GameSounds::MusicMadeByCalls() {
    return false;
}

void GameSounds::MakeMusicInIdleTime(std::function<void()> /*wanted*/) {}

bool GameSounds::MakeMusicFor(double /*seconds*/) {
    return Music() != nullptr;
}

engine::ClipPtr GameSounds::MusicNow() {
    if (engine::ClipPtr music = Music()) return music;
    pendingMusic.wait();
    return Music();
}

#endif

}  // namespace game
