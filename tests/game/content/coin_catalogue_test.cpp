#include "game/content/coin_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

#include <glm/glm.hpp>

#include "engine/audio/audio_system.h"
#include "engine/physics/cylinder_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/coin_art/coin_body.h"
#include "game/content/coin_picker.h"
#include "tests/engine/silent_services.h"
#include "tests/engine/test_fixture.h"

namespace game::content {
namespace {

using coin_art::CoinBody;
using coin_art::CoinBodyGenerator;
using coin_art::CoinOutline;
using coin_art::CoinShape;

// Cheap but complete: every feature of the body is made, the faces small.
constexpr coin_art::CoinArtQuality testQuality{64, 8, 96};

struct Topology {
    int openEdges = 0;
    int repeatedEdges = 0;
};

// Vertices at one place (the copies along creases) count as one, so closure is judged on
// the surface, not on how its normals were split.
Topology TopologyOf(const engine::render::Mesh& mesh) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> welded;
    for (const auto& v : mesh.Vertices()) {
        auto key = std::make_tuple(std::lround(v.position.x * 1e6), std::lround(v.position.y * 1e6),
                                   std::lround(v.position.z * 1e6));
        welded.push_back(ids.emplace(key, int(ids.size())).first->second);
    }
    std::map<std::pair<int, int>, int> edges;
    const auto& idx = mesh.Indices();
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        int w[3] = {welded[idx[t]], welded[idx[t + 1]], welded[idx[t + 2]]};
        for (int k = 0; k < 3; ++k) ++edges[{w[k], w[(k + 1) % 3]}];
    }
    Topology result;
    for (const auto& [edge, count] : edges) {
        result.repeatedEdges += count > 1;
        result.openEdges += !edges.contains({edge.second, edge.first});
    }
    return result;
}

// The second moment about the axis per unit area of the outline (circumradius r) less the
// hole: what a flat disc of that outline has as its axial inertia per unit mass.
float AxialInertiaPerMass(const CoinShape& shape, float r, float hole) {
    const int n = 4096;
    double area = 0.0, moment = 0.0;
    std::vector<glm::vec2> p = shape.Points(n);
    for (int i = 0; i < n; ++i) {
        glm::dvec2 a = glm::dvec2(p[std::size_t(i)]) * double(r);
        glm::dvec2 b = glm::dvec2(p[std::size_t((i + 1) % n)]) * double(r);
        double cross = a.x * b.y - a.y * b.x;
        area += cross / 2.0;
        moment += cross / 12.0 * (glm::dot(a, a) + glm::dot(a, b) + glm::dot(b, b));
    }
    const double holeArea = 3.14159265 * hole * hole;
    moment -= holeArea * hole * hole / 2.0;
    area -= holeArea;
    return float(moment / area);
}

class CoinCatalogueTest : public engine::test::EngineTest {
  protected:
    engine::audio::AudioSystem audio{engine::test::SilentAudio()};
    engine::physics::PhysicsScene physics;
};

