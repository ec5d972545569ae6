/*
 * Records drawing calls as commands for later replay; nothing is drawn here. Each method takes its
 * place in the list from Next, which may hand back a command of the same kind left from before a
 * Clear, with its old values still in it. Every field therefore has to be written, defaults
 * included.
 */
#include "engine/drawing/draw_list.h"

namespace engine {

void DrawList::FillRect(Rect rect, Color color, float cornerRadius, float rotationDegrees) {
    Next<FillRectCommand>() = FillRectCommand{rect, color, cornerRadius, rotationDegrees};
}

void DrawList::FillCircle(Vec2 center, float radius, Color color) {
    Next<FillCircleCommand>() = FillCircleCommand{center, radius, color};
}

void DrawList::Line(Vec2 a, Vec2 b, float thickness, Color color) {
    Next<LineCommand>() = LineCommand{a, b, thickness, color};
}

void DrawList::Polyline(const std::vector<Vec2>& points, float thickness, Color color) {
    PolylineCommand& c = Next<PolylineCommand>();
    // Refills the kept vector in place; assigning a whole new PolylineCommand would give up its
    // memory.
    c.points.assign(points.begin(), points.end());
    c.thickness = thickness;
    c.color = color;
}

void DrawList::Image(std::string_view imageName, Rect rect, Color tint, float rotationDegrees) {
    ImageCommand& c = Next<ImageCommand>();
    c.imageName.assign(imageName);
    c.rect = rect;
    c.tint = tint;
    c.rotation = rotationDegrees;
}

void DrawList::Text(std::string_view text, std::string_view fontFile, int pixelSize, Color color, Rect rect,
                    TextAlignment alignment, bool bold, float rotationDegrees) {
    TextCommand& c = Next<TextCommand>();
    c.text.assign(text);
    c.fontFile.assign(fontFile);
    c.pixelSize = pixelSize;
    c.color = color;
    c.rect = rect;
    c.alignment = alignment;
    c.bold = bold;
    c.rotation = rotationDegrees;
}

void DrawList::PushClip(Rect rect) {
    Next<PushClipCommand>() = PushClipCommand{rect};
}

void DrawList::PopClip() {
    // The command has no fields, so taking the slot records it.
    Next<PopClipCommand>();
}

void DrawList::Append(const DrawList& other) {
    // Through a copy when appending a list to itself: growing would move the commands being read.
    if (&other == this) {
        const DrawList copy = other;
        Append(copy);
        return;
    }
    // Kept slots are overwritten before the vector grows: with used at 2, five commands held and
    // four to append, three fill slots 2 to 4 and the last is pushed.
    for (const DrawCommand& command : other.Commands()) {
        if (used < commands.size())
            commands[used] = command;
        else
            commands.push_back(command);
        ++used;
    }
}

}  // namespace engine
