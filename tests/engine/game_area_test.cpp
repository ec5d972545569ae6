// The window's game area: the portrait rectangle kept inside a drawable of any shape.
#include "engine/hosts/game_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

TEST(GameArea, FitsTheLargestRectangleOfTheGamesProportionsCentred) {
    struct Case {
        const char* name;
        int width, height, aspectWidth, aspectHeight;
        // Offset of the area's corner inside the drawable, then its size. Empty braces mean all
        // zeros.
        GameArea expected;
    };
    // The tighter side decides the size. For 1000 by 1000 at 540:960 the width is 1000 * 540 / 960
    // = 562.5, cut to 562, and the offset is (1000 - 562) / 2 = 219.
    const std::vector<Case> cases = {
        {"the game's own shape fills it", 540, 960, 540, 960, {0, 0, 540, 960}},
        {"the same shape at twice the pixels (high DPI)", 1080, 1920, 540, 960, {0, 0, 1080, 1920}},
        {"square: bars left and right, the width rounded down", 1000, 1000, 540, 960, {219, 0, 562, 1000}},
        {"wide and short", 1000, 900, 540, 960, {247, 0, 506, 900}},
        {"a square at twice the pixels", 2000, 2000, 540, 960, {437, 0, 1125, 2000}},
        {"taller than the game: bars above and below", 540, 1200, 540, 960, {0, 120, 540, 960}},
        {"other proportions kept when asked for", 600, 600, 3, 4, {75, 0, 450, 600}},
        {"no proportions: the whole drawable", 1000, 700, 0, 960, {0, 0, 1000, 700}},
        {"a sliver still has a pixel", 1, 1, 540, 960, {0, 0, 1, 1}},
        {"an empty drawable has no area", 0, 800, 540, 960, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameArea area = GameArea::Fit(c.width, c.height, c.aspectWidth, c.aspectHeight);
        EXPECT_EQ(area, c.expected) << area.x << "," << area.y << " " << area.width << "x" << area.height;
        // Covers holds exactly when there are no bars. An empty drawable of 0 by 800 is not
        // covered, since its area is all zeros.
        EXPECT_EQ(area.Covers(c.width, c.height), area == (GameArea{0, 0, c.width, c.height}));
    }
}

TEST(GameArea, PointsInsideCountFromTheAreaAndPointsOutsideStayOnItsEdge) {
    const GameArea area = GameArea::Fit(1000, 1000, 540, 960);  // {219, 0, 562, 1000}
    struct Case {
        Vec2 drawable;
        bool inside;
        Vec2 local;
    };
    // The local point is the drawable point minus 219 in x, held between 0 and the area's size:
    // 218.5 gives -0.5 and so 0. Outside points can therefore return 562 or 1000, one past the
    // last pixel.
    const std::vector<Case> cases = {
        {{500, 500}, true, {281, 500}},  // the window's centre is the area's centre
        {{219, 0}, true, {0, 0}},         {{780.5f, 999.5f}, true, {561.5f, 999.5f}},
        {{218.5f, 500}, false, {0, 500}},  // on the left bar
        {{781, 500}, false, {562, 500}},   // the right edge belongs to the bar
        {{0, -20}, false, {0, 0}},        {{2000, 1500}, false, {562, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawable.x << "," << c.drawable.y);
        EXPECT_EQ(area.Contains(c.drawable), c.inside);
        EXPECT_EQ(area.ToLocal(c.drawable), c.local);
    }
}

TEST(GameArea, BarsAreDarkAndOpaqueWhateverTheClearColour) {
    // The list includes a red with alpha 0.3, so a bar that took over the clear colour's alpha
    // would fail.
    for (Color clear : {Color::White(), Color::Hex(0xf4efe6), Color::Hex(0x14161c), Color::Clear(),
                        Color::Hex(0xff0000, 0.3f)}) {
        Color bar = GameArea::BarColor(clear);
        SCOPED_TRACE(testing::Message() << clear.r << " " << clear.g << " " << clear.b << " " << clear.a);
        EXPECT_EQ(bar.a, 1.f);
        // The brightest channel is what counts, so a strongly coloured theme is limited too.
        EXPECT_LE(std::max({bar.r, bar.g, bar.b}), 0.25f);
    }
    // Light themes keep a little of their tint, so the bars are not the same for every theme.
    EXPECT_NE(GameArea::BarColor(Color::White()), GameArea::BarColor(Color::Black()));
}

}  // namespace
}  // namespace engine
