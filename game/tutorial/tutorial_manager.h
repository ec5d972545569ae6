// The tutorial: on the two hand-made tutorial levels a pointing hand shows the drag to make, a step
// counter says which demonstration comes next, and after the first check every piece becomes movable.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/tween/sequence.h"

namespace game {

class Board;
class BoardSlot;
struct InputData;
class TutorialScreen;

// The pointing hand's picture, registered by the screen content under this name.
inline constexpr const char* kHandSprite = "UI_Hand";

class TutorialManager : public engine::Behaviour<TutorialManager> {
public:
    std::vector<std::string> TutorialTexts;  // one per demonstration, shown as it starts
    bool tutorialWasStarted = false;         // from then on merges are heard
    bool isTutorialInProgress = false;
    int tutorialStep = 0;
    bool moveMade = false;  // the step's move was made: its hand stays away
    engine::Ref<TutorialScreen> tutorialScreen;
    engine::Ref<Board> currentBoard;
    engine::Ref<engine::SceneObject> HandHolder;
    // The hand's picture under the holder: hidden while a finger is down, so the demonstration never
    // plays over the player's own finger.
    engine::Ref<engine::SceneObject> HandPicture;
    engine::tween::Sequence handAnimSeq;
    float ScaleUp = 1;
    float ScaleDown = 0.7f;
    float ScaleTime = 0.3f;
    float MoveTime = 0.7f;

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;
    void Update() override;

    void OnBoardCreated(Board* board);
    void OnBoardReady();
    void OnMoveMade(std::shared_ptr<InputData> record, bool validMove);
    // "OnMergeFeedbackFinal", while a tutorial runs: the chain is over, the next step shows.
    void AdvanceStep(int chain);
    void StartHandAnim();
    void UnlockAllNodes();
    void StartTutorialStep(int step) {
        (void)step;
        StartHandAnim();
    }

    // Where the fingertip touches, from the centre of the slot it points at. The hand points down
    // onto the piece and its palm lies over the piece above, so it stays on the board even on the
    // bottom row (a hand from below would cover the score under the board).
    static constexpr engine::Vec2 kHandOffset{0.32f, -0.28f};
    // The hand's turn from upright, degrees.
    static constexpr float kHandTurn = 150;
    // A tutorial manager with its hand under parent (the hand starts hidden).
    static TutorialManager& Create(engine::SceneObject& parent);

private:
    void ShowText(int step);
};

}  // namespace game
