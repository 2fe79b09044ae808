#pragma once
// A simple particle system: particles born in a box at a steady rate, moving with a random
// velocity and a constant acceleration, drawn as camera-facing quads that can stretch along
// their velocity (wind streaks). Draws go through engine::core::Random.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"

namespace engine::render {

struct ParticleSettings {
    /// Particles born per second while playing.
    float emissionRate = 20.0f;
    /// Seconds each particle lives.
    float lifetime = 1.5f;
    /// Birth region, in the system's space.
    glm::vec3 boxCenter{0.0f};
    glm::vec3 boxSize{1.0f};
    /// Each component drawn uniformly between the two.
    glm::vec3 velocityMin{-0.1f, 0.5f, -0.1f};
    glm::vec3 velocityMax{0.1f, 1.0f, 0.1f};
    glm::vec3 acceleration{0.0f};
    float startSize = 0.1f;
    float endSize = 0.1f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Extra length along the velocity per unit of speed (0: round sprites).
    float stretch = 0.0f;
    /// Births beyond this many live particles are skipped.
    int maxParticles = 500;
};

class ParticleSystem {
  public:
    ParticleSettings settings;

    void Play() { playing = true; }
    /// Stops births; living particles finish their lives.
    void Stop() { playing = false; }
    bool IsPlaying() const { return playing; }
    /// Adds count particles at once (bounded by maxParticles).
    void Emit(int count);
    /// Advances every particle by dt seconds and births new ones while playing.
    void Update(float dt);
    void Clear();
    std::size_t ParticleCount() const { return particles.size(); }
    /// Fills mesh with one quad per particle facing camera (uv 0..1 per quad, vertex colour).
    void BuildMesh(Mesh& mesh, const Camera& camera) const;

  private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
    };
    std::vector<Particle> particles;
    bool playing = false;
    float emitDebt = 0.0f;
};

}  // namespace engine::render
