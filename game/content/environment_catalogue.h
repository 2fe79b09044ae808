#pragma once
// The shipped environments, read from environments.txt: which there are and in what order,
// and each one's light, the tint and contrast it gives a low-quality floor, and its exposure.
// Its sky and reflections are generated from its id.

#include <string_view>
#include <vector>

#include "game/content/environment_picker.h"

namespace game::tuning {
class Tuning;
}

namespace game::content {

class EnvironmentCatalogue {
  public:
    static constexpr const char* TUNING_FILE = "environments.txt";
    static constexpr const char* DEFAULT_ENVIRONMENT_ID = "room";

    /// The environments of the shipped file, in order.
    static std::vector<Environment> Load();
    /// The environments tuning describes (its "environments" list of ids). An id with no
    /// generated surroundings is logged and left out; a missing or bad value is logged and
    /// the field keeps its default. Never empty.
    static std::vector<Environment> FromTuning(const game::tuning::Tuning& tuning);
    /// An environment with the default values, for id.
    static Environment DefaultEnvironment(std::string_view id);
    /// The position of the environment with that id ("night" or "env.night"); -1 when none.
    static int IndexOf(const std::vector<Environment>& environments, std::string_view id);
};

}  // namespace game::content
