// The save file under trouble: a save the game cannot open, damaged saves, the backup, failed
// writes, leftovers of a killed run, counts at their limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"
#include "spine_fixture.h"

using game::PlayerProgress;
using game::PlayerProgressHelper;
using game::SaveEncoding;

namespace {

// Plays the game's starts and saves against real files in a temporary folder: a test puts the save
// into some state, calls ReadPlayerProgress as a start would, SavePlayerProgress as a move would,
// or both, then checks the files, the captured log lines and State(). The save is vexpp, the last
// good one before it vexpp.bak, and damaged ones go aside as vexpp.bad with or without a number.
// The helper's state outlives a call, so it is reset around each test. Log lines are collected
// between BeginCapture and EndCapture, which have to come in pairs.
class SaveFileSafetyTest : public spine_test::SpineTest {
protected:
    // The helper's state belongs to the process, not to the fixture. Without a reset, a failure
    // counted in one test would spoil the exact failedSaves numbers expected in the next.
    void SetUp() override {
        SpineTest::SetUp();
        PlayerProgressHelper::ResetState();
    }
    void TearDown() override {
        PlayerProgressHelper::ResetState();
        SpineTest::TearDown();
    }
    // A missing file gives a marker instead of an empty text, so a check for "" proves that an
    // empty file is really there, as with the empty save kept aside as vexpp.bad.
    std::string FileText(const std::string& name) const {
        return engine::ReadFile(data / name).value_or("<missing>");
    }
    // The best score follows from the level, so a test can tell that a whole record came back and
    // not only its level: level 4 goes with 400.
    PlayerProgress Record(std::int32_t level) const {
        PlayerProgress p;
        p.Level = level;
        p.BestScore = 100 * level;
        p.tutorialDone = true;
        return p;
    }
    // -1 means the content gave no record. It differs from 0, the level of a fresh record, so a
    // check can tell a new start from an unreadable file.
    std::int32_t LevelIn(const std::string& name) const {
        auto record = PlayerProgressHelper::FromFileContent(FileText(name));
        return record ? record->Level : -1;
    }
    // The names come sorted because a directory iterator promises no order. Folders and links are
    // listed too, so comparing the full list also catches a leftover that no check names.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

// Something that is not a regular file sits under the save's name. The start must report it once
// and play with a fresh record, and a later save must refuse without touching the folder.
TEST_F(SaveFileSafetyTest, ASaveThatCannotBeOpenedIsNeitherKeptAsideNorWrittenOver) {
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path&);
    };
    // Opening a FIFO for reading normally waits until someone opens it for writing, so this case
    // would also hang a reader that simply opened whatever it found.
    const Case cases[] = {
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder or FIFO of the case before would still occupy the name, and its failed save
        // would still be counted, so the expected count of 1 needs both the removal and the reset.
        std::filesystem::remove_all(SaveFile());
        PlayerProgressHelper::ResetState();
        c.make(SaveFile());
        // symlink_status looks at the entry itself without opening it, so it works on the FIFO
        // without waiting and would show a link put in its place.
        const auto type = std::filesystem::symlink_status(SaveFile()).type();

        engine::Log::BeginCapture();
        const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
        const auto readLines = engine::Log::EndCapture();
        EXPECT_EQ(read.Level, 0);
        ASSERT_EQ(readLines.size(), 1u);
        EXPECT_NE(readLines[0].find("cannot be opened"), std::string::npos) << readLines[0];
        EXPECT_NE(readLines[0].find("neither loads nor saves"), std::string::npos) << readLines[0];
        EXPECT_TRUE(PlayerProgressHelper::State().cannotOpen);
        EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 0) << "nothing was tried yet";

