// The sample pair's screen script: it keeps its own screen and closes it with its close button.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

namespace game {

class GUIScreen;

class ExampleGUIScreen : public engine::Behaviour<ExampleGUIScreen> {
public:
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<game::GUIScreen> GUIScreen;

    void RemapRefs(const engine::RefRemap& remap) override {
        remap(CloseButton);
        remap(GUIScreen);
    }
    void Awake() override;

    void Example_CloseGuiScreen();
};

}  // namespace game
