// The WAV files coin_sounds writes read back as the very clips that were synthesized.

#include "tools/coin_sounds/coin_sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/engine/platform/temp_folder.h"

namespace tools {
namespace {

TEST(CoinSoundFilesTest, EveryClipReadsBackFromItsWavFile) {
    engine::audio::FloorAcoustics floor;
    floor.name = "floor.test";
    engine::audio::CoinSoundRecipe recipe;
    recipe.impactVariations = 1;
    recipe.otherVariations = 1;
    const engine::audio::CoinSoundSet set = engine::audio::CoinSoundSet::Make(
        engine::audio::ModalSynth::ReferenceCoin(), floor, recipe);
    engine::test::TempFolder folder;
    // A folder that does not exist yet, two levels down, as the program writes them.
    const std::vector<WrittenClip> written = WriteSoundSet(set, folder / "coin/floor.test");
    ASSERT_EQ(static_cast<int>(written.size()), set.ClipCount());
    std::set<std::string> paths;
    for (const WrittenClip& w : written) {
        SCOPED_TRACE(w.path);
        paths.insert(w.path);
        const engine::audio::AudioClipRef read = engine::audio::AudioClip::LoadWav(w.path);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->sampleRate(), w.clip->sampleRate());
        EXPECT_EQ(read->channels(), 1);
        ASSERT_EQ(read->frameCount(), w.clip->frameCount());
        EXPECT_TRUE(
            std::equal(w.clip->pcm16().begin(), w.clip->pcm16().end(), read->pcm16().begin()))
            << "the samples changed on the way through the file";
    }
    EXPECT_EQ(paths.size(), written.size()) << "two clips were written to one file";
    EXPECT_TRUE(paths.count(folder / "coin/floor.test/veryHighImpacts_1.wav"));
    EXPECT_TRUE(paths.count(folder / "coin/floor.test/slideLoop.wav"));
}

}  // namespace
}  // namespace tools
