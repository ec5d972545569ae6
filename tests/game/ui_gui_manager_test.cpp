// The screen manager and the screens' own life: opening by type, reuse of a listed screen, removal,
// direct closes, the fades and their callbacks, the input lock of a screen, the UI touch lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/config/gui_configuration.h"
#include "game/core/message.h"
#include "game/ui/vex_gui_event_system_lock.h"
#include "ui_fixture.h"

using namespace game;

namespace {

using Journal = std::vector<std::string>;

// Runs the screen manager on its own, so the inherited gm and gameplay stay null and a test sees
// only the screens it opens itself.
class ScreenManagerTest : public ui_test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The manager alone: no HUD in its list.
        gui = &scene.CreateObject("GUIManager").AddComponent<GUIManager>();
        Frames(1);
    }

    // A screen template whose four callback lists write into the journal; its veil takes touches.
    void MakeTemplate(const std::string& name, const std::string& tag, bool interactable = true,
                      bool lockInput = false) {
        // OnlyAnInteractableScreenTakesTheTouchesBelowIt calls this twice with one name and relies
        // on the later template being the one that opens.
        engine::SceneObject& root = engine::TemplateLibrary::Instance().Create(name);
        auto& screen = root.AddComponent<GUIScreen>();
        screen.ScreenIsInteractable = interactable;
        screen.LockInputWhileOpen = lockInput;
        root.AddComponent<engine::RectTransform>().Stretch();
        root.AddComponent<engine::Canvas>();
        root.AddComponent<engine::CanvasGroup>();
        root.CreateChild("Veil").AddComponent<engine::Image>();
        // The callbacks hold a plain pointer to the fixture's journal, so screens spawned from the
        // template write to the same list. The tag is captured by value because the parameter is
        // gone by the time a callback runs.
        Journal* j = &journal;
        screen.PreOpenEvent.push_back([j, tag](GUIScreen&) { j->push_back(tag + " pre-open"); });
        screen.PostOpenEvent.push_back([j, tag](GUIScreen&) { j->push_back(tag + " post-open"); });
        screen.PreCloseEvent.push_back([j, tag](GUIScreen&) { j->push_back(tag + " pre-close"); });
        screen.PostCloseEvent.push_back([j, tag](GUIScreen&) { j->push_back(tag + " post-close"); });
    }
    // Replaces the whole list in the shared configuration, shipped entries included. Tests that
    // need a shipped screen must not call it.
    void List(std::vector<GUIScreenTemplate> entries) {
        GUIConfiguration::instance().AllGUIScreens = std::move(entries);
    }
    // The screen must carry a CanvasGroup, as those from MakeTemplate do; there is no null check.
    static float Alpha(GUIScreen* s) { return s->Object().GetComponent<engine::CanvasGroup>()->alpha; }

    Journal journal;
};

TEST_F(ScreenManagerTest, OpeningAListedTypeReturnsTheListedScreenUntouched) {
    MakeTemplate("UITest_First", "first");
    MakeTemplate("UITest_Second", "second");
    List({{GUIScreenType::Example, {"UITest_First"}}, {GUIScreenType::Example, {"UITest_Second"}}});
    GUIScreen* opened = gui->GetGUIScreen(GUIScreenType::Example, true, true);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Object().name, "UITest_First") << "the first template of the type is used";
    EXPECT_EQ(Alpha(opened), 0);
    Seconds(0.3);
    Frames(1);
    EXPECT_EQ(Alpha(opened), 1);
    EXPECT_EQ(journal, (Journal{"first pre-open", "first post-open"}));

    // A repeated set-up would put alpha back to 0, and a repeated opening would add a third
    // journal entry.
    EXPECT_EQ(gui->GetGUIScreen(GUIScreenType::Example, true, true), opened);
    Frames(1);
    EXPECT_EQ(Alpha(opened), 1) << "not set up again";
    EXPECT_EQ(journal.size(), 2u) << "not opened again";
    EXPECT_EQ(gui->AllOpenedUIScreens.size(), 1u);
}

TEST_F(ScreenManagerTest, ATypeWithoutTemplateLogsItsNameAndOpensNothing) {
    List({});
    // The capture ends before the first assertion on its lines, so a failing check cannot leave it
    // running for later tests.
    engine::Log::BeginCapture();
    EXPECT_EQ(gui->GetGUIScreen(GUIScreenType::Reshuffle, true, true), nullptr);
    const auto lines = engine::Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Reshuffle"), std::string::npos) << lines[0];
    EXPECT_TRUE(gui->AllOpenedUIScreens.empty());
}

