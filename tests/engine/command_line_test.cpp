/*
 * Checks how an argument list turns into host options, an exit code and printed text. ParseHost
 * builds a new CommandLine for each list, registers the host options, parses into string streams
 * and returns everything in one Parsed; the first three tests go through it. The last test builds
 * its own parser, because it registers further options beside the host ones. Registration comes
 * before Parse in both places, since Parse writes to variables that were bound when the options
 * were registered.
 */
#include "engine/hosts/command_line.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Parsed {
    CommandLineResult result;
    HostOptions options;
    std::string out, err;
};

// Arguments start at the first real option: the program name goes to the constructor, not into the
// list. Parse fills p.options through the binding made by AddHostOptions, so p is declared before
// the parser and outlives it.
Parsed ParseHost(const std::vector<std::string>& arguments) {
    Parsed p;
    CommandLine commandLine("mergeline", "1.2.3", "a number-merge puzzle");
    AddHostOptions(commandLine, p.options);
    std::ostringstream out, err;
    p.result = commandLine.Parse(arguments, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, GoodInputsFillTheHostOptions) {
    struct Case {
        std::vector<std::string> arguments;
        bool headless;
        // An empty optional means the option was not given, which keeps "--frames=0" (a real 0)
        // apart from no "--frames" at all.
        std::optional<int> frames;
        std::string dataDir;
        std::optional<std::uint64_t> seed;
        std::string screenshot;
        int width, height;
    };
    // Both "--name value" and "--name=value" are accepted, and a repeated option keeps its last
    // value: 5 then 7 gives 7. The long seed is 2^64 - 1, the largest value the type holds. Size
    // takes x or X, with 1 and 8192 both accepted as sides. A value may begin with a single dash,
    // as "-dash.png" does.
    const std::vector<Case> cases = {
        {{}, false, std::nullopt, "", std::nullopt, "", 0, 0},
        {{"--headless", "--frames", "20", "--screenshot", "out.png"},
         true,
         20,
         "",
         std::nullopt,
         "out.png",
         0,
         0},
        {{"--frames=0"}, false, 0, "", std::nullopt, "", 0, 0},
        {{"--frames", "5", "--frames", "7"}, false, 7, "", std::nullopt, "", 0, 0},
        {{"--data-dir", "/tmp/my data", "--seed", "42"}, false, std::nullopt, "/tmp/my data", 42, "", 0, 0},
        {{"--seed=18446744073709551615"}, false, std::nullopt, "", 18446744073709551615ull, "", 0, 0},
        {{"--size", "720x1280"}, false, std::nullopt, "", std::nullopt, "", 720, 1280},
        {{"--size=1X8192"}, false, std::nullopt, "", std::nullopt, "", 1, 8192},
        {{"--screenshot", "-dash.png"}, false, std::nullopt, "", std::nullopt, "-dash.png", 0, 0},
    };
    for (const Case& c : cases) {
        std::string joined;
        // The joined arguments only label a failure, so the trace is blank for the empty list.
        for (auto& a : c.arguments) joined += a + " ";
        SCOPED_TRACE(joined);
        Parsed p = ParseHost(c.arguments);
        EXPECT_TRUE(p.result.proceed);
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.options.headless, c.headless);
        EXPECT_EQ(p.options.frames, c.frames);
        EXPECT_EQ(p.options.dataDir, c.dataDir);
        EXPECT_EQ(p.options.seed, c.seed);
        EXPECT_EQ(p.options.screenshot, c.screenshot);
        EXPECT_EQ(p.options.width, c.width);
        EXPECT_EQ(p.options.height, c.height);
    }
}

