#include "game/coin_art/metal_palette.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/log.h"

namespace game::coin_art {

namespace {

struct Entry {
    const char* name;
    glm::vec3 color;
    float roughness;
};

// Pure metals from measured reflectance; alloys mixed from their main metals. Roughness:
// worn circulation finish, polished high points excepted (the roughness map adds those).
constexpr Entry entries[] = {
    {"cupronickel", {0.72f, 0.69f, 0.64f}, 0.30f},
    {"copper", {0.955f, 0.638f, 0.538f}, 0.36f},
    {"brass", {0.910f, 0.778f, 0.423f}, 0.32f},
    {"nickel brass", {0.88f, 0.80f, 0.52f}, 0.30f},
    {"nordic gold", {0.93f, 0.80f, 0.47f}, 0.30f},
    {"bronze", {0.83f, 0.58f, 0.38f}, 0.40f},
    {"silver", {0.972f, 0.960f, 0.915f}, 0.24f},
    {"gold", {1.000f, 0.766f, 0.336f}, 0.22f},
    {"nickel", {0.660f, 0.609f, 0.526f}, 0.26f},
    {"steel", {0.560f, 0.570f, 0.580f}, 0.27f},
    {"zinc", {0.664f, 0.824f, 0.850f}, 0.45f},
    {"aluminium", {0.913f, 0.922f, 0.924f}, 0.46f},
    {"aluminum", {0.913f, 0.922f, 0.924f}, 0.46f},
    // Copper with a little manganese, zinc and nickel: a warm gold.
    {"manganese brass", {0.93f, 0.76f, 0.45f}, 0.30f},
    // Copper with 6 % aluminium: paler and yellower than bronze.
    {"aluminium bronze", {0.90f, 0.76f, 0.44f}, 0.32f},
    // Copper, zinc and a fifth nickel: nearly white with a warm cast.
    {"nickel silver", {0.80f, 0.77f, 0.70f}, 0.28f},
};

std::string Lower(std::string_view alloy) {
    std::string name(alloy);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

const Entry* Find(std::string_view alloy) {
    const std::string name = Lower(alloy);
    for (const Entry& entry : entries) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

const Entry& FindOrDefault(std::string_view alloy) {
    if (const Entry* entry = Find(alloy))
        return *entry;
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(Lower(alloy)).second) {
        engine::core::LogWarning("MetalPalette: unknown alloy \"" + Lower(alloy) +
                                 "\", using cupronickel");
    }
    return entries[0];
}

}  // namespace

glm::vec3 MetalPalette::BaseColor(std::string_view alloy) {
    return FindOrDefault(alloy).color;
}

float MetalPalette::Roughness(std::string_view alloy) {
    return FindOrDefault(alloy).roughness;
}

bool MetalPalette::Knows(std::string_view alloy) {
    return Find(alloy) != nullptr;
}

}  // namespace game::coin_art
