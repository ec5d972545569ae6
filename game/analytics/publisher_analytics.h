// The publisher's analytics SDK as the game calls it: one report when a level starts and one when it
// ends. The shipped implementation appends a JSON line per call to <data dir>/analytics.jsonl.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace game {

class PublisherAnalytics {
public:
    virtual ~PublisherAnalytics() = default;
    // `level` is the level number as decimal text.
    virtual void GameStarted(const std::string& level) = 0;
    virtual void GameFinished(bool complete, float score) = 0;
};

class JsonLinesAnalytics : public PublisherAnalytics {
public:
    // {"call":"game_started","level":"3"}
    void GameStarted(const std::string& level) override;
    // {"call":"game_finished","complete":false,"score":12}
    void GameFinished(bool complete, float score) override;

    // Follows the data directory.
    static std::filesystem::path FilePath();

private:
    void Append(const std::string& line);
    bool reported_ = false;
};

// The SDK the game reports to (the JSON-lines one unless another is installed).
PublisherAnalytics& Publisher();
// Installs another SDK (tests record the calls); nullptr goes back to the JSON-lines one.
void SetPublisher(std::unique_ptr<PublisherAnalytics> sdk);

}  // namespace game