        engine::Log::BeginCapture();
        // The refusal is silent because the read has already logged the reason, but it still
        // counts as a failed save.
        EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(Record(5)));
        const auto saveLines = engine::Log::EndCapture();
        EXPECT_TRUE(saveLines.empty()) << "the start said it already";
        EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 1);
        EXPECT_EQ(std::filesystem::symlink_status(SaveFile()).type(), type) << "the file stays what it was";
        EXPECT_EQ(Names(), std::vector<std::string>{"vexpp"})
            << "nothing kept aside, no backup, no temporary";
    }
}

TEST_F(SaveFileSafetyTest, ASaveWithoutReadPermissionIsLeftAsItIs) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permission bits say";
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(7)));
    // This replaces the permission bits, leaving write only: the save could be written over but
    // not read, which is just the case where a fresh record would destroy level 7.
    std::filesystem::permissions(SaveFile(), std::filesystem::perms::owner_write);
    engine::Log::BeginCapture();
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().Level, 0);
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(Record(0)));
    engine::Log::EndCapture();
    // Reading is allowed again only after both calls, since LevelIn has to open the file itself.
    // The add option keeps the write bit.
    std::filesystem::permissions(SaveFile(), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(LevelIn("vexpp"), 7) << "the level-7 save is still there";
    EXPECT_FALSE(std::filesystem::exists(data / "vexpp.bad"));
}

TEST_F(SaveFileSafetyTest, AfterTheFileCanBeOpenedAgainTheNextStartSavesAsUsual) {
    std::filesystem::create_directory(SaveFile());
    engine::Log::BeginCapture();
    PlayerProgressHelper::ReadPlayerProgress();
    engine::Log::EndCapture();
    std::filesystem::remove(SaveFile());
    // There is no ResetState before this second start, so the read itself has to clear cannotOpen.
    // If the flag stayed, the save below would be refused.
    PlayerProgressHelper::ReadPlayerProgress();
    EXPECT_FALSE(PlayerProgressHelper::State().cannotOpen);
    EXPECT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(3)));
    EXPECT_EQ(LevelIn("vexpp"), 3);
}

// The newest copy takes vexpp.bad and the older ones move up one number. After seven damaged
// saves, numbers 7 down to 3 remain, and 1 and 2 have dropped off the end.
TEST_F(SaveFileSafetyTest, EveryDamagedSaveIsKeptAsideAndTheNewestFiveStay) {
    for (int i = 1; i <= 7; ++i) {
        // Each start leaves a fresh record in the save, so the damage has to be written again
        // before the next one.
        ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), "damaged " + std::to_string(i)));
        engine::Log::BeginCapture();
        PlayerProgressHelper::ReadPlayerProgress();
        engine::Log::EndCapture();
    }
    EXPECT_EQ(FileText("vexpp.bad"), "damaged 7");
    EXPECT_EQ(FileText("vexpp.bad.1"), "damaged 6");
    EXPECT_EQ(FileText("vexpp.bad.2"), "damaged 5");
    EXPECT_EQ(FileText("vexpp.bad.3"), "damaged 4");
    EXPECT_EQ(FileText("vexpp.bad.4"), "damaged 3");
    EXPECT_EQ(Names(), (std::vector<std::string>{"vexpp", "vexpp.bad", "vexpp.bad.1", "vexpp.bad.2",
                                                 "vexpp.bad.3", "vexpp.bad.4"}));
    EXPECT_EQ(LevelIn("vexpp"), 0) << "a fresh record replaced the last one";
}

TEST_F(SaveFileSafetyTest, ADamagedSaveThatCannotBeKeptAsideIsNotWrittenOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "root renames in a read-only folder";
    ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), "damaged, but maybe mendable by hand"));
    // Without the folder's write bit no entry in it can be renamed or created, while the save
    // itself stays readable. The start sees the damage but cannot move the file out of the way.
    std::filesystem::permissions(data.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    engine::Log::BeginCapture();
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().Level, 0);
    const auto lines = engine::Log::EndCapture();
    // Tried while the folder is still read-only. The save has to fail, because landing would
    // replace the only copy of the damaged text.
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(Record(2)));
    // The rights come back before the first ASSERT that could leave the test early, so a failure
    // does not leave a read-only folder behind.
    std::filesystem::permissions(data.Path(), std::filesystem::perms::owner_all);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not be kept aside"), std::string::npos) << lines[0];
    EXPECT_EQ(FileText("vexpp"), "damaged, but maybe mendable by hand");
    EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 1);
}

