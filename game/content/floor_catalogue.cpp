#include "game/content/floor_catalogue.h"

#include "engine/core/log.h"
#include "engine/render/procedural/surface_texture_generator.h"
#include "game/content/internal/catalogue_list.h"
#include "game/tuning/tuning.h"

namespace game::content {

using engine::physics::CombineMode;
using game::tuning::Tuning;

namespace {

constexpr const char* FLOOR_PREFIX = "floor.";

std::string_view WithoutPrefix(std::string_view id) {
    return internal::WithoutPrefix(id, FLOOR_PREFIX);
}

bool ParseCombine(std::string_view text, CombineMode& mode) {
    if (text == "average")
        mode = CombineMode::AVERAGE;
    else if (text == "minimum")
        mode = CombineMode::MINIMUM;
    else if (text == "multiply")
        mode = CombineMode::MULTIPLY;
    else if (text == "maximum")
        mode = CombineMode::MAXIMUM;
    else
        return false;
    return true;
}

// A value the file must give; without it the floor keeps its default, and says so.
void Read(const Tuning& tuning, const std::string& key, float& field) {
    if (!tuning.Has(key)) {
        engine::core::LogWarning(std::string(FloorCatalogue::TUNING_FILE) + ": no " + key +
                                 ", using " + std::to_string(field));
        return;
    }
    tuning.Apply(key, field);  // a bad value is logged by the loader and keeps the field
}

void ReadCombine(const Tuning& tuning, const std::string& key, CombineMode& mode) {
    const std::string text = tuning.GetString(key, "average");
    if (!ParseCombine(text, mode)) {
        engine::core::LogWarning(std::string(FloorCatalogue::TUNING_FILE) + ": " + key + " = " +
                                 text + " is not average, minimum, multiply or maximum; "
                                 "using average");
        mode = CombineMode::AVERAGE;
    }
}

}  // namespace

Floor FloorCatalogue::DefaultFloor(std::string_view id) {
    Floor floor;
    const std::string look(WithoutPrefix(id));
    floor.name = FLOOR_PREFIX + look;
    floor.look = look;
    floor.floorMatLQAsset = "floor/" + look + "/lq";
    floor.floorMatHQAsset = "floor/" + look + "/hq";
    floor.coinAudio = CoinAudioTemplate(look);
    // A hard, ordinary floor: the coin's own friction and bounce mixed half and half.
    floor.physicsMaterial.dynamicFriction = 0.6f;
    floor.physicsMaterial.staticFriction = 0.6f;
    floor.physicsMaterial.bounciness = 0.5f;
    floor.hapticsSharpness = 0.2f;
    return floor;
}

std::string FloorCatalogue::CoinAudioTemplate(std::string_view id) {
    return "CoinAudio." + std::string(WithoutPrefix(id));
}

std::vector<Floor> FloorCatalogue::FromTuning(const Tuning& tuning) {
    std::vector<Floor> floors;
    for (const std::string& id : internal::ListedIds(tuning, "floors")) {
        if (!engine::render::SurfaceTextureGenerator::KindNamed(id)) {
            engine::core::LogError(std::string(TUNING_FILE) + ": floor \"" + id +
                                   "\" has no surface to show; left out");
            continue;
        }
        if (IndexOf(floors, id) >= 0) {
            engine::core::LogError(std::string(TUNING_FILE) + ": floor \"" + id +
                                   "\" is listed twice; the second left out");
            continue;
        }
        Floor floor = DefaultFloor(id);
        engine::physics::PhysicsMaterial& m = floor.physicsMaterial;
        Read(tuning, id + ".dynamicFriction", m.dynamicFriction);
        m.staticFriction = m.dynamicFriction;
        tuning.Apply(id + ".staticFriction", m.staticFriction);
        ReadCombine(tuning, id + ".frictionCombine", m.frictionCombine);
        Read(tuning, id + ".bounciness", m.bounciness);
        ReadCombine(tuning, id + ".bounceCombine", m.bounceCombine);
        Read(tuning, id + ".hapticsSharpness", floor.hapticsSharpness);
        floors.push_back(floor);
    }
    if (floors.empty()) {
        engine::core::LogError(std::string(TUNING_FILE) + ": no floor listed; using " +
                               DEFAULT_FLOOR_ID);
        floors.push_back(DefaultFloor(DEFAULT_FLOOR_ID));
    }
    return floors;
}

std::vector<Floor> FloorCatalogue::Load() {
    Tuning tuning;
    tuning.Load(TUNING_FILE);
    return FromTuning(tuning);
}

int FloorCatalogue::IndexOf(const std::vector<Floor>& floors, std::string_view id) {
    return internal::IndexByName(floors, id, FLOOR_PREFIX);
}

}  // namespace game::content
