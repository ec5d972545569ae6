/*
 * Estimates the pixel box of a text from its code points and line breaks alone, ignoring the font.
 */
#include "engine/drawing/text_measurer.h"

#include <algorithm>

namespace engine {

Vec2 EstimatingTextMeasurer::MeasureText(std::string_view text, std::string_view, int pixelSize, bool bold) {
    if (pixelSize <= 0 || text.empty()) return {};
    int lines = 1, glyphs = 0, widest = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            widest = std::max(widest, glyphs);
            glyphs = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {
            ++glyphs;  // count code points, not UTF-8 continuation bytes
        }
    }
    // The last line has no newline after it, so it is compared here: lines of 2 and 3 glyphs give
    // 3.
    widest = std::max(widest, glyphs);
    float width = widest * kGlyphWidth * pixelSize * (bold ? kBoldWidening : 1.f);
    return {width, lines * kLineHeight * pixelSize};
}

}  // namespace engine
