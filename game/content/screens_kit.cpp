/*
 * Builds the shared pieces of every screen template by adding child objects to a parent and
 * setting components on them. Place, At and Fill give a new child its rect; AddImage and AddText
 * then dress an existing object, and AddButton, Veil and Card combine the two steps. A screen
 * builder starts with ScreenRoot, lays a Veil and a Card on that root, and puts the rest on the
 * card. The helpers return references to what they made, so a builder can store pointers to it in
 * the screen's own components.
 */
#include "game/content/screens_kit.h"

#include "game/ui/daily_board_button.h"

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "game/camera/board_view.h"

namespace game::screens_kit {

Look LightLook() {
    // The values fill Look by position and all have the same type, so a swapped pair still
    // compiles. Keep the order of the struct's fields here and in DarkLook.
    return {
        engine::Color::Hex(0x3A3541),         // text
        engine::Color::Hex(0x6E6675),         // softText
        engine::Color::Hex(0xFFFFFF),         // card
        engine::Color::Hex(0x3A3541, 0.12f),  // track
        engine::Color::Hex(0xC2410C),         // accent
        engine::Color::Hex(0xFFFFFF),         // onAccent
        engine::Color::Hex(0x2F8F55),         // button
        engine::Color::Hex(0xFFFFFF),         // onButton
        engine::Color::Hex(0xB82C2C),         // warning
        engine::Color::Hex(0xB82C2C),         // warningBadge
        engine::Color::Hex(0x8A8190),         // switchOff
    };
}

// Here warning and warningBadge differ: the first is a lighter red read as text on the dark card,
// the second a deeper one that lies under a white number.
Look DarkLook() {
    return {
        engine::Color::Hex(0xF1F3F5),         // text
        engine::Color::Hex(0x9AA3B5),         // softText
        engine::Color::Hex(0x2A3046),         // card
        engine::Color::Hex(0xFFFFFF, 0.14f),  // track
        engine::Color::Hex(0x1971C2),         // accent
        engine::Color::Hex(0xFFFFFF),         // onAccent
        engine::Color::Hex(0x2F8F55),         // button
        engine::Color::Hex(0xFFFFFF),         // onButton
        engine::Color::Hex(0xFF6B6B),         // warning
        engine::Color::Hex(0xC92A2A),         // warningBadge
        engine::Color::Hex(0x5C6378),         // switchOff
    };
}

engine::RectTransform& Place(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchorMin,
                             engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 position,
                             engine::Vec2 size) {
    auto& rect = parent.CreateChild(name).AddComponent<engine::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    // With both anchors at one point this is the plain size; with anchors that span the parent it
    // is added to the span, so negative values shrink the rect.
    rect.sizeDelta = size;
    return rect;
}

engine::RectTransform& At(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size) {
    // The centred pivot makes position the offset of the object's middle: a 124 wide button at x
    // -228 from a right edge covers 290 to 166 units left of it.
    return Place(parent, name, anchor, anchor, {0.5f, 0.5f}, position, size);
}

engine::RectTransform& Fill(engine::SceneObject& parent, const std::string& name) {
    auto& rect = parent.CreateChild(name).AddComponent<engine::RectTransform>();
    rect.Stretch();
    return rect;
}

engine::RectTransform& BoardArea(engine::SceneObject& safe, const std::string& name) {
    constexpr float top = BoardView::kTopRoom, bottom = BoardView::kBottomRoom, side = BoardView::kSideRoom;
    // The size takes both margins off the full span, and the shift makes up for their difference.
    // With top 300 and bottom 100 in a height of 1920, the rect is 1520 high and its centre moves
    // down 100, which leaves exactly 300 above and 100 below.
    return Place(safe, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (bottom - top) / 2},
                 {-2 * side, -(top + bottom)});
}

engine::Image& AddImage(engine::SceneObject& object, engine::Color color, float cornerRadius,
                        bool blocksTouches) {
    auto& image = object.AddComponent<engine::Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    image.raycastTarget = blocksTouches;
    return image;
}

engine::Text& AddText(engine::SceneObject& object, const std::string& text, float size, engine::Color color,
                      bool bold, engine::HorizontalAlign align) {
    auto& t = object.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.alignment.horizontal = align;
    return t;
}

engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size, const std::string& label, float labelSize,
                          engine::Color color, engine::Color labelColor) {
    engine::SceneObject& object = At(parent, name, anchor, position, size).Object();
    // Half the height as radius gives round ends, 60 for a height of 120. The image has to be a
    // touch target, unlike AddImage's default, for the button to be hit.
    AddImage(object, color, size.y / 2, true);
    auto& button = object.AddComponent<engine::Button>();
    // The label is a child of its own, which is where AddDailyBoardButton looks for the text. No
    // click action is set here; that is left to the caller.
    AddText(Fill(object, "Label").Object(), label, labelSize, labelColor, true);
    return button;
}

GUIScreen& ScreenRoot(const std::string& templateName, GUIScreenType type, int sortOrder) {
    engine::SceneObject& root = engine::TemplateLibrary::Instance().Create(templateName);
    auto& screen = root.AddComponent<GUIScreen>();
    screen.screenType = type;
    // The same order goes to the screen and to its canvas below, so change both together. Higher
    // values lie on top: the tutorial's 5 stays under the results' 50.
    screen.SortOrder = sortOrder;
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = sortOrder;
    root.AddComponent<engine::CanvasGroup>();
    return screen;
}

void Veil(engine::SceneObject& root) {
    // Builders call this before Card, so the veil is the earlier child and the card comes over it.
    AddImage(Fill(root, "Veil").Object(), kDim, 0, true);
}

engine::SceneObject& Card(engine::SceneObject& parent, engine::Vec2 position, engine::Vec2 size,
                          engine::Color color) {
    engine::SceneObject& card = At(parent, "Card", {0.5f, 0.5f}, position, size).Object();
    // The card takes touches too, so a tap between its buttons stops at the card.
    AddImage(card, color, 48, true);
    return card;
}

engine::Button& AddDailyBoardButton(engine::SceneObject& parent, engine::Vec2 position, const Look& look) {
    // The size is tied to its neighbours: on the settings card, centred at x 190, it starts at
    // -40, just 10 units from the STATS button's edge at -50. The lose screen's SHARE button
    // repeats this size to fill the same place.
    engine::Button& button = AddButton(parent, "DailyButton", {0.5f, 0.5f}, position, {460, 120},
                                       DailyBoardButton::kOffer, 46, look.track, look.text);
    auto& daily = button.Object().AddComponent<DailyBoardButton>();
    daily.Button = &button;
    // This search relies on AddButton having already made the label.
    daily.Label = button.Object().GetComponentInChildren<engine::Text>();
    button.spokenName = "Today's board";
    return button;
}

}  // namespace game::screens_kit
