#pragma once
// Whether the environment chooser is open, kept beside the catalogues it chooses from. It
// follows the flip view into and out of the chooser; the chooser's wheels themselves are
// drawn and worked by the menus' EnvView (game/ui/menus/env_view.h), which sits above this
// layer.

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
