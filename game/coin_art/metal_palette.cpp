#include "game/coin_art/metal_palette.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/log.h"

namespace game::coin_art {

glm::vec3 MetalPalette::BaseColor(std::string_view alloy) {
    std::string name(alloy);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    struct Entry {
        const char* name;
        glm::vec3 color;
    };
    // Pure metals from measured reflectance; alloys mixed from their main metals.
    static const Entry entries[] = {
        {"cupronickel", {0.72f, 0.69f, 0.64f}}, {"copper", {0.955f, 0.638f, 0.538f}},
        {"brass", {0.910f, 0.778f, 0.423f}},    {"nickel brass", {0.88f, 0.80f, 0.52f}},
        {"nordic gold", {0.93f, 0.80f, 0.47f}}, {"bronze", {0.83f, 0.58f, 0.38f}},
        {"silver", {0.972f, 0.960f, 0.915f}},   {"gold", {1.000f, 0.766f, 0.336f}},
        {"nickel", {0.660f, 0.609f, 0.526f}},   {"steel", {0.560f, 0.570f, 0.580f}},
        {"zinc", {0.664f, 0.824f, 0.850f}},     {"aluminium", {0.913f, 0.922f, 0.924f}},
        {"aluminum", {0.913f, 0.922f, 0.924f}},
    };
    for (const Entry& entry : entries) {
        if (name == entry.name)
            return entry.color;
    }
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(name).second) {
        engine::core::LogWarning("MetalPalette: unknown alloy \"" + name + "\", using cupronickel");
    }
    return entries[0].color;
}

}  // namespace game::coin_art
