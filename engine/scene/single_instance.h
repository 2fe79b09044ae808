#pragma once
// Components of which one lives at a time (a scene's controller, a catalogue, a manager):
//
//   class CoinCamera : public engine::scene::SingleInstance<CoinCamera> { ... };
//   if (CoinCamera* camera = CoinCamera::instance) ...
//
// T::instance is set just before the component's Awake and cleared just after its
// OnDestroy, unless another has taken it since, so each test and each scene starts clean.

#include "engine/scene/component.h"

namespace engine::scene {

/// A component reachable as T::instance while it is awake and not yet destroyed.
template <class T>
class SingleInstance : public Component {
  public:
    /// The live one; nullptr when there is none.
    static inline T* instance = nullptr;

  private:
    void InstanceWoke() final { instance = static_cast<T*>(this); }
    void InstanceGone() final {
        if (instance == static_cast<T*>(this))
            instance = nullptr;
    }
};

}  // namespace engine::scene
