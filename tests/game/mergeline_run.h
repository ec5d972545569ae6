// The executable as a shell runs it, for the tests that start it: how it exited and what it said.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"

namespace run_test {

struct ProcessRun {
    int exitCode = -1;  // -1: it did not exit by itself (a signal), or the shell could not start
    std::string output;
};

// Runs a shell command line and reads what it writes to its standard output, to the end.
inline ProcessRun RunShell(const std::string& command) {
    ProcessRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The executable with these arguments (shell words: quote paths); its errors are in the output too.
inline ProcessRun RunMergeline(const std::string& arguments) {
    return RunShell(std::string("'") + MERGELINE_EXE + "' " + arguments + " 2>&1");
}

// The same with `environment` before the executable, as env takes it ("HOME=/x", "-u HOME").
inline ProcessRun RunMergeline(const std::string& environment, const std::string& arguments) {
    return RunShell("env " + environment + " '" + MERGELINE_EXE + "' " + arguments + " 2>&1");
}

// A run whose standard output and standard error are kept apart.
struct SplitRun {
    int exitCode = -1;  // as ProcessRun's
    std::string out;
    std::string err;
};

// The executable with these arguments (shell words: quote paths) and, when `input` is not empty, that
// text as its standard input.
inline SplitRun RunMergelineSplit(const std::string& arguments, const std::string& input = "") {
    storage_test::TempDirectory scratch;
    std::string command =
        std::string("'") + MERGELINE_EXE + "' " + arguments + " 2>'" + (scratch / "stderr").string() + "'";
    if (!input.empty()) {
        std::ofstream(scratch / "stdin") << input;
        command += " <'" + (scratch / "stdin").string() + "'";
    }
    const ProcessRun run = RunShell(command);
    return {run.exitCode, run.output, engine::ReadFile(scratch / "stderr").value_or("")};
}

// The lines of a run's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace run_test
