#pragma once
// Named factories for objects that are made many times (a coin, a popup): game code asks
// for an object by name instead of building it by hand.

#include <functional>
#include <string>
#include <string_view>

namespace engine::scene {

class Object;
class Transform;

/// Static access to the current world's templates. Main thread only.
class Templates {
  public:
    /// Registers (or replaces) a factory that creates a complete object and returns it.
    static void Register(std::string name, std::function<Object*()> factory);
    /// Creates an object from the named template, under parent if given (its local
    /// placement kept). Unknown names and factories that throw give a log line and nullptr.
    static Object* Instantiate(std::string_view name, Transform* parent = nullptr);
    /// True when a template of that name is registered.
    static bool Has(std::string_view name);
};

}  // namespace engine::scene
