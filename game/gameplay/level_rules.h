// The rules of a level in one place: what a counted merge, a chain's end, a result screen's bonus and
// a move that merges nothing are worth, and what follows from them: the score, the chain bonus,
// experience, the level-up and the 4x4 unlock, the best score, the tutorial's win, the extra moves and
// the loss. It takes what happened, changes the level's numbers and the player record, and answers
// what follows (kept too as the level's `lastScoreChange`, which the HUD reads when it hears the
// step's event). The check cycle, the result screens and the flow apply it; the HUD only shows it.
#pragma once

#include "game/board/level_state.h"

namespace game {

class GameContext;
class GameplayConfiguration;
class LevelsConfiguration;
struct PlayerProgress;

// What one award of experience did to a record.
struct ExperienceGain {
    int total = 0;      // the bar with the award, before a level-up takes the need off
    int levelUpAt = 0;  // the need of the player level it was earned at
    bool levelUp = false;
    bool unlocked4x4 = false;
};

// A move that merged nothing spent an extra move.
struct ExtraMoveSpent {
    int left = 0;       // what the extra-moves display is told (-1 when the level is lost)
    bool lost = false;  // none was left: the level is lost
};

class LevelRules {
public:
    // The player level (0-based, as the record keeps it) at which the 4x4 board opens.
    static constexpr int kUnlock4x4PlayerLevel = 2;

    LevelRules(LevelState& level, PlayerProgress& record, const GameplayConfiguration& configuration);
    // The rules of the scene's level in play, player record and gameplay configuration.
    static LevelRules Of(const GameContext& context);

    // --- the tutorial ---
    // The tutorial is the first NumberOfTutorialLevels levels (the levels configuration): a level that
    // starts with the record's level number below it is a tutorial level.
    static bool IsTutorialLevel(const PlayerProgress& record, const LevelsConfiguration& levels);
    // The player is in the tutorial until a level past it starts (which marks the record's tutorial
    // done): the last tutorial level's win raises the level number in the middle of its chain, and
    // the rest of that chain is still the tutorial's.
    static bool InTutorial(const PlayerProgress& record);
    // A level is about to start: one past the tutorial marks the record's tutorial done. Answers
    // whether it is a tutorial level.
    static bool StartLevel(PlayerProgress& record, const LevelsConfiguration& levels);

    // --- score, chain and experience ---
    // Group `order` (0 first) of one search absorbed `absorbed` pieces. A group that absorbed one
    // piece or none is no counted merge (nullptr). A counted one grows the chain by one and is worth
    // (order + 1 + chain) x (absorbed - 1) points; the first on a tutorial board wins it.
    const ScoreChange* CountMerge(int order, int absorbed);
    // The chain of counted merges is over (the combo counter goes back to -1). Its experience goes
    // into the bar and the score, and its length (0 when nothing was counted) into the score.
    const ScoreChange& EndChain();
    // The experience a result screen gives.
    const ScoreChange& AddBonusExperience(int experience);
    // What `experience` does to `record`: the player levels up once its need is reached (once at most,
    // however large the surplus; the rest stays on the bar) and the 4x4 board opens at
    // kUnlock4x4PlayerLevel.
    static ExperienceGain GainExperience(PlayerProgress& record, int experience,
                                         const GameplayConfiguration& configuration);

    // --- extra moves and the loss ---
    // A move merged nothing: it spends one extra move, and with none left the level is lost.
    ExtraMoveSpent SpendExtraMove();

    // --- the best score ---
    // When a board's score is put to the best score.
    enum class ScoreCounted {
        AtSave,      // the record is saved (a settled move, a pause, a quit) or the board is given up
        AtLevelEnd,  // the level has ended
    };
    // The one rule of the best score: it takes the board's score when that is higher, except at the
    // end of a tutorial level (the tutorial's score is no best score there). A save during the
    // tutorial, or on its result card, still counts it: the game has always kept it so.
    static void KeepBestScore(PlayerProgress& record, int score, ScoreCounted when);
    // The board in play is given up (a restart, a board-size switch): its score counts towards the
    // best as at a save, and the next board starts from 0.
    void GiveUpBoard();

private:
    void AddPoints(int points);
    void AddExperience(int experience);
    bool NewBest();

    LevelState& level_;
    PlayerProgress& record_;
    const GameplayConfiguration& configuration_;
};

}  // namespace game
