// The board fits every screen: on phones from 4:3 to 21:9, upright and turned, the camera puts the
// whole board with its frame inside the room the HUD leaves in the safe area, the HUD's own idea of
// that room is the same rectangle, and no tile reaches the picture's edge. With MERGELINE_PICTURES
// set to a folder, the pictures are kept there (the README shows them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/drawing/screen.h"
#include "engine/drawing/text_measurer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_tree.h"
#include "engine/world/material.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/sprite_renderer.h"
#include "game/board/node_values.h"
#include "game/camera/board_view.h"
#include "game/camera/camera_controller.h"
#include "game/core/daily_board.h"
#include "game/persistence/level_progress.h"
#include "game/persistence/player_stats.h"
#include "game/replay/replay_code.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_recorder.h"
#include "game/ui/gui_manager.h"
#include "scenario.h"
#ifdef MERGELINE_HAVE_SDL
#include "engine/hosts/sdl/picture.h"
#include "engine/hosts/sdl/sdl_canvas.h"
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

// --- the cards and panels ---------------------------------------------------------------------------------

// What a finger can hit: a button of 120 reference units a side is 40 to 44 pt on a phone 360 to 390 pt
// wide. Texts of 30 units and more read at 10 to 11 pt there.
constexpr float kMinTouchUnits = 120;
constexpr float kMinTextUnits = 30;

// One image or text as the screen shows it at rest.
struct UiPart {
    const engine::SceneObject* object = nullptr;
    engine::Rect rect;  // its rectangle on the screen (pixels, bottom-left origin)
    engine::Rect ink;   // a text: where its lines are drawn; an image: its rect
    const engine::Text* text = nullptr;
    const engine::Button* button = nullptr;
    float units = 0;  // a text: its size in reference units
};

bool IsAncestor(const engine::SceneObject* a, const engine::SceneObject* of) {
    for (const engine::SceneObject* o = of ? of->Parent() : nullptr; o; o = o->Parent())
        if (o == a) return true;
    return false;
}

std::string Describe(const UiPart& p) {
    std::string name = p.object->name;
    for (const engine::SceneObject* o = p.object->Parent(); o && o->Parent(); o = o->Parent())
        name = o->name + "/" + name;
    if (p.text) name += " \"" + p.text->text.substr(0, p.text->text.find('\n')) + "\"";
    return name;
}

