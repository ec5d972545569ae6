// A settled board on which no drag merges says so: a short line where the hint would show, and,
// with no extra move left, the last-move warning says the next move ends the game (no move can
// merge, so it does). The board is looked at once each time it comes to rest; never in the tutorial.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class DeadBoardNote : public engine::Behaviour<DeadBoardNote> {
public:
    // The line, hidden until a board without a merging drag comes to rest.
    engine::Ref<engine::SceneObject> NoteGO;
    engine::Ref<engine::Text> NoteText;
    // The last-move warning's words: replaced on such a board, given back when it is left.
    engine::Ref<engine::Text> WarningText;

    static constexpr const char* kNoMerge = "No merge on this board:\nany move uses an extra move";
    static constexpr const char* kNoMergeNoMoveLeft = "No merge on this board";
    static constexpr const char* kNextMoveEnds = "The next move\nends the game";

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;
    void Update() override;

    // The board at rest offers no merging drag (false while it is not at rest).
    bool Dead() const { return dead; }

private:
    void Apply();
    bool atRest = false;
    bool dead = false;
    std::string warningWords;
};

}  // namespace game
