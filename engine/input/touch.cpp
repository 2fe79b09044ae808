#include "engine/input/touch.h"

namespace engine::input {

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::BEGAN:
            return "BEGAN";
        case TouchPhase::MOVED:
            return "MOVED";
        case TouchPhase::STATIONARY:
            return "STATIONARY";
        case TouchPhase::ENDED:
            return "ENDED";
        case TouchPhase::CANCELED:
            return "CANCELED";
    }
    return "UNKNOWN";
}

}  // namespace engine::input
