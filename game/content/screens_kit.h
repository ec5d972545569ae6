// Building blocks of the screen templates: UI objects with rects, images, texts and buttons, and the
// two looks (light and dark) the screens come in. Positions and sizes are reference units of a
// 1080 x 1920 portrait canvas.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/math/vec.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/gui_screen.h"

namespace game::screens_kit {

struct Look {
    engine::Color text;          // main texts
    engine::Color softText;      // labels and captions
    engine::Color card;          // panels behind texts
    engine::Color track;         // empty part of bars, quiet buttons
    engine::Color accent;        // level badge, extra moves
    engine::Color onAccent;      // text on accent
    engine::Color button;        // the main action
    engine::Color onButton;      // its label
    engine::Color warning;       // the line that says what no extra move left means
    engine::Color warningBadge;  // the extra-moves badge with none left, under its white number
    engine::Color switchOff;     // a settings switch that is off, under its white word
};

Look LightLook();
Look DarkLook();

inline constexpr engine::Color kGold{1.f, 0.80f, 0.22f, 1};
inline constexpr engine::Color kDim{0.05f, 0.06f, 0.10f, 0.62f};
inline constexpr engine::Color kGreen{0.25f, 0.72f, 0.40f, 1};
// A settings switch that is on, under its white word.
inline constexpr engine::Color kSwitchOn = engine::Color::Hex(0x2F8F55);
inline constexpr engine::Color kRed{0.90f, 0.33f, 0.33f, 1};
inline constexpr engine::Color kNewBestColor = engine::Color::Hex(0xE8546A);

// A UI object under parent with a rect placed by anchors (one point or a span), pivot, position, size.
engine::RectTransform& Place(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchorMin,
                             engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 position,
                             engine::Vec2 size);
// Anchored at one point with a centred pivot.
engine::RectTransform& At(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size);
// Filling the parent.
engine::RectTransform& Fill(engine::SceneObject& parent, const std::string& name);
// In a parent that fills the safe area: the room the board takes (BoardView), so what shows over the
// board's middle is anchored at this rectangle's centre on every screen shape.
engine::RectTransform& BoardArea(engine::SceneObject& safe, const std::string& name = "BoardArea");

// Decoration is no pointer target, so touches reach the board through it.
engine::Image& AddImage(engine::SceneObject& object, engine::Color color, float cornerRadius = 0,
                        bool blocksTouches = false);
engine::Text& AddText(engine::SceneObject& object, const std::string& text, float size, engine::Color color,
                      bool bold = false, engine::HorizontalAlign align = engine::HorizontalAlign::Center);
// A rounded button named `name` with a centred label.
engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                          engine::Vec2 position, engine::Vec2 size, const std::string& label, float labelSize,
                          engine::Color color, engine::Color labelColor);

// The button that starts today's board (DailyBoardButton), named "DailyButton".
engine::Button& AddDailyBoardButton(engine::SceneObject& parent, engine::Vec2 position, const Look& look);

// A screen template's root: the screen, its drawing layer and its opacity group, filling the screen.
GUIScreen& ScreenRoot(const std::string& templateName, GUIScreenType type, int sortOrder);
// A full-screen veil behind a card; it takes the touches, so the board below stays still.
void Veil(engine::SceneObject& root);
// A centred card.
engine::SceneObject& Card(engine::SceneObject& parent, engine::Vec2 position, engine::Vec2 size,
                          engine::Color color);

}  // namespace game::screens_kit
