#pragma once
// Scenes by name, as game code asks for them. A scene is a builder function that creates
// its objects; loading one replaces every object not kept with DontDestroyOnLoad.

#include <functional>
#include <string>

namespace engine::scene {

/// Static access to the current world's scenes. Main thread only.
class SceneManager {
  public:
    /// Registers (or replaces) the builder of a scene.
    static void RegisterScene(std::string name, std::function<void()> builder);
    /// Asks to load a scene. It happens at a safe point: the end of this frame (after the
    /// deferred destroys), or the start of the next frame when asked between frames. The
    /// old objects get OnDisable and OnDestroy; the new ones Awake at once and Start in the
    /// following frame step. An unknown name is a log line and the scene stays.
    static void LoadScene(std::string name);
    /// The name of the last scene loaded ("" before any).
    static std::string ActiveSceneName();
};

}  // namespace engine::scene
