/*
 * Exercises the process-wide event bus: named events, handlers given as an object pointer and a
 * member function, the check of parameter types, JSON observers, and the typed events that share
 * the same names. Subscribers append to one journal owned by the fixture, and each test compares
 * that journal with the sequence it expects, so order is checked along with content. Bus() hands
 * out the same instance everywhere, so the fixture resets it before and after each test.
 * Registrations point at locals of the test body, so nothing may be broadcast between the end of
 * the body and that reset.
 */
#include "engine/events/event_bus.h"
#include "engine/events/event_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/log.h"

using engine::Bus;
using engine::BusSignatureError;

namespace {

// A component-like subscriber that writes what it receives into a shared journal.
struct Probe {
    // Not owned. It is null until set, and the handlers dereference it without a check, so build
    // probes with MakeProbe.
    std::vector<std::string>* journal = nullptr;
    std::string id;

    void OnPing() { journal->push_back(id); }
    void OnValue(int v) { journal->push_back(id + ":" + std::to_string(v)); }
    // Takes a 64-bit integer, which the bus counts as another parameter type than int although an
    // int would convert to it.
    void OnBig(std::int64_t v) { journal->push_back(id + ":" + std::to_string(v)); }
    void OnText(const std::string& s) { journal->push_back(id + ":" + s); }
    // The flag becomes a letter straight after the number: id "p" with 3 and false gives "p:3F".
    void OnPair(int a, bool b) { journal->push_back(id + ":" + std::to_string(a) + (b ? "T" : "F")); }
    // The float is multiplied by ten and cut to an int to keep the text short: 1, "x" and 0.5f
    // give "p:1x5".
    void OnTriple(int a, const std::string& b, float c) {
        journal->push_back(id + ":" + std::to_string(a) + b + std::to_string(static_cast<int>(c * 10)));
    }
    // Declared with a const reference to test that the bus treats it as the same parameter list as
    // OnValue.
    void OnValueByRef(const int& v) { OnValue(v); }
    // Adds 100 so the journal tells which of two methods on one object ran: a broadcast of 1 gives
    // "a:101" here and "a:1" from OnValue.
    void OnValueAgain(int v) { OnValue(v + 100); }
    void OnPeek() const { journal->push_back(id + ":const"); }
};

// Subscribed through &Base::OnThing on a Derived object. A member pointer to a virtual function
// dispatches on the object, so the journal must read "derived" and not "base".
struct Base {
    std::vector<std::string>* journal = nullptr;
    virtual ~Base() = default;
    virtual void OnThing() { journal->push_back("base"); }
};
struct Derived : Base {
    void OnThing() override { journal->push_back("derived"); }
};

class EventBusTest : public ::testing::Test {
protected:
    // Clear would not be enough here: it keeps the observer, and the observers set in these tests
    // capture locals of the test that set them.
    void SetUp() override { Bus().Reset(); }
    void TearDown() override { Bus().Reset(); }

    // The bus tells handlers apart by object address, so subscribe the variable that holds the
    // result and keep it in place while it is registered.
    Probe MakeProbe(std::string id) { return Probe{&journal, std::move(id)}; }