// Every coin of the catalogue: a closed solid of its own outline and thickness, with its
// hole where the table has one, the table's mass, a positive inertia that agrees with the
// shape, and a collider that matches it (a cylinder when round, a hull of the outline
// otherwise) at the coin's scale.
TEST_F(CoinCatalogueTest, EveryCoinGetsASoundBodyOfItsOwn) {
    const flip::CoinBodyTuning reference;
    std::ostringstream failures;
    for (const CoinInfo& coin : CoinCatalogue::Imported()) {
        std::ostringstream f;
        const CoinBody body = CoinBodyGenerator::Make(coin.body, testQuality);
        ASSERT_TRUE(body.look.mesh) << coin.uniqueID;
        const Topology topology = TopologyOf(*body.look.mesh);
        if (topology.openEdges || topology.repeatedEdges)
            f << " open edges " << topology.openEdges << ", repeated " << topology.repeatedEdges;

        // Mass in grams, carried into the game's unit (the reference coin's mass is 1).
        const flip::CoinBodyTuning tuning = CoinCatalogue::BodyTuning(coin, reference);
        const float grams = tuning.mass / reference.mass * CoinBodyGenerator::referenceWeight;
        if (std::abs(grams - coin.weight) > 0.02f * coin.weight)
            f << " mass " << grams << " g of " << coin.weight;

        const coin_art::CoinMassProperties& mass = body.mass;
        const glm::vec3 i = mass.inertiaPerMass;
        if (!(mass.volume > 0.0) || !(i.x > 0.0f && i.y > 0.0f && i.z > 0.0f))
            f << " volume " << mass.volume << " inertia " << i.x << " " << i.y << " " << i.z;
        // The faces' different relief may shift it a little; the physics takes the body's
        // origin as its centre, which is right to a few hundredths of the thickness.
        if (glm::length(mass.centroid) > 0.02f * body.settings.thickness)
            f << " centre of mass off the origin by " << glm::length(mass.centroid);
        // A thin disc turns hardest about its axis; against a flat plate of its outline the
        // mesh's rim and relief move the axial inertia by a few per cent at most.
        const float flat = AxialInertiaPerMass(body.settings.shape, body.settings.radius,
                                               body.settings.holeRadius);
        if (std::abs(i.z / flat - 1.0f) > 0.08f || i.z <= i.x)
            f << " axial inertia " << i.z << " (a flat plate's " << flat << ", across " << i.x
              << ")";

        // Outline and hole: the outermost points reach the circumradius; nothing lies inside
        // the hole and its wall stands at its radius; a coin without one has its centre.
        float outer = 0.0f, inner = 1e9f;
        for (const auto& v : body.look.mesh->Vertices()) {
            const float rho = glm::length(glm::vec2(v.position));
            outer = std::max(outer, rho);
            inner = std::min(inner, rho);
        }
        if (std::abs(outer / body.settings.radius - 1.0f) > 0.01f)
            f << " reaches " << outer << " of a radius " << body.settings.radius;
        const float hole =
            coin.body.holeDiameter > 0.0f
                ? CoinBodyGenerator::unitRadius * coin.body.holeDiameter / coin.body.diameter
                : 0.0f;
        if (std::abs(inner - hole) > 1e-4f)
            f << " innermost vertex at " << inner << ", hole radius " << hole;

        // The body in the world: its collider's kind and the inertia the physics gives it.
        engine::scene::Object* object = CoinCatalogue::CreateBody(coin, reference);
        app.runFrames(1);
        auto* rb = object->GetComponent<engine::physics::Rigidbody>();
        const bool round = coin.body.outline == CoinOutline::ROUND;
        const bool cylinder = object->GetComponent<engine::physics::CylinderCollider>() != nullptr;
        auto* hull = object->GetComponent<engine::physics::MeshCollider>();
        if (round != cylinder || round == (hull != nullptr))
            f << " collider: cylinder " << cylinder << ", hull " << (hull != nullptr);
        const float scale = object->transform().localScale().x;
        if (std::abs(scale - coin.diameter / CoinBodyGenerator::referenceDiameter) > 1e-5f)
            f << " scale " << scale;
        if (rb && rb->body().IsValid()) {
            const glm::vec3 physics = rb->body().LocalInertia() / rb->mass();
            const glm::vec3 mesh = i * scale * scale;
            for (int axis = 0; axis < 3; ++axis) {
                if (std::abs(physics[axis] / mesh[axis] - 1.0f) > 0.15f)
                    f << " physics inertia[" << axis << "] " << physics[axis] << ", the mesh's "
                      << mesh[axis];
            }
        } else {
            f << " no physics body";
        }
        engine::scene::Destroy(object);
        app.runFrames(1);
        if (!f.str().empty())
            failures << coin.uniqueID << ":" << f.str() << "\n";
    }
    EXPECT_TRUE(failures.str().empty()) << failures.str();
}

// Thumbnails show the coin's own outline, hole and metals, and nothing around them.
TEST_F(CoinCatalogueTest, ThumbnailsShowTheCoinsOutlineHoleAndMetals) {
    const int size = 64;
    auto alpha = [&](const engine::render::Image& image, float x, float y) {
        // x, y in the unit disc, y up.
        const int px = std::clamp(int((x * 0.5f + 0.5f) * size), 0, size - 1);
        const int py = std::clamp(int((0.5f - y * 0.5f) * size), 0, size - 1);
        return int(image.At(px, py)[3]);
    };
    for (const char* id : {"jpn_5_yen", "aus_50_cents", "deu_2_euro"}) {
        const CoinInfo* coin = CoinCatalogue::Find(id);
        ASSERT_NE(coin, nullptr) << id;
        const CoinBody body = CoinBodyGenerator::Make(coin->body, testQuality);
        const engine::render::Image heads =
            CoinBodyGenerator::Thumbnail(coin->body, body, true, size);
        ASSERT_EQ(heads.width, size);
        EXPECT_EQ(alpha(heads, 0.99f, 0.99f), 0) << id << ": a corner of the picture";
        EXPECT_EQ(alpha(heads, 0.0f, 0.6f), 255) << id << ": inside the face";
        const bool holed = coin->body.holeDiameter > 0.0f;
        EXPECT_EQ(alpha(heads, 0.0f, 0.0f), holed ? 0 : 255) << id << ": the centre";
    }
    // The twelve-sided coin's picture stops at its flats: transparent between two corners
    // just inside the circle through them.
    const CoinInfo* dodecagon = CoinCatalogue::Find("aus_50_cents");
    const CoinBody body = CoinBodyGenerator::Make(dodecagon->body, testQuality);
    const engine::render::Image image =
        CoinBodyGenerator::Thumbnail(dodecagon->body, body, false, 256);
    const float between = 1.5707963f + 3.14159265f / 12.0f;  // halfway from the top corner
    const int px = int((0.985f * std::cos(between) * 0.5f + 0.5f) * 256);
    const int py = int((0.5f - 0.985f * std::sin(between) * 0.5f) * 256);
    EXPECT_EQ(int(image.At(px, py)[3]), 0);
    // A bimetallic coin: the core's colour differs from the ring's.
    const CoinInfo* euro = CoinCatalogue::Find("deu_2_euro");
    const CoinBody euroBody = CoinBodyGenerator::Make(euro->body, testQuality);
    const engine::render::Image euroImage =
        CoinBodyGenerator::Thumbnail(euro->body, euroBody, true, 128);
    const std::uint8_t* core = euroImage.At(64, 64);
    const std::uint8_t* ring = euroImage.At(64, 6);
    EXPECT_GT(std::abs(int(core[2]) - int(ring[2])) + std::abs(int(core[0]) - int(ring[0])), 20);
}

