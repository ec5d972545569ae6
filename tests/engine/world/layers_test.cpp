/*
 * Checks the table that maps layer names to numbers and the bit masks built from them. Lookups run
 * both ways, masks are compared with hand-built bits, and refused names are counted by the lines
 * logged between Log::BeginCapture and Log::EndCapture. The table is shared, so the fixture resets
 * it after each test.
 */
#include "engine/world/layers.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

using namespace engine;

namespace {
struct WorldLayersTest : ::testing::Test {
    // A name added by Register would otherwise still be known to the next test.
    void TearDown() override { Layers::Reset(); }
};
}  // namespace

TEST_F(WorldLayersTest, TheGamesLayersAreKnownFromTheStart) {
    struct Case {
        const char* name;
        int layer;
    };
    for (const Case& c : {Case{"Default", 0}, Case{"Node", 6}, Case{"UserNode", 7}, Case{"NodeSlot", 8}}) {
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
    }
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
}

TEST_F(WorldLayersTest, MasksCombineNamedLayersAndSkipUnknownOnes) {
    EXPECT_EQ(Layers::Mask({"Node", "NodeSlot"}), (1 << 6) | (1 << 8));
    Log::BeginCapture();
    // The unknown name adds no bit but logs one line, which leaves 1 << 7 = 128.
    EXPECT_EQ(Layers::Mask({"UserNode", "Typo"}), 1 << 7);
    auto lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Typo"), std::string::npos);
    EXPECT_TRUE(Layers::InMask(6, Layers::Mask({"Node"})));
    EXPECT_FALSE(Layers::InMask(7, Layers::Mask({"Node"})));
    EXPECT_TRUE(Layers::InMask(31, Layers::kEverything));
    // Only 0 to 31 can be in a mask; even the full mask holds neither -1 nor 32.
    EXPECT_FALSE(Layers::InMask(-1, Layers::kEverything));
    EXPECT_FALSE(Layers::InMask(32, Layers::kEverything));
}

TEST_F(WorldLayersTest, ContentCanNameMoreLayers) {
    EXPECT_TRUE(Layers::Register("Effects", 12));
    EXPECT_EQ(Layers::NameToLayer("Effects"), 12);
    // Renaming moves the name: one name, one layer.
    EXPECT_TRUE(Layers::Register("Effects", 13));
    EXPECT_EQ(Layers::NameToLayer("Effects"), 13);
    EXPECT_EQ(Layers::LayerToName(12), "");
    Log::BeginCapture();
    EXPECT_FALSE(Layers::Register("Far", 40));
    EXPECT_EQ(Log::EndCapture().size(), 1u);
    EXPECT_EQ(Layers::NameToLayer("Far"), -1);
}
