/*
 * Carries one theme's materials, font, sprite and screens into the running game. SwitchTheme is
 * the full path: it rewrites the records of the game manager's node-data table, then the
 * background, the markers, the HUD and last the board in play. NextTheme moves the index and takes
 * that path, while ChangeBackgroundMaterial refreshes only the background and the HUD. A restored
 * table goes the other way, from the materials in its records back to a theme index. The owner
 * must set assetsConfig first, and the manager singletons must exist before a theme is applied.
 */
#include "game/flow/themes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/particle_burst.h"
#include "engine/world/renderer.h"
#include "engine/world/sprite_renderer.h"
#include "engine/world/trail_effect.h"
#include "engine/world/world_tweens.h"
#include "game/board/board.h"
#include "game/config/assets_configuration.h"
#include "game/flow/game_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/line_visuals.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_screen.h"

namespace game {
namespace {

// The default of 0 serves ChangeBackgroundMaterial, and a switch in play passes kBlendSeconds. A
// background that is not a mesh renderer is left as it is.
void SetBackground(const ThemeSO& theme, float blendSeconds = 0) {
    if (auto* mesh =
            dynamic_cast<engine::MeshRenderer*>(GameplayManager::instance()->backgroundRenderer.Get()))
        engine::tween::MeshMaterial(*mesh, theme.backgroundColor, blendSeconds);
}

// Gives a renderer of any kind the material (a sprite takes its colour).
void SetRendererMaterial(engine::Renderer* renderer, const std::shared_ptr<engine::Material>& material) {
    if (!renderer) return;
    if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(renderer)) {
        mesh->material = material;
    } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(renderer)) {
        // A sprite keeps its colour when the material is null, whereas the other kinds take the
        // null over.
        if (material) sprite->color = material->color;
    } else if (auto* burst = dynamic_cast<engine::ParticleBurst*>(renderer)) {
        burst->material = material;
    } else if (auto* trail = dynamic_cast<engine::TrailEffect*>(renderer)) {
        trail->material = material;
    }
}

void SetAllRenderers(engine::SceneObject* object, const std::shared_ptr<engine::Material>& material) {
    if (!object) return;
    for (auto* renderer : object->GetComponentsInChildren<engine::Renderer>(true))
        SetRendererMaterial(renderer, material);
}

// Null for an empty marker reference. SetAllRenderers and SetLocationSprite both ignore null, so
// callers can pass the result straight on.
engine::SceneObject* MarkerObject(const engine::Ref<LineVisuals>& marker) {
    LineVisuals* visuals = marker.Get();
    return visuals ? &visuals->Object() : nullptr;
}

void SetLocationSprite(engine::SceneObject* object, const std::string& sprite) {
    if (!object) return;
    if (auto* renderer = object->GetComponentInChildren<engine::SpriteRenderer>(true))
        renderer->sprite = sprite;
}
}  // namespace

// Throws instead of returning a default, so a theme look-up before the owner has set the
// configuration stops at once.
const AssetsConfiguration& Themes::AssetsConfig() const {
    if (!assetsConfig) throw std::logic_error("Themes: no assets configuration is set");
    return *assetsConfig;
}

const ThemeSO& Themes::CurrentTheme(int index) const {
    const auto& themes = AssetsConfig().themes;  // never empty: the loader refuses that
    const int count = static_cast<int>(themes.size());
    // The second modulo brings negative indices into range: with 3 themes, -1 gives -1 + 3 = 2,
    // the last theme, and 3 gives 0.
    return *themes[static_cast<size_t>(((index % count) + count) % count)];
}

GUIScreenType Themes::GetLoseScreen() const {
    return CurrentTheme(currentTheme).loseScreen;
}

// One past the place of the last record's material in the current theme, so 0 means an empty table
// or a material this theme lacks. With 5 materials, a last record on the third (index 2) gives 3,
// and one on the fifth gives 5, which is no longer a valid index into the list.
int Themes::FindIndexOfMaterial() const {
    const auto& NodesData = GameManager::instance()->nodeDataTable.NodesData;
    if (NodesData.empty()) return 0;
    const auto& materials = CurrentTheme(currentTheme).nodeMaterials;
    auto it = std::find(materials.begin(), materials.end(), NodesData.back()->NodeMeshMaterial);
    return it == materials.end() ? 0 : static_cast<int>(it - materials.begin()) + 1;
}

// Compares pointers, so an equal-looking copy of a material does not match. The result 0 may mean
// the first theme or no match, and callers cannot tell which.
int Themes::FindThemeOfMaterial(const std::shared_ptr<engine::Material>& material) const {
    if (!material) return 0;
    const auto& themes = AssetsConfig().themes;
    for (size_t t = 0; t < themes.size(); ++t) {
        const auto& materials = themes[t]->nodeMaterials;
        if (std::find(materials.begin(), materials.end(), material) != materials.end())
            return static_cast<int>(t);
    }
    return 0;
}

