// What the UI puts into a frame's draw list: order, flipped rects, multiplied opacity, texts scaled
// with the canvas, and nothing for what cannot be seen.
#include "engine/ui/ui_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/drawing/draw_list.h"
#include "engine/drawing/image_library.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Builds small UI trees, draws them into a fresh list and checks the commands that come out. Names
// reduces a list to one string per command, so order and omissions can be compared at a glance,
// while the other tests unpack a command and check its numbers. Tagged supplies the coloured
// images that Names can tell apart. The tests rely on the fixture's 540 x 960 screen, where one
// reference unit comes out as half a pixel.
struct UIDrawing : UIFixture {
    DrawList Draw() {
        DrawList list;
        UIRenderer::Draw(scene, list);
        return list;
    }
    // Each command's identity: images by sprite, rects by their red channel (tests colour them apart).
    static std::vector<std::string> Names(const DrawList& list) {
        std::vector<std::string> names;
        for (const DrawCommand& c : list.Commands()) {
            if (auto* image = std::get_if<ImageCommand>(&c)) names.push_back(image->imageName);
            // Undoes the tag / 10 of Tagged: tag 3 gives red 0.3, and 0.3 * 10 + 0.5 is cut to 3.
            // The added half keeps a float just under a whole number from losing one.
            if (auto* rect = std::get_if<FillRectCommand>(&c))
                names.push_back("rect" + std::to_string(static_cast<int>(rect->color.r * 10 + 0.5f)));
            if (auto* text = std::get_if<TextCommand>(&c)) names.push_back(text->text);
        }
        return names;
    }
    Image& Tagged(SceneObject& parent, int tag, Vec2 size = {100, 100}) {
        Image& image = MakeImage(parent, "r" + std::to_string(tag), size);
        // The tag lives in the red channel alone, so a tint or colour that changes red would
        // change the name the test reads back.
        image.color = {tag / 10.f, 0, 0, 1};
        return image;
    }
};

TEST_F(UIDrawing, CanvasesBySortingOrderThenDepthFirstInHierarchyOrder) {
    SceneObject& top = MakeCanvas("top", 5);
    SceneObject& bottom = MakeCanvas("bottom", -1);
    Tagged(top, 5);
    Image& first = Tagged(bottom, 1);
    // A child of the first image, so it must come after its parent but before the parent's next
    // sibling, rect3.
    Tagged(first.Object(), 2);
    Tagged(bottom, 3);
    Text& label = MakeRect(bottom, "label").AddComponent<Text>();
    label.text = "label";
    // A nested canvas is drawn on its own turn, not inside its parent's.
    SceneObject& nested = scene.CreateObject("nested", &bottom);
    nested.AddComponent<Canvas>().sortingOrder = 9;
    Tagged(nested, 9);

    // The canvases come in the order -1, 5, 9. Creation order would have put rect5 first, and
    // plain nesting would have put rect9 before it.
    EXPECT_EQ(Names(Draw()),
              (std::vector<std::string>{"rect1", "rect2", "rect3", "label", "rect5", "rect9"}));

    // Switching the object off takes its child with it, so both rect1 and rect2 go. The new order
    // of -5 puts the top canvas ahead of the one at -1.
    first.Object().SetActive(false);
    top.GetComponent<Canvas>()->sortingOrder = -5;
    EXPECT_EQ(Names(Draw()), (std::vector<std::string>{"rect5", "rect3", "label", "rect9"}));
}

TEST_F(UIDrawing, RectsAreFlippedIntoTheDrawListsTopLeftSpace) {
    SceneObject& canvas = MakeCanvas();
    Image& corner = MakeImage(canvas, "corner", {100, 50});
    auto& rt = *corner.Object().GetComponent<RectTransform>();
    // With anchors and pivot all at the bottom-left corner, anchoredPosition is simply the
    // distance from the canvas corner to the rect's corner.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.pivot = {0, 0};
    rt.anchoredPosition = {20, 40};
    corner.cornerRadius = 24;
    const DrawList list = Draw();
    ASSERT_EQ(list.Size(), 1u);
    const auto& fill = std::get<FillRectCommand>(list.Commands()[0]);
    // Reference (20, 40, 100, 50) at half scale is (10, 20, 50, 25) from the bottom-left corner.
    EXPECT_EQ(fill.rect, (Rect{10, 960 - 20 - 25, 50, 25}));
    // The radius scales with the canvas like the sides do: 24 * 0.5.
    EXPECT_EQ(fill.cornerRadius, 12);

    // Turning counter-clockwise in the UI is a negative (counter-clockwise on screen) draw rotation.
    corner.Object().GetTransform().localRotationZ = 30;
    EXPECT_EQ(std::get<FillRectCommand>(Draw().Commands()[0]).rotation, -30);
}

