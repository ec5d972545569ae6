/*
 * Reads the command line in two passes. CommandLineFor builds a table of options whose parsers
 * write straight into the caller's Options, each judging one value by itself; ParseCommandLine
 * runs that table and then checks how the given options fit together. Problems are passed around
 * as strings, where an empty one means that all is well. The option texts exist twice, short in
 * the table and in full in HelpText, so a new option has to be added to both.
 */
#include "app/options.h"

#include "game/core/daily_board.h"

#include <climits>
#include <ostream>
#include <sstream>

namespace app {
namespace {

// Makes a parser that stores the name as it stands, "-" included; RunSession later takes "-" as
// standard input for a script and standard output for a trace. The parser holds a reference to
// `target`, so the string must outlive it.
engine::CommandLine::ValueParser FileOrDash(std::string& target) {
    return [&target](std::string_view v) {
        // An empty name is refused because an empty member already means that the option was not
        // given.
        if (v.empty()) return std::string("is not a file name (or - )");
        target = std::string(v);
        return std::string();
    };
}

// Options that only make sense together with others.
std::string CombinationProblem(const Options& options) {
    // The first problem found is the one reported, so the order decides the message: --script with
    // --autoplay and no --headless is told to choose one before it hears about --headless.
    if (!options.script.empty() && options.autoplay)
        return "--script and --autoplay both play the game: choose one";
    // RunSession plays a script only on a HeadlessHost; with a window it would load the script and
    // then run freely without it.
    if (!options.host.headless && !options.script.empty())
        return "--script plays on the headless host: add --headless";
    // Both are optionals, so this asks whether they were given, not what they hold: --autoplay 0
    // --games 3 passes.
    if (options.games && !options.autoplay)
        return "--games counts the built-in player's games: add --autoplay N";
    if (!options.host.headless && options.autoplay)
        return "--autoplay plays on the headless host: add --headless";
    // OpenWindow does not read the step, so with a window the option would have no effect.
    if (!options.host.headless && options.host.step)
        return "--step sets the headless host's frame length: add --headless";
    // Only one source of moves may drive a game. RunSession would otherwise leave the script or
    // built-in player idle, or, with --frames, let it play on top of the installed replay.
    if (!options.replay.empty() && (!options.script.empty() || options.autoplay))
        return "--replay plays a recorded game: it takes no --script or --autoplay";
    // Caught here, before anything opens; otherwise a window run would be played to its end before
    // WriteSound reported the failure.
    if (!options.host.headless && !options.audioOut.empty())
        return "--audio-out records the headless host's sound: add --headless";
    return {};
}

}  // namespace

// Covers the host's options as well as the app's, and the script commands and exit codes that the
// table in CommandLineFor has no place for. The pointer is to a string literal, so it stays valid
// and is not to be freed.
const char* HelpText() {
    return "mergeline [options]\n"
           "  --headless            no window: fixed 1/60 s steps, as fast as the machine allows\n"
           "  --step SECONDS        (headless) game time of one step, 0.001 to 0.1 (0.05, 1/240; default "
           "1/60)\n"
           "  --data-dir DIR        persistent-data directory (save file DIR/vexpp, analytics log, "
           "preferences)\n"
           "  --seed N              seed of the global random source (a seeded run is repeatable)\n"
           "  --script FILE|-       play the commands of FILE (or standard input), then quit the "
           "application\n"
           "  --trace FILE|-        write one JSON object per line for every broadcast and every log line\n"
           "  --verbose             debug lines on stderr and in the trace; the trace keeps repeated\n"
           "                        OnLockInput broadcasts\n"
           "  --announce            write what the game says for a screen reader (each move, a level's\n"
           "                        start and end, the hint, the focus) to stderr, 'announce: ' first\n"
           "  --frames N            run N more frames after the script (or from start-up), then quit\n"
           "  --autoplay N          a built-in player makes N valid moves or plays until its level is lost\n"
           "  --games G             with --autoplay: Next after a loss too, until N moves or G games\n"
           "  --board NxN           3x3 or 4x4: the size of the fresh boards (what the size switch picks)\n"
           "  --screenshot FILE     write a PNG of the last frame before exiting\n"
           "  --size WxH            screen size in pixels (default 540x960)\n"
           "  --audio-out FILE      (headless) record the sound the game plays and write it as a WAV\n"
           "  --replay CODE|FILE    play back a recorded game (a code, a link holding one, or a file);\n"
           "                        its own scratch data, so the save is not touched; headless: prints how\n"
           "                        it ended as one JSON line\n"
           "  --replay-out FILE     at the end, write the replay code of the last game played (or the one\n"
           "                        in play) to FILE\n"
           "  --date YYYY-MM-DD     the day today's board is dealt for (default: today, UTC)\n"
           "  --clear-data          delete what the game keeps in the data directory (save, its copies,\n"
           "                        preferences, stats, analytics log), then exit\n"
           "  --help, --version\n"
           "script commands, one a line (# starts a comment); cells are (x, y) from the bottom-left, "
           "0-based:\n"
           "  drag X1 Y1 X2 Y2      press, move a tenth of a cell a frame, hold a frame, release\n"
           "  flick X1 Y1 X2 Y2 N   press, N equal moves one a frame, release in the next frame\n"
           "  press X Y  move X Y  release      (fractional cells allowed)\n"
           "  frames N  wait S  settle  click NAME  key NAME  pause  resume  restart  dump  quit\n"
           "  (key NAME: left right up down tab shift+tab enter space escape; one press, one frame)\n"
           "exit codes: 0 done, 1 the run could not start or finish (no window, a file not written),\n"
           "  2 a bad option or script line, 3 broken configuration, 4 progress could not be saved\n";
}

// The parsers below capture `options` by reference and write as they go, so an option that is not
// given keeps its default from the struct, and a failed parse can leave earlier values set.
engine::CommandLine CommandLineFor(Options& options) {
    engine::CommandLine commandLine("mergeline", MERGELINE_VERSION, "a number-merge puzzle");
    engine::AddHostOptions(commandLine, options.host);
    commandLine.Option("--script", "FILE|-", "play the commands of FILE (or standard input), then quit",
                       FileOrDash(options.script));
    commandLine.Option("--trace", "FILE|-", "write one JSON object per line for every broadcast and log line",
                       FileOrDash(options.trace));
    commandLine.Flag("--verbose",
                     "debug lines on stderr and in the trace; the trace keeps repeated OnLockInput",
                     options.verbose);
    commandLine.Flag("--announce", "write what the game says for a screen reader to stderr",
                     options.announce);
    commandLine.Option("--autoplay", "N",
                       "a built-in player makes N valid moves or plays until its level is lost",
                       [&options](std::string_view v) {
                           // The INT_MAX limit keeps the number within int, so the cast below
                           // cannot change it. Zero is accepted and still selects the built-in
                           // player, which then reports on no moves.
                           auto n = engine::ParseUnsigned(v, INT_MAX);
                           if (!n) return std::string("is not a number of moves (0 or more)");
                           options.autoplay = static_cast<int>(*n);
                           return std::string();
                       });
    commandLine.Option("--games", "G", "with --autoplay: Next after a loss too, until N moves or G games",
                       [&options](std::string_view v) {
                           auto n = engine::ParseUnsigned(v, INT_MAX);
                           // Zero is turned down here, unlike for --autoplay.
                           if (!n || *n == 0) return std::string("is not a number of games (1 or more)");
                           options.games = static_cast<int>(*n);
                           return std::string();
                       });
    commandLine.Option("--board", "NxN",
                       "3x3 or 4x4: the size of the fresh boards (what the size switch picks)",
                       [&options](std::string_view v) {
                           int columns = 0, rows = 0;
                           // Boards are square, so 3x4 fails on unequal sides and 2x2 on the lower
                           // bound, while 4 is the limit handed to ParseSize.
                           if (!engine::ParseSize(v, 4, columns, rows) || columns != rows || columns < 3)
                               return std::string("is not a board size (3x3 or 4x4)");
                           // One side is enough: 3x3 is stored as 3, and 0 remains free to mean
                           // the configured size.
                           options.board = columns;
                           return std::string();
                       });
    commandLine.Option("--audio-out", "FILE", "(headless) record the sound the game plays as a WAV",
                       [&options](std::string_view v) {
                           if (v.empty()) return std::string("is not a file name");
                           options.audioOut = std::string(v);
                           return std::string();
                       });
    commandLine.Option("--replay", "CODE|FILE", "play back a recorded game (a code, a link or a file)",
                       [&options](std::string_view v) {
                           // Only emptiness is checked here. RunSession decodes the argument
                           // through ReadReplayArgument, and a bad code found there also ends with
                           // the usage error code.
                           if (v.empty()) return std::string("is not a replay code or file");
                           options.replay = std::string(v);
                           return std::string();
                       });
    commandLine.Option("--replay-out", "FILE", "at the end, write the last game's replay code to FILE",
                       [&options](std::string_view v) {
                           // The file is not touched until WriteReplayCode runs after play, so a
                           // path that cannot be written shows up only then.
                           if (v.empty()) return std::string("is not a file name");
                           options.replayOut = std::string(v);
                           return std::string();
                       });
    commandLine.Option("--date", "YYYY-MM-DD", "the day today's board is dealt for (default: today, UTC)",
                       [&options](std::string_view v) {
                           // Checked at this point so that Prepare hands SetDate either a date
                           // that passed IsDate or the empty string for today.
                           if (!game::daily_board::IsDate(v))
                               return std::string("is not a date (YYYY-MM-DD)");
                           options.date = std::string(v);
                           return std::string();
                       });
    commandLine.Flag("--clear-data", "delete what the game keeps in the data directory, then exit",
                     options.clearData);
    return commandLine;
}

engine::CommandLineResult ParseCommandLine(int argc, const char* const* argv, Options& options,
                                           std::ostream& out, std::ostream& err) {
    engine::CommandLine commandLine = CommandLineFor(options);
    // The parser answers --help and --version itself; its generic help gives way to the app's.
    std::ostringstream answered;
    // Answers are caught in a buffer so they can be swapped before printing, while errors go
    // straight to `err`.
    engine::CommandLineResult result = commandLine.Parse(argc, argv, answered, err);
    if (!result.proceed) {
        // A stop with exit code 0 may be --help or --version, and the result does not say which.
        // Comparing the text with the generic help tells them apart: a match prints HelpText, and
        // the version line goes out unchanged.
        out << (result.exitCode == 0 && answered.str() == commandLine.Help() ? HelpText() : answered.str());
        return result;
    }
    // main clears the data and exits without a session, so how the other options combine no longer
    // matters: --clear-data --games 2 is accepted.
    if (options.clearData) return result;
    if (std::string problem = CombinationProblem(options); !problem.empty()) {
        err << "mergeline: " << problem << "\nmergeline: see 'mergeline --help'\n";
        // The parse itself succeeded, so a fresh result is needed to make main stop with the usage
        // error code.
        return {false, engine::CommandLine::kUsageError};
    }
    return result;
}

}  // namespace app
