/*
 * Tests the log console through the two things it does: running typed commands and showing logged
 * lines. The fixture makes the console before any scene, so only the test of the developer mode's
 * own command has to start one.
 */
#include "game/devtools/log_console.h"

#include "tests/game/devtools/devtools_fixture.h"

namespace game::devtools {
namespace {

class LogConsoleTest : public test::DevToolsTest {};

TEST_F(LogConsoleTest, EnableDebugModeIsRegisteredAndSwitchesTheModeOn) {
    StartScene();
    ASSERT_TRUE(console->HasCommand(DebugModeManager::consoleCommand));
    EXPECT_EQ(console->Commands().at("enabledebugmode").description, "Enabled the Debug Mode");
    // The command is listed in lower case but typed in mixed case, so this passes only if case is
    // ignored.
    EXPECT_TRUE(console->Submit("EnableDebugMode"));
    EXPECT_TRUE(mode->DebugModeEnabled);
}

TEST_F(LogConsoleTest, CommandsGetTheirArgumentsAndUnknownOnesAreReported) {
    std::string got;
    console->RegisterCommand("echo", "repeats", [&](const std::string& args) { got = args; });
    EXPECT_TRUE(console->Submit("  ECHO   two words  "));
    EXPECT_EQ(got, "two words");
    EXPECT_FALSE(console->Submit("ehco x"));
    EXPECT_TRUE(log.Contains("console: unknown command 'ehco'"));
    // One character over the limit. The text would be an unknown command anyway, so the log line
    // below is what shows the length was the reason.
    EXPECT_FALSE(console->Submit(std::string(LogConsole::maxCommandLength + 1, 'e')));
    EXPECT_TRUE(log.Contains("nothing was run"));
    console->UnregisterCommand("echo");
    EXPECT_FALSE(console->HasCommand("echo"));
}

TEST_F(LogConsoleTest, ShowsTheLoggedLinesAndKeepsOnlyTheNewest) {
    engine::core::LogWarning("first line");
    console->Drain();
    ASSERT_FALSE(console->Lines().empty());
    EXPECT_EQ(console->Lines().back().text, "first line");
    EXPECT_EQ(console->Lines().back().level, engine::core::LogLevel::WARNING);
    for (std::size_t i = 0; i < LogConsole::maxLines + 10; ++i)
        engine::core::LogDebug("line " + std::to_string(i));
    // The loop's last index is maxLines + 9, so that line must be the newest one left after the
    // oldest are dropped.
    console->Drain();
    EXPECT_EQ(console->Lines().size(), LogConsole::maxLines);
    EXPECT_EQ(console->Lines().back().text, "line " + std::to_string(LogConsole::maxLines + 9));
}

}  // namespace
}  // namespace game::devtools
