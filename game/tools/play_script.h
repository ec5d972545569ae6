// The language of scripted play (--script): one command a line, '#' starts a comment, cells are
// (x, y) with x the column from the left and y the row from the bottom, 0-based. The whole text is
// read before anything runs, so a bad line stops the run before the first frame. A UTF-8 byte-order
// mark at the start (as some editors write) is skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class ScriptOp {
    Drag,     // drag X1 Y1 X2 Y2 (whole cells)
    Press,    // press X Y
    Move,     // move X Y
    Release,  // release
    Flick,    // flick X1 Y1 X2 Y2 N: press, N moves one a frame, release
    Frames,   // frames N
    Wait,     // wait S (seconds of game time)
    Settle,   // settle
    Click,    // click NAME
    Key,      // key NAME: one key press (left, right, up, down, tab, enter, space, escape, shift+tab)
    Pause,    // pause
    Resume,   // resume
    Restart,  // restart
    Dump,     // dump
    Quit,     // quit
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Dump;
    int line = 0;                 // 1-based line of the script text
    std::vector<double> numbers;  // the cells, the frame or step count or the seconds, in the order written
    std::string name;             // click: the scene object's name; key: the key's name

    int Count() const { return static_cast<int>(numbers.at(0)); }
};

struct PlayScript {
    std::vector<ScriptCommand> commands;
    // Empty when the whole text was understood; else "line N: what is wrong" for the first bad line.
    std::string error;
    int errorLine = 0;

    // Reads a script. A command after `quit` is still checked, never run.
    static PlayScript Parse(std::string_view text);

    // Cells further than this from the board are refused: a drag there would take millions of frames.
    static constexpr double kMaxCell = 100;
    static constexpr double kMaxWaitSeconds = 24 * 60 * 60;
};

// The name a command is written with ("drag").
const char* ToString(ScriptOp op);

// The text with every byte a terminal could take as a control written as \xNN instead: the C0
// controls (NUL, escape, carriage return, ...), DEL, the C1 controls and bytes that are not UTF-8.
// Messages that quote a script go through it, so a script cannot drive the terminal it reports to.
std::string EscapeControlBytes(std::string_view text);

}  // namespace game
