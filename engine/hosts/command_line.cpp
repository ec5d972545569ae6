/*
 * Reads program arguments against a table of registered options and parses the numbers, sizes and
 * frame steps they carry. Options must be added before Parse, which walks the arguments in order,
 * finds the entry by name and runs its callback at once, so options ahead of a refused argument
 * have already taken effect. An entry with an empty valueName is a flag; otherwise its parser
 * returns an empty string for success or the reason for refusal. AddHostOptions registers
 * callbacks that write straight into the caller's HostOptions.
 */
#include "engine/hosts/command_line.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <ostream>
#include <sstream>

#include "engine/core/number_text.h"

namespace engine {

CommandLine::CommandLine(std::string program, std::string version, std::string summary)
    : program_(std::move(program)), version_(std::move(version)), summary_(std::move(summary)) {
    // These two have no callback: Parse answers them by name before it would call onSeen. Being
    // first in the list, they also win over a later entry of the same name.
    entries_.push_back({"--help", "", "list the options and exit", nullptr, nullptr});
    entries_.push_back({"--version", "", "print the version and exit", nullptr, nullptr});
}

void CommandLine::Flag(std::string name, std::string help, std::function<void()> onSeen) {
    entries_.push_back({std::move(name), "", std::move(help), std::move(onSeen), nullptr});
}

void CommandLine::Flag(std::string name, std::string help, bool& target) {
    // The callback keeps a reference, so target must outlive every later Parse. The flag can only
    // turn it on.
    Flag(std::move(name), std::move(help), [&target] { target = true; });
}

void CommandLine::Option(std::string name, std::string valueName, std::string help, ValueParser parse) {
    entries_.push_back({std::move(name), std::move(valueName), std::move(help), nullptr, std::move(parse)});
}

const CommandLine::Entry* CommandLine::Find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

std::string CommandLine::Help() const {
    std::ostringstream text;
    text << program_ << ' ' << version_ << " - " << summary_ << "\n\n";
    text << "Usage: " << program_ << " [options]\n\nOptions:\n";
    // The widest left side sets the column. If "--screenshot FILE" is widest at 17, "--frames N"
    // at 10 gets 17 - 10 + 3 = 10 spaces, and the subtraction cannot go below zero.
    size_t column = 0;
    for (const Entry& e : entries_)
        column = std::max(column, e.name.size() + (e.valueName.empty() ? 0 : e.valueName.size() + 1));
    for (const Entry& e : entries_) {
        std::string left = e.name + (e.valueName.empty() ? "" : " " + e.valueName);
        text << "  " << left << std::string(column - left.size() + 3, ' ') << e.help << '\n';
    }
    return text.str();
}

CommandLineResult CommandLine::Parse(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) const {
    std::vector<std::string> arguments;
    // argv[0] is skipped as the program itself. A null pointer becomes an empty argument, which
    // the other Parse refuses.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return Parse(arguments, out, err);
}

CommandLineResult CommandLine::Parse(const std::vector<std::string>& arguments, std::ostream& out,
                                     std::ostream& err) const {
    auto refuse = [&](const std::string& why) {
        err << program_ << ": " << why << '\n' << program_ << ": see '" << program_ << " --help'\n";
        return CommandLineResult{false, kUsageError};
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.empty() || argument[0] != '-') return refuse("unexpected argument '" + argument + "'");
        if (argument.rfind("--", 0) != 0 && argument != "-h")
            return refuse("unknown option '" + argument + "'");
        // For "--size=540x960" the sign is at index 6, giving the name "--size" and the value
        // "540x960". Without one, equals is npos and substr takes the whole argument; later equals
        // signs stay in the value.
        size_t equals = argument.find('=');
        std::string name = argument == "-h" ? "--help" : argument.substr(0, equals);
        const Entry* entry = Find(name);
        if (!entry) return refuse("unknown option '" + name + "'");
        if (entry->valueName.empty()) {
            if (equals != std::string::npos) return refuse(name + " takes no value");
            if (name == "--help") {
                out << Help();
                return {false, 0};
            }
            if (name == "--version") {
                out << program_ << ' ' << version_ << '\n';
                return {false, 0};
            }
            entry->onSeen();
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
            // Taking the next argument also steps past it. One starting with "--" is not taken, so
            // such a value must be written after an equals sign; "-5" is taken and left to the
            // parser to judge.
            value = arguments[++i];
        } else {
            return refuse(name + " needs a value " + entry->valueName);
        }
        std::string problem = entry->parse(value);
        if (!problem.empty()) return refuse(name + ": '" + value + "' " + problem);
    }
    return {};
}

