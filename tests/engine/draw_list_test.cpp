// The platform-neutral drawing records: the list, the image library and the estimating measurer.
#include "engine/drawing/draw_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Expects 2 + 3 = 5 commands, with the appended ones after the list's own. std::get throws when a
// command is of another kind, so each read checks the position as well as the fields.
TEST(DrawList, KeepsCommandsInOrderAndAppends) {
    DrawList first, second;
    first.FillRect({1, 2, 3, 4}, Color::Black(), 2, 30);
    first.Text("8", "", 20, Color::White(), {0, 0, 10, 10}, {HorizontalAlign::Right, VerticalAlign::Bottom},
               true);
    second.PushClip({0, 0, 5, 5});
    second.Polyline({{0, 0}, {1, 1}}, 3, Color::White());
    second.PopClip();
    first.Append(second);
    // Has to stop the test on failure, because the indexing below would otherwise reach past the
    // end.
    ASSERT_EQ(first.Size(), 5u);
    const auto& rect = std::get<FillRectCommand>(first.Commands()[0]);
    EXPECT_EQ(rect.rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(rect.rotation, 30);
    const auto& text = std::get<TextCommand>(first.Commands()[1]);
    EXPECT_EQ(text.alignment.horizontal, HorizontalAlign::Right);
    EXPECT_TRUE(text.bold);
    EXPECT_TRUE(std::holds_alternative<PushClipCommand>(first.Commands()[2]));
    EXPECT_EQ(std::get<PolylineCommand>(first.Commands()[3]).points.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<PopClipCommand>(first.Commands()[4]));
}

// A cleared list keeps its commands' memory for the next frame: what it answers must still be only
// this frame's commands, whatever kinds and strings the last frame left in those places.
TEST(DrawList, AClearedListAnswersOnlyTheNewCommands) {
    DrawList list;
    // Three commands of different kinds fill places 0 to 2. Only two are written after the clear,
    // so place 2 still belongs to the earlier frame.
    list.Text("a long line of text that needs memory", "/fonts/Face.ttf", 20, Color::White(), {});
    list.Image("piece", {0, 0, 4, 4});
    list.Polyline({{0, 0}, {1, 1}, {2, 0}}, 2, Color::White());
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Commands().size(), 0u);
    list.FillRect({1, 1, 1, 1}, Color::Black());  // where a text was
    list.Text("8", "", 10, Color::Black(), {});   // where an image was
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_TRUE(std::holds_alternative<FillRectCommand>(list.Commands()[0]));
    const auto& text = std::get<TextCommand>(list.Commands().at(1));
    EXPECT_EQ(text.text, "8");
    EXPECT_EQ(text.fontFile, "");
    EXPECT_FALSE(text.bold);
    EXPECT_THROW(list.Commands().at(2), std::out_of_range) << "the third kept command is not this frame's";
    // Appending a list to itself reads from the storage that is growing. The count must be taken
    // before the copying starts, and no reference may be held across a reallocation; 2 commands
    // then become exactly 4, ending with a copy of the "8".
    list.Append(list);
    ASSERT_EQ(list.Size(), 4u);
    EXPECT_EQ(std::get<TextCommand>(list.Commands().back()).text, "8");
}

TEST(ImageLibrary, RegistersReplacesAndRefusesBadPixels) {
    // Pixels take four bytes each, so a 2 by 1 image needs exactly 8.
    std::vector<std::uint8_t> two(2 * 1 * 4, 255);
    ASSERT_TRUE(ImageLibrary::Register("test.bar", 2, 1, two));
    const ImageData* image = ImageLibrary::Find("test.bar");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    // Copied as a number, since the entry behind the pointer may change when the name is
    // registered again.
    std::uint64_t firstGeneration = image->generation;

    struct Bad {
        int width, height;
        std::size_t bytes;
    };
    Log::BeginCapture();
    // In turn: 8 bytes where 2 by 2 needs 16; a zero width, refused although 0 bytes would match
    // it; a negative width; and 65536 by 65536, whose product 2^32 does not fit in 32 bits and so
    // must not be computed there.
    for (Bad bad : {Bad{2, 2, 8}, Bad{0, 1, 0}, Bad{-1, 4, 16}, Bad{1 << 16, 1 << 16, 16}}) {
        std::vector<std::uint8_t> pixels(bad.bytes);
        EXPECT_FALSE(ImageLibrary::Register("test.bar", bad.width, bad.height, pixels)) << bad.width;
    }
    // Four refusals must leave four captured log entries, one for each bad image.
    EXPECT_EQ(Log::EndCapture().size(), 4u);
    EXPECT_EQ(ImageLibrary::Find("test.bar")->generation, firstGeneration)
        << "a refused image replaced the old one";

    std::vector<std::uint8_t> four(4 * 4, 0);
    ASSERT_TRUE(ImageLibrary::Register("test.bar", 2, 2, four));
    // A new generation under the same name lets a holder of the older pixels notice the
    // replacement.
    EXPECT_NE(ImageLibrary::Find("test.bar")->generation, firstGeneration);
    EXPECT_EQ(ImageLibrary::Find("test.bar")->height, 2);
    // The library is reached through static calls and outlives this test, so the name is taken out
    // again.
    ImageLibrary::Remove("test.bar");
    EXPECT_FALSE(ImageLibrary::Contains("test.bar"));
}

TEST(EstimatingTextMeasurer, CountsGlyphsOfTheWidestLine) {
    struct Case {
        const char* text;
        int size;
        float width, height;
    };
    // Width is the code points of the widest line × 0.55 × size, and height is the lines × 1.17 ×
    // size. "2048" at 20 gives 44 by 23.4. In the second text the widest line has 6 glyphs, giving
    // 33, and the final newline opens a third line, giving 35.1. Empty text has no height at all,
    // not that of one line.
    const Case cases[] = {
        {"", 20, 0, 0},
        {"2048", 20, 4 * 0.55f * 20, 1.17f * 20},
        {"ab\nabcdef\n", 10, 6 * 0.55f * 10, 3 * 1.17f * 10},
        {"\xc3\xa9t\xc3\xa9", 10, 3 * 0.55f * 10, 1.17f * 10},  // three code points, five bytes
        {"x", 0, 0, 0},
    };
    EstimatingTextMeasurer measurer;
    for (const Case& c : cases) {
        Vec2 size = measurer.MeasureText(c.text, "", c.size);
        EXPECT_FLOAT_EQ(size.x, c.width) << c.text;
        EXPECT_FLOAT_EQ(size.y, c.height) << c.text;
    }
    // Pins only that bold text comes out wider than plain text, not by how much.
    EXPECT_GT(measurer.MeasureText("88", "", 20, true).x, measurer.MeasureText("88", "", 20).x);
}

}  // namespace
}  // namespace engine
