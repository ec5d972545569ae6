// The command line: a small parser for "--name", "--name VALUE" and "--name=VALUE" options that
// answers help and version itself and names the bad option in its message, plus the options every
// host understands (HostOptions). The app adds its own options next to the host's.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CommandLineResult {
    // False: stop now and exit with exitCode (0 after --help or --version, kUsageError after bad input).
    bool proceed = true;
    int exitCode = 0;
};

class CommandLine {
public:
    static constexpr int kUsageError = 2;

    // Checks a value; answers why it is refused ("is not a number of frames"), empty when accepted.
    using ValueParser = std::function<std::string(std::string_view value)>;

    // --help (also -h) and --version are always there.
    CommandLine(std::string program, std::string version, std::string summary);

    void Flag(std::string name, std::string help, std::function<void()> onSeen);
    void Flag(std::string name, std::string help, bool& target);
    // valueName is what the help shows after the name ("N", "DIR"). A value is required; one given
    // as the next argument may not start with "--" (that is the next option, so the value is missing).
    void Option(std::string name, std::string valueName, std::string help, ValueParser parse);

    // Reads argv[1..argc-1] in order (a repeated option: the last one wins). Help and version go to
    // `out`; a bad option or value gets one line on `err` naming it, and a pointer to --help.
    CommandLineResult Parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err) const;
    CommandLineResult Parse(const std::vector<std::string>& arguments, std::ostream& out,
                            std::ostream& err) const;

    std::string Help() const;
    const std::string& Program() const { return program_; }

private:
    struct Entry {
        std::string name;
        std::string valueName;  // empty: a flag
        std::string help;
        std::function<void()> onSeen;
        ValueParser parse;
    };
    const Entry* Find(std::string_view name) const;

    std::string program_;
    std::string version_;
    std::string summary_;
    std::vector<Entry> entries_;
};

// Strict readers for option values: the whole text, decimal digits only (no sign, no spaces).
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max);
// "WxH" (or "WXH") with both sides from 1 to maxSide.
bool ParseSize(std::string_view text, int maxSide, int& width, int& height);

// What every host takes from the command line.
struct HostOptions {
    static constexpr int kMaxScreenSide = 8192;

    bool headless = false;
    std::optional<int> frames;  // run this many frames, then quit the application
    std::string dataDir;        // empty: the platform's user data folder
    std::optional<std::uint64_t> seed;
    std::string screenshot;  // empty: none
    int width = 0;           // 0: the host's default size
    int height = 0;
    // Headless: the game time of one frame (--step); none: the headless host's 1/60 s.
    std::optional<double> step;
    static constexpr double kMinStep = 0.001;
    static constexpr double kMaxStep = 0.1;  // the window's longest frame
};

// A frame length in seconds, as a decimal ("0.1") or a fraction of whole numbers ("1/240"); nullopt
// for anything else or outside [HostOptions::kMinStep, HostOptions::kMaxStep].
std::optional<double> ParseStep(std::string_view text);

// Adds --headless, --frames N, --data-dir DIR, --seed N, --screenshot FILE, --size WxH and --step S.
void AddHostOptions(CommandLine& commandLine, HostOptions& options);

}  // namespace engine