TEST_F(UIDrawing, GroupAlphaMultipliesThroughNestedGroups) {
    SceneObject& canvas = MakeCanvas();
    canvas.AddComponent<CanvasGroup>().alpha = 0.5f;
    SceneObject& panel = MakeRect(canvas, "panel");
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& image = MakeImage(panel, "image");
    image.color = Color(1, 1, 1, 0.8f);
    Text& text = MakeRect(panel, "text").AddComponent<Text>();
    text.text = "64";
    text.color = Color(0, 0, 0, 1);
    MakeImage(canvas, "outside");

    const DrawList list = Draw();
    ASSERT_EQ(list.Size(), 3u);
    // Both groups and the image's own alpha multiply: 0.5 * 0.5 * 0.8 = 0.2. The opaque text gets
    // 0.5 * 0.5 = 0.25, and the image outside the panel only the canvas's 0.5.
    EXPECT_FLOAT_EQ(std::get<FillRectCommand>(list.Commands()[0]).color.a, 0.2f);
    EXPECT_FLOAT_EQ(std::get<TextCommand>(list.Commands()[1]).color.a, 0.25f);
    EXPECT_FLOAT_EQ(std::get<FillRectCommand>(list.Commands()[2]).color.a, 0.5f);

    // A disabled group no longer counts.
    panel.GetComponent<CanvasGroup>()->SetEnabled(false);
    // Only the canvas group is left: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(std::get<FillRectCommand>(Draw().Commands()[0]).color.a, 0.4f);
}

TEST_F(UIDrawing, NothingIsEmittedForWhatCannotBeSeen) {
    SceneObject& canvas = MakeCanvas();
    Image& clear = Tagged(canvas, 1);
    clear.color.a = 0;
    Tagged(clear.Object(), 2);  // a child of a transparent image is still drawn
    SceneObject& hidden = MakeRect(canvas, "hidden");
    hidden.AddComponent<CanvasGroup>().alpha = 0;
    Tagged(hidden, 3);  // everything under a faded-out group is skipped
    // A Text whose string was never set has nothing to draw.
    MakeRect(canvas, "empty").AddComponent<Text>();
    Image& collapsed = Tagged(canvas, 4);
    // Zero on one axis is enough: the rect has no width left.
    collapsed.Object().GetTransform().localScale = {0, 1, 1};
    Image& disabled = Tagged(canvas, 5);
    disabled.SetEnabled(false);
    EXPECT_EQ(Names(Draw()), (std::vector<std::string>{"rect2"}));
}

TEST_F(UIDrawing, TextSizeFollowsTheCanvasScaleAndTheUIScale) {
    SceneObject& canvas = MakeCanvas();
    Text& text = MakeRect(canvas, "score", {400, 100}).AddComponent<Text>();
    text.text = "2048";
    text.font = "DejaVuSans.ttf";
    text.fontSize = 60;
    text.bold = true;
    text.alignment = {HorizontalAlign::Left, VerticalAlign::Top};
    auto first = std::get<TextCommand>(Draw().Commands().at(0));
    // 60 reference units at half scale.
    EXPECT_EQ(first.pixelSize, 30);
    EXPECT_EQ(first.fontFile, "DejaVuSans.ttf");
    EXPECT_TRUE(first.bold);
    EXPECT_EQ(first.alignment, text.alignment);
    // The 400 x 100 box becomes 200 x 50 pixels, centred on the screen: (540 - 200) / 2 = 170 and
    // (960 - 50) / 2 = 455.
    EXPECT_EQ(first.rect, (Rect{170, 455, 200, 50}));

    // Doubling both sides of the screen brings the scale from 0.5 to 1, so the same text is 60
    // pixels; its own scale of 1.5 then makes it 90.
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(std::get<TextCommand>(Draw().Commands().at(0)).pixelSize, 60);
    text.Object().GetTransform().localScale = {1.5f, 1.5f, 1};
    EXPECT_EQ(std::get<TextCommand>(Draw().Commands().at(0)).pixelSize, 90);
    // 60 * 0.001 is 0.06 of a pixel, too small for any glyph, so no command is made.
    text.Object().GetTransform().localScale = {0.001f, 0.001f, 1};
    EXPECT_TRUE(Draw().Empty());
    // The scale goes back to one so that the font size alone decides the next two results: NaN
    // draws nothing, while a huge finite size is capped at 4096.
    text.Object().GetTransform().localScale = Vec3::One();
    text.fontSize = std::nanf("");
    EXPECT_TRUE(Draw().Empty());
    text.fontSize = 1e30f;
    EXPECT_EQ(std::get<TextCommand>(Draw().Commands().at(0)).pixelSize, 4096);
}