std::string Box(engine::Rect r) {
    return "{" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + "}";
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

// --- every card and panel on every shape ------------------------------------------------------------------

// The four shapes a player meets most: the design phone, a tall phone, a tablet, a phone turned.
constexpr Shape kPanelShapes[] = {{540, 960}, {1080, 2340}, {1536, 2048}, {2340, 1080}};

class PanelFit : public ScreenFit, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        ScreenFit::SetUp();
        StatsFile::Reset();
    }
    void TearDown() override {
        daily_board::SetDate("");
        StatsFile::Reset();
        ScreenFit::TearDown();
    }

    // Every image and text the screen shows, in drawing order.
    std::vector<UiPart> PartsShown() {
        std::vector<UiPart> parts;
        for (engine::Canvas* canvas : engine::UITree::CanvasesInDrawOrder(scene))
            engine::UITree::Walk(*canvas, [&](engine::SceneObject& o, const engine::UIFrame& frame,
                                              const engine::UIGroupState& groups) {
                if (groups.alpha <= 0) return false;
                const engine::Rect rect = frame.ScreenRect();
                if (const auto* image = o.GetComponent<engine::Image>();
                    image && image->IsActiveAndEnabled() && image->color.a > 0)
                    parts.push_back({&o, rect, rect, nullptr, o.GetComponent<engine::Button>()});
                if (const auto* text = o.GetComponent<engine::Text>();
                    text && text->IsActiveAndEnabled() && !text->text.empty() && text->color.a > 0) {
                    const float pixels = text->fontSize * frame.UniformScale();
                    const engine::Vec2 size = Measure(*text, static_cast<int>(std::lround(pixels)));
                    engine::Rect ink{rect.x, rect.y + (rect.height - size.y) / 2, size.x, size.y};
                    if (text->alignment.horizontal == engine::HorizontalAlign::Center)
                        ink.x += (rect.width - size.x) / 2;
                    if (text->alignment.horizontal == engine::HorizontalAlign::Right)
                        ink.x += rect.width - size.x;
                    if (text->alignment.vertical == engine::VerticalAlign::Top)
                        ink.y = rect.y + rect.height - size.y;
                    if (text->alignment.vertical == engine::VerticalAlign::Bottom) ink.y = rect.y;
                    // The letters, not the line's spacing: a fifth of the size above the capitals and
                    // below the baseline is blank in most lines.
                    ink.y += 0.2f * pixels;
                    ink.height = std::max(ink.height - 0.4f * pixels, 1.f);
                    parts.push_back({&o, rect, ink, text, nullptr, pixels / engine::Canvas::ScaleFactor()});
                }
                return true;
            });
        return parts;
    }

    engine::Vec2 Measure(const engine::Text& text, int pixelSize) {
#ifdef MERGELINE_HAVE_SDL
        if (!measurer) measurer = std::make_unique<engine::Picture>(8, 8);
        if (measurer->Ok())
            return measurer->Canvas()->MeasureText(text.text, text.font, pixelSize, text.bold);
#endif
        return engine::EstimatingTextMeasurer().MeasureText(text.text, text.font, pixelSize, text.bold);
    }

    // What holds a part: the nearest image above it that does not cover the whole screen (a card, a
    // button, a badge), or the safe area.
    engine::Rect Holder(const std::vector<UiPart>& parts, const UiPart& part, const UiPart** holder) {
        const engine::Rect screen = ScreenRect();
        *holder = nullptr;
        for (const engine::SceneObject* o = part.object->Parent(); o; o = o->Parent())
            for (const UiPart& p : parts)
                if (p.object == o && !p.text && !Inside(screen, p.rect)) {
                    *holder = &p;
                    return p.rect;
                }
        return engine::Screen::safeArea;
    }

    static engine::Rect ScreenRect() {
        return {0, 0, static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)};
    }

    // Every button that takes a touch lies in the safe area, is large enough for a finger and meets no
    // other; every text is drawn inside what holds it, large enough to read, and is neither covered
    // by an image drawn after it nor drawn over another text.
    void CheckPanels(const std::string& what, bool withButtons = true) {
        SCOPED_TRACE(what);
        const std::vector<UiPart> parts = PartsShown();
        const float scale = engine::Canvas::ScaleFactor();
        std::vector<const UiPart*> buttons;
        for (const UiPart& p : parts) {
            if (!p.button) continue;
            engine::Graphic* hit = engine::UIInput::HitTest(scene, p.rect.Center());
            if (!hit || engine::Button::Owning(*hit) != p.button) continue;
            buttons.push_back(&p);
            EXPECT_TRUE(Inside(p.rect, engine::Screen::safeArea)) << Describe(p) << " " << Box(p.rect);
            EXPECT_GE(std::min(p.rect.width, p.rect.height), kMinTouchUnits * scale - 0.5f)
                << Describe(p) << " is too small to touch: " << Box(p.rect);
        }
        EXPECT_EQ(!buttons.empty(), withButtons) << "buttons that take a touch";
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(buttons[i]->rect, buttons[j]->rect))
                    << Describe(*buttons[i]) << " meets " << Describe(*buttons[j]);
        // What lies under a veil over the whole screen only has to stay on the screen.
        size_t top = 0;
        for (size_t i = 0; i < parts.size(); ++i)
            if (!parts[i].text && Inside(ScreenRect(), parts[i].rect)) top = i;
        for (size_t i = 0; i < parts.size(); ++i) {
            const UiPart& t = parts[i];
            if (!t.text) continue;
            EXPECT_TRUE(Inside(t.ink, ScreenRect(), 1))
                << Describe(t) << " leaves the screen: " << Box(t.ink);
            if (i < top) continue;
            const UiPart* holder = nullptr;
            engine::Rect room = Holder(parts, t, &holder);
            // A caption under a button or beside a badge is held by the screen.
            if (holder && !Overlap(t.ink, room)) room = engine::Screen::safeArea;
            EXPECT_TRUE(Inside(t.ink, room, 1))
                << Describe(t) << " " << Box(t.ink) << " spills out of "
                << (holder ? Describe(*holder) : std::string("the safe area")) << " " << Box(room);
            EXPECT_GE(t.units, kMinTextUnits - 0.5f) << Describe(t) << " is too small to read";
            for (size_t j = 0; j < parts.size(); ++j) {
                const UiPart& o = parts[j];
                if (j <= i || IsAncestor(o.object, t.object) || IsAncestor(t.object, o.object)) continue;
                const UiPart* itsHolder = nullptr;
                Holder(parts, o, &itsHolder);
                if (itsHolder != holder) continue;
                EXPECT_FALSE(Overlap(t.ink, o.ink))
                    << Describe(t) << (o.text ? " is drawn over by " : " is covered by ") << Describe(o);
            }
        }
        if (!KeptPictures().empty()) {
            std::string file = "panels-" + Name(GetParam()) + "-" + what;
            std::replace(file.begin(), file.end(), ' ', '-');
            std::erase(file, '\'');
            Screenshot(file);
        }
    }

    void TapAndWait(const std::string& name) {
        ASSERT_TRUE(RunUntil([&] { return driver->Click(name).empty(); }, 2)) << name;
        Seconds(0.5);
    }

    // Games in the stats so the panel has rows, a chart and the day's board to show.
    static void SomeGames() {
        for (int i = 0; i < 22; ++i) {
            GameResult game;
            game.size = i % 3 ? "3x3" : "4x4";
            game.moves = 10 + i;
            game.score = 100000 + 37 * i * i;
            game.highest = i == 21 ? 67108864 : 4096;  // eight digits: a long 4x4 game's
            game.longestChain = 2 + i % 5;
            game.won = i % 4 == 0;
            if (i >= 20) game.daily = "2027-01-02";
            StatsFile::Record(game);
        }
        StatsFile::Reset();
    }