// The reference coin's body is the tuned one bit for bit, so its flips replay unchanged.
TEST_F(CoinCatalogueTest, TheReferenceCoinKeepsItsTunedBody) {
    const CoinInfo* quarter = CoinCatalogue::Find("usa_washington_quarter");
    ASSERT_NE(quarter, nullptr);
    flip::CoinBodyTuning reference;
    reference.mass = 1.25f;  // whatever the tuning file says
    const flip::CoinBodyTuning tuning = CoinCatalogue::BodyTuning(*quarter, reference);
    EXPECT_EQ(tuning.mass, reference.mass);
    EXPECT_EQ(tuning.thickness, reference.thickness);
    EXPECT_EQ(tuning.diameter, reference.diameter);
    EXPECT_TRUE(tuning.hull.empty());
    EXPECT_EQ(CoinCatalogue::BodyScale(*quarter), 1.0f);
    EXPECT_EQ(CoinCatalogue::Find("no_such_coin"), nullptr);
}

// Sizes against the reference: a larger, thicker, heavier coin is all three in the body.
TEST_F(CoinCatalogueTest, BodiesScaleWithTheirCoins) {
    const flip::CoinBodyTuning reference;
    struct Case {
        const char* id;
        float scale;
        float thickness;  // world units at its scale (1 unit = 20 mm)
        float mass;       // game units
    };
    for (const Case& c : {Case{"usa_morgan_dollar", 38.1f / 24.26f, 0.0f, 26.73f / 5.67f},
                          Case{"deu_1_cent", 16.25f / 24.26f, 1.67f / 20.0f, 2.30f / 5.67f},
                          Case{"gbr_50_pence", 27.3f / 24.26f, 1.78f / 20.0f, 8.0f / 5.67f}}) {
        const CoinInfo* coin = CoinCatalogue::Find(c.id);
        ASSERT_NE(coin, nullptr) << c.id;
        const flip::CoinBodyTuning tuning = CoinCatalogue::BodyTuning(*coin, reference);
        EXPECT_NEAR(CoinCatalogue::BodyScale(*coin), c.scale, 1e-5f) << c.id;
        if (c.thickness > 0.0f) {
            EXPECT_NEAR(tuning.thickness * c.scale, c.thickness, 1e-5f) << c.id;
        }
        EXPECT_NEAR(tuning.mass, c.mass, 1e-4f) << c.id;
    }
    // The curved-sided heptagon: as wide as its table diameter in every direction.
    const CoinInfo* heptagon = CoinCatalogue::Find("gbr_50_pence");
    const std::vector<glm::vec3> hull = CoinCatalogue::BodyTuning(*heptagon, reference).hull;
    ASSERT_FALSE(hull.empty());
    for (float a = 0.0f; a < 3.14159f; a += 0.1f) {
        const glm::vec2 d(std::cos(a), std::sin(a));
        float lo = 1e9f, hi = -1e9f;
        for (const glm::vec3& p : hull) {
            lo = std::min(lo, glm::dot(glm::vec2(p), d));
            hi = std::max(hi, glm::dot(glm::vec2(p), d));
        }
        EXPECT_NEAR(hi - lo, reference.diameter, 0.01f * reference.diameter) << "at " << a;
    }
}

// A stored coin the catalogue lacks is looked up, logged and not found; the flip then starts
// on the first entry.
TEST_F(CoinCatalogueTest, AnIdTheCatalogueLacksIsLogged) {
    engine::scene::Object* object = Make("CoinPicker");
    object->SetActive(false);
    auto* picker = object->AddComponent<CoinPicker>();
    picker->coinInfos = CoinCatalogue::Imported();
    object->SetActive(true);
    EXPECT_EQ(picker->IndexOf("usa_washington_quarter"), 0);
    EXPECT_EQ(picker->IndexOf("xyz_coin"), -1);
    EXPECT_TRUE(log.Contains("DID NOT FIND: xyz_coin")) << log.Text();
}

}  // namespace
}  // namespace game::content
