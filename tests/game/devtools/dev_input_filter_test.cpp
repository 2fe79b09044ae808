#include "game/devtools/dev_input_filter.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <vector>

#include "engine/input/programmatic_source.h"
#include "game/devtools/dev_screens.h"
#include "game/devtools/log_console.h"

namespace game::devtools {
namespace {

using engine::input::InputEvent;
using engine::input::InputEventType;

// The screens with the console open on a 540 x 960 screen, drawn once so their windows
// are known; no scene: only the console's window is drawn.
class DevInputFilterTest : public ::testing::Test {
  protected:
    DevInputFilterTest() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        console.isOpen = true;
        Frame();
    }
    ~DevInputFilterTest() override {
        screens.reset();
        ImGui::DestroyContext();
    }
    void Frame() {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {540.0f, 960.0f};
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        screens->Draw({540, 960}, 1.0f);
        ImGui::Render();
    }
    std::vector<InputEventType> Poll() {
        std::vector<InputEvent> events;
        filter.Poll(0.0, events);
        std::vector<InputEventType> types;
        for (const InputEvent& e : events) types.push_back(e.type);
        return types;
    }

    LogConsole console;
    std::unique_ptr<DevScreens> screens = std::make_unique<DevScreens>();
    std::shared_ptr<engine::input::ProgrammaticSource> source =
        std::make_shared<engine::input::ProgrammaticSource>();
    DevInputFilter filter{source};
};

TEST_F(DevInputFilterTest, AFingerPutDownOnADeveloperWindowStaysOffTheGame) {
    // The console's window begins 150 px below the top left: 700 px from the bottom is on it.
    ASSERT_TRUE(screens->Covers({100.0f, 260.0f}));
    source->Press({100.0f, 700.0f});
    source->Move({100.0f, 100.0f});  // dragged off the window: still the window's finger
    EXPECT_TRUE(Poll().empty());
    EXPECT_TRUE(ImGui::GetIO().MouseDown[0]) << "ImGui sees the press";
    source->Release({100.0f, 100.0f});
    EXPECT_TRUE(Poll().empty());
}

TEST_F(DevInputFilterTest, AFingerElsewhereReachesTheGameAndAQuickTapReachesImGui) {
    source->Press({100.0f, 50.0f});
    source->Release({100.0f, 50.0f});
    const std::vector<InputEventType> passed = Poll();
    EXPECT_EQ(passed, (std::vector{InputEventType::TOUCH_DOWN, InputEventType::TOUCH_UP}));
    // Pressed and lifted in one poll: ImGui sees the press this frame, the lift the next.
    EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
    Poll();
    EXPECT_FALSE(ImGui::GetIO().MouseDown[0]);
}

TEST_F(DevInputFilterTest, TheBackquoteKeyOpensAndClosesTheConsoleAndIsNotTheGames) {
    InputEvent key;
    key.type = InputEventType::KEY_DOWN;
    key.key = engine::input::Key::BACKQUOTE;
    source->Push(key);
    EXPECT_TRUE(Poll().empty());
    EXPECT_FALSE(console.isOpen);
    source->Push(key);
    Poll();
    EXPECT_TRUE(console.isOpen);
}

}  // namespace
}  // namespace game::devtools
