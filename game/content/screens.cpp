/*
 * Paints the star and hand pictures in memory, builds two small effect templates, and turns the
 * GUI configuration's entries into screen templates. The painters work from shape formulas: the
 * star counts sample points inside its outline, while the hand merges signed distances to simple
 * shapes. Both write RGBA bytes row by row from the top, with the shape's coverage in alpha.
 * Screens go through one switch on their type, where the light and dark variants share a builder
 * and differ in the look passed in.
 */
#include "game/content/screens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/drawing/image_library.h"
#include "game/config/gui_configuration.h"
#include "game/content/screens_parts.h"
#include "game/ui/ui_spark_burst.h"

namespace game {
namespace {

using namespace screens_kit;

// Whether a point (in units of the picture's half size, centred) lies inside a five-pointed star.
bool InsideStar(float x, float y) {
    constexpr int kPoints = 5;
    constexpr float kOuter = 0.98f, kInner = 0.42f;
    const float r = std::sqrt(x * x + y * y);
    if (r > kOuter) return false;
    // Angle from straight up, folded into one point's wedge.
    float a = std::atan2(x, y);
    const float wedge = 2 * engine::kPi / kPoints;
    // The star is symmetric about each tip, so one edge is enough to test. The wedge is 72
    // degrees: a point at 60 degrees folds to 72 - 60 = 12 degrees from the nearest tip.
    a = std::fmod(std::fabs(a), wedge);
    if (a > wedge / 2) a = wedge - a;
    // The star's edge runs straight from the tip (angle 0, outer) to the notch (half wedge, inner).
    const float tipX = 0, tipY = kOuter;
    const float notchX = kInner * std::sin(wedge / 2), notchY = kInner * std::cos(wedge / 2);
    const float px = r * std::sin(a), py = r * std::cos(a);
    // The sign tells on which side of the tip-to-notch line the point lies. The centre (0, 0)
    // gives about 0.247 * -0.98 = -0.24, so negative is inside, and points on the edge count as
    // inside too.
    const float cross = (notchX - tipX) * (py - tipY) - (notchY - tipY) * (px - tipX);
    return cross <= 0;
}

// White pixels whose alpha is the share of 16 sample points inside the star, which smooths the
// edge: 8 of 16 give 8 * 255 / 16 = 127.
std::vector<std::uint8_t> StarPixels(int size) {
    constexpr int kSamples = 4;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = ((x + (sx + 0.5f) / kSamples) / size) * 2 - 1;
                    // Flipped, because rows run downwards while the star's tip points up.
                    const float v = 1 - ((y + (sy + 0.5f) / kSamples) / size) * 2;
                    inside += InsideStar(u, v) ? 1 : 0;
                }
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(inside * 255 / (kSamples * kSamples));
        }
    return rgba;
}

// Signed distance to the segment from a to b thickened by r: negative inside, zero on the outline.
// The clamp holds the nearest point between the ends, which rounds them. The ends must differ, or
// the division is by zero.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(px - dx * t, py - dy * t) - r;
}

// Signed distance to a box with corner radius r: the box is shrunk by r, measured, and grown
// again. The radius must not exceed half the shorter side. At the centre of the palm below, the
// result is -0.10 - 0.15 = -0.25, half the palm's height.
float RoundedBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float qx = std::fabs(x - cx) - ((x1 - x0) / 2 - r), qy = std::fabs(y - cy) - ((y1 - y0) / 2 - r);
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

