// Measuring text before it is drawn, so UI code can size boxes around it. The SDL canvas measures
// with the real font; EstimatingTextMeasurer stands in where no font renderer exists (headless runs).
#pragma once

#include <string_view>

#include "engine/math/vec.h"

namespace engine {

// The font used when a text names none (and when the named one cannot be opened).
inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Pixel width (widest line) and height (all lines) of the text as DrawList::Text would draw it.
    virtual Vec2 MeasureText(std::string_view text, std::string_view fontFile, int pixelSize,
                             bool bold = false) = 0;
};

// Guesses from the glyph count: every glyph 0.55 x size wide, every line 1.17 x size tall (close to
// the default font's line spacing), bold a little wider.
class EstimatingTextMeasurer : public TextMeasurer {
public:
    static constexpr float kGlyphWidth = 0.55f;
    static constexpr float kLineHeight = 1.17f;
    static constexpr float kBoldWidening = 1.1f;

    Vec2 MeasureText(std::string_view text, std::string_view fontFile, int pixelSize,
                     bool bold = false) override;
};

}  // namespace engine
