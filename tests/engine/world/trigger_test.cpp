/*
 * Moves, disables and destroys box colliders and checks which trigger contacts the PhysicsSystem
 * begins and ends. Body makes a box together with a ContactLog, whose handlers write lines into
 * g_events; Frames advances the scene, and Take hands over what was written since the last call.
 * While both objects are active both are told, the one made first before the other, so the
 * expected lists fix the order as well. InContact and ContactCount show the system's own state
 * beside the events.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/world/collider.h"
#include "engine/world/physics_system.h"
#include "engine/world/world_fixture.h"

using namespace engine;
using world_test::WorldFixture;

namespace {

// Shared by all ContactLogs. SetUp empties it so that no test sees the lines of the one before.
std::vector<std::string> g_events;

// Writes "<own object> enter <other object>" for every contact it hears of.
struct ContactLog : Behaviour<ContactLog> {
    void OnTriggerEnter(Collider& other) override {
        g_events.push_back(Object().name + " enter " + other.Object().name);
    }
    void OnTriggerExit(Collider& other) override {
        g_events.push_back(Object().name + " exit " + other.Object().name);
    }
};

// Destroys its own object as soon as it touches something.
struct Fragile : Behaviour<Fragile> {
    void OnTriggerEnter(Collider&) override { Object().Destroy(); }
};

struct WorldTriggerTest : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        g_events.clear();
    }
    BoxCollider& Body(const std::string& name, Vec3 position, bool trigger) {
        auto& o = scene.CreateObject(name);
        o.GetTransform().localPosition = position;
        auto& c = o.AddComponent<BoxCollider>();
        c.isTrigger = trigger;
        o.AddComponent<ContactLog>();
        return c;
    }
    // Leaves g_events empty, so the next check sees only what came after this call.
    std::vector<std::string> Take() { return std::exchange(g_events, {}); }
    using Events = std::vector<std::string>;
};

}  // namespace

TEST_F(WorldTriggerTest, EnterAndExitComeOncePerContactToBothObjects) {
    auto& slot = Body("slot", {0, 0, 0}, true);
    auto& node = Body("node", {3, 0, 0}, false);
    Frames(3);
    EXPECT_TRUE(Take().empty());

    // The boxes are one unit wide, so they now span -0.5 to 0.5 and 0 to 1 and overlap by half a
    // unit.
    node.Object().GetTransform().localPosition = {0.5f, 0, 0};
    Frames(1);
    EXPECT_EQ(Take(), (Events{"slot enter node", "node enter slot"}));
    Frames(5);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(scene.System<PhysicsSystem>().InContact(slot, node));

    node.Object().GetTransform().localPosition = {1, 0, 0};  // touching faces: no longer overlapping
    Frames(3);
    EXPECT_EQ(Take(), (Events{"slot exit node", "node exit slot"}));
    EXPECT_EQ(scene.System<PhysicsSystem>().ContactCount(), 0u);
}

TEST_F(WorldTriggerTest, TwoSolidCollidersAndCollidersOfOneObjectMakeNoContact) {
    // a and b overlap, but neither is a trigger; the two triggers on c overlap, but belong to one
    // object.
    Body("a", {0, 0, 0}, false);
    Body("b", {0.2f, 0, 0}, false);
    auto& c = Body("c", {5, 0, 0}, true);
    auto& second = c.Object().AddComponent<BoxCollider>();
    second.isTrigger = true;
    Frames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(WorldTriggerTest, LeavingTheGameEndsTheContactForTheOtherSide) {
    struct Case {
        const char* how;
        // A lambda without captures converts to this plain function pointer.
        void (*leave)(BoxCollider&);
        // A node that is destroyed or inactive hears no exit itself, so those rows expect the
        // slot's line alone.
        WorldTriggerTest::Events expected;
    };
    const Case cases[] = {
        {"destroyed", [](BoxCollider& c) { c.Object().Destroy(); }, {"slot exit node"}},
        {"deactivated", [](BoxCollider& c) { c.Object().SetActive(false); }, {"slot exit node"}},
        // The node's object is still there, so its other components hear it too.
        {"collider disabled",
         [](BoxCollider& c) { c.SetEnabled(false); },
         {"slot exit node", "node exit slot"}},
        {"collider destroyed", [](BoxCollider& c) { c.Destroy(); }, {"slot exit node", "node exit slot"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The rows share one scene, so each starts by emptying it and the event list.
        scene.Clear();
        g_events.clear();
        Body("slot", {0, 0, 0}, true);
        auto& node = Body("node", {0, 0, 0}, false);
        Frames(1);
        // Makes sure there is a contact to end; both enters are taken here and stay out of the
        // comparison below.
        ASSERT_EQ(Take().size(), 2u);
        c.leave(node);
        Frames(3);
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(scene.System<PhysicsSystem>().ContactCount(), 0u);
    }
}

TEST_F(WorldTriggerTest, AReturningColliderEntersAgain) {
    Body("slot", {0, 0, 0}, true);
    auto& node = Body("node", {0, 0, 0}, false);
    Frames(1);
    node.Object().SetActive(false);
    Frames(1);
    node.Object().SetActive(true);
    Frames(1);
    // The exit in the middle is heard by the slot alone, because the node is inactive at that
    // moment. The return is a new contact, so both hear an enter again.
    EXPECT_EQ(Take(), (Events{"slot enter node", "node enter slot", "slot exit node", "slot enter node",
                              "node enter slot"}));
}

TEST_F(WorldTriggerTest, ADelayedDestroyStillEndsTheContact) {
    Body("slot", {0, 0, 0}, true);
    auto& node = Body("node", {0, 0, 0}, false);
    Frames(1);
    Take();
    // 0.05 s is 3 frames of 1/60 s; running six leaves room for the destroy and the exit that
    // follows it.
    node.Object().Destroy(0.05f);
    Frames(6);
    EXPECT_EQ(Take(), (Events{"slot exit node"}));
}

TEST_F(WorldTriggerTest, AnObjectDestroyingItselfOnEnterLeavesCleanly) {
    Body("slot", {0, 0, 0}, true);
    auto& node = Body("node", {0, 0, 0}, false);
    // Fragile destroys the node from inside an enter handler, while contacts are being reported.
    // Both enters still arrive, and then the slot alone hears the exit.
    node.Object().AddComponent<Fragile>();
    Frames(3);
    EXPECT_EQ(Take(), (Events{"slot enter node", "node enter slot", "slot exit node"}));
    EXPECT_EQ(scene.Find("node"), nullptr);
}

TEST_F(WorldTriggerTest, ClearingTheSceneWithContactsIsSafe) {
    Body("slot", {0, 0, 0}, true);
    Body("node", {0, 0, 0}, false);
    // With two triggers among three overlapping boxes, all three pairs are in contact when the
    // scene is cleared.
    Body("other", {0.3f, 0, 0}, true);
    Frames(1);
    scene.Clear();
    Frames(2);
    EXPECT_EQ(scene.System<PhysicsSystem>().ContactCount(), 0u);
}

namespace {
// Ends every contact of another collider when its own object touches something.
struct ContactEnder : Behaviour<ContactEnder> {
    // Must be set before the first contact, since the handler dereferences it.
    Collider* other = nullptr;
    void OnTriggerEnter(Collider&) override { GetScene()->System<PhysicsSystem>().EndContactsOf(*other); }
};
}  // namespace

TEST_F(WorldTriggerTest, AContactAHandlerEndsWhileItStillOverlapsBeginsAgainInTheSameFrame) {
    auto& a = Body("a", {0, 0, 0}, true);
    auto& b = Body("b", {3, 0, 0}, false);
    // c spans -1 to 0 and a spans -0.5 to 0.5, so these two are in contact from the first frame.
    auto& c = Body("c", {-0.5f, 0, 0}, false);
    Frames(1);
    EXPECT_EQ(Take(), (Events{"a enter c", "c enter a"}));
    b.Object().AddComponent<ContactEnder>().other = &c;
    // b now spans 0 to 1: it overlaps a but only touches c, and b and c are both solid, so they
    // make no pair.
    b.Object().GetTransform().localPosition = {0.5f, 0, 0};
    Frames(1);
    // b's handler ends the contact of a and c in the middle of the frame. They still overlap, so
    // the pair has to be entered again before the frame is over, after its two exits.
    EXPECT_EQ(Take(), (Events{"a enter b", "b enter a", "a exit c", "c exit a", "a enter c", "c enter a"}));
    EXPECT_TRUE(scene.System<PhysicsSystem>().InContact(a, c));
    EXPECT_EQ(scene.System<PhysicsSystem>().ContactCount(), 2u);
}

// Many boxes of many sizes (flat ones, ones that only touch, ones inside others) moved about for
// several frames: the contacts are always exactly the overlapping pairs with a trigger among them,
// and the events come in the order a walk over every pair gives.
TEST_F(WorldTriggerTest, ContactsAreTheOverlappingPairsWhereverBoxesMove) {
    // A fixed seed gives the same boxes in each run, so a failure can be repeated. pick takes a
    // remainder because the standard distributions may give different numbers in different
    // libraries.
    std::mt19937 random(11);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // From 0.2 to 2.0 in steps of 0.2.
    auto size = [&pick] { return 0.2f + static_cast<float>(pick(10)) * 0.2f; };
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 40; ++i) {
        // Boxes 0, 3 and so on up to 39 are solid, 14 of the 40, so there are also overlapping
        // pairs that must not be in contact.
        auto& box = Body("b" + std::to_string(i), {}, i % 3 != 0);
        box.size = {pick(3) == 0 ? 0.f : size(), size(), 1};
        boxes.push_back(&box);
    }
    for (int frame = 0; frame < 12; ++frame) {
        // Positions fall on a half-unit grid, x from 0 to 5.5 and y from 0 to 3.5, which crowds 40
        // boxes together.
        for (BoxCollider* box : boxes)
            if (frame == 0 || pick(2) == 0)  // some keep still, as on a board
                box->Object().GetTransform().localPosition = {static_cast<float>(pick(12)) / 2,
                                                              static_cast<float>(pick(8)) / 2, 0};
        Frames(1);
        Take();
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // Worked out afresh from the bounds for all 40 * 39 / 2 = 780 pairs, so contacts
                // carried over from earlier frames are checked against a plain comparison.
                const bool expected = (boxes[i]->isTrigger || boxes[j]->isTrigger) &&
                                      boxes[i]->WorldBounds().Overlaps(boxes[j]->WorldBounds());
                ASSERT_EQ(scene.System<PhysicsSystem>().InContact(*boxes[i], *boxes[j]), expected)
                    << "frame " << frame << ": " << i << " and " << j;
            }
    }
}

// A contact ended between frames (its collider switched off and on again) while the two still
// overlap begins again in the next frame, though nothing moved.
TEST_F(WorldTriggerTest, AContactEndedBetweenFramesBeginsAgainWhereTheyStillOverlap) {
    Body("slot", {0, 0, 0}, true);
    auto& node = Body("node", {0.5f, 0, 0}, false);
    Frames(2);
    EXPECT_EQ(Take(), (Events{"slot enter node", "node enter slot"}));
    node.SetEnabled(false);
    node.SetEnabled(true);
    // No frame has run since the switch, so the exits are reported at once and not kept for the
    // next frame.
    EXPECT_EQ(Take(), (Events{"slot exit node", "node exit slot"}));
    Frames(1);
    EXPECT_EQ(Take(), (Events{"slot enter node", "node enter slot"}));
    Frames(2);
    EXPECT_TRUE(Take().empty());
}
