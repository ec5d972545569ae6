// What a frame draws, as a flat list of commands in screen pixels, independent of any backend.
// The scene and the UI fill it; SdlCanvas (or a future web canvas) replays it in order.
//
// Screen space: origin at the top-left corner of the drawable, x to the right, y DOWN, in pixels.
// Every engine::Rect passed here uses that space: (x, y) is the TOP-LEFT corner, not the lower-left
// corner the world side uses. Rotations are in degrees about the shape's centre; positive values turn
// clockwise on screen (the y-down convention), so a caller coming from y-up space negates its angle.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/drawing/image_library.h"
#include "engine/drawing/text_measurer.h"
#include "engine/math/vec.h"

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

// The commands of a list, in order (valid until the list changes).
class DrawCommands {
public:
    DrawCommands(const DrawCommand* first, std::size_t count) : first_(first), count_(count) {}
    const DrawCommand* begin() const { return first_; }
    const DrawCommand* end() const { return first_ + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const DrawCommand& operator[](std::size_t i) const { return first_[i]; }
    const DrawCommand& at(std::size_t i) const {
        if (i >= count_) throw std::out_of_range("DrawCommands::at");
        return first_[i];
    }
    const DrawCommand& front() const { return first_[0]; }
    const DrawCommand& back() const { return first_[count_ - 1]; }

private:
    const DrawCommand* first_;
    std::size_t count_;
};

// Clearing keeps the commands' memory: a frame that draws what the last one drew (the same kinds of
// command in the same order, strings no longer than before) allocates nothing.
class DrawList {
public:
    void FillRect(Rect rect, Color color, float cornerRadius = 0, float rotationDegrees = 0);
    void FillCircle(Vec2 center, float radius, Color color);
    void Line(Vec2 a, Vec2 b, float thickness, Color color);
    void Polyline(const std::vector<Vec2>& points, float thickness, Color color);
    void Image(std::string_view imageName, Rect rect, Color tint = Color::White(), float rotationDegrees = 0);
    // Lines separated by '\n' are each aligned on their own (centred lines stay centred); the block as
    // a whole is placed in the rect by the vertical alignment. Text larger than its rect overflows.
    void Text(std::string_view text, std::string_view fontFile, int pixelSize, Color color, Rect rect,
              TextAlignment alignment = {}, bool bold = false, float rotationDegrees = 0);
    // Clips intersect with the clip already in force; an unmatched PopClip is ignored.
    void PushClip(Rect rect);
    void PopClip();

    void Append(const DrawList& other);
    void Clear() { used = 0; }
    bool Empty() const { return used == 0; }
    std::size_t Size() const { return used; }
    DrawCommands Commands() const { return {commands.data(), used}; }
    // The same commands in the same order: the same picture (the window skips showing it again).
    bool operator==(const DrawList& other) const {
        return used == other.used &&
               std::equal(commands.begin(), commands.begin() + static_cast<std::ptrdiff_t>(used),
                          other.commands.begin());
    }
    void Swap(DrawList& other) {
        commands.swap(other.commands);
        std::swap(used, other.used);
    }

private:
    // The next command's place: a kept one (of this kind when it was, so its strings keep their
    // memory) or a new one.
    template <class Command>
    Command& Next() {
        if (used < commands.size()) {
            DrawCommand& slot = commands[used++];
            if (auto* kept = std::get_if<Command>(&slot)) return *kept;
            return slot.emplace<Command>();
        }
        ++used;
        return std::get<Command>(commands.emplace_back(std::in_place_type<Command>));
    }

    std::vector<DrawCommand> commands;  // the first `used` are this list's; the rest are kept memory
    std::size_t used = 0;
};

}  // namespace engine
