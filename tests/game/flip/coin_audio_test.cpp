// The coin's sounds as the game makes them: the shipped floors sound like what they are,
// and the sounds are synthesized once, then read back from the data folder at the next start.

#include "game/flip/coin_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/clip_analysis.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/test_fixture.h"

namespace game::flip {
namespace {

using engine::audio::ClipAnalysis;
using engine::audio::CoinSoundSet;
using engine::audio::FloorAcoustics;
using engine::audio::ModalSynth;

// How a floor sounds under the reference coin's medium impact.
struct FloorSound {
    std::string floor;
    float ringSeconds;  // until 40 dB down
    float centroidHz;   // above 200 Hz, so the brightness of the ring, not the thump's depth
    float slideHissDb;  // energy of the ice-slide loop above 3 kHz
};

std::vector<FloorSound> MeasureShippedFloors() {
    const CoinSoundTuning tuning = CoinSoundTuning::Load();
    std::vector<FloorSound> sounds;
    for (const FloorAcoustics& floor : tuning.floors) {
        const auto impact = ModalSynth::Impact(ModalSynth::ReferenceCoin(), floor,
                                               tuning.recipe.impactStrengths[2], 0);
        const auto slide = ModalSynth::SlideLoop(ModalSynth::ReferenceCoin(), floor);
        sounds.push_back({floor.name, ClipAnalysis::DecaySeconds(*impact, 40.0f),
                          ClipAnalysis::Centroid(*impact, 200.0f),
                          ClipAnalysis::EnergyDb(*slide, 3000.0f)});
    }
    return sounds;
}

const FloorSound& Find(const std::vector<FloorSound>& sounds, const std::string& name) {
    const auto found = std::find_if(sounds.begin(), sounds.end(),
                                    [&](const FloorSound& s) { return s.floor == name; });
    EXPECT_NE(found, sounds.end()) << "no floor " << name;
    return found != sounds.end() ? *found : sounds.front();
}

std::string Table(const std::vector<FloorSound>& sounds) {
    std::string text;
    for (const FloorSound& s : sounds) {
        text += s.floor + ": ring " + std::to_string(s.ringSeconds) + " s, centroid " +
                std::to_string(s.centroidHz) + " Hz, slide hiss " + std::to_string(s.slideHissDb) +
                " dB\n";
    }
    return text;
}

TEST(CoinAudioFloorsTest, EachFloorSoundsLikeWhatItIs) {
    const std::vector<FloorSound> sounds = MeasureShippedFloors();
    ASSERT_EQ(sounds.size(), std::size(CoinSoundTuning::FLOOR_IDS));
    const FloorSound& felt = Find(sounds, "floor.felt");
    const FloorSound& glass = Find(sounds, "floor.glass");
    const FloorSound& wood = Find(sounds, "floor.wood");
    const FloorSound& ice = Find(sounds, "floor.ice");
    for (const FloorSound& s : sounds) {
        if (s.floor != felt.floor) {
            EXPECT_LT(felt.ringSeconds, s.ringSeconds) << "felt should be the deadest\n"
                                                       << Table(sounds);
            EXPECT_LT(felt.centroidHz, s.centroidHz) << "felt should be the dullest\n"
                                                     << Table(sounds);
        }
        if (s.floor != glass.floor) {
            EXPECT_GT(glass.ringSeconds, s.ringSeconds) << "glass should ring longest\n"
                                                        << Table(sounds);
        }
        if (s.floor != ice.floor) {
            EXPECT_GT(ice.slideHissDb, s.slideHissDb) << "ice should hiss most\n" << Table(sounds);
        }
    }
    // Wood: a short low thump; the coin's ring is stopped within a tenth of a second.
    EXPECT_LT(wood.ringSeconds, 0.15f) << Table(sounds);
    EXPECT_LT(wood.centroidHz, Find(sounds, "floor.marble").centroidHz) << Table(sounds);
    // Glass and stone ring on for several tenths.
    for (const char* hard : {"floor.glass", "floor.marble", "floor.slate"}) {
        EXPECT_GT(Find(sounds, hard).ringSeconds, 0.25f) << hard << "\n" << Table(sounds);
    }
}

class CoinSoundCacheTest : public engine::test::EngineTest {
  protected:
    engine::test::TempFolder folder;
    CoinSoundTuning tuning = CoinSoundTuning::Load();

