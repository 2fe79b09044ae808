#pragma once
// The flip statistics record, held in memory for the whole run and written whole to the
// save file after every change. The fields are in their order in the file.

#include <cstdint>
#include <string>
#include <vector>

#include "game/state/coin_data_dictionary.h"

namespace game::state {

/// Totals, record streaks, every result in order, and the same per coin.
struct SaveData {
    std::int32_t totalFlips = 0;
    std::int32_t totalHeads = 0;
    std::int32_t totalTails = 0;
    std::int32_t mostHeadsInARow = 0;
    std::int32_t mostTailsInARow = 0;
    float highestFlip = 0.0f;
    std::int32_t coinsOwned = 0;
    /// Active play time in seconds.
    float totalPlaytime = 0.0f;
    /// Idle time in seconds.
    float totalIdleTime = 0.0f;
    std::int32_t latestAckSeq = -1;
    /// Every result in order; true = heads.
    std::vector<bool> flipHistory;
    CoinDataDictionary individualCoinData;
    std::vector<std::string> seenAfterAckSeq;
};

}  // namespace game::state
