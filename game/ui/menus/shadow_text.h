#pragma once
// A localized label on a shadow plate sized to its text: the plate is the text's rendered
// width + 70 and height + 37 canvas units, and follows every language change.

#include <string>

#include "engine/core/signal.h"
#include "engine/ui/element.h"

namespace engine::ui {
class Image;
class Label;
}

namespace game::ui::menus {

class ShadowText : public engine::ui::Element {
  public:
    /// Its label uses the interface canvas's text; the canvas must exist.
    ShadowText(std::string key, std::string name = {}, float size = 40.0f);
    ~ShadowText() override;

    engine::ui::Label* baseText = nullptr;
    engine::ui::Image* shadow = nullptr;
    std::string key;

    /// Re-reads the text in the current language and sizes the plate.
    void UpdateText();

    static constexpr float EXTRA_WIDTH = 70.0f;
    static constexpr float EXTRA_HEIGHT = 37.0f;

  private:
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
