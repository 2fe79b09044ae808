/*
 * Simulates particles on the CPU and turns them into a quad mesh. Update moves the living, removes
 * the expired and then calls Emit for the births that are due; BuildMesh only reads the particles
 * and rebuilds the whole mesh for one camera. Call it again after each Update or camera move, or
 * the quads show old positions and facing.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/random.h"

namespace engine::render {

void ParticleSystem::Emit(int count) {
    const ParticleSettings& s = settings;
    for (int i = 0; i < count && int(particles.size()) < s.maxParticles; ++i) {
        Particle p;
        glm::vec3 half = s.boxSize * 0.5f;
        p.position = s.boxCenter + glm::vec3(core::Random::Range(-half.x, half.x),
                                             core::Random::Range(-half.y, half.y),
                                             core::Random::Range(-half.z, half.z));
        p.velocity = glm::vec3(core::Random::Range(s.velocityMin.x, s.velocityMax.x),
                               core::Random::Range(s.velocityMin.y, s.velocityMax.y),
                               core::Random::Range(s.velocityMin.z, s.velocityMax.z));
        p.age = 0.0f;
        particles.push_back(p);
    }
}

void ParticleSystem::Update(float dt) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.0f)) {
        return;
    }
    float life = std::max(settings.lifetime, 1e-3f);
    for (Particle& p : particles) {
        // Velocity changes before position, so the step already uses the new velocity.
        p.velocity += settings.acceleration * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Removing the dead before the births frees their places under maxParticles, and newborns
    // start at age zero.
    std::erase_if(particles, [life](const Particle& p) { return p.age >= life; });
    if (playing) {
        emitDebt += std::max(0.0f, settings.emissionRate) * dt;
        // Only whole particles are born and the fraction is carried over: at rate 20 and dt 0.016
        // each call adds 0.32, so the fourth reaches 1.28, bears one and keeps 0.28. Births
        // refused by the cap are not owed later.
        int births = int(emitDebt);
        emitDebt -= float(births);
        Emit(births);
    }
}

void ParticleSystem::Clear() {
    particles.clear();
    emitDebt = 0.0f;
}

void ParticleSystem::BuildMesh(Mesh& mesh, const Camera& camera) const {
    mesh.SetDynamic(true);
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    vertices.reserve(particles.size() * 4);
    indices.reserve(particles.size() * 6);
    float life = std::max(settings.lifetime, 1e-3f);
    glm::vec3 cameraRight = camera.Right();
    glm::vec3 cameraUp = camera.Up();
    for (const Particle& p : particles) {
        float f = std::clamp(p.age / life, 0.0f, 1.0f);
        float size = settings.startSize + (settings.endSize - settings.startSize) * f;
        glm::vec4 color = settings.startColor + (settings.endColor - settings.startColor) * f;
        glm::vec3 right = cameraRight * (size * 0.5f);
        glm::vec3 up = cameraUp * (size * 0.5f);
        float speed = glm::length(p.velocity);
        if (settings.stretch > 0.0f && speed > 1e-5f) {
            // Streaks: the long side follows the velocity, the short side faces the camera.
            glm::vec3 along = p.velocity / speed;
            glm::vec3 toCamera = glm::normalize(camera.position - p.position);
            glm::vec3 across = glm::cross(along, toCamera);
            // A particle flying straight at or away from the camera has no usable sideways axis,
            // so it keeps the camera-facing quad.
            if (glm::dot(across, across) > 1e-10f) {
                // These are half extents: size 0.1, stretch 0.05 and speed 4 give 0.05 + 0.1, a
                // streak 0.3 long.
                right = along * (size * 0.5f + settings.stretch * speed * 0.5f);
                up = glm::normalize(across) * (size * 0.5f);
            }
        }
        auto base = std::uint32_t(vertices.size());
        const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const glm::vec2& c : corners) {
            Vertex v;
            v.position = p.position + right * (c.x * 2.0f - 1.0f) + up * (c.y * 2.0f - 1.0f);
            v.normal = -camera.Forward();
            v.uv = c;
            v.color = color;
            vertices.push_back(v);
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.Set(std::move(vertices), std::move(indices));
}

}  // namespace engine::render
