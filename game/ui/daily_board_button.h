// The button that starts today's board (in the settings and on the result screen). It offers the
// day's board of the size in play once a day: played (or started) today, the button says so and
// starts nothing. Starting it gives the board in play up as the restart does, and the fresh board is
// dealt from the day's seed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class DailyBoardButton : public engine::Behaviour<DailyBoardButton> {
public:
    static constexpr const char* kOffer = "TODAY'S BOARD";
    static constexpr const char* kPlayed = "PLAYED TODAY";

    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Text> Label;

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;
    void OnEnable() override;

    // The size of the board in play ("3x3"); empty when there is none.
    std::string SizeInPlay() const;
    // Whether the day's board of the size in play can start now.
    bool Offered() const;
    // The label as the day's board stands.
    void Refresh();
    void OnClick();
};

// The line a finished day's board leaves on the result screen to pass on.
class DailyShare : public engine::Behaviour<DailyShare> {
public:
    engine::Ref<engine::Text> Line;
    void RemapRefs(const engine::RefRemap& remap) override { remap(Line); }
    void Show(const std::string& line);
};

}  // namespace game
