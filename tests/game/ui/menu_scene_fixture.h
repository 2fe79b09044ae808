#pragma once
// The flip scene for the menu tests: a live (loopback) audio system, so the menus' sounds
// really play and the mixer's master can be read; taps on interface elements through the
// device's touch input; a returning player written to the preference store as the game
// writes it, so a restart on the same data folder finds the same player.

#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/element.h"
#include "game/flip/coin_audio.h"
#include "game/ui/menus/main_panel.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/master_button.h"
#include "tests/game/flip/coin_scene_fixture.h"

namespace game::ui::menus::test {

class MenuSceneTest : public game::flip::test::CoinSceneTest {
  public:
    using CoinSceneTest::menu;
    using GameData = game::state::GameData;
    using GameState = game::flip::GameState;

    engine::audio::AudioSystem audio{[] {
        engine::audio::AudioSettings settings;
        settings.output = engine::audio::AudioOutput::LOOPBACK;
        return settings;
    }()};

    MainPanel* panel() const { return MainPanel::instance; }
    engine::ui::Canvas& canvas() const { return widgets::InterfaceCanvas::instance->Canvas(); }

    void RunFor(float seconds) { app.runFrames(int(seconds / app.frameTime()) + 1); }
    /// Lets page transitions (real time, at most 0.27 s) finish.
    void Settle() { RunFor(0.5f); }
    /// A tap on the element's middle, through the device's touch input.
    void Tap(const engine::ui::Element* element) {
        ASSERT_NE(element, nullptr);
        canvas().Update();
        ASSERT_TRUE(element->IsVisible()) << element->Name() << " is hidden";
        Touch(element->ScreenRect().Center(), 0.1f);
        Settle();
    }
    void TapMaster() { Tap(panel()->masterButton); }
    void TapButton(const std::string& key) { Tap(panel()->FindByKey(key)); }
    void Back() {
        input->KeyPress(engine::input::Key::ESCAPE);
        app.runFrames(2);
        Settle();
    }
    bool CoinCameraBlurred() const { return game::flip::CoinCamera::instance->blurActive; }

    /// StartReady's returning player, written to the store (ratePrompted: the rating was
    /// already asked for on this install).
    static void StoreReturningPlayer(bool ratePrompted = true) {
        GameData::RetrievePreferences();
        GameData::AcceptTerms();
        GameData::OnboardingComplete();
        GameData::GraphicsAutoDetected();
        if (ratePrompted)
            GameData::AppRatePrompted();
        GameData::SaveGraphicsLevel(1);
    }
    /// A stored returning player on a phone with an accelerometer, the coin at rest, then a
    /// tap on it: the coin view.
    void StartInCoinView() {
        input->SetHasAccelerometer(true);
        StoreReturningPlayer();
        StartReady();
        Touch({540.0f, 960.0f}, 0.1f);
        ASSERT_TRUE(app.runUntil([&] { return controller()->curState == GameState::COIN; }, 3.0f));
        Settle();
    }
    /// The game closed and opened again on the same data folder: every setting is read back
    /// from the store.
    void Restart() {
        ForgetStatics();
        GameData::RetrievePreferences();
        LoadCoinScene();
        ASSERT_TRUE(app.runUntil([&] { return controller()->isFlipReady; }, 10.0f)) << log.Text();
    }
    /// The coin mixer's master (decibels); 1 when there is none.
    float MasterDb() const {
        const engine::audio::AudioMixer* mixer = audio.FindMixer(game::flip::CoinMixer::mixerName);
        return mixer ? mixer->GetFloat("master").value_or(1.0f) : 1.0f;
    }
};

}  // namespace game::ui::menus::test
