// The command line: the script language, the trace's lines, the built-in player's choice, and the
// executable as a shell runs it (exit codes, --help, the trace, scripted play).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "engine/storage/file_io.h"
#include "engine/storage/temp_directory.h"
#include "game/board/board_slot.h"
#include "game/core/message.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"
#include "game/tools/auto_player.h"
#include "game/tools/event_trace.h"
#include "game/tools/play_script.h"
#include "mergeline_run.h"

namespace {

using game::AutoPlayer;
using game::BoardValues;
using game::PlayScript;
using game::ScriptOp;
using nlohmann::json;

// --- the script language ----------------------------------------------------------------------------------

TEST(PlayScript, ReadsEveryCommandWithItsLineAndValues) {
    const PlayScript script = PlayScript::Parse(
        "# a whole game\n"
        "drag 1 4 1 0   # down the column\r\n"
        "\n"
        "press 0.5 -0.25\n"
        "  move 2 0.75\n"
        "release\n"
        "flick 0 1.5 2 1.5 1\n"
        "frames 12\n"
        "wait 1.5\n"
        "settle\n"
        "click Next Level Button  # the name runs to the comment\n"
        "key Shift+Tab\n"
        "pause\nresume\nrestart\ndump\nquit");
    // A refused script comes back with no commands, so this stops the test with the parser's own
    // message before the sizes are compared.
    ASSERT_EQ(script.error, "");
    struct Expected {
        ScriptOp op;
        int line;
        std::vector<double> numbers;
        std::string name;
    };
    const std::vector<Expected> expected = {
        {ScriptOp::Drag, 2, {1, 4, 1, 0}, ""},
        {ScriptOp::Press, 4, {0.5, -0.25}, ""},
        {ScriptOp::Move, 5, {2, 0.75}, ""},
        {ScriptOp::Release, 6, {}, ""},
        {ScriptOp::Flick, 7, {0, 1.5, 2, 1.5, 1}, ""},
        {ScriptOp::Frames, 8, {12}, ""},
        {ScriptOp::Wait, 9, {1.5}, ""},
        {ScriptOp::Settle, 10, {}, ""},
        {ScriptOp::Click, 11, {}, "Next Level Button"},
        {ScriptOp::Key, 12, {}, "Shift+Tab"},
        {ScriptOp::Pause, 13, {}, ""},
        {ScriptOp::Resume, 14, {}, ""},
        {ScriptOp::Restart, 15, {}, ""},
        {ScriptOp::Dump, 16, {}, ""},
        {ScriptOp::Quit, 17, {}, ""},
    };
    // Fatal on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(script.commands.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(script.commands[i].op, expected[i].op);
        EXPECT_EQ(script.commands[i].line, expected[i].line);
        EXPECT_EQ(script.commands[i].numbers, expected[i].numbers);
        EXPECT_EQ(script.commands[i].name, expected[i].name);
    }
}

