/*
 * Turns what happened on the board into changes of the level's numbers and the player record.
 * Counting a merge, ending a chain and giving a bonus each clear `lastScoreChange` first, then
 * build it up through the private helpers, so it describes one step at a time. The chain lives in
 * `globalCombo` between calls: counted merges raise it, and the chain's end reads it and resets
 * it. The rules object keeps only references, so a fresh one continues where another stopped.
 */
#include "game/gameplay/level_rules.h"

#include "engine/math/saturate.h"
#include "game/config/gameplay_configuration.h"
#include "game/config/levels_configuration.h"
#include "game/core/game_context.h"
#include "game/persistence/player_progress.h"

namespace game {

LevelRules::LevelRules(LevelState& level, PlayerProgress& record, const GameplayConfiguration& configuration)
    : level_(level), record_(record), configuration_(configuration) {}

LevelRules LevelRules::Of(const GameContext& context) {
    return LevelRules(context.Level(), context.Record(), context.GameplayConfig());
}

// --- the tutorial ---------------------------------------------------------------------------------------

bool LevelRules::IsTutorialLevel(const PlayerProgress& record, const LevelsConfiguration& levels) {
    return record.Level < levels.NumberOfTutorialLevels;
}

bool LevelRules::InTutorial(const PlayerProgress& record) {
    return !record.tutorialDone;
}

// `tutorialDone` is only ever set here, so a record past the tutorial stays past it even if its
// level number drops again.
bool LevelRules::StartLevel(PlayerProgress& record, const LevelsConfiguration& levels) {
    if (IsTutorialLevel(record, levels)) return true;
    record.tutorialDone = true;
    return false;
}

// --- score, chain and experience ------------------------------------------------------------------------

void LevelRules::AddPoints(int points) {
    level_.CurrentScore = engine::SaturatingAdd(level_.CurrentScore, points);
    // Accumulates, because one step may add points several times; the caller must have cleared the
    // change beforehand.
    level_.lastScoreChange.points = engine::SaturatingAdd(level_.lastScoreChange.points, points);
}

ExperienceGain LevelRules::GainExperience(PlayerProgress& record, int experience,
                                          const GameplayConfiguration& configuration) {
    ExperienceGain gain;
    gain.levelUpAt = configuration.GetPlayerExperienceToLevelUp(record.PlayerLevel);
    gain.total = engine::SaturatingAdd(record.CurrentExp, experience);
    if (gain.total < gain.levelUpAt) {
        record.CurrentExp = gain.total;
        return gain;
    }
    gain.levelUp = true;
    // With a need of 100, a bar at 90 and an award of 25, the total is 115 and 15 stays on the
    // bar.
    record.CurrentExp = gain.total - gain.levelUpAt;
    record.PlayerLevel = engine::SaturatingAdd(record.PlayerLevel, 1);
    // At or above, not equal: a record already past the level with the board still locked gets it
    // at its next level-up.
    if (record.PlayerLevel >= kUnlock4x4PlayerLevel && !record.level4x4Unlocked) {
        record.level4x4Unlocked = true;
        gain.unlocked4x4 = true;
    }
    return gain;
}

void LevelRules::AddExperience(int experience) {
    const ExperienceGain gain = GainExperience(record_, experience, configuration_);
    ScoreChange& change = level_.lastScoreChange;
    change.experience = experience;
    change.experienceTotal = gain.total;
    change.levelUpAt = gain.levelUpAt;
    change.levelUp = gain.levelUp;
    change.unlocked4x4 = gain.unlocked4x4;
}

// Compares with the stored best but leaves it unchanged, so the step's points must be added before
// this is asked.
bool LevelRules::NewBest() {
    // The banner says it once in a record's life, and a tutorial score is no best score.
    if (level_.CurrentScore <= record_.BestScore || record_.showNewBestScoreOnce || InTutorial(record_))
        return false;
    record_.showNewBestScoreOnce = true;
    return true;
}

const ScoreChange* LevelRules::CountMerge(int order, int absorbed) {
    // Leaves before the clearing, so an uncounted group keeps the previous change and the chain as
    // they were.
    if (absorbed <= 1) return nullptr;
    level_.lastScoreChange = {};
    level_.globalCombo += 1;
    // The chain is raised first: from -1, group 0 absorbing 2 earns (0 + 1 + 0) x 1 = 1, then
    // group 1 absorbing 3 earns (1 + 1 + 1) x 2 = 6.
    AddPoints((order + 1 + level_.globalCombo) * (absorbed - 1));
    if (InTutorial(record_) && !level_.tutorialWinSent) {
        level_.tutorialWinSent = true;
        level_.lastScoreChange.tutorialWon = true;
    }
    level_.lastScoreChange.newBest = NewBest();
    return &level_.lastScoreChange;
}

const ScoreChange& LevelRules::EndChain() {
    level_.lastScoreChange = {};
    ScoreChange& change = level_.lastScoreChange;
    // Read before the reset below: three counted merges leave the counter at 2, a length of 3.
    change.chain = level_.globalCombo + 1;
    level_.globalCombo = -1;
    // The chain's experience counts in the score as well as on the bar; the new best is judged with
    // the chain's length added last.
    const int experience = configuration_.GetComboExp(change.chain);
    AddPoints(experience);
    AddExperience(experience);
    AddPoints(change.chain);
    change.newBest = NewBest();
    return change;
}

const ScoreChange& LevelRules::AddBonusExperience(int experience) {
    level_.lastScoreChange = {};
    // The game's own count, kept as it is: a result screen's bonus goes onto the bar once and into
    // the score twice, once as score and once as the bar's experience.
    AddPoints(experience);
    AddExperience(experience);
    AddPoints(experience);
    return level_.lastScoreChange;
}

// --- extra moves and the loss ---------------------------------------------------------------------------

ExtraMoveSpent LevelRules::SpendExtraMove() {
    level_.extraMoves -= 1;
    // The last extra move (1 to 0) does not lose; the next one (0 to -1) does.
    return {level_.extraMoves, level_.extraMoves < 0};
}

// --- the best score -------------------------------------------------------------------------------------

void LevelRules::KeepBestScore(PlayerProgress& record, int score, ScoreCounted when) {
    if (when == ScoreCounted::AtLevelEnd && InTutorial(record)) return;
    if (score > record.BestScore) record.BestScore = score;
}

void LevelRules::GiveUpBoard() {
    // Must precede the reset, or the best score would be compared with 0.
    KeepBestScore(record_, level_.CurrentScore, ScoreCounted::AtSave);
    level_.CurrentScore = 0;
}

}  // namespace game
