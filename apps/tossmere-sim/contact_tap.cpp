#include "apps/tossmere-sim/contact_tap.h"

#include "apps/tossmere-sim/flip_observer.h"

namespace sim {

void ContactTap::OnCollisionEnter(const engine::scene::Collision& collision) {
    if (FlipObserver* target = observer.Get())
        target->CoinContactBegan(collision);
}

}  // namespace sim
