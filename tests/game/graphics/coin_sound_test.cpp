// The coin's sound on the desktop: the coin body's three sources go into the coin mixer's
// two groups, and a new coin body sets their pitch from its size (a body of scale 1 plays
// at pitch 1, a bigger one lower), through the real catalogue hand-over and mixer.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/templates.h"
#include "game/content/coin_picker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_audio.h"
#include "game/flip/coin_template.h"
#include "tests/engine/silent_services.h"
#include "tests/engine/test_fixture.h"

namespace {

using game::flip::CoinMixer;

class CoinSoundTest : public engine::test::EngineTest {
  protected:
    engine::audio::AudioSystem audio{engine::test::SilentAudio()};
    engine::physics::PhysicsScene physics;
    game::content::CoinPicker* picker = nullptr;

    void SetUp() override {
        game::flip::AddCoinAudio(*Make("Coin sounds"));
        const game::flip::CoinBodyTuning tuning = game::flip::CoinBodyTuning::Load();
        for (float scale : {1.0f, 2.2f}) {
            engine::scene::Templates::Register("Coin x" + std::to_string(scale), [tuning, scale] {
                return game::flip::CreateCoinBody(tuning, {0.0f, 1.0f, 0.0f}, {}, scale);
            });
        }
        picker = Make("Catalogue")->AddComponent<game::content::CoinPicker>();
        for (float scale : {1.0f, 2.2f}) {
            game::content::CoinInfo info;
            info.coinAsset = "Coin x" + std::to_string(scale);
            info.uniqueID = "coin_" + std::to_string(scale);
            picker->coinInfos.push_back(info);
        }
    }

    // Makes coin index current through the catalogue and waits for its body.
    game::flip::Coin* Show(int index) {
        picker->ChangeCoin(index, true);
        app.runFrames(2);
        return game::flip::Coin::instance;
    }

    engine::audio::AudioMixer& Mixer() { return *audio.FindMixer(CoinMixer::mixerName); }
};

TEST_F(CoinSoundTest, PitchFollowsTheCoinsSize) {
    struct Case {
        int index;
        float scale;
        float pitch;  // 2 - (s + 1.4) / 2.4
    };
    // A bigger coin after the reference one, and back: the value is set each time, not kept.
    const Case cases[] = {{1, 2.2f, 0.5f}, {0, 1.0f, 1.0f}, {1, 2.2f, 0.5f}};
    for (const Case& c : cases) {
        game::flip::Coin* coin = Show(c.index);
        ASSERT_NE(coin, nullptr);
        ASSERT_FLOAT_EQ(coin->transform().localScale().x, c.scale);
        EXPECT_NEAR(*Mixer().GetFloat(CoinMixer::collisionPitchParameter), c.pitch, 1e-5f)
            << "scale " << c.scale;
        EXPECT_NEAR(*Mixer().GetFloat(CoinMixer::whirPitchParameter), c.pitch, 1e-5f)
            << "scale " << c.scale;
        // What the coin's sources hear: the groups they route into carry that pitch.
        EXPECT_NEAR(coin->collisionSource.outputGroup()->EffectivePitch(), c.pitch, 1e-5f);
        EXPECT_NEAR(coin->whirSource.outputGroup()->EffectivePitch(), c.pitch, 1e-5f);
    }
}

TEST_F(CoinSoundTest, TheThreeSourcesGoIntoTheCoinGroups) {
    game::flip::Coin* coin = Show(0);
    ASSERT_NE(coin, nullptr);
    const CoinMixer mixer = CoinMixer::Get(&audio);
    ASSERT_NE(mixer.collisionGroup, nullptr);
    ASSERT_NE(mixer.whirGroup, nullptr);
    EXPECT_EQ(coin->collisionSource.outputGroup(), mixer.collisionGroup);
    EXPECT_EQ(coin->spinSource.outputGroup(), mixer.collisionGroup);
    EXPECT_EQ(coin->whirSource.outputGroup(), mixer.whirGroup);
    const game::flip::CoinAudio* sounds = game::flip::CoinAudio::instance;
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->coinCollisionMixer, mixer.collisionGroup);
    EXPECT_EQ(sounds->coinWhirMixer, mixer.whirGroup);
}

}  // namespace
