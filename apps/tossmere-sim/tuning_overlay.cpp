#include "apps/tossmere-sim/tuning_overlay.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "game/tuning/tuning.h"

namespace sim {
namespace {

constexpr const char* kFolderVariable = "TOSSMERE_TUNING_DIR";

// The key a line of a tuning file sets, "" for comments and blank lines.
std::string KeyOf(const std::string& line) {
    const std::string code = line.substr(0, line.find('#'));
    const auto equals = code.find('=');
    return equals == std::string::npos ? "" : Trim(code.substr(0, equals));
}

}  // namespace

TuningOverlay::TuningOverlay(const std::string& folder, const std::vector<TuningChange>& changes) {
    if (changes.empty())
        return;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path from = game::tuning::Tuning::Folder();
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename(),
                          fs::copy_options::overwrite_existing, ec);
        if (ec) {
            failure = "cannot copy the tuning file " + entry.path().string() + ": " + ec.message();
            return;
        }
    }
    if (ec) {
        failure = "cannot read the tuning folder " + from.string() + ": " + ec.message();
        return;
    }
    for (const TuningChange& change : changes) {
        const fs::path path = fs::path(folder) / change.file;
        std::ifstream in(path);
        if (!in) {
            failure = "there is no tuning file " + change.file + " in " + from.string();
            return;
        }
        std::ostringstream out;
        bool replaced = false;
        for (std::string line; std::getline(in, line);) {
            if (KeyOf(line) == change.key) {
                line = change.key + " = " + change.value;
                replaced = true;
            }
            out << line << '\n';
        }
        if (!replaced)
            out << change.key << " = " << change.value << '\n';
        in.close();
        std::ofstream write(path, std::ios::trunc);
        write << out.str();
        if (!write) {
            failure = "cannot write " + path.string();
            return;
        }
    }
    if (const char* before = std::getenv(kFolderVariable))
        previous = before;
    setenv(kFolderVariable, folder.c_str(), 1);
    active = true;
}

TuningOverlay::~TuningOverlay() {
    if (!active)
        return;
    if (previous)
        setenv(kFolderVariable, previous->c_str(), 1);
    else
        unsetenv(kFolderVariable);
}

}  // namespace sim
