#pragma once
// Programmer errors: a wiring fault, a stale handle, a required piece that is missing.
//
//   TOSSMERE_ASSERT(camera, "CoinCamera missing: add it to the scene before the coin");
//
// The message says how to fix the fault. A debug build logs it and aborts, so the fault is
// found where it happens; a release build logs it as an error and goes on, so a player never
// sees a crash and the caller's safe path runs.

#include <string_view>

namespace engine::core {

/// Logs the failed condition with its fix and where it failed; aborts unless NDEBUG.
[[gnu::cold]] void AssertFailed(std::string_view condition, std::string_view fix,
                                std::string_view file, int line);

}  // namespace engine::core

/// Checks a condition that only a programmer error can break; message names the fix.
#define TOSSMERE_ASSERT(condition, message)                                                 \
    do {                                                                                    \
        if (!(condition)) [[unlikely]]                                                      \
            ::engine::core::AssertFailed(#condition, (message), __FILE__, __LINE__);        \
    } while (false)
