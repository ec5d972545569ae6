// Opacity and pointer rules for everything under an object: alpha multiplies (nested groups
// multiply), interactable false keeps buttons below from reacting, blocksRaycasts false lets the
// pointer pass through the whole subtree.
#pragma once

#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Behaviour<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// What the enabled groups on a chain of objects add up to.
struct UIGroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Adds the groups on this object (not its parents).
    UIGroupState Through(const SceneObject& object) const;
    // The groups on the object and every parent of it.
    static UIGroupState At(const SceneObject& object);
};

}  // namespace engine
