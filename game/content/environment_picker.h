#pragma once
// The environment and floor catalogue with the current choice of each. It lives across scene
// loads; changing the floor gives the floor collider the floor's physics material and tells
// the coin whether it is on ice.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/signal.h"
#include "engine/physics/physics_material.h"
#include "engine/scene/single_instance.h"
#include "engine/scene/ref.h"

namespace game::content {

/// The light an environment brings: its sun or main lamp.
struct EnvironmentLight {
    /// The direction the light travels (from the light toward the scene).
    glm::vec3 direction{0.35f, -0.8f, 0.5f};
    /// Linear colour; intensity scales it.
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 1.6f;
};

/// An authored surrounding.
struct Environment {
    /// Localization key of its name.
    std::string name;
    std::string skyboxAsset;
    std::string reflectionProbeAsset;
    /// The generated surroundings it shows (engine::render::EnvironmentGenerator's kind).
    std::string look = "room";
    EnvironmentLight light;
    /// Tint and contrast given to a low-quality floor while this environment is current.
    glm::vec4 ambientColor{1.0f};
    float floorSaturation = 1.0f;
    /// Exposure of the picture before tonemapping.
    float exposure = 0.6f;
};

/// An authored floor.
struct Floor {
    /// Localization key of its name; the ice floor's is "floor.ice".
    std::string name;
    /// The generated surface it shows (engine::render::SurfaceTextureGenerator's kind name).
    std::string look = "wood";
    std::string floorMatLQAsset;
    std::string floorMatHQAsset;
    /// Template of the floor's coin-sound object.
    std::string coinAudio;
    engine::physics::PhysicsMaterial physicsMaterial;
    float hapticsSharpness = 0.2f;
};

/// The environment catalogue.
class EnvironmentPicker : public engine::scene::SingleInstance<EnvironmentPicker> {
  public:

    std::vector<Environment> environments;
    std::vector<Floor> floors;
    int envIndex = 0;
    int floorIndex = 0;
    /// The last change went forward on its wheel.
    bool isNext = true;
    /// The environment chooser is open.
    bool envMenuOpen = false;
    /// The floor's collider under the coin, which takes each floor's physics material.
    engine::scene::Ref<engine::scene::Object> floorCollider;
    /// The coin-sound object of the current floor.
    engine::scene::Ref<engine::scene::Object> curCoinAudio;
    /// The floor applied last, -1 before one.
    int appliedFloor = -1;
    int appliedEnvironment = -1;

    void NextEnv();
    void PrevEnv();
    void NextFloor();
    void PrevFloor();
    /// Loads and applies the environment at envIndex.
    void ChangeEnvironment();
    /// Loads and applies the floor at floorIndex.
    void ChangeFloor();
    /// Queues every floor material and environment asset for background loading.
    void LoadAllEnvInBackground();
    void EnvMenuOpened() { envMenuOpen = true; }
    void EnvMenuLeft() { envMenuOpen = false; }
    /// The floor at floorIndex (a default floor when there is none).
    Floor CurrentFloor() const;
    /// The environment at envIndex (a default environment when there is none).
    Environment CurrentEnvironment() const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::vector<engine::core::Connection> connections;
    void ApplyFloor(int index);
    void ApplyEnvironment(int index);
};

}  // namespace game::content
