// The theme switch in play: a merge that grows the piece table past the first theme's colours turns
// the board and the play field into the second theme's, blending over about 0.4 s instead of at once.
// With MERGELINE_PICTURES set to a folder, the frames before, during and after are kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/drawing/screen.h"
#include "engine/world/camera.h"
#include "engine/world/mesh_renderer.h"
#include "game/config/assets_configuration.h"
#include "game/flow/themes.h"
#include "scenario.h"

using namespace game;
using scenario::ColourDistance;
using scenario::Grid;

namespace {

#ifdef MERGELINE_HAVE_SDL

// Strictly on the way from one colour to the other: each channel between the two, and clear of both.
bool OnTheWay(engine::Color c, engine::Color from, engine::Color to) {
    auto between = [](float v, float a, float b) {
        return v >= std::min(a, b) - 0.01f && v <= std::max(a, b) + 0.01f;
    };
    return between(c.r, from.r, to.r) && between(c.g, from.g, to.g) && between(c.b, from.b, to.b) &&
           ColourDistance(c, from) > 0.1f && ColourDistance(c, to) > 0.1f;
}

class ThemeBlendTest : public scenario::Scenario {
protected:
    engine::PicturePixels Picture(const std::string& name) {
        if (!KeptPictures().empty()) Screenshot(name);
        return engine::Picture::Render(host->LastFrame(), engine::Screen::width, engine::Screen::height,
                                       host->LastClearColor());
    }
    // The tile's colour as drawn: a little inside its left edge, clear of the numeral.
    engine::Color TileColour(const engine::PicturePixels& picture, const Node& piece) {
        const engine::Camera& camera = *engine::Camera::Main();
        const engine::Vec3 at = camera.WorldToScreenPoint(piece.GetTransform().Position());
        const int half = static_cast<int>(camera.PixelsPerUnit(at.z) * 0.44f);
        return picture.At(static_cast<int>(at.x) - half + 6, engine::Screen::height - static_cast<int>(at.y));
    }
    engine::Color BackgroundColour() {
        auto* mesh = dynamic_cast<engine::MeshRenderer*>(Gameplay().backgroundRenderer.Get());
        return mesh && mesh->material ? mesh->material->color : engine::Color::Clear();
    }
};

TEST_F(ThemeBlendTest, AMergeThatOpensTheSecondThemeBlendsTheBoardAndThePlayFieldIntoIt) {
    PastTutorial();
    Start();
    GrowTableTo(2048);
    // Dragging the 2048 at (1, 2) left lines up three 2048s in the left column; 4096 is the first
    // value past the light theme's colours.
    LayOut({{2048, 2048, 8}, {4, 16, 2048}, {32, 64, 128}});
    ASSERT_TRUE(Settle());
    Seconds(3);  // the 1K milestone's notice goes
    ASSERT_EQ(Game().themes.currentTheme, 0);
    Node* watched = Piece(2, 1);  // the 64, which the merge leaves where it is
    const engine::PicturePixels before = Picture("theme_before");
    const engine::Color light = TileColour(before, *watched);
    const engine::Color lightField = BackgroundColour();

    Drag(1, 2, 0, 2);
    ASSERT_TRUE(RunUntil([&] { return Game().themes.currentTheme == 1; }, 3))
        << "the merge switched the theme";
    ASSERT_EQ(Piece(2, 1), watched);
    const engine::Color dark = Game().nodeDataTable.GetNodeData(64)->NodeMeshMaterial->color;
    const auto* darkTheme = AssetsConfiguration::instance().themes[1].get();
    const engine::Color darkField = darkTheme->backgroundColor->color;
    ASSERT_GT(ColourDistance(light, dark), 0.3f) << "the two themes colour a 64 apart";

    Seconds(Themes::kBlendSeconds / 2);
    const engine::PicturePixels blend = Picture("theme_blend");
    EXPECT_TRUE(OnTheWay(TileColour(blend, *watched), light, dark));
    EXPECT_TRUE(OnTheWay(BackgroundColour(), lightField, darkField));

    Seconds(Themes::kBlendSeconds / 2 + 0.05);
    const engine::PicturePixels after = Picture("theme_after");
    EXPECT_LT(ColourDistance(TileColour(after, *watched), dark), 0.02f);
    EXPECT_EQ(watched->BackMR->material, Game().nodeDataTable.GetNodeData(64)->NodeMeshMaterial)
        << "the theme's own material once blended";
    EXPECT_EQ(BackgroundColour(), darkField);
    ASSERT_TRUE(Settle());
}

#endif

}  // namespace
