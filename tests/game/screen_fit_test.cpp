// The board fits every screen: on phones from 4:3 to 21:9, upright and turned, the camera puts the
// whole board with its frame inside the room the HUD leaves in the safe area, the HUD's own idea of
// that room is the same rectangle, and no tile reaches the picture's edge. With MERGELINE_PICTURES
// set to a folder, the pictures are kept there (the README shows them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/drawing/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/material.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/sprite_renderer.h"
#include "game/board/node_values.h"
#include "game/camera/board_view.h"
#include "game/camera/camera_controller.h"
#include "game/persistence/level_progress.h"
#include "scenario.h"
#ifdef MERGELINE_HAVE_SDL
#include "engine/hosts/sdl/picture.h"
#endif

using namespace game;
using scenario::Grid;

namespace {

struct Shape {
    int width, height;
};
// 9:16, 9:20, 19.5:9 at two sizes, 3:4 and a turned 19.5:9.
constexpr Shape kShapes[] = {{540, 960}, {720, 1600}, {1080, 2340}, {1170, 2532}, {1536, 2048}, {2340, 1080}};

std::string Name(Shape s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

bool Inside(engine::Rect inner, engine::Rect outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

bool Overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

::testing::AssertionResult Within(engine::Rect inner, engine::Rect outer) {
    if (Inside(inner, outer)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << inner.x << ", " << inner.y << ", " << inner.width << ", "
                                         << inner.height << "} is not inside {" << outer.x << ", " << outer.y
                                         << ", " << outer.width << ", " << outer.height << "}";
}

// Where a world rectangle on the board's plane lands on the screen.
engine::Rect Projected(const engine::Camera& camera, engine::Vec2 centre, engine::Vec2 size) {
    const engine::Vec3 a = camera.WorldToScreenPoint({centre.x - size.x / 2, centre.y - size.y / 2, 0});
    const engine::Vec3 b = camera.WorldToScreenPoint({centre.x + size.x / 2, centre.y + size.y / 2, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// --- the arithmetic ---------------------------------------------------------------------------------------

TEST(CameraFit, TheFrameFitsTheRoomAndStaysAsNearAsTheDistanceFactorAllows) {
    struct Case {
        const char* name;
        Shape screen;
        int n;
        bool nearest;  // the room is large enough for the nearest distance
    };
    const Case cases[] = {
        {"3x3 on the design phone", {540, 960}, 3, true},  {"4x4 on the design phone", {540, 960}, 4, true},
        {"5x5 on the design phone", {540, 960}, 5, true},  {"3x3 on a 19.5:9 phone", {1080, 2340}, 3, false},
        {"4x4 on a 19.5:9 phone", {1170, 2532}, 4, false}, {"3x3 on a 21:9 phone", {1080, 2520}, 3, false},
        {"4x4 on a 3:4 tablet", {1536, 2048}, 4, true},    {"3x3 turned", {2340, 1080}, 3, true},
        {"5x5 on a 4:3 landscape", {2048, 1536}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen::SetSize(c.screen.width, c.screen.height);
        const engine::Rect room = BoardView::ScreenRect();
        const CameraController::BoardExtent board{
            {(c.n - 1) * 0.5f, (c.n - 1) * 0.5f}, {c.n + 0.25f, c.n + 0.25f}, c.n};
        engine::Scene scene;
        auto& camera = scene.CreateObject("Camera").AddComponent<engine::Camera>();
        camera.GetTransform().SetPosition(CameraController::FitPosition(
            board, camera.fieldOfView, 6, room,
            {static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)}));
        const engine::Rect frame = Projected(camera, board.centre, board.size);
        EXPECT_TRUE(Within(frame, room));
        // Centred in the room.
        EXPECT_NEAR(frame.Center().x, room.Center().x, 0.5f);
        EXPECT_NEAR(frame.Center().y, room.Center().y, 0.5f);
        const float nearest = c.n * 0.5f * std::tan(camera.fieldOfView * engine::kPi / 360) * 6;
        const float distance = -camera.GetTransform().Position().z;
        if (c.nearest) {
            EXPECT_NEAR(distance, nearest, 1e-3f);
        } else {
            EXPECT_GT(distance, nearest);
            // Pulled back only as far as needed: the frame meets the room's sides.
            EXPECT_NEAR(frame.width, room.width, 0.5f);
        }
    }
    engine::Screen::SetSize(540, 960);
}

TEST(CameraFit, TheRoomKeepsClearOfTheHudInsideTheSafeArea) {
    // A notch at the top and a home bar at the bottom of a 1170x2532 phone.
    const engine::Rect safe{0, 102, 1170, 2291};
    const float scale = 1170.f / 1080;
    const engine::Rect room = BoardView::ScreenRect(safe, scale);
    EXPECT_FLOAT_EQ(room.y, safe.y + BoardView::kBottomRoom * scale);
    EXPECT_FLOAT_EQ(room.y + room.height, safe.y + safe.height - BoardView::kTopRoom * scale);
    EXPECT_FLOAT_EQ(room.x, BoardView::kSideRoom * scale);
    // A window too flat for the HUD's room gives the board the whole safe area rather than none.
    const engine::Rect flat{0, 0, 1000, 300};
    EXPECT_EQ(BoardView::ScreenRect(flat, 0.5f), flat);
}

// --- the running game -------------------------------------------------------------------------------------

class ScreenFit : public scenario::Scenario {
protected:
    void TearDown() override {
        Scenario::TearDown();
        engine::Screen::SetSize(540, 960);
    }

    void Restored(const Grid& values) {
        PastTutorial(6);
        record.BestScore = 4800;
        record.levelSaved = true;
        LevelProgress snapshot;
        snapshot.LevelSize = static_cast<int>(values.size());
        for (const auto& column : values)
            for (std::int64_t v : column) snapshot.Nodes.push_back(v);
        for (std::int64_t v = 2, i = 1; v <= 64; v *= 2, ++i) {
            NodeData data;
            data.NodeType = v;
            data.NodeText = std::to_string(v);
            data.NodeMeshMaterial = engine::MaterialLibrary::Find("Light_Piece_0" + std::to_string(i));
            const NodeTextMetrics metrics = TextMetricsForLength(data.NodeText.size());
            data.FontSize = metrics.fontSize;
            data.FontPosY = metrics.fontPosY;
            snapshot.NodesData.push_back(data);
            if (v >= 4) snapshot.PossibleNodes.push_back(v);
        }
        snapshot.MonitoredNumbers = {2};
        snapshot.CurrentScore = 1250;
        snapshot.ExtraMoves = 2;
        record.levelProgress = snapshot;
    }

    engine::Rect ScreenRectOf(const std::string& name) {
        engine::SceneObject* o = Part(Hud(), name);
        EXPECT_NE(o, nullptr) << name;
        auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->ScreenRect() : engine::Rect{};
    }

    // The board in the room, clear of the top bar and the score, its middle under the HUD's own board
    // area; in the picture no pixel of the outer ring has a tile's colour.
    void CheckFit(Shape shape, const std::string& picture) {
        const engine::Camera& camera = *engine::Camera::Main();
        const auto extent = CameraController::ExtentOf(CurrentBoard());
        const engine::Rect frame = Projected(camera, extent.centre, extent.size);
        const engine::Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
        EXPECT_TRUE(Within(frame, engine::Screen::safeArea));
        EXPECT_TRUE(Within(frame, BoardView::ScreenRect()));
        EXPECT_TRUE(Within(frame, screen));
        EXPECT_FALSE(Overlap(frame, ScreenRectOf("TopBar"))) << "the frame reaches into the top bar";
        EXPECT_FALSE(Overlap(frame, ScreenRectOf("ScoreLabel"))) << "the frame reaches the score";
        const engine::Rect area = ScreenRectOf("BoardArea");
        EXPECT_NEAR(area.Center().x, frame.Center().x, 1);
        EXPECT_NEAR(area.Center().y, frame.Center().y, 1);
#ifdef MERGELINE_HAVE_SDL
        const engine::PicturePixels pixels =
            engine::Picture::Render(host->LastFrame(), shape.width, shape.height, host->LastClearColor());
        ASSERT_FALSE(pixels.Empty());
        std::vector<engine::Color> tiles;
        for (int cx = 0; cx < CurrentBoard().ColumnCount(); ++cx)
            for (int cy = 0; cy < CurrentBoard().RowCount(cx); ++cy)
                if (const engine::MeshRenderer* body = Piece(cx, cy)->BackMR.Get(); body && body->material)
                    tiles.push_back(body->material->color);
        ASSERT_FALSE(tiles.empty());
        int touching = 0;
        auto check = [&](int x, int y) {
            const engine::Color seen = pixels.At(x, y);
            for (const engine::Color& tile : tiles) touching += scenario::ColourDistance(seen, tile) < 0.06f;
        };
        for (int ring = 0; ring < 2; ++ring) {
            for (int x = 0; x < shape.width; ++x) check(x, ring), check(x, shape.height - 1 - ring);
            for (int y = 0; y < shape.height; ++y) check(ring, y), check(shape.width - 1 - ring, y);
        }
        EXPECT_EQ(touching, 0) << "pixels of a tile's colour on the picture's edge";
        if (!KeptPictures().empty()) Screenshot(picture);
#else
        (void)picture;
#endif
    }

    // The next case from nothing: a fresh scene, no save, no record.
    void Again() {
        TearDown();
        for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
            std::filesystem::remove_all(entry.path());
        record = {};
        writeRecord = false;
        events.clear();
        SetUp();
    }

    void StartAt(Shape shape) {
        Launch();
        host->SetScreenSize(shape.width, shape.height);
        ASSERT_TRUE(Settle());
        Frames(30);  // the screens' fade-in
    }
};

TEST_F(ScreenFit, TheTutorialsBoardFitsEveryShape) {
    for (Shape shape : kShapes) {
        SCOPED_TRACE(Name(shape));
        StartAt(shape);
        EXPECT_EQ(CurrentBoard().ColumnCount(), 5);
        CheckFit(shape, "fit-fresh-" + Name(shape));
        Again();
    }
}

TEST_F(ScreenFit, RestoredBoardsOfBothSizesFitEveryShape) {
    const Grid boards[] = {{{2, 4, 8}, {16, 32, 2}, {4, 8, 16}},
                           {{2, 4, 8, 16}, {32, 2, 4, 8}, {16, 32, 64, 2}, {4, 8, 16, 32}}};
    for (const Grid& values : boards) {
        for (Shape shape : kShapes) {
            const std::string name =
                std::to_string(values.size()) + "x" + std::to_string(values.size()) + "-" + Name(shape);
            SCOPED_TRACE(name);
            Restored(values);
            StartAt(shape);
            ASSERT_EQ(Values(), values) << "the saved board came back";
            CheckFit(shape, "fit-restored-" + name);
            Again();
        }
    }
}

TEST_F(ScreenFit, EveryNewBoardIsFramedByItsOwnSize) {
    PastTutorial();
    StartAt({540, 960});
    struct Case {
        int columns, slots;
    };
    for (const Case& c : {Case{4, 4}, Case{3, 5}, Case{3, 3}}) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.slots));
        Levels().SetBoardSize(c.columns, c.slots);
        Game().StartLevel();
        ASSERT_TRUE(Settle());
        ASSERT_EQ(CurrentBoard().ColumnCount(), c.columns);
        CheckFit({540, 960}, "fit-new-board");
        // As near as the distance factor allows: the room on this phone is large enough.
        const float n = static_cast<float>(std::max(c.columns, c.slots));
        EXPECT_NEAR(-engine::Camera::Main()->GetTransform().Position().z,
                    n * 0.5f * std::tan(engine::kPi / 6) * 6, 1e-3f);
    }
}

TEST_F(ScreenFit, ATurnedScreenFramesTheBoardAgain) {
    Restored({{2, 4, 8}, {16, 32, 2}, {4, 8, 16}});
    StartAt({1080, 2340});
    CheckFit({1080, 2340}, "fit-before-turn");
    host->SetScreenSize(2340, 1080);
    Frames(2);
    CheckFit({2340, 1080}, "fit-after-turn");
    // A notch on the left once turned: the board and the HUD keep out of it.
    host->SetSafeArea({132, 0, 2208, 1080});
    Frames(2);
    CheckFit({2340, 1080}, "fit-notch");
    EXPECT_GE(ScreenRectOf("TopBar").x, 132 - 0.5f);
}

}  // namespace
