#pragma once
// A fresh, empty folder for one test, removed with everything in it afterwards. Its name
// holds the process id and a counter, so tests running side by side never share one.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace engine::test {

class TempFolder {
  public:
    TempFolder() {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("tossmere-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder's path, without a trailing slash.
    std::string path() const { return folder.string(); }
    /// The path of name inside it.
    std::string operator/(std::string_view name) const { return (folder / name).string(); }

    /// Writes bytes to name inside the folder, replacing it.
    void Write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    /// The bytes of a file ("" when it cannot be read).
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    /// The names in the folder that start with prefix, sorted.
    std::vector<std::string> NamesStartingWith(std::string_view prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path folder;
};

}  // namespace engine::test
