// Bytes as a --script text through the script reader: it either reads every command or names the first
// bad line; a command it accepts carries the values its kind needs, on a line of the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/tools/play_script.h"

namespace {

[[noreturn]] void Fail(const char* what, int line) {
    std::fprintf(stderr, "script reader: %s (line %d)\n", what, line);
    std::abort();
}

std::size_t NumbersOf(game::ScriptOp op) {
    switch (op) {
        case game::ScriptOp::Drag:
            return 4;
        case game::ScriptOp::Press:
        case game::ScriptOp::Move:
            return 2;
        case game::ScriptOp::Frames:
        case game::ScriptOp::Wait:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::PlayScript script = game::PlayScript::Parse(text);
    int lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    if (!script.error.empty()) {
        if (script.error.rfind("line ", 0) != 0) Fail("an error that names no line", script.errorLine);
        return 0;
    }
    int previous = 0;
    for (const game::ScriptCommand& command : script.commands) {
        if (command.line < 1 || command.line > lines) Fail("a command outside the text", command.line);
        if (command.line <= previous) Fail("commands out of order", command.line);
        previous = command.line;
        if (command.numbers.size() != NumbersOf(command.op))
            Fail("a command with the wrong values", command.line);
        if (command.op == game::ScriptOp::Frames && command.Count() < 0)
            Fail("negative frames", command.line);
        if (command.op == game::ScriptOp::Click && command.name.empty())
            Fail("a click on no name", command.line);
    }
    return 0;
}