// Const for Themes only: the records are shared, and gaps in them are filled in place.
int Themes::ThemeOfRestoredTable(const std::vector<std::shared_ptr<NodeData>>& table) const {
    int found = 0;
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (*it && (*it)->NodeMeshMaterial) {
            found = FindThemeOfMaterial((*it)->NodeMeshMaterial);
            break;
        }
    const ThemeSO& theme = CurrentTheme(found);
    const size_t count = theme.nodeMaterials.size();
    int given = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        NodeData* record = table[i].get();
        // The test on count also guards the `i % count` below against division by zero.
        if (!record || count == 0) continue;
        const bool missing = !record->NodeMeshMaterial || !record->FontAsset || !record->MergePartcileMat ||
                             !record->TrailMaterial;
        if (!missing) continue;
        ++given;
        // The place i counts all entries, complete and null ones too, so neighbours don't shift a
        // record's material. With 4 materials, the record at index 5 takes material 1.
        if (!record->NodeMeshMaterial) record->NodeMeshMaterial = theme.nodeMaterials[i % count];
        if (!record->FontAsset) record->FontAsset = theme.fontMaterial;
        // Must follow the piece material above: the merge and trail materials copy whatever the
        // record now has, be it its own or the theme's.
        if (!record->MergePartcileMat) record->MergePartcileMat = record->NodeMeshMaterial;
        if (!record->TrailMaterial) record->TrailMaterial = record->NodeMeshMaterial;
    }
    if (given > 0)
        engine::Log::Warning(
            "save file: " + std::to_string(given) + " piece record" + (given == 1 ? "" : "s") +
            " of the level in progress name no material the game has; they take the theme's");
    return found;
}

// Applies without a blend and leaves the table's records and the pieces on the board alone.
void Themes::ChangeBackgroundMaterial() {
    SetBackground(CurrentTheme(currentTheme));
    ChangeGUIScreen();
}

void Themes::ChangeGUIScreen() {
    GUIManager* gui = GUIManager::instance();
    // Bound by reference, so the assignments below change the game manager's own field.
    engine::Ref<GUIScreen>& currentGameplayScreen = GameManager::instance()->currentGameplayScreen;
    if (GUIScreen* screen = currentGameplayScreen.Get()) {
        // Off at once: a theme switch happens inside a merge, and the old HUD must not hear the rest of
        // it (both HUDs would add the same merge to the score).
        screen->Object().SetActive(false);
        // The type is read from the old screen, so this has to come before Destroy.
        gui->RemoveGUIScreen(screen->screenType);
        screen->Object().Destroy();
        currentGameplayScreen = nullptr;
    }
    currentGameplayScreen = gui->GetGUIScreen(CurrentTheme(currentTheme).gameplayScreen, true, true);
}

void Themes::NextTheme() {
    // Wraps after the last theme: with 3 themes, 2 goes to 0.
    currentTheme = (currentTheme + 1) % static_cast<int>(AssetsConfig().themes.size());
    SwitchTheme();
}

void Themes::SwitchTheme() {
    const ThemeSO& theme = CurrentTheme(currentTheme);
    // Tables longer than the theme take its materials round again from the first.
    const size_t count = theme.nodeMaterials.size();
    // Advances only for records that get painted, so null entries use up no material. With 3
    // materials, five records take 0, 1, 2, 0, 1.
    size_t m = 0;
    for (const auto& record : GameManager::instance()->nodeDataTable.NodesData) {
        if (!record || count == 0) continue;
        // The records are changed in place, so whoever shares one sees the new look. All three
        // materials of a record become the same object.
        record->NodeMeshMaterial = record->MergePartcileMat = record->TrailMaterial = theme.nodeMaterials[m];
        record->FontAsset = theme.fontMaterial;
        m = m + 1 == count ? 0 : m + 1;
    }
    SetBackground(theme, kBlendSeconds);
    SetMaterialsAndSpriteForMotive();
    ChangeGUIScreen();  // the new HUD fades in as it opens
    if (Board* board = GameplayManager::instance()->currentBoard.Get())
        board->ChangeThemeOnBoard(kBlendSeconds);
}

// Paints the live markers and also the objects held by the assets configuration. With only the
// live ones done, the configuration's objects would keep the previous theme's look. The line
// markers take materials, the location marker only a sprite.
void Themes::SetMaterialsAndSpriteForMotive() {
    const ThemeSO& theme = CurrentTheme(currentTheme);
    const auto& assets = AssetsConfig();
    GameplayManager* gameplay = GameplayManager::instance();
    SetAllRenderers(MarkerObject(gameplay->CurrentLineVisuals), theme.lineGOMat);
    SetAllRenderers(assets.LineVisual_Template.Get(), theme.lineGOMat);
    SetAllRenderers(assets.LineCrossVisual_Template.Get(), theme.lineGOCrossMat);
    SetAllRenderers(MarkerObject(gameplay->CurrentLineCrossVisuals), theme.lineGOCrossMat);
    SetLocationSprite(MarkerObject(gameplay->CurrentNodeLocation), theme.nodeLocationSprite.name);
    SetLocationSprite(assets.NodeLocation.Get(), theme.nodeLocationSprite.name);
}

}  // namespace game