// Only regular files under the bad names are the game's: a folder or a link there is never moved,
// replaced or deleted by the rotation, however many damaged saves go aside after it.
TEST_F(SaveFileSafetyTest, WhatIsNoFileOfTheGameUnderTheBadNamesIsNeverMovedOrDeleted) {
    storage_test::TempDirectory elsewhere;
    ASSERT_TRUE(engine::WriteFileAtomic(elsewhere / "mine", "the player's own file"));
    // Names 0 and 4 of the rotation are taken by folders and 2 by a link, which leaves only .1 and
    // .3 free among the five. The inner folders show that nothing was emptied either.
    std::filesystem::create_directories(data / "vexpp.bad" / "inside");
    std::filesystem::create_directories(data / "vexpp.bad.4" / "inside");
    std::filesystem::create_symlink(elsewhere / "mine", data / "vexpp.bad.2");
    std::vector<std::string> lines;
    for (int i = 1; i <= 7; ++i) {
        ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), "damaged " + std::to_string(i)));
        engine::Log::BeginCapture();
        PlayerProgressHelper::ReadPlayerProgress();
        // The lines of all seven starts are gathered, because the check below asks only that the
        // notice about vexpp.bad.4 was given, not at which start.
        for (auto& line : engine::Log::EndCapture()) lines.push_back(line);
    }
    EXPECT_TRUE(std::filesystem::is_directory(data / "vexpp.bad" / "inside"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "vexpp.bad.4" / "inside"));
    EXPECT_TRUE(std::filesystem::is_symlink(data / "vexpp.bad.2"));
    // Reads the link's target: the rotation must not write through the link or delete what it
    // points to.
    EXPECT_EQ(engine::ReadFile(elsewhere / "mine"), "the player's own file");
    // A copy that cannot move on stays where it is; each new one takes the first free name, the two
    // free places of the rotation first.
    EXPECT_EQ(FileText("vexpp.bad.1"), "damaged 1");
    EXPECT_EQ(FileText("vexpp.bad.3"), "damaged 2");
    // With .1 and .3 used up and .4 blocked, the numbers run on past the rotation: damaged 3 goes
    // to .5, and so on one name at a time up to damaged 7 at .9.
    EXPECT_EQ(FileText("vexpp.bad.5"), "damaged 3");
    EXPECT_EQ(FileText("vexpp.bad.9"), "damaged 7");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("vexpp.bad.4 is not a file the game made") != std::string::npos;
    }));
    EXPECT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(4)));
    EXPECT_EQ(LevelIn("vexpp"), 4);
    EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 0);
}

// A save first keeps what the file held, then writes the new record, so the backup is one save
// behind: after levels 3, 4 and 5 it holds 4.
TEST_F(SaveFileSafetyTest, TheLastGoodSaveIsTheBackupAndADamagedSaveFallsBackToIt) {
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(3)));
    EXPECT_FALSE(std::filesystem::exists(data / "vexpp.bak")) << "nothing to keep before the first save";
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(4)));
    EXPECT_EQ(LevelIn("vexpp.bak"), 3);
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(5)));
    EXPECT_EQ(LevelIn("vexpp.bak"), 4);

    // A damaged save never becomes the backup.
    ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), "garbage"));
    // The save itself succeeds over the garbage. Only the backup step is skipped, so vexpp.bak
    // still holds 4 instead of the unreadable text.
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(6)));
    EXPECT_EQ(LevelIn("vexpp.bak"), 4);

    // An empty file counts as damaged, not as a first start: it goes aside and level 4 is loaded
    // from the backup, although level 6 was the last one saved.
    ASSERT_TRUE(engine::WriteFileAtomic(SaveFile(), ""));
    engine::Log::BeginCapture();
    const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
    const auto lines = engine::Log::EndCapture();
    EXPECT_EQ(read.Level, 4);
    EXPECT_EQ(read.BestScore, 400);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("vexpp.bak is loaded"), std::string::npos) << lines[0];
    EXPECT_EQ(FileText("vexpp.bad"), "");
    EXPECT_EQ(LevelIn("vexpp"), 4) << "the save holds a record again";
}

