#pragma once
// A developer option for pictures of one coin: make a catalogue coin current and, once the
// flip scene is ready, set it down at rest heads up, tails up or standing on its edge.

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine::app {
class App;
}

namespace apps::tossmere {

enum class CoinPose { NONE, HEADS, TAILS, EDGE };

/// NONE for a word that is not heads, tails or edge.
CoinPose CoinPoseNamed(std::string_view word);

/// Stores coinID as the chosen and the starting coin (the scene starts with it, and later
/// runs keep it; an id the catalogue lacks falls back as a stored one does) and, when pose
/// is not NONE, poses the current coin once the flip is ready and the coin's own look is
/// in. holdClock (headless runs, whose clock is virtual): frames pause while the look is
/// being made, so pictures taken later show it. Call after the data folder is set
/// and before the flip scene starts. An empty coinID keeps the stored coin.
/// at: where on the floor (x, z) the posed coin is set; nullptr: where it lies.
void InstallCoinPose(engine::app::App& app, const std::string& coinID, CoinPose pose,
                     bool holdClock, const glm::vec2* at = nullptr);

}  // namespace apps::tossmere