// Accepts plain digits only, from 0 to max. The first-character check refuses signs and blanks,
// from_chars reports overflow, and the end check refuses leftovers as in "12x".
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max) {
    std::uint64_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

bool ParseSize(std::string_view text, int maxSide, int& width, int& height) {
    // Splits at the first x, so "540x960x2" fails on its second half, "960x2". The outputs are
    // written only once both sides have passed.
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    auto w = ParseUnsigned(text.substr(0, x), static_cast<std::uint64_t>(maxSide));
    auto h = ParseUnsigned(text.substr(x + 1), static_cast<std::uint64_t>(maxSide));
    if (!w || !h || *w == 0 || *h == 0) return false;
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return true;
}

// Takes a fraction or a decimal: "1/240" gives about 0.00417, while "1/5" gives 0.2 and is refused
// as above the 0.1 that the help states.
std::optional<double> ParseStep(std::string_view text) {
    double value = 0;
    if (size_t slash = text.find('/'); slash != std::string_view::npos) {
        auto over = ParseUnsigned(text.substr(0, slash), 1000000);
        auto under = ParseUnsigned(text.substr(slash + 1), 1000000);
        if (!over || !under || *under == 0) return std::nullopt;
        value = static_cast<double>(*over) / static_cast<double>(*under);
    } else {
        // ParseDecimal sees only text that starts with a digit, so ".05" and "-1" are refused
        // here.
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
        auto parsed = ParseDecimal(text);
        if (!parsed) return std::nullopt;
        value = *parsed;
    }
    // A hair of rounding at the edges ("0.1" is a touch above a tenth in binary) still counts.
    if (!(value >= HostOptions::kMinStep - 1e-12 && value <= HostOptions::kMaxStep + 1e-12))
        return std::nullopt;
    // Pulls a value let in by the tolerance back onto the limit, so callers never see a step
    // outside the range.
    return std::clamp(value, HostOptions::kMinStep, HostOptions::kMaxStep);
}

// The callbacks hold options by reference, so it must outlive the parsing. Repeating an option
// overwrites the earlier value.
void AddHostOptions(CommandLine& commandLine, HostOptions& options) {
    commandLine.Flag("--headless",
                     "run without a window: fixed frames (1/60 s, or --step) as fast as possible",
                     options.headless);
    commandLine.Option("--frames", "N", "run N frames, then quit the application",
                       [&options](std::string_view v) {
                           // The INT_MAX limit is what keeps the cast to int below from
                           // overflowing.
                           auto n = ParseUnsigned(v, INT_MAX);
                           if (!n) return std::string("is not a number of frames (0 or more)");
                           options.frames = static_cast<int>(*n);
                           return std::string();
                       });
    commandLine.Option("--data-dir", "DIR", "keep preferences and saves in DIR",
                       [&options](std::string_view v) {
                           if (v.empty()) return std::string("is not a directory name");
                           options.dataDir = std::string(v);
                           return std::string();
                       });
    commandLine.Option("--seed", "N", "seed the random source with N (default: from the clock)",
                       [&options](std::string_view v) {
                           auto n = ParseUnsigned(v, UINT64_MAX);
                           if (!n) return std::string("is not a seed (a whole number, 0 or more)");
                           options.seed = *n;
                           return std::string();
                       });
    commandLine.Option("--screenshot", "FILE", "write a PNG of the last frame to FILE before exiting",
                       [&options](std::string_view v) {
                           if (v.empty()) return std::string("is not a file name");
                           options.screenshot = std::string(v);
                           return std::string();
                       });
    commandLine.Option("--size", "WxH", "screen size in pixels (default 540x960)",
                       [&options](std::string_view v) {
                           // On refusal ParseSize leaves width and height as they were.
                           if (!ParseSize(v, HostOptions::kMaxScreenSide, options.width, options.height))
                               return "is not a size like 540x960 (each side 1 to " +
                                      std::to_string(HostOptions::kMaxScreenSide) + ")";
                           return std::string();
                       });
    commandLine.Option(
        "--step", "SECONDS", "(headless) game time of one frame, 0.001 to 0.1 (default 1/60)",
        [&options](std::string_view v) {
            options.step = ParseStep(v);
            if (!options.step)
                return std::string("is not a frame length from 0.001 to 0.1 s (like 0.05 or 1/240)");
            return std::string();
        });
}

}  // namespace engine
