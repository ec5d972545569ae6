// Boards on which no drag merges: the HUD says so when such a board comes to rest (and, with no
// extra move left, that the next move ends the game), and the designer's AvoidDeadBoards switch deals
// a refill again until its board offers a merging drag.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "game/board/merge_moves.h"
#include "game/core/message.h"
#include "game/ui/dead_board_note.h"
#include "scenario.h"

using namespace game;
using scenario::AfterMove;
using scenario::AllMoves;
using scenario::Grid;
using scenario::kQuiet3;
using scenario::Move;
using scenario::Scenario;

namespace {

// Three 4s: the 4 at (1, 2) dragged left makes a column of them.
const Grid kThreeFours = {{4, 4, 2}, {16, 32, 4}, {64, 8, 128}};
const char* kDefaultWarning = "One more move without\na merge ends the game";

// A drag that merges nothing and leaves a board on which some drag merges.
std::optional<Move> QuietMoveKeepingAMerge(const Grid& values) {
    for (const Move& m : AllMoves(values)) {
        const Grid after = AfterMove(values, m);
        if (LargestGroup(after) < kSmallestCountedGroup && AnyDragMakesMerge(after, kSmallestCountedGroup))
            return m;
    }
    return std::nullopt;
}

class DeadBoardTest : public Scenario {
protected:
    void StartWith(const Grid& board, int extraMoves) {
        PastTutorial();
        Start();
        LayOut(board);
        Gameplay().extraMoves = extraMoves;
    }
    std::string Note() { return Shown(Hud(), "NoMergeNote") ? TextOf(Hud(), "NoMergeNote") : "(hidden)"; }
    std::string Warning() {
        return Shown(Hud(), "LastMoveWarning") ? TextOf(Hud(), "LastMoveWarning") : "(hidden)";
    }
};

struct NoteCase {
    const char* name;
    Grid board;
    int extraMovesBefore;  // the move merges nothing: one fewer after it
    std::string note, warning;
};

void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.name;
}

const NoteCase kNoteCases[] = {
    {"NoMergeExtraMovesLeft", kQuiet3, 3, DeadBoardNote::kNoMerge, "(hidden)"},
    {"NoMergeNoneLeft", kQuiet3, 1, DeadBoardNote::kNoMergeNoMoveLeft, DeadBoardNote::kNextMoveEnds},
    {"AMergeWaitsNoneLeft", kThreeFours, 1, "(hidden)", kDefaultWarning},
    {"AMergeWaitsExtraMovesLeft", kThreeFours, 3, "(hidden)", "(hidden)"},
};

class DeadBoardNoteAtRest : public DeadBoardTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(DeadBoardNoteAtRest, SaysWhetherAnyDragMerges) {
    const NoteCase& c = GetParam();
    StartWith(c.board, c.extraMovesBefore);
    const std::optional<Move> move = AnyDragMakesMerge(c.board, kSmallestCountedGroup)
                                         ? QuietMoveKeepingAMerge(c.board)
                                         : Move{0, 1, 1, 1};
    ASSERT_TRUE(move);
    Drag(move->x1, move->y1, move->x2, move->y2);
    ASSERT_TRUE(Settle());
    Seconds(1);  // the badge's flight ends
    EXPECT_EQ(Gameplay().extraMoves, c.extraMovesBefore - 1);
    EXPECT_EQ(Note(), c.note);
    EXPECT_EQ(Warning(), c.warning);
}

INSTANTIATE_TEST_SUITE_P(DeadBoards, DeadBoardNoteAtRest, ::testing::ValuesIn(kNoteCases),
                         [](const ::testing::TestParamInfo<NoteCase>& info) { return info.param.name; });

TEST_F(DeadBoardTest, TheNoteGoesWhenADragBeginsAndTheWarningSaysWhatItSaysOnAnyBoard) {
    StartWith(kQuiet3, 1);
    Drag(0, 1, 1, 1);
    ASSERT_TRUE(Settle());
    Seconds(1);
    ASSERT_EQ(Note(), DeadBoardNote::kNoMergeNoMoveLeft);
    ASSERT_EQ(Warning(), DeadBoardNote::kNextMoveEnds);
    Press(0, 0);
    MoveTo(0.6, 0);
    EXPECT_EQ(Note(), "(hidden)");
    EXPECT_EQ(Warning(), kDefaultWarning) << "while the move is made nothing is known of the next board";
    MoveTo(0, 0);
    Frames(1);
    Release();
    ASSERT_TRUE(Settle());
    Frames(1);
    EXPECT_EQ(Note(), DeadBoardNote::kNoMergeNoMoveLeft) << "the drag went back: the same board";
}

