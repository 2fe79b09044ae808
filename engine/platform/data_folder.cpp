#include "engine/platform/data_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/web_storage.h"

namespace engine::platform {
namespace {

std::string& OverridePath() {
    static std::string path;
    return path;
}

// The folder whose creation failed last, so a missing mount does not log on every save.
std::string& FailedFolder() {
    static std::string folder;
    return folder;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Closes fd and keeps the first error seen, because close can report a failed write.
int CloseKeepingError(int fd, int previousError) {
    if (::close(fd) != 0 && previousError == 0)
        return errno;
    return previousError;
}

std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// A rename that fails with EEXIST instead of replacing the target. Some file systems do not
// offer the no-replace flag; there the target is tested first, which is enough for one
// process on the main thread.
int RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    struct stat info;
    if (::lstat(to.c_str(), &info) == 0)
        return EEXIST;
    if (::rename(from.c_str(), to.c_str()) == 0)
        return 0;
    return errno;
}

}  // namespace

std::string DataFolder::DefaultPath() {
#if defined(__EMSCRIPTEN__)
    // The folder the page keeps in IndexedDB (WebStorage mounts it before the game starts).
    return "/tossmere-data";
#else
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/tossmere";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.local/share/tossmere";
    return "./tossmere-data";
#endif
}

void DataFolder::SetPath(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    OverridePath() = std::move(folder);
}

namespace {

std::string CacheFolderFor(const std::string& overridden) {
#if defined(__EMSCRIPTEN__)
    (void)overridden;
    return "/tossmere-cache";
#else
    if (!overridden.empty())
        return overridden + "/cache";
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/tossmere";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.cache/tossmere";
    return "./tossmere-cache";
#endif
}

bool IsUnder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

std::string DataFolder::CachePath() {
    const std::string folder = CacheFolderFor(OverridePath());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error && FailedFolder() != folder) {
        FailedFolder() = folder;
        core::LogError("DataFolder: cannot create " + folder + ": " + error.message());
    }
    return folder;
}

std::string DataFolder::Path() {
    std::string folder = OverridePath().empty() ? DefaultPath() : OverridePath();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        if (FailedFolder() != folder) {
            FailedFolder() = folder;
            core::LogError("DataFolder: cannot create " + folder + ": " + error.message());
        }
    } else if (FailedFolder() == folder) {
        FailedFolder().clear();
    }
    return folder;
}

DataFolder::ReadResult DataFolder::ReadFile(const std::string& path) {
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        result.status = openError == ENOENT ? ReadStatus::MISSING : ReadStatus::FAILED;
        result.error = "cannot open " + path + ": " + ErrnoText(openError);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::FAILED;
        result.error = "cannot read " + path + ": it is a folder";
        return result;
    }
    if (info.st_size > 0)
        result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    int readError = 0;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            result.bytes.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            readError = errno;
            break;
        }
    }
    ::close(fd);
    if (readError != 0) {
        result.status = ReadStatus::FAILED;
        result.error = "cannot read " + path + ": " + ErrnoText(readError);
        result.bytes.clear();
    }
    return result;
}

DataFolder::Result DataFolder::ReplaceFile(const std::string& path, std::string_view bytes,
                                           bool sync) {
    const std::string temporary = path + std::string(temporarySuffix);
    // O_TRUNC also clears a temporary file left by a save that was killed half way.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return {false, "cannot create " + temporary + ": " + ErrnoText(errno)};

    int error = 0;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, left);
        if (wrote >= 0) {
            data += wrote;
            left -= static_cast<std::size_t>(wrote);
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    // Without this flush a power loss after the rename can leave an empty file in place of
    // both the old and the new contents.
    if (error == 0 && sync && ::fsync(fd) != 0)
        error = errno;
    error = CloseKeepingError(fd, error);
    if (error != 0) {
        ::unlink(temporary.c_str());
        return {false, "cannot write " + temporary + ": " + ErrnoText(error)};
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return {false,
                "cannot rename " + temporary + " to " + path + ": " + ErrnoText(renameError)};
    }
    // The browser's copy lives in memory until it is handed to IndexedDB; caches are never
    // handed over.
    if (!IsUnder(path, CacheFolderFor(OverridePath())))
        WebStorage::Persist();
    if (sync)
        return SyncFolderOf(path);
    return {};
}

DataFolder::Result DataFolder::SyncFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {false, "cannot open folder " + folder + ": " + ErrnoText(errno)};
    int error = ::fsync(fd) != 0 ? errno : 0;
    error = CloseKeepingError(fd, error);
    if (error != 0)
        return {false, "cannot sync folder " + folder + ": " + ErrnoText(error)};
    return {};
}

std::string DataFolder::KeepAside(const std::string& path, std::string_view label,
                                  std::string* error) {
    const std::string base = path + "." + std::string(label) + "-" + TimeStamp();
    // Bounded so a folder that refuses every name cannot loop for ever.
    constexpr int maxAttempts = 1000;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        const int result = RenameNoReplace(path, target);
        if (result == 0) {
            WebStorage::Persist();
            return target;
        }
        if (result != EEXIST) {
            if (error)
                *error = "cannot move " + path + " to " + target + ": " + ErrnoText(result);
            return {};
        }
    }
    if (error)
        *error = "cannot move " + path + " aside: every name is taken";
    return {};
}

}  // namespace engine::platform
