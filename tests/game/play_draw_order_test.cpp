// Pieces draw in the order a player sees them, checked in pictures of the running game: where two
// pieces overlap, the picture shows one of them whole, tile and numeral, as if it were drawn alone;
// the held piece is that one over every other, a piece arriving on the board (falling or appearing)
// never over one in its way, and a piece absorbed by a merge never over the one it flies into.
// With MERGELINE_PICTURES set to a folder, the pictures are kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/drawing/screen.h"
#include "engine/world/camera.h"
#include "engine/world/particle_burst.h"
#include "engine/world/renderer.h"
#include "game/board/node_animator.h"
#include "game/config/assets_configuration.h"
#include "game/config/theme_so.h"
#include "scenario.h"

using namespace game;
using scenario::ColourDistance;
using scenario::Grid;

namespace {

#ifdef MERGELINE_HAVE_SDL

class DrawOrderTest : public scenario::Scenario {
protected:
    std::vector<Node*> Pieces() { return scene.FindObjectsOfType<Node>(); }

    // The frame as the player sees it. The merge bursts fly over the neighbouring pieces on purpose,
    // so `withBursts` off leaves them out of the picture (the comparisons below are about pieces).
    engine::PicturePixels Picture(bool withBursts = true, const std::string& keepAs = "") {
        std::vector<engine::Renderer*> hidden;
        if (!withBursts)
            for (engine::ParticleBurst* burst : scene.FindObjectsOfType<engine::ParticleBurst>()) {
                burst->SetEnabled(false);
                hidden.push_back(burst);
            }
        engine::PicturePixels pixels = Render(keepAs);
        for (engine::Renderer* r : hidden) r->SetEnabled(true);
        return pixels;
    }
    // The same frame with only these of all the pieces drawn (and no bursts).
    engine::PicturePixels Only(std::vector<const Node*> shown, const std::string& keepAs = "") {
        std::vector<engine::Renderer*> hidden;
        for (Node* other : Pieces()) {
            if (std::find(shown.begin(), shown.end(), other) != shown.end()) continue;
            for (engine::Renderer* r : other->Object().GetComponentsInChildren<engine::Renderer>())
                if (r->Enabled()) {
                    r->SetEnabled(false);
                    hidden.push_back(r);
                }
        }
        engine::PicturePixels pixels = Picture(false, keepAs);
        for (engine::Renderer* r : hidden) r->SetEnabled(true);
        return pixels;
    }

    // The piece's tile in picture pixels, clear of its soft edges and of its rounded corners: inset by
    // the corner along one axis (`acrossX`) and by two pixels along the other.
    static engine::Rect Inside(const Node& piece, bool acrossX) {
        const engine::MeshRenderer* body = piece.BackMR.Get();
        const engine::Camera& camera = *engine::Camera::Main();
        const engine::Vec3 at = camera.WorldToScreenPoint(body->GetTransform().Position());
        const engine::Vec3 scale = body->GetTransform().LossyScale();
        const float ppu = camera.PixelsPerUnit(at.z);
        const float w = std::fabs(body->size.x * scale.x) * ppu, h = std::fabs(body->size.y * scale.y) * ppu;
        const float corner = std::min(w, h) * 0.2f + 2;
        const float ix = acrossX ? corner : 2, iy = acrossX ? 2 : corner;
        return {at.x - w / 2 + ix, engine::Screen::height - at.y - h / 2 + iy, w - 2 * ix, h - 2 * iy};
    }
    static engine::Rect Intersection(engine::Rect a, engine::Rect b) {
        const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
        const float right = std::min(a.x + a.width, b.x + b.width),
                    bottom = std::min(a.y + a.height, b.y + b.height);
        return {x, y, std::max(0.f, right - x), std::max(0.f, bottom - y)};
    }
    // Where the two tiles overlap (the larger of the two insets' overlaps).
    static engine::Rect Overlap(const Node& a, const Node& b) {
        const engine::Rect x = Intersection(Inside(a, true), Inside(b, true));
        const engine::Rect y = Intersection(Inside(a, false), Inside(b, false));
        return x.width * x.height >= y.width * y.height ? x : y;
    }
    template <class Visit>
    static void ForEachPixel(engine::Rect r, Visit&& visit) {
        for (int y = static_cast<int>(std::ceil(r.y)); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(std::ceil(r.x)); x < static_cast<int>(r.x + r.width); ++x)
                visit(x, y);
    }
    // A blend of the two colours (an edge of a number on its tile).
    static bool Between(engine::Color c, engine::Color a, engine::Color b) {
        float best = 1e9f;
        for (int i = 0; i <= 32; ++i) {
            const float t = i / 32.f;
            best = std::min(best, ColourDistance(c, {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
                                                     a.b + (b.b - a.b) * t, 1}));
        }
        return best < 0.06f;
    }
    // Pixels of the rect that differ between the two pictures.
    static int Differences(const engine::PicturePixels& a, const engine::PicturePixels& b, engine::Rect r) {
        int n = 0;
        ForEachPixel(r, [&](int x, int y) { n += ColourDistance(a.At(x, y), b.At(x, y)) > 0.03f; });
        return n;
    }

