#pragma once
// The environment chooser's panel: the wheels of environment and floor names.
//
// Stand-in until the menus land: it only records whether the flip view opened or closed the
// chooser; nothing is drawn and nothing can be tapped.

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace game::content {

/// The environment chooser panel.
class EnvMenu : public engine::scene::SingleInstance<EnvMenu> {
  public:
    /// The panel is open.
    bool isOpen = false;

    /// Opens the panel.
    void OpenEnv() { isOpen = true; }
    /// Closes it.
    void CloseEnv() { isOpen = false; }

  protected:
    void Awake() override;

  private:
    engine::core::Connection viewChanged;
};

}  // namespace game::content
