// The shipped themes as the player reads them: every numeral stands out from its tile, neighbouring
// values stay apart for normal, deuteranope and protanope eyes, no two values share a colour however
// far the table grows through the theme switch, and a piece draws its numeral in its theme's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "game/config/theme_so.h"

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
    EXPECT_EQ(PieceNumeralColor(nullptr), engine::Color::White());
    EXPECT_NEAR(ContrastRatio(engine::Color::White(), engine::Color::Black()), 21, 1e-3);
    EXPECT_NEAR(ContrastRatio(engine::Color::Hex(0x777777), engine::Color::White()), 4.48, 0.01);
}

}  // namespace