    // One sequence for all subscribers of a test, which makes the order between different objects
    // visible. Tests that broadcast in stages clear it between them.
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

// --- delivery and order ---

TEST_F(EventBusTest, DeliversToEveryHandlerInRegistrationOrder) {
    // The subscription order c, a, b differs from the order of declaration, so a bus that sorted
    // by id or happened to follow declaration would fail.
    Probe a = MakeProbe("a"), b = MakeProbe("b"), c = MakeProbe("c");
    Bus().Subscribe("OnPing", &c, &Probe::OnPing);
    Bus().Subscribe("OnPing", &a, &Probe::OnPing);
    Bus().Subscribe("OnPing", &b, &Probe::OnPing);
    Bus().Broadcast("OnPing");
    EXPECT_EQ(journal, (Journal{"c", "a", "b"}));

    // Leaving and coming back gives up the old place: c, a, b becomes c, b, a.
    Bus().Unsubscribe("OnPing", &a, &Probe::OnPing);
    Bus().Subscribe("OnPing", &a, &Probe::OnPing);
    journal.clear();
    Bus().Broadcast("OnPing");
    EXPECT_EQ(journal, (Journal{"c", "b", "a"}));
}

// A second class with a handler for the same event, needed because handler order is told and set
// per class, not per object.
struct Other {
    std::vector<std::string>* journal = nullptr;
    void OnPing() { journal->push_back("other"); }
};

TEST_F(EventBusTest, TellsAndTakesTheOrderOfDeliveryClassByClass) {
    Probe a = MakeProbe("a"), b = MakeProbe("b");
    Other other{&journal};
    Bus().Subscribe("OnPing", &a, &Probe::OnPing);
    Bus().Subscribe("OnPing", &other, &Other::OnPing);
    Bus().Subscribe("OnPing", &b, &Probe::OnPing);
    // A second name for EventNames to list. Here the order of subscription and the alphabetical
    // order agree, so the check below does not settle which of them the bus uses.
    Bus().Subscribe("OnValue", &a, &Probe::OnValue);
    EXPECT_EQ(Bus().EventNames(), (std::vector<std::string>{"OnPing", "OnValue"}));
    // Handlers of Probe, Other and Probe are told as two classes, each at the place of its first
    // handler. The type_info pointers are compared by address.
    EXPECT_EQ(Bus().HandlerClasses("OnPing"),
              (std::vector<const std::type_info*>{&typeid(Probe), &typeid(Other)}));
    // The classes named first, each keeping its own handlers' order; what is not named comes last.
    EXPECT_TRUE(Bus().OrderHandlers("OnPing", {&typeid(Other)}));
    // Only Other was named, so it moves to the front, and the two Probe handlers follow in their
    // old order, a before b.
    Bus().Broadcast("OnPing");
    EXPECT_EQ(journal, (Journal{"other", "a", "b"}));
    EXPECT_EQ(Bus().HandlerClasses("OnPing"),
              (std::vector<const std::type_info*>{&typeid(Other), &typeid(Probe)}));
    // Ordering a name that has no handlers changes nothing and reports false.
    EXPECT_FALSE(Bus().OrderHandlers("OnNothing", {&typeid(Other)}));
}

TEST_F(EventBusTest, CarriesZeroToThreeTypedArguments) {
    Probe p = MakeProbe("p");
    Bus().Subscribe("OnPing", &p, &Probe::OnPing);
    Bus().Subscribe("OnValue", &p, &Probe::OnValue);
    Bus().Subscribe("OnPair", &p, &Probe::OnPair);
    Bus().Subscribe("OnTriple", &p, &Probe::OnTriple);
    Bus().Broadcast("OnPing");
    Bus().Broadcast("OnValue", 7);
    Bus().Broadcast("OnPair", 3, false);
    // The argument types must match the handler's exactly: a bare "x" would arrive as a const
    // char* and 0.5 as a double, and both would be refused when the broadcast runs.
    Bus().Broadcast("OnTriple", 1, std::string("x"), 0.5f);
    EXPECT_EQ(journal, (Journal{"p", "p:7", "p:3F", "p:1x5"}));
}

TEST_F(EventBusTest, DeliversOnlyToTheBroadcastName) {
    Probe a = MakeProbe("a"), b = MakeProbe("b");
    // Two names that differ by little, to show that a name is matched as a whole.
    Bus().Subscribe("OnLockInput", &a, &Probe::OnPing);
    Bus().Subscribe("OnUnlockInput", &b, &Probe::OnPing);
    // The name may be a std::string built at run time as well as a literal.
    Bus().Broadcast(std::string("OnUnlockInput"));
    EXPECT_EQ(journal, (Journal{"b"}));
}

TEST_F(EventBusTest, ConstMemberFunctionsAndVirtualDispatchWork) {
    Probe p = MakeProbe("p");
    // Taking the address of this reference gives a pointer to const, which can only be paired with
    // a const member function such as OnPeek.
    const Probe& constProbe = p;
    Bus().Subscribe("OnPeek", &constProbe, &Probe::OnPeek);
    Derived d;
    d.journal = &journal;
    // The member pointer belongs to Base while the object is a Derived, so Subscribe has to accept
    // a method of a base class of the object.
    Bus().Subscribe("OnThing", &d, &Base::OnThing);
    Bus().Broadcast("OnPeek");
    Bus().Broadcast("OnThing");
    EXPECT_EQ(journal, (Journal{"p:const", "derived"}));

    // Unsubscribing needs the same pair of object and method as subscribing did. When the last
    // handler of a name goes, the name goes too.
    Bus().Unsubscribe("OnPeek", &constProbe, &Probe::OnPeek);
    Bus().Unsubscribe("OnThing", &d, &Base::OnThing);
    EXPECT_FALSE(Bus().HasEvent("OnPeek"));
    EXPECT_FALSE(Bus().HasEvent("OnThing"));
}

// --- handler identity ---

TEST_F(EventBusTest, AFreshHandlerValueUnsubscribesTheEarlierRegistration) {
    Probe a = MakeProbe("a"), b = MakeProbe("b");
    Bus().Subscribe("OnValue", &a, &Probe::OnValue);
    // One object with two methods makes two registrations, so three handlers stand before the
    // unsubscribe below.
    Bus().Subscribe("OnValue", &a, &Probe::OnValueAgain);
    Bus().Subscribe("OnValue", &b, &Probe::OnValue);

    auto method = &Probe::OnValue;  // built anew, not the value used to subscribe
    Bus().Unsubscribe("OnValue", &a, method);
    Bus().Broadcast("OnValue", 1);
    // Only the (a, OnValue) pair went: same object with another method and same method on
    // another object stay.
    EXPECT_EQ(journal, (Journal{"a:101", "b:1"}));
    EXPECT_EQ(Bus().HandlerCount("OnValue"), 2u);
}

TEST_F(EventBusTest, SubscribingTheSameHandlerTwiceKeepsOneRegistration) {
    Probe p = MakeProbe("p");
    // Imitates a component that is enabled again and again without being disabled: six calls in
    // all must leave one registration.
    for (int enableCycle = 0; enableCycle < 3; ++enableCycle) {
        Bus().Subscribe("OnValue", &p, &Probe::OnValue);
        Bus().Subscribe("OnValue", &p, &Probe::OnValue);
    }
    EXPECT_EQ(Bus().HandlerCount("OnValue"), 1u);
    Bus().Broadcast("OnValue", 2);
    EXPECT_EQ(journal, (Journal{"p:2"}));

    // Registrations are not counted, so a single unsubscribe undoes all six subscriptions and the
    // name is forgotten.
    Bus().Unsubscribe("OnValue", &p, &Probe::OnValue);
    EXPECT_FALSE(Bus().HasEvent("OnValue"));
}

// --- snapshot taken when a broadcast starts ---

struct Subscriber {
    Probe* late = nullptr;
    // Runs in every broadcast and subscribes the same probe again. The repeat does no harm because
    // a handler already registered keeps its single registration.
    void OnPing() { Bus().Subscribe("OnPing", late, &Probe::OnPing); }
};

// The first broadcast calls only the handlers present when it started, so the probe added halfway
// writes nothing. The second starts with both handlers and reaches the probe once.
TEST_F(EventBusTest, HandlerSubscribedDuringBroadcastIsCalledOnlyByLaterBroadcasts) {
    Probe late = MakeProbe("late");
    Subscriber s{&late};
    Bus().Subscribe("OnPing", &s, &Subscriber::OnPing);
    Bus().Broadcast("OnPing");
    EXPECT_TRUE(journal.empty());
    Bus().Broadcast("OnPing");
    EXPECT_EQ(journal, (Journal{"late"}));
}

// Takes another handler, and itself if asked, off the event that is being delivered, so the bus
// loses entries of the very list it is working through.
struct Remover {
    std::vector<std::string>* journal = nullptr;
    Probe* victim = nullptr;
    bool removeSelf = false;
    void OnPing() {
        journal->push_back("remover");
        // If the remover stays registered, the next broadcast runs this again with the victim
        // already gone. That only logs a line and does not throw.
        Bus().Unsubscribe("OnPing", victim, &Probe::OnPing);
        // The handler drops its own registration while it is still running, so the bus must not
        // depend on that entry once the call returns.
        if (removeSelf) Bus().Unsubscribe("OnPing", this, &Remover::OnPing);
    }
};

TEST_F(EventBusTest, UnsubscribingDuringBroadcastIsSafeAndHoldsFromTheNextBroadcast) {
    struct Case {
        const char* label;
        bool removeSelf;
    };
    for (const Case& c : {Case{"removes a later handler", false}, Case{"removes itself too", true}}) {
        SCOPED_TRACE(c.label);
        // The previous round's probes went out of scope with it, so their registrations have to go
        // before anything is broadcast again.
        Bus().Clear();
        journal.clear();
        Probe before = MakeProbe("before"), victim = MakeProbe("victim"), after = MakeProbe("after");
        Remover remover{&journal, &victim, c.removeSelf};
        Bus().Subscribe("OnPing", &before, &Probe::OnPing);
        Bus().Subscribe("OnPing", &remover, &Remover::OnPing);
        Bus().Subscribe("OnPing", &victim, &Probe::OnPing);
        Bus().Subscribe("OnPing", &after, &Probe::OnPing);
        Bus().Broadcast("OnPing");
        // The victim may or may not hear this one; everybody else still registered does.
        std::erase(journal, "victim");
        // Removing an entry in the middle must not make the bus skip or repeat a neighbour:
        // "after" still comes exactly once.
        EXPECT_EQ(journal, (Journal{"before", "remover", "after"}));

        journal.clear();
        Bus().Broadcast("OnPing");
        EXPECT_EQ(journal,
                  c.removeSelf ? (Journal{"before", "after"}) : (Journal{"before", "remover", "after"}));
        // Of four handlers the victim is gone, which leaves 3, and the remover too in the second
        // case, which leaves 2.
        EXPECT_EQ(Bus().HandlerCount("OnPing"), c.removeSelf ? 2u : 3u);
    }
}

// Empties the name from inside its own broadcast, by Clear or by removing both handlers, and then
// reuses it with an int parameter.
struct Teardown {
    std::vector<std::string>* journal = nullptr;
    bool clear = false;
    Probe* other = nullptr;
    void OnPing() {
        journal->push_back("teardown");
        if (clear) {
            Bus().Clear();
        } else {
            // Both handlers have to go: while one remained, the name would keep its empty
            // parameter list and the Subscribe below would throw a BusSignatureError.
            Bus().Unsubscribe("OnPing", this, &Teardown::OnPing);
            Bus().Unsubscribe("OnPing", other, &Probe::OnPing);
        }
        // The name is gone, so it takes another parameter list now; the running broadcast
        // must not hand its int-less arguments to this one.
        Bus().Subscribe("OnPing", other, &Probe::OnValue);
    }
};

TEST_F(EventBusTest, ForgettingTheNameDuringItsBroadcastIsSafe) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "Clear" : "last unsubscribe");
        Bus().Clear();
        journal.clear();
        Probe other = MakeProbe("other");
        Teardown t{&journal, clear, &other};
        Bus().Subscribe("OnPing", &t, &Teardown::OnPing);
        Bus().Subscribe("OnPing", &other, &Probe::OnPing);
        Bus().Broadcast("OnPing");
        // The running broadcast may still call the old OnPing handler, which writes plain "other".
        // Only that exact text is erased, so a wrong call of OnValue, which writes "other:" and a
        // number, would still fail the comparison.
        std::erase(journal, "other");
        EXPECT_EQ(journal, (Journal{"teardown"}));
        EXPECT_EQ(Bus().HandlerCount("OnPing"), 1u);

