#include "game/ui/menus/coin_list_panel.h"

#include "game/content/coin_picker.h"

namespace game::ui::menus {

void CoinListPanel::Awake() { instance = this; }

void CoinListPanel::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void CoinListPanel::Initialize() {
    const auto* picker = game::content::CoinPicker::instance;
    entryCount = picker ? static_cast<int>(picker->coinInfos.size()) : 0;
    isInitialized = true;
}

}  // namespace game::ui::menus
