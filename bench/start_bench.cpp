// How soon a headless run has its first frame: the executable next to this benchmark is started with
// a fresh data folder and runs one frame, then quits. The time is the whole run, from the spawn to the
// exit (loading, configuration, scene build, the frame, and the quit with its save), so it bounds the
// time to the first frame from above; it is wall-clock time (ms), medians over the runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path Executable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("mergeline") : self.parent_path() / "mergeline";
}

// One run of `mergeline --headless --frames 1` on a fresh data folder; answers its exit status.
int RunOneFrame(const std::filesystem::path& exe, const std::string& dataDir) {
    std::vector<std::string> args = {exe.string(), "--headless", "--frames", "1", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void HeadlessRunOfOneFrame(benchmark::State& state) {
    const std::filesystem::path exe = Executable();
    char pattern[] = "/tmp/mergeline-start-XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    std::vector<double> millis;
    int run = 0;
    for (auto _ : state) {
        const std::string dir = (root / std::to_string(run++)).string();
        const auto start = std::chrono::steady_clock::now();
        const int status = RunOneFrame(exe, dir);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (status != 0) {
            state.SkipWithError("the headless run failed (is the mergeline executable built beside this?)");
            break;
        }
        millis.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    if (millis.empty()) return;
    std::sort(millis.begin(), millis.end());
    state.counters["p50_ms"] = millis[millis.size() / 2];
    state.counters["min_ms"] = millis.front();
}
BENCHMARK(HeadlessRunOfOneFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
