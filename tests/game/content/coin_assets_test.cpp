// A coin's body made once and read from the look cache at later starts, whole: the same mesh,
// maps, collider and mass as the body generated from the coin's figures.

#include "game/content/coin_assets.h"

#include <gtest/gtest.h>

#include "engine/assets/look_codec.h"
#include "game/content/coin_catalogue.h"
#include "tests/game/content/look_load_fixture.h"

namespace game::content {
namespace {

using engine::assets::LoadStatus;

class CoinAssetsTest : public test::LookCacheFolderTest {
  protected:
    void SetUp() override {
        LookCacheFolderTest::SetUp();
        CoinAssets::ForgetLoaded();
        savedMade = CoinAssets::made;
        savedQuality = CoinAssets::quality;
        CoinAssets::made = {true, false};
        CoinAssets::quality = {64, 8, 48};
    }
    void TearDown() override {
        CoinAssets::ForgetLoaded();
        CoinAssets::made = savedMade;
        CoinAssets::quality = savedQuality;
        LookCacheFolderTest::TearDown();
    }
    CoinAssets::Made savedMade;
    coin_art::CoinArtQuality savedQuality;
};

TEST_F(CoinAssetsTest, ASecondStartReadsEachBodyFromTheCacheAndGeneratesNothing) {
    // A round coin and one with a polygonal outline (its collider is a hull).
    std::vector<const CoinInfo*> coins;
    for (const CoinInfo& coin : CoinCatalogue::Imported()) {
        const bool polygon = coin.body.outline != coin_art::CoinOutline::ROUND;
        if (coins.size() < 2 && (coins.empty() ? !polygon : polygon))
            coins.push_back(&coin);
    }
    ASSERT_EQ(coins.size(), 2u);
    const int before = CoinAssets::Generated();
    for (const CoinInfo* coin : coins)
        ASSERT_EQ(Run(CoinAssets::Job(coin->coinAsset)), LoadStatus::SUCCEEDED) << coin->uniqueID;
    EXPECT_EQ(CoinAssets::Generated() - before, 2);

    CoinAssets::ForgetLoaded();  // the next start
    for (const CoinInfo* coin : coins)
        ASSERT_EQ(Run(CoinAssets::Job(coin->coinAsset)), LoadStatus::SUCCEEDED) << coin->uniqueID;
    EXPECT_EQ(CoinAssets::Generated() - before, 2) << "a warm start generated a coin";

    for (const CoinInfo* coin : coins) {
        SCOPED_TRACE(coin->uniqueID);
        const auto read = CoinAssets::Find(coin->uniqueID);
        ASSERT_NE(read, nullptr);
        coin_art::CoinBody made =
            coin_art::CoinBodyGenerator::Make(coin->body, CoinAssets::quality);
        // The loader keeps grey maps in one channel.
        engine::assets::LookCodec::NarrowGreyMaps(*made.look.material);
        EXPECT_EQ(read->look.mesh->Indices(), made.look.mesh->Indices());
        EXPECT_EQ(read->look.mesh->Vertices().size(), made.look.mesh->Vertices().size());
        ASSERT_EQ(read->look.material->Textures().size(), made.look.material->Textures().size());
        for (std::size_t i = 0; i < made.look.material->Textures().size(); ++i)
            EXPECT_EQ(read->look.material->Textures()[i].second->Pixels(),
                      made.look.material->Textures()[i].second->Pixels());
        EXPECT_EQ(read->hull, made.hull);
        EXPECT_EQ(read->scale, made.scale);
        EXPECT_EQ(read->massGrams, made.massGrams);
        EXPECT_EQ(read->mass.volume, made.mass.volume);
        EXPECT_EQ(read->mass.inertiaPerMass, made.mass.inertiaPerMass);
        EXPECT_EQ(read->settings.radius, made.settings.radius);
    }
}

}  // namespace
}  // namespace game::content
