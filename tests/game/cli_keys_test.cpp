// The game by keys through the executable: scripted `key` presses play the tutorial and a level, and
// every board, score and count they leave is the one the same moves leave when dragged; what the
// game says of them (--announce) comes on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/temp_directory.h"
#include "mergeline_run.h"

namespace {

using nlohmann::json;

using run_test::Lines;
using run_test::SplitRun;

// A headless run on fresh data of its own that plays the script.
SplitRun Mergeline(const std::string& arguments, const std::string& script) {
    storage_test::TempDirectory data;
    return run_test::RunMergelineSplit(
        "--headless --data-dir '" + data.Path().string() + "' --script - " + arguments, script);
}

// One thing the player does: a move from a cell to another along its row or column (the same cell:
// pick it up, carry it one cell and back, put it down), a piece put back with Escape, or Next on a
// result screen.
struct Step {
    enum Kind { Move, PutBack, Next } kind = Move;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
Step MoveOf(int x1, int y1, int x2, int y2) {
    return {Step::Move, x1, y1, x2, y2};
}
Step PutBackOf(int x, int y) {
    return {Step::PutBack, x, y, x, y};
}
const Step kNext{Step::Next};

// The script that makes the steps with the pointer.
std::string DragScript(const std::vector<Step>& steps) {
    std::string script;
    for (const Step& s : steps) {
        if (s.kind == Step::Next)
            script += "wait 3\nclick NextLevelButton\nwait 1\nsettle\n";
        else if (s.kind == Step::PutBack)
            script += "press " + std::to_string(s.x1) + " " + std::to_string(s.y1) + "\nmove " +
                      std::to_string(s.x1 + (s.x1 > 0 ? -1 : 1)) + " " + std::to_string(s.y1) + "\nmove " +
                      std::to_string(s.x1) + " " + std::to_string(s.y1) + "\nrelease\nsettle\n";
        else
            script += "drag " + std::to_string(s.x1) + " " + std::to_string(s.y1) + " " +
                      std::to_string(s.x2) + " " + std::to_string(s.y2) + "\nsettle\n";
        script += "dump\n";
    }
    return script;
}

// The same steps by keys alone: the arrows walk the focus from where it is (the top-left cell at
// first), Space picks up and drops, the arrows carry, Escape puts back, Tab reaches Next.
// `rows`: how many rows each board has, the first and then one after each Next.
std::string KeyScript(const std::vector<Step>& steps, const std::vector<int>& rows) {
    std::string script = "key right\nkey left\n";  // the first key shows the focus, on the top-left cell
    size_t board = 0;
    int x = 0, y = rows[0] - 1;
    const auto walk = [&](int tx, int ty, const char* pressEach = "") {
        for (; x < tx; ++x) script += std::string(pressEach) + "key right\n";
        for (; x > tx; --x) script += std::string(pressEach) + "key left\n";
        for (; y < ty; ++y) script += std::string(pressEach) + "key up\n";
        for (; y > ty; --y) script += std::string(pressEach) + "key down\n";
    };
    for (const Step& s : steps) {
        if (s.kind == Step::Next) {
            script += "wait 3\nkey tab\nkey enter\nwait 1\nsettle\n";
            board = std::min(board + 1, rows.size() - 1);
            x = 0;
            y = rows[board] - 1;  // the new board's focus: its top-left cell
        } else if (s.kind == Step::PutBack) {
            walk(s.x1, s.y1);
            const int aside = s.x1 > 0 ? -1 : 1;
            script += std::string("key space\n") + (aside < 0 ? "key left\n" : "key right\n") +
                      "key escape\nsettle\n";
        } else {
            walk(s.x1, s.y1);
            script += "key space\n";
            walk(s.x2, s.y2);
            script += "key space\nsettle\n";
        }
        script += "dump\n";
    }
    return script;
}

// What a dump says of the game, without the frame it was made on.
json Game(const std::string& line) {
    json dump = json::parse(line);
    dump.erase("frame");
    return dump;
}

TEST(KeysPlayAsDrags, TheTutorialAndALevelByKeysLeaveTheBoardsTheSameMovesByDragLeave) {
    struct Case {
        const char* name;
        std::vector<int> rows;  // of the boards the steps play on, one after the other
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // The tutorial's two levels, each won by its move, then Next.
        {"the tutorial", {5, 4}, {MoveOf(1, 4, 1, 0), kNext, MoveOf(3, 0, 0, 0), kNext}},
        // After the tutorial, the first level's 3x3 board: moves along a row and a column, either
        // way, a piece put back, a piece carried to its own cell.
        {"a level",
         {5, 4, 3},
         {MoveOf(1, 4, 1, 0), kNext, MoveOf(3, 0, 0, 0), kNext, MoveOf(0, 0, 2, 0), MoveOf(1, 2, 1, 0),
          PutBackOf(2, 1), MoveOf(2, 2, 0, 2), MoveOf(0, 1, 0, 2), MoveOf(1, 1, 1, 1), MoveOf(2, 0, 2, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SplitRun byDrag = Mergeline("--seed 5", DragScript(c.steps));
        const SplitRun byKeys = Mergeline("--seed 5", KeyScript(c.steps, c.rows));
        ASSERT_EQ(byDrag.exitCode, 0) << byDrag.err;
        ASSERT_EQ(byKeys.exitCode, 0) << byKeys.err;
        const std::vector<std::string> dragged = Lines(byDrag.out), keyed = Lines(byKeys.out);
        ASSERT_EQ(dragged.size(), c.steps.size());
        ASSERT_EQ(keyed.size(), c.steps.size());
        int moved = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(Game(keyed[i]), Game(dragged[i])) << "after step " << i + 1;
            moved += i > 0 && Game(dragged[i])["board"] != Game(dragged[i - 1])["board"];
        }
        EXPECT_GE(moved, static_cast<int>(c.steps.size()) / 2) << "the steps changed the boards";
    }
}

TEST(KeysPlayAsDrags, AnnounceWritesWhatTheGameSaysOfTheFocusTheMovesAndTheLevelsOnStderr) {
    const std::string script =
        "key right\nkey right\nkey space\n"
        "key down\nkey up\nkey down\nkey left\nkey down\nkey down\nkey down\nkey enter\nsettle\nwait 4\n"
        "key tab\nkey enter\nwait 1\nsettle\n"
        "drag 3 0 0 0\nsettle\nwait 3\nclick NextLevelButton\nwait 2\nsettle\n"
        "key escape\nkey tab\n";
    const SplitRun run = Mergeline("--seed 5 --announce", script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> said;
    for (const std::string& line : Lines(run.err))
        if (line.rfind("announce: ", 0) == 0) said.push_back(line.substr(10));
    const std::string tutorial =
        "Tutorial: move a piece along its row or column to line up three equal pieces";
    EXPECT_EQ(said, (std::vector<std::string>{
                        tutorial,
                        "4, row 1, column 1",  // the first key shows the focus where it is
                        "8, row 1, column 2",
                        "Picked up 8",
                        "To row 2, column 2",
                        "To row 1, column 2",
                        "To row 2, column 2",
                        "Along its column only",
                        "To row 3, column 2",
                        "To row 4, column 2",
                        "To row 5, column 2",
                        "Next, button",  // the result card covers the board: the focus goes to its button
                        "Merged three 8s into 16, then four 4s into 8, combo 2, score 27",
                        "Tutorial level won",
                        "Next, button",
                        tutorial,
                        "8, row 1, column 1",
                        "Merged three 4s into 8, then three 8s into 16, combo 2, score 52",
                        "Tutorial level won",
                        "New board, 3 by 3, 3 extra moves, best 0",
                        "4, row 1, column 1",
                        "8, row 1, column 2",
                    }));
    EXPECT_EQ(Mergeline("--seed 5", script).err.find("announce:"), std::string::npos) << "only when asked";
}

TEST(KeysPlayAsDrags, AMoveCutShortByNextIsSaidWithItsOwnLevelsFiguresNotTheNextBoards) {
    // The built-in player presses the last tutorial level's Next while its chain still runs: that
    // move's line comes when the next board is made, and says the tutorial's score and no extra moves
    // (not the fresh board's 0 points and 3 extra moves).
    storage_test::TempDirectory scratch;
    const run_test::ProcessRun run =
        run_test::RunMergeline("--headless --seed 7 --board 3x3 --autoplay 3 --announce --data-dir '" +
                               (scratch / "data").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> said;
    for (const std::string& line : Lines(run.output))
        if (line.rfind("announce: ", 0) == 0) said.push_back(line.substr(10));
    const auto fresh = std::find(said.begin(), said.end(), "New board, 3 by 3, 3 extra moves, best 0");
    ASSERT_NE(fresh, said.end()) << run.output;
    EXPECT_NE(std::find(said.begin(), fresh, "Merged three 4s into 8, then three 8s into 16, score 8"), fresh)
        << run.output;
    for (auto line = said.begin(); line != fresh; ++line)
        EXPECT_EQ(line->find("extra move"), std::string::npos) << "a tutorial line: " << *line;
}

}  // namespace
