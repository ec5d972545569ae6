// Turning parsed options into a running host: the data directory, the random seed, the window or
// the headless host, and the end of the run (frames, screenshot, sound recording, exit code).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/hosts/host.h"

namespace app {

// The run could not start or finish its job (no window, a picture that could not be written).
inline constexpr int kRunFailed = 1;
// The run played but its progress could not be saved (the log and stderr say why).
inline constexpr int kProgressNotSaved = 4;

// What a run says when another one holds its data directory.
std::string AlreadyRunningMessage();
// Says why the run does not start (a line that names the game): on stderr, and for the window also in a
// message box, since a window started from a desktop has nobody reading its stderr.
void SayCannotStart(const Options& options, const std::string& message);

// Applies --data-dir and seeds the random source (--seed, else from the clock, which the log then
// names so the run can be repeated); answers the seed.
std::uint64_t Prepare(const Options& options);

// Opens the host the options ask for; nullptr, with a message on stderr, when it cannot be had.
std::unique_ptr<engine::Host> Launch(const Options& options);

// Runs the host (--frames N: N more frames, then the application quits; otherwise until it quits),
// writes --screenshot and --audio-out, and answers the exit code.
int RunToTheEnd(engine::Host& host, const Options& options);

// Writes the headless host's recording to --audio-out, if asked; kRunFailed (with a message) when it
// cannot be written.
int WriteSound(engine::Host& host, const Options& options);

}  // namespace app
