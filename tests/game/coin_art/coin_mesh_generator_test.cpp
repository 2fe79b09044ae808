#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "game/coin_art/coin_face_generator.h"
#include "game/coin_art/coin_mesh_generator.h"

namespace game::coin_art {
namespace {

using engine::render::FloatImage;
using engine::render::Mesh;
using engine::render::Vertex;

// Vertices at the same place (the copies along creases) become one, so that topology is
// judged on the surface and not on how its normals were split.
std::vector<int> Weld(const Mesh& mesh) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> welded;
    for (const Vertex& v : mesh.Vertices()) {
        auto key = std::make_tuple(std::lround(v.position.x * 1e6), std::lround(v.position.y * 1e6),
                                   std::lround(v.position.z * 1e6));
        welded.push_back(ids.emplace(key, int(ids.size())).first->second);
    }
    return welded;
}

struct MeshFacts {
    int openEdges = 0;        // directed edges without their reverse
    int repeatedEdges = 0;    // directed edges used twice (a fold or a flipped triangle)
    int inwardTriangles = 0;  // triangles whose winding disagrees with their vertex normals
    double volume = 0.0;
    float maxRadius = 0.0f;
    float minEdgeRadius = 1e9f;
    float minZ = 1e9f;
    float maxZ = -1e9f;
};

// bandHalfHeight: vertices no higher than this (and near the edge) belong to the edge band.
MeshFacts Inspect(const Mesh& mesh, float bandHalfHeight) {
    MeshFacts facts;
    std::vector<int> welded = Weld(mesh);
    std::map<std::pair<int, int>, int> edges;
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        int w[3] = {welded[idx[t]], welded[idx[t + 1]], welded[idx[t + 2]]};
        for (int k = 0; k < 3; ++k) ++edges[{w[k], w[(k + 1) % 3]}];
        glm::vec3 a = v[idx[t]].position;
        glm::vec3 b = v[idx[t + 1]].position;
        glm::vec3 c = v[idx[t + 2]].position;
        facts.volume += double(glm::dot(a, glm::cross(b, c))) / 6.0;
        glm::vec3 n = glm::cross(b - a, c - a);
        glm::vec3 vertexNormals = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
        if (glm::length(n) > 1e-12f && glm::dot(n, vertexNormals) <= 0.0f)
            ++facts.inwardTriangles;
    }
    for (const auto& [edge, count] : edges) {
        if (count > 1)
            ++facts.repeatedEdges;
        if (!edges.contains({edge.second, edge.first}))
            ++facts.openEdges;
    }
    for (const Vertex& vertex : v) {
        float radius = glm::length(glm::vec2(vertex.position));
        facts.maxRadius = std::max(facts.maxRadius, radius);
        if (std::abs(vertex.position.z) <= bandHalfHeight && radius > 0.5f * facts.maxRadius) {
            facts.minEdgeRadius = std::min(facts.minEdgeRadius, radius);
        }
        facts.minZ = std::min(facts.minZ, vertex.position.z);
        facts.maxZ = std::max(facts.maxZ, vertex.position.z);
    }
    return facts;
}

