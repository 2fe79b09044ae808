#pragma once
// Hands the contacts of the object it sits on to the simulator's FlipObserver. Added after
// the Coin component, it receives each contact after the coin has classified it.

#include "apps/tossmere-sim/flip_observer.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace sim {

/// Forwards OnCollisionEnter to an observer.
class ContactTap : public engine::scene::Component {
  public:
    engine::scene::Ref<FlipObserver> observer;

  protected:
    void OnCollisionEnter(const engine::scene::Collision& collision) override;
};

}  // namespace sim
