#include "game/config/gameplay_configuration.h"

#include <system_error>

namespace game {
namespace {
// Past the end the last entry counts. Callers pass levels and combos of 0 or more; a negative index
// would read outside the table, so it takes the first entry.
int Entry(const std::vector<int>& table, int index) {
    if (table.empty()) return 0;
    if (index >= static_cast<int>(table.size())) index = static_cast<int>(table.size()) - 1;
    if (index < 0) index = 0;
    return table[static_cast<size_t>(index)];
}
}  // namespace

int GameplayConfiguration::GetPlayerExperienceToLevelUp(int playerLevel) const {
    return Entry(LevelUpExperience, playerLevel);
}

int GameplayConfiguration::GetComboExp(int combo) const {
    return Entry(ComboExperience, combo);
}

int GameplayConfiguration::GetMaxNodeExp(int nodeType) const {
    return Entry(MaxNodeExperience, nodeType);
}

void GameplayConfiguration::Read(ConfigReader& r) {
    r.Vec2("GridSize", GridSize);
    r.Float("nodeDropTime", nodeDropTime);
    // The start table can never be empty: pieces look their value up in it.
    r.Int("howManyNodesOnBeginning", howManyNodesOnBeginning, 1, 62);
    r.Float("timeToShowLoseScreen", timeToShowLoseScreen);
    r.Float("timeToCongratulations", timeToCongratulations);
    r.Float("glowtime", glowtime);
    r.Int("NumberOfNodesToChoose", NumberOfNodesToChoose);
    r.Int("NumberOfNodesOnStart_3x3", NumberOfNodesOnStart_3x3, 1, 11);
    r.Int("NumberOfNodesOnStart_4x4", NumberOfNodesOnStart_4x4, 1, 11);
    r.Int("NeightboursToMerge", NeightboursToMerge, 2, 5);
    r.Int("RemoveTopValuesFromRandomNodes", RemoveTopValuesFromRandomNodes, 0, 4);
    r.Bool("CheckBoardFromLowerToHigher", CheckBoardFromLowerToHigher);
    r.Bool("AvoidDeadBoards", AvoidDeadBoards);
    r.Int("PlayerLives", ExtraMovesOnStart, 1, 3);
    r.IntList("LevelUpExperience", LevelUpExperience, 1);
    r.IntList("ComboExperience", ComboExperience, 1);
    r.IntList("MaxNodeExperience", MaxNodeExperience);
    r.Curve("PushNodeCurve", PushNodeCurve);
    r.Curve("PullNodeCurve", PullNodeCurve);
    r.String("LevelSizeConfirmText", LevelSizeConfirmText);
    r.Bool("useDevLevelSettings", useDevLevelSettings);
    r.Ints2("BoardSize", BoardSize, 1);
}

}  // namespace game