    CoinSoundCacheTest() {
        engine::platform::DataFolder::SetPath(folder.path());
        CoinSoundCache::ForgetLoaded();
    }
    ~CoinSoundCacheTest() override {
        CoinSoundCache::ForgetLoaded();
        engine::platform::DataFolder::SetPath("");
    }
    CoinSoundSet Get(CoinSoundCache::Source& source) {
        return CoinSoundCache::Get(ModalSynth::ReferenceCoin(), tuning.Floor("floor.glass"),
                                   tuning.recipe, &source);
    }
};

TEST_F(CoinSoundCacheTest, TheSecondStartReadsWhatTheFirstMade) {
    CoinSoundCache::Source source{};
    const CoinSoundSet first = Get(source);
    EXPECT_EQ(source, CoinSoundCache::Source::MADE);
    EXPECT_TRUE(first.Complete());
    Get(source);
    EXPECT_EQ(source, CoinSoundCache::Source::MEMORY) << "the same run keeps its sets";

    CoinSoundCache::ForgetLoaded();  // a new start
    const CoinSoundSet second = Get(source);
    EXPECT_EQ(source, CoinSoundCache::Source::DISK);
    ASSERT_EQ(second.ClipCount(), first.ClipCount());
    EXPECT_EQ(second.ToBytes(), first.ToBytes()) << "the cached sounds differ from the made ones";
}

TEST_F(CoinSoundCacheTest, OnlyTheLastFewSetsStayInMemory) {
    // Every coin on one floor, one after another, as a player stepping through the catalogue.
    CoinSoundCache::Source source{};
    const FloorAcoustics& felt = tuning.Floor("floor.felt");  // the quickest to make
    for (const engine::audio::CoinShape& coin : ModalSynth::ReferenceCoins())
        CoinSoundCache::Get(coin, felt, tuning.recipe, &source);
    const auto& coins = ModalSynth::ReferenceCoins();
    EXPECT_TRUE(CoinSoundCache::Holds(coins.back(), felt, tuning.recipe));
    EXPECT_FALSE(CoinSoundCache::Holds(coins.front(), felt, tuning.recipe))
        << "the set used longest ago should have left memory";
    CoinSoundCache::Get(coins.front(), felt, tuning.recipe, &source);
    EXPECT_EQ(source, CoinSoundCache::Source::DISK);
}

TEST_F(CoinSoundCacheTest, ADamagedFileIsMadeAgainAndReplaced) {
    CoinSoundCache::Source source{};
    const CoinSoundSet made = Get(source);
    const std::string key = CoinSoundSet::CacheKey(ModalSynth::ReferenceCoin(),
                                                   tuning.Floor("floor.glass"), tuning.recipe);
    ASSERT_TRUE(
        engine::platform::DataFolder::ReplaceFile(CoinSoundCache::FilePath(key), "TMCS?", false));
    CoinSoundCache::ForgetLoaded();
    engine::core::LogCapture log;
    const CoinSoundSet remade = Get(source);
    EXPECT_EQ(source, CoinSoundCache::Source::MADE);
    EXPECT_TRUE(log.Contains("cached sounds unreadable")) << log.Text();
    EXPECT_EQ(remade.ToBytes(), made.ToBytes());
    CoinSoundCache::ForgetLoaded();
    Get(source);
    EXPECT_EQ(source, CoinSoundCache::Source::DISK) << "the remade set should replace the file";
}

// The cache's files in the cache folder, by name, with their sizes.
std::vector<std::pair<std::string, std::uintmax_t>> CacheFiles() {
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::platform::DataFolder::CachePath())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("coin-sounds-"))
            files.emplace_back(entry.path().string(), entry.file_size());
    }
    return files;
}

std::uintmax_t TotalBytes() {
    std::uintmax_t total = 0;
    for (const auto& [name, bytes] : CacheFiles()) total += bytes;
    return total;
}

bool Exists(const std::string& key) {
    return std::filesystem::exists(CoinSoundCache::FilePath(key));
}

