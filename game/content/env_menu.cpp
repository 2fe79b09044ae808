#include "game/content/env_menu.h"

namespace game::content {

void EnvMenu::Awake() { instance = this; }

void EnvMenu::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

}  // namespace game::content
