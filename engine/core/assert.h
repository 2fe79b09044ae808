#pragma once
// Assertions for programmer errors (wiring faults, stale handles), whose message says how to
// fix the caller. A debug build logs the message and aborts at once; a release build logs
// each distinct message once and lets the caller go on with its safe fallback. Bad data
// (files, input) is not a programmer error: log it and use a default instead.

#include <string_view>

namespace engine::core::detail {

/// Reports a failed TOSSMERE_ASSERT: logs an error with the message, the condition and the
/// place; aborts unless NDEBUG, else logs a message only the first time it is seen.
void AssertFailed(const char* condition, std::string_view message, const char* file, int line);

}  // namespace engine::core::detail

/// Asserts cond; message (a string, built only on failure) names the fix. In a release build
/// the statement after a failed assert still runs: keep a safe fallback behind it.
#define TOSSMERE_ASSERT(cond, message)                                                  \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            ::engine::core::detail::AssertFailed(#cond, (message), __FILE__, __LINE__); \
        }                                                                               \
    } while (false)
