/*
 * Gives the game's enums readable names: ToString() spells a game state, and
 * RegisterMessageFormatters() hands those spellings and the two drag axes to a set of event
 * formatters.
 */
#include "game/core/message.h"

#include "engine/events/event_bus.h"
#include "engine/events/event_json.h"

namespace game {

const char* ToString(GameState state) {
    switch (state) {
        case GameState::SplashScreen:
            return "SplashScreen";
        case GameState::Settings:
            return "Settings";
        case GameState::PreGameplay:
            return "PreGameplay";
        case GameState::Gameplay:
            return "Gameplay";
        case GameState::PostGameplay:
            return "PostGameplay";
        case GameState::Pause:
            return "Pause";
        case GameState::Menu:
            return "Menu";
        case GameState::GameOverWin:
            return "GameOverWin";
        case GameState::GameOverLose:
            return "GameOverLose";
    }
    // Reached only by a number cast to GameState that matches no enumerator.
    return "?";
}

void RegisterMessageFormatters(engine::EventFormatters& formatters) {
    std::vector<std::pair<GameState, std::string>> states;
    // The loop relies on the states being numbered without gaps from 0 and on GameOverLose being
    // the last; a state added after it needs this bound moved, or it gets no registered name.
    for (int i = 0; i <= static_cast<int>(GameState::GameOverLose); ++i)
        states.emplace_back(static_cast<GameState>(i), ToString(static_cast<GameState>(i)));
    formatters.RegisterEnumNames<GameState>(std::move(states));
    formatters.RegisterEnumNames<MoveDirection>(
        {{MoveDirection::Horizontal, "Horizontal"}, {MoveDirection::Vertical, "Vertical"}});
}

}  // namespace game
