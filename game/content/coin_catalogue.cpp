#include "game/content/coin_catalogue.h"

#include "engine/scene/object.h"
#include "engine/scene/templates.h"
#include "game/coin_art/coin_body.h"

namespace game::content {

using game::coin_art::CoinBodyGenerator;

const CoinInfo* CoinCatalogue::Find(const std::string& uniqueID) {
    for (const CoinInfo& coin : Imported()) {
        if (coin.uniqueID == uniqueID)
            return &coin;
    }
    return nullptr;
}

float CoinCatalogue::BodyScale(const CoinInfo& coin) {
    return CoinBodyGenerator::ScaleOf(coin.body);
}

flip::CoinBodyTuning CoinCatalogue::BodyTuning(const CoinInfo& coin,
                                               const flip::CoinBodyTuning& reference) {
    flip::CoinBodyTuning tuning = reference;
    // The reference coin keeps its tuned values bit for bit: its flips replay unchanged.
    const float scale = BodyScale(coin);
    tuning.thickness =
        reference.thickness * (coin.body.thickness / CoinBodyGenerator::referenceThickness) / scale;
    tuning.mass = reference.mass * (coin.body.weight / CoinBodyGenerator::referenceWeight);
    tuning.hull = CoinBodyGenerator::HullPoints(coin.body);
    // The hull is built for the reference coin's size in body units; the tuning may have
    // another diameter for the reference coin.
    const float ratio = reference.diameter / (2.0f * CoinBodyGenerator::unitRadius);
    const float thicknessRatio = tuning.thickness / CoinBodyGenerator::BodyThickness(coin.body);
    for (glm::vec3& p : tuning.hull) {
        p.x *= ratio;
        p.y *= ratio;
        p.z *= thicknessRatio;
    }
    return tuning;
}

engine::scene::Object* CoinCatalogue::CreateBody(const CoinInfo& coin,
                                                 const flip::CoinBodyTuning& reference,
                                                 glm::vec3 position, glm::quat rotation) {
    return flip::CreateCoinBody(BodyTuning(coin, reference), position, rotation, BodyScale(coin));
}

void CoinCatalogue::RegisterBodyTemplates(const std::vector<CoinInfo>& coins,
                                          const flip::CoinBodyTuning& reference) {
    for (const CoinInfo& coin : coins) {
        if (coin.coinAsset.empty())
            continue;
        const flip::CoinBodyTuning tuning = BodyTuning(coin, reference);
        const float scale = BodyScale(coin);
        engine::scene::Templates::Register(coin.coinAsset, [tuning, scale] {
            return flip::CreateCoinBody(tuning, glm::vec3(0.0f), flip::FlatHeadsUp(), scale);
        });
    }
}

}  // namespace game::content
