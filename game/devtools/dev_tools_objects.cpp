#include "game/devtools/dev_tools_objects.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/scroll_view.h"
#include "game/devtools/debug_code_input.h"
#include "game/devtools/debug_manager.h"
#include "game/devtools/debug_mode_manager.h"
#include "game/devtools/debug_panel.h"
#include "game/devtools/haptics_tester.h"
#include "game/ui/menus/coin_list_panel.h"
#include "game/ui/widgets/smooth_scroll_view.h"

namespace game::devtools {

void CreateDevToolsObjects() {
    using engine::scene::CreateObject;
    RegisterHapticsTesterScene();
    engine::scene::Object* tools = CreateObject("DevTools");
    tools->AddComponent<DebugModeManager>();
    tools->AddComponent<DebugManager>();
    auto* panel = tools->AddComponent<DebugPanel>();
    engine::scene::Object* entry = CreateObject("DebugPanelEntry");
    entry->AddComponent<DebugModeObject>();
    panel->entry = entry;

    // The code is read off the coin list, which every player can open: a pull of the list
    // past its top is a swipe down, a tap on the band just above the list is a tap. Only
    // while the list is open.
    auto* code = tools->AddComponent<DebugCodeInput>();
    const auto openList = []() -> ui::widgets::SmoothScrollView* {
        const ui::menus::CoinListPanel* list = ui::menus::CoinListPanel::instance;
        return list && list->IsOpen() ? list->ScrollRect() : nullptr;
    };
    code->scrollRect = [openList]() -> engine::ui::ScrollView* { return openList(); };
    code->tapTarget = [openList](glm::vec2 p) {
        const ui::widgets::SmoothScrollView* view = openList();
        if (!view)
            return false;
        const engine::ui::Rect& r = view->ScreenRect();
        return p.x >= r.min.x && p.x <= r.max.x && p.y > r.max.y && p.y <= r.max.y + codeTapBand;
    };
}

}  // namespace game::devtools
