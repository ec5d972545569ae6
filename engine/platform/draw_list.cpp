/*
 * Turns each drawing call into one command at the end of the list, storing its values unchecked,
 * so call order is the order of replay.
 */
#include "engine/platform/draw_list.h"

#include <utility>

namespace engine {

void DrawList::FillRect(Rect rect, Color color, float cornerRadius, float rotationDegrees) {
    // The braces fill the fields by position: swapping the two floats in the struct would still
    // compile, but trade radius for angle.
    commands.emplace_back(FillRectCommand{rect, color, cornerRadius, rotationDegrees});
}

void DrawList::FillCircle(Vec2 center, float radius, Color color) {
    commands.emplace_back(FillCircleCommand{center, radius, color});
}

void DrawList::Line(Vec2 a, Vec2 b, float thickness, Color color) {
    commands.emplace_back(LineCommand{a, b, thickness, color});
}

void DrawList::Polyline(std::vector<Vec2> points, float thickness, Color color) {
    // The list owns its points; a caller that moves its vector in pays for no copy.
    commands.emplace_back(PolylineCommand{std::move(points), thickness, color});
}

void DrawList::Image(std::string imageName, Rect rect, Color tint, float rotationDegrees) {
    commands.emplace_back(ImageCommand{std::move(imageName), rect, tint, rotationDegrees});
}

void DrawList::Text(std::string text, std::string fontFile, int pixelSize, Color color, Rect rect,
                    TextAlignment alignment, bool bold, float rotationDegrees) {
    commands.emplace_back(TextCommand{std::move(text), std::move(fontFile), pixelSize, color, rect, alignment,
                                      bold, rotationDegrees});
}

void DrawList::PushClip(Rect rect) {
    // Stored as given: nothing is intersected or matched with a pop here.
    commands.emplace_back(PushClipCommand{rect});
}

void DrawList::PopClip() {
    commands.emplace_back(PopClipCommand{});
}

// Copies, leaving `other` unchanged; a clip it leaves open also covers commands added afterwards.
void DrawList::Append(const DrawList& other) {
    commands.insert(commands.end(), other.commands.begin(), other.commands.end());
}

}  // namespace engine