        journal.clear();
        // An int is accepted now, which proves that the name took the new parameter list and that
        // the old one did not come back.
        Bus().Broadcast("OnPing", 5);
        EXPECT_EQ(journal, (Journal{"other:5"}));
    }
}

// --- nesting ---

struct Relay {
    std::vector<std::string>* journal = nullptr;
    // Broadcasts its own event again from inside the handler, one level deeper each time, and then
    // a different event once the deeper levels are done.
    void OnValue(int depth) {
        journal->push_back("relay:" + std::to_string(depth));
        // The bound ends the recursion: depths 0, 1 and 2 run, and depth 2 starts no further
        // broadcast.
        if (depth < 2) Bus().Broadcast("OnValue", depth + 1);
        Bus().Broadcast("OnInner", std::string("after") + std::to_string(depth));
    }
};

TEST_F(EventBusTest, BroadcastsNestInsideHandlers) {
    Relay relay{&journal};
    Probe tail = MakeProbe("tail"), inner = MakeProbe("inner");
    Bus().Subscribe("OnValue", &relay, &Relay::OnValue);
    // Subscribed after the relay, so at each depth the tail is called only when all deeper
    // broadcasts have finished.
    Bus().Subscribe("OnValue", &tail, &Probe::OnValue);
    Bus().Subscribe("OnInner", &inner, &Probe::OnText);
    Bus().Broadcast("OnValue", 0);
    // A nested broadcast runs to its end before the outer one goes on. Depth 2 finishes first with
    // "inner:after2" and "tail:2", then depth 1 with its pair, then depth 0.
    EXPECT_EQ(journal, (Journal{"relay:0", "relay:1", "relay:2", "inner:after2", "tail:2", "inner:after1",
                                "tail:1", "inner:after0", "tail:0"}));
}

