// The in-game HUD of both themes. The board takes the upper middle of a portrait screen, so the HUD
// keeps a thin strip at the top (level and experience, restart) and the room below the board (score,
// best, combo, extra moves, board size).
#include <string>

#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui_animator.h"
#include "engine/ui/ui_tweens.h"
#include "game/content/line_marker_fit.h"
#include "game/content/screens.h"
#include "game/content/screens_kit.h"
#include "game/content/screens_parts.h"
#include "game/core/motion.h"
#include "game/ui/chain_stars.h"
#include "game/ui/dead_board_note.h"
#include "game/ui/extra_moves.h"
#include "game/ui/gameplay_screen.h"
#include "game/ui/move_hint.h"
#include "game/ui/player_experience_panel.h"
#include "game/ui/player_score_panel.h"
#include "game/ui/ui_pop.h"
#include "game/ui/ui_spark_burst.h"
#include "game/ui/vex_safe_area_panel.h"

namespace game::screens_kit {
namespace {

using engine::Vec2;

// Offsets from this anchor count up from the parent's bottom edge, so in the score block a larger
// y is higher on the screen.
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kCentre{0.5f, 0.5f};

// Null when the object has no text, so the states test the result before they use it.
engine::Text* TextOf(engine::SceneObject& o) {
    return o.GetComponent<engine::Text>();
}

// The three states of the combo text: pop in, a punch when the combo grows, fade away at the end.
void AddComboStates(engine::UIAnimator& animator) {
    animator.AddState(PlayerScorePanel::kComboBegin, [](engine::SceneObject& o) {
        engine::Text* text = TextOf(o);
        engine::Transform& t = o.GetTransform();
        if (Motion::Reduced()) {
            // The ending of an earlier combo may have left the scale at 0.8, and nothing in this
            // branch animates it back.
            t.localScale = engine::Vec3::One();
            // Without a text to fade, an empty interval keeps the state just as long.
            if (!text) return engine::tween::Sequence(o).AppendInterval(0.25f);
            text->color.a = 0;
            return engine::tween::Sequence(o).Append(engine::tween::TextFade(*text, 1, 0.25f));
        }
        t.localScale = {0.4f, 0.4f, 1};
        // The ending fades the text to 0, so the alpha must be restored or the next combo would
        // pop in unseen.
        if (text) text->color.a = 1;
        return engine::tween::Sequence(o).Append(
            engine::tween::Scale(t, 1.f, 0.25f).SetEase(engine::tween::Ease::OutBack));
    });
    animator.AddState(PlayerScorePanel::kComboClimax, [](engine::SceneObject& o) {
        if (engine::Text* text = TextOf(o)) {
            // With less motion the punch is a fade, which must not start from a fade-out's alpha.
            if (Motion::Reduced()) engine::tween::Kill(*text);
            // A chain can grow while the text is fading or already faded, so it is made fully
            // visible before the punch.
            text->color.a = 1;
        }
        return Pop(o, 1.35f, 0.08f, 0.22f, engine::tween::Ease::OutBack);
    });
    animator.AddState(PlayerScorePanel::kComboEnd, [](engine::SceneObject& o) {
        engine::Transform& t = o.GetTransform();
        // With less motion the scale runs to 1 instead of 0.8, so the sequence keeps a first step
        // of 0.3 seconds for the fade to join.
        auto seq =
            engine::tween::Sequence(o).Append(engine::tween::Scale(t, Motion::Reduced() ? 1.f : 0.8f, 0.3f));
        // Joined, not appended: the fade runs alongside the shrinking, and the whole state takes
        // 0.3 seconds.
        if (engine::Text* text = TextOf(o)) seq.Join(engine::tween::TextFade(*text, 0, 0.3f));
        return seq;
    });
    animator.defaultState = PlayerScorePanel::kComboBegin;
}

engine::SceneObject& Pill(engine::SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                          Vec2 size, engine::Color color, const std::string& label, float labelSize) {
    engine::SceneObject& pill = At(parent, name, anchor, position, size).Object();
    // A corner radius of half the height makes the ends half circles: a pill 100 high gets 50.
    AddImage(pill, color, size.y / 2);
    AddText(Fill(pill, "Label").Object(), label, labelSize, engine::Color::White(), true);
    return pill;
}

// Builds the experience panel on the left and the restart button on the right, and stores the
// button in the HUD. The bar is returned because the HUD panels are built with it later.
engine::SceneObject& BuildTopBar(engine::SceneObject& safe, GameplayScreen& hud, const Look& look) {
    // The anchors span the parent's top edge, so a width of 0 means the full width; the bar is 124
    // high and starts 10 below the top.
    engine::SceneObject& bar = Place(safe, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 124}).Object();

