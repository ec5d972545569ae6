// The HUD's two small panels: the settings (Sound, Music, Hint, Scan mode and Reduce motion switches)
// and the question before a restart. Both cover the whole screen with a veil, so they hang off the
// root like the size question.
#include <string>

#include "game/content/screens_parts.h"
#include "game/persistence/player_stats.h"
#include "game/ui/daily_board_button.h"
#include "game/ui/gameplay_screen.h"
#include "game/ui/settings_panel.h"
#include "game/ui/stats_panel.h"

namespace game::screens_kit {
namespace {

using engine::Vec2;

constexpr Vec2 kMiddle{0.5f, 0.5f};
// A switch a finger can hit (120 units: about 44 pt on a phone), its word clear of the knob on either
// side.
constexpr Vec2 kSwitchSize{240, 120};
constexpr float kKnob = 96;
constexpr float kKnobTravel = (kSwitchSize.x - kKnob) / 2 - 12;

// One row of the settings card: the word on the left, the switch on the right.
SettingsPanel::Switch BuildSwitch(engine::SceneObject& card, const std::string& name, const std::string& word,
                                  float y, const Look& look) {
    AddText(Place(card, name + "Label", kMiddle, kMiddle, {0, 0.5f}, {-420, y}, {560, 100}).Object(), word,
            64, look.text, true, engine::HorizontalAlign::Left);
    engine::SceneObject& object = At(card, name, kMiddle, {300, y}, kSwitchSize).Object();
    AddImage(object, look.track, kSwitchSize.y / 2, true);
    SettingsPanel::Switch toggle;
    toggle.Button = &object.AddComponent<engine::Button>();
    toggle.Button->spokenName = word;
    toggle.StateText = &AddText(At(object, "State", kMiddle, {0, 0}, {120, 60}).Object(), "ON", 48,
                                engine::Color::White(), true);
    auto& knob = At(object, "Knob", kMiddle, {0, 0}, {kKnob, kKnob});
    AddImage(knob.Object(), engine::Color::White(), kKnob / 2);
    toggle.Knob = &knob;
    return toggle;
}

// The player's record: a table of the two board sizes, the last games' averages and chart, the day's
// boards. It covers the settings it is opened from.
void BuildStatsOpener(engine::SceneObject& root, engine::SceneObject& settingsCard, const Look& look);

void BuildStats(engine::SceneObject& root, StatsPanel& stats, const Look& look) {
    engine::SceneObject& panel = Fill(root, "StatsPanel").Object();
    Veil(panel);
    engine::SceneObject& card = Card(panel, {0, 0}, {1000, 1500}, look.card);
    AddText(At(card, "Title", kMiddle, {0, 650}, {760, 100}).Object(), "STATS", 66, look.text, true);
    // Each column holds an eight-digit number (a 4x4 game's highest piece can have that many).
    constexpr float kTop = 530, kRowStep = 80, kColumn = 75, kColumnStep = 260, kColumnWidth = 250;
    auto columnX = [&](size_t column) { return kColumn + kColumnStep * static_cast<float>(column); };
    for (size_t column = 0; column < std::size(StatsPanel::kSizes); ++column)
        AddText(At(card, std::string("Size") + StatsPanel::kSizes[column], kMiddle, {columnX(column), kTop},
                   {kColumnWidth, 70})
                    .Object(),
                StatsPanel::kSizes[column], 50, look.softText, true);
    const char* rows[] = {"Played", "Won", "Lost", "Best score", "Highest piece", "Longest chain"};
    for (int row = 0; row < StatsPanel::kRows; ++row) {
        const float y = kTop - kRowStep * static_cast<float>(row + 1);
        AddText(Place(card, std::string("Stat") + std::to_string(row), kMiddle, kMiddle, {0, 0.5f}, {-450, y},
                      {380, 70})
                    .Object(),
                rows[row], 48, look.text, false, engine::HorizontalAlign::Left);
        for (size_t column = 0; column < std::size(StatsPanel::kSizes); ++column)
            stats.Cells.push_back(
                &AddText(At(card, "Cell" + std::to_string(row) + "_" + std::to_string(column), kMiddle,
                            {columnX(column), y}, {kColumnWidth, 70})
                             .Object(),
                         "-", 44, look.text, true));
    }
    stats.RecentText =
        &AddText(At(card, "Recent", kMiddle, {0, -55}, {900, 120}).Object(), "", 44, look.softText);
    // The chart: one bar per game, standing on a base line.
    constexpr float kChartWidth = 800, kChartBottom = -380;
    stats.ChartHeight = 250;
    AddImage(At(card, "ChartBase", kMiddle, {0, kChartBottom - 3}, {kChartWidth + 20, 6}).Object(),
             look.track);
    const float step = kChartWidth / PlayerStats::kRecentGames;
    for (size_t i = 0; i < PlayerStats::kRecentGames; ++i) {
        auto& bar =
            Place(card, "Bar" + std::to_string(i), kMiddle, kMiddle, {0.5f, 0},
                  {-kChartWidth / 2 + step * (static_cast<float>(i) + 0.5f), kChartBottom}, {step * 0.7f, 0});
        AddImage(bar.Object(), look.accent, 6);
        stats.Bars.push_back(&bar);
    }
    stats.DailyText =
        &AddText(At(card, "Daily", kMiddle, {0, -465}, {900, 120}).Object(), "", 44, look.softText);
    stats.CloseButton = &AddButton(card, "StatsClose", kMiddle, {0, -620}, {400, 130}, "DONE", 58,
                                   look.button, look.onButton);
    stats.CloseButton->cancel = true;
    stats.PanelGO = &panel;
    panel.SetActive(false);
}

void BuildSettings(engine::SceneObject& root, engine::SceneObject& bar, const Look& look) {
    auto& settings = root.AddComponent<SettingsPanel>();
    settings.SettingsButton = &AddButton(bar, "SettingsButton", {1, 0.5f}, {-228, 0}, {124, 124}, "\u2699",
                                         70, look.card, look.text);
    settings.SettingsButton->spokenName = "Settings";

    engine::SceneObject& panel = Fill(root, "SettingsPanel").Object();
    Veil(panel);
    engine::SceneObject& card = Card(panel, {0, 0}, {960, 1300}, look.card);
    AddText(At(card, "Title", kMiddle, {0, 540}, {760, 100}).Object(), "SETTINGS", 66, look.text, true);
    settings.SoundToggle = BuildSwitch(card, "SoundToggle", "Sound", 390, look);
    settings.MusicToggle = BuildSwitch(card, "MusicToggle", "Music", 240, look);
    settings.HintToggle = BuildSwitch(card, "HintToggle", "Hints", 90, look);
    // One switch plays the game: the focus steps on its own and Space or Enter selects.
    settings.ScanToggle = BuildSwitch(card, "ScanToggle", "Scan mode", -60, look);
    settings.MotionToggle = BuildSwitch(card, "MotionToggle", "Reduce motion", -210, look);
    BuildStatsOpener(root, card, look);
    settings.CloseButton = &AddButton(card, "SettingsClose", kMiddle, {0, -530}, {400, 130}, "DONE", 58,
                                      look.button, look.onButton);
    settings.CloseButton->cancel = true;
    settings.KnobTravel = kKnobTravel;
    settings.OnColor = kSwitchOn;
    settings.OffColor = look.switchOff;
    settings.PanelGO = &panel;
    panel.SetActive(false);
}

void BuildStatsOpener(engine::SceneObject& root, engine::SceneObject& settingsCard, const Look& look) {
    auto& stats = root.AddComponent<StatsPanel>();
    stats.OpenButton = &AddButton(settingsCard, "StatsButton", kMiddle, {-230, -370}, {360, 120}, "STATS", 54,
                                  look.track, look.text);
    AddDailyBoardButton(settingsCard, {190, -370}, look);
    BuildStats(root, stats, look);
}

void BuildRestartConfirm(engine::SceneObject& root, GameplayScreen& hud, const Look& look) {
    engine::SceneObject& panel = Fill(root, "RestartConfirmPanel").Object();
    Veil(panel);
    engine::SceneObject& card = Card(panel, {0, 0}, {900, 640}, look.card);
    AddText(At(card, "Title", kMiddle, {0, 200}, {800, 100}).Object(), "RESTART?", 66, look.text, true);
    AddText(At(card, "Question", kMiddle, {0, 45}, {800, 190}).Object(),
            "Start a fresh board?\nThe score of this one still\ncounts toward your best.", 46, look.softText);
    hud.RestartYes = &AddButton(card, "RestartYes", kMiddle, {-200, -190}, {340, 130}, "YES", 58, kRed,
                                engine::Color::White());
    hud.RestartNo =
        &AddButton(card, "RestartNo", kMiddle, {200, -190}, {340, 130}, "NO", 58, look.track, look.text);
    hud.RestartNo->cancel = true;
    hud.RestartConfirmPanelGO = &panel;
    panel.SetActive(false);
}

}  // namespace

void BuildHudPanels(engine::SceneObject& root, engine::SceneObject& topBar, GameplayScreen& hud,
                    const Look& look) {
    // The settings come first, so the restart question is the later child of the root and lies
    // over them.
    BuildSettings(root, topBar, look);
    BuildRestartConfirm(root, hud, look);
}

}  // namespace game::screens_kit
