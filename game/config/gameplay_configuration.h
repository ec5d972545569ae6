// Tuning values of play: board geometry and timing, start table size, merge threshold, lives,
// experience tables.
#pragma once

#include <string>
#include <vector>

#include "game/config/configuration.h"

namespace game {

class GameplayConfiguration : public ConfigurationAsset<GameplayConfiguration> {
public:
    static constexpr const char* kTypeName = "GameplayConfiguration";

    engine::Vec2 GridSize{1, 1};
    float nodeDropTime = 0.2f;
    int howManyNodesOnBeginning = 5;
    float timeToShowLoseScreen = 1;
    float timeToCongratulations = 2;
    float glowtime = 5;
    int NumberOfNodesToChoose = 3;
    int NumberOfNodesOnStart_3x3 = 3;        // 1 to 11
    int NumberOfNodesOnStart_4x4 = 3;        // 1 to 11
    int NeightboursToMerge = 2;              // 2 to 5
    int RemoveTopValuesFromRandomNodes = 2;  // 0 to 4
    bool CheckBoardFromLowerToHigher = false;
    // A refill whose settled board would offer no merging drag deals its new pieces again (a bounded
    // number of times). Off, the spawn rule alone decides, as designed.
    bool AvoidDeadBoards = false;
    // The extra moves a level starts with (the file calls them "PlayerLives").
    int ExtraMovesOnStart = 1;  // 1 to 3
    // Player levels
    std::vector<int> LevelUpExperience;  // at least one entry
    std::vector<int> ComboExperience;    // at least one entry
    std::vector<int> MaxNodeExperience;
    // Nodes anim
    AnimationCurve PushNodeCurve;
    AnimationCurve PullNodeCurve;
    std::string LevelSizeConfirmText;  // "<SIZE>" is replaced by "4x4" or "3x3"
    // DEV_LEVEL
    bool useDevLevelSettings = false;
    Vector2Int BoardSize{5, 5};

    // Experience needed to leave that player level; past the table's end, the last entry.
    int GetPlayerExperienceToLevelUp(int playerLevel) const;
    int GetComboExp(int combo) const;
    int GetMaxNodeExp(int nodeType) const;

    void Read(ConfigReader& reader);
};

}  // namespace game
