/*
 * Turns the text of a play script into a list of checked commands, or into an error that names the
 * first bad line. One table holds the grammar, and parsing, the error texts and the op names all
 * read from it. Parse cuts the text into lines and hands each to ParseLine, which looks up the
 * command word, checks its arguments and follows whether the pointer is up or down. That pointer
 * state carries over from line to line, so a move without a press is refused before any command
 * runs. Error texts quote the script, so they pass through EscapeControlBytes first.
 */
#include "game/tools/play_script.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/number_text.h"
#include "engine/drawing/keys.h"

namespace game {
namespace {

// Count accepts 0 but Steps starts at 1, because a flick of 0 steps would press and release
// without moving.
enum class Arg { WholeCell, Cell, Count, Steps, Seconds };

// What a command needs from the pointer before it, and leaves it as.
enum class Pointer { Any, Up, Down };

// The size of `args` is the exact number of values a command takes. With `takesName` set, `args`
// stays empty and the rest of the line is the name. `leaves` set to Any means the pointer stays as
// it was.
struct Syntax {
    const char* word;
    ScriptOp op;
    std::vector<Arg> args;
    bool takesName;
    Pointer needs;
    Pointer leaves;
    const char* usage;
};

const std::vector<Syntax>& Commands() {
    using A = Arg;
    using P = Pointer;
    // Built once and never changed, so the pointers Find returns stay valid. A command with
    // existing argument kinds needs just a row here; a new kind also needs a case in ReadArg. Drag
    // and flick leave the pointer up because they release it themselves, and pause leaves it as it
    // is because the finger stays down until a release.
    static const std::vector<Syntax> commands = {
        {"drag",
         ScriptOp::Drag,
         {A::WholeCell, A::WholeCell, A::WholeCell, A::WholeCell},
         false,
         P::Up,
         P::Up,
         "drag X1 Y1 X2 Y2"},
        {"press", ScriptOp::Press, {A::Cell, A::Cell}, false, P::Up, P::Down, "press X Y"},
        {"move", ScriptOp::Move, {A::Cell, A::Cell}, false, P::Down, P::Down, "move X Y"},
        {"release", ScriptOp::Release, {}, false, P::Down, P::Up, "release"},
        {"flick",
         ScriptOp::Flick,
         {A::Cell, A::Cell, A::Cell, A::Cell, A::Steps},
         false,
         P::Up,
         P::Up,
         "flick X1 Y1 X2 Y2 N"},
        {"frames", ScriptOp::Frames, {A::Count}, false, P::Any, P::Any, "frames N"},
        {"wait", ScriptOp::Wait, {A::Seconds}, false, P::Any, P::Any, "wait S"},
        {"settle", ScriptOp::Settle, {}, false, P::Any, P::Any, "settle"},
        {"click", ScriptOp::Click, {}, true, P::Any, P::Any, "click NAME"},
        {"key", ScriptOp::Key, {}, true, P::Any, P::Any, "key NAME"},
        {"pause", ScriptOp::Pause, {}, false, P::Any, P::Any, "pause"},
        {"resume", ScriptOp::Resume, {}, false, P::Any, P::Any, "resume"},
        {"restart", ScriptOp::Restart, {}, false, P::Any, P::Any, "restart"},
        {"dump", ScriptOp::Dump, {}, false, P::Any, P::Any, "dump"},
        {"quit", ScriptOp::Quit, {}, false, P::Any, P::Any, "quit"},
    };
    return commands;
}

// The match is exact and case-sensitive: "Drag" is not "drag".
const Syntax* Find(std::string_view word) {
    for (const Syntax& s : Commands())
        if (word == s.word) return &s;
    return nullptr;
}

bool IsSpace(char c) {
    // '\r' counts as a space so that lines ending in "\r\n" parse the same; '\n' is not needed, as
    // Parse has already split on it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The words are views into `text`, so they must not outlive the script text.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) ++i;
        // When only spaces were left, `start` has reached the end of the text; without this test
        // an empty word would be added and the argument count would be off by one.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool ReadDouble(std::string_view word, double& value) {
    auto parsed = engine::ParseDecimal(word);
    if (!parsed) return false;
    value = *parsed;
    return true;
}

// Answers why the word is refused for the argument, empty when it is taken.
std::string ReadArg(Arg arg, std::string_view word, double& value) {
    const std::string quoted = "'" + std::string(word) + "'";
    switch (arg) {
        case Arg::Count:
        case Arg::Steps: {
            const long long least = arg == Arg::Steps ? 1 : 0;
            long long n = 0;
            auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), n);
            // from_chars stops at the first character that does not fit, so the `end` test is what
            // refuses "12x" and "1.5". Numbers too large for long long come back as an error, and
            // the INT_MAX limit keeps the value within an int.
            if (error != std::errc() || end != word.data() + word.size() || n < least || n > INT_MAX)
                return quoted + (arg == Arg::Steps
                                     ? " is not a number of steps (a whole number, 1 or more)"
                                     : " is not a number of frames (a whole number, 0 or more)");
            // Every whole number up to INT_MAX is exact in a double, so counts can share the one
            // list of numbers with cells and seconds.
            value = static_cast<double>(n);
            return {};
        }
        case Arg::Seconds:
            if (!ReadDouble(word, value) || value < 0 || value > PlayScript::kMaxWaitSeconds)
                return quoted + " is not a number of seconds (0 to " +
                       std::to_string(static_cast<int>(PlayScript::kMaxWaitSeconds)) + ")";
            return {};
        case Arg::WholeCell:
        case Arg::Cell:
            if (!ReadDouble(word, value)) return quoted + " is not a cell coordinate (a number)";
            // Cells outside the board are allowed up to this limit, negative ones included. The
            // message spells the range out, so it has to change together with kMaxCell.
            if (std::fabs(value) > PlayScript::kMaxCell)
                return quoted + " is too far off the board (cells from -100 to 100)";
            // 2.5 is refused, as its floor is 2, while "3.0" passes because only the value counts
            // and not how it is written.
            if (arg == Arg::WholeCell && std::floor(value) != value)
                return quoted + " is not a whole cell (fractional cells are for press, move and flick)";
            return {};
    }
    return quoted + " is not understood";
}

