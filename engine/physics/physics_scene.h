#pragma once
// The physics world of a running app: it steps the world on the app's fixed step, keeps
// transforms and bodies in step, and hands the contacts to the components of both objects.

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/app/physics_stepper.h"
#include "engine/physics/world.h"

namespace engine::scene {
class Object;
}

namespace engine::physics {

class Rigidbody;
class Collider;

/// Owns the World that Rigidbody and Collider components create their bodies in. The newest
/// live one is Current(); hand it to App::SetPhysics. Main thread only.
class PhysicsScene : public app::PhysicsStepper {
  public:
    explicit PhysicsScene(const WorldSettings& settings = {});
    ~PhysicsScene() override;
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    /// The newest live physics scene, nullptr if none.
    static PhysicsScene* Current();
    World& world() { return physicsWorld; }

    /// One fixed step: transforms moved by game code teleport their bodies, the world steps,
    /// bodies write their poses back to their transforms, then OnCollisionEnter/Stay/Exit
    /// go to the components of both objects of each contact.
    void Step(float dt) override;

    /// The collider user value that names an object (and back); 0 names none.
    static std::uint64_t ObjectValue(const scene::Object& object);
    static scene::Object* ObjectOf(std::uint64_t value);

  private:
    friend class Rigidbody;
    friend class Collider;
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void Dispatch();

    PhysicsScene* previous = nullptr;
    World physicsWorld;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    // Copy of the step's events: handlers may change the world while they run.
    std::vector<ContactEvent> dispatching;
};

}  // namespace engine::physics
