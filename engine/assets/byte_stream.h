#pragma once
// Little-endian byte writing and reading for the files the game makes for itself (caches of
// generated looks). The reader never reads past its end: a short or damaged file turns the
// reader bad and every later read gives zeros, so a decoder checks ok() once at the end.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::assets {

/// Appends plain values, strings and arrays to a byte buffer.
class ByteWriter {
  public:
    /// A trivially copyable value, as its bytes (the game runs on little-endian machines only).
    template <typename T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "ByteWriter::Put takes plain values");
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    /// A length, then the characters.
    void PutString(std::string_view text) {
        Put(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    /// A count, then the elements' bytes.
    template <typename T>
    void PutArray(std::span<const T> values) {
        static_assert(std::is_trivially_copyable_v<T>, "ByteWriter::PutArray takes plain values");
        Put(static_cast<std::uint64_t>(values.size()));
        const auto* raw = reinterpret_cast<const std::uint8_t*>(values.data());
        bytes.insert(bytes.end(), raw, raw + values.size_bytes());
    }
    template <typename T>
    void PutArray(const std::vector<T>& values) {
        PutArray(std::span<const T>(values));
    }

    std::vector<std::uint8_t>& Bytes() { return bytes; }
    std::vector<std::uint8_t> Take() { return std::move(bytes); }

  private:
    std::vector<std::uint8_t> bytes;
};

/// Reads what a ByteWriter wrote, in the same order.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data(data) {}

    template <typename T>
    T Get() {
        static_assert(std::is_trivially_copyable_v<T>, "ByteReader::Get takes plain values");
        T value{};
        if (Need(sizeof(T))) {
            std::memcpy(&value, data.data() + at, sizeof(T));
            at += sizeof(T);
        }
        return value;
    }
    std::string GetString() {
        const auto size = Get<std::uint32_t>();
        if (!Need(size))
            return {};
        std::string text(reinterpret_cast<const char*>(data.data() + at), size);
        at += size;
        return text;
    }
    /// At most maxCount elements: a larger count marks the data bad instead of allocating it.
    template <typename T>
    std::vector<T> GetArray(std::uint64_t maxCount) {
        static_assert(std::is_trivially_copyable_v<T>, "ByteReader::GetArray takes plain values");
        const auto count = Get<std::uint64_t>();
        if (count > maxCount || !Need(count * sizeof(T))) {
            good = false;
            return {};
        }
        std::vector<T> values(static_cast<std::size_t>(count));
        std::memcpy(values.data(), data.data() + at, count * sizeof(T));
        at += count * sizeof(T);
        return values;
    }
    /// Marks the data bad (a decoder that found a value out of range).
    void Fail() { good = false; }
    /// Every read so far was inside the data and no decoder failed it.
    bool ok() const { return good; }
    /// Every byte was read.
    bool AtEnd() const { return at == data.size(); }

  private:
    bool Need(std::uint64_t size) {
        if (!good || size > data.size() - at) {
            good = false;
            return false;
        }
        return true;
    }
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
    bool good = true;
};

}  // namespace engine::assets
