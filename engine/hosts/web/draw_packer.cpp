/*
 * Each Pack call rebuilds two buffers from the draw list: std::visit sends each command to its
 * Command overload, which appends an op word and its fields to words_, while AddString puts
 * variable-length data in bytes_. Records carry no length, so the reader must take exactly the
 * fields written here, in the same order. Only sent_ carries meaning from one Pack to the next, as
 * it decides whether an image's pixels go along.
 */
#include "engine/hosts/web/draw_packer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec2 v) {
    return Finite(v.x) && Finite(v.y);
}
bool Finite(Rect r) {
    return Finite(r.x) && Finite(r.y) && Finite(r.width) && Finite(r.height);
}

}  // namespace

void DrawPacker::AddFloat(float value) {
    // Copies the bit pattern, not the value: 1.0f becomes 0x3F800000, where a cast would give 1.
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    words_.push_back(word);
}

void DrawPacker::AddString(std::string_view text) {
    // The offset is taken before the insert: with 5 bytes stored, "abc" adds the words 5 and 3 and
    // leaves 8 bytes.
    Add(static_cast<std::uint32_t>(bytes_.size()));
    Add(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void DrawPacker::AddRect(Rect rect) {
    AddFloat(rect.x);
    AddFloat(rect.y);
    AddFloat(rect.width);
    AddFloat(rect.height);
}

void DrawPacker::Pack(const DrawList& list, GameArea area, Color clear) {
    words_.clear();
    bytes_.clear();
    commands_ = 0;
    Add(kVersion);
    for (int v : {area.x, area.y, area.width, area.height}) Add(static_cast<std::uint32_t>(v));
    Add(PackColor(clear));
    Add(PackColor(GameArea::BarColor(clear)));
    Add(0);  // the command count, known at the end
    for (const DrawCommand& command : list.Commands())
        std::visit([this](const auto& c) { Command(c); }, command);
    // Fills the placeholder at index 7, the last of 1 + 4 + 2 + 1 header words; a new header field
    // must change kHeaderWords too.
    words_[kHeaderWords - 1] = commands_;
}

void DrawPacker::Command(const FillRectCommand& c) {
    // Checked before anything is added, so a dropped command leaves no partial record and is not
    // counted.
    if (!Finite(c.rect) || !Finite(c.cornerRadius) || !Finite(c.rotation)) return;
    ++commands_;
    Add(kFillRect);
    AddRect(c.rect);
    Add(PackColor(c.color));
    AddFloat(c.cornerRadius);
    AddFloat(c.rotation);
}

void DrawPacker::Command(const FillCircleCommand& c) {
    if (!Finite(c.center) || !Finite(c.radius)) return;
    ++commands_;
    Add(kCircle);
    AddFloat(c.center.x);
    AddFloat(c.center.y);
    AddFloat(c.radius);
    Add(PackColor(c.color));
}

void DrawPacker::Command(const LineCommand& c) {
    if (!Finite(c.a) || !Finite(c.b) || !Finite(c.thickness)) return;
    ++commands_;
    Add(kLine);
    AddFloat(c.a.x);
    AddFloat(c.a.y);
    AddFloat(c.b.x);
    AddFloat(c.b.y);
    AddFloat(c.thickness);
    Add(PackColor(c.color));
}

void DrawPacker::Command(const PolylineCommand& c) {
    // One bad point drops the whole line; an empty list passes and is written with count 0.
    if (!Finite(c.thickness) ||
        !std::all_of(c.points.begin(), c.points.end(), [](Vec2 p) { return Finite(p); }))
        return;
    ++commands_;
    Add(kPolyline);
    Add(static_cast<std::uint32_t>(c.points.size()));
    AddFloat(c.thickness);
    Add(PackColor(c.color));
    for (Vec2 p : c.points) {
        AddFloat(p.x);
        AddFloat(p.y);
    }
}

void DrawPacker::Command(const ImageCommand& c) {
    if (!Finite(c.rect) || !Finite(c.rotation)) return;
    const auto found = sent_.Find(c.imageName);
    if (!found.data) return;
    const ImageData* data = found.data;
    // The pixels go first, as a command counted on its own, so the reader has them before the
    // kImage that names them.
    if (!found.copy) {
        ++commands_;
        Add(kPixels);
        AddString(c.imageName);
        Add(static_cast<std::uint32_t>(data->width));
        Add(static_cast<std::uint32_t>(data->height));
        AddString(std::string_view(reinterpret_cast<const char*>(data->rgba.data()), data->rgba.size()));
        sent_.Keep(c.imageName, *data, true);
    }
    ++commands_;
    Add(kImage);
    AddString(c.imageName);
    AddRect(c.rect);
    Add(PackColor(c.tint));
    AddFloat(c.rotation);
}

void DrawPacker::Command(const TextCommand& c) {
    if (!Finite(c.rect) || !Finite(c.rotation)) return;
    ++commands_;
    Add(kText);
    AddString(c.text);
    AddString(c.fontFile);
    // A negative size would wrap to a huge unsigned number, so it becomes 0.
    Add(static_cast<std::uint32_t>(std::max(c.pixelSize, 0)));
    Add(PackColor(c.color));
    AddRect(c.rect);
    // Horizontal 1, vertical 2 and bold give 1 | 8 | 16 = 25; horizontal must stay below 4 to keep
    // out of the vertical bits.
    Add(static_cast<std::uint32_t>(c.alignment.horizontal) |
        static_cast<std::uint32_t>(c.alignment.vertical) << 2 | (c.bold ? 1u : 0u) << 4);
    AddFloat(c.rotation);
}

void DrawPacker::Command(const PushClipCommand& c) {
    ++commands_;
    Add(kPushClip);
    // No early return here: without its push, the later pop would remove an outer clip.
    AddRect(Finite(c.rect) ? c.rect : Rect{});
}

void DrawPacker::Command(const PopClipCommand&) {
    ++commands_;
    Add(kPopClip);
}

}  // namespace engine
