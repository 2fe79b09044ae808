#pragma once
// A reference coin on a floor plane, at a chosen scale, shared by the physics tests.

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/world.h"

namespace engine::physics::testing {

// The reference coin: 24.26 mm across, 1.75 mm thick, 5.67 g.
inline constexpr float kCoinDiameter = 0.02426f;
inline constexpr float kCoinThickness = 0.00175f;
inline constexpr float kCoinMassKg = 0.00567f;

// A world unit and the gravity that goes with it. Scaling lengths by s and gravity by s keeps
// every time the same (a fall, a bounce, a spin), so the same case must behave alike.
struct CoinScale {
    std::string name;
    float lengthScale;  // world units per metre
    float gravity;      // world units per second squared
    float mass;         // in the scale's mass unit
};

inline CoinScale Metres() {
    return {"metres", 1.0f, 9.81f, kCoinMassKg};
}
// The coin about 2.4 units across, gravity scaled alike, mass in grams.
inline CoinScale GameUnits() {
    return {"game units", 100.0f, 981.0f, 5.67f};
}

inline void PrintTo(const CoinScale& scale, std::ostream* out) {
    *out << scale.name << " (" << scale.lengthScale << " per metre, g " << scale.gravity
         << ", coin mass " << scale.mass << ")";
}

inline PhysicsMaterial CoinMaterial() {
    PhysicsMaterial material;
    material.dynamicFriction = 0.4f;
    material.staticFriction = 0.4f;
    material.bounciness = 0.5f;
    return material;
}

inline PhysicsMaterial FloorMaterial() {
    PhysicsMaterial material;
    material.dynamicFriction = 0.6f;
    material.staticFriction = 0.6f;
    material.bounciness = 0.4f;
    return material;
}

// Rotation that lays the coin flat, heads up (its +z axis onto world +y).
inline glm::quat FlatHeadsUp() {
    return glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
}

// A body's pose and velocities, compared to the last bit: two runs that should be the same
// simulation must agree exactly, not only nearly.
struct BodyState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 linearVelocity{0.0f};
    glm::vec3 angularVelocity{0.0f};

    static BodyState Of(const BodyHandle& body) {
        return {body.Position(), body.Rotation(), body.LinearVelocity(), body.AngularVelocity()};
    }
    float Floats(int i) const {
        const float all[13] = {position.x,       position.y,       position.z,
                               rotation.x,       rotation.y,       rotation.z,
                               rotation.w,       linearVelocity.x, linearVelocity.y,
                               linearVelocity.z, angularVelocity.x, angularVelocity.y,
                               angularVelocity.z};
        return all[i];
    }
    static constexpr int kFloats = 13;
    bool SameBits(const BodyState& other) const {
        for (int i = 0; i < kFloats; ++i) {
            if (std::bit_cast<std::uint32_t>(Floats(i)) !=
                std::bit_cast<std::uint32_t>(other.Floats(i))) {
                return false;
            }
        }
        return true;
    }
    std::string ToString() const {
        std::ostringstream out;
        out.precision(9);
        out << "position (" << position.x << ", " << position.y << ", " << position.z
            << ") rotation (" << rotation.w << ", " << rotation.x << ", " << rotation.y << ", "
            << rotation.z << ") velocity (" << linearVelocity.x << ", " << linearVelocity.y
            << ", " << linearVelocity.z << ") spin (" << angularVelocity.x << ", "
            << angularVelocity.y << ", " << angularVelocity.z << ")";
        return out.str();
    }
};

class CoinWorld {
  public:
    static constexpr std::uint64_t kFloorValue = 1;
    static constexpr std::uint64_t kCoinValue = 2;

    CoinWorld(const CoinScale& scale, float step) : scale(scale), world(MakeSettings(scale, step)) {
        radius = 0.5f * kCoinDiameter * scale.lengthScale;
        thickness = kCoinThickness * scale.lengthScale;
        ColliderSettings floorSettings;
        floorSettings.material = FloorMaterial();
        floorSettings.userValue = kFloorValue;
        floor = world.CreatePlaneCollider(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, floorSettings);
    }

    // Puts the coin's centre at height (world units) with rotation.
    void AddCoin(float height, glm::quat rotation) {
        BodySettings body;
        body.mass = scale.mass;
        body.position = glm::vec3(0.0f, height, 0.0f);
        body.rotation = rotation;
        coin = world.CreateBody(body);
        ColliderSettings settings;
        settings.material = CoinMaterial();
        settings.userValue = kCoinValue;
        coinCollider = world.CreateCylinderCollider(radius, thickness, settings, coin);
    }

    // Height of the coin's lowest point above the floor (negative: sunk into it).
    float LowestPoint() const {
        const glm::vec3 axis = coin.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        const float up = std::abs(axis.y);
        const float sideways = std::sqrt(std::max(0.0f, 1.0f - up * up));
        return coin.Position().y - radius * sideways - 0.5f * thickness * up;
    }

    // How far from flat the coin's axis is, in degrees (0 heads or tails up, 90 on edge).
    float TiltDegrees() const {
        const glm::vec3 axis = coin.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        return glm::degrees(std::acos(std::min(1.0f, std::abs(axis.y))));
    }

    bool AtRest() const {
        return glm::length(coin.LinearVelocity()) < 0.01f &&
               glm::length(coin.AngularVelocity()) < 0.01f;
    }

    CoinScale scale;
    World world;
    float radius = 0.0f;
    float thickness = 0.0f;
    ColliderHandle floor;
    BodyHandle coin;
    ColliderHandle coinCollider;

  private:
    static WorldSettings MakeSettings(const CoinScale& scale, float step) {
        WorldSettings settings;
        settings.gravity = glm::vec3(0.0f, -scale.gravity, 0.0f);
        settings.fixedStep = step;
        return settings;
    }
};

}  // namespace engine::physics::testing
