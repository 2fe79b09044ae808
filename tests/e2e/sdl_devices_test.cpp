// The desktop's devices as the game sees them: SDL's mouse, touch, keys and window events
// turned into the game's input events, and the gamepad rumble that plays the haptics. The
// SDL events are made here as SDL would deliver them; the rumble motors are recorded.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input_source.h"
#include "engine/platform/haptics.h"
#include "engine/platform/sdl_haptics_backend.h"

namespace {

using engine::input::InputEvent;
using engine::input::InputEventType;
using engine::input::Key;
using engine::input::SdlInputSource;
using engine::platform::RumbleCommand;
using engine::platform::SdlHapticsBackend;

// [SECTION] Input

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class SdlInputSourceTest : public ::testing::Test {
  protected:
    engine::core::LogCapture log;
    // No window: positions map onto the 1080 x 1920 screen the source then reports.
    SdlInputSource source{nullptr};

    std::vector<InputEvent> Poll(double now = 0.0) {
        std::vector<InputEvent> events;
        source.Poll(now, events);
        return events;
    }
    // Takes the device facts the first poll reports, so a test sees only its own events.
    void PollAfterStart() { Poll(); }
};

TEST_F(SdlInputSourceTest, FirstPollReportsTheDevice) {
    const std::vector<InputEvent> events = Poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEventType::KEYBOARD_PRESENT);
    EXPECT_TRUE(events[0].flag);
    EXPECT_EQ(events[1].type, InputEventType::SCREEN_SIZE);
    EXPECT_EQ(events[1].position, glm::vec2(1080.0f, 1920.0f));
    EXPECT_EQ(events[2].type, InputEventType::ACCELEROMETER_PRESENT);
    EXPECT_EQ(events[2].flag, source.hasAccelerometer());
    EXPECT_TRUE(Poll().empty());
}

TEST_F(SdlInputSourceTest, TheMouseIsTheFirstFingerWithTheOriginAtTheBottomLeft) {
    PollAfterStart();
    source.HandleEvent(Mouse(SDL_MOUSEMOTION, 5, 5));  // hovering is not a touch
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_RIGHT));
    source.HandleEvent(Mouse(SDL_MOUSEMOTION, 110, 150));
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 120, 100));
    source.HandleEvent(Mouse(SDL_MOUSEMOTION, 500, 500));
    const std::vector<InputEvent> events = Poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEventType::TOUCH_DOWN);
    // The middle of the window point (100, 200) from the top left.
    EXPECT_EQ(events[0].position, glm::vec2(100.5f, 1920.0f - 200.5f));
    EXPECT_EQ(events[1].type, InputEventType::TOUCH_MOVE);
    EXPECT_EQ(events[1].position, glm::vec2(110.5f, 1920.0f - 150.5f));
    EXPECT_EQ(events[2].type, InputEventType::TOUCH_UP);
    EXPECT_EQ(events[2].position, glm::vec2(120.5f, 1920.0f - 100.5f));
    EXPECT_FALSE(source.touchDown());
}

// A slow frame's finger moves keep the times SDL stamped on them, on the input clock, so
// the gestures see when each happened and not only when the frame read them.
TEST_F(SdlInputSourceTest, EachEventKeepsSdlsTimeOnTheInputClock) {
    PollAfterStart();
    Poll(9.5);
    if (SDL_GetTicks() < 1000)
        SDL_Delay(1000 - SDL_GetTicks());
    const Uint32 ticks = SDL_GetTicks();
    auto stamped = [](SDL_Event e, Uint32 at) {
        e.common.timestamp = at;
        return e;
    };
    source.HandleEvent(stamped(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.9f), ticks - 150));
    source.HandleEvent(stamped(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.7f), ticks - 100));
    source.HandleEvent(stamped(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), ticks - 50));
    source.HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.4f));  // SDL stamped nothing
    // Stamped before the previous poll: reported no earlier than that poll.
    source.HandleEvent(stamped(Finger(SDL_FINGERUP, 7, 0.5f, 0.3f), ticks - 900));
    const std::vector<InputEvent> events = Poll(10.0);
    ASSERT_EQ(events.size(), 5u);
    // SDL's clock ran on a little between the stamps and the poll.
    const double slack = double(SDL_GetTicks() - ticks) / 1000.0 + 0.002;
    EXPECT_NEAR(events[0].time, 9.85, slack);
    EXPECT_NEAR(events[1].time, 9.90, slack);
    EXPECT_NEAR(events[2].time, 9.95, slack);
    EXPECT_LT(events[0].time, events[1].time);
    EXPECT_LT(events[1].time, events[2].time);
    EXPECT_EQ(events[3].time, 10.0);
    EXPECT_EQ(events[4].time, 9.5);
}

