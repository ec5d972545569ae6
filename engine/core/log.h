// The host's log: single lines to stderr, and a capture that tests and the trace can read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    // Writes one line. Embedded newlines are kept as they are; callers pass single lines.
    static void Line(std::string_view text);

    // While capturing, every line is also kept in memory (tests read them back).
    static void BeginCapture();
    static std::vector<std::string> EndCapture();
    static const std::vector<std::string>& Captured();
    static bool Contains(std::string_view fragment);

    // Turns the stderr echo off or on (the headless host silences it for quiet runs).
    static void SetEcho(bool echo);

    // A listener that sees every line (the event trace hooks in here). Empty function removes it.
    static void SetListener(std::function<void(const std::string&)> listener);
};

}  // namespace engine
