/*
 * Sends each line to stderr, a capture list and a listener, as directed by one shared state that
 * the setters change and Write reads.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    bool capturing = false;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Warning;
    std::vector<std::string> lines;
    std::function<void(LogLevel, const std::string&)> listener;
};
// Built on first use, so logging works even during another file's static initialisation.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::string line(text);
    // The level limits stderr alone: at the default Warning, an Info line is not printed but still
    // reaches the capture and listener.
    if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.capturing) s.lines.push_back(line);
    if (s.listener) s.listener(level, line);
}

void Log::BeginCapture() {
    State().capturing = true;
    State().lines.clear();
}

std::vector<std::string> Log::EndCapture() {
    State().capturing = false;
    // Moving the list out leaves it empty, so Contains then answers false until new lines are
    // captured.
    return std::move(State().lines);
}

const std::vector<std::string>& Log::Captured() {
    return State().lines;
}

bool Log::Contains(std::string_view fragment) {
    for (const auto& l : State().lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

void Log::SetEchoLevel(LogLevel level) {
    State().echoLevel = level;
}

void Log::SetListener(std::function<void(LogLevel, const std::string&)> listener) {
    State().listener = std::move(listener);
}

}  // namespace engine