// Only the bytes this run wrote last are trusted without a read: a save changed on disk since, even
// in place and keeping its length, is checked again before it may become the backup.
TEST_F(SaveFileSafetyTest, ASaveChangedOnDiskSinceTheLastWriteIsCheckedBeforeItBecomesTheBackup) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::int32_t backup;  // what the next save keeps as the backup
    };
    const Case cases[] = {
        {"one byte damaged in place",
         [this] {
             // Opened without truncation and changed by one byte at offset 0, the file keeps its
             // length and its inode, so neither of them can give the change away.
             const int fd = ::open(SaveFile().c_str(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "#", 1, 0), 1);
             ::close(fd);
         },
         4},
        {"another good record written over it",
         [this] {
             ASSERT_TRUE(engine::WriteFileAtomic(
                 SaveFile(), SaveEncoding::Encode(PlayerProgressHelper::ToJsonText(Record(9)))));
         },
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two saves bring each case to the same ground, save 5 with backup 4. The second case
        // begins with save 7 and backup 6, which these two lines push out.
        ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(4)));
        ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(5)));
        ASSERT_EQ(LevelIn("vexpp.bak"), 4);
        c.change();
        ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(6)));
        // With the byte damaged, level 5 is no longer a good record and the backup stays at 4.
        // With the other record written over it, that valid level 9 becomes the backup.
        EXPECT_EQ(LevelIn("vexpp.bak"), c.backup);
        // The save just written is the backup of the next one again.
        ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(7)));
        EXPECT_EQ(LevelIn("vexpp.bak"), 6);
    }
}

// The start loads level 8 from the backup, yet saving stays refused because a folder holds the
// save's name. The backup must not change either, as it is the only record left.
TEST_F(SaveFileSafetyTest, ASaveThatCannotBeOpenedPlaysOnFromTheBackup) {
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(8)));
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(9)));
    std::filesystem::remove(SaveFile());
    std::filesystem::create_directory(SaveFile());
    engine::Log::BeginCapture();
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().Level, 8);
    EXPECT_EQ(engine::Log::EndCapture().size(), 1u);
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(Record(9)));
    EXPECT_TRUE(std::filesystem::is_directory(SaveFile()));
    EXPECT_EQ(LevelIn("vexpp.bak"), 8);
}

TEST_F(SaveFileSafetyTest, AFailedWriteIsCountedAndSaid) {
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(2)));
    // Armed only after the first save, as it makes the next atomic write fail. Level 2 must then
    // still be whole in the file.
    engine::testing::FailNextAtomicWriteAfter(3);
    engine::Log::BeginCapture();
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(Record(3)));
    const auto lines = engine::Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("could not write"), std::string::npos) << lines[0];
    EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 1);
    EXPECT_NE(PlayerProgressHelper::State().problem.find("vexpp"), std::string::npos);
    EXPECT_EQ(LevelIn("vexpp"), 2);
}

