/*
 * Computes volume, centroid and inertia for solid shapes of uniform density, with inertia divided
 * by mass so that a caller scales it by the body's mass. The cylinder has a closed formula; the
 * polyhedron is summed in double precision from its faces, then normalised by volume and narrowed
 * to float. Both functions are stateless.
 */
#include "engine/physics/internal/mass_properties.h"

#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>

namespace engine::physics::detail {

glm::vec3 CylinderInertiaPerMass(float radius, float height) {
    // Radius 2 and height 1 give (12 + 1) / 12 = 1.083 across and 2 about z.
    const float across = (3.0f * radius * radius + height * height) / 12.0f;
    return {across, across, 0.5f * radius * radius};
}

PolyhedronMass PolyhedronMassProperties(const std::vector<glm::vec3>& vertices,
                                        const std::vector<std::vector<int>>& faces) {
    // Sum signed tetrahedra (origin, a, b, c) over a fan of each face: the second moments
    // of a tetrahedron with one vertex at the origin are det/120 (sum v v^T + s s^T).
    double volume6 = 0.0;
    glm::dvec3 firstMoment(0.0);
    glm::dmat3 covariance(0.0);
    for (const std::vector<int>& face : faces) {
        if (face.size() < 3) {
            continue;
        }
        // A face of n vertices gives n - 2 triangles, all sharing its first vertex.
        const glm::dvec3 a(vertices[face[0]]);
        for (size_t i = 1; i + 1 < face.size(); ++i) {
            const glm::dvec3 b(vertices[face[i]]);
            const glm::dvec3 c(vertices[face[i + 1]]);
            const double det = glm::dot(a, glm::cross(b, c));
            volume6 += det;
            // A tetrahedron's volume det/6 times its centroid (a + b + c)/4.
            firstMoment += det * (a + b + c) / 24.0;
            const glm::dvec3 s = a + b + c;
            const glm::dmat3 sum = glm::outerProduct(a, a) + glm::outerProduct(b, b) +
                                   glm::outerProduct(c, c) + glm::outerProduct(s, s);
            covariance += (det / 120.0) * sum;
        }
    }
    PolyhedronMass result;
    if (volume6 < 0.0) {
        // Faces wound the other way round: every term changes sign together.
        volume6 = -volume6;
        firstMoment = -firstMoment;
        covariance = -covariance;
    }
    const double volume = volume6 / 6.0;
    // Flat or empty input returns the zeroed result, which also avoids dividing by zero below.
    if (volume <= 0.0) {
        return result;
    }
    result.volume = static_cast<float>(volume);
    result.centroid = glm::vec3(firstMoment / volume);
    const glm::dmat3 perMass = covariance / volume;
    const double trace = perMass[0][0] + perMass[1][1] + perMass[2][2];
    // Inertia about x is yy + zz, the trace less xx: a centred unit cube has 1/12 per axis, giving
    // 3/12 - 1/12 = 1/6.
    const glm::dvec3 diagonal(trace - perMass[0][0], trace - perMass[1][1], trace - perMass[2][2]);
    result.inertiaPerMass = glm::vec3(diagonal);
    const double offDiagonal =
        std::max({std::abs(perMass[0][1]), std::abs(perMass[0][2]), std::abs(perMass[1][2])});
    const double smallest = std::min({diagonal.x, diagonal.y, diagonal.z});
    result.offDiagonalRatio = smallest > 0.0 ? static_cast<float>(offDiagonal / smallest) : 0.0f;
    return result;
}

}  // namespace engine::physics::detail
