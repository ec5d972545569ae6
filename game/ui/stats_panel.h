// The player's record, opened from the settings: per board size the games played, won and lost, the
// best score, the highest piece and the longest chain; the average moves and score of the last 20
// games with a small chart of their scores; and the day's boards. It shows the stats file as it is
// whenever it opens.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

struct PlayerStats;

class StatsPanel : public engine::Behaviour<StatsPanel> {
public:
    // The board sizes of the table's columns, and its rows.
    static constexpr const char* kSizes[] = {"3x3", "4x4"};
    enum Row { Played, Won, Lost, BestScore, Highest, LongestChain, kRows };

    engine::Ref<engine::Button> OpenButton;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::SceneObject> PanelGO;
    // kRows x 2 texts, row by row.
    std::vector<engine::Ref<engine::Text>> Cells;
    engine::Ref<engine::Text> RecentText;
    engine::Ref<engine::Text> DailyText;
    // One bar per recent game, oldest on the left; its height is its score's share of the best.
    std::vector<engine::Ref<engine::RectTransform>> Bars;
    float ChartHeight = 200;

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;

    void ShowPanel();
    void HidePanel();
    bool IsOpen() const;
    // The texts and the chart as the stats have them.
    void Fill(const PlayerStats& stats);
};

}  // namespace game
