#include "game/content/screens.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/platform/image_library.h"
#include "game/content/screens_parts.h"
#include "game/flow/gui_configuration.h"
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
    a = std::fmod(std::fabs(a), wedge);
    if (a > wedge / 2) a = wedge - a;
    // The star's edge runs straight from the tip (angle 0, outer) to the notch (half wedge, inner).
    const float tipX = 0, tipY = kOuter;
    const float notchX = kInner * std::sin(wedge / 2), notchY = kInner * std::cos(wedge / 2);
    const float px = r * std::sin(a), py = r * std::cos(a);
    const float cross = (notchX - tipX) * (py - tipY) - (notchY - tipY) * (px - tipX);
    return cross <= 0;
}

std::vector<std::uint8_t> StarPixels(int size) {
    constexpr int kSamples = 4;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = ((x + (sx + 0.5f) / kSamples) / size) * 2 - 1;
                    const float v = 1 - ((y + (sy + 0.5f) / kSamples) / size) * 2;
                    inside += InsideStar(u, v) ? 1 : 0;
                }
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(inside * 255 / (kSamples * kSamples));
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

void RegisterScreenContent() {
    constexpr int kStarSize = 96;
    engine::ImageLibrary::Register(kStarSprite, kStarSize, kStarSize, StarPixels(kStarSize));
    BuildFlyingStar();
    BuildComboBurst();
    for (const GUIScreenTemplate& entry : GUIConfiguration::instance().AllGUIScreens)
        if (!entry.screenTemplate.name.empty()) BuildScreen(entry.screenType, entry.screenTemplate.name);
}

}  // namespace game
