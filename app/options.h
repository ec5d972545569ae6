// mergeline's command line: the host's options (engine::HostOptions) plus the app's own: scripted
// play, the event trace, the built-in player, the board size and clearing the data directory.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "engine/hosts/command_line.h"

namespace app {

struct Options {
    engine::HostOptions host;
    std::string script;           // --script FILE, "-" for standard input; empty: none
    std::string trace;            // --trace FILE, "-" for standard output; empty: none
    bool verbose = false;         // --verbose: debug lines on stderr and in the trace, every OnLockInput
    bool announce = false;        // --announce: what the game says of each move, as lines on stderr
    std::optional<int> autoplay;  // --autoplay N valid moves
    std::optional<int> games;     // --games G: the built-in player plays on through result screens
    int board = 0;                // --board NxN: the side of the fresh boards (3 or 4); 0: the configured one
    bool clearData = false;       // --clear-data: delete the save file and the preferences, then exit
    std::string date;             // --date YYYY-MM-DD: the day today's board is dealt for; empty: today (UTC)
    std::string audioOut;         // --audio-out FILE: the headless mixer's output as a WAV; empty: none
    std::string replay;           // --replay CODE|FILE: play a recorded game back; empty: none
    std::string replayOut;        // --replay-out FILE: write the last game's replay code there at the end
};

// The parser writes into `options`, which must outlive it.
engine::CommandLine CommandLineFor(Options& options);

// What --help prints.
const char* HelpText();

// Reads the arguments into `options`: --help prints HelpText(), --version the version; a bad option,
// value or combination gets one line on `err` naming it (exit code 2).
engine::CommandLineResult ParseCommandLine(int argc, const char* const* argv, Options& options,
                                           std::ostream& out, std::ostream& err);

}  // namespace app
