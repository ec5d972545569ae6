// The HUD's reward for a long chain: when a chain of at least three counted merges ends, stars fly
// from the last merged piece to the score.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/ui/text.h"
#include "game/config/asset_ref.h"

namespace game {

class Board;

class ChainStars : public engine::Behaviour<ChainStars> {
public:
    static constexpr int kMinChain = 3;
    static constexpr int kMaxStars = 12;

    engine::Ref<engine::Text> ScoreText;  // where the stars land
    TemplateRef StarTemplate;
    float StarDelay = 0.05f;  // seconds between stars

    int countedMerges = 0;  // of the running chain
    bool hasLastMerge = false;
    engine::Vec3 lastMergePosition{};  // world position of the piece that took the last merge

    void RemapRefs(const engine::RefRemap& remap) override { remap(ScoreText); }
    void Awake() override;

    // "OnNodeMerge": remembers where the piece with the new value is.
    void OnNodeMerge(std::int64_t value);
    // "OnMergeFeedback"
    void OnMergeFeedback(int amount);
    // "OnGlobalComboReset": the chain is over.
    void OnChainEnd();
    void OnBoardCreated(Board* board);

private:
    void PunchScore();
};

}  // namespace game
