// What one start reads from a save must be what the next start reads after it is written back.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "game/persistence/encryptor.h"
#include "game/persistence/player_progress_helper.h"
#include "spine_fixture.h"

using game::Encryptor;
using game::PlayerProgress;
using game::PlayerProgressHelper;

namespace {

using SaveFileRoundTripTest = spine_test::SpineTest;

// A record whose float fields all hold `number` (as JSON text).
std::string RecordWithFloats(const std::string& number) {
    return R"({"levelProgress": {"NodesData": [{"NodeType": 2, "FontSize": )" + number + R"(, "FontPosY": )" +
           number + R"(, "NodeColor": {"r": )" + number + R"(, "g": 0.5}}]}})";
}

struct FloatCase {
    const char* number;
    bool kept;      // false: it reads as the field's default (and is logged)
    float asFloat;  // when kept
};

}  // namespace

TEST_F(SaveFileRoundTripTest, FloatFieldsOutsideTheFloatRangeReadAsDefaultsAndStayStableAcrossStarts) {
    const FloatCase cases[] = {
        {"1e39", false, 0},
        {"-2e200", false, 0},
        {"3.4028235677973366e38", false, 0},  // the first double that rounds to infinity
        {"3.4028234663852886e38", true, FLT_MAX},
        {"3.4028235e38", true, FLT_MAX},  // how FLT_MAX is written
        {"-3.4028235e38", true, -FLT_MAX},
        {"1e-45", true, 1e-45f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ASSERT_TRUE(
            engine::WriteFileAtomic(SaveFile(), Encryptor::EncryptBase64(RecordWithFloats(c.number))));
        engine::Log::BeginCapture();
        const PlayerProgress first = PlayerProgressHelper::ReadPlayerProgress();
        const bool logged = engine::Log::Contains("FontSize has the wrong type");
        engine::Log::EndCapture();
        ASSERT_TRUE(first.levelProgress && first.levelProgress->NodesData.size() == 1);
        const auto& d = first.levelProgress->NodesData[0];
        EXPECT_EQ(d.FontSize, c.kept ? c.asFloat : game::NodeData{}.FontSize);
        EXPECT_EQ(d.FontPosY, c.kept ? c.asFloat : game::NodeData{}.FontPosY);
        EXPECT_EQ(d.NodeColor.r, c.kept ? c.asFloat : 1.f);
        EXPECT_EQ(d.NodeColor.g, 0.5f);
        EXPECT_EQ(logged, !c.kept);

        const std::string written = PlayerProgressHelper::ToJsonText(first);
        ASSERT_TRUE(PlayerProgressHelper::SavePlayerProgress(first));
        const PlayerProgress second = PlayerProgressHelper::ReadPlayerProgress();
        EXPECT_EQ(PlayerProgressHelper::ToJsonText(second), written);
    }
}
