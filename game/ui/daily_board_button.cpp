/*
 * Starts the day's board from a button and, in a second component, passes its result on. Offered
 * gathers the conditions for a start; Refresh shows them on the label and button, and OnClick
 * tests them again before it acts. A click marks the day first and then gives up the current board
 * with a seed made from the day and the size. DailyShare keeps what Show gave it until SHARE is
 * pressed.
 */
#include "game/ui/daily_board_button.h"

#include "engine/core/scene.h"
#include "game/board/board.h"
#include "game/core/daily_board.h"
#include "game/core/game_context.h"
#include "game/core/level_flow.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/level_rules.h"
#include "game/persistence/player_stats.h"
#include "game/ui/announcer.h"
#include "game/ui/settings_panel.h"

namespace game {

void DailyBoardButton::RemapRefs(const engine::RefRemap& remap) {
    remap(Button);
    remap(Label);
}

void DailyBoardButton::Awake() {
    if (engine::Button* button = Button.Get()) button->onClick.AddListener([this] { OnClick(); });
}

// Nothing here listens for a change of day or board, so the state is read afresh each time the
// button appears.
void DailyBoardButton::OnEnable() {
    Refresh();
}

std::string DailyBoardButton::SizeInPlay() const {
    const GameplayManager* gameplay = GameplayManager::Find();
    const Board* board = gameplay ? gameplay->currentBoard.Get() : nullptr;
    // The column test comes first because the height is read from column 0. Three columns of four
    // rows give "3x4".
    if (!board || board->ColumnCount() == 0) return {};
    return std::to_string(board->ColumnCount()) + "x" + std::to_string(board->RowCount(0));
}

bool DailyBoardButton::Offered() const {
    const GameContext& context = GameContext::Of(*this);
    if (!context.record || LevelRules::InTutorial(*context.record)) return false;
    const std::string size = SizeInPlay();
    return !size.empty() && !StatsFile::Get().PlayedDaily(size, daily_board::Today());
}

void DailyBoardButton::Refresh() {
    const bool offered = Offered();
    // Played today: it says so. In the tutorial (or with no board) it waits, greyed, under its name.
    const std::string size = SizeInPlay();
    const bool played = !size.empty() && StatsFile::Get().PlayedDaily(size, daily_board::Today());
    if (engine::Text* label = Label.Get()) label->text = played ? kPlayed : kOffer;
    if (engine::Button* button = Button.Get()) button->interactable = offered;
}

void DailyBoardButton::OnClick() {
    // The day or the board may have changed since the last Refresh. Passing this test also proves
    // that a board with columns exists, which is why the pointer below is used without a check.
    if (!Offered()) return Refresh();
    const GameplayManager* gameplay = GameplayManager::Find();
    const Board* board = gameplay ? gameplay->currentBoard.Get() : nullptr;
    // Read once, so the mark, the seed and the give-up all carry the same day even if midnight
    // passes in between.
    const std::string today = daily_board::Today();
    const int columns = board->ColumnCount(), rows = board->RowCount(0);
    // Once a day: the start counts, so a day's board given up is not dealt again.
    StatsFile::MarkDailyStarted(SizeInPlay(), today);
    // A scene without the panel is fine: there is nothing to hide and the start goes on.
    if (engine::Scene* scene = GetScene())
        if (auto* settings = scene->FindObjectOfType<SettingsPanel>()) settings->HidePanel();
    GameContext::Of(*this).Flow().GiveUpBoard(
        BoardGiveUp::Daily(daily_board::Seed(today, columns, rows), today));
    Refresh();
}

void DailyShare::RemapRefs(const engine::RefRemap& remap) {
    remap(Line);
    remap(ShareButton);
    remap(DailyButtonGO);
}

void DailyShare::Awake() {
    if (engine::Button* button = ShareButton.Get()) button->onClick.AddListener([this] { OnShare(); });
}

// Until this has run, text is empty and OnShare returns without calling the host.
void DailyShare::Show(const std::string& shown, const std::string& line, const std::string& replayLink) {
    text = line;
    link = replayLink;
    if (engine::Text* words = Line.Get()) words->text = shown;
    if (engine::SceneObject* daily = DailyButtonGO.Get()) daily->SetActive(false);
    if (engine::Button* button = ShareButton.Get()) button->Object().SetActive(true);
}

void DailyShare::OnShare() {
    const auto& share = GameContext::Of(*this).share;
    // The host is called last, and a false answer from it leaves the label as it was and says
    // nothing.
    if (text.empty() || !share || !share(text, link)) return;
    if (engine::Button* button = ShareButton.Get())
        if (auto* label = button->Object().GetComponentInChildren<engine::Text>()) label->text = kCopied;
    Announcer::Say(*this, "Copied to the clipboard");
}

}  // namespace game
