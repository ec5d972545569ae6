// Pictures drawn through the software renderer, checked pixel by pixel.
#ifdef MERGELINE_HAVE_SDL

#include "engine/hosts/sdl/picture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/drawing/draw_list.h"
#include "engine/hosts/sdl/sdl_canvas.h"

namespace engine {
namespace {

// The background in most tests, so a pixel that still reads white is taken as not drawn on.
const Color kWhite = Color::White();
const Color kRed{1, 0, 0, 1};
// Dark grey, 32 of 255 in each channel and so 223 steps from white. A glyph's edge pixel passes
// the 8-step limit in FindInk once it is about 4 percent covered, so thin antialiased edges count
// as ink too.
const Color kInk = Color::Hex(0x202020);

// Compares channel by channel, alpha included. The default allows two 8-bit steps, because a
// colour such as 0.5 has no exact 8-bit value. A NaN in either colour makes the comparison false,
// so it reads as not near.
bool Near(Color a, Color b, float tolerance = 2.f / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Bounding box of every pixel that differs from the background; width < 0 when there is none.
struct Ink {
    // The start values are inverted so that the first pixel found sets both ends through min and
    // max. right and bottom are inclusive: a width in pixels is right - left + 1. With no ink the
    // box stays inverted, which is why tests check Any() or count before trusting the edges.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    bool Any() const { return count > 0; }
    // The mean of two inclusive pixel indices: columns 10 to 19 give 14.5, half a pixel less than
    // the geometric middle 15. The tolerances of the centring tests are wide enough to absorb
    // that.
    float CenterX() const { return (left + right) / 2.f; }
};

// Scans the half-open region from (fromX, fromY) up to, but not including, (toX, toY). The region
// is not clamped to the picture here, so callers pass limits that lie inside it.
Ink FindInk(const PicturePixels& pixels, Color background, int fromX = 0, int fromY = 0, int toX = -1,
            int toY = -1) {
    Ink ink;
    // A negative limit stands for the picture's far edge. Zero is a real limit and gives an empty
    // region with no ink.
    if (toX < 0) toX = pixels.width;
    if (toY < 0) toY = pixels.height;
    for (int y = fromY; y < toY; ++y)
        for (int x = fromX; x < toX; ++x)
            if (!Near(pixels.At(x, y), background, 8.f / 255)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    return ink;
}

// Names a whole pixel, not a position: pixel 20 covers 20 to 21 in the float coordinates the draw
// list takes.
struct Point {
    int x, y;
};

// A rect at x 20 with width 40 covers columns 20 to 59, and y 30 with height 20 covers rows 30 to
// 49. The points are the last pixels inside and their direct neighbours outside, so a shift of one
// pixel or a softened edge fails.
TEST(Picture, FilledRectCoversExactlyItsPixels) {
    DrawList list;
    list.FillRect({20, 30, 40, 20}, kRed);
    PicturePixels pixels = Picture::Render(list, 100, 100, kWhite);
    // The size must hold before pixels are sampled, so a mismatch ends the test here.
    ASSERT_EQ(pixels.width, 100);
    ASSERT_EQ(pixels.height, 100);
    for (Point p : {Point{20, 30}, Point{59, 30}, Point{20, 49}, Point{59, 49}, Point{40, 40}})
        EXPECT_TRUE(Near(pixels.At(p.x, p.y), kRed)) << p.x << "," << p.y;
    for (Point p : {Point{19, 30}, Point{60, 30}, Point{20, 29}, Point{20, 50}, Point{5, 5}, Point{90, 90}})
        EXPECT_TRUE(Near(pixels.At(p.x, p.y), kWhite)) << p.x << "," << p.y;
}

TEST(Picture, RoundedCornersStayBackgroundWhileEdgesFill) {
    DrawList list;
    list.FillRect({10, 10, 80, 80}, kRed, 20);
    PicturePixels pixels = Picture::Render(list, 100, 100, kWhite);
    for (Point corner : {Point{10, 10}, Point{89, 10}, Point{10, 89}, Point{89, 89}, Point{13, 13}})
        EXPECT_TRUE(Near(pixels.At(corner.x, corner.y), kWhite)) << corner.x << "," << corner.y;
    for (Point edge : {Point{50, 10}, Point{10, 50}, Point{89, 50}, Point{50, 89}, Point{50, 50},
                       Point{20, 20}, Point{11, 29}, Point{29, 11}})
        EXPECT_TRUE(Near(pixels.At(edge.x, edge.y), kRed)) << edge.x << "," << edge.y;
}

// The bar's centre is (10 + 40, 48 + 2) = (50, 50), so the turn leaves the middle in place. With y
// pointing down, a clockwise turn of 45 degrees moves the right end (85, 50) to about (75, 75).
// The cases at 0 and 90 look the same for either direction; only the two at 45 and -45 tell
// clockwise from anticlockwise.
TEST(Picture, RotationTurnsClockwiseAboutTheCentre) {
    struct Case {
        float degrees;
        std::vector<Point> filled, empty;
    };
    // A bar 80 x 4 through the middle of the picture.
    const std::vector<Case> cases = {
        {0, {{15, 50}, {85, 50}}, {{50, 15}, {50, 85}}},
        {90, {{50, 15}, {50, 85}}, {{15, 50}, {85, 50}}},
        {45, {{25, 25}, {75, 75}}, {{75, 25}, {25, 75}, {15, 50}}},
        {-45, {{75, 25}, {25, 75}}, {{25, 25}, {75, 75}}},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.FillRect({10, 48, 80, 4}, kRed, 0, c.degrees);
        PicturePixels pixels = Picture::Render(list, 100, 100, kWhite);
        for (Point p : c.filled)
            EXPECT_TRUE(Near(pixels.At(p.x, p.y), kRed)) << c.degrees << ": " << p.x << "," << p.y;
        // The empty points catch a bar drawn unturned or turned the other way, which the filled
        // points alone might not explain.
        for (Point p : c.empty)
            EXPECT_TRUE(Near(pixels.At(p.x, p.y), kWhite)) << c.degrees << ": " << p.x << "," << p.y;
    }
}

// Shapes are built from several pieces; where pieces overlap a translucent colour would show darker
// seams, where they leave gaps lighter ones.
TEST(Picture, TranslucentShapesBlendOnceEverywhere) {
    // Half red over white gives red 1 and green and blue 0.5. A pixel blended twice would have
    // 0.25 in green and blue, and a gap would leave 1, so both faults are about 64 steps or more
    // away from the expected colour.
    const Color half = kRed.WithAlpha(0.5f);
    const Color expected{1, 0.5f, 0.5f, 1};
    struct Case {
        const char* name;
        // A plain function pointer, which works because the lambdas below capture nothing. A case
        // that needs a local variable would need another type here.
        void (*draw)(DrawList&, Color);
        int fromX, fromY, toX, toY;  // a region well inside the shape
    };
    const Case cases[] = {
        {"upright rounded rect",
         [](DrawList& l, Color c) {
             // The region starts at pixel 20, whose middle is about 27.6 from the arc centre at
             // (40, 40). That is inside the radius of 30, so the test area crosses the corner
             // pieces as well as the middle.
             l.FillRect({10, 10, 180, 180}, c, 30);
         },
         20, 20, 180, 180},
        {"turned rounded rect",
         [](DrawList& l, Color c) {
             // The region's corners are about 56.6 from the centre (100, 100), less than the 70 to
             // the nearest side of the square, so they stay inside at whatever angle it is turned.
             l.FillRect({30, 30, 140, 140}, c, 25, 20);
         },
         60, 60, 140, 140},
        {"circle",
         [](DrawList& l, Color c) {
             // The region's corners are about 70.7 from the centre, inside the radius of 80.
             l.FillCircle({100, 100}, 80, c);
         },
         50, 50, 150, 150},
        {"polyline with joints",
         [](DrawList& l, Color c) {
             // The region surrounds the joint at (100, 100), where the horizontal and the vertical
             // piece, each 30 thick, overlap. Its lower right quarter lies beyond the ends of both
             // pieces and is filled only by the joint: its far corner pixel is about 13.4 away,
             // within the half thickness of 15.
             l.Polyline({{20, 100}, {100, 100}, {100, 20}, {180, 60}}, 30, c);
         },
         90, 90, 110, 110},
    };
    for (const Case& c : cases) {
        DrawList list;
        c.draw(list, half);
        PicturePixels pixels = Picture::Render(list, 200, 200, kWhite);
        // Wrong pixels are counted instead of reported one by one, so a seam shows up as a single
        // failure with its size.
        int wrong = 0;
        for (int y = c.fromY; y < c.toY; ++y)
            for (int x = c.fromX; x < c.toX; ++x)
                if (!Near(pixels.At(x, y), expected, 3.f / 255)) ++wrong;
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// The region passed to FindInk is the text's box, 20 to 180 by 30 to 90. If the whole picture
// holds no more ink than that region, nothing was drawn outside it. The minimum of 100 pixels
// keeps an empty picture from passing.
TEST(Picture, TextInksInsideItsRectOnly) {
    DrawList list;
    const Rect box{20, 30, 160, 60};
    list.Text("2048", "", 40, kInk, box, {}, true);
    PicturePixels pixels = Picture::Render(list, 200, 120, kWhite);
    Ink inside = FindInk(pixels, kWhite, 20, 30, 180, 90);
    EXPECT_GT(inside.count, 100);
    EXPECT_EQ(FindInk(pixels, kWhite).count, inside.count) << "ink outside the text rect";
    // Centred: the ink sits in the middle of the box, horizontally and vertically.
    EXPECT_NEAR(inside.CenterX(), box.x + box.width / 2, 4);
    // The expected middle is (100, 60). The vertical limit is the looser one.
    EXPECT_NEAR((inside.top + inside.bottom) / 2.f, box.y + box.height / 2, 6);
}

// Every flag is compared for equality, so a text must be near the sides it is aligned to and also
// clear of the opposite ones. Text stretched over the whole box would fail.
TEST(Picture, TextAlignmentPlacesTheInk) {
    struct Case {
        TextAlignment alignment;
        bool nearLeft, nearRight, nearTop, nearBottom;
    };
    using H = HorizontalAlign;
    using V = VerticalAlign;
    const Case cases[] = {
        {{H::Left, V::Top}, true, false, true, false},
        {{H::Right, V::Top}, false, true, true, false},
        {{H::Left, V::Bottom}, true, false, false, true},
        {{H::Right, V::Bottom}, false, true, false, true},
    };
    // The box spans 10 to 290 by 10 to 190. With a slack of 12, near left means ink starting at 21
    // or less, and near right means ink ending at 279 or more.
    const Rect box{10, 10, 280, 180};
    for (const Case& c : cases) {
        DrawList list;
        list.Text("Level 12", "", 32, kInk, box, c.alignment);
        Ink ink = FindInk(Picture::Render(list, 300, 200, kWhite), kWhite);
        // Without ink the edges keep their start values and the comparisons below would mean
        // nothing.
        ASSERT_TRUE(ink.Any());
        const int slack = 12;  // glyph side bearings and the font's ascent above the caps
        EXPECT_EQ(ink.left - box.x < slack, c.nearLeft) << ink.left;
        EXPECT_EQ(box.x + box.width - ink.right < slack, c.nearRight) << ink.right;
        EXPECT_EQ(ink.top - box.y < slack, c.nearTop) << ink.top;
        EXPECT_EQ(box.y + box.height - ink.bottom < slack, c.nearBottom) << ink.bottom;
    }
}

// The long middle line sets the width of the block. If only the block were centred and its lines
// started at its left edge, the two short lines would sit well to the left of 150.
TEST(Picture, MultiLineTextCentresEveryLine) {
    DrawList list;
    list.Text("1\n1111111\n1", "", 24, kInk, {0, 0, 300, 200});
    PicturePixels pixels = Picture::Render(list, 300, 200, kWhite);
    Ink all = FindInk(pixels, kWhite);
    ASSERT_TRUE(all.Any());
    // Splits the inked height into three bands, one per line. With ink from row 60 to row 140 a
    // third is 26, and the bands are 60 to 86, 86 to 114 and 114 to 141; what the division drops
    // goes to the middle band. The last band ends at bottom + 1 because bottom is inclusive.
    int third = (all.bottom - all.top) / 3;
    Ink first = FindInk(pixels, kWhite, 0, all.top, 300, all.top + third);
    Ink middle = FindInk(pixels, kWhite, 0, all.top + third, 300, all.bottom - third);
    Ink last = FindInk(pixels, kWhite, 0, all.bottom - third, 300, all.bottom + 1);
    // Also shows that the bands separated the lines: a first band that caught part of the long
    // line would be as wide as the middle one.
    EXPECT_LT(first.right - first.left, middle.right - middle.left);
    EXPECT_NEAR(first.CenterX(), 150, 3);
    EXPECT_NEAR(middle.CenterX(), 150, 3);
    EXPECT_NEAR(last.CenterX(), 150, 3);
}

// Ties what MeasureText reports to what Draw puts on the same canvas. The measure must be large
// enough to hold the ink, yet not more than a quarter wider than it.
TEST(Picture, MeasuredTextHoldsItsInk) {
    Picture picture(400, 200);
    ASSERT_TRUE(picture.Ok());
    Vec2 one = picture.Canvas()->MeasureText("Best 4096", "", 30, true);
    Vec2 two = picture.Canvas()->MeasureText("Best 4096\nBest", "", 30, true);
    // The second line is shorter, so the width must stay that of the longer line, exactly, while
    // the height grows to nearly double or more.
    EXPECT_EQ(two.x, one.x);
    EXPECT_GT(two.y, one.y * 1.8f);
    DrawList list;
    list.Text("Best 4096", "", 30, kInk, {0, 0, 400, 200}, {}, true);
    picture.Draw(list, kWhite);
    Ink ink = FindInk(picture.Pixels(), kWhite);
    // The + 1 turns the inclusive edges into a count of pixels, which is what the measured size is
    // compared with.
    EXPECT_LE(ink.right - ink.left + 1, one.x);
    EXPECT_GT(ink.right - ink.left + 1, one.x * 0.8f);
    EXPECT_LE(ink.bottom - ink.top + 1, one.y);
}

// Ten digits in one line are much wider than high, and a quarter turn swaps the two. Only the
// proportions of the ink are compared, so the test does not depend on the font's exact size.
TEST(Picture, RotatedTextTurnsItsInk) {
    DrawList upright, turned;
    upright.Text("1111111111", "", 20, kInk, {0, 0, 200, 200});
    turned.Text("1111111111", "", 20, kInk, {0, 0, 200, 200}, {}, false, 90);
    Ink wide = FindInk(Picture::Render(upright, 200, 200, kWhite), kWhite);
    Ink tall = FindInk(Picture::Render(turned, 200, 200, kWhite), kWhite);
    ASSERT_TRUE(wide.Any() && tall.Any());
    EXPECT_GT(wide.right - wide.left, 3 * (wide.bottom - wide.top));
    EXPECT_GT(tall.bottom - tall.top, 3 * (tall.right - tall.left));
}

// Both texts name the same missing font, yet a single line may be logged: the failure has to be
// remembered between commands of a list.
TEST(Picture, UnreadableFontFallsBackToTheDefaultOnce) {
    Log::BeginCapture();
    DrawList list;
    list.Text("7", "/no/such/font.ttf", 40, kInk, {0, 0, 100, 100});
    list.Text("8", "/no/such/font.ttf", 40, kInk, {0, 0, 100, 100});
    PicturePixels pixels = Picture::Render(list, 100, 100, kWhite);
    // The capture ends before the first ASSERT, since a failed ASSERT leaves the test at once and
    // would otherwise leave the capture running for the tests after it.
    std::vector<std::string> lines = Log::EndCapture();
    EXPECT_TRUE(FindInk(pixels, kWhite).Any());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/no/such/font.ttf"), std::string::npos);
}

// One picture, and so one cache, is used for the whole test. A static Render for each text would
// start with an empty cache and check nothing.
TEST(Picture, TextCacheStaysBoundedAndKeepsDrawing) {
    Picture picture(200, 100);
    ASSERT_TRUE(picture.Ok());
    // Fifty more texts than the cache may hold, each different through its number, so entries have
    // to make way.
    const std::size_t distinct = SdlTextCache::kTextCapacity + 50;
    for (std::size_t i = 0; i < distinct; ++i) {
        DrawList list;
        list.Text(std::to_string(i), "", 20, kInk, {0, 0, 200, 100});
        picture.Draw(list, kWhite);
    }
    EXPECT_LE(picture.Canvas()->TextCache().CachedTextCount(), SdlTextCache::kTextCapacity);
    // The very first texts were evicted; drawing one again renders it anew.
    DrawList again;
    again.Text("0", "", 20, kInk, {0, 0, 200, 100});
    picture.Draw(again, kWhite);
    EXPECT_TRUE(FindInk(picture.Pixels(), kWhite).Any());
}

// A text whose size changes from one list to the next is drawn from a size already drawn, scaled;
// the canvas says so, and the same list drawn again (as the window then does) is the exact picture a
// fresh canvas draws. A text new in its list, or at the size of the list before, is always exact.
TEST(Picture, TextChangingSizeIsDrawnFromANearbySizeUntilItStops) {
    // Text, box and alignment stay fixed, so that size is the only thing that differs between two
    // lists.
    auto list = [](int size) {
        DrawList l;
        l.Text("128", "", size, kInk, {0, 0, 300, 200}, {}, true);
        return l;
    };
    // Renders on a new canvas with no earlier list behind it. Its bytes are the reference for an
    // exact picture, compared with no tolerance.
    auto fresh = [](const DrawList& l) { return Picture::Render(l, 300, 200, kWhite).rgba; };
    Picture picture(300, 200);
    ASSERT_TRUE(picture.Ok());
    picture.Draw(list(100), kWhite);
    EXPECT_FALSE(picture.Canvas()->DrewStandIns()) << "new in its list";
    EXPECT_EQ(picture.Pixels().rgba, fresh(list(100)));
    // Read after the first draw, when the font for size 100 is open, as the base for the check
    // after the loop.
    const std::size_t fonts = picture.Canvas()->Figures().fonts;
    for (int size : {97, 94, 91, 88}) {
        SCOPED_TRACE(size);
        picture.Draw(list(size), kWhite);
        EXPECT_TRUE(picture.Canvas()->DrewStandIns());
        const Ink ink = FindInk(picture.Pixels(), kWhite);
        const Ink exact = FindInk(Picture::Render(list(size), 300, 200, kWhite), kWhite);
        EXPECT_NEAR(ink.right - ink.left, exact.right - exact.left, 3) << "as wide as the exact text";
        EXPECT_NEAR(ink.bottom - ink.top, exact.bottom - exact.top, 3);
    }
    // Checked before the list is drawn again below, since that exact draw is free to open a font
    // at size 88.
    EXPECT_EQ(picture.Canvas()->Figures().fonts, fonts) << "drawn from the size already open";
    // The loop's last list was already at size 88, so nothing changes any more and the exact text
    // is due.
    picture.Draw(list(88), kWhite);
    EXPECT_FALSE(picture.Canvas()->DrewStandIns()) << "the same size as the list before";
    EXPECT_EQ(picture.Pixels().rgba, fresh(list(88)));
}

// The canvas's textures stay within their budgets of pixel bytes over many different shapes, and a
// shape too large for its budget is still drawn (from a texture made for that list alone) exactly as
// a fresh canvas draws it. At rest only what the last list used is kept, and no font stays open.
TEST(Picture, CanvasTexturesStayWithinTheirBudgetsAndAtRestKeepOnlyThePicturesOwn) {
    using canvas::CanvasTextures;
    // Kept for all sixty lists, because the budgets limit what one canvas gathers over time.
    Picture picture(1080, 1920);
    ASSERT_TRUE(picture.Ok());
    // The figures report one total, so it is held against the sum of the four budgets and not
    // against each one.
    const std::size_t budget = CanvasTextures::kSizedBudget + CanvasTextures::kShapeBudget +
                               CanvasTextures::kCornerBudget + SdlTextCache::kTextBudget;
    // Each round asks for a new size of everything: squares from 600 to 659, corner radii from 10
    // to 69 and text from 40 to 99. Keeping a full texture for every square, at four bytes a
    // pixel, would alone take about 95 million bytes.
    for (int i = 0; i < 60; ++i) {
        DrawList l;
        l.FillRect({0, 0, 1080, 1920}, kWhite);
        l.FillRect({20, 20, 600.f + i, 600.f + i}, kRed.WithAlpha(0.5f), 30);  // a translucent shape
        l.FillRect({700, 20, 200, 200}, Color::Hex(0x3060c0), 10.f + i);       // an opaque corner disc
        l.Text(std::to_string(i), "", 40 + i, kInk, {0, 1000, 1080, 200});
        picture.Draw(l, kWhite);
        // Checked after every list, not only at the end, so that a passing peak is caught as well.
        ASSERT_LE(picture.Canvas()->Figures().textureBytes, budget) << i;
    }
    // The translucent fill spans the whole picture and is the shape too large for its budget.
    // Black at 0.4 over white leaves 0.6 in each colour channel.
    DrawList shade;
    shade.FillRect({0, 0, 1080, 1920}, kWhite);
    shade.FillRect({0, 0, 1080, 1920}, Color::Black().WithAlpha(0.4f), 0);
    shade.Text("OUT OF MOVES", "", 80, kInk, {0, 800, 1080, 200});
    picture.Draw(shade, kWhite);
    EXPECT_EQ(picture.Pixels().rgba, Picture::Render(shade, 1080, 1920, kWhite).rgba);
    // Drops what the last list did not use. One text line remains because that list drew just one,
    // and the sixty number texts are gone.
    picture.Canvas()->DropUnused();
    const SdlCanvas::CacheFigures rest = picture.Canvas()->Figures();
    EXPECT_EQ(rest.fonts, 0u);
    EXPECT_EQ(rest.textLines, 1u) << "the shade's one line";
    // Drawing after the drop must succeed with what was kept, or make the rest anew, and still
    // give the same bytes.
    picture.Draw(shade, kWhite);
    EXPECT_EQ(picture.Pixels().rgba, Picture::Render(shade, 1080, 1920, kWhite).rgba) << "redrawn at rest";
}

// Pixel (60, 10) lies inside the second clip but outside the first, and (10, 10) the other way
// round; both stay white only if the clips are intersected. (60, 95) shows that the pop restores
// the outer clip and does not remove clipping altogether.
TEST(Picture, ClipsIntersectAndPopBack) {
    DrawList list;
    list.PushClip({0, 0, 60, 100});
    list.PushClip({40, 0, 60, 50});  // together: 40..60 x 0..50
    list.FillRect({0, 0, 100, 100}, kRed);
    list.PopClip();
    list.FillRect({0, 90, 100, 10}, kRed);  // back to the outer clip: 0..60
    list.PopClip();
    list.PopClip();  // unmatched, ignored
    // Drawn after the unmatched pop. It lies outside both earlier clips, so it shows only if
    // clipping has really ended.
    list.FillRect({90, 0, 10, 10}, kRed);
    PicturePixels pixels = Picture::Render(list, 100, 100, kWhite);
    for (Point p : {Point{45, 10}, Point{59, 49}, Point{10, 95}, Point{59, 95}, Point{95, 5}})
        EXPECT_TRUE(Near(pixels.At(p.x, p.y), kRed)) << p.x << "," << p.y;
    for (Point p : {Point{39, 10}, Point{60, 10}, Point{45, 50}, Point{60, 95}, Point{10, 10}})
        EXPECT_TRUE(Near(pixels.At(p.x, p.y), kWhite)) << p.x << "," << p.y;
}

// Each source pixel is stretched over about 40 x 40 pixels. The samples are taken 5 pixels from
// the corners, and the wider tolerance of 0.1 leaves room for scaling that mixes neighbours.
TEST(Picture, ImagesDrawTheirPixelsAndFollowReRegistration) {
    // 2 x 2: red, green / blue, transparent.
    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    // The library is shared by the whole program, so the name is removed again at the end of the
    // test.
    ASSERT_TRUE(ImageLibrary::Register("test.quad", 2, 2, rgba));
    Picture picture(100, 100);
    DrawList list;
    list.Image("test.quad", {10, 10, 80, 80});
    picture.Draw(list, kWhite);
    PicturePixels first = picture.Pixels();
    EXPECT_TRUE(Near(first.At(15, 15), kRed, 0.1f));
    EXPECT_TRUE(Near(first.At(85, 15), Color{0, 1, 0}, 0.1f));
    EXPECT_TRUE(Near(first.At(15, 85), Color{0, 0, 1}, 0.1f));
    EXPECT_TRUE(Near(first.At(85, 85), kWhite, 0.1f));
    EXPECT_TRUE(Near(first.At(5, 5), kWhite));

    std::vector<std::uint8_t> green(4 * 4, 0);
    // Four bytes a pixel: offset 1 is green and offset 3 is alpha, so every pixel becomes opaque
    // green.
    for (std::size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    // Same name, same size, same list and same canvas: only the pixels differ. A texture the
    // canvas kept from the first draw must not be used again.
    ASSERT_TRUE(ImageLibrary::Register("test.quad", 2, 2, green));
    picture.Draw(list, kWhite);
    EXPECT_TRUE(Near(picture.Pixels().At(15, 15), Color{0, 1, 0}, 0.1f));
    ImageLibrary::Remove("test.quad");
}

// Upright translucent shapes and tinted stretched images are drawn from textures made once; each
// must still show its own colour, tint and size, blend once, and stay inside the clip.
TEST(Picture, ShapesAndImagesDrawnFromTexturesKeepTheirOwnColourTintAndClip) {
    const Color blue{0, 0, 1, 1};
    // One canvas serves all the cases, so textures made for one can be met by the next. The second
    // and third cases have the same size and radius and differ only in colour and alpha, which a
    // mix-up would show.
    Picture picture(200, 200);
    struct Case {
        const char* what;
        Color color;
        float radius;
    };
    for (Case c :
         {Case{"half red", kRed.WithAlpha(0.5f), 0}, Case{"half blue, rounded", blue.WithAlpha(0.5f), 20},
          Case{"quarter red, rounded", kRed.WithAlpha(0.25f), 20}}) {
        SCOPED_TRACE(c.what);
        DrawList list;
        // Paints the left half black and leaves the right half white, so one shape is checked over
        // two backgrounds. Blending shows up differently on each.
        list.FillRect({0, 0, 100, 200}, Color::Black());
        // The clip ends at row 150 while the shape reaches row 180, so pixel (140, 160) is inside
        // the shape but cut off.
        list.PushClip({0, 0, 200, 150});
        list.FillRect({20, 20, 160, 160}, c.color, c.radius);
        list.PopClip();
        picture.Draw(list, kWhite);
        PicturePixels pixels = picture.Pixels();
        const float a = c.color.a;
        // Quarter red gives (0.25, 0, 0) over black and (1, 0.75, 0.75) over white. A second blend
        // or a colour left from another case misses at least one of the two.
        Color overBlack{c.color.r * a, c.color.g * a, c.color.b * a, 1};
        Color overWhite{c.color.r * a + (1 - a), c.color.g * a + (1 - a), c.color.b * a + (1 - a), 1};
        EXPECT_TRUE(Near(pixels.At(60, 100), overBlack, 3.f / 255));
        EXPECT_TRUE(Near(pixels.At(140, 100), overWhite, 3.f / 255));
        EXPECT_TRUE(Near(pixels.At(140, 160), kWhite)) << "cut off by the clip";
        // Pixel (22, 22) is about 24.7 from the arc centre (40, 40), outside the radius of 20, so
        // a rounded shape leaves it black. With radius 0 the shape covers it.
        EXPECT_TRUE(Near(pixels.At(22, 22), c.radius > 0 ? Color::Black() : overBlack, 3.f / 255))
            << "the corner";
    }

    std::vector<std::uint8_t> green(4 * 4 * 4, 0);
    for (std::size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    ASSERT_TRUE(ImageLibrary::Register("test.green", 4, 4, green));
    // The same image is drawn with three tints in turn, so a tint left on a reused texture would
    // show in the next round.
    for (float alpha : {0.5f, 1.f, 0.25f}) {
        SCOPED_TRACE(alpha);
        DrawList list;
        // The box lies between whole pixels, from 50.4 to 150.7. The samples keep clear of its
        // soft edges: (100, 100) is deep inside and (45, 100) is 5 pixels outside.
        list.Image("test.green", {50.4f, 50.4f, 100.3f, 100.3f}, Color::White().WithAlpha(alpha));
        picture.Draw(list, kWhite);
        EXPECT_TRUE(Near(picture.Pixels().At(100, 100), Color{1 - alpha, 1, 1 - alpha, 1}, 3.f / 255));
        EXPECT_TRUE(Near(picture.Pixels().At(45, 100), kWhite));
    }
    ImageLibrary::Remove("test.green");
}

// Translucent shapes over an opaque picture leave it opaque, in the colour blending gives, also when
// one lies on another (a slot on the board's panel) and whatever path draws them.
TEST(Picture, TranslucentShapesOverOpaqueOnesLeaveThePictureOpaque) {
    // The white under the shapes comes from the list's first command, not from the background,
    // which here is Color::Clear().
    const Color blue{0, 0, 1, 1};
    DrawList list;
    list.FillRect({0, 0, 200, 200}, kWhite);
    list.FillRect({20, 20, 160, 160}, kRed.WithAlpha(0.5f), 30);  // large: once blended from a texture
    list.FillRect({60, 60, 80, 80}, blue.WithAlpha(0.5f), 12);
    list.FillRect({150, 10, 20, 20}, blue.WithAlpha(0.25f));  // small: once a blended fill
    PicturePixels pixels = Picture::Render(list, 200, 200, Color::Clear());
    const Color pink{1, 0.5f, 0.5f, 1};
    // Half blue over the pink: red 0.5, green 0.25, and blue 0.25 + 0.5 = 0.75. The pale one is
    // quarter blue straight on white, sampled in row 15, above the large shape.
    const Color violet{0.5f, 0.25f, 0.75f, 1};
    const Color pale{0.75f, 0.75f, 1, 1};
    // Only the first entry spells out std::tuple; the others take their type from it.
    for (auto [x, y, expected] : {std::tuple{40, 100, pink}, {100, 100, violet}, {155, 15, pale}}) {
        const Color got = pixels.At(x, y);
        EXPECT_TRUE(Near(got, expected, 1.5f / 255)) << x << "," << y;
        // Alpha is compared exactly, because a single step lost in blending would already leave
        // the picture slightly translucent.
        EXPECT_EQ(got.a, 1.f) << x << "," << y;
    }
    // Straddling two colours, a shape blends on each of them (SDL's blending: within a few steps).
    DrawList straddling;
    straddling.FillRect({0, 0, 100, 200}, Color::Black());
    straddling.FillRect({100, 0, 100, 200}, kWhite);
    straddling.FillRect({50, 50, 100, 100}, kRed.WithAlpha(0.5f), 10);
    PicturePixels both = Picture::Render(straddling, 200, 200, kWhite);
    EXPECT_TRUE(Near(both.At(75, 100), Color{0.5f, 0, 0, 1}, 3.f / 255));
    EXPECT_TRUE(Near(both.At(125, 100), pink, 3.f / 255));
}

// The part of an image that an opaque shape drawn soon after paints over is not blended first: the
// picture is the one drawn in full (a clip in between keeps the canvas from looking ahead).
TEST(Picture, AnImageHiddenBehindALaterOpaqueShapeDrawsTheSame) {
    // With a side of 32 the largest values are 31 * 8 and 62 * 4, both 248, so the casts to a byte
    // lose nothing.
    constexpr int side = 32;
    std::vector<std::uint8_t> ring(side * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Red grows with x, green with y and alpha with both, so neighbouring pixels differ
            // and a shift of the drawn part changes bytes. No pixel is fully opaque, which means
            // what lies under the image matters everywhere.
            std::uint8_t* p = &ring[(y * side + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = 200;
            p[3] = static_cast<std::uint8_t>((x + y) * 4);
        }
    ASSERT_TRUE(ImageLibrary::Register("test.ring", side, side, ring));
    // Builds the same picture in two ways. The clip pushed and popped at once covers the whole
    // picture and changes no pixel; it only stands between the image and the shape that hides it.
    auto frame = [](bool lookAhead) {
        DrawList list;
        list.FillRect({0, 0, 200, 200}, Color::Hex(0x336699));
        // The fractional position and the stretch from 32 to 150 by 140 make the test strict:
        // drawing just a part of the image must sample it exactly as drawing the whole would.
        list.Image("test.ring", {20.4f, 30.2f, 150, 140}, Color::White().WithAlpha(0.8f));
        list.FillRect({150, 0, 10, 10}, kRed.WithAlpha(0.5f));  // something between the two
        if (!lookAhead) {
            list.PushClip({0, 0, 200, 200});
            list.PopClip();
        }
        // The shape lies within the image's box, and its corners are rounded with radius 20. The
        // image must still be there in the cut corners, so its hidden part is not simply this
        // rect.
        list.FillRect({40, 50, 110, 100}, Color::Hex(0xe0a030), 20);
        return list;
    };
    PicturePixels shown = Picture::Render(frame(true), 200, 200, kWhite);
    PicturePixels reference = Picture::Render(frame(false), 200, 200, kWhite);
    ASSERT_EQ(shown.rgba.size(), reference.rgba.size());
    int differing = 0;
    // Adds one for each byte that differs, so the sum counts channels and not pixels.
    for (std::size_t i = 0; i < shown.rgba.size(); ++i) differing += shown.rgba[i] != reference.rgba[i];
    EXPECT_EQ(differing, 0);
    ImageLibrary::Remove("test.ring");
}

// A list that starts by painting the whole picture opaque needs no clear under it; any other does.
TEST(Picture, TheClearShowsWhereverTheFirstCommandLeavesIt) {
    // The picture is reused and the order of the two rects matters. The first covers it all in
    // red, so if the second list were drawn without a clear, row 45 would still be red instead of
    // blue.
    Picture picture(50, 50);
    for (Rect first : {Rect{-10, -10, 70, 70}, Rect{0, 0, 50, 40}}) {
        DrawList list;
        list.FillRect(first, kRed);
        picture.Draw(list, Color{0, 0, 1, 1});
        PicturePixels pixels = picture.Pixels();
        EXPECT_TRUE(Near(pixels.At(25, 10), kRed));
        // Only the first rect, of height 70, reaches row 45. The second ends at row 40 and leaves
        // the background visible there.
        EXPECT_TRUE(Near(pixels.At(25, 45), first.height > 50 ? kRed : Color{0, 0, 1, 1}));
    }
}

// Two commands ask for the same unknown image, but a single line may be logged. The capture ends
// before the ASSERT so that a failure cannot leave it running.
TEST(Picture, MissingImageDrawsNothingAndLogsOnce) {
    Log::BeginCapture();
    DrawList list;
    list.Image("test.none", {0, 0, 50, 50});
    list.Image("test.none", {50, 50, 50, 50});
    PicturePixels pixels = Picture::Render(list, 100, 100, kWhite);
    std::vector<std::string> lines = Log::EndCapture();
    EXPECT_FALSE(FindInk(pixels, kWhite).Any());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("test.none"), std::string::npos);
}

// A NaN or infinity from a broken layout must cost that one command, not the frame or the process.
TEST(Picture, CommandsWithBrokenNumbersAreDropped) {
    // The broken number is put in a different place each time: position, radius, angle, end point,
    // one point of a polyline, box height, image width and clip. Most of the commands use kInk, so
    // one that is drawn anyway widens the ink found at the end.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    DrawList list;
    list.FillRect({nan, 0, 50, 50}, kInk);
    list.FillRect({0, 0, 50, 50}, kInk, inf);
    list.FillRect({0, 0, 50, 50}, kInk, 0, nan);
    list.FillCircle({50, 50}, inf, kInk);
    list.Line({0, 0}, {nan, 10}, 4, kInk);
    list.Polyline({{0, 0}, {inf, 5}, {90, 90}}, 4, kInk);
    list.Text("8", "", 30, kInk, {0, 0, 100, nan});
    list.Image("test.none", {0, 0, inf, 10});
    list.PushClip({nan, 0, 100, 100});  // an empty clip: hides what is inside it
    list.FillRect({0, 0, 100, 100}, kInk);
    // The broken clip must still take its place on the clip stack. If the push were dropped, the
    // dark fill would show; if this pop did not remove it, the red rect below would be hidden.
    list.PopClip();
    list.FillRect({60, 60, 20, 20}, kRed);
    PicturePixels pixels = Picture::Render(list, 100, 100, kWhite);
    Ink ink = FindInk(pixels, kWhite);
    // Only the red rect at 60 with side 20 is left, so the ink runs from 60 to 79 inclusive.
    EXPECT_EQ(ink.left, 60);
    EXPECT_EQ(ink.top, 60);
    EXPECT_EQ(ink.right, 79);
    EXPECT_EQ(ink.bottom, 79);
}

TEST(Picture, PngRoundTripKeepsSizeAndColours) {
    DrawList list;
    list.FillRect({0, 0, 30, 20}, kRed);
    // The process id in the name keeps test runs at the same time from writing to one file.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("mergeline_picture_test_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(Picture::WritePng(list, 120, 80, Color::Hex(0x336699), path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 120);
    EXPECT_EQ(loaded->h, 80);
    // The loaded surface may use another pixel layout. Converting to RGBA32 fixes the byte order
    // as red, green, blue, alpha, so the bytes can be read by index.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
    EXPECT_EQ(bytes[0], 255);  // top-left is the red rect
    EXPECT_EQ(bytes[1], 0);
    // The last pixel, column 119 of row 79. Rows are stepped by pitch, because SDL may pad them
    // beyond width * 4 bytes.
    const std::uint8_t* corner = bytes + (79 * rgba->pitch) + 119 * 4;
    EXPECT_EQ(corner[0], 0x33);
    EXPECT_EQ(corner[1], 0x66);
    EXPECT_EQ(corner[2], 0x99);
    // Both surfaces belong to the test: the conversion makes a new one and leaves the loaded one
    // to be freed as well.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);
}

TEST(Picture, BadSizesAndPathsFailWithAMessage) {
    Log::BeginCapture();
    // A zero width, a negative height and a side one past the limit, with the other side valid
    // each time.
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{Picture::kMaxSide + 1, 1}}) {
        Picture picture(w, h);
        EXPECT_FALSE(picture.Ok());
        // Draw and Pixels may be called on a picture that failed. They do nothing and return an
        // empty result.
        picture.Draw(DrawList{}, kWhite);
        EXPECT_TRUE(picture.Pixels().Empty());
    }
    EXPECT_FALSE(Picture::WritePng(DrawList{}, 10, 10, kWhite, "/no/such/dir/shot.png"));
    std::vector<std::string> lines = Log::EndCapture();
    // One line for each of the three pictures and one for the file, which comes last at index 3.
    // Drawing on a failed picture therefore adds no message.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[3].find("/no/such/dir/shot.png"), std::string::npos);
}

}  // namespace
}  // namespace engine

#endif
