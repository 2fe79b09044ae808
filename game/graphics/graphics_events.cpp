/*
 * Builds the shared event set on the first call.
 */
#include "game/graphics/graphics_events.h"

namespace game::graphics {

GraphicsEventSet& GraphicsEvents() {
    static GraphicsEventSet events;
    return events;
}

}  // namespace game::graphics
