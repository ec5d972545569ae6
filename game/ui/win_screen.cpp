/*
 * Ties the win screen to the level flow, the GUI manager and the flying stars. Awake finds the
 * GUIScreen on its own object, hooks the button to StartNextLevel and the screen's PostOpenEvent
 * to FlyStarsToLevel, so NextLevelButton must be set before Awake runs. The other methods look
 * their partners up when called and skip what is not there.
 */
#include "game/ui/win_screen.h"

#include "game/ui/ui_pop.h"

#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "game/core/game_context.h"
#include "game/core/level_flow.h"
#include "game/core/message.h"
#include "game/gameplay/level_rules.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"
#include "game/ui/player_experience_panel.h"
#include "game/ui/vex_gui_collection.h"

namespace game {

void WinScreen::RemapRefs(const engine::RefRemap& remap) {
    remap(NodeText);
    remap(GUIScreen);
    remap(NextLevelButton);
    remap(StarsFromRT);
}

void WinScreen::Awake() {
    GUIScreen = Object().GetComponent<game::GUIScreen>();
    if (engine::Button* next = NextLevelButton.Get()) next->onClick.AddListener([this] { StartNextLevel(); });
    if (game::GUIScreen* screen = GUIScreen.Get())
        screen->PostOpenEvent.push_back([this](game::GUIScreen&) { FlyStarsToLevel(); });
}

void WinScreen::StartNextLevel() {
    GameContext::Of(*this).Flow().StartLevel();
    if (game::GUIScreen* screen = GUIScreen.Get())
        GUIManager::instance()->RemoveGUIScreen(screen->screenType);
}

void WinScreen::ClosePanel() {
    if (game::GUIScreen* screen = GUIScreen.Get())
        GUIManager::instance()->RemoveGUIScreen(screen->screenType);
}

void WinScreen::AddBonusExperience(NodeType nodeType) {
    int bonus = 0;
    const char* label = nullptr;
    if (nodeType == NodeType::Node_4096) {
        bonus = 10000;
        label = "4096";
    } else if (nodeType == NodeType::Node_2048) {
        bonus = 5000;
        label = "2048";
    } else {
        // Other node types leave the label as it is, add no experience and send no message.
        return;
    }
    if (engine::Text* text = NodeText.Get()) text->text = label;
    // The rules are updated before either message goes out, so listeners already find the new
    // experience. The unlock is announced after the experience that caused it.
    const bool unlocked = LevelRules::Of(GameContext::Of(*this)).AddBonusExperience(bonus).unlocked4x4;
    engine::Bus().Broadcast(Message::OnAddPlayerExp, bonus);
    if (unlocked) engine::Bus().Broadcast(Message::On4x4Unlocked);
}

void WinScreen::FlyStarsToLevel() {
    engine::Scene* scene = GetScene();
    const engine::SceneObject* star = StarTemplate.Get();
    const engine::RectTransform* from = StarsFromRT.Get();
    if (!scene || !star || !from) return;
    auto* collection = scene->FindObjectOfType<Vex_GUICollection>();
    game::GUIScreen* hud = GameContext::Of(*this).Flow().GameplayScreen();
    auto* panel = hud ? hud->Object().GetComponentInChildren<PlayerExperiencePanel>() : nullptr;
    engine::Text* level = panel ? panel->PlayerLevelText.Get() : nullptr;
    auto* target = level ? level->Object().GetComponent<engine::RectTransform>() : nullptr;
    // Without a collection in the scene, or a level text on the gameplay screen, no star is sent.
    if (!collection || !target) return;
    // The text may be gone by the time the last star lands, so the callback keeps a Ref and asks
    // it again instead of holding a pointer.
    const engine::Ref<engine::Text> landed = level;
    collection->AddItemOnRectPositionWithDelay(
        *star,
        [landed](int) {
            engine::Text* text = landed.Get();
            if (!text) return;
            Pop(text->Object(), 1.35f, 0.1f, 0.2f);
        },
        *from, *target, 0.1f, StarCount);
}

}  // namespace game
