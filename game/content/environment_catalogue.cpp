#include "game/content/environment_catalogue.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/render/procedural/environment_generator.h"
#include "game/content/internal/catalogue_list.h"
#include "game/tuning/tuning.h"

namespace game::content {

using game::tuning::Tuning;

namespace {

constexpr const char* ENV_PREFIX = "env.";

std::string_view WithoutPrefix(std::string_view id) {
    return internal::WithoutPrefix(id, ENV_PREFIX);
}

void Missing(const std::string& key) {
    engine::core::LogWarning(std::string(EnvironmentCatalogue::TUNING_FILE) + ": no " + key +
                             ", using the default");
}

void Read(const Tuning& tuning, const std::string& key, float& field) {
    if (!tuning.Has(key))
        Missing(key);
    else
        tuning.Apply(key, field);
}

// "x, y, z"; a bad vector is logged and the field kept.
void ReadVector(const Tuning& tuning, const std::string& key, glm::vec3& field) {
    const std::optional<std::string> text = tuning.Text(key);
    if (!text) {
        Missing(key);
        return;
    }
    std::istringstream in(*text);
    glm::vec3 v;
    char comma = 0;
    char comma2 = 0;
    if (in >> v.x >> comma >> v.y >> comma2 >> v.z && comma == ',' && comma2 == ',') {
        field = v;
        return;
    }
    engine::core::LogWarning(std::string(EnvironmentCatalogue::TUNING_FILE) + ": " + key +
                             " = " + *text + " is not a vector x, y, z; using the default");
}

}  // namespace

Environment EnvironmentCatalogue::DefaultEnvironment(std::string_view id) {
    Environment env;
    const std::string look(WithoutPrefix(id));
    env.name = ENV_PREFIX + look;
    env.look = look;
    env.skyboxAsset = "sky/" + look;
    env.reflectionProbeAsset = "reflection/" + look;
    return env;
}

std::vector<Environment> EnvironmentCatalogue::FromTuning(const Tuning& tuning) {
    std::vector<Environment> environments;
    for (const std::string& id : internal::ListedIds(tuning, "environments")) {
        if (!engine::render::EnvironmentGenerator::Knows(id) || id == "outdoor") {
            engine::core::LogError(std::string(TUNING_FILE) + ": environment \"" + id +
                                   "\" has no surroundings to show; left out");
            continue;
        }
        if (IndexOf(environments, id) >= 0) {
            engine::core::LogError(std::string(TUNING_FILE) + ": environment \"" + id +
                                   "\" is listed twice; the second left out");
            continue;
        }
        Environment env = DefaultEnvironment(id);
        ReadVector(tuning, id + ".lightDirection", env.light.direction);
        if (glm::dot(env.light.direction, env.light.direction) < 1e-8f) {
            engine::core::LogWarning(std::string(TUNING_FILE) + ": " + id +
                                     ".lightDirection is zero; using the default");
            env.light.direction = EnvironmentLight{}.direction;
        }
        ReadVector(tuning, id + ".lightColor", env.light.color);
        Read(tuning, id + ".lightIntensity", env.light.intensity);
        glm::vec3 ambient(env.ambientColor);
        ReadVector(tuning, id + ".ambientColor", ambient);
        env.ambientColor = glm::vec4(ambient, 1.0f);
        Read(tuning, id + ".floorSaturation", env.floorSaturation);
        Read(tuning, id + ".exposure", env.exposure);
        environments.push_back(env);
    }
    if (environments.empty()) {
        engine::core::LogError(std::string(TUNING_FILE) + ": no environment listed; using " +
                               DEFAULT_ENVIRONMENT_ID);
        environments.push_back(DefaultEnvironment(DEFAULT_ENVIRONMENT_ID));
    }
    return environments;
}

std::vector<Environment> EnvironmentCatalogue::Load() {
    Tuning tuning;
    tuning.Load(TUNING_FILE);
    return FromTuning(tuning);
}

int EnvironmentCatalogue::IndexOf(const std::vector<Environment>& environments,
                                  std::string_view id) {
    return internal::IndexByName(environments, id, ENV_PREFIX);
}

}  // namespace game::content
