#pragma once
// What the tuning loader knows about every shipped tuning file: each key, the kind of value
// it holds and the range a value must lie in. A key that is not here is a typo (logged with
// the closest known key), and a value of the wrong kind or outside its range is logged and
// dropped, so the component keeps its own default. A file not named here is read unchecked
// (a test's or a tool's own file).
//
// Adding a key to a component: add its row to the table in tuning_schema.cpp with the file
// the component is tuned from.

#include <span>
#include <string_view>

namespace game::tuning {

/// The kind of value a key holds, as Tuning reads it.
enum class ValueKind {
    FLOAT,    ///< A finite number; min and max bound it.
    INT,      ///< A whole number; min and max bound it.
    BOOL,     ///< true/false, on/off, yes/no, 1/0.
    TEXT,     ///< Any text that is not empty.
    CURVE,    ///< A curve in the Curve text form; min and max bound its key values.
    VECTOR3,  ///< Three numbers "x, y, z"; min and max bound each.
};

/// The name of a kind for log lines ("a number", "a whole number", ...).
const char* ValueKindName(ValueKind kind);

/// One key of one tuning file.
struct KeySpec {
    std::string_view file;  ///< The file name under Tuning::Folder() ("swipe_manager.txt").
    std::string_view key;
    ValueKind kind;
    double min = 0.0;  ///< Inclusive bounds; unused for BOOL and TEXT.
    double max = 0.0;
};

/// Every key of every tuning file, grouped by file.
std::span<const KeySpec> Schema();
/// True when the schema describes the file (by its name, without folders).
bool IsSchemaFile(std::string_view file);
/// The key's row in file, or nullptr when file has no such key.
const KeySpec* FindKey(std::string_view file, std::string_view key);
/// True when some file of the schema has the key.
bool IsKnownKey(std::string_view key);
/// The key of file most like key (a slip of a few letters or of case), or "" when none is
/// close enough to be a useful hint.
std::string_view ClosestKey(std::string_view file, std::string_view key);

}  // namespace game::tuning
