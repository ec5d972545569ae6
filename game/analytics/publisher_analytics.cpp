#include "game/analytics/publisher_analytics.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json.h"

namespace game {
namespace {

std::unique_ptr<PublisherAnalytics>& Installed() {
    static std::unique_ptr<PublisherAnalytics> sdk = std::make_unique<JsonLinesAnalytics>();
    return sdk;
}

// Whole scores read as integers (12, not 12.0); anything else as the float's shortest text.
nlohmann::ordered_json ScoreJson(float score) {
    constexpr float kExactIntegers = 16777216.f;  // 2^24: every integer up to here is a float
    if (std::isfinite(score) && std::floor(score) == score && std::fabs(score) <= kExactIntegers)
        return static_cast<std::int64_t>(score);
    return engine::ShortestFloat(score);
}

}  // namespace

std::filesystem::path JsonLinesAnalytics::FilePath() {
    return engine::DataDirectory::File("analytics.jsonl");
}

void JsonLinesAnalytics::GameStarted(const std::string& level) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["call"] = "game_started";
    line["level"] = level;
    Append(engine::JsonDump(line));
}

void JsonLinesAnalytics::GameFinished(bool complete, float score) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["call"] = "game_finished";
    line["complete"] = complete;
    line["score"] = ScoreJson(score);
    Append(engine::JsonDump(line));
}

void JsonLinesAnalytics::Append(const std::string& line) {
    // One write per line, and a line cut short by a full disk is ended before the next one starts,
    // so every other line of the file stays readable.
    if (engine::AppendLine(FilePath(), line)) return;
    // Reports never matter to play; a failing disk is said once, not every level.
    if (!reported_) {
        reported_ = true;
        engine::Log::Warning("analytics: cannot append to " + FilePath().string());
    }
}

PublisherAnalytics& Publisher() {
    return *Installed();
}

void SetPublisher(std::unique_ptr<PublisherAnalytics> sdk) {
    Installed() = sdk ? std::move(sdk) : std::make_unique<JsonLinesAnalytics>();
}

}  // namespace game