TEST(CoinMeshGenerator, ClosedOutwardAndTheAskedSize) {
    CoinFaceDesign lettering;
    lettering.topLegend = "PROOF";
    lettering.bottomLegend = "1999";
    lettering.numeral = "5";
    FloatImage heads = CoinFaceGenerator::Heads(128, lettering);
    FloatImage tails = CoinFaceGenerator::Tails(128, lettering);
    struct Case {
        const char* name;
        CoinMeshSettings settings;
        bool relief;
    };
    CoinMeshSettings plain;
    plain.rings = 12;
    plain.segments = 48;
    CoinMeshSettings reeded = plain;
    reeded.reeds = 30;
    CoinMeshSettings large = plain;
    large.radius = 1.5f;
    large.thickness = 0.2f;
    large.rimHeight = 0.05f;
    large.reliefDepth = 0.04f;
    const std::vector<Case> cases = {{"plain faces", plain, false},
                                     {"relief on both faces", plain, true},
                                     {"reeded edge with relief", reeded, true},
                                     {"larger coin with a low rim", large, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = CoinMeshGenerator::Generate(c.settings, c.relief ? &heads : nullptr,
                                                c.relief ? &tails : nullptr);
        const float bandHalfHeight =
            c.settings.thickness * (0.5f - c.settings.edgeRounding) + 1e-6f;
        MeshFacts facts = Inspect(*mesh, bandHalfHeight);
        EXPECT_EQ(facts.openEdges, 0);
        EXPECT_EQ(facts.repeatedEdges, 0);
        EXPECT_EQ(facts.inwardTriangles, 0);
        const float r = c.settings.radius;
        const float t = c.settings.thickness;
        const double disc = std::numbers::pi * r * r * t;
        // Positive volume means outward winding; the rim and the sunken field take a little off.
        EXPECT_GT(facts.volume, 0.7 * disc);
        EXPECT_LT(facts.volume, 1.0 * disc);
        EXPECT_NEAR(facts.maxRadius, r, r * 1e-4f);
        EXPECT_NEAR(facts.maxZ - facts.minZ, t, t * 1e-3f);
        if (c.settings.reeds > 0) {
            // Grooves cut into the edge, never deeper than asked.
            EXPECT_LT(facts.minEdgeRadius, r * (1.0f - c.settings.reedDepth * 0.1f));
            EXPECT_GE(facts.minEdgeRadius, r * (1.0f - c.settings.reedDepth) - 1e-5f);
        }
    }
}

TEST(CoinMeshGenerator, ReliefRaisesTheFieldWhereTheMapIsHigh) {
    CoinMeshSettings settings;
    settings.rings = 16;
    settings.segments = 64;
    FloatImage raised = FloatImage::Filled(64, 64, 1, 1.0f);
    auto flat = CoinMeshGenerator::Generate(settings, nullptr, nullptr);
    auto relief = CoinMeshGenerator::Generate(settings, &raised, nullptr);
    // Vertex 0 is the centre of the heads face.
    float rise = relief->Vertices()[0].position.z - flat->Vertices()[0].position.z;
    EXPECT_NEAR(rise, settings.reliefDepth * settings.thickness, 1e-6f);
    // The tails face was given no map and stays flat.
    EXPECT_FLOAT_EQ(relief->Vertices().back().position.z, flat->Vertices().back().position.z);
}

TEST(CoinMeshGenerator, EachFaceReadsUnmirroredFromOutside) {
    // Seen from outside the heads face (+z) the viewer's right is local -x; from outside the
    // tails face it is +x. Either way the right half of the picture is its u > 0.5 half.
    EXPECT_GT(CoinMeshGenerator::FaceUv(-0.3f, 0.0f, 0.6f, true).x, 0.5f);
    EXPECT_GT(CoinMeshGenerator::FaceUv(0.3f, 0.0f, 0.6f, false).x, 0.5f);
    // Up is +y on both faces, and image rows run top first.
    EXPECT_LT(CoinMeshGenerator::FaceUv(0.0f, 0.3f, 0.6f, true).y, 0.5f);
    // The atlas keeps heads in the left half, tails in the right.
    EXPECT_LE(CoinMeshGenerator::AtlasUv({1.0f, 0.5f}, true).x, 0.5f);
    EXPECT_GE(CoinMeshGenerator::AtlasUv({0.0f, 0.5f}, false).x, 0.5f);
}

TEST(CoinMeshGenerator, OutOfRangeSettingsAreClampedAndLogged) {
    engine::core::LogCapture log;
    CoinMeshSettings bad;
    bad.radius = -1.0f;
    bad.thickness = std::nanf("");
    bad.rings = 0;
    auto mesh = CoinMeshGenerator::Generate(bad, nullptr, nullptr);
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->IsEmpty());
    EXPECT_GE(log.Count("CoinMeshGenerator"), 3) << log.Text();
}

}  // namespace
}  // namespace game::coin_art
