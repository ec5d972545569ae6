// The host's log: single lines with a level, to stderr and to a capture that tests and the trace
// can read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Debug: per-frame and per-move chatter. Info: what a run did (seed, sizes, milestones).
// Warning: bad outside input the game works around (a broken configuration, a missing asset).
// Error: something the player loses (a save that could not be written).
enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    // Writes one line. Embedded newlines are kept as they are; callers pass single lines.
    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Line(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // While capturing, every line of every level is also kept in memory (tests read them back).
    static void BeginCapture();
    static std::vector<std::string> EndCapture();
    static const std::vector<std::string>& Captured();
    static bool Contains(std::string_view fragment);

    // Turns the stderr echo off or on (the headless host silences it for quiet runs).
    static void SetEcho(bool echo);
    // The lowest level stderr shows; warnings and errors by default.
    static void SetEchoLevel(LogLevel level);

    // A listener that sees every line with its level (the event trace hooks in here). Empty
    // function removes it.
    static void SetListener(std::function<void(LogLevel, const std::string&)> listener);
};

}  // namespace engine