// --- no listener ---

TEST_F(EventBusTest, BroadcastWithoutHandlersDoesNothingAndReportsNothing) {
    engine::Log::BeginCapture();
    Bus().Broadcast("OnNobody");
    // Without a handler there is no parameter list to hold the arguments against, so the same name
    // may be sent with none, with an int, or with three values.
    Bus().Broadcast("OnNobody", 1);
    Bus().Broadcast("OnNobody", std::string("x"), 2.0, true);
    auto lines = engine::Log::EndCapture();
    EXPECT_TRUE(lines.empty());
    // Broadcasting does not bring a name into being; only subscribing does.
    EXPECT_FALSE(Bus().HasEvent("OnNobody"));
}

// --- one parameter list per name ---

TEST_F(EventBusTest, SubscribingAnotherParameterListThrows) {
    Probe p = MakeProbe("p");
    // The first subscription fixes the name's parameter list, here a single int.
    Bus().Subscribe("OnNodeMerge", &p, &Probe::OnValue);
    EXPECT_THROW(Bus().Subscribe("OnNodeMerge", &p, &Probe::OnBig), BusSignatureError);
    EXPECT_THROW(Bus().Subscribe("OnNodeMerge", &p, &Probe::OnPing), BusSignatureError);
    EXPECT_THROW(Bus().Subscribe("OnNodeMerge", &p, &Probe::OnPair), BusSignatureError);
    EXPECT_THROW(Bus().Subscribe("OnNodeMerge", &p, &Probe::OnText), BusSignatureError);
    // By value and by const reference are the same parameter type.
    EXPECT_NO_THROW(Bus().Subscribe("OnNodeMerge", &p, &Probe::OnValueByRef));
    // OnValue and OnValueByRef are registered. The four refused subscriptions left nothing behind.
    EXPECT_EQ(Bus().HandlerCount("OnNodeMerge"), 2u);
}