std::string PointerProblem(const Syntax& s, Pointer now) {
    if (s.needs == Pointer::Any || s.needs == now) return {};
    if (s.needs == Pointer::Up)
        return std::string(s.word) + " while the pointer is pressed (release it first)";
    return std::string(s.word) + " while the pointer is not pressed (press X Y first)";
}

std::string CommandList() {
    std::string list;
    for (const Syntax& s : Commands()) list += (list.empty() ? "" : ", ") + std::string(s.word);
    return list;
}

// Reads one line without its comment; false with `problem` set when it is refused.
bool ParseLine(std::string_view text, Pointer& pointer, ScriptCommand& command, bool& empty,
               std::string& problem) {
    // A '#' starts a comment anywhere in the line, even inside a name, so a name containing '#'
    // cannot be written in a script. Without one, find gives npos and substr keeps the whole line.
    text = Trim(text.substr(0, text.find('#')));
    empty = text.empty();
    if (empty) return true;
    std::vector<std::string_view> words = Words(text);
    // words[0] exists, because the trimmed text is not empty here.
    const Syntax* s = Find(words[0]);
    if (!s) {
        problem = "unknown command '" + std::string(words[0]) + "' (the commands: " + CommandList() + ")";
        return false;
    }
    command.op = s->op;
    if (s->takesName) {
        // The name is cut from the line and not joined from the words, so spaces inside it survive
        // exactly as written.
        command.name = std::string(Trim(text.substr(words[0].size())));
        if (command.name.empty()) {
            problem = std::string(s->word) +
                      (s->op == ScriptOp::Key ? " needs the name of a key ("
                                              : " needs the name of a scene object (") +
                      s->usage + ")";
            return false;
        }
        // Checked while parsing, so a mistyped key stops the script before it starts and not
        // halfway through a run.
        if (s->op == ScriptOp::Key && !engine::KeyFromName(command.name)) {
            problem = "unknown key '" + command.name + "' (the keys: " + engine::KeyNames() + ")";
            return false;
        }
    } else if (words.size() - 1 != s->args.size()) {
        problem = std::string(s->word) + " takes " + std::to_string(s->args.size()) +
                  (s->args.size() == 1 ? " value" : " values") + " (" + s->usage + "), not " +
                  std::to_string(words.size() - 1);
        return false;
    }
    // The count test above makes words[i + 1] valid. For a command that takes a name `args` is
    // empty, so the loop does nothing.
    for (size_t i = 0; i < s->args.size(); ++i) {
        double value = 0;
        std::string why = ReadArg(s->args[i], words[i + 1], value);
        if (!why.empty()) {
            problem = std::string(s->word) + ": " + why;
            return false;
        }
        command.numbers.push_back(value);
    }
    // The pointer state changes only once the whole line is accepted. After "press 1 1" it is
    // Down, so "drag 0 0 1 0" is refused until a "release" sets it back to Up.
    problem = PointerProblem(*s, pointer);
    if (!problem.empty()) return false;
    if (s->leaves != Pointer::Any) pointer = s->leaves;
    return true;
}

}  // namespace