TEST_F(ScreenManagerTest, RemovingClosesOnlyTheFirstListedScreenOfTheType) {
    MakeTemplate("UITest_Screen", "a");
    List({{GUIScreenType::Example, {"UITest_Screen"}}});
    gui->RemoveGUIScreen(GUIScreenType::Example);  // nothing listed: nothing happens
    GUIScreen* first = gui->GetGUIScreen(GUIScreenType::Example, true, true);
    // A second screen of the same type, listed behind the first.
    GUIScreen* second =
        scene.Spawn(*engine::TemplateLibrary::Instance().Find("UITest_Screen")).GetComponent<GUIScreen>();
    // GetGUIScreen would hand back the first screen, so the second is spawned by hand and gets its
    // type, its list entry, its set-up and its opening here, in that order.
    second->screenType = GUIScreenType::Example;
    gui->AllOpenedUIScreens.emplace_back(second);
    second->SetupPopup();
    second->OpenPopup();
    Seconds(0.4);
    // Both screens have finished opening by now; clearing the journal leaves only what the removal
    // causes.
    journal.clear();
    // The watch outlives the screen, so it can be asked after the fade, when the pointer itself
    // must no longer be followed.
    const engine::LifeWatch firstAlive(*first);

    // Removal takes the screen off the list at once, while the object lives on until its fade
    // ends. That is why the list is checked before any frame runs and the post-close entry only
    // afterwards.
    gui->RemoveGUIScreen(GUIScreenType::Example);
    EXPECT_EQ(journal, (Journal{"a pre-close"}));
    EXPECT_TRUE(first->IsClosing());
    EXPECT_FALSE(first->Object().GetComponent<engine::CanvasGroup>()->interactable)
        << "a fading screen takes no touches";
    EXPECT_FALSE(second->IsClosing());
    ASSERT_EQ(gui->AllOpenedUIScreens.size(), 1u);
    EXPECT_EQ(gui->AllOpenedUIScreens[0].Get(), second);
    Seconds(0.3);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"a pre-close", "a post-close"}));
    EXPECT_FALSE(firstAlive.Alive());
    EXPECT_EQ(gui->GetGUIScreen(GUIScreenType::Example, true, true), second);
}

