#include "game/flow/game_scene.h"

#include "engine/core/log.h"
#include "engine/drawing/screen.h"
#include "engine/world/camera.h"
#include "game/analytics/analytics_manager.h"
#include "game/analytics/social_manager.h"
#include "game/audio/audio_manager.h"
#include "game/camera/board_view.h"
#include "game/camera/camera_controller.h"
#include "game/config/assets_configuration.h"
#include "game/config/audio_configuration.h"
#include "game/config/gameplay_configuration.h"
#include "game/config/gui_configuration.h"
#include "game/config/levels_configuration.h"
#include "game/content/board_content.h"
#include "game/content/play_content.h"
#include "game/content/save_notice_content.h"
#include "game/content/screens.h"
#include "game/core/game_context.h"
#include "game/core/message.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_stats.h"
#include "game/flow/level_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_lock.h"
#include "game/input/input_manager.h"
#include "game/replay/replay_recorder.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/announcer.h"
#include "game/ui/gui_manager.h"
#include "game/ui/key_focus.h"

namespace game {

int Startup() {
    try {
        const GameConfiguration loaded = LoadedConfiguration();
        // The templates are registered under the names the assets configuration gives them.
        RegisterBoardContent(*loaded.assets);
        RegisterPlayContent(*loaded.gameplay, *loaded.assets);
        RegisterScreenContent(*loaded.gui);
    } catch (const ConfigurationError& error) {
        engine::Log::Warning(error.what());
        return kConfigurationError;
    }
    return 0;
}

void BuildGameScene(engine::Scene& scene, const GameDevices& devices) {
    GameContext& context = GameContext::Of(scene);
    context.configuration = LoadedConfiguration();
    context.mixer = devices.mixer;
    context.vibrate = devices.vibrate;
    context.announce = devices.announce;
    context.share = devices.share;
    // Awake before the managers, which take it as the main camera when they are created.
    engine::SceneObject& eye = scene.CreateObject("Main Camera");
    auto& camera = eye.AddComponent<engine::Camera>();
    auto& fit = eye.AddComponent<CameraController>();
    fit.camera = &camera;
    // Over a 3x3 board until the first board is made.
    const CameraController::BoardExtent board{{1, 1}, {3.25f, 3.25f}, 3};
    eye.GetTransform().localPosition = CameraController::FitPosition(
        board, camera.fieldOfView, fit.multiplier, BoardView::ScreenRect(),
        {static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)});

    engine::SceneObject& root = scene.CreateObject("Game");
    root.SetActive(false);
    auto& gameplay = root.CreateChild("GameplayManager").AddComponent<GameplayManager>();
    // Before the game manager wakes: its start-up paints the background in the theme.
    gameplay.backgroundRenderer = &CreatePlayFieldBackground(scene, &root);
    // Before the game manager, which saves a move at the lock's settled moment.
    root.CreateChild("InputLock").AddComponent<InputLock>();
    root.CreateChild("GUIManager").AddComponent<GUIManager>();
    root.CreateChild("GameManager").AddComponent<GameManager>();
    root.CreateChild("GameStats").AddComponent<GameStats>();
    root.CreateChild("LevelManager").AddComponent<LevelManager>();
    // After the game manager: its creation step reads the player record and themes the markers.
    auto& input = root.CreateChild("InputManager").AddComponent<InputManager>();
    input.InputLayerMask = DragInputLayerMask();
    input.DragLayerMask = DragSurfaceLayerMask();
    CreateDragSurface(scene, &root);
    root.CreateChild("ReplayRecorder").AddComponent<ReplayRecorder>();
    TutorialManager::Create(root);
    root.CreateChild("AudioManager").AddComponent<AudioManager>();
    root.CreateChild("AnalyticsManager").AddComponent<AnalyticsManager>();
    root.CreateChild("SocialManager").AddComponent<SocialManager>();
    CreateSaveNotice(root);
    // Last: each frame they read what the drag controller did in it. The announcer first, so a
    // level's start is said before the focus on its board.
    root.CreateChild("Announcer").AddComponent<Announcer>();
    root.CreateChild("KeyFocus").AddComponent<KeyFocus>();
    root.SetActive(true);
}

void InstallGameScene(engine::Scene& scene, int boardSize, GameDevices devices) {
    scene.SetBuilder([boardSize, devices = std::move(devices)](engine::Scene& built) {
        BuildGameScene(built, devices);
        if (boardSize != 0) LevelManager::instance()->SetBoardSize(boardSize, boardSize);
    });
    scene.Build();
}

}  // namespace game
