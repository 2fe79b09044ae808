#pragma once
// The in-app log console: every line the game logs (engine/core/log.h), kept in a bounded
// history, and commands a developer types (registered by the components that own them,
// "help" lists them). Its popup is the small button that opens it over the game; the
// "consoleon" preference decides whether the popup is offered. The drawing is in
// dev_screens.h; this holds what the console knows, so it is testable without a screen.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace game::devtools {

/// The one log console of the process; made by the app before the first scene.
class LogConsole {
  public:
    /// Lines kept; older ones are dropped first.
    static constexpr std::size_t maxLines = 2000;
    /// Longest command line accepted; longer input is refused whole.
    static constexpr std::size_t maxCommandLength = 256;

    /// The live console, or null (set by the constructor, cleared by the destructor).
    static inline LogConsole* instance = nullptr;

    struct Command {
        std::string description;
        /// Gets the text after the command's name, trimmed.
        std::function<void(const std::string&)> run;
    };

    LogConsole();
    ~LogConsole();
    LogConsole(const LogConsole&) = delete;
    LogConsole& operator=(const LogConsole&) = delete;

    /// Moves the lines logged since the last call into the history (main thread, once a
    /// frame; the capture itself takes lines from any thread).
    void Drain();
    const std::deque<engine::core::LogLine>& Lines() const { return lines; }
    void Clear();

    /// Adds or replaces a command; names are matched without regard to case.
    void RegisterCommand(const std::string& name, std::string description,
                         std::function<void(const std::string&)> run);
    void UnregisterCommand(const std::string& name);
    bool HasCommand(const std::string& name) const;
    const std::map<std::string, Command>& Commands() const { return commands; }

    /// Runs one typed line: echoes it, runs its command, or logs why it could not (an
    /// unknown name, an over-long line). Returns whether a command ran.
    bool Submit(const std::string& text);

    /// Whether the popup (the button that opens the console) is offered.
    bool popupEnabled = false;
    /// Whether the console's window is open.
    bool isOpen = false;

  private:
    static std::string Key(const std::string& name);

    std::unique_ptr<engine::core::LogCapture> capture;
    std::deque<engine::core::LogLine> lines;
    std::map<std::string, Command> commands;
};

}  // namespace game::devtools
