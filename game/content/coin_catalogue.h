#pragma once
// The catalogue the game is built with: the coin table (assets/coins/coinData.csv) is checked
// and turned into C++ by tools/coin_import at build time, so the game never parses the table
// and a bad row stops the build. Each coin's body is a template "coin/<uniqueID>" made from
// its own figures: the reference coin's body exactly, scaled to the coin's diameter, with the
// coin's thickness, mass and (for a polygonal outline) a convex collider.

#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/content/coin_info.h"
#include "game/flip/coin_template.h"

namespace engine::scene {
class Object;
}

namespace game::content {

class CoinCatalogue {
  public:
    /// Every released coin, in the table's order.
    static const std::vector<CoinInfo>& Imported();
    /// English text of each localization key the table names (names, subtitles, rulers,
    /// compositions), for the localization tables.
    static const std::vector<std::pair<std::string, std::string>>& EnglishTexts();
    /// The imported entry of uniqueID; nullptr when the catalogue lacks it.
    static const CoinInfo* Find(const std::string& uniqueID);

    /// The body tuning of coin: reference's values with the coin's thickness (at scale 1),
    /// mass (reference.mass times the weight ratio) and hull.
    static flip::CoinBodyTuning BodyTuning(const CoinInfo& coin,
                                           const flip::CoinBodyTuning& reference);
    /// The scale of coin's body against the reference coin.
    static float BodyScale(const CoinInfo& coin);
    /// Creates coin's body in the current world (nullptr with a log line when there is none).
    static engine::scene::Object* CreateBody(const CoinInfo& coin,
                                             const flip::CoinBodyTuning& reference,
                                             glm::vec3 position = glm::vec3(0.0f),
                                             glm::quat rotation = flip::FlatHeadsUp());
    /// Registers each coin's body template under its coinAsset name.
    static void RegisterBodyTemplates(const std::vector<CoinInfo>& coins,
                                      const flip::CoinBodyTuning& reference);
};

}  // namespace game::content
