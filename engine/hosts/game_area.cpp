/*
 * Fits a rectangle of the game's proportions into a drawable, and from the rectangle's four fields
 * tells whether bars remain, whether a point lies on it and where in its own pixels.
 */
#include "engine/hosts/game_area.h"

#include <algorithm>
#include <cstdint>

namespace engine {

GameArea GameArea::Fit(int drawableWidth, int drawableHeight, int aspectWidth, int aspectHeight) {
    if (drawableWidth <= 0 || drawableHeight <= 0) return {};
    if (aspectWidth <= 0 || aspectHeight <= 0) return {0, 0, drawableWidth, drawableHeight};
    const std::int64_t w = drawableWidth, h = drawableHeight, aw = aspectWidth, ah = aspectHeight;
    GameArea area;
    // Cross-multiplied so the shapes compare without rounding; 64 bits hold any product of two
    // ints. For 1920 x 1080 and 9:16, 30720 > 9720, so the height is 1080, the width 607 and x
    // 656.
    if (w * ah > h * aw) {  // wider than the game: bars left and right
        area.height = drawableHeight;
        // A very thin shape would divide down to 0, so one pixel is kept.
        area.width = static_cast<int>(std::max<std::int64_t>(1, h * aw / ah));
    } else {  // taller (or exactly the game's shape): bars above and below, if any
        area.width = drawableWidth;
        area.height = static_cast<int>(std::max<std::int64_t>(1, w * ah / aw));
    }
    area.x = (drawableWidth - area.width) / 2;
    area.y = (drawableHeight - area.height) / 2;
    return area;
}

bool GameArea::Covers(int drawableWidth, int drawableHeight) const {
    return x <= 0 && y <= 0 && x + width >= drawableWidth && y + height >= drawableHeight;
}

bool GameArea::Contains(Vec2 p) const {
    return p.x >= static_cast<float>(x) && p.x < static_cast<float>(x + width) &&
           p.y >= static_cast<float>(y) && p.y < static_cast<float>(y + height);
}

Vec2 GameArea::ToLocal(Vec2 p) const {
    return {std::clamp(p.x - static_cast<float>(x), 0.f, static_cast<float>(width)),
            std::clamp(p.y - static_cast<float>(y), 0.f, static_cast<float>(height))};
}

Color GameArea::BarColor(Color clear) {
    constexpr Color kDarkNeutral = Color::Hex(0x0e0f11);
    Color bar = Color::Lerp(clear.WithAlpha(1), kDarkNeutral, 0.85f);
    bar.a = 1;
    return bar;
}

}  // namespace engine
