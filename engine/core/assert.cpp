#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/log.h"

namespace engine::core::detail {

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
#ifdef NDEBUG
    // A fault in a per-frame path would otherwise fill the log; messages name their caller,
    // so the set stays small.
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    {
        std::lock_guard lock(mutex);
        if (!reported.emplace(message).second) {
            return;
        }
    }
#endif
    LogError(std::string("Assertion failed: ") + std::string(message) + " [" + condition +
             " at " + file + ":" + std::to_string(line) + "]");
#ifndef NDEBUG
    std::fflush(stderr);
    std::abort();
#endif
}

}  // namespace engine::core::detail
