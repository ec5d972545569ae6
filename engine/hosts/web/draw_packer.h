// Turns a frame's draw list into one flat buffer that the page's canvas replayer reads straight out
// of the program's memory: 32-bit words (numbers as floats, colours as 0xRRGGBBAA, counts and offsets
// as unsigned) and a byte area for the texts, names and image pixels they point into. Images travel
// once per registration: the first frame that draws one carries its pixels, later frames only its name.
//
// Layout (every field one word):
//   header    kVersion, game area x y width height (drawable pixels), clear colour, bar colour,
//             command count
//   FillRect  op, x y width height, colour, corner radius, rotation
//   Circle    op, centre x y, radius, colour
//   Line      op, a x y, b x y, thickness, colour
//   Polyline  op, point count n, thickness, colour, then n x y pairs
//   Image     op, name (offset, length), x y width height, tint, rotation
//   Text      op, text (offset, length), font file (offset, length), pixel size, colour,
//             x y width height, flags (horizontal align | vertical align << 2 | bold << 4), rotation
//   PushClip  op, x y width height
//   PopClip   op
//   Pixels    op, name (offset, length), width, height, pixels (offset, length): straight RGBA rows
// Offsets count bytes from the start of the byte area. Commands with a NaN or infinite number are
// left out (the window drops them too); a clip with one becomes an empty clip, so the pops after it
// still pair up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/drawing/color_bytes.h"
#include "engine/drawing/draw_list.h"
#include "engine/hosts/game_area.h"
#include "engine/drawing/image_copies.h"

namespace engine {

class DrawPacker {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kHeaderWords = 8;
    enum Op : std::uint32_t {
        kFillRect = 1,
        kCircle = 2,
        kLine = 3,
        kPolyline = 4,
        kImage = 5,
        kText = 6,
        kPushClip = 7,
        kPopClip = 8,
        kPixels = 9,
    };

    // Packs the list as the game area shows it. The buffers keep their memory from frame to frame.
    void Pack(const DrawList& list, GameArea area, Color clear);

    const std::vector<std::uint32_t>& Words() const { return words_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    // The replayer lost its images (a new page, a lost canvas): every image is sent again.
    void ForgetSentImages() { sent_.Clear(); }

    static std::uint32_t PackColor(Color color) { return PackRgba(color); }

private:
    void Add(std::uint32_t word) { words_.push_back(word); }
    void AddFloat(float value);
    void AddString(std::string_view text);
    void AddRect(Rect rect);
    void Command(const FillRectCommand& c);
    void Command(const FillCircleCommand& c);
    void Command(const LineCommand& c);
    void Command(const PolylineCommand& c);
    void Command(const ImageCommand& c);
    void Command(const TextCommand& c);
    void Command(const PushClipCommand& c);
    void Command(const PopClipCommand& c);

    std::vector<std::uint32_t> words_;
    std::vector<std::uint8_t> bytes_;
    std::uint32_t commands_ = 0;
    // The page holds the copy: there is nothing to release here.
    static void Sent(bool&) {}
    ImageCopies<bool, Sent> sent_;  // the images whose pixels the page holds
};

}  // namespace engine
