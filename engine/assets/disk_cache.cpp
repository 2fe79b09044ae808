#include "engine/assets/disk_cache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <zlib.h>

#include "engine/assets/byte_stream.h"

namespace engine::assets {

namespace {

// "TCZ1": every entry starts with it, then the format version, the content's size and its
// checksum, then the content deflated: generated maps are mostly smooth, and a full coin look
// of 14 MB takes under 3 MB.
constexpr std::uint32_t MAGIC = 0x315A4354;
// "TCF1": the same with the content as it is, written by earlier builds: still read, and
// written again deflated.
constexpr std::uint32_t PLAIN_MAGIC = 0x31464354;
constexpr std::size_t HEADER_SIZE = 4 + 4 + 8 + 8;
constexpr int DEFLATE_LEVEL = 6;
// Deflate shrinks at most about 1032 to 1; a header claiming more than that, or more than any
// look holds, is damage, not a size to allocate.
constexpr std::uint64_t MAX_RATIO = 1032;
constexpr std::uint64_t MAX_CONTENT = 1ull << 30;
constexpr std::size_t KEY_DIGITS = 16;

std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes,
                    std::uint64_t hash = 14695981039346656037ull) {
    for (std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash = 14695981039346656037ull) {
    return Fnv1a({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, hash);
}

std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string FileSafe(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '.';
        if (!plain)
            c = '-';
    }
    return safe;
}

}  // namespace

DiskCache::DiskCache(std::string folder, std::string kind, std::uint32_t formatVersion)
    : root(std::move(folder)), kind(std::move(kind)), version(formatVersion) {}

std::string DiskCache::KeyOf(std::string_view inputs) const {
    return Hex(Fnv1a(inputs, Fnv1a(kind + "#" + std::to_string(version) + "#")));
}

std::string DiskCache::FilePrefix(std::string_view name) const {
    return kind + "-" + FileSafe(name) + "-";
}

std::string DiskCache::PathOf(std::string_view name, std::string_view key) const {
    return root + "/" + FilePrefix(name) + std::string(key) + ".bin";
}

DiskCache::Found DiskCache::Read(std::string_view name, std::string_view key) const {
    Found found;
    if (root.empty())
        return found;
    const std::string path = PathOf(name, key);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return found;
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (file) {
        // Sized once: growing the buffer as the bytes come would hold up to twice the file
        // at once, tens of megabytes for a full coin look.
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error) {
            bytes.resize(std::size_t(size));
            file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
            bytes.resize(std::size_t(file.gcount()));
        } else {
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    auto reject = [&](const std::string& why) {
        found.problem = path + " " + why;
        std::filesystem::remove(path, error);
        return found;
    };
    if (!file && bytes.empty())
        return reject("cannot be read");
    if (bytes.size() < HEADER_SIZE)
        return reject("is cut short (" + std::to_string(bytes.size()) + " bytes)");
    ByteReader header({bytes.data(), HEADER_SIZE});
    const auto magic = header.Get<std::uint32_t>();
    const auto fileVersion = header.Get<std::uint32_t>();
    const auto size = header.Get<std::uint64_t>();
    const auto checksum = header.Get<std::uint64_t>();
    if (magic != MAGIC && magic != PLAIN_MAGIC)
        return reject("is not a cache file");
    if (fileVersion != version)
        return reject("has format " + std::to_string(fileVersion) + ", not " +
                      std::to_string(version));
    const std::size_t stored = bytes.size() - HEADER_SIZE;
    if (magic == PLAIN_MAGIC) {
        if (size != stored)
            return reject("is cut short (" + std::to_string(stored) + " of " +
                          std::to_string(size) + " bytes)");
        const std::span<const std::uint8_t> content(bytes.data() + HEADER_SIZE, size);
        if (Fnv1a(content) != checksum)
            return reject("is damaged (its checksum does not match)");
        bytes.erase(bytes.begin(), bytes.begin() + HEADER_SIZE);
        // Kept deflated from now on (a failed write leaves the plain file, still good).
        (void)Write(name, key, bytes);
        found.bytes = std::move(bytes);
        return found;
    }
    if (size > MAX_CONTENT || size > std::uint64_t(stored) * MAX_RATIO + 64)
        return reject("is damaged (it claims " + std::to_string(size) + " bytes)");
    std::vector<std::uint8_t> content(static_cast<std::size_t>(size));
    uLongf inflated = static_cast<uLongf>(content.size());
    uLong consumed = static_cast<uLong>(stored);
    const int result =
        uncompress2(content.data(), &inflated, bytes.data() + HEADER_SIZE, &consumed);
    // Out of deflated bytes before the stream's end: the file lost its tail. Any other fault
    // is the stream's own checksum (or the data it guards) not matching.
    if (result != Z_OK && consumed == stored &&
        (result == Z_BUF_ERROR || inflated < content.size()))
        return reject("is cut short (its deflated bytes end early)");
    if (result != Z_OK || inflated != content.size() || consumed != stored)
        return reject("is damaged (its checksum does not match)");
    if (Fnv1a(content) != checksum)
        return reject("is damaged (its checksum does not match)");
    found.bytes = std::move(content);
    return found;
}

std::string DiskCache::Write(std::string_view name, std::string_view key,
                             std::span<const std::uint8_t> content) const {
    if (root.empty())
        return "";
    std::error_code error;
    std::filesystem::create_directories(root, error);
    const std::string path = PathOf(name, key);
    const std::string temporary = path + ".tmp";
    {
        std::vector<std::uint8_t> deflated(compressBound(static_cast<uLong>(content.size())));
        uLongf deflatedSize = static_cast<uLongf>(deflated.size());
        if (content.size() > MAX_CONTENT ||
            compress2(deflated.data(), &deflatedSize, content.data(),
                      static_cast<uLong>(content.size()), DEFLATE_LEVEL) != Z_OK)
            return "cannot deflate " + std::to_string(content.size()) + " bytes for " + path;
        ByteWriter header;
        header.Put(MAGIC);
        header.Put(version);
        header.Put(static_cast<std::uint64_t>(content.size()));
        header.Put(Fnv1a(content));
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(header.Bytes().data()),
                   static_cast<std::streamsize>(header.Bytes().size()));
        file.write(reinterpret_cast<const char*>(deflated.data()),
                   static_cast<std::streamsize>(deflatedSize));
        file.close();
        if (!file) {
            std::filesystem::remove(temporary, error);
            return "cannot write " + temporary;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return "cannot rename " + temporary + " to " + path + " (" + error.message() + ")";
    }
    // The entry's files made from other inputs are stale from now on.
    const std::string prefix = FilePrefix(name);
    const std::string kept = std::filesystem::path(path).filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const std::string file = entry.path().filename().string();
        // Exactly the prefix and a key: "floor-wood-" must not take "floor-wood-hq-...".
        const bool sameName = file.size() == prefix.size() + KEY_DIGITS + 4 &&
                              file.rfind(prefix, 0) == 0 && file.ends_with(".bin");
        if (file != kept && sameName)
            std::filesystem::remove(entry.path(), error);
    }
    return "";
}

std::uint64_t DiskCache::SizeOnDisk() const {
    std::uint64_t total = 0;
    if (root.empty())
        return total;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(kind + "-", 0) == 0 && file.ends_with(".bin"))
            total += entry.file_size(error);
    }
    return total;
}

}  // namespace engine::assets
