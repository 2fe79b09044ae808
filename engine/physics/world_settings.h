#pragma once
// How a physics world is set up. Every length-dependent Bullet setting is derived from the
// sizes of the bodies in it, so the same settings work in metres and in game units.

#include <glm/vec3.hpp>

namespace engine::physics {

/// Settings of a World; all fields have working defaults for a real-sized coin in metres.
struct WorldSettings {
    /// Acceleration of gravity in world units per second squared.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Seconds one Step() advances (the game uses 0.002, 0.006 in fast forward, 0.02 at low
    /// quality).
    float fixedStep = 0.002f;
    /// Thickness of the thinnest thing that must not tunnel, in world units; 0 derives it
    /// from the thinnest dynamic collider in the world (recommended).
    float featureSize = 0.0f;
    /// Lets bodies that have been nearly still for sleepTime stop being simulated.
    bool allowSleeping = true;
    /// Speeds below which a body counts as still, far below the game's rest test (0.01) so a
    /// body never sleeps before the game has seen it at rest.
    float sleepLinearSpeed = 0.001f;
    float sleepAngularSpeed = 0.001f;
    /// Seconds a body must stay still before it sleeps.
    float sleepTime = 1.0f;
    /// Most sequential impulse solver iterations per step. Bullet's 10 leave a box or coin
    /// landing flat on four points with uneven impulses (it lands turning); 20 settle them.
    /// A step in which nothing lands or bounces stops once its impulses have settled (a
    /// resting coin after one or two).
    int solverIterations = 20;
};

}  // namespace engine::physics