    engine::SceneObject& xp =
        Place(bar, "PlayerExperience", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {760, 130}).Object();
    auto& panel = xp.AddComponent<PlayerExperiencePanel>();

    engine::SceneObject& badge =
        Place(xp, "LevelBadge", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {120, 120}).Object();
    AddImage(badge, look.accent, 32);
    AddText(Place(badge, "Caption", {0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {0, 36}).Object(), "LEVEL", 30,
            look.onAccent, true);
    auto& level = AddText(At(badge, "PlayerLevelText", {0.5f, 0.5f}, {0, -12}, {120, 76}).Object(), "1", 62,
                          look.onAccent, true);

    engine::SceneObject& track =
        Place(xp, "ExperienceBar", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {150, 0}, {590, 48}).Object();
    AddImage(track, look.track, 24);
    // Both fills begin with no width and have their pivot on the left, so a growing width extends
    // them to the right only. They share origin and height, and so overlap along the shorter one.
    auto& white = Place(track, "WhiteRT", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {0, 28});
    AddImage(white.Object(), engine::Color::Hex(0xFFFFFF, 0.9f), 14);
    auto& green = Place(track, "GreenRT", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {0, 28});
    AddImage(green.Object(), kGreen, 14);

    panel.WhiteRT = &white;
    panel.GreenRT = &green;
    // The track's 590 less the fills' inset of 20 at either end; a change to the track or the
    // inset must be carried over here.
    panel.MaxFillSize = 550;
    panel.PlayerLevelText = &level;

    // The level-up: the badge swells and settles.
    engine::SceneObject& badgeObject = badge;
    auto& levelUp = badgeObject.AddComponent<engine::UIAnimationPlayer>();
    // Captures nothing and works on the object it is handed, so it does not depend on this
    // function's locals, which are gone by the time it plays.
    levelUp.clip = [](engine::SceneObject& o) {
        return Pop(o, 1.3f, 0.15f, 0.35f, engine::tween::Ease::OutBack);
    };
    panel.LevelUpAnimation = &levelUp;

    auto& restart =
        AddButton(bar, "RestartButton", {1, 0.5f}, {-92, 0}, {124, 124}, "\u21BB", 70, look.card, look.text);
    // The label is just an arrow symbol, so the button also carries a word for it.
    restart.spokenName = "Restart";
    hud.RestartButton = &restart;
    return bar;
}

// Lays out the lines below the board and hands their references to two owners: the HUD gets the
// score texts and combo panels, the score panel gets the banner, combo text and congratulations.
// Parts that appear on occasion are built in full and then switched off, so their references are
// ready before they are first shown.
void BuildScore(engine::SceneObject& safe, GameplayScreen& hud, const Look& look) {
    engine::SceneObject& block = Fill(safe, "PlayerScore").Object();
    auto& score = block.AddComponent<PlayerScorePanel>();

    AddText(At(block, "ScoreLabel", kBottom, {0, 628}, {600, 56}).Object(), "SCORE", 42, look.softText, true);
    auto& current = AddText(At(block, "CurrentScoreText", kBottom, {0, 540}, {1000, 150}).Object(), "0", 136,
                            look.text, true);
    // The label's right edge sits 14 left of the middle and the number's left edge 14 right of it.
    // The gap therefore stays 28 wide, and a longer score grows to the right without pushing the
    // label.
    engine::SceneObject& bestLabel =
        Place(block, "BestLabel", kBottom, kBottom, {1, 0.5f}, {-14, 448}, {400, 64}).Object();
    AddText(bestLabel, "BEST", 46, look.softText, true, engine::HorizontalAlign::Right);
    auto& best =
        AddText(Place(block, "BestScoreText", kBottom, kBottom, {0, 0.5f}, {14, 448}, {400, 64}).Object(),
                "0", 46, look.text, true, engine::HorizontalAlign::Left);
    hud.CurrentScoreText = &current;
    hud.BestScoreText = &best;
    hud.BestLabelGO = &bestLabel;
    auto& stars = hud.Object().AddComponent<ChainStars>();
    stars.ScoreText = &current;
    stars.StarTemplate = TemplateRef{kFlyingStarTemplate};

    // In the best-score line's place (the line gives way while it shows), no taller than the line, so
    // the score's digits above stay clear.
    engine::SceneObject& banner =
        Pill(block, "NewBestScore", kBottom, {0, 446}, {400, 60}, kNewBestColor, "NEW BEST!", 48);
    banner.SetActive(false);
    // A separate object beside the banner, not its child, so each has to be switched on by itself.
    // Its small rectangle just marks the point the sparks start from.
    engine::SceneObject& bannerSparks =
        At(block, "NewBestScoreParticle", kBottom, {0, 448}, {10, 10}).Object();
    auto& sparks = bannerSparks.AddComponent<UISparkBurst>();
    sparks.sprite = kStarSprite;
    sparks.color = kGold;
    sparks.count = 14;
    sparks.distance = 260;
    sparks.lifetime = 0.8f;
    sparks.sparkSize = 44;
    bannerSparks.SetActive(false);
    score.newBestScore = &banner;
    score.particleNewBestScore = &bannerSparks;

    engine::SceneObject& combo = At(block, "ComboText", kBottom, {0, 356}, {800, 110}).Object();
    auto& comboText = AddText(combo, "Combo 2X", 80, look.accent, true);
    AddComboStates(combo.AddComponent<engine::UIAnimator>());
    combo.SetActive(false);
    score.comboMultipler = &comboText;
    score.comboAnim = combo.GetComponent<engine::UIAnimator>();
    // Kept as a name, not a pointer; it must match the name under which the combo burst template
    // is built.
    score.particleCombo = TemplateRef{kComboBurstTemplate};

    // This panel and the next share one position and height, so they would cover each other if
    // both were active.
    engine::SceneObject& combo2 = Pill(block, "Combo2Panel", kBottom, {0, 262}, {560, 100},
                                       engine::Color::Hex(0x4C8DF6), "NICE COMBO!", 54);
    combo2.SetActive(false);
    engine::SceneObject& combo3 = Pill(block, "Combo3Panel", kBottom, {0, 262}, {640, 100},
                                       engine::Color::Hex(0x9B59D0), "AMAZING COMBO!", 54);
    combo3.SetActive(false);
    hud.Combo2PanelGO = &combo2;
    hud.Combo3PanelGO = &combo3;

    engine::SceneObject& congrats =
        At(BoardArea(block).Object(), "Congratulations", kCentre, {0, 0}, {940, 260}).Object();
    AddImage(congrats, kDim.WithAlpha(0.8f), 48);
    // The text is on the same object as the dim card, so switching that object shows or hides
    // both. It starts empty and needs its words before it is shown.
    auto& congratsText = AddText(congrats, "", 60, engine::Color::White(), true);
    congrats.SetActive(false);
    score.congratulations = &congratsText;
}

// Returns the last-move warning's text.
engine::Text& BuildExtraMoves(engine::SceneObject& safe, const Look& look) {
    engine::SceneObject& area = Fill(safe, "ExtraMoves").Object();
    auto& moves = area.AddComponent<ExtraMoves>();
    // The corner and the centre are bare markers without an image. The holder carries what is seen
    // and starts at the corner's position; the component gets all three, so it has both places to
    // put the holder. Move the corner and the holder together, or the badge will not start on its
    // marker.
    auto& corner = At(area, "ExtraMoveCorner", {0, 0}, {150, 150}, {10, 10});
    auto& centre = At(BoardArea(area).Object(), "ExtraMoveCenter", kCentre, {0, 0}, {10, 10});
    auto& holder = At(area, "ExtraMovesHolder", {0, 0}, {150, 150}, {150, 150});
    engine::SceneObject& badge = Fill(holder.Object(), "Badge").Object();
    // Half of the holder's 150, which makes the square badge a circle.
    auto& image = AddImage(badge, look.accent, 75);
    auto& count = AddText(Fill(holder.Object(), "Count").Object(), "3", 80, look.onAccent, true);
    // What the number counts: the moves that may merge nothing, not the moves left.
    engine::SceneObject& caption =
        At(holder.Object(), "ExtraMovesCaption", {0.5f, 0}, {0, -30}, {300, 44}).Object();
    AddText(caption, "EXTRA MOVES", 30, look.softText, true);
    // The caption is a child of the holder, so it travels with the badge.
    moves.CaptionGO = &caption;
    moves.ExtraMovesImages = {&image};
    moves.extraMoves = &count;
    moves.ExtraMoveActive = look.accent;
    moves.ExtraMoveNotActive = look.track;
    moves.HolderTR = &holder;
    moves.ExtraMoveCornerTR = &corner;
    moves.ExtraMoveCenterTR = &centre;
    moves.ExtraMoveWarning = look.warningBadge;

    // Beside the badge: below it the screen ends, and the board-size switch keeps the other corner.
    constexpr Vec2 kBesideBadge{255, 150};
    // The pivot is on the left edge, so a note runs from x = 255 to 775 and is centred in height
    // on 150, the badge's own height on the screen.
    constexpr Vec2 kNoteSize{520, 140};
    engine::SceneObject& warning =
        Place(area, "LastMoveWarning", {0, 0}, {0, 0}, {0, 0.5f}, kBesideBadge, kNoteSize).Object();
    auto& warningText = AddText(warning, "One more move without\na merge ends the game", 36, look.warning,
                                true, engine::HorizontalAlign::Left);
    warning.SetActive(false);
    moves.LastMoveWarningGO = &warning;

    // Same place and size as the last-move warning, so the two overlap if both are active.
    engine::SceneObject& tip =
        Place(area, "ExtraMoveTip", {0, 0}, {0, 0}, {0, 0.5f}, kBesideBadge, kNoteSize).Object();
    AddImage(tip, look.card, 36);
    // Stretched over the card with a negative size, which is a margin: 520 by 140 less 40 and 20
    // leaves 480 by 120 for the text.
    AddText(Place(tip, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}).Object(),
            "A move that merges nothing\nuses one extra move", 31, look.text, true);
    tip.SetActive(false);
    moves.ExtraMoveTipGO = &tip;
    return warningText;
}

// The line that says no drag merges on the board at rest: below the best score, in the room the
// combo's text takes while a chain runs (a board at rest has no chain running).
void BuildDeadBoardNote(engine::SceneObject& safe, engine::Text& warning, const Look& look) {
    engine::SceneObject& area = Fill(safe, "DeadBoard").Object();
    auto& note = area.AddComponent<DeadBoardNote>();
    engine::SceneObject& line = At(area, "NoMergeNote", kBottom, {0, 356}, {900, 100}).Object();
    auto& text = AddText(line, DeadBoardNote::kNoMerge, 36, look.text, true);
    line.SetActive(false);
    note.NoteGO = &line;
    note.NoteText = &text;
    // This is the text whose object ExtraMoves holds as its last-move warning, so two components
    // refer to it and a change to its words or state concerns both.
    note.WarningText = &warning;
}

}  // namespace

// Assembles one theme's HUD; the type and the look are all that differ between themes. The order
// follows the results passed along: the extra moves come before the dead-board note, which needs
// their warning text, and the top bar before the HUD panels, which take the bar.
void BuildGameplayScreen(const std::string& name, GUIScreenType type, const Look& look) {
    GUIScreen& screen = ScreenRoot(name, type, 10);
    engine::SceneObject& root = screen.Object();
    auto& hud = root.AddComponent<GameplayScreen>();
    auto& safe = Fill(root, "SafeArea");
    safe.Object().AddComponent<Vex_SafeAreaPanel>();
    engine::SceneObject& bar = BuildTopBar(safe.Object(), hud, look);
    BuildScore(safe.Object(), hud, look);
    engine::Text& warning = BuildExtraMoves(safe.Object(), look);
    BuildDeadBoardNote(safe.Object(), warning, look);
    BuildLevelSizeSwitch(root, safe.Object(), look);
    BuildHudPanels(root, bar, hud, look);
    // The hint's line gets the full length of the drag marker's bar, 2.6, from the same constant,
    // so the two stay equal when it changes.
    root.AddComponent<MoveHint>().LineLength = LineMarkerFit::kLength;
}

}  // namespace game::screens_kit