// A disk that refuses every save would otherwise fill the log with the same line each move.
TEST_F(SaveFileSafetyTest, AFailureThatRepeatsIsSaidOnceUntilASaveLandsOrAnotherKindComes) {
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(2)));
    // The failure is armed again for each save, since one call covers one write. The capture spans
    // the whole run, so the number of lines shows how often the repeated failure was said.
    auto failedSaves = [this](int saves) {
        engine::Log::BeginCapture();
        for (int i = 0; i < saves; ++i) {
            engine::testing::FailNextAtomicWriteAfter(3);
            EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(Record(3)));
        }
        return engine::Log::EndCapture();
    };
    auto lines = failedSaves(20);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("write failed"), std::string::npos) << lines[0];
    EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 20) << "every one still counts";

    // Another kind of failure is news.
    std::filesystem::rename(data.Path(), data.Path().string() + ".moved");
    // A plain file now stands where the folder was, so nothing can be created under that path.
    // That is a different failure from the broken write above and earns its own line, once for the
    // two saves.
    ASSERT_TRUE(engine::WriteFileAtomic(data.Path(), "a file where the folder was"));
    engine::Log::BeginCapture();
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(Record(3)));
    EXPECT_FALSE(PlayerProgressHelper::SavePlayerProgress(Record(3)));
    lines = engine::Log::EndCapture();
    // The folder is put back before the ASSERT below, which could otherwise end the test with the
    // real data folder still under its other name.
    std::filesystem::remove(data.Path());
    std::filesystem::rename(data.Path().string() + ".moved", data.Path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot create"), std::string::npos) << lines[0];

    // Once a save lands, the same failure is said again.
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(4)));
    // Three more failures give one line again, because the level-4 save that landed in between
    // ended the silence. None of them changes the file, which stays at 4.
    EXPECT_EQ(failedSaves(3).size(), 1u);
    EXPECT_EQ(LevelIn("vexpp"), 4);
}

TEST_F(SaveFileSafetyTest, UnfinishedTemporariesOfAKilledRunGoAtStart) {
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(2)));
    // What a run killed during its write leaves: a temporary file of a process that is gone (pid 1
    // is always alive, so a number past the pid limit stands for one that is gone).
    ASSERT_TRUE(engine::WriteFileAtomic(data / "vexpp.tmp-9999999-0", "half a reco"));
    engine::Log::BeginCapture();
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().Level, 2);
    engine::Log::EndCapture();
    // Only one save was made, so there is no backup yet, and the list holds the save alone once
    // the temporary is gone.
    EXPECT_EQ(Names(), std::vector<std::string>{"vexpp"});
}

TEST_F(SaveFileSafetyTest, ASaveThatIsASymbolicLinkIsSavedThroughToItsTarget) {
    storage_test::TempDirectory elsewhere;
    ASSERT_TRUE(engine::WriteFileAtomic(elsewhere / "my-save",
                                        SaveEncoding::Encode(PlayerProgressHelper::ToJsonText(Record(6)))));
    std::filesystem::create_symlink(elsewhere / "my-save", SaveFile());
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().Level, 6);
    // An atomic write that renamed its temporary onto the link would replace the link with a file
    // and leave the target at level 6. The link has to be followed first.
    ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(Record(7)));
    EXPECT_TRUE(std::filesystem::is_symlink(SaveFile()));
    EXPECT_EQ(LevelIn("vexpp"), 7);
    EXPECT_EQ(PlayerProgressHelper::FromFileContent(*engine::ReadFile(elsewhere / "my-save"))->Level, 7);
    // The backup lies beside the link, in the game's own folder, and holds what the target held
    // before.
    EXPECT_EQ(LevelIn("vexpp.bak"), 6);
}

