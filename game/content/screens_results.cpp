// The screens between levels: the win screen, the lose screens of both themes and the tutorial's lose
// screen. Each is a card over a veil with a "Next" button named NextLevelButton.
#include <string>

#include "game/content/screens.h"
#include "game/content/screens_parts.h"
#include "game/ui/daily_board_button.h"
#include "game/ui/lose_screen.h"
#include "game/ui/win_screen.h"

namespace game::screens_kit {
namespace {

using engine::Vec2;

// Positions below count from the card's middle with y upwards, so a card 1000 high reaches from
// -500 to 500.
constexpr Vec2 kCentre{0.5f, 0.5f};
// Above the reshuffle notice at 40 and below the coins card at 60.
constexpr int kResultOrder = 50;

// The button is returned so that each builder can hand it to its screen script. With y at -330 on
// the win card it spans -405 to -255, leaving 95 below it.
engine::Button& NextButton(engine::SceneObject& card, float y, const Look& look) {
    return AddButton(card, "NextLevelButton", kCentre, {0, y}, {480, 150}, "NEXT", 64, look.button,
                     look.onButton);
}

engine::RectTransform& Star(engine::SceneObject& parent, const std::string& name, Vec2 position, float size,
                            float tilt) {
    engine::RectTransform& rect = At(parent, name, kCentre, position, {size, size});
    engine::SceneObject& star = rect.Object();
    engine::Image& image = AddImage(star, kGold);
    image.sprite = kStarSprite;
    star.GetTransform().localRotationZ = tilt;
    return rect;
}

// Score label and number; the number is the lose screen's scoreText.
engine::Text& ScoreLines(engine::SceneObject& card, float y, float size, const Look& look) {
    // The label's offset grows with the number's size, so it stays above larger digits. For y 80
    // and size 150 the label is centred at 192.5 and its box starts at 164.5, just over the
    // number's box, which ends at 162.5.
    AddText(At(card, "ScoreLabel", kCentre, {0, y + size * 0.75f}, {600, 56}).Object(), "SCORE", 42,
            look.softText, true);
    return AddText(At(card, "ScoreText", kCentre, {0, y}, {800, size * 1.1f}).Object(), "0", size, look.text,
                   true);
}

}  // namespace

void BuildWinScreen(const std::string& name) {
    const Look look = LightLook();
    GUIScreen& screen = ScreenRoot(name, GUIScreenType::GameoverWin, kResultOrder);
    engine::SceneObject& root = screen.Object();
    Veil(root);
    // Stars, title, message, the bonus line (empty unless a 2048 or a 4096 earned one) and Next, top
    // to bottom without a hole.
    engine::SceneObject& card = Card(root, {0, 0}, {920, 900}, look.card);
    Star(card, "StarLeft", {-190, 250}, 140, 12);
    engine::RectTransform& middle = Star(card, "StarMiddle", {0, 290}, 190, 0);
    Star(card, "StarRight", {190, 250}, 140, -12);
    auto& title = At(card, "Title", kCentre, {0, 110}, {880, 130});
    AddText(title.Object(), "WELL DONE!", 100, look.text, true);
    AddText(At(card, "Message", kCentre, {0, -40}, {860, 150}).Object(), "You merged three\nequal pieces.",
            50, look.softText);
    auto& bonus =
        AddText(At(card, "NodeText", kCentre, {0, -150}, {600, 80}).Object(), "", 72, look.accent, true);

    auto& win = root.AddComponent<WinScreen>();
    win.NodeText = &bonus;
    win.StarsFromRT = &middle;
    win.StarTemplate = TemplateRef{kFlyingStarTemplate};
    win.NextLevelButton = &NextButton(card, -290, look);
}

void BuildLoseScreen(const std::string& name, GUIScreenType type, const Look& look) {
    GUIScreen& screen = ScreenRoot(name, type, kResultOrder);
    engine::SceneObject& root = screen.Object();
    Veil(root);
    // Title, score, NEW BEST!, the message (two lines after the day's board), Next and the day's board
    // button, top to bottom, none over another.
    engine::SceneObject& card = Card(root, {0, -60}, {920, 1100}, look.card);
    AddText(At(card, "Title", kCentre, {0, 410}, {880, 120}).Object(), "OUT OF MOVES", 84, look.text, true);
    auto& score = ScoreLines(card, 110, 150, look);
    engine::SceneObject& newBest = At(card, "NewBest", kCentre, {0, -8}, {420, 76}).Object();
    AddImage(newBest, kNewBestColor, 38);
    AddText(Fill(newBest, "Label").Object(), "NEW BEST!", 48, engine::Color::White(), true);
    newBest.SetActive(false);
    // After the day's board the line to pass on takes the message's place.
    engine::Text& message = AddText(At(card, "Message", kCentre, {0, -110}, {880, 110}).Object(),
                                    "A fresh board is waiting.", 40, look.softText);
    auto& lose = root.AddComponent<LoseScreen>();
    lose.scoreText = &score;
    lose.NewBestGO = &newBest;
    lose.autoNextLevel = false;
    lose.NextLevelButton = &NextButton(card, -255, look);
    // The day's board played, SHARE stands where TODAY'S BOARD would (it has nothing to offer then).
    auto& share = root.AddComponent<DailyShare>();
    share.Line = &message;
    share.DailyButtonGO = &AddDailyBoardButton(card, {0, -415}, look).Object();
    engine::Button& shareButton = AddButton(card, "ShareButton", kCentre, {0, -415}, {460, 120},
                                            DailyShare::kShare, 46, look.accent, look.onAccent);
    shareButton.spokenName = "Share today's result";
    shareButton.Object().SetActive(false);
    share.ShareButton = &shareButton;
}

// Takes no look or type because the tutorial has just this one, dark. The two-line hint needs the
// room under the title, so the score moves down from 80 to -60 and shrinks from 150 to 100.
void BuildTutorialLoseScreen(const std::string& name) {
    const Look look = DarkLook();
    GUIScreen& screen = ScreenRoot(name, GUIScreenType::GameoverLoseBlackTutorial, kResultOrder);
    engine::SceneObject& root = screen.Object();
    Veil(root);
    engine::SceneObject& card = Card(root, {0, 0}, {920, 940}, look.card);
    AddText(At(card, "Title", kCentre, {0, 320}, {880, 120}).Object(), "TRY AGAIN", 90, look.text, true);
    AddText(At(card, "Message", kCentre, {0, 150}, {860, 150}).Object(),
            "Follow the hand: make a line\nof three equal pieces.", 48, look.softText);
    auto& score = ScoreLines(card, -60, 100, look);
    // The script sits on the root and points into the card, so a renamed child does no harm to
    // these links, but each pointer must be set here.
    auto& lose = root.AddComponent<LoseScreen>();
    lose.scoreText = &score;
    lose.autoNextLevel = false;
    lose.NextLevelButton = &NextButton(card, -300, look);
}

}  // namespace game::screens_kit