TEST_F(EventBusTest, SignatureErrorNamesTheEventAndBothParameterLists) {
    Probe p = MakeProbe("p");
    Bus().Subscribe("OnNodeMerge", &p, &Probe::OnBig);
    // The name holds a 64-bit parameter, and an int is offered once by a subscription and once by
    // a broadcast, since both paths must give the same kind of message.
    for (bool onBroadcast : {false, true}) {
        try {
            if (onBroadcast)
                Bus().Broadcast("OnNodeMerge", 4);
            else
                Bus().Subscribe("OnNodeMerge", &p, &Probe::OnValue);
            ADD_FAILURE() << "no throw";
        } catch (const std::logic_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("OnNodeMerge"), std::string::npos) << what;
            EXPECT_NE(what.find("(int)"), std::string::npos) << what;
            // Left open after "long" because std::int64_t is long on some platforms and long long
            // on others.
            EXPECT_NE(what.find("(long"), std::string::npos) << what;
            EXPECT_NE(what.find(" but "), std::string::npos) << what;
        }
    }
}

// The types are compared after decay but without conversion, so even a lossless widening such as
// int to int64 is refused at run time.
TEST_F(EventBusTest, BroadcastArgumentTypesAreTheDecayedTypesPassed) {
    Probe p = MakeProbe("p");
    Bus().Subscribe("OnMergeFeedback", &p, &Probe::OnValue);
    Bus().Subscribe("OnNodeMerge", &p, &Probe::OnBig);
    Bus().Subscribe("OnText", &p, &Probe::OnText);

    struct Mismatch {
        const char* label;
        // Holds the broadcast as a callable so that it runs inside EXPECT_THROW, with the label
        // naming the case that failed.
        std::function<void()> broadcast;
    };
    const std::vector<Mismatch> mismatches = {
        {"int64 to int", [] { Bus().Broadcast("OnMergeFeedback", std::int64_t{5}); }},
        {"long long to int", [] { Bus().Broadcast("OnMergeFeedback", 5LL); }},
        {"short to int", [] { Bus().Broadcast("OnMergeFeedback", short{5}); }},
        {"float to int", [] { Bus().Broadcast("OnMergeFeedback", 5.f); }},
        {"no argument to int", [] { Bus().Broadcast("OnMergeFeedback"); }},
        {"two arguments to int", [] { Bus().Broadcast("OnMergeFeedback", 5, 5); }},
        {"int to int64", [] { Bus().Broadcast("OnNodeMerge", 4); }},
        {"literal to string", [] { Bus().Broadcast("OnText", "x"); }},
    };
    for (const auto& m : mismatches) EXPECT_THROW(m.broadcast(), BusSignatureError) << m.label;
    // A mismatch is found before delivery, so none of the refused broadcasts reached a handler.
    EXPECT_TRUE(journal.empty());

    const int value = 5;
    // A const reference decays to plain int and therefore fits a handler that takes an int.
    const int& ref = value;
    std::int64_t big = 4;
    std::string text = "t";
    Bus().Broadcast("OnMergeFeedback", ref);
    Bus().Broadcast("OnNodeMerge", big);
    Bus().Broadcast("OnText", text);
    // Naming the type converts the value before the check: 6 travels as an int64, and "lit" below
    // as a std::string.
    Bus().Broadcast<std::int64_t>("OnNodeMerge", 6);
    Bus().Broadcast<std::string>("OnText", "lit");
    EXPECT_EQ(journal, (Journal{"p:5", "p:4", "p:t", "p:6", "p:lit"}));
}

