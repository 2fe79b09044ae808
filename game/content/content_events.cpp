#include "game/content/content_events.h"

namespace game::content {

ContentEventSet& ContentEvents() {
    static ContentEventSet events;
    return events;
}

}  // namespace game::content
