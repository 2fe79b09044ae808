#pragma once
// The scene's tuning values, read from small text files under assets/tuning/. One value a
// line, "key = value"; '#' starts a comment (to the end of the line); blank lines are
// skipped. A value is a number, a flag (true/false, on/off, yes/no, 1/0), a text, or a
// curve in the Curve text form. Keys are case-sensitive and name the component's field
// they set ("yDistTest", "coin.mass"). A line that is not of that form, or a value of the
// wrong kind, is logged and the component keeps its own default, so a broken file never
// stops the game.
//
// The shipped files are checked against the schema (tuning_schema.h) as they load: an
// unknown key is an error line naming the file, the line and the closest known key; a
// value of the wrong kind or outside its key's range is logged and dropped.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/curve.h"

namespace game::tuning {

/// The values of one or more tuning files, by key. Later loads override earlier keys.
class Tuning {
  public:
    Tuning() = default;

    /// The folder that holds the tuning files: the environment variable
    /// TOSSMERE_TUNING_DIR when set, else the build's assets/tuning folder.
    static std::filesystem::path Folder();
    /// The file name under Folder().
    static std::filesystem::path PathOf(std::string_view fileName);

    /// Reads a file (a missing or unreadable file is logged and gives false, keeping what
    /// was loaded before); returns whether it was read.
    bool LoadFile(const std::filesystem::path& path);
    /// LoadFile(PathOf(fileName)).
    bool Load(std::string_view fileName);
    /// Reads tuning text; bad lines are logged (with source and line number) and skipped.
    /// When source names a file of the schema, its keys and values are checked too.
    void LoadText(std::string_view text, std::string_view source = "tuning");
    /// Sets one value as text, unchecked (tests, the developer tools); Apply still refuses
    /// a value of the wrong kind.
    void Set(std::string key, std::string value);

    /// True when the key has a value.
    bool Has(std::string_view key) const;
    /// The value's text, if the key is there.
    std::optional<std::string> Text(std::string_view key) const;

    /// The value of key as a finite float, or fallback (a bad value is logged).
    float GetFloat(std::string_view key, float fallback) const;
    /// The value as an integer, or fallback.
    int GetInt(std::string_view key, int fallback) const;
    /// The value as a flag, or fallback.
    bool GetBool(std::string_view key, bool fallback) const;
    /// The value's text, or fallback.
    std::string GetString(std::string_view key, std::string_view fallback) const;
    /// The value as a curve, or fallback.
    engine::core::Curve GetCurve(std::string_view key, const engine::core::Curve& fallback) const;

    /// Overwrites field with the value of key when there is a good one; returns whether it
    /// did. The short form components use: tuning.Apply("yDistTest", yDistTest).
    bool Apply(std::string_view key, float& field) const;
    bool Apply(std::string_view key, int& field) const;
    bool Apply(std::string_view key, bool& field) const;
    bool Apply(std::string_view key, std::string& field) const;
    bool Apply(std::string_view key, engine::core::Curve& field) const;

    /// Number of keys.
    int size() const { return static_cast<int>(values.size()); }
    /// Every key with a value, in order (the developer tools, writing a file back).
    std::vector<std::string> Keys() const;

  private:
    /// The value's text, or nullptr; asserts that the key is in the schema once a schema
    /// file was loaded.
    const std::string* Find(std::string_view key) const;

    std::map<std::string, std::string, std::less<>> values;
    /// Set once a file of the schema was loaded.
    bool checkedKeys = false;
};

}  // namespace game::tuning