TEST_F(EventBusTest, ForgottenNameTakesANewParameterList) {
    Probe p = MakeProbe("p");
    Bus().Subscribe("OnGameOver", &p, &Probe::OnValue);
    // The last handler leaves, and the name's parameter list is dropped along with it.
    Bus().Unsubscribe("OnGameOver", &p, &Probe::OnValue);
    EXPECT_FALSE(Bus().HasEvent("OnGameOver"));
    EXPECT_NO_THROW(Bus().Broadcast("OnGameOver", std::string("any")));

    EXPECT_NO_THROW(Bus().Subscribe("OnGameOver", &p, &Probe::OnText));
    Bus().Broadcast("OnGameOver", std::string("again"));
    EXPECT_EQ(journal, (Journal{"p:again"}));
    // The name now stands for a string, so the int it took at first is refused.
    EXPECT_THROW(Bus().Broadcast("OnGameOver", 1), BusSignatureError);
}

TEST_F(EventBusTest, HandlerThatThrowsLeavesTheBusConsistent) {
    struct Thrower {
        void OnPing() { throw std::runtime_error("handler failed"); }
    } thrower;
    Probe p = MakeProbe("p");
    Bus().Subscribe("OnPing", &thrower, &Thrower::OnPing);
    Bus().Subscribe("OnPing", &p, &Probe::OnPing);
    // The exception passes through Broadcast to the caller and ends that delivery: p, which comes
    // second, is not called.
    EXPECT_THROW(Bus().Broadcast("OnPing"), std::runtime_error);
    Bus().Unsubscribe("OnPing", &thrower, &Thrower::OnPing);
    EXPECT_EQ(Bus().HandlerCount("OnPing"), 1u);
    Bus().Broadcast("OnPing");
    // One entry, from the second broadcast alone.
    EXPECT_EQ(journal, (Journal{"p"}));
}

// --- unsubscribe without subscription ---

TEST_F(EventBusTest, UnsubscribeWithoutSubscriptionLogsOneLineAndDoesNotThrow) {
    Probe p = MakeProbe("p"), other = MakeProbe("other");
    Bus().Subscribe("OnBoardReady", &other, &Probe::OnPing);
    struct Case {
        const char* name;
        std::function<void()> unsubscribe;
    };
    // Three ways to miss: a name with no handlers, a known name with an object that is not
    // subscribed, and a subscribed object with another of its methods.
    const std::vector<Case> cases = {
        {"OnLockInput", [&] { Bus().Unsubscribe("OnLockInput", &p, &Probe::OnPing); }},
        {"OnBoardReady", [&] { Bus().Unsubscribe("OnBoardReady", &p, &Probe::OnPing); }},
        {"OnBoardReady", [&] { Bus().Unsubscribe("OnBoardReady", &other, &Probe::OnPeek); }},
    };
    for (const auto& c : cases) {
        // Captured separately for each case, so one case logging twice cannot make up for another
        // logging nothing.
        engine::Log::BeginCapture();
        EXPECT_NO_THROW(c.unsubscribe());
        auto lines = engine::Log::EndCapture();
        EXPECT_EQ(lines, (Journal{std::string("EventBus: unsubscribe without subscription: ") + c.name}));
    }
    // The failed attempts on this name did not touch the handler that is really registered.
    EXPECT_EQ(Bus().HandlerCount("OnBoardReady"), 1u);

    Bus().Unsubscribe("OnBoardReady", &other, &Probe::OnPing);
    engine::Log::BeginCapture();
    // A second removal of the same handler is a miss like the others and logs a line, although it
    // was registered a moment ago.
    Bus().Unsubscribe("OnBoardReady", &other, &Probe::OnPing);
    EXPECT_EQ(engine::Log::EndCapture().size(), 1u);
}

// --- observer ---

enum class InputState { Idle, Dragging, Locked };

// A type with no JSON form of its own: an observer sees it as null unless a formatter is
// registered for it.
struct Opaque {
    int x = 0;
};

