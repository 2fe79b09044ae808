// A coin's body made once and read from the look cache at later starts, whole: the same mesh,
// maps, collider and mass as the body generated from the coin's figures. Every loaded coin
// keeps only its small look; the full one comes back from the cache for the coin asked for.

#include "game/content/coin_assets.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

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
        savedSmallFace = CoinAssets::smallFaceSize;
        CoinAssets::made = {true, false};
        CoinAssets::quality = {64, 8, 48};
        CoinAssets::smallFaceSize = 16;
    }
    void TearDown() override {
        CoinAssets::ForgetLoaded();
        CoinAssets::made = savedMade;
        CoinAssets::quality = savedQuality;
        CoinAssets::smallFaceSize = savedSmallFace;
        LookCacheFolderTest::TearDown();
    }

    /// Asks for the coin's full body as the renderer does, once a frame, until it is in; every
    /// answer on the way must be a look to draw.
    static std::shared_ptr<const coin_art::CoinBody> AskUntilDetailed(const std::string& id) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            const auto body = CoinAssets::FindDetailed(id);
            EXPECT_NE(body, nullptr) << id << ": a loaded coin must always have a look to draw";
            if (!body)
                return nullptr;
            if (CoinAssets::HasDetail(id))
                return CoinAssets::FindDetailed(id);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << id << ": its full body never came in";
        return nullptr;
    }

    /// The first count catalogue coins, a polygonal one among them (its collider is a hull).
    static std::vector<const CoinInfo*> SomeCoins(std::size_t count) {
        std::vector<const CoinInfo*> coins;
        for (const CoinInfo& coin : CoinCatalogue::Imported()) {
            const bool polygon = coin.body.outline != coin_art::CoinOutline::ROUND;
            if (coins.size() < 2 && (coins.empty() ? !polygon : polygon))
                coins.push_back(&coin);
        }
        for (const CoinInfo& coin : CoinCatalogue::Imported()) {
            if (coins.size() >= count)
                break;
            if (std::find(coins.begin(), coins.end(), &coin) == coins.end())
                coins.push_back(&coin);
        }
        return coins;
    }

    CoinAssets::Made savedMade;
    coin_art::CoinArtQuality savedQuality;
    int savedSmallFace = 0;
};

TEST_F(CoinAssetsTest, ASecondStartReadsEachBodyFromTheCacheAndGeneratesNothing) {
    // A round coin and one with a polygonal outline (its collider is a hull).
    const std::vector<const CoinInfo*> coins = SomeCoins(2);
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
        const auto read = AskUntilDetailed(coin->uniqueID);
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
    EXPECT_EQ(CoinAssets::Generated() - before, 2) << "a full body was made, not read back";
}

TEST_F(CoinAssetsTest, EachCoinKeepsASmallLookAndTheLastAskedComeBackInFull) {
    const std::vector<const CoinInfo*> coins = SomeCoins(CoinAssets::KEPT_DETAILED + 1);
    ASSERT_EQ(coins.size(), CoinAssets::KEPT_DETAILED + 1);
    for (const CoinInfo* coin : coins)
        ASSERT_EQ(Run(CoinAssets::Job(coin->coinAsset)), LoadStatus::SUCCEEDED) << coin->uniqueID;

    const std::string normalMap = "_BumpMap";
    for (const CoinInfo* coin : coins) {
        SCOPED_TRACE(coin->uniqueID);
        const auto small = CoinAssets::Find(coin->uniqueID);
        ASSERT_NE(small, nullptr);
        EXPECT_FALSE(CoinAssets::HasDetail(coin->uniqueID));
        const auto full = AskUntilDetailed(coin->uniqueID);
        ASSERT_NE(full, nullptr);
        ASSERT_NE(full, small);

        // The small look: maps a quarter the size each way, fewer vertices, the same body.
        ASSERT_EQ(small->look.material->Textures().size(), full->look.material->Textures().size());
        for (std::size_t i = 0; i < full->look.material->Textures().size(); ++i) {
            const auto& smallMap = *small->look.material->Textures()[i].second;
            const auto& fullMap = *full->look.material->Textures()[i].second;
            EXPECT_EQ(smallMap.Width() * 4, fullMap.Width());
            EXPECT_EQ(smallMap.Height() * 4, fullMap.Height());
            EXPECT_EQ(smallMap.Format(), fullMap.Format());
        }
        EXPECT_LT(small->look.mesh->Vertices().size(), full->look.mesh->Vertices().size());
        EXPECT_EQ(small->hull, full->hull);
        EXPECT_EQ(small->mass.volume, full->mass.volume);
        EXPECT_EQ(small->scale, full->scale);

        // A shrunk normal map still holds unit normals, so the relief keeps its shading.
        const auto normals = small->look.material->GetTexture(normalMap);
        ASSERT_NE(normals, nullptr);
        const std::vector<std::uint8_t>& px = normals->Pixels();
        double worst = 0.0;
        for (std::size_t p = 0; p + 3 < px.size(); p += 4) {
            double length = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double n = px[p + c] / 255.0 * 2.0 - 1.0;
                length += n * n;
            }
            worst = std::max(worst, std::abs(std::sqrt(length) - 1.0));
        }
        EXPECT_LT(worst, 0.02);
    }
    // Only the last ones asked stay in full; the first is back to its small look.
    EXPECT_FALSE(CoinAssets::HasDetail(coins.front()->uniqueID));
    for (std::size_t i = 1; i < coins.size(); ++i)
        EXPECT_TRUE(CoinAssets::HasDetail(coins[i]->uniqueID)) << coins[i]->uniqueID;
    EXPECT_EQ(CoinAssets::FindDetailed(coins.front()->uniqueID),
              CoinAssets::Find(coins.front()->uniqueID));
    // Asked again, it takes the oldest one's place at once, so no more than the kept number of
    // full bodies are ever held; the one asked just before it stays.
    EXPECT_FALSE(CoinAssets::HasDetail(coins[1]->uniqueID));
    EXPECT_TRUE(CoinAssets::HasDetail(coins.back()->uniqueID));
    EXPECT_GE(CoinAssets::LastDetailSeconds(), 0.0);

    // A next start reads the small looks alone: the same maps, nothing made.
    const int before = CoinAssets::Generated();
    const auto firstSmall = CoinAssets::Find(coins.front()->uniqueID);
    CoinAssets::ForgetLoaded();
    ASSERT_EQ(Run(CoinAssets::Job(coins.front()->coinAsset)), LoadStatus::SUCCEEDED);
    const auto again = CoinAssets::Find(coins.front()->uniqueID);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(CoinAssets::Generated(), before);
    EXPECT_EQ(again->look.mesh->Indices(), firstSmall->look.mesh->Indices());
    for (std::size_t i = 0; i < again->look.material->Textures().size(); ++i)
        EXPECT_EQ(again->look.material->Textures()[i].second->Pixels(),
                  firstSmall->look.material->Textures()[i].second->Pixels());
}

}  // namespace
}  // namespace game::content
