// The draw list as the page's canvas replayer reads it: the header, each command's fields in the
// documented order, the strings in the byte area, images' pixels sent once per registration, and
// commands with numbers no canvas can draw left out.
#include "engine/hosts/web/draw_packer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Walks a packed buffer the way the replayer does; answers the ops in order.
class Reader {
public:
    // Keeps references to the packer's own buffers, not copies, so the packer must outlive the
    // reader. After another Pack, start with a new reader, since the position belongs to the
    // earlier contents.
    explicit Reader(const DrawPacker& packer) : words(packer.Words()), bytes(packer.Bytes()) {}

    // The checked at() throws when a command is shorter than expected, which fails the test
    // instead of reading past the buffer.
    std::uint32_t Word() { return words.at(at++); }
    float Float() {
        std::uint32_t w = Word();
        float f;
        // Floats travel as their raw bits in a word, so the bits are copied back; a cast would
        // convert the number instead.
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
    std::string String() {
        // A string takes two words, offset and length, and its bytes sit in the separate byte
        // area. The length is explicit, so pixel data with zero bytes can be read the same way.
        std::uint32_t offset = Word(), length = Word();
        EXPECT_LE(offset + length, bytes.size());
        return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, length);
    }
    bool AtEnd() const { return at == words.size(); }

    const std::vector<std::uint32_t>& words;
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
};

std::vector<std::uint32_t> Ops(const DrawPacker& packer) {
    Reader r(packer);
    // Skips the header, whose last word is the number of commands.
    r.at = DrawPacker::kHeaderWords;
    std::vector<std::uint32_t> ops;
    const std::uint32_t count = packer.Words().at(DrawPacker::kHeaderWords - 1);
    // Words after the op, by op (a polyline adds two per point).
    const std::size_t fields[] = {0, 7, 4, 6, 3, 8, 12, 4, 0, 6};
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t op = r.Word();
        ops.push_back(op);
        std::size_t n = fields[op];
        // The cursor is on the point count here, because it is the first word after the op. Three
        // points make 3 fixed words + 2 * 3 = 9 to skip.
        if (op == DrawPacker::kPolyline) n += 2 * r.words.at(r.at);
        r.at += n;
    }
    // Landing exactly on the end shows that both the count and the table of field sizes agree with
    // what was packed.
    EXPECT_TRUE(r.AtEnd()) << "the count covers every command";
    return ops;
}

TEST(DrawPacker, HeaderAndCommandsCarryEveryFieldInTheirOrder) {
    DrawList list;
    list.FillRect({1, 2, 30, 40}, Color(1, 0, 0, 0.5f), 6, 15);
    list.FillCircle({5, 6}, 7, Color::White());
    list.Line({1, 1}, {9, 9}, 3, Color::Black());
    list.Polyline({{0, 0}, {10, 0}, {10, 10}}, 2, Color(0, 1, 0));
    list.Text("Well\ndone", "/fonts/DejaVuSans-Bold.ttf", 48, Color(0, 0, 1), {10, 20, 300, 60},
              {HorizontalAlign::Right, VerticalAlign::Bottom}, true, -5);
    list.PushClip({0, 0, 100, 50});
    list.PopClip();
    DrawPacker packer;
    const Color clear(0.2f, 0.4f, 0.6f);
    packer.Pack(list, {30, 0, 540, 960}, clear);

    Reader r(packer);
    EXPECT_EQ(r.Word(), DrawPacker::kVersion);
    // The game area in canvas pixels, followed by the clear colour and the colour of the bars
    // around the area.
    for (std::uint32_t v : {30u, 0u, 540u, 960u}) EXPECT_EQ(r.Word(), v);
    EXPECT_EQ(r.Word(), DrawPacker::PackColor(clear));
    EXPECT_EQ(r.Word(), DrawPacker::PackColor(GameArea::BarColor(clear)));
    // One for each call on the list above, with the push and the pop of the clip counted
    // separately.
    EXPECT_EQ(r.Word(), 7u);

    EXPECT_EQ(r.Word(), DrawPacker::kFillRect);
    for (float v : {1.f, 2.f, 30.f, 40.f}) EXPECT_EQ(r.Float(), v);
    // Alpha 0.5 * 255 is 127.5, which rounds up to 128, or 0x80.
    EXPECT_EQ(r.Word(), 0xff000080u) << "0xRRGGBBAA";
    EXPECT_EQ(r.Float(), 6);
    EXPECT_EQ(r.Float(), 15);

    EXPECT_EQ(r.Word(), DrawPacker::kCircle);
    for (float v : {5.f, 6.f, 7.f}) EXPECT_EQ(r.Float(), v);
    EXPECT_EQ(r.Word(), 0xffffffffu);

    EXPECT_EQ(r.Word(), DrawPacker::kLine);
    for (float v : {1.f, 1.f, 9.f, 9.f, 3.f}) EXPECT_EQ(r.Float(), v);
    EXPECT_EQ(r.Word(), 0x000000ffu);

    EXPECT_EQ(r.Word(), DrawPacker::kPolyline);
    // The count comes before the width and colour, so a reader knows the command's length from its
    // first field.
    EXPECT_EQ(r.Word(), 3u);
    EXPECT_EQ(r.Float(), 2);
    EXPECT_EQ(r.Word(), 0x00ff00ffu);
    for (float v : {0.f, 0.f, 10.f, 0.f, 10.f, 10.f}) EXPECT_EQ(r.Float(), v);

    EXPECT_EQ(r.Word(), DrawPacker::kText);
    EXPECT_EQ(r.String(), "Well\ndone");
    EXPECT_EQ(r.String(), "/fonts/DejaVuSans-Bold.ttf");
    EXPECT_EQ(r.Word(), 48u);
    EXPECT_EQ(r.Word(), 0x0000ffffu);
    for (float v : {10.f, 20.f, 300.f, 60.f}) EXPECT_EQ(r.Float(), v);
    // Horizontal alignment sits in the lowest two bits, vertical in the next two and bold in bit
    // 4: 2 + 8 + 16 = 26.
    EXPECT_EQ(r.Word(), 2u | 2u << 2 | 1u << 4) << "right, bottom, bold";
    EXPECT_EQ(r.Float(), -5);

    EXPECT_EQ(r.Word(), DrawPacker::kPushClip);
    for (float v : {0.f, 0.f, 100.f, 50.f}) EXPECT_EQ(r.Float(), v);
    EXPECT_EQ(r.Word(), DrawPacker::kPopClip);
    EXPECT_TRUE(r.AtEnd());
}

