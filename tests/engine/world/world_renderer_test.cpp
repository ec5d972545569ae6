/*
 * Places renderers in a scene, draws them through the fixture's camera and checks the kind, order
 * and pixel geometry of the resulting commands. The camera sits at z = -10 looking towards
 * positive z, so an object at z = 0 has depth 10 and a smaller z is nearer. Tile makes a mesh with
 * its own named material, Draw refills the fixture's list, and Command reads one entry of it by
 * type. Expected pixels are worked out from kUnit around the screen centre (270, 480), with y
 * growing downwards.
 */
#include "engine/world/world_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/drawing/draw_list.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/sorting_group.h"
#include "engine/world/sprite_renderer.h"
#include "engine/world/text_renderer.h"
#include "engine/world/world_fixture.h"

using namespace engine;
using world_test::WorldFixture;

namespace {

// 960 / (2 * 10 * tan 30°): one world unit at the board's depth under the game's camera.
constexpr float kUnit = 83.1384f;

struct WorldRendererTest : WorldFixture {
    DrawList list;
    // This override replaces the fixture's own TearDown, so it has to call it, or the main camera
    // and the screen size would not be reset. The material library is shared by name across tests
    // and is emptied first.
    void TearDown() override {
        MaterialLibrary::Clear();
        WorldFixture::TearDown();
    }
    MeshRenderer& Tile(const std::string& name, Vec3 position, Color color, int order = 0) {
        auto& o = scene.CreateObject(name);
        o.GetTransform().localPosition = position;
        auto& r = o.AddComponent<MeshRenderer>();
        // The object's name is also the material's key. Two tiles of the same name would share one
        // material, and the later colour would apply to both.
        r.material = MaterialLibrary::Register(name, color);
        r.sortingOrder = order;
        return r;
    }
    const DrawList& Draw() {
        list.Clear();
        WorldRenderer::Draw(scene, *camera, list);
        return list;
    }
    template <class T>
    const T& Command(size_t i) const {
        // A wrong index or a command of another type throws here, which fails the test instead of
        // reading the wrong data. The reference lasts until the next Draw.
        return std::get<T>(list.Commands().at(i));
    }
};

// The tolerance of a hundredth of a pixel absorbs the rounding in kUnit, which is given to four
// decimals.
void ExpectRect(const Rect& actual, Rect expected, float tolerance = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace

TEST_F(WorldRendererTest, AUnitTileLandsOnItsPixelRect) {
    Tile("centre", {0, 0, 0}, Color::Hex(0xff0000));
    // Its left edge is expected at 270 + 83.14 - 41.57 = 311.6 and its top at 480 - 166.28 - 41.57
    // = 272.2.
    Tile("up right", {1, 2, 0}, Color::Hex(0x00ff00));
    ASSERT_EQ(Draw().Size(), 2u);
    const auto& centre = Command<FillRectCommand>(0);
    ExpectRect(centre.rect, {270 - kUnit / 2, 480 - kUnit / 2, kUnit, kUnit});
    EXPECT_NEAR(centre.cornerRadius, 0.12f * kUnit, 1e-2f);
    EXPECT_EQ(centre.color, Color::Hex(0xff0000));
    EXPECT_EQ(centre.rotation, 0);
    // Two units up in the world is 2 units nearer the top of the draw list's space.
    ExpectRect(Command<FillRectCommand>(1).rect,
               {270 + kUnit / 2, 480 - 2 * kUnit - kUnit / 2, kUnit, kUnit});
}

TEST_F(WorldRendererTest, ScaleSizeAndRotationShapeTheTile) {
    auto& board = scene.CreateObject("board");
    board.GetTransform().localScale = {0.5f, 0.5f, 1};
    board.GetTransform().localRotationZ = 30;
    auto& tile = Tile("tile", {0, 0, 0}, Color::White());
    // With false the tile keeps its local values and so takes on the board's scale and rotation;
    // the halved size below depends on that.
    tile.Object().SetParent(&board, false);
    tile.size = {2, 1};
    tile.cornerRadius = 0.8f;
    Draw();
    const auto& c = Command<FillRectCommand>(0);
    // Size 2 x 1 at scale 0.5 is 1 x 0.5 units, about 83.1 x 41.6 pixels. The rect is the
    // unrotated one around its centre; the turn is carried separately in rotation.
    ExpectRect(c.rect, {270 - kUnit / 2, 480 - kUnit / 4, kUnit, kUnit / 2});
    EXPECT_NEAR(c.cornerRadius, kUnit / 4, 1e-2f);  // 0.4 scaled, capped at half the short side
    EXPECT_EQ(c.rotation, -30);                     // counter-clockwise in the world is clockwise-down
}

TEST_F(WorldRendererTest, CommandsComeInSortingOrderThenFartherFirstThenCreation) {
    struct Case {
        const char* name;
        Vec3 position;
        int order;
    };
    // Expected draw order is the table order, the tiles are made in the listed creation order.
    const Case cases[] = {
        {"back, order 0", {0, 0, 5}, 0},          {"front, order 0, first", {0, 0, 0}, 0},
        {"front, order 0, second", {0, 0, 0}, 0}, {"far, order 1", {0, 0, 50}, 1},
        {"near, order 1", {0, 0, -5}, 1},         {"order 7", {0, 0, 0}, 7},
    };
    // Creation is shuffled so that it can't produce the expected order by itself. Only cases 1 and
    // 2 tie on both order and depth, and 1 is made before 2 to settle that tie.
    const int creation[] = {5, 1, 0, 4, 2, 3};
    // The red channel carries the case index, which is how a command is traced back to its row.
    for (int i : creation) Tile(cases[i].name, cases[i].position, Color(i / 10.f, 0, 0), cases[i].order);
    Draw();
    ASSERT_EQ(list.Size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(Command<FillRectCommand>(i).color.r, i / 10.f) << cases[i].name;
}

// Two pieces, each a tile with its numeral nearer the camera: without groups every tile draws before
// every numeral (a numeral shows through the tile over it); with a group on each piece, each piece is
// one unit, placed by its group's order and depth whatever its parts' own orders.
TEST_F(WorldRendererTest, ASortingGroupDrawsEverythingUnderItAsOneUnit) {
    // Red tells the pieces apart and green marks the numeral. The numeral's z of -0.01 gives it
    // depth 9.99 against the tile's 10, so it draws after its tile when orders are equal.
    auto piece = [&](const std::string& name, float x, float red) -> SceneObject& {
        auto& root = scene.CreateObject(name);
        root.GetTransform().localPosition = {x, 0, 0};
        Tile(name + " tile", {0, 0, 0}, Color(red, 0, 0)).Object().SetParent(&root, false);
        auto& label = Tile(name + " numeral", {0, 0, -0.01f}, Color(red, 1, 0));
        label.Object().SetParent(&root, false);
        return root;
    };
    // Redraws on each call and spells the order out, "_" for a tile and "#" for a numeral. The red
    // limits lie halfway between the 0.1, 0.2, 0.3 and 0.4 in use, so float rounding can't change
    // a letter.
    auto drawn = [&] {
        std::string names;
        for (const DrawCommand& c : Draw().Commands()) {
            const Color colour = std::get<FillRectCommand>(c).color;
            names += (colour.r < 0.15f ? "a" : colour.r < 0.25f ? "b" : colour.r < 0.35f ? "c" : "d");
            names += colour.g > 0.5f ? "# " : "_ ";
        }
        return names;
    };
    SceneObject& a = piece("a", 0, 0.1f);
    SceneObject& b = piece("b", 0.5f, 0.2f);
    EXPECT_EQ(drawn(), "a_ b_ a# b# ") << "no groups: by depth across the pieces";

    SortingGroup& groupA = a.AddComponent<SortingGroup>();
    SortingGroup& groupB = b.AddComponent<SortingGroup>();
    EXPECT_EQ(drawn(), "a_ a# b_ b# ") << "a piece at a time, in creation order";
    groupA.sortingOrder = 1;
    EXPECT_EQ(drawn(), "b_ b# a_ a# ") << "the held piece over the other";
    // Both groups are at order 0 after the next line, so depth decides: b at 9 against a at 10.
    b.GetTransform().localPosition.z = -1;
    groupA.sortingOrder = 0;
    EXPECT_EQ(drawn(), "a_ a# b_ b# ") << "the nearer unit last";
    b.GetTransform().localPosition.z = 1;
    EXPECT_EQ(drawn(), "b_ b# a_ a# ") << "the farther unit first";

    // A loose renderer sorts against whole units; its order is compared with the group's, not with
    // the orders inside it.
    b.GetTransform().localPosition.z = 0;
    groupA.sortingOrder = 5;
    Tile("loose", {0, 0, -3}, Color(0.3f, 0, 0), 3);
    // Raising a's parts to 9 must not move a past anything: its unit stays at 5, after the loose
    // tile at 3, and inside it the equal orders leave depth to decide.
    for (MeshRenderer* r : a.GetComponentsInChildren<MeshRenderer>()) r->sortingOrder = 9;
    EXPECT_EQ(drawn(), "b_ b# c_ a_ a# ");

    // Nested: a glow inside piece a's unit is its own unit there, drawn first by its order.
    auto& glow = scene.CreateObject("glow", &a);
    glow.AddComponent<SortingGroup>().sortingOrder = -1;
    // Order 100 and the nearest depth would both put this tile last; its group's -1 is what counts
    // inside a, where the other parts are at 9.
    Tile("glow", {0, 0, -5}, Color(0.4f, 0, 0), 100).Object().SetParent(&glow, false);
    EXPECT_EQ(drawn(), "b_ b# c_ d_ a_ a# ");

    // A group switched off no longer holds its parts together.
    groupB.SetEnabled(false);
    // The glow's own group stays enabled. With no group above it, its -1 is now compared with the
    // whole scene.
    groupA.SetEnabled(false);
    EXPECT_EQ(drawn(), "d_ b_ b# c_ a_ a# ") << "the glow's unit at -1 first; a's parts at order 9";
    // With a's and b's parts all at order 0, they interleave by depth again, between the glow's
    // unit at -1 and the loose tile at 3.
    for (MeshRenderer* r : a.GetComponentsInChildren<MeshRenderer>()) r->sortingOrder = 0;
    EXPECT_EQ(drawn(), "d_ a_ b_ a# b# c_ ");
}

TEST_F(WorldRendererTest, OnlyEnabledRenderersOnActiveObjectsInFrontOfTheCameraDraw) {
    Tile("shown", {0, 0, 0}, Color::Hex(0x112233));
    Tile("disabled", {0, 0, 0}, Color::White()).SetEnabled(false);
    Tile("inactive", {0, 0, 0}, Color::White()).Object().SetActive(false);
    Tile("no material", {0, 0, 0}, Color::White()).material = nullptr;
    // z = -20 is 10 units behind the camera.
    Tile("behind the camera", {0, 0, -20}, Color::White());
    Tile("invisible", {0, 0, 0}, Color::Clear());
    Draw();
    // Each of the other five tiles fails in one way only, so a single command shows that every one
    // of those conditions is enough to skip a renderer.
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(Command<FillRectCommand>(0).color, Color::Hex(0x112233));
}

TEST_F(WorldRendererTest, ChangingAMaterialRecoloursEverythingDrawnWithIt) {
    auto shared = MaterialLibrary::Register("piece 2", Color::Hex(0xeeeeee));
    auto& proto = TemplateLibrary::Instance().Create("piece");
    // The spawned copies are expected to refer to this same material rather than to duplicates, so
    // one change of colour reaches both.
    proto.AddComponent<MeshRenderer>().material = shared;
    scene.Spawn(proto, nullptr, {-1, 0, 0});
    scene.Spawn(proto, nullptr, {1, 0, 0});
    // A theme registering the name again changes the same material.
    EXPECT_EQ(MaterialLibrary::Register("piece 2", Color::Hex(0x336699)), shared);
    Draw();
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(Command<FillRectCommand>(0).color, Color::Hex(0x336699));
    EXPECT_EQ(Command<FillRectCommand>(1).color, Color::Hex(0x336699));
    EXPECT_EQ(MaterialLibrary::Find("piece 2"), shared);
    EXPECT_EQ(MaterialLibrary::Find("piece 3"), nullptr);
    // TearDown empties only the material library, so the template is removed here to keep it from
    // later tests.
    TemplateLibrary::Instance().Clear();
}

TEST_F(WorldRendererTest, SpritesDrawTheirImageOrAPlainRoundedRect) {
    auto& o = scene.CreateObject("hand");
    o.GetTransform().localPosition = {0, 0, 10};  // depth 20: half the pixels
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite = "hand";
    sprite.color = Color(1, 1, 1, 0.5f);
    // Two units at half the pixels per unit come to 83.1 pixels, the same rect as a unit tile at
    // depth 10.
    sprite.size = {2, 2};
    // No image is named here, which is what makes it a filled rect instead of an image command.
    auto& plain = scene.CreateObject("plain").AddComponent<SpriteRenderer>();
    plain.color = Color::Hex(0x445566);
    plain.cornerRadius = 0.25f;
    plain.sortingOrder = 1;
    Draw();
    ASSERT_EQ(list.Size(), 2u);
    const auto& image = Command<ImageCommand>(0);
    EXPECT_EQ(image.imageName, "hand");
    EXPECT_EQ(image.tint, Color(1, 1, 1, 0.5f));
    ExpectRect(image.rect, {270 - kUnit / 2, 480 - kUnit / 2, kUnit, kUnit});
    const auto& rect = Command<FillRectCommand>(1);
    EXPECT_EQ(rect.color, Color::Hex(0x445566));
    EXPECT_NEAR(rect.cornerRadius, kUnit / 4, 1e-2f);
}

TEST_F(WorldRendererTest, TextIsSizedInWorldUnitsAndPlacedByItsRectAnchorAndOffset) {
    auto& piece = scene.CreateObject("piece");
    piece.GetTransform().localPosition = {1, 0, 0};
    auto& label = piece.CreateChild("label").AddComponent<TextRenderer>();
    label.text = "128";
    label.fontSize = 0.45f;
    label.rectSize = {2, 1};
    label.offset = {0, 0.5f};
    label.anchor = TextAnchor::BottomRight;
    label.color = Color::Hex(0x202020);
    label.bold = true;
    Draw();
    ASSERT_EQ(list.Size(), 1u);
    const auto& t = Command<TextCommand>(0);
    EXPECT_EQ(t.text, "128");
    // 37.41 goes to 37, while the half-scale case further down turns 18.71 into 19: sizes are
    // rounded to the nearest pixel, not cut off.
    EXPECT_EQ(t.pixelSize, 37);  // 0.45 x 83.1
    EXPECT_EQ(t.fontFile, "");   // no font asset: the default font
    EXPECT_TRUE(t.bold);
    EXPECT_EQ(t.alignment, (TextAlignment{HorizontalAlign::Right, VerticalAlign::Bottom}));
    // The centre is one unit right of the middle and half a unit up. Half the 2 x 1 rect away from
    // that gives a left edge of 353.1 - 83.1 = 270 and a top of 480 - 41.6 - 41.6.
    ExpectRect(t.rect, {270, 480 - kUnit, 2 * kUnit, kUnit});

    // A piece popping in grows its number with it.
    piece.GetTransform().localScale = {0.5f, 0.5f, 1};
    Draw();
    EXPECT_EQ(Command<TextCommand>(0).pixelSize, 19);
    // At zero scale no text command is expected at all, rather than one of size 0.
    piece.GetTransform().localScale = {0, 0, 1};
    EXPECT_TRUE(Draw().Empty());
}

TEST_F(WorldRendererTest, EveryAnchorMapsToItsAlignment) {
    using H = HorizontalAlign;
    using V = VerticalAlign;
    struct Case {
        TextAnchor anchor;
        TextAlignment alignment;
    };
    const Case cases[] = {
        {TextAnchor::TopLeft, {H::Left, V::Top}},
        {TextAnchor::TopCenter, {H::Center, V::Top}},
        {TextAnchor::TopRight, {H::Right, V::Top}},
        {TextAnchor::MiddleLeft, {H::Left, V::Middle}},
        {TextAnchor::MiddleCenter, {H::Center, V::Middle}},
        {TextAnchor::MiddleRight, {H::Right, V::Middle}},
        {TextAnchor::BottomLeft, {H::Left, V::Bottom}},
        {TextAnchor::BottomCenter, {H::Center, V::Bottom}},
        {TextAnchor::BottomRight, {H::Right, V::Bottom}},
    };
    auto& label = scene.CreateObject("label").AddComponent<TextRenderer>();
    label.text = "2";
    // One label serves all nine anchors, so each pass also shows that a changed anchor takes
    // effect on the next draw.
    for (const auto& c : cases) {
        label.anchor = c.anchor;
        Draw();
        EXPECT_EQ(Command<TextCommand>(0).alignment, c.alignment) << static_cast<int>(c.anchor);
    }
}

TEST_F(WorldRendererTest, FindRendererAndFindTextLookBelowTheObject) {
    auto& piece = scene.CreateObject("piece");
    auto& body = piece.CreateChild("body");
    auto& tile = body.AddComponent<MeshRenderer>();
    auto& label = body.CreateChild("label").AddComponent<TextRenderer>();
    // The label is a renderer too, but the mesh on body is reached before the label one level
    // deeper.
    EXPECT_EQ(FindRenderer(piece), &tile);
    EXPECT_EQ(FindText(piece), &label);
    // The search begins with the object itself, and a text renderer counts as a renderer.
    EXPECT_EQ(FindRenderer(label.Object()), &label);
    EXPECT_EQ(FindText(scene.CreateObject("empty")), nullptr);
}

TEST_F(WorldRendererTest, WithoutACameraNothingIsDrawn) {
    Tile("tile", {0, 0, 0}, Color::White());
    camera->Object().SetActive(false);
    // This overload is given no camera and has to find one, unlike the fixture's Draw, which
    // passes it in.
    WorldRenderer::Draw(scene, list);
    EXPECT_TRUE(list.Empty());
    // Making the object active again is enough for the same camera to be found; it isn't created
    // anew.
    camera->Object().SetActive(true);
    WorldRenderer::Draw(scene, list);
    EXPECT_EQ(list.Size(), 1u);
}