TEST_F(EventBusTest, ObserverSeesEveryBroadcastBeforeDeliveryWithFormattedArguments) {
    std::vector<std::pair<std::string, std::string>> seen;
    engine::EventFormatters formatters;
    // Locked is left out on purpose of the check below: a value without a name in a registered
    // enum is written as its number, 2.
    formatters.RegisterEnumNames<InputState>(
        {{InputState::Idle, "Idle"}, {InputState::Dragging, "Dragging"}});
    engine::SetJsonObserver(formatters, [&](std::string_view name, const std::vector<nlohmann::json>& args) {
        seen.emplace_back(std::string(name), nlohmann::json(args).dump());
    });
    Probe p = MakeProbe("p");
    Bus().Subscribe("OnValue", &p, &Probe::OnValue);

    struct Watcher {
        std::vector<std::pair<std::string, std::string>>* trace;
        // How many broadcasts the observer had recorded when the handler ran. The value 1 after
        // the first broadcast means that the observer came first.
        std::size_t seenAtDelivery = 0;
        void OnValue(int) { seenAtDelivery = trace->size(); }
    } watcher{&seen};
    Bus().Subscribe("OnValue", &watcher, &Watcher::OnValue);

    Bus().Broadcast("OnValue", 3);
    EXPECT_EQ(watcher.seenAtDelivery, 1u);
    // A name without handlers is observed as well.
    Bus().Broadcast("OnNobody");
    // This is 2 to the power 53 plus 1, which a double cannot hold, so a detour through floating
    // point would change the last digit.
    Bus().Broadcast("OnBig", std::int64_t{9007199254740993});
    // The quote has to come out escaped, and the float has to read 0.35 and not the longer digits
    // it would show after plain widening to double.
    Bus().Broadcast("OnMixed", true, std::string("a\"b"), 0.35f);
    Bus().Broadcast("OnNumbers", 2.5, -1, "lit");
    Bus().Broadcast("OnState", InputState::Dragging, InputState::Locked, Opaque{});

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"OnValue", "[3]"},
        {"OnNobody", "[]"},
        {"OnBig", "[9007199254740993]"},
        {"OnMixed", R"([true,"a\"b",0.35])"},
        {"OnNumbers", R"([2.5,-1,"lit"])"},
        {"OnState", R"(["Dragging",2,null])"},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(EventBusTest, WhatAnObserverRegisteredEndsWithIt) {
    std::vector<std::string> seen;
    engine::EventFormatters named;
    named.RegisterEnumNames<InputState>({{InputState::Locked, "Locked"}});
    engine::SetJsonObserver(named, [&](std::string_view, const std::vector<nlohmann::json>& args) {
        seen.push_back(nlohmann::json(args).dump());
    });
    Bus().Broadcast("OnState", InputState::Locked);
    // Replaces the first observer without passing any formatters. An enum with no names registered
    // becomes null, unlike a missing name in a registered enum, which becomes its number.
    engine::SetJsonObserver([&](std::string_view, const std::vector<nlohmann::json>& args) {
        seen.push_back(nlohmann::json(args).dump());
    });
    Bus().Broadcast("OnState", InputState::Locked);
    EXPECT_EQ(seen, (std::vector<std::string>{R"(["Locked"])", "[null]"}))
        << "the next observer knows no formatter of the first one";
}

TEST_F(EventBusTest, Int64ArgumentReachesTheObserverAsAnExactInteger) {
    std::vector<nlohmann::json> args;
    engine::SetJsonObserver([&](std::string_view, const std::vector<nlohmann::json>& a) { args = a; });
    Bus().Broadcast("OnScore", std::int64_t{9007199254740993});
    ASSERT_EQ(args.size(), 1u);
    // Checks how the value is stored, since a floating-point number could look right when printed
    // and still have lost precision.
    EXPECT_TRUE(args[0].is_number_integer());
    EXPECT_EQ(args[0].get<std::int64_t>(), 9007199254740993);
}

TEST_F(EventBusTest, FormattersRunOnlyWhileAnObserverIsSet) {
    int formatted = 0;
    engine::EventFormatters formatters;
    // Counts its own runs, which shows whether the bus formats arguments that nobody looks at.
    formatters.Register<Opaque>([&](const Opaque& o) {
        ++formatted;
        return nlohmann::json{{"x", o.x}};
    });
    Bus().Broadcast("OnOpaque", Opaque{1});
    EXPECT_EQ(formatted, 0);

    std::string dumped;
    engine::SetJsonObserver(formatters, [&](std::string_view, const std::vector<nlohmann::json>& a) {
        dumped = nlohmann::json(a).dump();
    });
    Bus().Broadcast("OnOpaque", Opaque{2});
    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(dumped, R"([{"x":2}])");

    // Passing null takes the observer off, and formatting stops with it.
    Bus().SetObserver(nullptr);
    Bus().Broadcast("OnOpaque", Opaque{3});
    EXPECT_EQ(formatted, 1);
}

TEST_F(EventBusTest, ObserverDoesNotRecordABroadcastThatThrows) {
    int observed = 0;
    engine::SetJsonObserver([&](std::string_view, const std::vector<nlohmann::json>&) { ++observed; });
    Probe p = MakeProbe("p");
    Bus().Subscribe("OnValue", &p, &Probe::OnValue);
    // A bool would convert to int in a plain call, but the bus compares types and refuses it.
    EXPECT_THROW(Bus().Broadcast("OnValue", true), BusSignatureError);
    // The type check comes before the observer, so the trace holds only broadcasts that were
    // accepted.
    EXPECT_EQ(observed, 0);
}

// --- process-wide instance ---