#ifdef MERGELINE_HAVE_SDL
// The note on a board without a merging drag, with extra moves left and with none, in both themes.
// Set MERGELINE_PICTURES to a folder to keep them.
TEST_F(DeadBoardTest, PicturesOfTheNoteInBothThemes) {
    PastTutorial();
    record.BestScore = 1520;
    Start();
    for (const char* theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        if (std::string(theme) == "dark") {
            ASSERT_TRUE(SwitchToDarkTheme());
        }
        for (int extraMoves : {3, 1}) {
            LayOut(kQuiet3);
            Gameplay().extraMoves = extraMoves;
            engine::Bus().Broadcast(Message::OnPlayerLifesChanged, extraMoves, false);
            Drag(0, 1, 1, 1);
            ASSERT_TRUE(Settle());
            Seconds(1.2);
            ASSERT_NE(Note(), "(hidden)");
            Screenshot(std::string(extraMoves == 1 ? "no-merge-last-move-" : "no-merge-") + theme);
        }
    }
}
#endif

// Seeded games by a player who always makes a merging drag (a fresh level when none is left): after
// each refill the board at rest is looked at. With the switch on it offers a merging drag unless the bound of
// deals was hit (and logged); with it off some such boards are dead.
struct SwitchCase {
    bool avoid;
    unsigned seed;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << "AvoidDeadBoards " << (c.avoid ? "on" : "off") << ", seed " << c.seed;
}

class DeadBoardSwitch : public Scenario, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DeadBoardSwitch, RefilledBoards) {
    const SwitchCase& c = GetParam();
    Config().AvoidDeadBoards = c.avoid;
    engine::Random::Seed(c.seed);
    std::mt19937 random(c.seed);
    PastTutorial();
    Start();
    int refills = 0, dead = 0, boundHits = 0;
    for (int move = 0; move < 300 && refills < 25 && Game().GameState() == GameState::Gameplay; ++move) {
        const Grid values = Values();
        std::vector<Move> merging, all = AllMoves(values);
        for (const Move& m : all)
            if (LargestGroup(AfterMove(values, m)) >= kSmallestCountedGroup) merging.push_back(m);
        if (merging.empty()) {
            // Nothing merges again on this board until a refill, and only a merge brings one: a
            // fresh level goes on with the refills.
            Game().StartLevel();
            ASSERT_TRUE(Settle());
            continue;
        }
        const Move m = merging[std::uniform_int_distribution<size_t>(0, merging.size() - 1)(random)];
        events.clear();
        const size_t logged = engine::Log::Captured().size();
        Drag(m.x1, m.y1, m.x2, m.y2);
        if (!Settle()) break;
        ++refills;
        bool hit = false;
        for (size_t i = logged; i < engine::Log::Captured().size(); ++i)
            hit = hit || engine::Log::Captured()[i].find("leave no drag that merges; the last one stays") !=
                             std::string::npos;
        boundHits += hit;
        if (!AnyDragMakesMerge(Values(), kSmallestCountedGroup)) {
            ++dead;
            if (c.avoid) {
                EXPECT_TRUE(hit) << "a dead board after move " << move << " without the bound hit";
            }
        }
    }
    ASSERT_GE(refills, 10) << "state " << static_cast<int>(Game().GameState()) << " settled " << InputOpen();
    if (!c.avoid) {
        EXPECT_GT(dead, 0) << "the spawn rule alone leaves dead boards: the switch has work to do";
        EXPECT_EQ(boundHits, 0) << "off, nothing is dealt again";
    }
    RecordProperty("refills", refills);
    RecordProperty("dead", dead);
}

INSTANTIATE_TEST_SUITE_P(DeadBoards, DeadBoardSwitch,
                         ::testing::Values(SwitchCase{false, 3}, SwitchCase{true, 3}, SwitchCase{false, 8},
                                           SwitchCase{true, 8}));

}  // namespace
