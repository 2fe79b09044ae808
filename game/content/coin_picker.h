#pragma once
// The coin catalogue. For now only the current coin's identifier, which the save file's
// per-coin statistics are keyed by.

#include <string>

namespace game::content {

/// The coin catalogue (static access).
class CoinPicker {
  public:
    /// The identifier of the reference coin, the current coin until one is chosen.
    static constexpr const char* referenceCoinID = "usa_washington_quarter";

    /// The current coin's unique identifier: GameData::curCoinID when set, else the
    /// reference coin's.
    static std::string GetCurCoinID();
};

}  // namespace game::content
