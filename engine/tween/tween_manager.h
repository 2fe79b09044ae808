#pragma once
// Owns every tween and advances them once a frame, at the frame's tween step (after
// LateUpdate, before rendering). The app makes one; tweens.h makes tweens in it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine::tween {

namespace detail {
struct TweenNode;
}

/// The tweens of one app. Main thread only. Making one makes it current; destroying it
/// drops its tweens without calling their callbacks.
class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The live manager (the app's), nullptr if none.
    static TweenManager* Current();

    /// Advances every running tween by gameSeconds or realSeconds (by its time mode). Tweens
    /// made during the update start in the next one; tweens whose target is gone are killed
    /// before they would write to it.
    void Update(float gameSeconds, float realSeconds);

    /// Kills every tween whose target is target (with complete: completing them first).
    /// Returns how many.
    int KillTweensOf(const scene::Object* target, bool complete = false);
    int KillTweensOf(const scene::Component* target, bool complete = false);
    /// Kills every tween, without callbacks.
    void KillAll();
    /// Tweens and sequences at the top level that are still active.
    int activeCount() const;

    // For tween.h's handles and tweens.h's makers.
    detail::TweenNode* Find(const Tween& handle) const;
    Tween Adopt(std::unique_ptr<detail::TweenNode> node);
    Sequence NewSequence();
    void MakeChild(detail::TweenNode& sequence, Tween child, double at);
    void KillNode(detail::TweenNode& node, bool complete);

  private:
    struct Slot {
        std::unique_ptr<detail::TweenNode> node;
        std::uint32_t generation = 0;
    };
    std::uint32_t Store(std::unique_ptr<detail::TweenNode> node);
    void Sweep();

    TweenManager* previous = nullptr;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    // Ids (slot indices) of the top-level tweens, in the order they were made.
    std::vector<std::uint32_t> roots;
    // Depth of tween code running (updates, kills with callbacks); slots are freed at 0.
    int busy = 0;
    bool sweepNeeded = false;
};

}  // namespace engine::tween
