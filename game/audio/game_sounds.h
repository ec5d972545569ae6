// The game's sounds, synthesised when first needed so that the game ships no audio files: a few variants
// each of the pick-up pop, the wooden click of pieces changing places and the merge bell, and the
// music loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

struct GameSounds {
    // The bank names are the clip names the audio configuration lists; each variant is also
    // registered alone, as "<bank>_<n>" counting from 1.
    // The pick-up pop's bank keeps its shipped name: Audio.json lists its clips under it.
    static constexpr const char* kPickUp = "InputDone";
    static constexpr const char* kJump = "Jump";
    static constexpr const char* kMerge = "Merge";
    static constexpr const char* kMusic = "Music";

    struct Bank {
        std::string name;
        std::vector<engine::ClipPtr> clips;
    };

    // Makes the effect banks anew (the same samples every time).
    static std::vector<Bank> SynthesiseEffects();
    static engine::ClipPtr SynthesiseMusic();

    // Registers the effect banks and their variants the first time it is called; a name that is
    // registered already keeps its clips. A bank is made at the first look-up of its name or of one
    // of its variants (a run that plays no sound makes none).
    static void Register();
    // Registers and makes every effect now: the window makes them while it opens, so the first
    // merge does not wait for its bell.
    static void MakeEffects();

    // The music loop once it exists. The loop takes longer to make than a frame may, so the first
    // call (when no clip is registered under kMusic) starts making it in the background (where
    // there are no threads, each call makes a slice of a few milliseconds); calls answer nullptr
    // until it is done, then it is registered and answered. Main thread only.
    static engine::ClipPtr Music();
    // Whether the loop is made a slice a call to Music() (no threads) rather than in the background.
    static bool MusicMadeByCalls();
    // Where there are no threads, a host with idle time of its own (the page) makes the loop there:
    // Music() then makes none of it but calls `wanted` (on the first call that finds it missing), and
    // the host calls MakeMusicFor until it answers true. Elsewhere both do nothing more than Music().
    static void MakeMusicInIdleTime(std::function<void()> wanted);
    // Makes the loop for about `seconds` more; true once it is made.
    static bool MakeMusicFor(double seconds);
    // The same, waiting for it if needed: a recorded run that must sound the same every time calls
    // this before the scene starts, so the music begins at the first frame.
    static engine::ClipPtr MusicNow();
};

}  // namespace game