TEST_F(SdlInputSourceTest, OnlyTheFirstFingerOfATouchScreenIsTracked) {
    PollAfterStart();
    source.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    source.HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));
    // A touch screen's emulated mouse would double every finger.
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    source.HandleEvent(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.2f));
    source.HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    source.HandleEvent(Finger(SDL_FINGERUP, 8, 0.8f, 0.2f));
    source.HandleEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    const std::vector<InputEvent> events = Poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEventType::TOUCH_DOWN);
    EXPECT_EQ(events[0].position, glm::vec2(270.0f, 480.0f));
    EXPECT_EQ(events[1].type, InputEventType::TOUCH_MOVE);
    EXPECT_EQ(events[1].position, glm::vec2(540.0f, 960.0f));
    EXPECT_EQ(events[2].type, InputEventType::TOUCH_UP);
    EXPECT_EQ(events[2].position, glm::vec2(540.0f, 1440.0f));
}

TEST_F(SdlInputSourceTest, EscapeAndThePhonesBackButtonAreTheBackKey) {
    PollAfterStart();
    source.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    source.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, true));  // auto-repeat
    source.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
    source.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK));
    source.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F7));  // not a key the game reads
    source.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_AC_BACK));
    const std::vector<InputEvent> events = Poll();
    ASSERT_EQ(events.size(), 4u);
    const InputEventType order[] = {InputEventType::KEY_DOWN, InputEventType::KEY_UP,
                                    InputEventType::KEY_DOWN, InputEventType::KEY_UP};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, order[i]) << "event " << i;
        EXPECT_EQ(events[i].key, Key::ESCAPE) << "event " << i;
    }
}

TEST_F(SdlInputSourceTest, LosingFocusCancelsAHeldTouch) {
    PollAfterStart();
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 40, 40));
    source.HandleEvent(Mouse(SDL_MOUSEMOTION, 60, 80));
    source.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 60, 80));  // lifted elsewhere
    source.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    const std::vector<InputEvent> events = Poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].type, InputEventType::TOUCH_CANCEL);
    EXPECT_EQ(events[2].position, events[1].position);
}

TEST_F(SdlInputSourceTest, ResizingReportsTheScreenAgain) {
    PollAfterStart();
    source.HandleEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED));
    const std::vector<InputEvent> events = Poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEventType::SCREEN_SIZE);
}

TEST(SdlAcceleration, SdlReadingsBecomeTheGamesG) {
    // SDL reports the reaction to gravity in m/s²; the game reads a device lying face up as
    // (0, 0, -1) and one held upright as (0, -1, 0).
    struct Case {
        float sdl[3];
        glm::vec3 game;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 9.80665f}, {0.0f, 0.0f, -1.0f}},
        {{0.0f, 9.80665f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{-19.6133f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 g = SdlInputSource::ToGameAcceleration(c.sdl);
        EXPECT_NEAR(g.x, c.game.x, 1e-5f);
        EXPECT_NEAR(g.y, c.game.y, 1e-5f);
        EXPECT_NEAR(g.z, c.game.z, 1e-5f);
    }
}

TEST(SdlInputThroughInput, AClickIsATapWithItsPhases) {
    engine::core::LogCapture log;
    engine::input::Input::Reset();
    auto source = std::make_shared<SdlInputSource>(nullptr);
    engine::input::Input::SetSource(source);
    engine::input::Input::Poll(0.0);
    EXPECT_TRUE(engine::input::Input::hasKeyboard());
    EXPECT_EQ(engine::input::Input::screenSize(), glm::ivec2(1080, 1920));

    // Down and up between two frames: still a touch that begins and then ends.
    source->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 540, 960));
    source->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 540, 960));
    engine::input::Input::Poll(0.016);
    ASSERT_EQ(engine::input::Input::touchCount(), 1);
    EXPECT_EQ(engine::input::Input::GetTouch(0).phase, engine::input::TouchPhase::BEGAN);
    engine::input::Input::Poll(0.033);
    ASSERT_EQ(engine::input::Input::touchCount(), 1);
    EXPECT_EQ(engine::input::Input::GetTouch(0).phase, engine::input::TouchPhase::ENDED);
    engine::input::Input::Poll(0.05);
    EXPECT_EQ(engine::input::Input::touchCount(), 0);
    engine::input::Input::Reset();
}

