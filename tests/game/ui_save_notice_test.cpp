// The notice that progress is not being saved or was not all read: it comes once per run, when the
// save file cannot be opened at start, when a save fails, or when the start kept a copy of a save it
// could not take whole, and OK puts it away.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/file_io.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/persistence/player_progress_helper.h"
#include "game/persistence/save_encoding.h"
#include "game/ui/save_notice.h"
#include "ui_fixture.h"

using namespace game;

namespace {

// Runs against the whole game scene, so a test sets up the save file first and then calls
// StartGame, which reads it. What has been shown and how many saves failed is static state that
// outlives a scene, so it is cleared both before and after each test.
class SaveNoticeTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PlayerProgressHelper::ResetState();
        SaveNotice::ForgetShown();
    }
    void TearDown() override {
        UITest::TearDown();
        PlayerProgressHelper::ResetState();
        SaveNotice::ForgetShown();
    }
    // The ASSERT macros need a function that returns void, so the notice is handed over through
    // the field and not as a result.
    void StartGame() {
        engine::Log::BeginCapture();
        BuildGameScene(scene);
        Frames(3);
        engine::Log::EndCapture();
        engine::SceneObject* game = scene.Find("Game");
        ASSERT_NE(game, nullptr);
        engine::SceneObject* object = game->FindInDescendants("SaveNotice");
        ASSERT_NE(object, nullptr);
        notice = object->GetComponent<SaveNotice>();
        ASSERT_NE(notice, nullptr);
    }
    // An empty string stands for a missing message object, so a check for a phrase fails and
    // prints nothing instead of reading through null.
    std::string Message() const {
        engine::SceneObject* object = notice->Object().FindInDescendants("SaveNoticeMessage");
        return object ? object->GetComponent<engine::Text>()->text : "";
    }
    // False covers a missing button as well as a click that was not taken.
    bool ClickOk() {
        engine::SceneObject* object = notice->Object().FindInDescendants("SaveNoticeOk");
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && engine::UIInput::Click(*button);
    }
    // Going to the background makes the game save. The two frames afterwards give the notice time
    // to react to how that went.
    void Pause() {
        engine::Log::BeginCapture();
        scene.ApplicationPause(true);
        scene.ApplicationPause(false);
        Frames(2);
        engine::Log::EndCapture();
    }

    SaveNotice* notice = nullptr;
};

}  // namespace

TEST_F(SaveNoticeTest, ASaveThatCannotBeOpenedIsSaidAtStartAndOkPutsItAway) {
    // A directory under the save file's own name cannot be opened as a file, and it needs no
    // change of permissions.
    std::filesystem::create_directory(SaveFile());
    StartGame();
    ASSERT_TRUE(notice->IsShown());
    EXPECT_NE(Message().find("cannot be opened"), std::string::npos) << Message();
    ASSERT_TRUE(ClickOk());
    Frames(2);
    EXPECT_FALSE(notice->IsShown());
    // The saves this run then skips are the same news: it does not come back.
    Pause();
    EXPECT_GE(PlayerProgressHelper::State().failedSaves, 1);
    EXPECT_FALSE(notice->IsShown());
}

TEST_F(SaveNoticeTest, AFailedSaveIsSaidOnce) {
    StartGame();
    EXPECT_FALSE(notice->IsShown()) << "nothing to say while saves land";
    // A save that succeeds comes first, so the silence is not merely due to nothing having been
    // saved.
    Pause();
    EXPECT_FALSE(notice->IsShown());

    // Zero lets no write through first, so the next one fails. Each call arms a single failure,
    // which is why it is repeated below.
    engine::testing::FailNextAtomicWriteAfter(0);
    Pause();
    ASSERT_TRUE(notice->IsShown());
    EXPECT_NE(Message().find("could not write"), std::string::npos) << Message();
    ASSERT_TRUE(ClickOk());
    Frames(1);
    engine::testing::FailNextAtomicWriteAfter(0);
    Pause();
    EXPECT_FALSE(notice->IsShown()) << "once per run";
    // Both failures are counted although the second was not announced.
    EXPECT_EQ(PlayerProgressHelper::State().failedSaves, 2);
}

TEST_F(SaveNoticeTest, ASaveReadOnlyInPartIsSaidOnceWithTheNameOfItsCopy) {
    // The JSON is valid, but "Level" holds text where a number belongs, so one field is unreadable
    // and the others are fine.
    ASSERT_TRUE(engine::WriteFileAtomic(
        SaveFile(), game::SaveEncoding::Encode(R"({"Level": "7", "tutorialDone": true, "BestScore": 90})")));
    StartGame();
    ASSERT_TRUE(notice->IsShown());
    EXPECT_NE(Message().find("vexpp.bad"), std::string::npos) << Message();
    ASSERT_TRUE(ClickOk());
    Frames(2);
    Pause();
    EXPECT_FALSE(notice->IsShown()) << "once per run";
    EXPECT_TRUE(std::filesystem::exists(data / "vexpp.bad"));
}

TEST_F(SaveNoticeTest, AWholeNumberWrittenWithAFractionIsNoNews) {
    // 6.0 has a fraction in writing but not in value, so it is taken as 6 and no copy is set
    // aside.
    ASSERT_TRUE(engine::WriteFileAtomic(
        SaveFile(), game::SaveEncoding::Encode(R"({"Level": 6.0, "tutorialDone": true, "BestScore": 90})")));
    StartGame();
    EXPECT_FALSE(notice->IsShown());
    EXPECT_EQ(game::GameManager::instance()->Progress.Level, 7) << "level 6 read, and the next one started";
    EXPECT_FALSE(std::filesystem::exists(data / "vexpp.bad"));
}
