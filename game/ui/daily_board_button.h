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

// What a finished day's board leaves on the result screen to pass on: its line takes the message's
// place, and SHARE the place of the day's board button (played today, it offers nothing there). SHARE
// hands the line and the game's replay link to the host (GameContext::share), which offers the
// phone's share sheet or puts them on the clipboard; on the clipboard now, the button says so.
class DailyShare : public engine::Behaviour<DailyShare> {
public:
    static constexpr const char* kShare = "SHARE";
    static constexpr const char* kCopied = "COPIED";

    engine::Ref<engine::Text> Line;
    engine::Ref<engine::Button> ShareButton;         // hidden until Show
    engine::Ref<engine::SceneObject> DailyButtonGO;  // hidden by Show

    void RemapRefs(const engine::RefRemap& remap) override;
    void Awake() override;

    // `shown`: the words as the card shows them; `text` and `link`: what SHARE passes on (no link
    // when the game could not be recorded).
    void Show(const std::string& shown, const std::string& text, const std::string& link);
    void OnShare();

private:
    std::string text, link;
};

}  // namespace game
