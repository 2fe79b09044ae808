#include "engine/anim/element_bindings.h"

#include <string>

#include "engine/anim/animation_player.h"
#include "engine/ui/element.h"
#include "engine/ui/image.h"

namespace engine::anim {

void BindElement(AnimationPlayer& player, std::string_view prefix, ui::Element& element) {
    const std::string p(prefix);
    ui::Element* e = &element;
    player.Bind(p + "opacity", [e](float v) { e->SetAlpha(v); });
    player.Bind(p + "visible", [e](float v) {
        if (e->IsVisible() != (v > 0.5f))
            e->SetVisible(v > 0.5f);
    });
    const glm::vec2 base = element.Position();
    for (int axis = 0; axis < 2; ++axis) {
        player.Bind(p + "offset." + "xy"[axis], [e, base, axis](float v) {
            glm::vec2 position = e->Position();
            position[axis] = base[axis] + v;
            if (position != e->Position())
                e->SetPosition(position);
        });
        player.Bind(p + "size." + "xy"[axis], [e, axis](float v) {
            glm::vec2 size = e->Size();
            size[axis] = v;
            if (size != e->Size())
                e->SetSize(size);
        });
    }
    if (auto* image = dynamic_cast<ui::Image*>(e)) {
        for (int channel = 0; channel < 4; ++channel) {
            player.Bind(p + "color." + "rgba"[channel], [image, channel](float v) {
                glm::vec4 color = image->Color();
                color[channel] = v;
                if (color != image->Color())
                    image->SetColor(color);
            });
        }
    }
}

}  // namespace engine::anim