TEST_F(ScreenManagerTest, ClosePopupWithoutAPositiveDelayClosesAtOnce) {
    MakeTemplate("UITest_Screen", "a");
    List({{GUIScreenType::Example, {"UITest_Screen"}}});
    struct Case {
        float delay;
        bool closingAtOnce;
    };
    // With a delay of 0.5 the screen is still open after 27 frames (0.45 s) and closing after 33
    // (0.55 s). With 0 or -1 it is closing before the first frame.
    for (const Case c : {Case{0, true}, Case{-1, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.delay);
        GUIScreen* screen = gui->GetGUIScreen(GUIScreenType::Example, true, true);
        ASSERT_NE(screen, nullptr);
        Seconds(0.4);
        screen->ClosePopup(c.delay);
        EXPECT_EQ(screen->IsClosing(), c.closingAtOnce);
        // The immediate cases also depend on this: their screen is still read 0.55 s after
        // closing, longer than a fade takes, so the fade has to stand still meanwhile.
        scene.clock.timeScale = 0;  // the delay runs in real time
        Seconds(0.45);
        EXPECT_EQ(screen->IsClosing(), c.closingAtOnce);
        Seconds(0.1);
        EXPECT_TRUE(screen->IsClosing());
        scene.clock.timeScale = 1;
        // Time runs again so the fade can end and the screen can go; one still listed would be
        // returned to the next case instead of a new one.
        Seconds(0.4);
        gui->RemoveGUIScreen(GUIScreenType::Example);
    }
}

TEST_F(ScreenManagerTest, AScreenClosedDirectlyLeavesTheListWhenDestroyed) {
    MakeTemplate("UITest_Screen", "a");
    List({{GUIScreenType::Example, {"UITest_Screen"}}});
    GUIScreen* screen = gui->GetGUIScreen(GUIScreenType::Example, true, true);
    // By reference, not by address: the allocator may hand the next screen the old one's memory.
    const engine::Ref<GUIScreen> first = screen;
    Seconds(0.4);
    // Unlike RemoveGUIScreen, closing the screen itself keeps its list entry until the object is
    // destroyed.
    screen->ClosePopup();
    EXPECT_EQ(gui->AllOpenedUIScreens.size(), 1u) << "listed while it fades";
    Seconds(0.3);
    Frames(1);
    EXPECT_TRUE(gui->AllOpenedUIScreens.empty());
    EXPECT_FALSE(first) << "the faded screen is destroyed";
    GUIScreen* again = gui->GetGUIScreen(GUIScreenType::Example, true, true);
    ASSERT_NE(again, nullptr);
    const engine::Ref<GUIScreen> second = again;
    EXPECT_TRUE(second) << "a new screen, not the destroyed one";
    EXPECT_FALSE(first);
    EXPECT_TRUE(again->IsAlive());
    EXPECT_EQ(journal.back(), "a pre-open");
}

TEST_F(ScreenManagerTest, ALockingScreenLocksInputAfterItsPreOpenCallbacksAndBeforeItsFade) {
    MakeTemplate("UITest_Locking", "lock", true, true);
    List({{GUIScreenType::Example, {"UITest_Locking"}}});
    // Holds the address of the test's group pointer because the group is not known until the
    // screen opens. An alpha of -1 in the journal would mean the lock came before the pre-open
    // callbacks.
    struct LockWatch {
        Journal* journal;
        const engine::CanvasGroup** group;
        void OnLock(bool lock) {
            journal->push_back(std::string("OnLockInput ") + (lock ? "true" : "false") + " at alpha " +
                               std::to_string(*group ? (*group)->alpha : -1.f));
        }
    };
    const engine::CanvasGroup* group = nullptr;
    LockWatch watch{&journal, &group};
    // The watch is a local object, so the matching Unsubscribe at the end must run before it goes
    // out of scope.
    engine::Bus().Subscribe(Message::LockInput, &watch, &LockWatch::OnLock);
    // The group is found through the pre-open callback, which runs first.
    engine::TemplateLibrary::Instance()
        .Find("UITest_Locking")
        ->GetComponent<GUIScreen>()
        ->PreOpenEvent.push_back(
            [&group](GUIScreen& s) { group = s.Object().GetComponent<engine::CanvasGroup>(); });
    GUIScreen* screen = gui->GetGUIScreen(GUIScreenType::Example, true, true);
    // No frame has run yet, so both entries come from the opening call itself, and alpha 0 shows
    // that the fade has not begun.
    EXPECT_EQ(journal, (Journal{"lock pre-open", "OnLockInput true at alpha 0.000000"}));
    Seconds(0.4);
    screen->ClosePopup();
    Seconds(0.4);
    EXPECT_EQ(journal, (Journal{"lock pre-open", "OnLockInput true at alpha 0.000000", "lock post-open",
                                "lock pre-close", "lock post-close"}))
        << "closing leaves input locked";
    engine::Bus().Unsubscribe(Message::LockInput, &watch, &LockWatch::OnLock);
}

TEST_F(ScreenManagerTest, OnlyAnInteractableScreenTakesTheTouchesBelowIt) {
    for (bool interactable : {true, false}) {
        SCOPED_TRACE(interactable);
        MakeTemplate("UITest_Screen", "a", interactable);
        List({{GUIScreenType::Example, {"UITest_Screen"}}});
        GUIScreen* screen = gui->GetGUIScreen(GUIScreenType::Example, true, true);
        // The point is the middle of the 540 x 960 screen, which the stretched root covers. Alpha
        // is still 0 here, so being invisible does not let touches through.
        EXPECT_EQ(engine::UIInput::HitTest(scene, {270, 480}) != nullptr, interactable)
            << "from the fade's start";
        Seconds(0.4);
        EXPECT_EQ(Alpha(screen), 1) << "it fades in all the same";
        EXPECT_EQ(engine::UIInput::HitTest(scene, {270, 480}) != nullptr, interactable);
        gui->RemoveGUIScreen(GUIScreenType::Example);
        // The first round's screen must be gone before the second, or its veil would still be hit.
        Seconds(0.4);
    }
}

TEST_F(ScreenManagerTest, TwoButtonPressesWithinTheLockTimeLockOnce) {
    ASSERT_NE(Vex_GUIEventSystemLock::instance.Get(), nullptr) << "the screen manager brings the lock";
    gui->ButtonOnClick();
    EXPECT_FALSE(engine::UIInput::touchEnabled);
    Frames(6);
    // Were the lock extended, it would last until 0.3 s. Touches are still off after 11 frames
    // (0.18 s) and back after 14 (0.23 s), and the last 12 frames would show a repeated lock.
    gui->ButtonOnClick();  // 0.1 s later: neither extends nor repeats the lock
    Frames(5);
    EXPECT_FALSE(engine::UIInput::touchEnabled);
    Frames(3);
    EXPECT_TRUE(engine::UIInput::touchEnabled) << "released 0.2 s after the first press";
    Frames(12);
    EXPECT_TRUE(engine::UIInput::touchEnabled);
}

TEST_F(ScreenManagerTest, TappingAScreensButtonLocksEveryTouchForAMoment) {
    // The shipped example screen: its close button removes it.
    GUIScreen* screen = gui->GetGUIScreen(GUIScreenType::Example, true, true);
    ASSERT_NE(screen, nullptr);
    Seconds(0.4);
    EXPECT_TRUE(Click(screen, "CloseButton"));
    EXPECT_TRUE(screen->IsClosing());
    EXPECT_TRUE(gui->AllOpenedUIScreens.empty());
    EXPECT_FALSE(engine::UIInput::touchEnabled);
    // The tapped screen has already left the list, so this opens a new one even though the old one
    // is still fading.
    GUIScreen* another = gui->GetGUIScreen(GUIScreenType::Example, true, true);
    Seconds(0.1);
    EXPECT_FALSE(Click(another, "CloseButton")) << "a second tap right after is refused";
    // Six frames and then nine make 0.25 s since the first tap, past the 0.2 s lock.
    Seconds(0.15);
    EXPECT_TRUE(Click(another, "CloseButton"));
}

TEST_F(ScreenManagerTest, AReloadWhileLockedGivesTheTouchesBack) {
    gui->ButtonOnClick();
    EXPECT_FALSE(engine::UIInput::touchEnabled);
    // No frame runs after the press, so the lock cannot have timed out: clearing the scene has to
    // release it. touchEnabled is static and would otherwise stay off for the next scene.
    scene.Clear();
    EXPECT_TRUE(engine::UIInput::touchEnabled);
}

}  // namespace
