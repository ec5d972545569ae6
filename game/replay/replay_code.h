// A recorded game as a short text anyone can pass on: where the game began (the random source's seed
// and draws, the board, the piece table), every gesture the drag controller took with its frames, and
// how the game ended. The text carries the build and the configuration that played it and a checksum,
// and is read as untrusted input: bounded, and any damage is refused with a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/audio/sound_switch.h"
#include "game/input/gesture_step.h"

namespace game {

struct ReplayGesture {
    // Game time with input open before the press, in 1/60 s.
    std::uint32_t waitTicks = 0;
    // Raw random draws made since the game began, at the press.
    std::uint64_t draws = 0;
    // The board and score at the press (BoardCheck), so a replay that went elsewhere stops there.
    std::uint8_t check = 0;
    std::uint8_t x = 0, y = 0;
    // Pressed in the frame the previous gesture ended.
    bool sameFrame = false;
    std::vector<GestureStep> steps;

    bool operator==(const ReplayGesture&) const = default;
};

// An event whose handlers were called in another order than in a fresh scene when the game began:
// its handler classes in that order, as their places in the fresh order (handler_order.h).
struct ReplayHandlerOrder {
    std::uint32_t event = 0;  // a hash of the event's name
    std::vector<std::uint8_t> places;

    bool operator==(const ReplayHandlerOrder&) const = default;
};

struct ReplayCode {
    std::uint32_t build = 0;
    std::uint32_t configuration = 0;
    std::uint64_t seed = 0;
    std::uint64_t drawsAtStart = 0;  // draws since the seed when the level began to be made
    int columns = 3, rows = 3;
    int level = 0;      // the player record's level the game was played at (0-based, as saved)
    int bestScore = 0;  // the best score before the game
    int playerLevel = 0, experience = 0;  // the player's level and experience before the game
    // The record's switches then: 4x4 unlocked, a new best to show, sound effects, music, buzz.
    std::uint8_t recordFlags = 0;
    int tableCount = 0;          // records of the piece table when the level began (0: none yet)
    std::vector<int> lastPicks;  // the clip each kind of sound played last (-1: none), when it began
    std::string preferences;  // the preferences file then (a tip seen, the hint, less motion), at most 4 kB
    // The player's changes of the sound switch during the game, placed by the effects the game had
    // asked for since it began (the switch decides which effects pick a clip from the random source).
    std::vector<SoundSwitch> soundSwitches;
    // The events whose handlers the game began with in another order than a fresh scene has.
    std::vector<ReplayHandlerOrder> handlerOrders;
    std::vector<ReplayGesture> gestures;
    bool finished = false;  // the game reached its end (the fields below are its result)
    int moves = 0;
    int score = 0;
    std::uint32_t endCheck = 0;

    bool operator==(const ReplayCode&) const = default;
};

// Limits on what a code may hold; a code beyond them is refused.
inline constexpr std::size_t kMaxReplayText = 1'000'000;
inline constexpr std::size_t kMaxReplayGestures = 50'000;
inline constexpr std::size_t kMaxReplaySteps = 1'000'000;
inline constexpr int kMaxReplayQ = 16 * 16;
inline constexpr std::size_t kMaxReplayPreferences = 4096;
inline constexpr std::size_t kMaxReplaySoundSwitches = 10'000;
inline constexpr std::size_t kMaxReplayHandlerOrders = 256;
inline constexpr std::size_t kMaxReplayHandlerClasses = 64;

// "ml1" followed by the bytes in URL-safe Base64 (no padding), so the code can stand in a link.
std::string EncodeReplay(const ReplayCode& code);

struct ReplayDecodeResult {
    std::optional<ReplayCode> code;
    std::string error;  // why the text was refused, for the player
};
// Takes the code alone, a link that holds it after "replay=", or either with white space around.
ReplayDecodeResult DecodeReplay(std::string_view text);

// Empty when this build, with its configuration, plays the code as it was recorded; otherwise what
// differs, for the player.
std::string ReplayIncompatibility(const ReplayCode& code);

// This build's fingerprint (its game and engine sources) and that of the configuration it read.
std::uint32_t BuildFingerprint();
std::uint32_t ConfigurationFingerprint();

// A small digest of a board's values (columns left to right, each bottom to top) and the score.
std::uint32_t BoardDigest(const std::vector<std::vector<std::int64_t>>& values, int score, int extraMoves);

}  // namespace game
