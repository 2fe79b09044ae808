#include "game/ui/menus/coin_list_panel.h"

#include "game/content/coin_picker.h"
#include "game/flip/flip_events.h"

namespace game::ui::menus {

void CoinListPanel::Awake() {
    sceneStarting = game::flip::FlipEvents().sceneStarting.Connect([this] { Initialize(); });
}

void CoinListPanel::Initialize() {
    const auto* picker = game::content::CoinPicker::instance;
    entryCount = picker ? static_cast<int>(picker->coinInfos.size()) : 0;
    isInitialized = true;
}

}  // namespace game::ui::menus
