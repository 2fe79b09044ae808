#pragma once
// The per-coin statistics of the save record, keyed by coin identifier, in the order the
// coins were first flipped.

#include <string>

#include "game/state/coin_data.h"
#include "game/state/serializable_dictionary.h"

namespace game::state {

using CoinDataDictionary = SerializableDictionary<std::string, CoinData>;

}  // namespace game::state
