/*
 * Checks the mapping between keys, their script names and the SDL codes that produce them. Names
 * must survive a round trip through KeyName and ParseKey, and scripts must accept them in key
 * events. The SDL lookups are static, so no source or window is created.
 */
#include "engine/input/key.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_script.h"
#include "engine/input/sdl_input_source.h"

namespace engine::input {
namespace {

// Walks the enum's values from 0 up to KEY_COUNT, so a key added before KEY_COUNT without a script
// name fails here.
TEST(KeyNames, EveryKeyReadsBackFromItsScriptName) {
    for (int i = 0; i < int(Key::KEY_COUNT); ++i) {
        const Key key = Key(i);
        const std::string name(KeyName(key));
        EXPECT_NE(name, "unknown") << "key " << i << " has no script name";
        EXPECT_EQ(ParseKey(name), key) << name;
    }
    EXPECT_EQ(ParseKey("PAD_A"), Key::PAD_A) << "names are case-insensitive";
    EXPECT_EQ(ParseKey("pad_x"), std::nullopt);
}

TEST(KeyNames, ScriptsPressArrowsTabAndGamepadButtons) {
    const InputScript script = InputScript::Parse(
        "0.1 key tab\n0.2 keydown up\n0.3 keyup up\n0.4 key pad_a\n0.5 keydown pad_left\n");
    // "key" yields a down and an up, so tab fills events 0 and 1, up 2 and 3, pad_a 4 and 5, and
    // pad_left 6.
    ASSERT_EQ(script.events.size(), 7u);
    EXPECT_EQ(script.events[0].key, Key::TAB);
    EXPECT_EQ(script.events[2].key, Key::UP);
    EXPECT_EQ(script.events[3].type, InputEventType::KEY_UP);
    EXPECT_EQ(script.events[4].key, Key::PAD_A);
    EXPECT_EQ(script.events[6].key, Key::PAD_LEFT);
    EXPECT_EQ(InputScript::Parse(script.Format()).Format(), script.Format());
}

TEST(KeyNames, SdlKeysAndPadButtonsMapToGameKeys) {
    EXPECT_EQ(SdlInputSource::KeyForScancode(SDL_SCANCODE_UP), Key::UP);
    EXPECT_EQ(SdlInputSource::KeyForScancode(SDL_SCANCODE_LEFT), Key::LEFT);
    EXPECT_EQ(SdlInputSource::KeyForScancode(SDL_SCANCODE_TAB), Key::TAB);
    EXPECT_EQ(SdlInputSource::KeyForPadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Key::PAD_DOWN);
    EXPECT_EQ(SdlInputSource::KeyForPadButton(SDL_CONTROLLER_BUTTON_A), Key::PAD_A);
    EXPECT_EQ(SdlInputSource::KeyForPadButton(SDL_CONTROLLER_BUTTON_B), Key::PAD_B);
    // A button the game has no key for gives no value.
    EXPECT_EQ(SdlInputSource::KeyForPadButton(SDL_CONTROLLER_BUTTON_Y), std::nullopt);
}

}  // namespace
}  // namespace engine::input
