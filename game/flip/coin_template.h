#pragma once
// The factory of a coin body: an object with a rigid body whose inertia is the true
// cylinder's, a cylinder collider of the coin along local +z (the heads normal) with the
// coin's physics material, the Coin component with its three audio sources routed into the
// coin mixer, and a child that holds the blob shadow. The physical values come from the
// coin tuning file (assets/tuning/coin.txt), whose comments say how each was found; the
// floor's surface was tuned together with the coin and is read from the same file.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_material.h"

namespace engine::scene {
class Object;
}

namespace game::tuning {
class Tuning;
}

namespace game::flip {

class Coin;
using tuning::Tuning;

/// The physical and sound tuning of a coin body. The defaults are the reference coin's
/// (a 24.26 mm, 1.75 mm coin at 1 unit = 2 cm) with the values the tuning file holds.
struct CoinBodyTuning {
    /// Size of the reference coin at scale 1, in world units.
    float diameter = 1.213f;
    float thickness = 0.0875f;
    /// Mass in the game's mass unit (launch impulses are mass-dependent).
    float mass = 1.0f;
    /// The coin's surface: friction and bounce against the floor.
    engine::physics::PhysicsMaterial material{};
    /// Rolling and spinning resistance lever arms in world units; negative lets the physics
    /// derive them from the coin's size.
    float rollingFriction = -1.0f;
    float spinningFriction = -1.0f;
    /// The coin's own resistance to rolling along its rim (Coin::rimRollingResistance).
    float rimRollingResistance = 0.0f;
    /// Damping of the body in play.
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    /// Full-volume speeds of the coin's sounds.
    float maxWhirAngularVel = 350.0f;
    float maxSpinAngularVel = 44.0f;
    float maxRollAngularVel = 9.0f;
    float maxSlideVel = 3.0f;
    /// Points of a convex collider in body units (the coin's outline at both faces) for a
    /// coin that is not round; empty: the cylinder of diameter and thickness.
    std::vector<glm::vec3> hull;
    /// Write the coin's sound log lines.
    bool isVerbose = false;
    /// The thresholds of the coin's contact classification (Coin's fields of those names).
    float tiltedBelow = 0.85f;
    float flatAbove = 0.995f;
    float slideSpeed = 1.5f;
    float slideAngularSpeed = 18.0f;
    float fizzleAngularSpeed = 0.5f;
    float fizzleStayTime = 0.04f;
    float stillAngularSpeed = 0.01f;
    float stillSpeed = 0.01f;

    /// Overwrites the fields that tuning has a good value for (keys "coin.*": "coin.mass",
    /// "coin.dynamicFriction", ...); bad values are logged by the loader and skipped.
    void Apply(const Tuning& tuning);
    /// The defaults with the coin tuning file applied (a missing file is logged).
    static CoinBodyTuning Load();
};

/// The floor's surface as tuned with the coin (the environment's floors start from it).
struct FloorTuning {
    engine::physics::PhysicsMaterial material{};
    float rollingFriction = 0.0f;
    float spinningFriction = 0.0f;

    /// Overwrites the fields that tuning has a good value for (keys "floor.*").
    void Apply(const Tuning& tuning);
    /// The defaults with the coin tuning file applied.
    static FloorTuning Load();
};

/// Name of the coin body template registered by RegisterCoinTemplate.
inline constexpr const char* coinTemplateName = "Coin";
/// The coin tuning file in the tuning folder.
inline constexpr const char* coinTuningFile = "coin.txt";

/// The rotation of a coin lying flat with heads up: its +z (the heads normal) onto world +y.
inline glm::quat FlatHeadsUp() {
    return glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
}

/// Creates a coin body at position and rotation (by default lying flat, heads up): uniform
/// scale `scale` of the reference coin (the collider and inertia scale with it; the mass is
/// tuning.mass); a cylinder collider, or the convex hull of tuning.hull when it has points. Returns
/// the object (its Coin is GetComponent<Coin>()); nullptr with a log line when there is no world.
engine::scene::Object* CreateCoinBody(const CoinBodyTuning& tuning = {},
                                      glm::vec3 position = glm::vec3(0.0f),
                                      glm::quat rotation = FlatHeadsUp(), float scale = 1.0f);

/// Registers the "Coin" template with tuning, so the scene and the catalogue instantiate it.
void RegisterCoinTemplate(const CoinBodyTuning& tuning = {});

}  // namespace game::flip