// Whatever the game writes must read back: a count past the limit the reader keeps is written as
// that limit, never as a number the next start throws away.
TEST_F(SaveFileSafetyTest, EveryCountWrittenAtItsLimitReadsBack) {
    struct Field {
        const char* name;
        // A pointer to member lets one loop set and read back each count by name.
        std::int32_t PlayerProgress::*field;
        bool natural;  // never below 0
    };
    const Field fields[] = {
        {"Level", &PlayerProgress::Level, true},
        {"globalLevelDoneCount", &PlayerProgress::globalLevelDoneCount, false},
        {"coins", &PlayerProgress::coins, false},
        {"PlayerLevel", &PlayerProgress::PlayerLevel, true},
        {"CurrentExp", &PlayerProgress::CurrentExp, true},
        {"finishedTutorials", &PlayerProgress::finishedTutorials, false},
        {"BestScore", &PlayerProgress::BestScore, false},
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    for (const Field& f : fields)
        for (std::int32_t written : {kMax, 1'000'000'001, 1'000'000'000, kMin, -1'000'000'000}) {
            SCOPED_TRACE(std::string(f.name) + " = " + std::to_string(written));
            PlayerProgress record;
            record.*(f.field) = written;
            engine::Log::BeginCapture();
            ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(record));
            const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
            const auto lines = engine::Log::EndCapture();
            // Both values above the limit come back as 1'000'000'000. The two negative ones come
            // back as -1'000'000'000, or as 0 for a field that is never below 0.
            const std::int32_t expected = written > 0 ? 1'000'000'000 : f.natural ? 0 : -1'000'000'000;
            EXPECT_EQ(read.*(f.field), expected);
            EXPECT_FALSE(std::filesystem::exists(data / "vexpp.bad"));
            // The limit is applied when writing, so the reader must find nothing to complain
            // about. A default logged here would mean that the count had been thrown away.
            for (const auto& line : lines)
                EXPECT_EQ(line.find("reads as its default"), std::string::npos) << line;
        }
    // These two counts live in the level in progress and may both be negative, so the lowest value
    // comes back as -1'000'000'000 and not as 0.
    for (auto field : {&game::LevelProgress::ExtraMoves, &game::LevelProgress::CurrentScore})
        for (std::int32_t written : {kMax, kMin}) {
            PlayerProgress record;
            record.levelProgress.emplace();
            (*record.levelProgress).*field = written;
            engine::Log::BeginCapture();
            ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(record));
            const PlayerProgress read = PlayerProgressHelper::ReadPlayerProgress();
            engine::Log::EndCapture();
            ASSERT_TRUE(read.levelProgress);
            EXPECT_EQ((*read.levelProgress).*field, written > 0 ? 1'000'000'000 : -1'000'000'000);
        }
}

TEST_F(SaveFileSafetyTest, NegativeLevelsExperienceAndPieceValuesReadAsDefaults) {
    // The piece value -8 causes two lines: it first reads as its default 0, then 0 is refused as a
    // piece value and the level in progress is dropped. The valid 4 beside it does not save the
    // table, while BestScore outside it is kept.
    const std::string text = R"({"Level": -3, "PlayerLevel": -1, "CurrentExp": -40, "BestScore": 70,
        "levelProgress": {"ExtraMoves": -1, "NodesData": [{"NodeType": -8, "NodeText": "x"}, {"NodeType": 4}]}})";
    engine::Log::BeginCapture();
    const auto read = PlayerProgressHelper::FromJsonText(text);
    const auto lines = engine::Log::EndCapture();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Level, 0);
    EXPECT_EQ(read->PlayerLevel, 0);
    EXPECT_EQ(read->CurrentExp, 0);
    EXPECT_EQ(read->BestScore, 70);
    EXPECT_FALSE(read->levelProgress) << "a table with a piece of value 0 is no table";
    // The whole list is compared, so the order of the lines counts as well as their wording, and
    // an extra line would fail the test.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "save file: Level is negative; it reads as its default",
            "save file: PlayerLevel is negative; it reads as its default",
            "save file: CurrentExp is negative; it reads as its default",
            "save file: levelProgress.NodesData[0].NodeType is negative; it reads as its default",
            "save file: levelProgress.NodesData [0] holds 0, which is no piece value (a power of two from 2 "
            "to 2^62); the level in progress is not restored and a fresh board starts",
        }));
    // The same ExtraMoves without the bad piece keeps its level in progress, which shows that the
    // piece value and not the negative lives made the first text lose it.
    const auto lives = PlayerProgressHelper::FromJsonText(R"({"levelProgress": {"ExtraMoves": -1}})");
    ASSERT_TRUE(lives && lives->levelProgress);
    EXPECT_EQ(lives->levelProgress->ExtraMoves, -1) << "lives may be negative";
}
