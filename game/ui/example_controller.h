// The sample pair's opener: shows and removes the example screen by type, as every caller of the
// screen manager does.
#pragma once

#include "engine/core/component.h"

namespace game {

class ExampleController : public engine::Behaviour<ExampleController> {
public:
    void ShowExampleGUI();
    void RemoveExampleGUI();
};

}  // namespace game
