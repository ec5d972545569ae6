// What the game's layers share in one scene: the configuration it plays by, the player record, the
// node-data table, the level in play, the flow, the mixer the sound plays through, the device's buzz, its
// voice and its share. The scene holds one; the managers that own a part put it in when they wake and take it
// out when they go, and the scene's installer puts in the loaded configuration and the host's devices. A part
// asked for before it is there is a programming error (a wrong creation order), never a made-up default.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/scene.h"

namespace engine {
class Component;
class Mixer;
}  // namespace engine

namespace game {

class AssetsConfiguration;
class AudioConfiguration;
class GameplayConfiguration;
class GUIConfiguration;
class LevelFlow;
class LevelsConfiguration;
class LevelState;
class NodeDataTable;
struct PlayerProgress;

// The part a scene asked for is not there (its owner is not awake yet, or was never made).
class MissingContextPart : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The configuration assets a scene plays by, one of each type (LoadedConfiguration() gives the
// shipped ones).
struct GameConfiguration {
    const GameplayConfiguration* gameplay = nullptr;
    const AssetsConfiguration* assets = nullptr;
    const AudioConfiguration* audio = nullptr;
    const GUIConfiguration* gui = nullptr;
    const LevelsConfiguration* levels = nullptr;
};

class GameContext : public engine::SceneSystem {
public:
    GameConfiguration configuration;                // the scene installer's
    PlayerProgress* record = nullptr;               // the game manager's
    NodeDataTable* nodeTable = nullptr;             // the game manager's
    LevelFlow* flow = nullptr;                      // the game manager
    LevelState* level = nullptr;                    // the gameplay manager
    engine::Mixer* mixer = nullptr;                 // the host's; none: the game is silent
    std::function<void(int milliseconds)> vibrate;  // the host's; none: no buzz
    // The host's voice for what happened (a screen reader's live region, or --announce's lines);
    // none: nothing is said.
    std::function<void(const std::string& line)> announce;
    // The host's way to pass a line and its link on (the clipboard, a share sheet); answers true when
    // they are on the clipboard now. None: nothing is passed on.
    std::function<bool(const std::string& text, const std::string& link)> share;

    PlayerProgress& Record() const { return Need(record, "player record"); }
    NodeDataTable& NodeTable() const { return Need(nodeTable, "node-data table"); }
    LevelFlow& Flow() const { return Need(flow, "game flow"); }
    LevelState& Level() const { return Need(level, "level in play"); }
    const GameplayConfiguration& GameplayConfig() const {
        return Need(configuration.gameplay, "gameplay configuration");
    }
    const AssetsConfiguration& AssetsConfig() const {
        return Need(configuration.assets, "assets configuration");
    }
    const AudioConfiguration& AudioConfig() const { return Need(configuration.audio, "audio configuration"); }
    const GUIConfiguration& GUIConfig() const { return Need(configuration.gui, "GUI configuration"); }
    const LevelsConfiguration& LevelsConfig() const {
        return Need(configuration.levels, "levels configuration");
    }

    // The scene's context (an empty one the first time it is asked for).
    static GameContext& Of(engine::Scene& scene) { return scene.System<GameContext>(); }
    // The context of the scene `component` is in.
    static GameContext& Of(const engine::Component& component);

    void Advance(engine::Scene&) override {}
    // The scene's things are gone, and with them every part of the context.
    void OnSceneCleared() override;

private:
    template <class T>
    static T& Need(T* part, const char* what) {
        if (!part) Missing(what);
        return *part;
    }
    [[noreturn]] static void Missing(const char* what);
};

}  // namespace game
