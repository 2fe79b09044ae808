#pragma once
// A map that keeps the order in which its entries were added, and that travels through
// the save file's JSON as two parallel lists, "keys" and "values". The map is the live
// data; the lists are filled just before writing and read just after parsing.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game::state {

template <class TKey, class TValue>
class SerializableDictionary {
  public:
    using Entry = std::pair<TKey, TValue>;

    /// The JSON form: the i-th value belongs to the i-th key. Only OnBeforeSerialize and the
    /// parser touch them.
    std::vector<TKey> keys;
    std::vector<TValue> values;

    /// Number of entries.
    int Count() const { return static_cast<int>(entries.size()); }
    /// True when key has an entry.
    bool ContainsKey(const TKey& key) const { return index.find(key) != index.end(); }
    /// The value under key, nullptr when missing. Valid until the next Add or Remove.
    TValue* TryGetValue(const TKey& key) {
        auto found = index.find(key);
        return found == index.end() ? nullptr : &entries[found->second].second;
    }
    const TValue* TryGetValue(const TKey& key) const {
        auto found = index.find(key);
        return found == index.end() ? nullptr : &entries[found->second].second;
    }
    /// Adds an entry at the end; false (and nothing changes) when key is already there.
    bool Add(TKey key, TValue value) {
        if (ContainsKey(key))
            return false;
        index.emplace(key, entries.size());
        entries.emplace_back(std::move(key), std::move(value));
        return true;
    }
    /// The value under key, added at the end as TValue{} when missing. Valid until the next
    /// Add or Remove.
    TValue& operator[](const TKey& key) {
        if (TValue* existing = TryGetValue(key))
            return *existing;
        Add(key, TValue{});
        return entries.back().second;
    }
    /// Removes key's entry, keeping the order of the others; false when it was missing.
    bool Remove(const TKey& key) {
        auto found = index.find(key);
        if (found == index.end())
            return false;
        const std::size_t at = found->second;
        index.erase(found);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, i] : index) {
            if (i > at)
                --i;
        }
        return true;
    }
    /// Removes every entry (the lists are left as they are).
    void Clear() {
        entries.clear();
        index.clear();
    }
    /// The entries in the order they were added.
    const std::vector<Entry>& Entries() const { return entries; }

    /// Refills keys and values from the map, in the map's order.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        keys.reserve(entries.size());
        values.reserve(entries.size());
        for (const auto& [key, value] : entries) {
            keys.push_back(key);
            values.push_back(value);
        }
    }
    /// Rebuilds the map from keys and values in list order. Returns false with error set
    /// when the lists differ in length or a key repeats; the map is then left empty.
    bool OnAfterDeserialize(std::string& error) {
        Clear();
        if (keys.size() != values.size()) {
            error = "there are " + std::to_string(keys.size()) + " keys and " +
                    std::to_string(values.size()) +
                    " values after deserialization. Make sure that both key and value types "
                    "are serializable.";
            return false;
        }
        entries.reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!Add(keys[i], values[i])) {
                error =
                    "An item with the same key has already been added. Key: " + KeyText(keys[i]);
                Clear();
                return false;
            }
        }
        return true;
    }

  private:
    static std::string KeyText(const TKey& key) {
        if constexpr (std::is_convertible_v<TKey, std::string>) {
            return std::string(key);
        } else {
            return std::to_string(key);
        }
    }

    std::vector<Entry> entries;
    std::unordered_map<TKey, std::size_t> index;
};

}  // namespace game::state