// [SECTION] Haptics

class RumbleTest : public ::testing::Test {
  protected:
    std::vector<RumbleCommand> sent;
    SdlHapticsBackend rumble{[this](const RumbleCommand& c) {
        sent.push_back(c);
        return true;
    }};

    static std::uint16_t Strength(int amplitude) {
        return std::uint16_t((amplitude * 65535 + 127) / 255);
    }
    static engine::platform::HapticPattern Pattern(std::vector<std::int64_t> timings,
                                                   std::vector<int> amplitudes) {
        return {"test", {std::move(timings), std::move(amplitudes)}, ""};
    }
};

TEST_F(RumbleTest, AWaveformPlaysAsOneRumbleSegmentPerTiming) {
    // The flick: a 18 ms pulse, 14 ms off, a 10 ms tail (the leading 0 ms segment is empty).
    rumble.PlayPattern(Pattern({0, 18, 14, 10}, {0, 90, 0, 35}), false);
    for (int i = 0; i < 5; ++i) rumble.Tick(0.010);
    const std::vector<RumbleCommand> expected = {
        {Strength(90), Strength(90), 18},  // at once
        {0, 0, 0},                         // 20 ms: the gap
        {Strength(35), Strength(35), 2},   // 40 ms: the tail's last 2 ms
        {0, 0, 0},                         // 50 ms: done
    };
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(rumble.patternPlaying());
}

TEST_F(RumbleTest, PulsesShorterThanAFrameAreStillFelt) {
    // The fizzle's 8 ms pulses between gaps of 4 to 6 ms, ticked at 60 frames per second:
    // the last pulse begins and ends between two ticks.
    rumble.PlayPattern(Pattern({0, 8, 6, 8, 5, 8, 4, 8}, {0, 130, 0, 110, 0, 90, 0, 65}), false);
    for (int i = 0; i < 4; ++i) rumble.Tick(1.0 / 60.0);
    const std::vector<RumbleCommand> expected = {
        {Strength(130), Strength(130), 8},  // at once
        {Strength(110), Strength(110), 6},  // 16.7 ms: the rest of the second pulse
        {Strength(90), Strength(90), 2},    // 33.3 ms: the rest of the third
        {Strength(65), Strength(65), 8},    // 50 ms: past the end, the last pulse whole
    };
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(rumble.patternPlaying());
}

TEST_F(RumbleTest, ALoopRepeatsUntilStopped) {
    // The spin loop: 26 ms off, a 10 ms tap.
    rumble.PlayPattern(Pattern({26, 10}, {0, 90}), true);
    for (int i = 0; i < 12; ++i) rumble.Tick(0.012);  // 144 ms: four periods
    int taps = 0;
    for (const RumbleCommand& c : sent) taps += c.low > 0;
    EXPECT_EQ(taps, 4);
    EXPECT_TRUE(rumble.patternPlaying());
    sent.clear();
    rumble.StopContinuous();  // stops a looping pattern too
    EXPECT_EQ(sent, std::vector<RumbleCommand>{RumbleCommand{}});
    EXPECT_FALSE(rumble.patternPlaying());
}

TEST_F(RumbleTest, TheContinuousHapticShiftsWeightWithSharpness) {
    struct Case {
        float intensity;
        float sharpness;
        RumbleCommand rumble;
    };
    const Case cases[] = {
        {1.0f, 0.0f, {65535, 32768, 500}},
        {1.0f, 1.0f, {32768, 65535, 500}},
        {0.5f, 0.5f, {24576, 24576, 500}},
        {2.0f, -1.0f, {65535, 32768, 500}},  // clamped to the motors' range
        {0.0f, 0.5f, {0, 0, 0}},             // nothing to feel: the motors stop
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlHapticsBackend::ContinuousRumble(c.intensity, c.sharpness, 500), c.rumble)
            << c.intensity << " " << c.sharpness;
    }

    rumble.StartContinuous(0.8f, 0.2f, 0.5f);
    rumble.Tick(0.2);
    rumble.UpdateContinuous(0.4f, 0.6f);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], SdlHapticsBackend::ContinuousRumble(0.8f, 0.2f, 500));
    // The update keeps the time left.
    EXPECT_EQ(sent[1], SdlHapticsBackend::ContinuousRumble(0.4f, 0.6f, 300));
    rumble.Tick(0.31);
    EXPECT_FALSE(rumble.continuousRunning());
    rumble.UpdateContinuous(1.0f, 1.0f);
    EXPECT_EQ(sent.size(), 2u) << "an update after the end started the motors again";
}

