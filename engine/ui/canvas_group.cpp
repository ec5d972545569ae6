/*
 * Folds the enabled CanvasGroups on an object and its ancestors into one state, from the root
 * down.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

namespace engine {

UIGroupState UIGroupState::Through(const SceneObject& object) const {
    UIGroupState s = *this;
    object.ForEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
        if (!g.Enabled()) return;
        // Opacity multiplies: 0.5 under a parent state of 0.5 gives 0.25, and a group's 1.5 counts
        // as 1.
        s.alpha *= std::clamp(g.alpha, 0.f, 1.f);
        s.interactable = s.interactable && g.interactable;
        s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts;
    });
    return s;
}

UIGroupState UIGroupState::At(const SceneObject& object) {
    const UIGroupState above = object.Parent() ? At(*object.Parent()) : UIGroupState{};
    return above.Through(object);
}

}  // namespace engine