// Each text holds one fault, and the parser has to give its line, a message opening with that
// line, and no commands. Where a good line comes first, the case also shows that the count goes
// past it.
TEST(PlayScript, RefusesTheFirstBadLineNamingItsNumberAndTheFault) {
    struct Case {
        std::string text;
        int line;
        std::string says;
    };
    // Some refusals depend on the lines before: a second press, or a drag or flick between press
    // and release, is bad only because the pointer is already down. The "quit\nbogus" case shows
    // that the whole text is checked before anything plays, even what stands after a quit. The
    // eleven-digit counts do not fit a 32-bit int, and 1e400 is beyond a double, so both must be
    // refused rather than cut down.
    const std::vector<Case> cases = {
        {"settle\ndargg 1 2", 2, "unknown command 'dargg'"},
        {"# start\n\ndrag 0 0 1", 3, "drag takes 4 values (drag X1 Y1 X2 Y2), not 3"},
        {"drag 0 0 1.5 0", 1, "'1.5' is not a whole cell"},
        {"press 0 x", 1, "'x' is not a cell coordinate"},
        {"press nan 0", 1, "'nan' is not a cell coordinate"},
        {"press 0 1e400", 1, "'1e400' is not a cell coordinate"},
        {"press 500 0", 1, "'500' is too far off the board"},
        {"frames -1", 1, "'-1' is not a number of frames"},
        {"frames 2.5", 1, "'2.5' is not a number of frames"},
        {"frames 99999999999", 1, "is not a number of frames"},
        {"wait -1", 1, "'-1' is not a number of seconds"},
        {"wait inf", 1, "'inf' is not a number of seconds"},
        {"click   # nobody", 1, "click needs the name of a scene object"},
        {"key", 1, "key needs the name of a key (key NAME)"},
        {"settle\nkey ctrl+left", 2, "unknown key 'ctrl+left' (the keys: left, right, up, down, tab"},
        {"dump now", 1, "dump takes 0 values"},
        {"release", 1, "release while the pointer is not pressed"},
        {"move 1 1", 1, "move while the pointer is not pressed"},
        {"press 0 0\npress 1 1", 2, "press while the pointer is pressed"},
        {"press 0 0\ndrag 0 0 1 0", 2, "drag while the pointer is pressed"},
        {"quit\nbogus", 2, "unknown command 'bogus'"},
        {"flick 0 0 2 0", 1, "flick takes 5 values (flick X1 Y1 X2 Y2 N), not 4"},
        {"flick 0 0 2 0 0", 1, "flick: '0' is not a number of steps (a whole number, 1 or more)"},
        {"flick 0 0 2 0 -3", 1, "'-3' is not a number of steps"},
        {"flick 0 0 2 0 2.5", 1, "'2.5' is not a number of steps"},
        {"flick 0 0 2 0 1e3", 1, "'1e3' is not a number of steps"},
        {"flick 0 0 2 0 99999999999", 1, "is not a number of steps"},
        {"flick 0 0 x 0 3", 1, "'x' is not a cell coordinate"},
        {"flick 0 0 0 101 3", 1, "'101' is too far off the board"},
        {"press 0 0\nflick 0 0 1 0 2", 2, "flick while the pointer is pressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PlayScript script = PlayScript::Parse(c.text);
        // The number is checked twice, as a field and in the text: rfind with position 0 matches
        // only at the very start, so the message must open with "line N: ".
        EXPECT_EQ(script.errorLine, c.line);
        EXPECT_EQ(script.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << script.error;
        EXPECT_NE(script.error.find(c.says), std::string::npos) << script.error;
        // Good lines before the bad one are dropped too: "settle\ndargg 1 2" must not leave the
        // settle behind, or a caller could play half a script.
        EXPECT_TRUE(script.commands.empty());
    }
}

TEST(PlayScript, SkipsAByteOrderMarkAtTheStartOnly) {
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // "\xBFd" would be read as one escape that swallows the d of drag.
    const PlayScript marked = PlayScript::Parse(
        "\xEF\xBB\xBF"
        "drag 1 4 1 0\r\nsettle\r\n");
    ASSERT_EQ(marked.error, "");
    ASSERT_EQ(marked.commands.size(), 2u);
    EXPECT_EQ(marked.commands[0].op, ScriptOp::Drag);
    EXPECT_EQ(marked.commands[0].line, 1);
    EXPECT_EQ(PlayScript::Parse("\xEF\xBB\xBF# only a comment\n").error, "");
    // A file holding the mark and nothing else counts as an empty script, not as an unknown
    // command.
    EXPECT_EQ(PlayScript::Parse("\xEF\xBB\xBF").error, "");

    // Elsewhere it is a stray character like any other, and the message shows it.
    const PlayScript inside = PlayScript::Parse(
        "settle\n\xEF\xBB\xBF"
        "dump\n");
    EXPECT_EQ(inside.errorLine, 2);
    EXPECT_NE(inside.error.find("unknown command '\xEF\xBB\xBF"
                                "dump'"),
              std::string::npos)
        << inside.error;
}

// First the escaping alone is checked against a table, then that the parser's messages pass
// through it.
TEST(PlayScript, ControlBytesInAMessageAreWrittenAsEscapes) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    using namespace std::string_literals;
    // Well-formed UTF-8 passes unchanged, and so does a backslash, so the escaped text cannot be
    // turned back into the bytes without doubt. U+009B is well-formed as C2 9B but is a control
    // character, so both of its bytes are escaped. Bytes that form no valid character (a lone 9B,
    // a cut sequence, an overlong form, a surrogate) are escaped one by one. The s suffix keeps
    // the text after an embedded NUL, which a plain literal would lose.
    const std::vector<Case> cases = {
        {"plain 'words', UTF-8 \u00e9\u21bb\U0001F600 and a \\ stay",
         "plain 'words', UTF-8 \u00e9\u21bb\U0001F600 and a \\ stay"},
        {"nul\0here"s, "nul\\x00here"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"cr\rtab\tnl\nbs\b del\x7f", "cr\\x0dtab\\x09nl\\x0abs\\x08 del\\x7f"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xc2\\x9b"
         "31m"},
        {"lone \x9b and \xff, cut \xe2\x86", "lone \\x9b and \\xff, cut \\xe2\\x86"},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80", "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(game::EscapeControlBytes(c.text), c.escaped);
    }

    // The NUL and the escape character sit inside the command word, so the word must run on to the
    // space and be quoted whole, each control byte as its \x form. The s suffix again carries the
    // text past the NUL.
    const PlayScript script = PlayScript::Parse("settle\ndr\x1b[31mag\0 1 2 3 4\n"s);
    EXPECT_EQ(script.errorLine, 2);
    EXPECT_NE(script.error.find("unknown command 'dr\\x1b[31mag\\x00'"), std::string::npos) << script.error;
    // Here the bell is in a value, not in the command word, and must not reach the message raw
    // either.
    EXPECT_EQ(PlayScript::Parse("frames 1\x07").error.find('\x07'), std::string::npos);
}

// --- the trace's lines -------------------------------------------------------------------------------------

TEST(EventTrace, WritesBroadcastsAndLogLinesInTheirJsonForm) {
    using game::EventTrace;
    // The largest 64-bit value shows that integers are written as integers: through a double,
    // which is exact only up to 2^53, the last digits would change.
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(EventTrace::EventLine(12, 0.2, "OnNodeMerge", {json(big)}),
              "{\"f\":12,\"t\":0.2,\"event\":\"OnNodeMerge\",\"args\":[9223372036854775807]}");
    EXPECT_EQ(
        EventTrace::EventLine(3, 0.05, "OnInputDone",
                              {json{{"moveDirection", "Horizontal"}, {"directionSense", -1}}, json(true)}),
        "{\"f\":3,\"t\":0.05,\"event\":\"OnInputDone\",\"args\":[{\"moveDirection\":\"Horizontal\","
        "\"directionSense\":-1},true]}");
    // A time of zero is still written as 0.0, a floating-point number, and an event without
    // arguments keeps an empty args array, so a reader finds the same fields on each event line.
    EXPECT_EQ(EventTrace::EventLine(0, 0, "OnBoardReady", {}),
              "{\"f\":0,\"t\":0.0,\"event\":\"OnBoardReady\",\"args\":[]}");
    EXPECT_EQ(EventTrace::LogLine(5, 1.5, "board size: 33"),
              "{\"f\":5,\"t\":1.5,\"log\":\"board size: 33\"}");

    // A stray byte in a log line is replaced, so the line stays valid JSON.
    const std::string line = EventTrace::LogLine(1, 0, "bad \xff byte \"quoted\"");
    // This parse throws on broken JSON, so reaching the next check already shows the line is
    // valid. EF BF BD is the UTF-8 form of U+FFFD, the replacement character, and the quotes
    // inside the message must come back as they went in.
    const json parsed = json::parse(line);
    EXPECT_EQ(parsed["log"], "bad \xEF\xBF\xBD byte \"quoted\"");
}

// The trace picks up broadcasts and log lines while it exists and stamps them with the running
// scene's frame and time. Scene objects show by name, a null pointer as null, enums by their names
// and flags as true or false.
TEST(EventTrace, StampsTheRunningSceneAndNamesSceneThingsAndEnums) {
    engine::Scene scene;
    game::BoardSlot& slot = scene.CreateObject("BoardSlot_1_2").AddComponent<game::BoardSlot>();
    std::ostringstream out;
    {
        // The inner block ends the trace's life before the last broadcast below. The bus is
        // reached through a global call and outlives the trace, so a trace that kept listening
        // would add a line to the output.
        game::EventTrace trace(out);
        // Two frames of 1/60 s give the stamp that all the expected lines share: f is 2 and t is
        // 1/30, written as 0.03333333333333333.
        scene.Frame(1.0 / 60);
        scene.Frame(1.0 / 60);
        engine::Bus().Broadcast(game::Message::OnBoardSlotSelected, &slot);
        // The cast gives the null a pointer type; a bare nullptr would be passed on as
        // std::nullptr_t instead of a node pointer.
        engine::Bus().Broadcast(game::Message::OnUserNodePutDown, static_cast<game::Node*>(nullptr));
        engine::Bus().Broadcast(game::Message::OnLockInputAxis, game::MoveDirection::Vertical, true);
        engine::Bus().Broadcast(game::Message::PostGameStateChange, game::GameState::Gameplay,
                                game::GameState::PreGameplay);
        engine::Log::Line("board size: 33");
    }
    engine::Bus().Broadcast(game::Message::OnBoardReady);  // after the trace: not written
    EXPECT_EQ(
        out.str(),
        "{\"f\":2,\"t\":0.03333333333333333,\"event\":\"OnBoardSlotSelected\",\"args\":[\"BoardSlot_1_2\"]}\n"
        "{\"f\":2,\"t\":0.03333333333333333,\"event\":\"OnUserNodePutDown\",\"args\":[null]}\n"
        "{\"f\":2,\"t\":0.03333333333333333,\"event\":\"OnLockInputAxis\",\"args\":[\"Vertical\",true]}\n"
        "{\"f\":2,\"t\":0.03333333333333333,\"event\":\"PostGameStateChange\",\"args\":[\"Gameplay\","
        "\"PreGameplay\"]}\n"
        "{\"f\":2,\"t\":0.03333333333333333,\"log\":\"board size: 33\"}\n");
}

// One fixed sequence is played twice, with verbose off and on, and the two outputs are compared
// whole.
TEST(EventTrace, LeavesOutDebugLinesAndRepeatedInputLocksUnlessVerbose) {
    // No scene is made here, so each line is stamped with frame 0 and time 0 and the expected
    // lines can be built with zeros. The stream is declared before the trace because the trace
    // writes into it and must be destroyed first.
    auto record = [](bool verbose) {
        std::ostringstream out;
        game::EventTrace trace(out, verbose);
        engine::Bus().Broadcast(game::Message::LockInput, true);
        engine::Bus().Broadcast(game::Message::LockInput, true);  // a repeat
        engine::Log::Debug("OnDrag - direction NOT determined");
        engine::Bus().Broadcast(game::Message::LockInput, true);  // still one
        engine::Bus().Broadcast(game::Message::LockInput, false);
        engine::Bus().Broadcast(game::Message::OnBoardReady);
        engine::Bus().Broadcast(game::Message::LockInput, false);  // not a repeat: another came between
        engine::Log::Warning("board size: 33");
        return out.str();
    };
    using nlohmann::json;
    // The expected lines come from the same formatters the trace test above checks literally, so
    // this test is about which lines appear and in what order, not how they look. The message
    // LockInput is written as "OnLockInput".
    const std::string lockTrue = game::EventTrace::EventLine(0, 0, "OnLockInput", {json(true)}) + "\n";
    const std::string lockFalse = game::EventTrace::EventLine(0, 0, "OnLockInput", {json(false)}) + "\n";
    const std::string ready = game::EventTrace::EventLine(0, 0, "OnBoardReady", {}) + "\n";
    const std::string debug = game::EventTrace::LogLine(0, 0, "OnDrag - direction NOT determined") + "\n";
    const std::string warning = game::EventTrace::LogLine(0, 0, "board size: 33") + "\n";
    // Eight calls leave five lines. The second and third true are repeats, and the debug line
    // between them is left out without breaking the repeat. The first false differs in its
    // argument, and the second follows OnBoardReady, so both are written.
    EXPECT_EQ(record(false), lockTrue + lockFalse + ready + lockFalse + warning);
    // With verbose on, all eight calls are written in the order they were made.
    EXPECT_EQ(record(true), lockTrue + lockTrue + debug + lockTrue + lockFalse + ready + lockFalse + warning);
}

// Between BeginCapture and EndCapture the lines are collected in call order, with their text alone
// and nothing to mark the level; Debug lines are kept too, although a trace that is not verbose
// leaves them out.
TEST(Log, TheCaptureKeepsEveryLevel) {
    engine::Log::BeginCapture();
    engine::Log::Debug("d");
    engine::Log::Line("i");
    engine::Log::Warning("w");
    engine::Log::Error("e");
    EXPECT_EQ(engine::Log::EndCapture(), (std::vector<std::string>{"d", "i", "w", "e"}));
}

// --- the built-in player's choice --------------------------------------------------------------------------

TEST(AutoPlayerChoice, ADragSlidesThePassedPiecesBackOneCell) {
    // Boards are lists of columns, each from the bottom up: board[x][y], with y 0 the lowest row.
    // Row 0 here reads 2, 16, 128, the first value of each column.
    const BoardValues board = {{2, 4, 8}, {16, 32, 64}, {128, 256, 512}};
    struct Case {
        AutoPlayer::Drag drag;
        BoardValues after;
    };
    // In the first case the 2 goes from x 0 to x 2 along row 0: 2, 16, 128 becomes 16, 128, 2, and
    // the other rows stay. The third case does the same in a column: the 64 at the top of 16, 32,
    // 64 goes to the bottom, giving 64, 16, 32.
    const std::vector<Case> cases = {
        {{0, 0, 2, 0}, {{16, 4, 8}, {128, 32, 64}, {2, 256, 512}}},
        {{2, 1, 0, 1}, {{2, 256, 8}, {16, 4, 64}, {128, 32, 512}}},
        {{1, 2, 1, 0}, {{2, 4, 8}, {64, 16, 32}, {128, 256, 512}}},
        {{1, 0, 1, 1}, {{2, 4, 8}, {32, 16, 64}, {128, 256, 512}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.drag.x1 << c.drag.y1 << c.drag.x2 << c.drag.y2);
        EXPECT_EQ(AutoPlayer::AfterDrag(board, c.drag), c.after);
    }
    // On a 3x3 board each of the nine pieces can go to two other cells of its row and two of its
    // column, so there are 9 * 4 = 36 drags.
    EXPECT_EQ(AutoPlayer::CandidateDrags(board).size(), 9u * 4u);
}

TEST(AutoPlayerChoice, PrefersACountedMergeThenAnyMergeThenAnyDrag) {
    // Moving column 2's 4 left along row 0 puts it beside the two 4s of column 0: a group of three.
    const BoardValues board = {{4, 4, 2}, {8, 16, 8}, {4, 32, 64}};
    // Before the move the largest group is the pair of 4s in column 0. The drag turns row 0 from
    // 4, 8, 4 into 4, 4, 8, which joins three 4s in an L: a group is made of neighbours and need
    // not be a straight line.
    EXPECT_EQ(AutoPlayer::LargestGroup(board), 2);
    EXPECT_EQ(AutoPlayer::Classify(board, {2, 0, 1, 0}, 3), AutoPlayer::Kind::Counted);
    std::mt19937_64 random(1);
    // The pick is random among drags of equal worth, so it is repeated; each pick must still be of
    // the best kind the board offers.
    for (int i = 0; i < 20; ++i) {
        std::optional<AutoPlayer::Drag> pick = AutoPlayer::Choose(board, 3, {}, random);
        ASSERT_TRUE(pick);
        EXPECT_EQ(AutoPlayer::Classify(board, *pick, 3), AutoPlayer::Kind::Counted);
    }
    // The only two 2s can be brought together, never three of a kind: a pair when pairs merge,
    // otherwise any drag; a drag already refused is not offered again.
    const BoardValues pairs = {{2, 4, 8}, {16, 2, 32}, {64, 128, 256}};
    // The 2s stand diagonally at (0,0) and (1,1). Moving the first one cell right puts it under
    // the second and makes a pair, which merges with a threshold of 2 but not with the 3 used
    // next.
    std::optional<AutoPlayer::Drag> pick = AutoPlayer::Choose(pairs, 2, {}, random);
    ASSERT_TRUE(pick);
    EXPECT_EQ(AutoPlayer::Classify(pairs, *pick, 2), AutoPlayer::Kind::Merge);
    pick = AutoPlayer::Choose(pairs, 3, {}, random);
    ASSERT_TRUE(pick);
    EXPECT_EQ(AutoPlayer::Classify(pairs, *pick, 3), AutoPlayer::Kind::Plain);
    // The third argument of Choose holds the drags already refused. With all but one refused the
    // remaining drag is the only possible answer, whatever the random source gives; with all
    // refused there is no answer, and a caller must expect the empty result.
    std::vector<AutoPlayer::Drag> all = AutoPlayer::CandidateDrags(pairs);
    const AutoPlayer::Drag last = all.back();
    all.pop_back();
    EXPECT_EQ(AutoPlayer::Choose(pairs, 3, all, random), last);
    all.push_back(last);
    EXPECT_FALSE(AutoPlayer::Choose(pairs, 3, all, random));
}

TEST(AutoplayReport, GivesTheMedianTheNinetiethPercentileAndTheMaximumOfTheGames) {
    struct Case {
        std::vector<int> values;
        json spread;
    };
    // A percentile lies at position q * (n - 1) of the sorted values, with a straight line between
    // neighbours. For 1, 2, 3, 4 the 90th is at 0.9 * 3 = 2.7, so 3 + 0.7 = 3.7; for 0, 0, 0, 100
    // it is 70. No games give nulls rather than zeros, and the largest ints must not overflow on
    // the way.
    const std::vector<Case> cases = {
        {{}, {{"median", nullptr}, {"p90", nullptr}, {"max", nullptr}}},
        {{7}, {{"median", 7.0}, {"p90", 7.0}, {"max", 7}}},
        {{4, 1, 3, 2}, {{"median", 2.5}, {"p90", 3.7}, {"max", 4}}},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {{"median", 5.5}, {"p90", 9.1}, {"max", 10}}},
        {{0, 0, 0, 100}, {{"median", 0.0}, {"p90", 70.0}, {"max", 100}}},
        {{-5, 2147483647, 2147483647},
         {{"median", 2147483647.0}, {"p90", 2147483647.0}, {"max", 2147483647}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(json(c.values).dump());
        // The spread is written out and read back, so the comparison works on what a reader of the
        // report would get, whatever JSON type Spread returns.
        const json spread = json::parse(game::AutoplayReport::Spread(c.values).dump());
        ASSERT_EQ(spread.size(), 3u);
        for (const char* key : {"median", "p90", "max"}) {
            SCOPED_TRACE(key);
            // A null cannot be read as a double: get<double>() would throw, so the empty case
            // takes its own branch.
            if (c.spread[key].is_null())
                EXPECT_TRUE(spread[key].is_null());
            else
                EXPECT_EQ(spread[key].get<double>(), c.spread[key].get<double>());
        }
    }
    // The report reads as written: 19.2, not 19.200000000000003.
    std::vector<int> moves(26, 1);
    // That makes 30 values: the 90th percentile is at 0.9 * 29 = 26.1, a tenth of the way from 19
    // to 21, which is 19.2. Comparing the text also fixes the order of the fields and that max
    // stays an integer.
    moves.insert(moves.end(), {19, 21, 22, 23});
    EXPECT_EQ(game::AutoplayReport::Spread(moves).dump(), "{\"median\":1.0,\"p90\":19.2,\"max\":23}");
}

// The two lists are joined by index, so a game's moves and score must be added in step. A repeated
// value (two games of 12 moves) stays two entries, and a report without games gives an empty list,
// not null.
TEST(AutoplayReport, ListsEachGamesMovesAndScoreInTheOrderPlayed) {
    game::AutoplayReport report;
    EXPECT_EQ(report.Json()["perGame"].dump(), "[]");
    report.gameMoves = {12, 3, 12};
    report.gameScores = {140, 0, 95};
    EXPECT_EQ(report.Json()["perGame"].dump(),
              R"([{"moves":12,"score":140},{"moves":3,"score":0},{"moves":12,"score":95}])");
}

// --- the executable ----------------------------------------------------------------------------------------

using run_test::Lines;
using run_test::SplitRun;

// Runs mergeline with the arguments (shell words) and, when given, that text as its standard input.
SplitRun Mergeline(const std::string& arguments, const std::string& input = "") {
    // Standard output and standard error come back apart, so a test can parse the first as JSON
    // and search the second for messages.
    return run_test::RunMergelineSplit(arguments, input);
}

// The arguments pass through a shell, and the single quotes keep spaces and special characters of
// a path as they are.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The help is the app's own text; the parser's list of what it takes (its generic help, which the
// app's replaces) says which options that text must name.
TEST(MergelineCommandLine, HelpNamesEveryOptionTheParserTakesWithItsValue) {
    SplitRun run = Mergeline("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, app::HelpText());

    // "--name VALUE" (a flag: "--name") of each option, in the parser's list and in the help. The
    // parser's line is the usage and at least three spaces; a help line may name more than one option
    // ("--help, --version") and its description may run on in lines that start with spaces only.
    auto usages = [](const std::string& text, const std::string& gap) {
        // A set, because the two texts may list the options in different orders; only the names
        // and their values have to agree.
        std::set<std::string> found;
        for (const std::string& line : Lines(text)) {
            if (line.rfind("  --", 0) != 0) continue;
            // The usage starts behind the two spaces of indent and ends at the gap, searched from
            // position 2 so that the indent is not taken for it. If a line has no gap, find gives
            // npos and the rest of the line is the usage. "--help, --version" is then split at the
            // comma into two entries.
            const std::string usage = line.substr(2, line.find(gap, 2) - 2);
            std::istringstream names(usage);
            for (std::string part; std::getline(names, part, ',');)
                found.insert(part.substr(part.find_first_not_of(' ')));
        }
        return found;
    };
    app::Options options;
    const std::set<std::string> taken = usages(app::CommandLineFor(options).Help(), "   ");
    // Without this check two empty sets would compare equal, and the test would pass if the
    // parser's help changed its layout and no line matched any more.
    ASSERT_GT(taken.size(), 20u) << app::CommandLineFor(options).Help();
    EXPECT_EQ(usages(run.out, "  "), taken);
}

// All of these end with exit code 2 and a message on standard error that names the option or the
// script line. The checks look for a part of the message, so wording around it may change.
TEST(MergelineCommandLine, BadOptionsAndScriptLinesExitWithTwoAndSayWhere) {
    storage_test::TempDirectory data;
    const std::string dir = " --data-dir " + Quoted(data.Path());
    struct Case {
        std::string arguments;
        std::string input;  // the script on standard input
        std::string says;
    };
    const std::vector<Case> cases = {
        {"--autoplay lots --headless", "", "--autoplay: 'lots' is not a number of moves"},
        {"--trace", "", "--trace needs a value"},
        {"--step 0.05" + dir, "", "--step sets the headless host's frame length: add --headless"},
        {"--headless --step 0.2", "", "--step: '0.2' is not a frame length from 0.001 to 0.1 s"},
        {"--headless --step 0", "", "--step: '0' is not a frame length"},
        {"--headless --step 1/0", "", "--step: '1/0' is not a frame length"},
        {"--headless --step fast", "", "--step: 'fast' is not a frame length"},
        {"--games 3 --headless", "", "--games counts the built-in player's games: add --autoplay N"},
        {"--autoplay 5 --games 0 --headless", "", "--games: '0' is not a number of games (1 or more)"},
        {"--autoplay 5 --games -2 --headless", "", "--games: '-2' is not a number of games"},
        {"--headless --board 5x5" + dir, "", "--board: '5x5' is not a board size (3x3 or 4x4)"},
        {"--headless --board 3x4" + dir, "", "--board: '3x4' is not a board size"},
        {"--headless --board 2x2" + dir, "", "--board: '2x2' is not a board size"},
        {"--headless --board" + dir, "", "--board needs a value NxN"},
        {"--script - " + dir, "", "--script plays on the headless host: add --headless"},
        {"--headless --script - --autoplay 3" + dir, "", "choose one"},
        {"--headless --script " + Quoted(data / "missing.txt") + dir, "", "cannot read"},
        {"--headless --trace " + Quoted(data / "no" / "such" / "dir") + dir, "", "--trace: cannot write"},
        {"--headless --seed 1 --script -" + dir, "frames 2\n\nwait 0.5 s\n",
         "script standard input, line 3: wait takes 1 value"},
        {"--headless --seed 1 --script -" + dir, "settle\nflick 0 0 2 0 0\n",
         "script standard input, line 2: flick: '0' is not a number of steps"},
        {"--headless --seed 1 --script -" + dir, "dump\nclick NoSuchButton\n",
         "script standard input, line 2: click: no scene object is named 'NoSuchButton'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        SplitRun run = Mergeline(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST(MergelineCommandLine, AScriptPutsNoRawControlBytesOnTheTerminal) {
    using namespace std::string_literals;
    storage_test::TempDirectory data;
    const std::string arguments = "--headless --seed 1 --script - --data-dir " + Quoted(data.Path());
    struct Case {
        std::string script;
        std::string says;
    };
    const std::vector<Case> cases = {
        // Refused while the script is read, and while it is played.
        {"\xEF\xBB\xBFsettle\nfr\0ames\x1b[2J 3\n"s, "line 2: unknown command 'fr\\x00ames\\x1b[2J'"},
        {"\xEF\xBB\xBFsettle\nclick Evil\x1b]0;owned\x07\r\x9b"
         "2J\n",
         "line 2: click: no scene object is named 'Evil\\x1b]0;owned\\x07\\x0d\\x9b"
         "2J'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        SplitRun run = Mergeline(arguments, c.script);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The whole of standard error is checked, not only the quoted word: apart from line feeds
        // each byte must be printable ASCII. The cast gives values from 0 to 255, so a byte such
        // as 9B is reported as 155 and not as a negative number.
        for (const char byte : run.err) {
            const auto b = static_cast<unsigned char>(byte);
            EXPECT_TRUE(b == '\n' || (b >= 0x20 && b < 0x7F))
                << "byte " << static_cast<int>(b) << " in " << run.err;
        }
    }
}

TEST(MergelineCommandLine, TraceWritesOneJsonObjectPerLineAndASeedRepeatsItByteForByte) {
    storage_test::TempDirectory data;
    // The first tutorial level's demonstrated move: the piece of column 1, slot 4 down to slot 0.
    const std::string arguments =
        "--headless --seed 7 --script - --trace - --data-dir " + Quoted(data.Path());
    const std::string script = "drag 1 4 1 0\nsettle\nframes 30\n";
    SplitRun first = Mergeline(arguments, script);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The second run must start from the same empty folder as the first, since anything the first
    // run left there could change how the game begins. The path stays the same so that the
    // arguments do too.
    std::filesystem::remove_all(data.Path());
    std::filesystem::create_directories(data.Path());
    SplitRun second = Mergeline(arguments, script);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out);

    const std::vector<std::string> lines = Lines(first.out);
    ASSERT_GT(lines.size(), 3u);
    bool sawEvent = false, sawLog = false;
    std::int64_t lastFrame = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // With exceptions off, a line that is not JSON gives a discarded value, for which
        // is_object is false, so the test fails with that line in its trace instead of throwing.
        const json object = json::parse(line, nullptr, false);
        ASSERT_TRUE(object.is_object());
        ASSERT_TRUE(object["f"].is_number_integer());
        ASSERT_TRUE(object["t"].is_number());
        // Several lines may share a frame, so equal numbers are allowed. With no --step given a
        // frame lasts 1/60 s, which ties t to f; the small tolerance covers the rounding of a
        // summed clock.
        EXPECT_GE(object["f"].get<std::int64_t>(), lastFrame) << "frames only go forward";
        lastFrame = object["f"].get<std::int64_t>();
        EXPECT_NEAR(object["t"].get<double>(), lastFrame / 60.0, 1e-9);
        if (object.contains("event")) {
            sawEvent = true;
            EXPECT_TRUE(object["event"].is_string());
            EXPECT_TRUE(object["args"].is_array());
            // The counts shut out extra fields: an event line has f, t, event and args, a log line
            // f, t and log.
            EXPECT_EQ(object.size(), 4u);
            if (object["event"] == "OnBoardCreated") {
                EXPECT_TRUE(object["args"][0].is_string()) << "a board shows as its object's name";
            }
        } else {
            sawLog = true;
            EXPECT_TRUE(object["log"].is_string());
            EXPECT_EQ(object.size(), 3u);
        }
    }
    EXPECT_TRUE(sawEvent);
    EXPECT_TRUE(sawLog);
    EXPECT_NE(first.out.find("\"event\":\"PostGameStateChange\",\"args\":[\"Gameplay\",\"PreGameplay\"]"),
              std::string::npos)
        << "enums by name";
    EXPECT_NE(first.out.find("\"event\":\"OnInputDone\",\"args\":[{\"moveDirection\":\"Vertical\","
                             "\"directionSense\":"),
              std::string::npos)
        << "the line record as its axis and sense";
}

// The fault is a value of the wrong type in a file that is still valid JSON, so the message has to
// come from reading the field, not from the JSON parser.
TEST(MergelineCommandLine, BrokenConfigurationExitsWithThreeNamingTheFileAndField) {
    // Resources next to the executable come first, so a copy of both carries the broken asset.
    storage_test::TempDirectory install;
    // The installed resources must stay as they are for other tests, so the executable and its
    // resources are copied into a folder of the test's own and only the copy is edited.
    std::filesystem::copy_file(MERGELINE_EXE, install / "mergeline");
    std::filesystem::copy(std::filesystem::path(MERGELINE_SOURCE_DIR) / "resources", install / "resources",
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path asset = install / "resources" / "_Configuration" / "Gameplay.json";
    std::string text = engine::ReadFile(asset).value_or("");
    const std::string field = "\"NeightboursToMerge\": 3";
    // If the asset is missing or the field is written differently, the test stops here; otherwise
    // find would give npos and the replace below would throw. The field's name is spelled as it
    // stands in the asset.
    ASSERT_NE(text.find(field), std::string::npos);
    text.replace(text.find(field), field.size(), "\"NeightboursToMerge\": \"three\"");
    ASSERT_TRUE(engine::WriteFileAtomic(asset, text));

    // The streams are joined, since the message is searched for in the one output that RunShell
    // gives back.
    const std::string command = Quoted(install / "mergeline") +
                                " --headless --seed 1 --frames 2 --data-dir " + Quoted(install / "data") +
                                " 2>&1";
    const run_test::ProcessRun run = run_test::RunShell(command);
    const std::string& output = run.output;
    EXPECT_EQ(run.exitCode, 3) << output;
    EXPECT_NE(output.find("Gameplay.json"), std::string::npos) << output;
    EXPECT_NE(output.find("NeightboursToMerge"), std::string::npos) << output;
}

// A player past the tutorial whose level 4 was saved mid-play on a 3x3 board with two extra moves.
void WriteSavedLevel(const storage_test::TempDirectory& data, const BoardValues& board) {
    // The function returns void because the ASSERT at its end needs that: a fatal check leaves the
    // function with a plain return.
    game::PlayerProgress record;
    record.tutorialDone = true;
    record.Level = 4;
    record.BestScore = 50;
    record.levelSaved = true;
    game::LevelProgress level;
    level.LevelSize = 3;
    // The cells are stored column by column from the bottom up: {{2, 4, 8}, {8, 16, 2}, {4, 2,
    // 16}} becomes 2, 4, 8, 8, 16, 2, 4, 2, 16. LevelSize is fixed at 3, so the board given must
    // have nine cells, and a reader of Nodes must use the same order.
    for (const auto& column : board) level.Nodes.insert(level.Nodes.end(), column.begin(), column.end());
    level.ExtraMoves = 2;
    level.CurrentScore = 10;
    // The table gets five entries, 2, 4, 8, 16 and 32, the same list the dump's "table" must show.
    // The record declared inside the loop hides the player's record outside it.
    for (std::int64_t value = 2; value <= 32; value *= 2) {
        game::NodeData record;
        record.NodeType = value;
        record.NodeText = std::to_string(value);
        level.NodesData.push_back(record);
    }
    level.PossibleNodes = {2, 4, 8, 16};
    record.levelProgress = level;
    const std::string text = game::SaveEncoding::Encode(game::PlayerProgressHelper::ToJsonText(record));
    ASSERT_TRUE(engine::WriteFileAtomic(data / "vexpp", text));
}

// The dump lines of a run's standard output (the run may print other lines too).
std::vector<json> Dumps(const std::string& out) {
    // A dump is known by its "board" field. Lines that are not JSON are passed over without an
    // exception, so log text between the dumps does no harm.
    std::vector<json> dumps;
    for (const std::string& line : Lines(out)) {
        json object = json::parse(line, nullptr, false);
        if (object.is_object() && object.contains("board")) dumps.push_back(std::move(object));
    }
    return dumps;
}

BoardValues BoardOf(const json& dump) {
    return dump["board"].get<BoardValues>();
}

// Three dumps show the stages: the board as restored, the moment the drag ends, and the settled
// result. The quarrel between restoring and moving is kept apart by checking the first dump in
// full.
TEST(MergelineScript, ADragOnARestoredBoardMovesThePiecesAndChargesAMoveWithoutMerge) {
    storage_test::TempDirectory data;
    const BoardValues saved = {{2, 4, 8}, {8, 16, 2}, {4, 2, 16}};
    WriteSavedLevel(data, saved);
    // Row 0 reads 2, 8, 4: dragging the 2 to the right end slides the 8 and the 4 one cell left.
    SplitRun run = Mergeline("--headless --seed 5 --script - --data-dir " + Quoted(data.Path()),
                             "dump\ndrag 0 0 2 0  # along row 0\ndump\nsettle\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<json> dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 3u) << run.out;
    const json& before = dumps[0];
    // These figures come straight from the saved record: level 4, score 10, best 50 and two extra
    // moves, shown as "lives". A combo of -1 stands for no chain running.
    EXPECT_EQ(before["state"], "Gameplay");
    EXPECT_EQ(before["level"], 4);
    EXPECT_EQ(before["score"], 10);
    EXPECT_EQ(before["best"], 50);
    EXPECT_EQ(before["lives"], 2);
    EXPECT_EQ(before["combo"], -1);
    EXPECT_EQ(before["size"], json::array({3, 3}));
    EXPECT_EQ(BoardOf(before), saved);
    EXPECT_EQ(before["table"], json::array({2, 4, 8, 16, 32}));
    EXPECT_TRUE(before["screens"].is_array());
    EXPECT_TRUE(before["theme"].is_number_integer());

    // The press, two cells at a tenth of a cell a frame, one frame held, the release.
    EXPECT_EQ(dumps[1]["frame"].get<int>() - before["frame"].get<int>(), 1 + 20 + 1 + 1);

    const json& after = dumps[2];
    // Row 0 went from 2, 8, 4 to 8, 4, 2. That puts two 2s on top of each other in column 2, and
    // they must stay: a pair does not merge here, so the move is charged.
    EXPECT_EQ(BoardOf(after), (BoardValues{{8, 4, 8}, {4, 16, 2}, {2, 2, 16}}));
    EXPECT_EQ(after["lives"], 1) << "a move that merges nothing costs one";
    EXPECT_EQ(after["score"], 10);
}

// The merge is checked twice, in the dump after settling and in the save file that quit leaves
// behind.
TEST(MergelineScript, ADragThatLinesUpThreeMergesThemAndTheQuitSavesTheNewBoard) {
    storage_test::TempDirectory data;
    // Row 2 reads 4, 4, 8; dragging column 2's bottom 4 to its top lines up three 4s in row 2.
    const BoardValues saved = {{2, 8, 4}, {16, 2, 4}, {4, 32, 8}};
    WriteSavedLevel(data, saved);
    SplitRun run = Mergeline("--headless --seed 5 --script - --data-dir " + Quoted(data.Path()),
                             "drag 2 0 2 2\nsettle\ndump\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<json> dumps = Dumps(run.out);
    ASSERT_EQ(dumps.size(), 1u) << run.out;
    // Column 2 goes from 4, 32, 8 to 32, 8, 4 under the drag, so row 2 reads 4, 4, 4 and merges.
    const BoardValues after = BoardOf(dumps[0]);
    ASSERT_EQ(after.size(), 3u);
    // The lower rows are as the drag left them; the top row holds the new 8 and two new pieces.
    const BoardValues lower = {
        {after[0][0], after[0][1]}, {after[1][0], after[1][1]}, {after[2][0], after[2][1]}};
    EXPECT_EQ(lower, (BoardValues{{2, 8}, {16, 2}, {32, 8}}));
    // Two of the three top cells are refilled with random pieces, so their values are not spelled
    // out; they must only be filled, and with this seed neither is an 8. The single 8 is the
    // merged piece.
    int eights = 0;
    for (const auto& column : after) {
        EXPECT_NE(column[2], 0);
        eights += column[2] == 8;
    }
    EXPECT_EQ(eights, 1) << dumps[0].dump();
    EXPECT_EQ(dumps[0]["lives"], 2) << "a counted merge costs no move";
    EXPECT_GT(dumps[0]["score"].get<int>(), 10);
    EXPECT_EQ(dumps[0]["combo"], -1);

    // quit went through the application's quit, which saved the board as it stands.
    const auto bytes = engine::ReadFile(data / "vexpp");
    ASSERT_TRUE(bytes);
    // Reading the save reverses the two steps used to write one: decode the bytes, then parse the
    // JSON. Both the record and the level in it can be absent, so both are checked before use.
    const auto record = game::PlayerProgressHelper::FromJsonText(game::SaveEncoding::Decode(*bytes));
    ASSERT_TRUE(record && record->levelProgress);
    std::vector<std::int64_t> nodes;
    // The dumped board is flattened column by column, the order in which the save keeps its cells.
    for (const auto& column : after) nodes.insert(nodes.end(), column.begin(), column.end());
    EXPECT_EQ(record->levelProgress->Nodes, nodes);
}

TEST(MergelineBoard, FreshBoardsTakeTheSizeAskedForAndARestoredLevelKeepsItsOwn) {
    struct Case {
        std::string arguments;
        bool savedLevel;  // a 3x3 level saved mid-play, else a fresh record past the tutorial
        json sizes;       // at the start and after the scene was built again (a script's restart)
    };
    // In the last case the saved 3x3 level wins over --board 4x4, also after the restart. The
    // sizes are JSON arrays of arrays: nlohmann would read a list of pairs as an object only if
    // each pair began with a string.
    const std::vector<Case> cases = {
        {"", false, {{3, 3}, {3, 3}}},
        {"--board 4x4", false, {{4, 4}, {4, 4}}},
        {"--board 3x3", false, {{3, 3}, {3, 3}}},
        {"--board 4x4", true, {{3, 3}, {3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments + (c.savedLevel ? " (saved level)" : ""));
        storage_test::TempDirectory data;
        if (c.savedLevel) {
            WriteSavedLevel(data, {{2, 4, 8}, {8, 16, 2}, {4, 2, 16}});
        } else {
            // With levelSaved left unset there is no board to restore, so the game makes a fresh
            // one, and tutorialDone keeps it from being a tutorial board.
            game::PlayerProgress record;
            record.tutorialDone = true;
            record.Level = 4;
            const std::string text =
                game::SaveEncoding::Encode(game::PlayerProgressHelper::ToJsonText(record));
            ASSERT_TRUE(engine::WriteFileAtomic(data / "vexpp", text));
        }
        SplitRun run =
            Mergeline("--headless --seed 1 --script - " + c.arguments + " --data-dir " + Quoted(data.Path()),
                      "dump\nrestart\nsettle\ndump\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<json> dumps = Dumps(run.out);
        ASSERT_EQ(dumps.size(), 2u) << run.out;
        // Both sizes are compared as one array, so a failure shows at once whether the start or
        // the restart went wrong.
        EXPECT_EQ(json::array({dumps[0]["size"], dumps[1]["size"]}), c.sizes);
        EXPECT_EQ(dumps[0]["state"], "Gameplay");
    }
}

TEST(MergelineAutoplay, PlaysTheTutorialAndALevelAndReportsInOneJsonLine) {
    storage_test::TempDirectory data;
    SplitRun run = Mergeline("--headless --seed 1 --autoplay 200 --data-dir " + Quoted(data.Path()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    // The report is the last line of the output; other lines may come before it.
    const json report = json::parse(lines.back(), nullptr, false);
    ASSERT_TRUE(report.is_object()) << lines.back();
    for (const char* field :
         {"moves", "levels", "games", "merges", "bestChain", "highest", "score", "simulatedSeconds",
          "wallSeconds", "movesPerWallSecond", "settledBoards", "deadBoards"})
        EXPECT_TRUE(report.contains(field) && report[field].is_number()) << field;
    EXPECT_GE(report["settledBoards"].get<int>(), report["moves"].get<int>())
        << "each move is chosen on a settled board";
    // Dead boards are counted among the settled ones, so they can be no more than those.
    EXPECT_LE(report["deadBoards"].get<int>(), report["settledBoards"].get<int>());
    // Without --games the run has two ways to end: a level is lost, or the 200 moves are used up.
    EXPECT_TRUE(report["autoplay"] == "lost" || report["autoplay"] == "moves") << report.dump();
    EXPECT_GE(report["levels"].get<int>(), 3) << "both tutorial levels are won by their counted merge";
    EXPECT_GT(report["moves"].get<int>(), 2);
    EXPECT_GT(report["merges"].get<int>(), 2);
    EXPECT_GE(report["highest"].get<int>(), 8);
    EXPECT_GT(report["simulatedSeconds"].get<double>(), 1);
}

// The last line of a run's standard output as the built-in player's report.
json AutoplayReportOf(const SplitRun& run) {
    // With no output the result is a null value, and with a bad last line a discarded one. Neither
    // is an object, so callers check is_object before they read fields.
    const std::vector<std::string> lines = Lines(run.out);
    return lines.empty() ? json() : json::parse(lines.back(), nullptr, false);
}

// At any frame rate a window may run (10 to 240 a second) the game is a valid game: every board the
// player is handed is whole, and a seeded run repeats itself move for move.
TEST(MergelineAutoplay, EveryStepFromATenthToA240thPlaysValidRepeatableGames) {
    // The steps are passed as text because the option also takes fractions: 1/240 and 1/60 have no
    // short decimal form.
    for (const char* step : {"1/240", "1/60", "0.1"}) {
        SCOPED_TRACE(step);
        json first;
        for (int run = 0; run < 2; ++run) {
            // Each run gets a fresh folder, or the second would go on from what the first one
            // saved and could not repeat it.
            storage_test::TempDirectory data;
            SplitRun played = Mergeline(std::string("--headless --seed 5 --autoplay 30 --games 4 --step ") +
                                        step + " --data-dir " + Quoted(data.Path()));
            ASSERT_EQ(played.exitCode, 0) << played.err;
            json report = AutoplayReportOf(played);
            ASSERT_TRUE(report.is_object()) << played.out;
            // Boards handed to the player are whole at every step.
            EXPECT_EQ(report["faultyBoards"], 0) << report.dump();
            EXPECT_GE(report["levels"].get<int>(), 3) << report.dump();
            EXPECT_GT(report["frameMicroseconds"]["frames"].get<int>(), 0);
            // These fields measure the real clock and differ from run to run. They are taken out
            // before the comparison, after the frame count inside frameMicroseconds has been read.
            for (const char* wall : {"wallSeconds", "movesPerWallSecond", "frameMicroseconds"})
                report.erase(wall);
            if (run == 0)
                first = report;
            else
                EXPECT_EQ(report, first);
        }
    }
}

// Less motion changes what is drawn, never the game: the effects still draw from the random source
// and keep their times, so a seeded run is the same broadcast for broadcast, whatever the switch says.
TEST(MergelineAutoplay, ReduceMotionPlaysTheSameSeededGames) {
    std::vector<std::string> runs;
    // The first entry writes no file at all, the second sets the switch to off, the third to on;
    // the first run is the measure for the other two.
    for (const char* prefs : {"", "{\"reduceMotion\":0}", "{\"reduceMotion\":1}"}) {
        SCOPED_TRACE(prefs);
        storage_test::TempDirectory data;
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before the game starts and reads it.
        if (*prefs) std::ofstream(data / "prefs.json") << prefs;
        SplitRun run = Mergeline("--headless --seed 3 --autoplay 300 --games 6 --trace - --data-dir " +
                                 Quoted(data.Path()));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        json report = AutoplayReportOf(run);
        ASSERT_EQ(report["games"], 6) << report.dump();
        for (const char* clock : {"wallSeconds", "movesPerWallSecond", "frameMicroseconds"})
            report.erase(clock);
        // The report line, the last, is swapped for the one without clock fields. The search
        // starts at size - 2 to skip the final line break: in "a\nb\n" it finds position 1, and
        // what is kept is "a". The trace before it stays byte for byte.
        runs.push_back(run.out.substr(0, run.out.rfind('\n', run.out.size() - 2)) + "\n" + report.dump());
    }
    // The strings are compared inside EXPECT_TRUE so that a failure prints the short message and
    // not two whole traces.
    EXPECT_TRUE(runs[0] == runs[1]) << "the switch set off plays as no switch";
    EXPECT_TRUE(runs[0] == runs[2]) << "less motion plays the same games";
}

// The player's record (stats.json) of a seeded run tells the same games as the built-in player's
// report: the tutorial's two levels are not in it, each of the games after them is (30 on 3x3; a
// 4x4 game is ten times as long, so a few there).
TEST(MergelineAutoplay, StatsOfThirtyGamesAgreeWithTheReport) {
    struct Case {
        const char* board;
        int games;
    };
    // The run is asked for two games more than the case names, since the report counts the
    // tutorial's levels as games and the player's record does not.
    for (const Case& c : {Case{"3x3", 30}, Case{"4x4", 3}}) {
        const std::string board = c.board;
        SCOPED_TRACE(board);
        storage_test::TempDirectory data;
        SplitRun run =
            Mergeline("--headless --seed 11 --autoplay 20000 --games " + std::to_string(c.games + 2) +
                      " --board " + board + " --data-dir " + Quoted(data.Path()));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const json report = AutoplayReportOf(run);
        // This makes sure the run ended because the games were played and not because the 20000
        // moves ran out, without which the counts below would not match.
        ASSERT_EQ(report["games"], c.games + 2) << report.dump();
        const json stats = json::parse(engine::ReadFile(data / "stats.json").value_or(""), nullptr, false);
        ASSERT_TRUE(stats.is_object());
        ASSERT_EQ(stats["sizes"].size(), 1u) << stats.dump();
        const json& size = stats["sizes"][board];
        const json& perGame = report["perGame"];
        EXPECT_EQ(perGame[0]["moves"], 1) << "the tutorial's first level";
        EXPECT_EQ(perGame[1]["moves"], 1) << "the tutorial's second level";
        EXPECT_EQ(size["played"], c.games);
        EXPECT_EQ(size["won"].get<int>() + size["lost"].get<int>(), c.games);
        int best = 0;
        // The loop starts at 2 to pass over the two tutorial levels, whose scores are not part of
        // the player's record.
        for (size_t i = 2; i < perGame.size(); ++i) best = std::max(best, perGame[i]["score"].get<int>());
        EXPECT_EQ(size["bestScore"], best);
        EXPECT_EQ(size["highestPiece"], report["highest"]);
        EXPECT_EQ(size["longestChain"], report["bestChain"]);
        // The last twenty games, in the order played.
        const size_t recent = std::min<size_t>(20, static_cast<size_t>(c.games));
        ASSERT_EQ(stats["recent"].size(), recent);
        for (size_t i = 0; i < recent; ++i) {
            const json& game = stats["recent"][i];
            // The recent games are matched with the end of the report's list. On 3x3 perGame has
            // 32 entries and recent 20, so recent[0] is perGame[12]; on 4x4 it is 5 - 3 = 2, the
            // first game after the tutorial.
            const json& played = perGame[perGame.size() - recent + i];
            EXPECT_EQ(game["moves"], played["moves"]) << i;
            EXPECT_EQ(game["score"], played["score"]) << i;
            EXPECT_EQ(game["size"], board);
        }
    }
}

TEST(MergelineAutoplay, WithGamesItPlaysOnAfterALossUntilThatManyGamesHaveEnded) {
    storage_test::TempDirectory data;
    // Two tutorial levels, won by their first counted merge, then levels that only end when lost.
    SplitRun run =
        Mergeline("--headless --seed 1 --autoplay 400 --games 4 --trace - --data-dir " + Quoted(data.Path()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json report = AutoplayReportOf(run);
    ASSERT_TRUE(report.is_object()) << run.out.substr(run.out.rfind('\n', run.out.size() - 2));
    EXPECT_EQ(report["autoplay"], "games");
    EXPECT_EQ(report["games"], 4);
    EXPECT_EQ(report["levels"], 4) << "the last result screen is left open";
    size_t losses = 0;
    // Each search starts one character behind the last hit, so each loss is counted once. The two
    // games after the tutorial end only by being lost, hence at least two.
    for (size_t at = run.out.find("\"event\":\"OnLevelLoose\""); at != std::string::npos;
         at = run.out.find("\"event\":\"OnLevelLoose\"", at + 1))
        ++losses;
    EXPECT_GE(losses, 2u) << "Next after a loss too";
    for (const char* spread : {"gameMoves", "gameScores"}) {
        SCOPED_TRACE(spread);
        const json& s = report[spread];
        ASSERT_TRUE(s["median"].is_number() && s["p90"].is_number() && s["max"].is_number_integer()) << s;
        EXPECT_LE(s["median"].get<double>(), s["p90"].get<double>());
        EXPECT_LE(s["p90"].get<double>(), s["max"].get<double>());
    }
    // Each game's own figures add up to the run's moves and give the spread's maximum.
    ASSERT_EQ(report["perGame"].size(), 4u) << report.dump();
    // The sum shows that no move is missing from the list or counted twice, which holds here
    // because the run stopped at the end of its fourth game and left none unfinished.
    int moves = 0, longest = 0;
    for (const json& g : report["perGame"]) {
        moves += g["moves"].get<int>();
        longest = std::max(longest, g["moves"].get<int>());
        EXPECT_TRUE(g["score"].is_number_integer()) << g;
    }
    EXPECT_EQ(moves, report["moves"].get<int>());
    EXPECT_EQ(longest, report["gameMoves"]["max"].get<int>());
    // Every move was made in one of the four games; the longest of them cannot have made more.
    EXPECT_LE(report["gameMoves"]["max"].get<int>(), report["moves"].get<int>());
    // The longest of four games has at least a quarter of all moves, so four times its length
    // cannot be less than the total.
    EXPECT_GE(report["gameMoves"]["max"].get<int>() * 4, report["moves"].get<int>());
    EXPECT_LE(report["score"].get<int>(), report["gameScores"]["max"].get<int>()) << "the last game's";

    // The moves can run out first; a game stopped in the middle is not counted.
    std::filesystem::remove_all(data.Path());
    // remove_all takes the folder itself away too, so it is made again before the next run is
    // pointed at it.
    std::filesystem::create_directories(data.Path());
    run = Mergeline("--headless --seed 1 --autoplay 4 --games 50 --data-dir " + Quoted(data.Path()));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json early = AutoplayReportOf(run);
    EXPECT_EQ(early["autoplay"], "moves") << early.dump();
    EXPECT_EQ(early["moves"], 4);
    // Of the four moves, one wins each tutorial level and the last two fall in a third game that
    // is cut off. That game counts neither in "games" nor in the spread, whose maximum therefore
    // stays 1 and not 2.
    EXPECT_EQ(early["games"], 2) << early.dump();
    EXPECT_EQ(early["gameMoves"]["max"], 1) << "each tutorial level is won by its first move";
}

}  // namespace
