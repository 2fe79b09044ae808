#include "engine/core/assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine::core {

void AssertFailed(std::string_view condition, std::string_view fix, std::string_view file,
                  int line) {
    LogError("assertion failed: " + std::string(condition) + " (" + std::string(file) + ":" +
             std::to_string(line) + "): " + std::string(fix));
#ifndef NDEBUG
    std::abort();
#endif
}

}  // namespace engine::core
