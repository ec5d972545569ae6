// Less motion, seen in the running game: the same merge made with full motion and with the Reduce
// motion switch on. With full motion the piece taking the merge shakes and a burst flies from it; with
// less motion the piece keeps its size, no burst is drawn and its tile blends from the old colour into
// the new one (that a seeded game plays the same either way is the command line's test). With
// MERGELINE_PICTURES set to a folder, the two frames are kept there.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/drawing/screen.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/preferences.h"
#include "engine/storage/temp_directory.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/particle_burst.h"
#include "game/board/node_animator.h"
#include "game/core/motion.h"
#include "scenario.h"

#ifdef MERGELINE_HAVE_SDL
#include "engine/hosts/sdl/picture.h"
#endif

using namespace game;
using scenario::Grid;

namespace {

// Dragging the 2 at (2, 1) down lines up three 2s in the bottom row.
const Grid kBoard = {{2, 4, 8}, {2, 8, 4}, {4, 2, 16}};

TEST(Motion, FollowsThePlatformUntilThePlayerChooses) {
    storage_test::TempDirectory data;
    engine::DataDirectory::SetOverride(data.Path());
    engine::Preferences::Reset();
    struct Case {
        const char* what;
        int stored;  // -1: never set
        bool platformWish;
        bool reduced;
    };
    for (const Case& c : {Case{"nothing asks", -1, false, false}, Case{"the browser asks", -1, true, true},
                          Case{"the player turned it off", 0, true, false},
                          Case{"the player turned it on", 1, false, true}}) {
        SCOPED_TRACE(c.what);
        engine::Preferences::DeleteAll();
        if (c.stored >= 0) Motion::SetReduced(c.stored == 1);
        Motion::SetPlatformWish([&c] { return c.platformWish; });
        EXPECT_EQ(Motion::Reduced(), c.reduced);
        EXPECT_EQ(Motion::Chosen(), c.stored >= 0);
    }
    // The choice is kept in the preferences file, for the next run.
    Motion::SetReduced(true);
    engine::Preferences::Reset();
    Motion::Reset();
    EXPECT_TRUE(Motion::Reduced());
    engine::Preferences::DeleteAll();
    engine::DataDirectory::SetOverride({});
    engine::Preferences::Reset();
}

#ifdef MERGELINE_HAVE_SDL

float Distance(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

class LessMotionTest : public scenario::Scenario {
protected:
    struct Frame {
        engine::PicturePixels pixels;
        engine::PicturePixels withoutBursts;
        int burstParticles = 0;
        int piecesOffSize = 0;  // tiles or numerals not at their resting size
        // The pieces whose tile is blending into its new colour: what they show and where they go.
        std::vector<std::pair<engine::Color, engine::Color>> blending;
    };

    // Lays the board out, makes the merging drag and takes the frame a tenth of a second after the
    // merge, then lets the move end.
    Frame MergeOnce(const std::string& keepAs) {
        Frame frame;
        // What the last move set going (stars, a combo panel) is over first.
        Seconds(2);
        LayOut(kBoard);
        EXPECT_TRUE(Settle());
        engine::Random::Seed(77);
        events.clear();
        Drag(2, 1, 2, 0);
        EXPECT_TRUE(RunUntil([this] { return Merged(); }));
        Seconds(0.1);
        for (engine::ParticleBurst* burst : scene.FindObjectsOfType<engine::ParticleBurst>())
            frame.burstParticles += static_cast<int>(burst->ParticleCount());
        for (Node* piece : scene.FindObjectsOfType<Node>()) {
            const NodeAnimator* animator = piece->nodeAnimator.Get();
            for (const engine::SceneObject* part : {animator->NodeMeshTR.Get(), animator->NodeTextRT.Get()})
                if (part &&
                    Distance({part->GetTransform().localScale.x, part->GetTransform().localScale.y, 0, 1},
                             {1, 1, 0, 1}) > 1e-3f)
                    ++frame.piecesOffSize;
            const engine::MeshRenderer* tile = piece->BackMR.Get();
            if (!piece->flyingIntoMerge && tile && piece->nodeData &&
                tile->material != piece->nodeData->NodeMeshMaterial)
                frame.blending.push_back({tile->material->color, piece->nodeData->NodeMeshMaterial->color});
        }
        frame.pixels = Render(keepAs);
        std::vector<engine::ParticleBurst*> bursts = scene.FindObjectsOfType<engine::ParticleBurst>();
        for (engine::ParticleBurst* burst : bursts) burst->SetEnabled(false);
        frame.withoutBursts = Render("");
        for (engine::ParticleBurst* burst : bursts) burst->SetEnabled(true);
        EXPECT_TRUE(Settle());
        return frame;
    }

    bool Merged() const {
        for (const auto& e : events)
            if (e.name == "OnNodeMerge") return true;
        return false;
    }

    static int Differences(const engine::PicturePixels& a, const engine::PicturePixels& b) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) n += Distance(a.At(x, y), b.At(x, y)) > 0.03f;
        return n;
    }
};

TEST_F(LessMotionTest, AMergeFrameShowsNoShakeAndNoBurstButTheSameMove) {
    engine::Screen::SetSize(540, 960);
    PastTutorial();
    Start();
    const Frame full = MergeOnce("merge-full-motion");
    ASSERT_FALSE(HasFailure());

    Motion::SetReduced(true);
    const Frame reduced = MergeOnce("merge-reduced-motion");
    ASSERT_FALSE(HasFailure());

    // Full motion: the piece shakes and its burst is in the picture.
    EXPECT_GT(full.burstParticles, 0);
    EXPECT_GT(full.piecesOffSize, 0);
    EXPECT_GT(Differences(full.pixels, full.withoutBursts), 50);
    EXPECT_TRUE(full.blending.empty());

    // Less motion: nothing off its size, no burst drawn, the receiving tile between its two colours.
    EXPECT_EQ(reduced.burstParticles, 0);
    EXPECT_EQ(reduced.piecesOffSize, 0);
    EXPECT_EQ(Differences(reduced.pixels, reduced.withoutBursts), 0);
    ASSERT_EQ(reduced.blending.size(), 1u);
    const auto [shown, to] = reduced.blending[0];
    const engine::Color from = Game().nodeDataTable.GetNodeData(2)->NodeMeshMaterial->color;
    EXPECT_GT(Distance(shown, from), 0.01f);
    EXPECT_GT(Distance(shown, to), 0.01f);
    EXPECT_NEAR(Distance(shown, from) + Distance(shown, to), Distance(from, to), 0.02f)
        << "a blend of the two";

    EXPECT_GT(Differences(full.pixels, reduced.pixels), 0);
}

#endif

}  // namespace