// The flicks, the whir and the reverb tail do not depend on the floor: one file per coin
// holds them, and each floor's file holds only the rest.
TEST_F(CoinSoundCacheTest, EveryFloorSharesTheCoinsOwnFile) {
    const engine::audio::CoinShape& coin = ModalSynth::ReferenceCoin();
    const FloorAcoustics& felt = tuning.Floor("floor.felt");
    const FloorAcoustics& glass = tuning.Floor("floor.glass");
    CoinSoundCache::Source source{};
    CoinSoundCache::Get(coin, felt, tuning.recipe, &source);
    EXPECT_EQ(source, CoinSoundCache::Source::MADE);
    CoinSoundCache::Get(coin, glass, tuning.recipe, &source);
    EXPECT_EQ(source, CoinSoundCache::Source::MADE) << "the glass part had to be made";
    EXPECT_EQ(CacheFiles().size(), 3u) << "one file of the coin and one per floor";
    EXPECT_TRUE(Exists(CoinSoundSet::CoinPartKey(coin, tuning.recipe)));

    // A set made whole and kept by a loader adds only its floor's part.
    const FloorAcoustics& slate = tuning.Floor("floor.slate");
    CoinSoundCache::Keep(coin, slate, tuning.recipe,
                         CoinSoundSet::Make(coin, slate, tuning.recipe));
    EXPECT_EQ(CacheFiles().size(), 4u);

    CoinSoundCache::ForgetLoaded();  // a new start
    for (const FloorAcoustics* floor : {&felt, &glass, &slate}) {
        const CoinSoundSet read = CoinSoundCache::Get(coin, *floor, tuning.recipe, &source);
        EXPECT_EQ(source, CoinSoundCache::Source::DISK) << floor->name;
        EXPECT_EQ(read.ToBytes(), CoinSoundSet::Make(coin, *floor, tuning.recipe).ToBytes())
            << floor->name << ": the joined files differ from the made set";
    }
}

// A coin's load prepares its set in the background: at a warm start it reads both files and
// makes nothing; on a floor new to the coin it makes only that floor's part, and the hand-over
// then finds the set in memory.
TEST_F(CoinSoundCacheTest, APreparedSetReadsWhatIsOnDiskAndMakesOnlyWhatIsMissing) {
    const engine::audio::CoinShape& coin = ModalSynth::ReferenceCoin();
    const FloorAcoustics& felt = tuning.Floor("floor.felt");
    const FloorAcoustics& glass = tuning.Floor("floor.glass");
    CoinSoundCache::Prepared cold = CoinSoundCache::Prepare(coin, felt, tuning.recipe);
    EXPECT_TRUE(cold.madeCoinPart && cold.madeFloorPart);
    CoinSoundCache::Keep(coin, felt, tuning.recipe, std::move(cold));
    EXPECT_EQ(CacheFiles().size(), 2u);

    CoinSoundCache::ForgetLoaded();  // a new start
    const std::string coinFile = CoinSoundCache::FilePath(CoinSoundSet::CoinPartKey(coin, tuning.recipe));
    const auto coinFileBytes = std::filesystem::file_size(coinFile);
    CoinSoundCache::Prepared warm = CoinSoundCache::Prepare(coin, felt, tuning.recipe);
    EXPECT_FALSE(warm.madeCoinPart || warm.madeFloorPart) << "a warm start made its sounds again";
    EXPECT_EQ(warm.set.ToBytes(), CoinSoundSet::Make(coin, felt, tuning.recipe).ToBytes());
    CoinSoundCache::Keep(coin, felt, tuning.recipe, std::move(warm));
    CoinSoundCache::Source source{};
    CoinSoundCache::Get(coin, felt, tuning.recipe, &source);
    EXPECT_EQ(source, CoinSoundCache::Source::MEMORY);

    CoinSoundCache::Prepared newFloor = CoinSoundCache::Prepare(coin, glass, tuning.recipe);
    EXPECT_FALSE(newFloor.madeCoinPart);
    EXPECT_TRUE(newFloor.madeFloorPart);
    CoinSoundCache::Keep(coin, glass, tuning.recipe, std::move(newFloor));
    EXPECT_EQ(CacheFiles().size(), 3u);
    EXPECT_EQ(std::filesystem::file_size(coinFile), coinFileBytes);
}

