// The board as the player sees it, drawn by the software renderer: every piece shows its own
// colour and a centred label in both themes. With MERGELINE_PICTURES set to a folder, the pictures
// are also written there as PNG files to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "board_fixture.h"
#include "engine/drawing/draw_list.h"
#include "engine/drawing/screen.h"
#include "engine/hosts/frame_drawing.h"
#include "engine/world/camera.h"
#include "kept_pictures.h"

#ifdef MERGELINE_HAVE_SDL
#include "engine/hosts/sdl/picture.h"
#endif

using namespace game;
using board_test::BoardTest;

namespace {

#ifdef MERGELINE_HAVE_SDL

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class BoardPicture : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        engine::Screen::SetSize(kWidth, kHeight);
    }

    // Framed the way the game's camera frames a square board of this size.
    engine::Camera& CameraFor(int size) {
        auto& camera = scene.CreateObject("Camera").AddComponent<engine::Camera>();
        const float h = size * 0.5f;
        const float t = std::tan(camera.fieldOfView * engine::kPi / 180.f / 2);
        camera.GetTransform().SetPosition({h - 0.5f, h - 0.5f - 1, -(h * t * 6)});
        return camera;
    }

    engine::PicturePixels Draw(const std::string& name) {
        engine::DrawList list;
        engine::BuildFrameDrawList(scene, list);
        const engine::Color clear = engine::FrameClearColor(scene);
        if (const std::filesystem::path folder = picture_test::KeptPictures(); !folder.empty())
            engine::Picture::WritePng(list, kWidth, kHeight, clear, (folder / (name + ".png")).string());
        return engine::Picture::Render(list, kWidth, kHeight, clear);
    }

    static float Distance(engine::Color a, engine::Color b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    }

    // For each piece: the body colour is seen at the tile's edge, the label's lighter pixels sit
    // around the tile's centre and inside the tile, and (when asked) different values differ in colour.
    void CheckReadable(const Board& board, const engine::Camera& camera, const engine::PicturePixels& pixels,
                       bool distinctColours) {
        std::map<std::int64_t, engine::Color> bodyByValue;
        for (int x = 0; x < board.ColumnCount(); ++x)
            for (int y = 0; y < board.RowCount(x); ++y) {
                Node* node = board.SlotAt(x, y)->CurrentNode.Get();
                const engine::Vec3 screen = camera.WorldToScreenPoint(node->GetTransform().Position());
                const int cx = static_cast<int>(screen.x), cy = kHeight - static_cast<int>(screen.y);
                const int half = static_cast<int>(camera.PixelsPerUnit(screen.z) * 0.44f);
                const engine::Color body = pixels.At(cx - half + 6, cy);
                EXPECT_LT(Distance(body, node->nodeData->NodeMeshMaterial->color), 0.05f) << x << "," << y;
                int left = 0, right = 0, minX = kWidth, maxX = 0;
                // Rows clear of the rounded corners, which show the cell behind the tile.
                for (int py = cy - half * 6 / 10; py < cy + half * 6 / 10; ++py)
                    for (int px = cx - half + 4; px < cx + half - 4; ++px)
                        if (Distance(pixels.At(px, py), body) > 0.6f) {
                            (px < cx ? left : right)++;
                            minX = std::min(minX, px);
                            maxX = std::max(maxX, px);
                        }
                ASSERT_GT(left + right, 20) << "no label on the piece at " << x << "," << y;
                EXPECT_LE(std::abs((minX + maxX) / 2 - cx), 3) << "label off centre at " << x << "," << y;
                EXPECT_GT(minX, cx - half + 6) << "label wider than its tile at " << x << "," << y;
                auto [it, fresh] = bodyByValue.emplace(node->Value(), body);
                if (!fresh || !distinctColours) continue;
                for (const auto& [value, colour] : bodyByValue) {
                    if (value == node->Value()) continue;
                    EXPECT_GT(Distance(colour, body), 0.2f) << value << " vs " << node->Value();
                }
            }
    }
};

TEST_F(BoardPicture, FreshBoardsInBothThemesAreReadable) {
    Build();
    for (int size : {3, 4})
        for (int theme : {0, 1}) {
            SCOPED_TRACE(std::to_string(size) + "x" + std::to_string(size) + " theme " +
                         std::to_string(theme));
            if (gm->themes.currentTheme != theme) {
                gm->themes.currentTheme = theme;
                gm->themes.SwitchTheme();
            }
            engine::Random::Seed(7 + size);
            gameplay->fillingDuringGameplay = false;
            Board& board = NewBoard({size, size});
            board.NumberOfNodeTypes = 5;  // every start value on the board
            board.CreateNodeTypeRandomList();
            board.FillBoardInstant();
            engine::Camera& camera = CameraFor(size);
            Frames(30);  // past the appear animation
            CheckReadable(board, camera,
                          Draw("board_" + std::to_string(size) + "x" + std::to_string(size) + "_" +
                               AssetsConfiguration::instance().themes[theme]->name),
                          true);
            board.Object().Destroy();
            camera.Object().Destroy();
            Frames(1);
        }
}

TEST_F(BoardPicture, LongValueTextsStayInsideTheirTiles) {
    Build();
    GrowTableTo(std::int64_t{1} << 30);
    Board& board = NewBoard({3, 3});
    Lay(board, {{8, 128, 1024}, {16384, 131072, 1 << 20}, {1 << 22, 1 << 27, std::int64_t{1} << 30}});
    engine::Camera& camera = CameraFor(3);
    Frames(30);
    // A table this long reuses the theme's colours, so equal colours are expected here.
    CheckReadable(board, camera, Draw("board_long_texts"), false);
}

#endif

}  // namespace