#ifdef MERGELINE_HAVE_SDL
    std::unique_ptr<engine::Picture> measurer;
#endif
};

TEST_P(PanelFit, EveryCardAndPanelFitsTheScreen) {
    const Shape shape = GetParam();
    daily_board::SetDate("2027-01-03");
    SomeGames();
    // A player well into the game: large numbers everywhere, the size switch unlocked.
    Restored({{2, 4, 8}, {16, 32, 2}, {4, 8, 16}});
    record.level4x4Unlocked = true;
    record.Level = 87;
    record.BestScore = 1234567;
    StartAt(shape);
    CheckPanels("hud");

    TapAndWait("SettingsButton");
    CheckPanels("settings");
    TapAndWait("StatsButton");
    CheckPanels("stats");
    TapAndWait("StatsClose");
    TapAndWait("SettingsClose");
    TapAndWait("RestartButton");
    CheckPanels("restart question");
    TapAndWait("RestartNo");
    TapAndWait("Button4x4");
    CheckPanels("size question");
    TapAndWait("ButtonNo");

    // The day's board, played to its end: the last extra move's warning, then the card with the line
    // to pass on.
    TapAndWait("SettingsButton");
    TapAndWait("DailyButton");
    ASSERT_TRUE(Settle());
    for (int move = 0; move < 3; ++move) {
        LayOut({{2, 4, 8}, {4, 8, 2}, {8, 2, 4}});
        ASSERT_TRUE(Settle());
        Drag(0, 0, 0, 1);
        ASSERT_TRUE(Settle());
    }
    Seconds(1);
    CheckPanels("last move");
    ASSERT_TRUE(LoseByMovesThatMergeNothing());
    Seconds(1);
    CheckPanels("lost today's board");
    TapAndWait("NextLevelButton");
    ASSERT_TRUE(Settle());

    GUIManager::instance()->GetGUIScreen(GUIScreenType::GameoverWin, true, true);
    Seconds(1);
    CheckPanels("won");
    TapAndWait("NextLevelButton");
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(LoseByMovesThatMergeNothing());
    Seconds(1);
    CheckPanels("lost");

    // A game of two moves, replayed: its bar over the top of the screen.
    TapAndWait("NextLevelButton");
    ASSERT_TRUE(Settle());
    Drag(0, 0, 0, 2);
    ASSERT_TRUE(Settle());
    Drag(1, 0, 1, 2);
    ASSERT_TRUE(Settle());
    const std::string code = ReplayRecorder::instance()->CurrentGameCode();
    ASSERT_FALSE(code.empty());
    Again();
    const ReplayDecodeResult read = DecodeReplay(code);
    ASSERT_TRUE(read.code) << read.error;
    ASSERT_TRUE(PrepareReplayData(*read.code));
    Launch();
    host->SetScreenSize(shape.width, shape.height);
    const ReplayPlayer& replay = InstallReplay(scene, *read.code);
    Seconds(0.5);
    ASSERT_EQ(replay.State(), ReplayPlayer::Outcome::Playing);
    CheckPanels("replay");
    ASSERT_TRUE(RunUntil([&] { return replay.State() != ReplayPlayer::Outcome::Playing; }));
    Seconds(0.2);
    CheckPanels("replay over", false);  // the game under it takes no touch
}

TEST_P(PanelFit, TheTutorialsCardsFitTheScreen) {
    StartAt(GetParam());
    Seconds(1);
    CheckPanels("tutorial");
    GUIManager::instance()->GetGUIScreen(GUIScreenType::GameoverLoseBlackTutorial, true, true);
    Seconds(1);
    CheckPanels("tutorial lost");
}

INSTANTIATE_TEST_SUITE_P(Shapes, PanelFit, ::testing::ValuesIn(kPanelShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return Name(info.param); });

}  // namespace