TEST_F(EventBusTest, ClearDropsRegistrationsButKeepsTheTrace) {
    int observed = 0;
    engine::SetJsonObserver([&](std::string_view, const std::vector<nlohmann::json>&) { ++observed; });
    Probe p = MakeProbe("p");
    Bus().Subscribe("OnValue", &p, &Probe::OnValue);
    Bus().Subscribe("OnPing", &p, &Probe::OnPing);
    Bus().Clear();
    EXPECT_FALSE(Bus().HasEvent("OnValue"));
    EXPECT_EQ(Bus().HandlerCount("OnPing"), 0u);
    // Clear dropped the int parameter list too, so a string passes without an exception.
    Bus().Broadcast("OnValue", std::string("other type is fine now"));
    EXPECT_TRUE(journal.empty());
    // The broadcast after Clear was still observed: only the registrations went.
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(&Bus(), &engine::Bus());
}

}  // namespace

// --- typed events ---

namespace {
// A typed event ties a name to its parameter types in a constant, so a misuse is found while
// compiling. The name is the same string that untyped calls use.
constexpr engine::Event<int, bool> OnTypedPair{"OnPair"};
constexpr engine::Event<std::int64_t> OnTypedBig{"OnBig"};
constexpr engine::Event<std::string> OnTypedText{"OnText"};
constexpr engine::Event<const Probe*> OnTypedProbe{"OnProbe"};

// True if the call would compile, which lets the refusals below be asserted without breaking the
// build. This works only while Subscribe rejects a bad handler in its constraints; a static_assert
// inside its body would not make the concept false.
template <class E, class M>
concept Subscribable = requires(E event, Probe* probe, M method) {
    Bus().Subscribe(event, probe, method);
};
// The arguments are variables here and not constants, so narrowing is judged by their types alone.
template <class E, class... Args>
concept Broadcastable = requires(E event, Args... args) {
    Bus().Broadcast(event, args...);
};
}  // namespace

// A handler or a broadcast that does not fit the event's types is refused when the code compiles.
static_assert(Subscribable<decltype(OnTypedPair), decltype(&Probe::OnPair)>);
static_assert(!Subscribable<decltype(OnTypedPair), decltype(&Probe::OnValue)>);
// The match is exact for handlers: one that takes an int may not receive a 64-bit value, although
// the reverse conversion is allowed for a broadcast.
static_assert(!Subscribable<decltype(OnTypedBig), decltype(&Probe::OnValue)>);
static_assert(Subscribable<decltype(OnTypedText), decltype(&Probe::OnText)>);
static_assert(Broadcastable<decltype(OnTypedPair), int, bool>);
static_assert(!Broadcastable<decltype(OnTypedPair), int>);
static_assert(!Broadcastable<decltype(OnTypedPair), bool, int>, "an int does not narrow to a bool");
static_assert(!Broadcastable<decltype(OnTypedPair), double, bool>);
static_assert(Broadcastable<decltype(OnTypedBig), int>, "an int widens to the event's type");
static_assert(!Broadcastable<decltype(OnTypedBig), double>);
// A literal fits a typed string event because it is converted to the event's type, whereas an
// untyped broadcast of "x" to a string handler throws.
static_assert(Broadcastable<decltype(OnTypedText), const char*>);
static_assert(!Broadcastable<decltype(OnTypedText), int>);
// A null pointer converts to the event's pointer type, while a pointer to an unrelated type does
// not.
static_assert(Broadcastable<decltype(OnTypedProbe), std::nullptr_t>);
static_assert(!Broadcastable<decltype(OnTypedProbe), int*>);

TEST_F(EventBusTest, TypedEventsShareTheNameWithUntypedUse) {
    Probe p = MakeProbe("p");
    Bus().Subscribe(OnTypedPair, &p, &Probe::OnPair);
    Bus().Subscribe(OnTypedBig, &p, &Probe::OnBig);
    Bus().Broadcast(OnTypedPair, 2, true);
    // The plain 5 is converted to 64 bits before it is sent. Sent by name alone it would go as an
    // int and be refused.
    Bus().Broadcast(OnTypedBig, 5);
    // Reaches the handler subscribed through the typed event, since both forms lead to one
    // registration list.
    Bus().Broadcast("OnPair", 4, false);
    EXPECT_EQ(journal, (Journal{"p:2T", "p:5", "p:4F"}));
    EXPECT_EQ(Bus().HandlerCount(OnTypedPair), 1u);
    // Untyped use of the name is still checked when it runs.
    EXPECT_THROW(Bus().Broadcast("OnPair", 4), BusSignatureError);
    EXPECT_THROW(Bus().Subscribe("OnBig", &p, &Probe::OnValue), BusSignatureError);
    Bus().Unsubscribe(OnTypedPair, &p, &Probe::OnPair);
    EXPECT_FALSE(Bus().HasEvent(OnTypedPair));
}
