// A component's subscription set: on the bus exactly while the component is enabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/events/event_bus.h"

using namespace engine;

namespace {

constexpr Event<> OnPing{"OnPing"};
constexpr Event<int> OnValue{"OnValue"};
constexpr Event<std::string> OnWord{"OnWord"};

// Shared by all listeners, so its order shows the order in which calls arrived across components.
std::vector<std::string> g_heard;

// Records each call with its tag. The enable and disable entries also carry the number of OnPing
// handlers on the whole bus, not just this listener's, so "l.OnEnable:1" assumes no other listener
// is enabled.
struct Listener : Behaviour<Listener> {
    std::string tag = "l";
    void Awake() override {
        Listen(OnValue, &Listener::HeardValue);
        Listen(OnPing, &Listener::HeardPing);
        Listen(OnPing, &Listener::HeardPing);  // once in the set
    }
    void OnEnable() override {
        // The set is on the bus before OnEnable runs, as the hand-written lists had it.
        g_heard.push_back(tag + ".OnEnable:" + std::to_string(Bus().HandlerCount(OnPing)));
    }
    // A count of 0 here shows that the handlers are already off the bus when OnDisable runs.
    void OnDisable() override {
        g_heard.push_back(tag + ".OnDisable:" + std::to_string(Bus().HandlerCount(OnPing)));
    }
    void HeardPing() { g_heard.push_back(tag + ".ping"); }
    void HeardValue(int v) { g_heard.push_back(tag + ".value" + std::to_string(v)); }
    void HeardWord(const std::string& w) { g_heard.push_back(tag + "." + w); }
    // Adds to the set after Awake, while the component may already be enabled.
    void ListenLate() { Listen(OnWord, &Listener::HeardWord); }
};

// Builds its set in the constructor: a copy carries the set and subscribes as itself.
struct BuiltListener : Behaviour<BuiltListener> {
    std::string tag = "b";
    BuiltListener() { Listen(OnPing, &BuiltListener::HeardPing); }
    void HeardPing() { g_heard.push_back(tag + ".ping"); }
};

struct ComponentSubscriptionTest : ::testing::Test {
    Scene scene;
    // The bus and g_heard outlive a single test, so both are emptied before each one to keep
    // counts and entries from carrying over.
    void SetUp() override {
        Bus().Reset();
        g_heard.clear();
    }
    void TearDown() override { Bus().Reset(); }
};

}  // namespace

// Four pings are sent but only the first and last are heard: the second falls while the component
// is disabled, the third while its object is inactive. Both ways of switching off go through
// OnDisable, and both ways back go through OnEnable, each with a count of 1, so the doubled OnPing
// in Awake never shows up as 2.
TEST_F(ComponentSubscriptionTest, HeardExactlyWhileEnabledAndActive) {
    auto& object = scene.CreateObject("a");
    auto& listener = object.AddComponent<Listener>();
    Bus().Broadcast(OnPing);
    Bus().Broadcast(OnValue, 3);
    listener.SetEnabled(false);
    Bus().Broadcast(OnPing);
    EXPECT_FALSE(Bus().HasEvent(OnPing));
    listener.SetEnabled(true);
    object.SetActive(false);
    Bus().Broadcast(OnPing);
    object.SetActive(true);
    Bus().Broadcast(OnPing);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"l.OnEnable:1", "l.ping", "l.value3", "l.OnDisable:0",
                                                 "l.OnEnable:1", "l.OnDisable:0", "l.OnEnable:1", "l.ping"}));
}

TEST_F(ComponentSubscriptionTest, KeepsTheOrderOfTheSetAndOfTheComponents) {
    auto& first = scene.CreateObject("a").AddComponent<Listener>();
    first.tag = "a";
    auto& second = scene.CreateObject("b").AddComponent<Listener>();
    second.tag = "b";
    // Drops the entries written by OnEnable when the components were added.
    g_heard.clear();
    Bus().Broadcast(OnPing);
    // Re-enabling puts a component's handlers at the end, as unsubscribing and subscribing did.
    first.SetEnabled(false);
    first.SetEnabled(true);
    g_heard.clear();
    Bus().Broadcast(OnPing);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"b.ping", "a.ping"}));
}

// "now" arrives without a re-enable, "off" is lost while disabled, and "again" arrives because the
// late handler is put back together with those from Awake.
TEST_F(ComponentSubscriptionTest, AHandlerAddedWhileEnabledIsHeardAtOnceAndStaysInTheSet) {
    auto& listener = scene.CreateObject("a").AddComponent<Listener>();
    g_heard.clear();
    listener.ListenLate();
    Bus().Broadcast(OnWord, "now");
    listener.SetEnabled(false);
    Bus().Broadcast(OnWord, "off");
    listener.SetEnabled(true);
    Bus().Broadcast(OnWord, "again");
    EXPECT_EQ(g_heard, (std::vector<std::string>{"l.now", "l.OnDisable:0", "l.OnEnable:1", "l.again"}));
}

TEST_F(ComponentSubscriptionTest, DestroyAndSceneTeardownLeaveNoHandlerBehind) {
    // Capture starts before any listener exists and ends after the inner scene is gone, so
    // messages from both kinds of removal are caught.
    Log::BeginCapture();
    {
        Scene other;
        other.CreateObject("kept").AddComponent<Listener>();
        auto& gone = scene.CreateObject("gone").AddComponent<Listener>();
        gone.Object().Destroy();
        // The destroyed object's handler is checked only after a frame has run. Of the two
        // listeners, the one in the other scene remains, hence the count of 1.
        scene.Frame(1.0 / 60.0);
        EXPECT_EQ(Bus().HandlerCount(OnPing), 1u);
    }
    // Leaving the block destroyed the other scene, which took the last listener off the bus.
    EXPECT_FALSE(Bus().HasEvent(OnPing));
    EXPECT_FALSE(Bus().HasEvent(OnValue));
    // Every unsubscribe found its subscription.
    EXPECT_FALSE(Log::Contains("unsubscribe without subscription"));
    Log::EndCapture();
}

TEST_F(ComponentSubscriptionTest, ACloneOfATemplateListensAsItself) {
    auto& library = TemplateLibrary::Instance();
    auto& prototype = library.Create("Listening");
    prototype.AddComponent<BuiltListener>().tag = "proto";
    EXPECT_FALSE(Bus().HasEvent(OnPing)) << "a template is never enabled";
    auto& clone = scene.Spawn(prototype);
    // Renamed after spawning, so the entry tells which instance was called: a handler still tied
    // to the prototype would write "proto.ping".
    clone.GetComponent<BuiltListener>()->tag = "clone";
    Bus().Broadcast(OnPing);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"clone.ping"}));
    EXPECT_EQ(Bus().HandlerCount(OnPing), 1u);
    // The library is reached through a shared instance, so the template is removed here rather
    // than left for later tests.
    library.Clear();
}
