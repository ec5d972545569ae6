// The shipped themes as the player reads them: every numeral stands out from its tile, every text of
// every screen stands out from what is drawn behind it, neighbouring values stay apart for normal,
// deuteranope and protanope eyes, no two values share a colour however far the table grows through
// the theme switch, and a piece draws its numeral in its theme's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/drawing/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/config/gui_configuration.h"
#include "game/config/theme_so.h"
#include "game/ui/extra_moves.h"
#include "game/ui/settings_panel.h"

using namespace game;
using board_test::BoardTest;

namespace {

// Large text: the accessibility guidelines' threshold.
constexpr float kMinContrast = 3;
// Neighbouring values: apart at a glance, for every eye below.
constexpr double kMinNeighbourDistance = 20;
// Any two values of a table: never the same colour.
constexpr double kMinDistance = 15;

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Colour-vision deficiency at full severity (Machado, Oliveira and Fernandes, 2009), on linear RGB.
constexpr Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kDeuteranope{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kProtanope{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};

struct Eye {
    const char* name;
    Matrix seen;
};
constexpr Eye kEyes[] = {{"normal", kNormal}, {"deuteranope", kDeuteranope}, {"protanope", kProtanope}};

// CIELAB (D65) of the colour as the eye sees it.
Rgb Lab(engine::Color color, const Matrix& eye) {
    const Rgb linear{Linear(color.r), Linear(color.g), Linear(color.b)};
    Rgb seen{};
    for (int i = 0; i < 3; ++i)
        seen[i] = std::clamp(eye[i][0] * linear[0] + eye[i][1] * linear[1] + eye[i][2] * linear[2], 0.0, 1.0);
    const double x = (0.4124564 * seen[0] + 0.3575761 * seen[1] + 0.1804375 * seen[2]) / 0.95047;
    const double y = 0.2126729 * seen[0] + 0.7151522 * seen[1] + 0.0721750 * seen[2];
    const double z = (0.0193339 * seen[0] + 0.1191920 * seen[1] + 0.9503041 * seen[2]) / 1.08883;
    auto f = [](double t) {
        constexpr double d = 6.0 / 29;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIE76 colour difference.
double DeltaE(engine::Color a, engine::Color b, const Matrix& eye) {
    const Rgb p = Lab(a, eye), q = Lab(b, eye);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

class ThemeColours : public BoardTest {
protected:
    const std::vector<std::shared_ptr<ThemeSO>>& Themes() const {
        return AssetsConfiguration::instance().themes;
    }
};

TEST_F(ThemeColours, EveryNumeralStandsOutFromItsTile) {
    ASSERT_EQ(Themes().size(), 2u);
    for (const auto& theme : Themes()) {
        float worst = 21;
        for (size_t i = 0; i < theme->nodeMaterials.size(); ++i) {
            const engine::Color tile = theme->nodeMaterials[i]->color;
            const float contrast = ContrastRatio(tile, theme->NumeralColor(i));
            EXPECT_GE(contrast, kMinContrast) << theme->name << " material " << i;
            worst = std::min(worst, contrast);
        }
        RecordProperty(theme->name + "_worst_contrast", std::to_string(worst));
    }
}

// --- the screens' texts
// -------------------------------------------------------------------------------------

// Text of this size (reference units) and more is large at 540 x 960 (24 pixels): 3:1 is enough there.
constexpr float kLargeText = 48;
constexpr float kMinTextContrast = 4.5f, kMinLargeTextContrast = 3;

engine::Color Over(engine::Color top, engine::Color below) {
    const float a = top.a;
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

struct Drawn {
    const engine::SceneObject* object;
    engine::Rect rect;
    engine::Color color;
};

// A screen's images and texts in drawing order (a parent before its children, children in order).
void Walk(const engine::SceneObject& o, std::vector<Drawn>& images, std::vector<Drawn>& texts) {
    const auto* rect = o.GetComponent<engine::RectTransform>();
    if (rect) {
        if (const auto* image = o.GetComponent<engine::Image>())
            images.push_back({&o, rect->ScreenRect(), image->color});
        if (const auto* text = o.GetComponent<engine::Text>())
            texts.push_back({&o, rect->ScreenRect(), text->color});
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) Walk(*o.Child(i), images, texts);
}

// Shown whenever its screen is: it and its parents up to the screen's root are active.
bool Shown(const engine::SceneObject* o) {
    for (; o && o->Parent(); o = o->Parent())
        if (!o->ActiveSelf()) return false;
    return true;
}

bool IsAncestorOrSelf(const engine::SceneObject* a, const engine::SceneObject* of) {
    for (const engine::SceneObject* o = of; o; o = o->Parent())
        if (o == a) return true;
    return false;
}

// What is drawn behind a text's middle, over the play field's colour: the images before it that are
// shown with it (its own and its parents', and any shown one under its middle).
engine::Color Behind(const std::vector<Drawn>& images, const Drawn& text, engine::Color field) {
    engine::Color seen = field;
    const engine::Vec2 middle = text.rect.Center();
    for (const Drawn& image : images) {
        if (image.object == text.object) {
            seen = Over(image.color, seen);
            break;
        }
        const bool own = IsAncestorOrSelf(image.object, text.object);
        if (!own && (!Shown(image.object) || !image.rect.Contains(middle))) continue;
        if (!own && IsAncestorOrSelf(text.object, image.object)) continue;
        seen = Over(image.color, seen);
    }
    return seen;
}

TEST_F(ThemeColours, EveryTextOfEveryScreenStandsOutFromWhatIsBehindIt) {
    engine::Screen::SetSize(540, 960);
    const engine::Color fields[] = {Themes()[0]->backgroundColor->color, Themes()[1]->backgroundColor->color};
    int checked = 0;
    float worst = 21;
    auto check = [&](const std::string& where, engine::Color text, engine::Color behind, float size) {
        const float contrast = ContrastRatio(text.WithAlpha(1), behind);
        EXPECT_GE(contrast, size >= kLargeText ? kMinLargeTextContrast : kMinTextContrast)
            << where << " (" << size << " units)";
        worst = std::min(worst, contrast);
        ++checked;
    };
    for (const GUIScreenTemplate& entry : GUIConfiguration::instance().AllGUIScreens) {
        const engine::SceneObject* root = entry.screenTemplate.Get();
        if (!root) continue;
        std::vector<Drawn> images, texts;
        Walk(*root, images, texts);
        // A HUD sits on its own theme's play field; any other screen may show over either.
        std::vector<engine::Color> under;
        if (entry.screenType == GUIScreenType::GameplayWhite)
            under = {fields[0]};
        else if (entry.screenType == GUIScreenType::GameplayBlack)
            under = {fields[1]};
        else
            under = {fields[0], fields[1]};
        const auto* settings = root->GetComponentInChildren<SettingsPanel>(true);
        for (const Drawn& text : texts) {
            const auto* t = text.object->GetComponent<engine::Text>();
            if (t->text.empty() && t->color.a == 0) continue;
            // A switch's word sits on the colour its state gives the switch: below.
            if (settings && t == settings->SoundToggle.StateText.Get()) continue;
            if (settings && t == settings->MusicToggle.StateText.Get()) continue;
            if (settings && t == settings->HintToggle.StateText.Get()) continue;
            if (settings && t == settings->ScanToggle.StateText.Get()) continue;
            if (settings && t == settings->MotionToggle.StateText.Get()) continue;
            const float size = t->fontSize * text.object->GetTransform().localScale.x;
            for (engine::Color field : under)
                check(root->name + "/" + text.object->name + " \"" + t->text + "\"",
                      Over(text.color, Behind(images, text, field)), Behind(images, text, field), size);
        }
        // Colours the screens change as they run: the extra-moves badge with none left, the switches.
        if (const auto* moves = root->GetComponentInChildren<ExtraMoves>(true)) {
            const engine::Text* count = moves->extraMoves.Get();
            check(root->name + " badge with no extra move left", count->color, moves->ExtraMoveWarning,
                  count->fontSize);
        }
        if (settings) {
            const engine::Text* word = settings->SoundToggle.StateText.Get();
            // The card the switch sits on is opaque.
            const engine::SceneObject* cardObject = word->Object().Parent()->Parent();
            const engine::Color card = cardObject->GetComponent<engine::Image>()->color;
            for (engine::Color track : {settings->OnColor, settings->OffColor})
                check(root->name + " switch word", word->color, Over(track, card), word->fontSize);
        }
    }
    EXPECT_GT(checked, 50);
    RecordProperty("worst_text_contrast", std::to_string(worst));
}

TEST_F(ThemeColours, NeighbouringValuesStayApartForEveryEye) {
    for (const auto& theme : Themes()) {
        const auto& materials = theme->nodeMaterials;
        double worst = 1e9;
        // Values take the materials in turn, and a longer table starts the list again: the last and
        // the first are neighbours too.
        for (size_t i = 0; i < materials.size() && materials.size() > 1; ++i) {
            const engine::Color a = materials[i]->color, b = materials[(i + 1) % materials.size()]->color;
            for (const Eye& eye : kEyes) {
                const double distance = DeltaE(a, b, eye.seen);
                EXPECT_GE(distance, kMinNeighbourDistance) << theme->name << " materials " << i << " and "
                                                           << (i + 1) % materials.size() << ", " << eye.name;
                worst = std::min(worst, distance);
            }
        }
        RecordProperty(theme->name + "_closest_neighbours", std::to_string(worst));
    }
}

TEST_F(ThemeColours, NoTwoValuesShareAColourThroughTheThemeSwitch) {
    Build();
    // From the start table through the switch at 4096 up to the last value the second theme colours.
    const size_t longest = std::max(Themes()[0]->nodeMaterials.size(), Themes()[1]->nodeMaterials.size());
    while (gm->nodeDataTable.NodesData.size() < longest) {
        GrowTableTo(gm->nodeDataTable.NodesData.back()->NodeType * 2);
        const auto& table = gm->nodeDataTable.NodesData;
        for (size_t i = 0; i < table.size(); ++i)
            for (size_t j = i + 1; j < table.size(); ++j)
                EXPECT_GE(
                    DeltaE(table[i]->NodeMeshMaterial->color, table[j]->NodeMeshMaterial->color, kNormal),
                    kMinDistance)
                    << table[i]->NodeType << " and " << table[j]->NodeType << " in a table up to "
                    << table.back()->NodeType;
    }
    EXPECT_EQ(gm->themes.currentTheme, 1) << "the table outgrew the first theme";
}

TEST_F(ThemeColours, APieceDrawsItsNumeralInItsThemesColour) {
    Build();
    GrowTableTo(2048);
    Board& board = NewBoard({3, 3});
    Lay(board, {{2, 4, 8}, {16, 32, 64}, {256, 1024, 2048}});
    auto numeralsMatchTheirTheme = [&](const ThemeSO& theme) {
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                Node* piece = board.SlotAt(x, y)->CurrentNode.Get();
                const auto& materials = theme.nodeMaterials;
                const auto at = std::find(materials.begin(), materials.end(), piece->BackMR->material);
                ASSERT_NE(at, materials.end()) << piece->Value();
                EXPECT_EQ(piece->NodeText->color,
                          theme.NumeralColor(static_cast<size_t>(at - materials.begin())))
                    << theme.name << " " << piece->Value();
            }
    };
    numeralsMatchTheirTheme(*Themes()[0]);
    // 4096 opens the second theme, which re-colours the pieces already on the board.
    GrowTableTo(4096);
    ASSERT_EQ(gm->themes.currentTheme, 1);
    Frames(25);  // the colours blend in
    numeralsMatchTheirTheme(*Themes()[1]);
}

TEST(NumeralColour, WithoutAColourFromTheThemeTheMoreReadableOfWhiteAndTheDarkInk) {
    ThemeSO theme;
    theme.nodeMaterials = {
        std::make_shared<engine::Material>(engine::Material{"Yellow", engine::Color::Hex(0xFFD43B)}),
        std::make_shared<engine::Material>(engine::Material{"Navy", engine::Color::Hex(0x1F3A93)}),
        std::make_shared<engine::Material>(engine::Material{"Teal", engine::Color::Hex(0x20B2A0)})};
    theme.numeralColors = {std::nullopt, engine::Color::Hex(0xFFEEAA)};
    EXPECT_EQ(theme.NumeralColor(0), kDarkNumeralColor) << "no entry of its own: dark on a light tile";
    EXPECT_EQ(theme.NumeralColor(1), engine::Color::Hex(0xFFEEAA)) << "the theme's own colour";
    EXPECT_EQ(theme.NumeralColor(2), kDarkNumeralColor) << "past the list's end";
    EXPECT_EQ(ReadableNumeralColor(engine::Color::Hex(0x1F3A93)), engine::Color::White());
    EXPECT_EQ(PieceNumeralColor(nullptr, AssetsConfiguration::instance()), engine::Color::White());
    EXPECT_NEAR(ContrastRatio(engine::Color::White(), engine::Color::Black()), 21, 1e-3);
    EXPECT_NEAR(ContrastRatio(engine::Color::Hex(0x777777), engine::Color::White()), 4.48, 0.01);
}

}  // namespace