// Files of an earlier byte form go at the next write; beyond the budget the files used longest
// ago go, never those just used.
TEST_F(CoinSoundCacheTest, OldFilesAndTheLeastRecentlyUsedGoWhenTheCacheOutgrowsItsBudget) {
    const std::uintmax_t shippedBudget = CoinSoundCache::maxDiskBytes;
    const std::string older = CoinSoundCache::FilePath("00000000000000ff");
    ASSERT_TRUE(engine::platform::DataFolder::ReplaceFile(
        older, std::string("TMCS\x01\0\0\0", 8) + std::string(1000, 'x'), false));
    const std::string notOurs = engine::platform::DataFolder::Path() + "/save.dat";
    ASSERT_TRUE(engine::platform::DataFolder::ReplaceFile(notOurs, "keep me", false));

    const FloorAcoustics& felt = tuning.Floor("floor.felt");
    const auto& coins = ModalSynth::ReferenceCoins();
    ASSERT_GE(coins.size(), 3u);
    CoinSoundCache::Get(coins[0], felt, tuning.recipe);
    EXPECT_FALSE(std::filesystem::exists(older)) << "an earlier build's file stayed";
    CoinSoundCache::Get(coins[1], felt, tuning.recipe);
    // Room for two coins on felt, and a third comes.
    const std::uintmax_t budget = TotalBytes() + 1;
    CoinSoundCache::maxDiskBytes = budget;
    CoinSoundCache::Get(coins[2], felt, tuning.recipe);
    CoinSoundCache::maxDiskBytes = shippedBudget;

    EXPECT_LE(TotalBytes(), budget);
    EXPECT_TRUE(Exists(CoinSoundSet::CoinPartKey(coins[2], tuning.recipe)));
    EXPECT_TRUE(Exists(CoinSoundSet::CacheKey(coins[2], felt, tuning.recipe)));
    EXPECT_FALSE(Exists(CoinSoundSet::CacheKey(coins[0], felt, tuning.recipe)))
        << "the set used longest ago should have gone";
    EXPECT_TRUE(std::filesystem::exists(notOurs)) << "the cache removed a file not its own";
}

TEST_F(CoinSoundCacheTest, TheCoinSoundObjectHoldsEveryClipOfItsFloor) {
    engine::core::LogCapture log;
    CoinAudio* audio = AddCoinAudio(*Make("Sounds"), {}, ModalSynth::ReferenceCoin(), "floor.ice");
    ASSERT_NE(audio, nullptr);
    for (const auto* list : {&audio->lowImpacts, &audio->veryHighImpacts, &audio->spins,
                             &audio->wobbles, &audio->fizzles, &audio->flicksSuperHigh}) {
        ASSERT_FALSE(list->empty());
    }
    ASSERT_NE(audio->slideLoop, nullptr);
    EXPECT_NE(audio->slideLoop->name().find("floor.ice"), std::string::npos)
        << audio->slideLoop->name();

    // A floor without sounds plays the default floor's, and says so.
    CoinAudio* unknown =
        AddCoinAudio(*Make("Other"), {}, ModalSynth::ReferenceCoin(), "floor.lava");
    EXPECT_TRUE(log.Contains("no sounds for floor 'floor.lava'")) << log.Text();
    EXPECT_NE(unknown->slideLoop->name().find(CoinSoundTuning::DEFAULT_FLOOR), std::string::npos);
}

TEST_F(CoinSoundCacheTest, ANewCoinBringsItsOwnSoundsOnTheSameFloor) {
    CoinAudio* audio =
        AddCoinAudio(*Make("Sounds"), {}, ModalSynth::ReferenceCoin(), "floor.slate");
    const engine::audio::CoinShape& nickel = ModalSynth::ReferenceCoins()[1];
    // Made elsewhere (a loader's worker) and handed over before the swap: no synthesis then.
    CoinSoundCache::Keep(nickel, audio->floor, audio->recipe,
                         CoinSoundSet::Make(nickel, audio->floor, audio->recipe));
    ASSERT_TRUE(CoinSoundCache::Holds(nickel, audio->floor, audio->recipe));
    audio->UseSoundsOf(nickel);
    for (const auto* list : {&audio->lowImpacts, &audio->spins, &audio->slides}) {
        ASSERT_FALSE(list->empty());
        const std::string& name = list->front()->name();
        EXPECT_NE(name.find(nickel.id), std::string::npos) << name;
        EXPECT_NE(name.find("floor.slate"), std::string::npos) << name;
    }
    // The flick rings in the air, whatever the floor.
    EXPECT_NE(audio->flicksLow.front()->name().find(nickel.id), std::string::npos);
    // Its ring is the nickel's, not the quarter's.
    const auto peaks = ClipAnalysis::Peaks(*audio->veryHighImpacts.front(), 2000.0f, 23000.0f, 1);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_NEAR(peaks.front().frequencyHz, 14000.0f, 0.15f * 14000.0f);
    // The kept set is also the next start's.
    CoinSoundCache::ForgetLoaded();
    CoinSoundCache::Source source{};
    CoinSoundCache::Get(nickel, audio->floor, audio->recipe, &source);
    EXPECT_EQ(source, CoinSoundCache::Source::DISK);
}

}  // namespace
}  // namespace game::flip
