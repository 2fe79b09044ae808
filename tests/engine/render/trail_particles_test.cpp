#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail.h"

namespace engine::render {
namespace {

TEST(Trail, PointsAgeOutAndTheRibbonTapers) {
    Trail trail;
    trail.time = 0.5f;
    trail.startWidth = 0.2f;
    trail.endWidth = 0.0f;
    trail.startColor = {1, 1, 1, 0.5f};
    for (int i = 0; i <= 10; ++i) {
        trail.Update({float(i) * 0.1f, 1.0f, 0.0f}, float(i) * 0.1f);
    }
    // Points older than half a second are gone: those from t = 0.5 on remain.
    EXPECT_EQ(trail.PointCount(), 6u);
    Mesh mesh;
    trail.BuildMesh(mesh, {0.5f, 1.0f, -10.0f}, 1.0f);
    ASSERT_EQ(mesh.Vertices().size(), 12u);
    EXPECT_EQ(mesh.TriangleCount(), 10u);
    const auto& v = mesh.Vertices();
    // The head (newest, last pair) is full width with the head's alpha; the tail is narrower.
    EXPECT_NEAR(glm::distance(v[10].position, v[11].position), 0.2f, 1e-4f);
    EXPECT_NEAR(v[10].color.a, 0.5f, 1e-5f);
    EXPECT_LT(glm::distance(v[0].position, v[1].position), 0.05f);
}

TEST(Trail, AYoungRibbonFadesInBehindItsHeadAndOutAtItsTail) {
    // A tenth of a second of a two-second trail: no point is near its age limit, yet both
    // ends fade to nothing.
    Trail trail;
    trail.time = 2.0f;
    trail.startColor = {1, 1, 1, 0.8f};
    trail.endColor = {1, 1, 1, 0.0f};
    trail.headFadeLength = 0.3f;
    trail.tailFadeShare = 0.25f;
    for (int i = 0; i <= 10; ++i) trail.Update({0.0f, float(i) * 0.1f, 0.0f}, float(i) * 0.01f);
    Mesh mesh;
    trail.BuildMesh(mesh, {0.0f, 0.5f, -10.0f}, 0.1f);
    const auto& v = mesh.Vertices();
    ASSERT_EQ(v.size(), 22u);
    // Pairs from the tail (first) to the head (last), a tenth of a unit apart.
    auto alpha = [&](int pair) { return v[std::size_t(pair) * 2].color.a; };
    EXPECT_FLOAT_EQ(alpha(10), 0.0f) << "the head";
    EXPECT_FLOAT_EQ(alpha(0), 0.0f) << "the tail";
    EXPECT_GT(alpha(5), 0.75f) << "the middle";
    // Rising over the last quarter (0.25 units) and falling over the 0.3 units at the head.
    for (int pair = 1; pair <= 3; ++pair) EXPECT_LT(alpha(pair - 1), alpha(pair)) << pair;
    for (int pair = 8; pair <= 10; ++pair) EXPECT_LT(alpha(pair), alpha(pair - 1)) << pair;
}

TEST(Trail, ClearLeavesNothingToJoinTheNextPosition) {
    Trail trail;
    trail.Update({0, 0, 0}, 0.0f);
    trail.Update({1, 0, 0}, 0.05f);
    trail.Clear();
    trail.Update({50, 0, 0}, 0.1f);
    Mesh mesh;
    trail.BuildMesh(mesh, {0, 0, -10}, 0.1f);
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_EQ(trail.PointCount(), 1u);
}

TEST(ParticleSystem, EmitsAtItsRateAndReplaysFromASeed) {
    auto run = [] {
        core::Random::Seed(42);
        ParticleSystem particles;
        particles.settings.emissionRate = 10.0f;
        particles.settings.lifetime = 10.0f;
        particles.Play();
        for (int i = 0; i < 100; ++i) particles.Update(0.01f);
        Camera camera;
        camera.position = {0, 0, -5};
        Mesh mesh;
        particles.BuildMesh(mesh, camera);
        return std::make_pair(particles.ParticleCount(),
                              mesh.Vertices().empty() ? glm::vec3(0) : mesh.Vertices()[0].position);
    };
    auto [count, first] = run();
    EXPECT_NEAR(double(count), 10.0, 1.0);  // one second at ten a second
    EXPECT_EQ(run().second, first);

    ParticleSystem capped;
    capped.settings.maxParticles = 5;
    capped.Emit(20);
    EXPECT_EQ(capped.ParticleCount(), 5u);
    capped.settings.lifetime = 0.5f;
    capped.Update(0.6f);
    EXPECT_EQ(capped.ParticleCount(), 0u);
}

}  // namespace
}  // namespace engine::render
