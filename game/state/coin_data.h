#pragma once
// One coin's statistics in the save record, keyed by the coin's unique identifier.

#include <cstdint>
#include <vector>

namespace game::state {

/// Heads and tails counted for one coin, and its results in order (true = heads).
struct CoinData {
    std::int32_t timesHeads = 0;
    std::int32_t timesTails = 0;
    std::vector<bool> flipHistory;
};

}  // namespace game::state
