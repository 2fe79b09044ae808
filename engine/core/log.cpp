/*
 * Hands each log line to every registered capture, then prints it to stderr if its level reaches
 * the minimum. Captures add and remove themselves in their constructor and destructor, through one
 * list guarded by one mutex. Log takes that mutex first and a capture's own mutex second, while
 * the readers take only the second, so they cannot deadlock.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine::core {
namespace {

// Built on first use, so a static object elsewhere can log or capture during its own construction.
std::mutex& CapturesMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
}
std::atomic<int> minimumLevel{static_cast<int>(LogLevel::INFO)};

const char* LevelTag(LogLevel level) {
    switch (level) {
        case LogLevel::DEBUG: return "D";
        case LogLevel::INFO: return "I";
        case LogLevel::WARNING: return "W";
        case LogLevel::ERROR: return "E";
    }
    return "?";
}

}  // namespace

void SetLogLevel(LogLevel minimum) { minimumLevel = static_cast<int>(minimum); }

void Log(LogLevel level, std::string_view text) {
    {
        std::lock_guard lock(CapturesMutex());
        for (LogCapture* capture : Captures()) {
            std::lock_guard lineLock(capture->mutex);
            capture->lines.push_back({level, std::string(text)});
        }
    }
    if (static_cast<int>(level) >= minimumLevel.load()) {
        // A string_view need not end in a null, so its length bounds the print.
        std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(text.size()), text.data());
    }
}

LogCapture::LogCapture() {
    std::lock_guard lock(CapturesMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for any Log walking the list, so no line is pushed into a capture being destroyed.
    std::lock_guard lock(CapturesMutex());
    auto& all = Captures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

int LogCapture::Count(std::string_view needle) const {
    std::lock_guard lock(mutex);
    // Counts lines, not occurrences: a line holding needle twice adds one.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

std::string LogCapture::Text() const {
    std::lock_guard lock(mutex);
    std::string all;
    for (const LogLine& l : lines) {
        all += l.text;
        all += '\n';
    }
    return all;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

}  // namespace engine::core
