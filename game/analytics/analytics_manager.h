// Stand-by wrapper for an analytics SDK: it registers itself as the one instance and reports nothing.
#pragma once


#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class AnalyticsManager : public engine::Behaviour<AnalyticsManager> {
public:
    static inline engine::Ref<AnalyticsManager> instance;

    // The first one registers; a later one removes itself (the component, not its object).
    void Awake() override;
};

}  // namespace game
