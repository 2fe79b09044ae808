#pragma once
// The shipped floors, read from floors.txt: which floors there are and in what order, and
// each one's physics material (friction, bounciness and how each mixes with the coin's) and
// the sharpness of its haptics. A floor's look, sounds and name follow from its id.

#include <string>
#include <string_view>
#include <vector>

#include "game/content/environment_picker.h"

namespace game::tuning {
class Tuning;
}

namespace game::content {

class FloorCatalogue {
  public:
    static constexpr const char* TUNING_FILE = "floors.txt";
    /// The ice floor: the coin body goes into its on-ice mode on it.
    static constexpr const char* ICE_FLOOR_NAME = "floor.ice";
    /// The floor every start uses when the list is empty or broken.
    static constexpr const char* DEFAULT_FLOOR_ID = "wood";

    /// The floors of the shipped file, in order.
    static std::vector<Floor> Load();
    /// The floors tuning describes (its "floors" list of ids). An id the game has no look
    /// for is logged and left out; a missing or bad value is logged and the floor keeps the
    /// default of its field. Never empty: with no good id the list is the default floor.
    static std::vector<Floor> FromTuning(const game::tuning::Tuning& tuning);
    /// A floor with the default values, for id.
    static Floor DefaultFloor(std::string_view id);
    /// The name of the coin-sound template of the floor with that id ("CoinAudio.wood").
    static std::string CoinAudioTemplate(std::string_view id);
    /// The position in floors of the floor with that id ("ice" or "floor.ice"); -1 when
    /// there is none.
    static int IndexOf(const std::vector<Floor>& floors, std::string_view id);
};

}  // namespace game::content
