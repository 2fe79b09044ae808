#pragma once
// Files of generated content kept between runs, so a warm start makes nothing it made
// before. Each entry is one file, "<kind>-<name>-<key>.bin" in the cache's folder, where key
// is a hash of every input that changes the content and of the format version; the content is
// kept deflated (zlib), a file of the earlier plain form read and written again deflated. A file is
// written whole or not at all (a temporary file renamed over it); a file that is short, whose
// checksum does not match or that has another format version is reported and removed, so it
// is made again. Writing an entry removes the other entries of the same kind and name: the
// ones made from inputs that no longer hold.
//
// Safe on any thread for different names; the caller keeps two threads off the same name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::assets {

class DiskCache {
  public:
    /// A cache of one kind of content in folder; entries of another formatVersion are stale.
    /// With folder "" the cache keeps nothing: every Read finds nothing, every Write is skipped.
    DiskCache(std::string folder, std::string kind, std::uint32_t formatVersion);

    /// A 16-hex-digit key of inputs (an FNV-1a hash of them and of the format version).
    std::string KeyOf(std::string_view inputs) const;
    /// The file of the entry name (made file-safe: '/' and other odd characters become '-').
    std::string PathOf(std::string_view name, std::string_view key) const;

    /// What Read found.
    struct Found {
        /// The entry's content; empty when there is none to use.
        std::optional<std::vector<std::uint8_t>> bytes;
        /// Why a file there could not be used ("" when there was none, or it was good); the
        /// file is removed. The caller logs it where it logs.
        std::string problem;
    };
    /// The content of the entry name with key.
    Found Read(std::string_view name, std::string_view key) const;
    /// Stores content as the entry name with key, removing the entry's files of other keys.
    /// Returns "" or why it could not be written (the cache is only an optimisation).
    std::string Write(std::string_view name, std::string_view key,
                      std::span<const std::uint8_t> content) const;
    /// Total bytes of this kind's files in the folder.
    std::uint64_t SizeOnDisk() const;

    const std::string& folder() const { return root; }

  private:
    std::string FilePrefix(std::string_view name) const;
    std::string root;
    std::string kind;
    std::uint32_t version;
};

}  // namespace engine::assets
