#include "app/session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#include "app/launch.h"
#include "engine/core/log.h"
#include "engine/hosts/headless_host.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/data_lock.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"
#include "game/audio/game_sounds.h"
#include "game/flow/game_scene.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_run.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_recorder.h"
#include "game/tools/auto_player.h"
#include "game/tools/event_trace.h"
#include "game/tools/game_driver.h"
#include "game/tools/host_devices.h"
#include "game/tools/play_script.h"
#include "game/tools/script_player.h"

namespace app {
namespace {

constexpr int kUsageError = engine::CommandLine::kUsageError;

std::string ScriptName(const std::string& script) {
    return script == "-" ? "standard input" : script;
}

// The script read and checked in full before anything starts; nullopt (after the message) when it
// cannot be.
std::optional<game::PlayScript> LoadScript(const std::string& script) {
    std::optional<std::string> text;
    if (script == "-")
        text = std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    else
        text = engine::ReadFile(script);
    if (!text) {
        std::cerr << "mergeline: --script: cannot read '" << script << "'\n";
        return std::nullopt;
    }
    game::PlayScript parsed = game::PlayScript::Parse(*text);
    if (!parsed.error.empty()) {
        std::cerr << "mergeline: script " << ScriptName(script) << ", " << parsed.error << '\n';
        return std::nullopt;
    }
    return parsed;
}

// Plays the script or the built-in player, then the --frames that follow; answers the exit code.
int Drive(engine::HeadlessHost& host, const Options& options, const std::optional<game::PlayScript>& script,
          std::uint64_t seed) {
    game::GameDriver driver(host);
    bool quit = false;
    if (script) {
        game::ScriptPlayer player(driver, std::cout);
        game::ScriptPlayer::Outcome outcome = player.Play(*script);
        if (!outcome.error.empty()) {
            std::cerr << "mergeline: script " << ScriptName(options.script) << ", " << outcome.error << '\n';
            host.RequestQuit();
            return kUsageError;
        }
        quit = outcome.quit;
    } else if (options.autoplay) {
        // The player's own choices draw from a generator of their own, so they leave the game's
        // random sequence as it is.
        game::AutoPlayer player(driver, seed ^ 0x6d65726765ull);
        game::AutoplayReport report = player.Play(*options.autoplay, options.games);
        std::cout << engine::JsonDump(report.Json()) << '\n';
    }
    if (!quit && options.host.frames) driver.Frames(*options.host.frames);
    host.RequestQuit();
    return 0;
}

// A run whose progress was not saved must not look like a clean one to whoever started it.
int SaveOutcome() {
    const game::SaveFileState& state = game::PlayerProgressHelper::State();
    if (state.failedSaves == 0) return 0;
    std::cerr << "mergeline: progress could not be saved: " << state.problem << '\n';
    return kProgressNotSaved;
}

// What the run wrote as its output (the trace file, standard output: the report, dumps, a trace on
// "-") must have reached its place: a full disk or /dev/full is a run that did not finish its job.
int OutputOutcome(const Options& options, std::ofstream& traceFile) {
    int code = 0;
    if (traceFile.is_open()) {
        traceFile.close();
        if (traceFile.fail()) {
            std::cerr << "mergeline: --trace: could not write '" << options.trace << "'\n";
            code = kRunFailed;
        }
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "mergeline: standard output could not be written\n";
        code = kRunFailed;
    }
    return code;
}

// A data directory of the replay's own, made for the run and removed after it: a replay neither
// reads nor writes the player's save.
class ScratchData {
public:
    bool Make() {
        std::error_code failed;
        std::string pattern =
            (std::filesystem::temp_directory_path(failed) / "mergeline-replay-XXXXXX").string();
        if (failed || !mkdtemp(pattern.data())) return false;
        path_ = pattern;
        engine::DataDirectory::SetOverride(path_);
        return true;
    }
    ~ScratchData() {
        if (path_.empty()) return;
        std::error_code failed;
        std::filesystem::remove_all(path_, failed);
    }

private:
    std::filesystem::path path_;
};

// Plays the replay to its end (or to where it stops) and prints how it ended; 0 when it played the
// recorded game to the end, kRunFailed when it went elsewhere.
int DriveReplay(engine::HeadlessHost& host, const game::ReplayPlayer& player) {
    constexpr long long kFrameCap = 2'000'000;
    for (long long i = 0;
         i < kFrameCap && player.State() == game::ReplayPlayer::Outcome::Playing && !host.Finished(); ++i)
        host.RunFrames(1);
    const char* how = player.State() == game::ReplayPlayer::Outcome::Same       ? "same"
                      : player.State() == game::ReplayPlayer::Outcome::Diverged ? "stopped"
                                                                                : "unfinished";
    nlohmann::json line = {{"replay", how},
                           {"message", player.Message()},
                           {"moves", player.code.moves},
                           {"gestures", player.GesturesDone()},
                           {"score", game::GameplayManager::instance()->CurrentScore}};
    std::cout << engine::JsonDump(line) << '\n';
    return player.State() == game::ReplayPlayer::Outcome::Same ? 0 : kRunFailed;
}

// --replay-out: the code of the last game that ended, else of the one in play.
int WriteReplayCode(const Options& options) {
    if (options.replayOut.empty()) return 0;
    const game::ReplayRecorder* recorder = game::ReplayRecorder::Find();
    std::string text = recorder ? recorder->LastGameCode() : std::string();
    if (text.empty() && recorder) text = recorder->CurrentGameCode();
    if (text.empty()) {
        std::cerr << "mergeline: --replay-out: no game past the tutorial was played to record\n";
        return kRunFailed;
    }
    if (!engine::WriteFileAtomic(options.replayOut, text + "\n")) {
        std::cerr << "mergeline: --replay-out: cannot write '" << options.replayOut << "'\n";
        return kRunFailed;
    }
    return 0;
}

}  // namespace

int RunSession(const Options& options) {
    std::optional<game::ReplayCode> replay;
    if (!options.replay.empty()) {
        std::string error;
        replay = game::ReadReplayArgument(options.replay, error);
        if (!replay) {
            SayCannotStart(options, "mergeline: --replay: " + error);
            return kUsageError;
        }
    }
    std::optional<game::PlayScript> script;
    if (!options.script.empty() && !(script = LoadScript(options.script))) return kUsageError;

    engine::Log::SetEchoLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    std::ofstream traceFile;
    std::unique_ptr<game::EventTrace> trace;
    if (!options.trace.empty()) {
        if (options.trace != "-") {
            traceFile.open(options.trace, std::ios::out | std::ios::trunc);
            if (!traceFile) {
                std::cerr << "mergeline: --trace: cannot write '" << options.trace << "'\n";
                return kUsageError;
            }
        }
        trace =
            std::make_unique<game::EventTrace>(options.trace == "-" ? std::cout : traceFile, options.verbose);
    }

    const std::uint64_t seed = Prepare(options);
    // Always, --data-dir or not: the replay writes its own start record and preferences where it
    // plays, and the player's data directory must keep theirs.
    ScratchData scratch;
    if (replay && !scratch.Make()) {
        std::cerr << "mergeline: --replay: no scratch data directory could be made\n";
        return kRunFailed;
    }
    // Held until the run ends: a second run on the same data would play and save over this one, so
    // it leaves before it reads or writes anything there.
    const engine::DataLock lock;
    if (lock.outcome() == engine::DataLock::Outcome::HeldByAnother) {
        SayCannotStart(options, AlreadyRunningMessage());
        return kRunFailed;
    }
    game::SaveRun saves;
    if (replay && !game::PrepareReplayData(*replay)) {
        std::cerr << "mergeline: --replay: the replay's record could not be written\n";
        return kRunFailed;
    }
    std::unique_ptr<engine::Host> host;
    if (options.host.headless) {
        if (int failed = game::Startup()) return failed;
        host = Launch(options);
    } else {
        // Opening a window takes a tenth of a second, most of it waiting on the display: the
        // configuration, the templates and the sound effects are made meanwhile. Nothing the window
        // touches while it opens is made there.
        int failed = 0;
        std::thread preparing([&failed] {
            failed = game::Startup();
            if (!failed) game::GameSounds::MakeEffects();
        });
        host = Launch(options);
        preparing.join();
        if (failed) return failed;
    }
    if (!host) return kRunFailed;
    // A recording must sound the same every time: the music is there from the first frame instead of
    // whenever its making thread happens to finish.
    if (!options.audioOut.empty()) game::GameSounds::MusicNow();
    host->SetAnnounceOnStderr(options.announce);
    game::InstallGameScene(host->GetScene(), options.board, game::DevicesOf(*host));
    game::ReplayPlayer* player = replay ? &game::InstallReplay(host->GetScene(), *replay) : nullptr;

    int code = 0;
    auto* headless = dynamic_cast<engine::HeadlessHost*>(host.get());
    if (headless && player && !options.host.frames) {
        code = DriveReplay(*headless, *player);
        if (!options.host.screenshot.empty() && !host->Screenshot(options.host.screenshot) && code == 0)
            code = kRunFailed;
    } else if (headless && (script || options.autoplay)) {
        code = Drive(*headless, options, script, seed);
        if (!options.host.screenshot.empty() && !host->Screenshot(options.host.screenshot) && code == 0)
            code = kRunFailed;
        if (int failed = WriteSound(*host, options); failed && code == 0) code = failed;
    } else {
        code = RunToTheEnd(*host, options);
    }
    if (int failed = WriteReplayCode(options); failed && code == 0) code = failed;
    // The scene goes first (what it says on the way is traced), then the trace; only then is all the
    // output written.
    host.reset();
    trace.reset();
    if (int failed = OutputOutcome(options, traceFile); failed && code == 0) code = failed;
    return code == 0 ? SaveOutcome() : code;
}

}  // namespace app