PlayScript PlayScript::Parse(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first word and make it an unknown command.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    PlayScript script;
    // A script starts with the pointer up, but nothing requires it to be up again after the last
    // line.
    Pointer pointer = Pointer::Up;
    int line = 0;
    size_t start = 0;
    // With `<=` the piece after a final newline is read as one more, empty line, which adds no
    // command. For "a\nb" `start` goes 0, 2, 4 and the loop ends; an empty text gives one empty
    // pass and no error.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++line;
        ScriptCommand command;
        command.line = line;
        bool empty = false;
        std::string problem;
        if (!ParseLine(text.substr(start, end - start), pointer, command, empty, problem)) {
            // The commands read so far are dropped, so a refused script cannot be played in part.
            script.commands.clear();
            script.error = "line " + std::to_string(line) + ": " + EscapeControlBytes(problem);
            script.errorLine = line;
            return script;
        }
        if (!empty) script.commands.push_back(std::move(command));
        start = end + 1;
    }
    return script;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 when there is none.
size_t Utf8Length(std::string_view text, char32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Reads the first byte unchecked, so `text` must not be empty.
    const unsigned char lead = byte(0);
    size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, codePoint = lead & 0x07u;
    } else {
        // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start an overlong
        // one, and from 0xF5 on the result would exceed 0x10FFFF.
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80) return 0;
        // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes (3 << 6) | 0x29
        // = 0xE9.
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // `least` refuses overlong forms: 0xE0 0x80 0xAF decodes to 0x2F, which is below 0x800 and
    // must not pass as a three-byte sequence.
    if (codePoint < least || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

}  // namespace

// Well-formed printable text is copied as it is, and control characters and malformed bytes become
// \x with two hex digits, so a newline turns into \x0a. A backslash in the input is not escaped,
// so the result is meant for reading and cannot be turned back reliably.
std::string EscapeControlBytes(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    const auto escape = [&](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    };
    size_t i = 0;
    while (i < text.size()) {
        char32_t codePoint = 0;
        const size_t length = Utf8Length(text.substr(i), codePoint);
        // Covers DEL and the range 0x80 to 0x9F as well, so U+0085, stored as 0xC2 0x85, comes out
        // as \xc2\x85.
        const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
        if (length == 0 || control) {
            // A malformed sequence has length 0, yet one byte must still be consumed or the loop
            // would never end. Taking just one lets valid text right after it be recognised again.
            for (size_t k = 0; k < std::max<size_t>(length, 1); ++k)
                escape(static_cast<unsigned char>(text[i + k]));
            i += std::max<size_t>(length, 1);
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

const char* ToString(ScriptOp op) {
    for (const Syntax& s : Commands())
        if (s.op == op) return s.word;
    // Reached only for an op that has no row in the table.
    return "?";
}

}  // namespace game
