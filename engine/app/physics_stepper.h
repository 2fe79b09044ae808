#pragma once
// The seam between the frame loop and a physics world: the app calls Step once per fixed
// step, after FixedUpdate. The physics module implements it; after stepping it delivers
// the step's contacts with engine::scene::DispatchCollisionEnter/Stay/Exit.

namespace engine::app {

/// Something that advances a physics world by one fixed step.
class PhysicsStepper {
  public:
    virtual ~PhysicsStepper() = default;
    /// Advances by dt game seconds (the fixed step) and then delivers its contacts.
    virtual void Step(float dt) = 0;
};

}  // namespace engine::app
