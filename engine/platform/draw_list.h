// What a frame draws, as a flat list of commands in screen pixels, independent of any backend.
// The scene and the UI fill it; SdlCanvas (or a future web canvas) replays it in order.
//
// Screen space: origin at the top-left corner of the drawable, x to the right, y DOWN, in pixels.
// Every engine::Rect passed here uses that space: (x, y) is the TOP-LEFT corner, not the lower-left
// corner the world side uses. Rotations are in degrees about the shape's centre; positive values turn
// clockwise on screen (the y-down convention), so a caller coming from y-up space negates its angle.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/vec.h"
#include "engine/platform/image_library.h"
#include "engine/platform/text_measurer.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextAlignment {
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;

    constexpr bool operator==(const TextAlignment&) const = default;
};

struct FillRectCommand {
    Rect rect;
    Color color;
    float cornerRadius = 0;
    float rotation = 0;

    bool operator==(const FillRectCommand&) const = default;
};

struct FillCircleCommand {
    Vec2 center;
    float radius = 0;
    Color color;

    bool operator==(const FillCircleCommand&) const = default;
};

struct LineCommand {
    Vec2 a, b;
    float thickness = 1;
    Color color;

    bool operator==(const LineCommand&) const = default;
};

struct PolylineCommand {
    std::vector<Vec2> points;
    float thickness = 1;
    Color color;

    bool operator==(const PolylineCommand&) const = default;
};

struct ImageCommand {
    std::string imageName;
    Rect rect;
    Color tint;
    float rotation = 0;

    bool operator==(const ImageCommand&) const = default;
};

struct TextCommand {
    std::string text;
    std::string fontFile;  // empty: the default font
    int pixelSize = 16;
    Color color;
    Rect rect;
    TextAlignment alignment;
    bool bold = false;
    float rotation = 0;

    bool operator==(const TextCommand&) const = default;
};

struct PushClipCommand {
    Rect rect;

    bool operator==(const PushClipCommand&) const = default;
};

struct PopClipCommand {
    bool operator==(const PopClipCommand&) const = default;
};

using DrawCommand = std::variant<FillRectCommand, FillCircleCommand, LineCommand, PolylineCommand,
                                 ImageCommand, TextCommand, PushClipCommand, PopClipCommand>;

class DrawList {
public:
    void FillRect(Rect rect, Color color, float cornerRadius = 0, float rotationDegrees = 0);
    void FillCircle(Vec2 center, float radius, Color color);
    void Line(Vec2 a, Vec2 b, float thickness, Color color);
    void Polyline(std::vector<Vec2> points, float thickness, Color color);
    void Image(std::string imageName, Rect rect, Color tint = Color::White(), float rotationDegrees = 0);
    // Lines separated by '\n' are each aligned on their own (centred lines stay centred); the block as
    // a whole is placed in the rect by the vertical alignment. Text larger than its rect overflows.
    void Text(std::string text, std::string fontFile, int pixelSize, Color color, Rect rect,
              TextAlignment alignment = {}, bool bold = false, float rotationDegrees = 0);
    // Clips intersect with the clip already in force; an unmatched PopClip is ignored.
    void PushClip(Rect rect);
    void PopClip();

    void Append(const DrawList& other);
    void Clear() { commands.clear(); }
    bool Empty() const { return commands.empty(); }
    std::size_t Size() const { return commands.size(); }
    const std::vector<DrawCommand>& Commands() const { return commands; }
    // The same commands in the same order: the same picture (the window skips showing it again).
    bool operator==(const DrawList&) const = default;
    void Swap(DrawList& other) { commands.swap(other.commands); }

private:
    std::vector<DrawCommand> commands;
};

}  // namespace engine