TEST(CommandLine, BadInputsStopWithUsageErrorNamingTheCulprit) {
    struct Case {
        std::vector<std::string> arguments;
        std::string named;  // must appear in the message
    };
    // After "--frames", "--headless" counts as a missing value, while "-3" is taken as the value
    // and then refused as a number. Signs, leading spaces and trailing letters are refused too.
    // 99999999999 does not fit a 32-bit int, and 18446744073709551616 is one past the largest
    // 64-bit seed. The last row shows that valid options in front do not excuse a later bad one.
    const std::vector<Case> cases = {
        {{"--bogus"}, "'--bogus'"},
        {{"-x"}, "'-x'"},
        {{"stray"}, "'stray'"},
        {{"--headless", ""}, "''"},
        {{"--frames"}, "--frames needs a value N"},
        {{"--frames", "--headless"}, "--frames needs a value N"},
        {{"--frames", "abc"}, "--frames: 'abc'"},
        {{"--frames", "-3"}, "--frames: '-3'"},
        {{"--frames", "+3"}, "--frames: '+3'"},
        {{"--frames", "12x"}, "--frames: '12x'"},
        {{"--frames", "99999999999"}, "--frames: '99999999999'"},
        {{"--seed", "18446744073709551616"}, "--seed: '18446744073709551616'"},
        {{"--seed", " 4"}, "--seed: ' 4'"},
        {{"--size", "540"}, "--size: '540'"},
        {{"--size", "0x960"}, "--size: '0x960'"},
        {{"--size", "540x"}, "--size: '540x'"},
        {{"--size", "540x960x2"}, "--size: '540x960x2'"},
        {{"--size", "9000x960"}, "--size: '9000x960'"},
        {{"--data-dir="}, "--data-dir: ''"},
        {{"--screenshot="}, "--screenshot: ''"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--frames", "3", "--nope"}, "'--nope'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Parsed p = ParseHost(c.arguments);
        EXPECT_FALSE(p.result.proceed);
        EXPECT_EQ(p.result.exitCode, CommandLine::kUsageError);
        EXPECT_NE(p.err.find(c.named), std::string::npos) << p.err;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test.
        EXPECT_EQ(p.err.rfind("mergeline: ", 0), 0u) << p.err;
        EXPECT_EQ(p.out, "");
    }
}

TEST(CommandLine, HelpListsEveryOptionAndVersionPrintsIt) {
    for (const char* help : {"--help", "-h"}) {
        // Help ends the parse with success where it stands: the "--bogus" behind it is never
        // reported, and the valid "--frames 3" before it does not make the program proceed.
        Parsed p = ParseHost({"--frames", "3", help, "--bogus"});
        EXPECT_FALSE(p.result.proceed);
        EXPECT_EQ(p.result.exitCode, 0);
        EXPECT_EQ(p.err, "");
        for (const char* option : {"--help", "--version", "--headless", "--frames N", "--data-dir DIR",
                                   "--seed N", "--screenshot FILE", "--size WxH"})
            EXPECT_NE(p.out.find(option), std::string::npos) << option;
    }
    Parsed v = ParseHost({"--version"});
    EXPECT_FALSE(v.result.proceed);
    EXPECT_EQ(v.result.exitCode, 0);
    EXPECT_EQ(v.out, "mergeline 1.2.3\n");
}

TEST(CommandLine, AppOptionsSitNextToTheHostOptions) {
    CommandLine commandLine("mergeline", "1", "x");
    HostOptions host;
    AddHostOptions(commandLine, host);
    bool clear = false;
    std::string script;
    commandLine.Flag("--clear", "forget everything", clear);
    // Returning an empty string tells the parser that the value was accepted. The view is copied
    // into script, which is read after the parse, and script is captured by reference, so it must
    // still be alive when Parse runs.
    commandLine.Option("--script", "FILE", "play FILE", [&](std::string_view v) {
        script = std::string(v);
        return std::string();
    });
    std::ostringstream out, err;
    EXPECT_TRUE(commandLine.Parse({"--clear", "--script", "a.txt", "--headless"}, out, err).proceed);
    EXPECT_TRUE(clear);
    EXPECT_EQ(script, "a.txt");
    EXPECT_TRUE(host.headless);
    // Help can be asked for directly, without parsing "--help", and joins the option's name and
    // its value placeholder.
    EXPECT_NE(commandLine.Help().find("--script FILE"), std::string::npos);
}

}  // namespace