// A pointing hand, its index finger straight up from the left of the palm (the fingertip at the top,
// a fifth of the width left of the centre), white with a dark rim so it reads on both themes.
std::vector<std::uint8_t> HandPixels(int size) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const float pixel = 1.f / size;
    constexpr float kRim = 0.035f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) * pixel, v = 1 - (y + 0.5f) * pixel;
            // The smallest distance to any part is the distance to them all joined, so overlapping
            // parts leave no seams. After the finger come the palm, three shorter fingers and a
            // slanted thumb.
            float d = Capsule(u, v, 0.30f, 0.90f, 0.30f, 0.45f, 0.085f);
            d = std::min(d, RoundedBox(u, v, 0.21f, 0.06f, 0.80f, 0.56f, 0.15f));
            d = std::min(d, Capsule(u, v, 0.46f, 0.60f, 0.46f, 0.45f, 0.08f));
            d = std::min(d, Capsule(u, v, 0.61f, 0.58f, 0.61f, 0.45f, 0.075f));
            d = std::min(d, Capsule(u, v, 0.74f, 0.53f, 0.74f, 0.42f, 0.065f));
            d = std::min(d, Capsule(u, v, 0.22f, 0.36f, 0.07f, 0.50f, 0.07f));
            // Turns distance into coverage over one pixel: 0.5 on the outline, 0 from half a pixel
            // outside.
            const float fill = std::clamp(0.5f - d / pixel, 0.f, 1.f);
            // The same ramp moved outwards by the rim, which at 128 pixels is about 4.5 pixels
            // wide.
            const float shape = std::clamp(0.5f - (d - kRim) / pixel, 0.f, 1.f);
            const float shade = 0.22f + 0.78f * fill;  // the rim is dark grey, the inside white
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(shade * 255);
            p[3] = static_cast<std::uint8_t>(shape * 255);
        }
    return rgba;
}

void BuildFlyingStar() {
    engine::SceneObject& root = engine::TemplateLibrary::Instance().Create(kFlyingStarTemplate);
    root.AddComponent<engine::RectTransform>().sizeDelta = {90, 90};
    engine::Image& image = AddImage(root, kGold);
    image.sprite = kStarSprite;
}

void BuildComboBurst() {
    engine::SceneObject& root = engine::TemplateLibrary::Instance().Create(kComboBurstTemplate);
    root.AddComponent<engine::RectTransform>().sizeDelta = {10, 10};
    auto& burst = root.AddComponent<UISparkBurst>();
    burst.sprite = kStarSprite;
    burst.color = kGold;
    burst.count = 9;
    burst.distance = 240;
    burst.spread = 35;
    burst.sparkSize = 40;
    burst.lifetime = 0.5f;
    // The spawner wakes it where it belongs.
    root.SetActive(false);
}

// The type is passed on where one builder serves two themes, so the screen still knows which it
// is. A value not listed here builds nothing.
void BuildScreen(GUIScreenType type, const std::string& name) {
    switch (type) {
        case GUIScreenType::GameplayWhite:
            return BuildGameplayScreen(name, type, LightLook());
        case GUIScreenType::GameplayBlack:
            return BuildGameplayScreen(name, type, DarkLook());
        case GUIScreenType::GameoverWin:
            return BuildWinScreen(name);
        case GUIScreenType::GameoverLoseWhite:
            return BuildLoseScreen(name, type, LightLook());
        case GUIScreenType::GameoverLoseBlack:
            return BuildLoseScreen(name, type, DarkLook());
        case GUIScreenType::GameoverLoseBlackTutorial:
            return BuildTutorialLoseScreen(name);
        case GUIScreenType::Tutorial:
            return BuildTutorialScreen(name);
        case GUIScreenType::Reshuffle:
            return BuildReshuffleScreen(name);
        case GUIScreenType::CoinsCollection:
            return BuildCoinsScreen(name);
        case GUIScreenType::Example:
            return BuildExampleScreen(name);
    }
}

}  // namespace

void RegisterScreenContent(const GUIConfiguration& gui) {
    constexpr int kStarSize = 96;
    engine::ImageLibrary::Register(kStarSprite, kStarSize, kStarSize, StarPixels(kStarSize));
    constexpr int kHandSize = 128;
    engine::ImageLibrary::Register(kHandSprite, kHandSize, kHandSize, HandPixels(kHandSize));
    BuildFlyingStar();
    BuildComboBurst();
    // An entry without a template name is skipped, as there is no name to build it under.
    for (const GUIScreenTemplate& entry : gui.AllGUIScreens)
        if (!entry.screenTemplate.name.empty()) BuildScreen(entry.screenType, entry.screenTemplate.name);
}

}  // namespace game
