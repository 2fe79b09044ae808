#include "apps/tossmere-sim/temporary_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace sim {
namespace {

std::filesystem::path TemporaryRoot() {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, ec) && access(memory.c_str(), W_OK | X_OK) == 0)
        return memory;
    return std::filesystem::temp_directory_path(ec);
}

}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    const std::string pattern = (TemporaryRoot() / (prefix + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()))
        folder = name.data();
}

TemporaryFolder::~TemporaryFolder() {
    if (folder.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace sim