TEST_F(UIDrawing, SpritesDrawTintedAndAMissingOneFallsBackToItsRect) {
    // One opaque white pixel: four channels of 255.
    const std::vector<std::uint8_t> pixel(4, 255);
    ASSERT_TRUE(ImageLibrary::Register("ui-test.star", 1, 1, pixel));
    SceneObject& canvas = MakeCanvas();
    Image& star = MakeImage(canvas, "star");
    star.sprite = "ui-test.star";
    star.color = Color(1, 0.5f, 0, 1);
    Image& missing = MakeImage(canvas, "missing");
    // The log line is said once per name in a run: a fresh name keeps repeated runs honest.
    static int run = 0;
    missing.sprite = "ui-test.nowhere" + std::to_string(run++);

    // The capture spans two draws, so a message repeated in the second frame would show up as a
    // second line.
    Log::BeginCapture();
    const DrawList list = Draw();
    Draw();
    const auto lines = Log::EndCapture();
    ASSERT_EQ(list.Size(), 2u);
    const auto& image = std::get<ImageCommand>(list.Commands()[0]);
    EXPECT_EQ(image.imageName, "ui-test.star");
    EXPECT_EQ(image.tint, star.color);
    EXPECT_TRUE(std::holds_alternative<FillRectCommand>(list.Commands()[1]));
    ASSERT_EQ(lines.size(), 1u);  // said once, not every frame
    EXPECT_NE(lines[0].find(missing.sprite), std::string::npos);
    // The library is shared by the whole process, so the sprite is taken out again for the tests
    // that follow.
    ImageLibrary::Remove("ui-test.star");
}

TEST_F(UIDrawing, APressedButtonIsTintedUntilReleased) {
    SceneObject& canvas = MakeCanvas();
    Button& button = MakeButton(canvas, "play", nullptr);
    const Vec2 at = CentreOf(button.Object());
    // Draws anew on each call and reads the first command, which is the button's own image. That
    // image is white, so its red is the tint's red.
    auto red = [&] { return std::get<FillRectCommand>(Draw().Commands().at(0)).color.r; };
    EXPECT_FLOAT_EQ(red(), 1);
    Press(at);
    EXPECT_FLOAT_EQ(red(), button.pressedTint.r);
    Release(at);
    EXPECT_FLOAT_EQ(red(), 1);
    button.disabledTint = {0.5f, 0.5f, 0.5f, 1};
    // Set only after the release, so the tint seen next comes from the disabled state and not from
    // a press.
    button.interactable = false;
    EXPECT_FLOAT_EQ(red(), 0.5f);

    // A target graphic inside the button takes the tint instead of the button's own image.
    button.interactable = true;
    // A child is drawn after its parent, so the button's image stays command 0 and the face is
    // command 1.
    Image& face = MakeImage(button.Object(), "face");
    button.targetGraphic = &face;
    Press(at);
    const DrawList list = Draw();
    EXPECT_FLOAT_EQ(std::get<FillRectCommand>(list.Commands().at(0)).color.r, 1);
    EXPECT_FLOAT_EQ(std::get<FillRectCommand>(list.Commands().at(1)).color.r, button.pressedTint.r);
}

}  // namespace
}  // namespace engine::testing
