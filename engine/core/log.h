#pragma once
// Plain-text log lines at four levels, written to stderr, with a capture that
// tests use to read back what the game wrote.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::core {

enum class LogLevel { DEBUG = 0, INFO = 1, WARNING = 2, ERROR = 3 };

/// One line as it was written.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// Writes one line; callable from any thread.
void Log(LogLevel level, std::string_view text);
inline void LogDebug(std::string_view text) { Log(LogLevel::DEBUG, text); }
inline void LogInfo(std::string_view text) { Log(LogLevel::INFO, text); }
inline void LogWarning(std::string_view text) { Log(LogLevel::WARNING, text); }
inline void LogError(std::string_view text) { Log(LogLevel::ERROR, text); }

/// Lines below this level are dropped from stderr (they still reach captures). Default INFO.
void SetLogLevel(LogLevel minimum);

/// While alive, records every line written (from any thread). Captures nest; the newest
/// and all older ones each receive the lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// A copy of the lines recorded so far.
    std::vector<LogLine> Lines() const;
    /// Lines whose text contains needle.
    int Count(std::string_view needle) const;
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
    /// Every line joined with newlines, for failure messages.
    std::string Text() const;
    void Clear();

private:
    friend void Log(LogLevel, std::string_view);
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

}  // namespace engine::core