TEST(DrawPacker, AnImagesPixelsTravelOncePerRegistration) {
    // Two pixels of four bytes each. The differing alphas show that the fourth channel is carried
    // over too.
    const std::vector<std::uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 128};
    ASSERT_TRUE(ImageLibrary::Register("packer-test", 2, 1, red));
    DrawList list;
    list.Image("packer-test", {0, 0, 20, 10}, Color(1, 1, 1, 0.5f), 30);
    list.Image("packer-test", {30, 0, 20, 10});
    list.Image("packer-test-missing", {0, 0, 5, 5});
    DrawPacker packer;
    using Op = DrawPacker::Op;

    packer.Pack(list, {0, 0, 100, 100}, Color::Black());
    // The pixels come before the first image that uses them, and the second image of the same name
    // does not bring them again.
    EXPECT_EQ(Ops(packer), (std::vector<std::uint32_t>{Op::kPixels, Op::kImage, Op::kImage}))
        << "the first frame that draws it brings its pixels; an unregistered one is not drawn";
    Reader r(packer);
    // Starts behind the header and the op word of the first command, at the name of the pixels.
    r.at = DrawPacker::kHeaderWords + 1;
    EXPECT_EQ(r.String(), "packer-test");
    EXPECT_EQ(r.Word(), 2u);
    EXPECT_EQ(r.Word(), 1u);
    const std::string pixels = r.String();
    // Compared as unsigned bytes, since a plain char may be signed and 255 would then read as -1.
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.end()), red);
    EXPECT_EQ(r.Word(), Op::kImage);
    EXPECT_EQ(r.String(), "packer-test");
    for (float v : {0.f, 0.f, 20.f, 10.f}) EXPECT_EQ(r.Float(), v);
    EXPECT_EQ(r.Word(), 0xffffff80u);
    EXPECT_EQ(r.Float(), 30);

    packer.Pack(list, {0, 0, 100, 100}, Color::Black());
    EXPECT_EQ(Ops(packer), (std::vector<std::uint32_t>{Op::kImage, Op::kImage})) << "already on the page";

    // The name, size and bytes are the same as before, so only the act of registering can be what
    // triggers the new upload.
    ASSERT_TRUE(ImageLibrary::Register("packer-test", 2, 1, red));
    packer.Pack(list, {0, 0, 100, 100}, Color::Black());
    EXPECT_EQ(Ops(packer), (std::vector<std::uint32_t>{Op::kPixels, Op::kImage, Op::kImage}))
        << "registered again: new pixels";

    // Clears the packer's memory of what it sent, without touching the library; the next Pack must
    // then bring the pixels again.
    packer.ForgetSentImages();
    packer.Pack(list, {0, 0, 100, 100}, Color::Black());
    EXPECT_EQ(Ops(packer).front(), Op::kPixels) << "the page lost its images";
    ImageLibrary::Remove("packer-test");
}

TEST(DrawPacker, CommandsWithNumbersNoCanvasCanDrawAreLeftOutButClipsStayPaired) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    DrawList list;
    // Dropping this command would leave the PopClip below without its push, so it is kept and its
    // numbers are replaced by zeros.
    list.PushClip({nan, 0, 10, 10});
    // From here each command has its bad number in a different argument, so every one of them must
    // be checked, not just the position.
    list.FillRect({0, 0, inf, 10}, Color::White());
    list.FillRect({0, 0, 10, 10}, Color::White(), nan);
    list.FillCircle({0, nan}, 3, Color::White());
    list.Line({0, 0}, {1, 1}, inf, Color::White());
    list.Polyline({{0, 0}, {nan, 1}}, 1, Color::White());
    list.Text("x", "", 12, Color::White(), {0, 0, 10, 10}, {}, false, inf);
    // A sound command between the broken ones and the pop: the filter works per command and does
    // not give up on the rest of the list.
    list.FillRect({0, 0, 10, 10}, Color::White());
    list.PopClip();
    DrawPacker packer;
    packer.Pack(list, {0, 0, 100, 100}, Color::Black());
    using Op = DrawPacker::Op;
    EXPECT_EQ(Ops(packer), (std::vector<std::uint32_t>{Op::kPushClip, Op::kFillRect, Op::kPopClip}));
    Reader r(packer);
    r.at = DrawPacker::kHeaderWords + 1;
    // All four numbers are zero, though only the first was NaN: the clip is replaced as a whole,
    // not field by field.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Float(), 0) << "a broken clip is an empty one";
}

}  // namespace
}  // namespace engine
