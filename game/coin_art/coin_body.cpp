#include "game/coin_art/coin_body.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/glm.hpp>

#include "game/coin_art/metal_palette.h"

namespace game::coin_art {

namespace {

// The rim's width on the reference coin, as a share of the radius.
constexpr float rimShare = 0.075f;
// Reeds cut this deep (share of the radius); scallops deeper, letters as deep as reeds.
constexpr float reedDepthShare = 0.004f;
constexpr float scallopDepthShare = 0.010f;
// Hull samples along each curved side of an outline.
constexpr int hullSamplesPerSide = 8;

// The leading number of a face value ("25 CENTS" -> "25"), else the whole text.
std::string Numeral(const std::string& denomination) {
    std::size_t end = 0;
    while (
        end < denomination.size() &&
        (std::isdigit(static_cast<unsigned char>(denomination[end])) || denomination[end] == '.'))
        ++end;
    return end > 0 ? denomination.substr(0, end) : denomination;
}

std::string Unit(const std::string& denomination) {
    std::string numeral = Numeral(denomination);
    if (numeral.size() == denomination.size())
        return "";
    std::size_t start = numeral.size();
    while (start < denomination.size() && denomination[start] == ' ') ++start;
    return denomination.substr(start);
}

}  // namespace

float CoinBodyGenerator::ScaleOf(const CoinFacts& facts) {
    return facts.diameter > 0.0f ? facts.diameter / referenceDiameter : 1.0f;
}

float CoinBodyGenerator::BodyThickness(const CoinFacts& facts) {
    return unitThickness * (facts.thickness / referenceThickness) / ScaleOf(facts);
}

CoinMeshSettings CoinBodyGenerator::MeshSettings(const CoinFacts& facts,
                                                 const CoinArtQuality& quality) {
    CoinMeshSettings s;
    s.shape = CoinShape::Of(facts);
    // The table's diameter is across the corners, or the width of a curved-sided outline.
    s.radius = unitRadius / s.shape.HalfDiameter();
    s.thickness = BodyThickness(facts);
    s.rimWidth = rimShare;
    s.rings = quality.rings;
    s.segments = quality.segments;
    s.holeRadius =
        facts.holeDiameter > 0.0f ? unitRadius * facts.holeDiameter / facts.diameter : 0.0f;
    switch (facts.edge) {
        case CoinEdge::PLAIN:
            break;
        case CoinEdge::REEDED:
            s.reeds = facts.reeds;
            break;
        case CoinEdge::INTERRUPTED:
            s.reeds = facts.reeds;
            s.reedSections = facts.sections;
            s.edgeLettering = facts.edgeText;
            break;
        case CoinEdge::LETTERED:
            s.reeds = facts.reeds;
            s.edgeLettering = facts.edgeText.empty() ? std::string("*") : facts.edgeText;
            break;
        case CoinEdge::SCALLOPED:
            s.reeds = facts.reeds;
            s.reedDepth = scallopDepthShare;
            break;
    }
    if (facts.edge != CoinEdge::SCALLOPED)
        s.reedDepth = reedDepthShare;
    return s;
}

CoinFaceDesign CoinBodyGenerator::HeadsDesign(const CoinFacts& facts) {
    CoinFaceDesign design;
    const CoinShape shape = CoinShape::Of(facts);
    design.fieldRadius = shape.Inscribed() * (1.0f - rimShare);
    design.topLegend = facts.legend;
    design.bottomLegend = facts.year;
    design.motif = facts.motif;
    design.language = facts.legendLanguage.empty() ? "en" : facts.legendLanguage;
    design.turned = facts.turned;
    design.holeRadius = facts.holeDiameter > 0.0f
                            ? facts.holeDiameter / facts.diameter * shape.HalfDiameter()
                            : 0.0f;
    return design;
}

CoinFaceDesign CoinBodyGenerator::TailsDesign(const CoinFacts& facts) {
    CoinFaceDesign design = HeadsDesign(facts);
    design.topLegend = Unit(facts.denomination);
    design.bottomLegend = "";
    design.language = "en";
    design.numeral = Numeral(facts.denomination);
    design.motif = CoinMotif::WREATH;
    design.turned = false;
    return design;
}

CoinMetal CoinBodyGenerator::Metal(const CoinFacts& facts) {
    CoinMetal metal;
    metal.core = MetalPalette::BaseColor(facts.alloy);
    metal.roughness = MetalPalette::Roughness(facts.alloy);
    if (!facts.ringAlloy.empty() && facts.coreDiameter > 0.0f) {
        metal.ring = MetalPalette::BaseColor(facts.ringAlloy);
        metal.coreRadius =
            facts.coreDiameter / facts.diameter * CoinShape::Of(facts).HalfDiameter();
        // The two metals share one roughness: the ring's, which covers most of the face.
        metal.roughness = MetalPalette::Roughness(facts.ringAlloy);
    } else {
        metal.ring = metal.core;
    }
    return metal;
}

std::vector<glm::vec3> CoinBodyGenerator::HullPoints(const CoinFacts& facts) {
    const CoinShape shape = CoinShape::Of(facts);
    if (shape.kind() == CoinOutline::ROUND)
        return {};
    const float radius = unitRadius / shape.HalfDiameter();
    const float half = 0.5f * BodyThickness(facts);
    const int perSide = shape.kind() == CoinOutline::POLYGON ? 1 : hullSamplesPerSide;
    std::vector<glm::vec3> points;
    for (glm::vec2 p : shape.Points(shape.sides() * perSide)) {
        points.push_back({p.x * radius, p.y * radius, half});
        points.push_back({p.x * radius, p.y * radius, -half});
    }
    return points;
}

CoinBody CoinBodyGenerator::Make(const CoinFacts& facts, const CoinArtQuality& quality) {
    CoinBody body;
    body.settings = MeshSettings(facts, quality);
    body.scale = ScaleOf(facts);
    body.look = CoinLook::Make(body.settings, Metal(facts), HeadsDesign(facts), TailsDesign(facts),
                               quality.faceSize);
    body.hull = HullPoints(facts);
    body.massGrams = facts.weight;
    if (body.look.mesh)
        body.mass = MassPropertiesOf(*body.look.mesh);
    return body;
}

engine::render::Image CoinBodyGenerator::Thumbnail(const CoinFacts& facts, const CoinBody& body,
                                                   bool heads, int size) {
    size = std::clamp(size, 8, 2048);
    engine::render::Image image = engine::render::Image::Filled(size, size, 4, 0);
    const engine::render::FloatImage& relief = heads ? body.look.heads : body.look.tails;
    const CoinMetal metal = Metal(facts);
    const CoinShape& shape = body.settings.shape;
    const float hole = body.settings.holeRadius / body.settings.radius;
    const float rimInner = 1.0f - body.settings.rimWidth;
    const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, 0.6f, 0.8f));
    // A heads face drawn half a turn round (faces turned against each other) is shown upright.
    const float flip = heads && facts.turned ? -1.0f : 1.0f;
    auto heightAt = [&](glm::vec2 p) {
        const float r = glm::length(p);
        const float edge = shape.Radius(std::atan2(p.y, p.x));
        // The rim stands above the field (the relief's own scale: 1 is its tallest point).
        const float rim = r > rimInner * edge ? 1.2f : 0.0f;
        if (relief.IsEmpty())
            return rim;
        return std::max(rim, relief.Sample(0.5f + 0.5f * flip * p.x, 0.5f - 0.5f * flip * p.y));
    };
    const float step = 2.0f / float(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const glm::vec2 p((float(x) + 0.5f) * step - 1.0f, 1.0f - (float(y) + 0.5f) * step);
            const float r = glm::length(p);
            const float edge = shape.Radius(std::atan2(p.y, p.x));
            // A texel of soft edge against the transparent surround.
            const float cover =
                std::clamp((edge - r) / step + 0.5f, 0.0f, 1.0f) *
                (hole > 0.0f ? std::clamp((r - hole) / step + 0.5f, 0.0f, 1.0f) : 1.0f);
            if (cover <= 0.0f)
                continue;
            const float dx =
                heightAt(p + glm::vec2(step, 0.0f)) - heightAt(p - glm::vec2(step, 0.0f));
            const float dy =
                heightAt(p + glm::vec2(0.0f, step)) - heightAt(p - glm::vec2(0.0f, step));
            const glm::vec3 n =
                glm::normalize(glm::vec3(-dx * 0.02f / step, -dy * 0.02f / step, 1.0f));
            const glm::vec3 colour =
                metal.coreRadius > 0.0f && r > metal.coreRadius ? metal.ring : metal.core;
            // Metal: mostly its coloured reflection of the light and a dim room.
            const float diffuse = std::max(0.0f, glm::dot(n, light));
            const glm::vec3 half = glm::normalize(light + glm::vec3(0.0f, 0.0f, 1.0f));
            const float shine = std::pow(std::max(0.0f, glm::dot(n, half)),
                                         2.0f / std::max(0.01f, metal.roughness * metal.roughness));
            const glm::vec3 lit = colour * (0.35f + 0.55f * diffuse) + colour * 0.6f * shine;
            std::uint8_t* px = image.At(x, y);
            for (int c = 0; c < 3; ++c) {
                const float v = std::clamp(lit[c], 0.0f, 1.0f);
                const float srgb =
                    v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
                px[c] = std::uint8_t(std::lround(srgb * 255.0f));
            }
            px[3] = std::uint8_t(std::lround(cover * 255.0f));
        }
    }
    return image;
}

CoinMassProperties CoinBodyGenerator::MassPropertiesOf(const engine::render::Mesh& mesh) {
    // Each triangle with the origin spans a signed tetrahedron; their volumes, first and
    // second moments add up to the solid's.
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    double volume = 0.0;
    glm::dvec3 first(0.0);
    glm::dvec3 second(0.0);  // integrals of x^2, y^2, z^2
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        glm::dvec3 a = v[idx[t]].position;
        glm::dvec3 b = v[idx[t + 1]].position;
        glm::dvec3 c = v[idx[t + 2]].position;
        double det = glm::dot(a, glm::cross(b, c));
        volume += det / 6.0;
        first += det / 24.0 * (a + b + c);
        // Integral of x^2 over the tetrahedron (0, a, b, c).
        second += det / 60.0 * (a * a + b * b + c * c + a * b + b * c + c * a);
    }
    CoinMassProperties result;
    result.volume = volume;
    if (volume <= 0.0)
        return result;
    result.centroid = glm::vec3(first / volume);
    glm::dvec3 s = second / volume;
    result.inertiaPerMass = glm::vec3(float(s.y + s.z), float(s.x + s.z), float(s.x + s.y));
    return result;
}

}  // namespace game::coin_art
