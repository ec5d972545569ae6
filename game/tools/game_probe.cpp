/*
 * Reads the state of the running game for tools by looking its managers up in the scene on each
 * call and walking from them to the board, the screens and the texts. No found object is kept
 * between calls, so callers should ask again after running frames rather than hold on to a
 * pointer. CurrentBoard feeds the board readers, and Screens feeds the result screen, HUD and name
 * lookups. Dump gathers these answers into one JSON record, where an absent manager shows as null,
 * an empty list or a plain number. Restart is the one method that acts on the game.
 */
#include "game/tools/game_probe.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/world/camera.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/config/gameplay_configuration.h"
#include "game/core/game_context.h"
#include "game/flow/game_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_manager.h"
#include "game/ui/extra_moves.h"
#include "game/ui/gameplay_screen.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"
#include "game/ui/lose_screen.h"
#include "game/ui/player_experience_panel.h"
#include "game/ui/win_screen.h"

namespace game {
namespace {

// Searches depth first, testing an object before its children, so a parent wins over a descendant
// of the same name. No active flag is checked on the way down, which is what lets FindButton tell
// a hidden object from one that does not exist.
engine::SceneObject* FindAnyNamed(engine::SceneObject& object, const std::string& name) {
    if (object.name == name) return &object;
    for (auto& child : object.Children())
        if (auto* found = FindAnyNamed(*child, name)) return found;
    return nullptr;
}

// A new win or lose screen type has to be listed here: with the default answer GameDriver::Settle
// would not stop for it and ClickNext would find no button on it.
bool IsResultScreen(GUIScreenType type) {
    switch (type) {
        case GUIScreenType::GameoverWin:
        case GUIScreenType::GameoverLoseWhite:
        case GUIScreenType::GameoverLoseBlack:
        case GUIScreenType::GameoverLoseBlackTutorial:
            return true;
        default:
            return false;
    }
}

bool IsGameplayScreen(GUIScreenType type) {
    return type == GUIScreenType::GameplayWhite || type == GUIScreenType::GameplayBlack;
}

// What a text object shows: its string while it is drawn, null when there is none or it is hidden.
nlohmann::ordered_json Shown(const engine::Ref<engine::Text>& ref) {
    const engine::Text* text = ref.Get();
    if (!text || !text->IsActiveAndEnabled()) return nullptr;
    // A drawn text whose string is empty gives "" and not null, so the two cases stay apart in the
    // record.
    return text->text;
}

}  // namespace

Board* GameProbe::CurrentBoard() const {
    auto* gameplay = scene_.FindObjectOfType<GameplayManager>();
    return gameplay ? gameplay->GetBoard() : nullptr;
}

Vector2Int GameProbe::BoardSize() const {
    Board* board = CurrentBoard();
    if (!board) return {};
    // The height is that of the first column alone, while Values asks each column for its own row
    // count.
    return {board->ColumnCount(), board->RowCount(0)};
}

BoardValues GameProbe::Values() const {
    BoardValues values;
    Board* board = CurrentBoard();
    if (!board) return values;
    for (int x = 0; x < board->ColumnCount(); ++x) {
        auto& column = values.emplace_back();
        for (int y = 0; y < board->RowCount(x); ++y) {
            BoardSlot* slot = board->SlotAt(x, y);
            Node* node = slot ? slot->CurrentNode.Get() : nullptr;
            // A missing slot and an empty one both give 0 instead of being skipped, so index y in
            // the column stays equal to the row on the board.
            column.push_back(node ? node->Value() : 0);
        }
    }
    return values;
}

std::optional<GameState> GameProbe::State() const {
    auto* manager = scene_.FindObjectOfType<GameManager>();
    if (!manager) return std::nullopt;
    return manager->GameState();
}

int GameProbe::Score() const {
    auto* gameplay = scene_.FindObjectOfType<GameplayManager>();
    return gameplay ? gameplay->CurrentScore : 0;
}

std::optional<engine::Vec2> GameProbe::CellToScreen(double x, double y) const {
    Board* board = CurrentBoard();
    engine::Camera* camera = engine::Camera::Main();
    BoardSlot* origin = board ? board->SlotAt(0, 0) : nullptr;
    if (!origin || !camera) return std::nullopt;
    // The cell spacing is read from the slots themselves, so a moved or scaled board still maps.
    const engine::Vec3 at = origin->GetTransform().Position();
    // The configured spacing is only a fallback, for a board with no second column or no second
    // row to measure against.
    const engine::Vec2 grid = GameContext::Of(scene_).GameplayConfig().GridSize;
    engine::Vec3 stepX{grid.x, 0, 0}, stepY{0, grid.y, 0};
    // Each step is the world-space difference between two neighbouring slots. With slot (0, 0) at
    // x = -2 and slot (1, 0) at x = -1, stepX is 1, and cell x = 2.5 lands at -2 + 2.5 = 0.5.
    if (BoardSlot* right = board->SlotAt(1, 0)) stepX = right->GetTransform().Position() - at;
    if (BoardSlot* up = board->SlotAt(0, 1)) stepY = up->GetTransform().Position() - at;
    // The cell is not clamped to the board: negative or large values extend the same grid
    // outwards, so a gesture can start or end beside the board.
    const engine::Vec3 world = at + stepX * static_cast<float>(x) + stepY * static_cast<float>(y);
    const engine::Vec3 screen = camera->WorldToScreenPoint(world);
    return engine::Vec2{screen.x, screen.y};
}

bool GameProbe::InputAccepted() const {
    Board* board = CurrentBoard();
    auto* input = scene_.FindObjectOfType<InputManager>();
    // Without a GameManager State() is empty, and an empty optional differs from every GameState,
    // so that case is refused here too.
    if (!board || !input || State() != GameState::Gameplay) return false;
    // A drag in progress counts as not accepting, so Settle called in the middle of a drag keeps
    // running frames until the drag ends, a result screen opens or its limit is reached.
    if (!input->InputEnabled || input->InputLocked() || input->lockGameplay || input->IsDragInProgress)
        return false;
    return !board->IsNotSettled();
}

std::vector<GUIScreen*> GameProbe::Screens() const {
    std::vector<GUIScreen*> screens;
    auto* gui = scene_.FindObjectOfType<GUIManager>();
    if (!gui) return screens;
    // Entries that resolve to null or whose object is no longer alive are dropped, so callers can
    // use every returned pointer without a null check.
    for (const auto& listed : gui->AllOpenedUIScreens)
        if (GUIScreen* screen = listed.Get(); screen && screen->Object().IsAlive()) screens.push_back(screen);
    return screens;
}

// A closing screen is passed over so that ResultScreenOpen turns false as soon as the screen
// starts to close; ClickNext relies on that to stop retrying.
GUIScreen* GameProbe::ResultScreen() const {
    for (GUIScreen* screen : Screens())
        if (IsResultScreen(screen->screenType) && !screen->IsClosing()) return screen;
    return nullptr;
}

bool GameProbe::ResultScreenOpen() const {
    return ResultScreen() != nullptr;
}

engine::Button* GameProbe::ResultNextButton() const {
    GUIScreen* screen = ResultScreen();
    if (!screen) return nullptr;
    // The button reference can itself be empty, so null means either no result screen or a screen
    // without its button; ClickNext tests for null before clicking.
    if (auto* win = screen->Object().GetComponent<WinScreen>()) return win->NextLevelButton.Get();
    if (auto* lose = screen->Object().GetComponent<LoseScreen>()) return lose->NextLevelButton.Get();
    return nullptr;
}

GUIScreen* GameProbe::GameplayHud() const {
    // At a theme switch the old HUD fades out while the new one fades in: the newest one counts.
    GUIScreen* newest = nullptr;
    // The loop runs to the end on purpose: Screens() keeps the order of opening, so the last match
    // is the newest. Returning at the first match would pick the HUD that is being replaced.
    for (GUIScreen* screen : Screens())
        if (IsGameplayScreen(screen->screenType) && !screen->IsClosing()) newest = screen;
    return newest;
}

nlohmann::ordered_json GameProbe::HudTexts() const {
    GUIScreen* screen = GameplayHud();
    auto* hud = screen ? screen->Object().GetComponent<GameplayScreen>() : nullptr;
    if (!hud) return nullptr;
    auto* experience = screen->Object().GetComponentInChildren<PlayerExperiencePanel>(true);
    auto* moves = screen->Object().GetComponentInChildren<ExtraMoves>(true);
    // All four keys are written whenever there is a HUD, with null for a text that is not shown,
    // and the ordered type keeps them in this order.
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    texts["level"] = experience ? Shown(experience->PlayerLevelText) : nullptr;
    texts["score"] = Shown(hud->CurrentScoreText);
    texts["best"] = Shown(hud->BestScoreText);
    texts["moves"] = moves ? Shown(moves->extraMoves) : nullptr;
    return texts;
}

bool GameProbe::LevelLost() const {
    // Goes by the game state alone, so the answer does not depend on a lose screen being listed
    // yet.
    return State() == GameState::GameOverLose;
}

std::vector<std::string> GameProbe::OpenScreens() const {
    std::vector<std::string> names;
    for (GUIScreen* screen : Screens()) names.push_back(ToString(screen->screenType));
    return names;
}

// Leaves `why` untouched on success, so callers must go by the returned pointer and not by whether
// `why` is empty.
engine::Button* GameProbe::FindButton(const std::string& name, std::string& why) const {
    engine::SceneObject* object = scene_.Find(name);
    if (!object) {
        bool hidden = false;
        // This second search only serves the wording of the reason. Once one root has a match, the
        // short circuit skips the search of the others.
        for (auto& root : scene_.Roots()) hidden = hidden || FindAnyNamed(*root, name) != nullptr;
        why =
            hidden ? "the scene object '" + name + "' is hidden" : "no scene object is named '" + name + "'";
        return nullptr;
    }
    auto* button = object->GetComponent<engine::Button>();
    if (!button) {
        why = "the scene object '" + name + "' has no button";
        return nullptr;
    }
    if (!button->IsActiveAndEnabled()) {
        why = "the button of '" + name + "' is switched off";
        return nullptr;
    }
    return button;
}

int GameProbe::MergeThreshold() const {
    return GameContext::Of(scene_).GameplayConfig().NeightboursToMerge;
}

// Every key is present whether or not the managers exist, so readers of the record need no check
// for missing keys. Without a gameplay manager `combo` falls back to -1, while lives and score
// fall back to 0.
nlohmann::ordered_json GameProbe::Dump() const {
    using nlohmann::ordered_json;
    auto* manager = scene_.FindObjectOfType<GameManager>();
    auto* gameplay = scene_.FindObjectOfType<GameplayManager>();
    const std::optional<GameState> state = State();
    const Vector2Int size = BoardSize();
    ordered_json dump = ordered_json::object();
    dump["frame"] = scene_.clock.frameCount;
    dump["state"] = state ? ordered_json(ToString(*state)) : ordered_json(nullptr);
    dump["level"] = manager ? manager->Progress.Level : 0;
    dump["score"] = Score();
    dump["best"] = manager ? manager->Progress.BestScore : 0;
    dump["lives"] = gameplay ? gameplay->extraMoves : 0;
    dump["combo"] = gameplay ? gameplay->globalCombo : -1;
    // The braces build a JSON array, so a board of 5 columns and 8 rows is written as [5,8].
    dump["size"] = {size.x, size.y};
    ordered_json board = ordered_json::array();
    for (const auto& column : Values()) board.push_back(column);
    dump["board"] = std::move(board);
    dump["screens"] = OpenScreens();
    dump["hud"] = HudTexts();
    dump["theme"] = manager ? manager->themes.currentTheme : 0;
    ordered_json table = ordered_json::array();
    // Null records are left out, so a position in `table` need not equal the index in NodesData.
    if (manager)
        for (const auto& record : manager->nodeDataTable.NodesData)
            if (record) table.push_back(record->NodeType);
    dump["table"] = std::move(table);
    return dump;
}

// Being const only means the probe itself does not change; the game does. With no manager to give
// the board up, the whole scene is reloaded instead.
void GameProbe::Restart() const {
    if (auto* manager = scene_.FindObjectOfType<GameManager>())
        manager->GiveUpBoard(BoardGiveUp::Restart());
    else
        scene_.Reload();
}

}  // namespace game
