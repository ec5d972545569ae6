/*
 * Fills a statistics panel from the stats file each time it is opened: a table by board size, a
 * line of recent averages, the day's boards and a bar chart of recent scores. ShowPanel calls Fill
 * before it activates the panel, so old figures are not seen. Fill rewrites the texts and bars
 * from the stats passed in, and Cell turns one table entry into text. Missing text or bar
 * references are skipped.
 */
#include "game/ui/stats_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/persistence/player_stats.h"

namespace game {
namespace {

std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A null size means the stats have no entry for that board, and its whole column shows "-". With
// an entry, a count of zero is shown as "0".
std::string Cell(const PlayerStats::PerSize* size, StatsPanel::Row row) {
    if (!size) return "-";
    switch (row) {
        case StatsPanel::Played:
            return std::to_string(size->played);
        case StatsPanel::Won:
            return std::to_string(size->won);
        case StatsPanel::Lost:
            return std::to_string(size->lost);
        case StatsPanel::BestScore:
            return std::to_string(size->bestScore);
        case StatsPanel::Highest:
            // Zero means there is no highest piece yet, so it gets a dash, unlike the counts.
            return size->highest > 0 ? std::to_string(size->highest) : "-";
        case StatsPanel::LongestChain:
            return std::to_string(size->longestChain);
        // kRows is the number of rows, not a row; it is listed so that the switch names each
        // enumerator.
        case StatsPanel::kRows:
            break;
    }
    return "-";
}

}  // namespace

void StatsPanel::RemapRefs(const engine::RefRemap& remap) {
    remap(OpenButton);
    remap(CloseButton);
    remap(PanelGO);
    for (auto& cell : Cells) remap(cell);
    remap(RecentText);
    remap(DailyText);
    for (auto& bar : Bars) remap(bar);
}

void StatsPanel::Awake() {
    if (engine::Button* open = OpenButton.Get()) open->onClick.AddListener([this] { ShowPanel(); });
    if (engine::Button* close = CloseButton.Get()) close->onClick.AddListener([this] { HidePanel(); });
}

void StatsPanel::ShowPanel() {
    Fill(StatsFile::Get());
    if (engine::SceneObject* panel = PanelGO.Get()) panel->SetActive(true);
}

void StatsPanel::HidePanel() {
    if (engine::SceneObject* panel = PanelGO.Get()) panel->SetActive(false);
}

bool StatsPanel::IsOpen() const {
    const engine::SceneObject* panel = PanelGO.Get();
    return panel && panel->ActiveSelf();
}

void StatsPanel::Fill(const PlayerStats& stats) {
    for (size_t column = 0; column < std::size(kSizes); ++column) {
        const auto found = stats.sizes.find(kSizes[column]);
        // Looked up with find because the stats are const and a size without an entry is a normal
        // case.
        const PlayerStats::PerSize* size = found == stats.sizes.end() ? nullptr : &found->second;
        for (int row = 0; row < kRows; ++row) {
            // Cells run row by row: Lost is row 2, so its 4x4 text, column 1, is at 2 * 2 + 1 = 5.
            // The order of Cells has to match both Row and kSizes.
            const size_t at = static_cast<size_t>(row) * std::size(kSizes) + column;
            if (at < Cells.size())
                if (engine::Text* text = Cells[at].Get()) text->text = Cell(size, static_cast<Row>(row));
        }
    }
    if (engine::Text* text = RecentText.Get())
        text->text = stats.recent.empty() ? "No game played yet"
                                          : "Last " + std::to_string(stats.recent.size()) +
                                                " games on average:\n" + OneDecimal(stats.AverageMoves()) +
                                                " moves, " + OneDecimal(stats.AverageScore()) + " points";
    if (engine::Text* text = DailyText.Get()) {
        std::string line;
        // Going through kSizes keeps the order of the table's columns and leaves out a size the
        // table does not show.
        for (const char* size : kSizes) {
            const auto day = stats.daily.find(size);
            if (day == stats.daily.end()) continue;
            if (!line.empty()) line += "   ";
            line += std::string(size) + " best " + std::to_string(day->second.best);
        }
        text->text = line.empty() ? "Today's board: not played yet" : "Today's board\n" + line;
    }
    // Starting at 1 keeps the division below from being by zero when there are no games or each
    // score is 0.
    int best = 1;
    for (const PlayerStats::Recent& game : stats.recent) best = std::max(best, game.score);
    // The newest game stands at the right end; bars with no game yet are flat.
    const size_t offset = Bars.size() - std::min(Bars.size(), stats.recent.size());
    // With 20 bars and 3 games, offset is 17: bars 0 to 16 are hidden, and bar 17 shows recent[0].
    for (size_t i = 0; i < Bars.size(); ++i) {
        engine::RectTransform* bar = Bars[i].Get();
        if (!bar) continue;
        const bool played = i >= offset;
        const int score = played ? stats.recent[i - offset].score : 0;
        // With ChartHeight 200 and a best of 2000, a score of 500 gives a height of 50. A played
        // game gets at least 4, so a score of 0 can still be told from an empty place.
        bar->sizeDelta.y = played ? std::max(4.f, ChartHeight * static_cast<float>(score) / best) : 0.f;
        bar->Object().SetActive(played);
    }
}

}  // namespace game