TEST_F(RumbleTest, WhateverStartsLastReplacesWhatPlays) {
    rumble.StartContinuous(1.0f, 0.5f, 10.0f);
    rumble.PlayPreset(engine::platform::HapticPreset::HEAVY_IMPACT);
    EXPECT_FALSE(rumble.continuousRunning());
    EXPECT_EQ(sent.back(), (RumbleCommand{65535, 65535, 30}));
    rumble.PlayPattern(Pattern({20, 20}, {30, 45}), true);
    rumble.PlayPreset(engine::platform::HapticPreset::NONE);  // plays nothing, stops nothing
    EXPECT_TRUE(rumble.patternPlaying());
    rumble.StopAll();
    EXPECT_FALSE(rumble.patternPlaying());
    EXPECT_EQ(sent.back(), RumbleCommand{});
}

TEST_F(RumbleTest, EveryPresetIsAShortPulse) {
    using engine::platform::HapticPreset;
    for (HapticPreset preset :
         {HapticPreset::SELECTION, HapticPreset::SUCCESS, HapticPreset::WARNING,
          HapticPreset::FAILURE, HapticPreset::LIGHT_IMPACT, HapticPreset::MEDIUM_IMPACT,
          HapticPreset::HEAVY_IMPACT, HapticPreset::RIGID_IMPACT, HapticPreset::SOFT_IMPACT}) {
        const engine::platform::AndroidWaveform wave = SdlHapticsBackend::PresetWaveform(preset);
        EXPECT_TRUE(wave.IsValid()) << engine::platform::HapticPresetName(preset);
        EXPECT_LE(wave.DurationMs(), 250) << engine::platform::HapticPresetName(preset);
    }
}

TEST(RumbleThroughHaptics, TheLibraryDrivesTheMotorsAndItsSwitchStopsThem) {
    engine::core::LogCapture log;
    std::vector<RumbleCommand> sent;
    engine::platform::Haptics::Install<SdlHapticsBackend>([&](const RumbleCommand& c) {
        sent.push_back(c);
        return true;
    });
    EXPECT_TRUE(engine::platform::Haptics::IsSupported());
    engine::platform::Haptics::PlayPattern({"spin", {{26, 10}, {0, 90}}, ""}, true);
    engine::platform::Haptics::Tick(0.03);
    EXPECT_EQ(sent.size(), 2u);
    engine::platform::Haptics::SetActive(false);
    EXPECT_EQ(sent.back(), RumbleCommand{});
    engine::platform::Haptics::Tick(0.03);
    EXPECT_EQ(sent.back(), RumbleCommand{}) << "a stopped loop went on";
    engine::platform::Haptics::SetBackend(nullptr);
}

TEST(RumbleWithoutGamepads, EveryCallIsSilent) {
    engine::core::LogCapture log;
    SdlHapticsBackend rumble;
    // Opening may say once that there are no gamepads; nothing else is worth a warning.
    for (const auto& line : log.Lines()) {
        if (line.level >= engine::core::LogLevel::WARNING) {
            EXPECT_NE(line.text.find("no gamepads, haptics are silent"), std::string::npos)
                << line.text;
        }
    }
    log.Clear();
    // A machine running the tests has no gamepad plugged in, or one the test cannot feel;
    // either way every call goes through without a complaint in the log.
    rumble.PlayPattern({"spin", {{26, 10}, {0, 90}}, ""}, true);
    rumble.Tick(0.05);
    rumble.PlayPreset(engine::platform::HapticPreset::HEAVY_IMPACT);
    rumble.StartContinuous(1.0f, 1.0f, 0.1f);
    rumble.UpdateContinuous(0.5f, 0.2f);
    rumble.Tick(0.2);
    rumble.StopContinuous();
    rumble.StopAll();
    for (const auto& line : log.Lines())
        EXPECT_LT(line.level, engine::core::LogLevel::WARNING) << line.text;
}

}  // namespace
