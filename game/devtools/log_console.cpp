/*
 * Keeps a bounded history of captured log lines and runs typed commands by name. Log output
 * collects in the capture until Drain moves it into the history. Submit splits a typed line into a
 * command name and one argument string, and its echo and warnings go through the log, so they
 * reach the history by the same path at the next Drain.
 */
#include "game/devtools/log_console.h"

#include <cctype>

#include "engine/core/assert.h"

namespace game::devtools {

using engine::core::LogInfo;
using engine::core::LogWarning;

namespace {

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

LogConsole::LogConsole() : capture(std::make_unique<engine::core::LogCapture>()) {
    TOSSMERE_ASSERT(!instance, "only one LogConsole at a time: destroy the old one first");
    instance = this;
    RegisterCommand("help", "Lists the commands", [this](const std::string&) {
        // The table is read when help runs, so commands registered later are listed too.
        for (const auto& [name, command] : commands)
            LogInfo("  " + name + " - " + command.description);
    });
}

LogConsole::~LogConsole() {
    if (instance == this)
        instance = nullptr;
}

std::string LogConsole::Key(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void LogConsole::Drain() {
    std::vector<engine::core::LogLine> fresh = capture->Lines();
    capture->Clear();
    // Lines go in oldest first and the front is dropped once maxLines is exceeded, so the newest
    // survive.
    for (engine::core::LogLine& line : fresh) {
        lines.push_back(std::move(line));
        if (lines.size() > maxLines)
            lines.pop_front();
    }
}

void LogConsole::Clear() {
    // Draining first discards lines still waiting in the capture; otherwise they would reappear
    // after the clear.
    Drain();
    lines.clear();
}

void LogConsole::RegisterCommand(const std::string& name, std::string description,
                                 std::function<void(const std::string&)> run) {
    TOSSMERE_ASSERT(!Trim(name).empty() && name.find(' ') == std::string::npos,
                    "a console command's name is one word");
    // Keys are lower case, so registering "Help" replaces "help".
    commands[Key(name)] = Command{std::move(description), std::move(run)};
}

void LogConsole::UnregisterCommand(const std::string& name) {
    commands.erase(Key(name));
}

bool LogConsole::HasCommand(const std::string& name) const {
    return commands.contains(Key(name));
}

bool LogConsole::Submit(const std::string& text) {
    // The limit applies to the raw text, so surrounding blanks count towards it.
    if (text.size() > maxCommandLength) {
        LogWarning("console: a command line is at most " + std::to_string(maxCommandLength) +
                   " characters; nothing was run");
        return false;
    }
    const std::string line = Trim(text);
    if (line.empty())
        return false;
    LogInfo("> " + line);
    const auto space = line.find_first_of(" \t");
    const std::string name = line.substr(0, space);
    // "  Tweak  a b " gives the name "Tweak" and the arguments "a b"; inner blanks stay for the
    // command to split.
    const std::string args = space == std::string::npos ? "" : Trim(line.substr(space));
    const auto found = commands.find(Key(name));
    if (found == commands.end()) {
        LogWarning("console: unknown command '" + name + "' (help lists the commands)");
        return false;
    }
    // A copy: the command may unregister itself.
    const std::function<void(const std::string&)> run = found->second.run;
    run(args);
    return true;
}

}  // namespace game::devtools
