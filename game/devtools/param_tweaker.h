#pragma once
// Live tuning of the gesture and camera values while flipping: each tweakable names the
// component field it drives and the tuning file and key it comes from. A typed value is
// checked against the tuning schema's kind and range before it touches anything, so text,
// NaN or a slip of a decimal point is refused with a line saying why and the game goes on
// with the old value. A changed value lasts until the game restarts, unless it is written
// back to its tuning file (only the key's line changes, so the edit reads as a small diff).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game::devtools {

/// One value the tweaker can change.
struct Tweakable {
    std::string_view name;  ///< The tweaker's own name ("maxMag").
    std::string_view file;  ///< The tuning file the value is read from.
    std::string_view key;   ///< Its key there, which is also the component's field.
    bool whole = false;     ///< A whole number (else a decimal one).
};

/// The outcome of a change: ok, or refused with the reason (already logged).
struct TweakResult {
    bool ok = false;
    std::string message;
};

/// The tweakables and their live targets.
class ParamTweaker {
  public:
    /// Every tweakable, in the order the panel lists them.
    static std::span<const Tweakable> Table();
    static const Tweakable* Find(std::string_view name);

    /// The target's value as text in its default form, or nullopt when its component is not
    /// live (no flip scene).
    static std::optional<std::string> CurrentText(const Tweakable& tweakable);
    /// The current value as a number (nullopt as above).
    static std::optional<double> Current(const Tweakable& tweakable);

    /// Parses text (a decimal number, or a whole one), checks it against the schema's range
    /// and sets the target. Anything else changes nothing and logs the reason.
    static TweakResult Set(const Tweakable& tweakable, std::string_view text);
    /// Set by name; an unknown name is refused the same way.
    static TweakResult Set(std::string_view name, std::string_view text);

    /// Writes the target's current value to its tuning file (Tuning::PathOf), with note on
    /// the line above the key when given.
    static TweakResult WriteBack(const Tweakable& tweakable, std::string_view note = {});

    /// The console commands "tweak <name> <value>" and "tweakwrite <name> [note]".
    static void RegisterConsoleCommands();
    static void UnregisterConsoleCommands();

  private:
    static float* FloatField(const Tweakable& tweakable);
    static std::int32_t* IntField(const Tweakable& tweakable);
};

/// Numbers in the tweaker's text form: the shortest text that reads back to the same float.
std::string FormatNumber(double value, bool whole);

}  // namespace game::devtools