    // Where two pieces overlap, the picture shows one of them as drawn alone: the one it answers
    // (nullptr: neither, a mix of the two).
    const Node* ShownAt(const engine::PicturePixels& picture, const Node& a, const Node& b,
                        engine::Rect overlap) {
        if (Differences(picture, Only({&a}), overlap) == 0) return &a;
        if (Differences(picture, Only({&b}), overlap) == 0) return &b;
        return nullptr;
    }
};

// One piece held half a cell over its neighbour, then just past the swap, where the neighbour slides
// under it into the cell it left: the overlap shows the held piece's colour and its number.
TEST_F(DrawOrderTest, TheHeldPieceAndItsNumberDrawOverTheNeighbourItPasses) {
    // The held 128's number is wide enough to reach over its neighbour; nothing on it merges.
    StartOn({{2, 128, 4}, {4, 2, 8}, {8, 4, 2}});
    Node* held = Piece(0, 1);
    Node* neighbour = Piece(1, 1);
    Press(0, 1);
    for (double to : {0.45, 0.6}) {
        SCOPED_TRACE(to);
        MoveTo(to, 1, 0.05);
        Frames(to < 0.5 ? 10 : 2);  // the press has grown the piece; past the swap the neighbour slides
        const std::string name = to < 0.5 ? "drag_half_cell_over_neighbour" : "drag_past_the_swap";
        const engine::PicturePixels frame = Picture(true, name);
        const engine::Rect overlap = Overlap(*held, *neighbour);
        ASSERT_GT(overlap.width, 20) << "the pieces overlap";
        EXPECT_EQ(ShownAt(frame, *held, *neighbour, overlap), held);

        // Only the held piece's colour and its number's (and their blend at the number's edges); the
        // number reaches over the neighbour.
        const engine::Color body = held->nodeData->NodeMeshMaterial->color;
        const engine::Color numeral =
            PieceNumeralColor(held->nodeData->NodeMeshMaterial.get(), AssetsConfiguration::instance());
        int bodyPixels = 0, numeralPixels = 0, others = 0;
        ForEachPixel(overlap, [&](int x, int y) {
            const engine::Color c = frame.At(x, y);
            if (ColourDistance(c, body) < 0.05f)
                ++bodyPixels;
            else if (ColourDistance(c, numeral) < 0.05f)
                ++numeralPixels;
            else if (!Between(c, body, numeral))
                ++others;
        });
        EXPECT_GT(bodyPixels, overlap.width * overlap.height / 3);
        EXPECT_GT(numeralPixels, 20) << "the held number reaches over the neighbour";
        EXPECT_EQ(others, 0) << "colours of neither the held tile nor its number";
    }
    Release();
    ASSERT_TRUE(Settle());
}

// A merge in the bottom row empties three cells: the pieces above fall, new ones appear in the top
// cells as the pieces there fall out of them, and the merged pieces fly into the one they merge
// into. Every frame until the board settles, wherever two pieces overlap one shows whole: the piece
// going lower over the one appearing behind it, the receiving piece over those flying into it.
TEST_F(DrawOrderTest, RefillAndMergeFramesDrawEveryPieceWholeAndArrivalsUnderThoseInTheirWay) {
    // Dragging the 2 at (2, 1) down lines up three 2s in the bottom row.
    StartOn({{2, 4, 8}, {2, 8, 4}, {4, 2, 16}});
    Drag(2, 1, 2, 0);
    int overlaps = 0, arrivals = 0, absorbed = 0;
    bool kept = false;
    for (int frame = 0; frame < 90 && (frame < 5 || CurrentBoard().IsNotSettled()); ++frame) {
        Frames(1);
        const std::vector<Node*> pieces = Pieces();
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const Node& a = *pieces[i];
                const Node& b = *pieces[j];
                const engine::Rect overlap = Overlap(a, b);
                if (overlap.width < 4 || overlap.height < 4) continue;
                SCOPED_TRACE("frame " + std::to_string(frame) + ": " + a.Object().name + " / " +
                             b.Object().name);
                // The two drawn without the others, whose effects may lie over both.
                const Node* shown = ShownAt(Only({&a, &b}), a, b, overlap);
                ++overlaps;
                EXPECT_NE(shown, nullptr) << "a mix of the two pieces";
                auto appearing = [](const Node& n) { return n.nodeAnimator.Get()->IsAppearing(); };
                if (appearing(a) != appearing(b)) {
                    ++arrivals;
                    EXPECT_EQ(shown, appearing(a) ? &b : &a) << "a piece appearing over one in its way";
                    if (!kept && shown) {
                        Picture(true, "refill");
                        kept = true;
                    }
                }
                if (a.flyingIntoMerge != b.flyingIntoMerge) {
                    ++absorbed;
                    EXPECT_EQ(shown, a.flyingIntoMerge ? &b : &a)
                        << "a merged piece over the one it flies into";
                }
            }
    }
    EXPECT_GT(arrivals, 0) << "no frame showed a piece appearing behind another";
    EXPECT_GT(absorbed, 0) << "no frame showed a piece flying into another";
    EXPECT_GT(overlaps, arrivals);
    ASSERT_TRUE(Settle());
}

#endif

}  // namespace
