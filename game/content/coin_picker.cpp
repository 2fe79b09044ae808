#include "game/content/coin_picker.h"

#include "game/state/game_data.h"

namespace game::content {

std::string CoinPicker::GetCurCoinID() {
    const std::string& id = game::state::GameData::curCoinID;
    return id.empty() ? std::string(referenceCoinID) : id;
}

}  // namespace game::content
