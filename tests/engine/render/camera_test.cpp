/*
 * Checks the camera's conventions: left-handed, looking along +z, with screen points in pixels
 * from the bottom left. Projection, LookAt and the way back from a screen point to a ray are
 * checked against each other.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/camera.h"

namespace engine::render {
namespace {

TEST(Camera, LeftHandedLooksAlongItsOwnPlusZ) {
    Camera camera;
    camera.fieldOfView = 60.0f;
    const glm::vec2 viewport(1080, 1920);
    glm::vec3 centre = camera.WorldToScreenPoint({0, 0, 5}, viewport);
    EXPECT_NEAR(centre.x, 540.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 960.0f, 1e-3f);
    // The returned z is the distance along the view direction, so a point behind the camera gets a
    // negative one.
    EXPECT_NEAR(centre.z, 5.0f, 1e-5f);
    // +x is to the right on screen, +y up (pixel origin bottom left).
    EXPECT_GT(camera.WorldToScreenPoint({1, 0, 5}, viewport).x, 540.0f);
    EXPECT_GT(camera.WorldToScreenPoint({0, 1, 5}, viewport).y, 960.0f);
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}, viewport).z, 0.0f);
}

TEST(Camera, LookAtAndScreenRaysAgree) {
    Camera camera;
    camera.position = {0.0f, 5.3f, -8.66f};
    camera.LookAt({0.0f, 0.3f, 0.0f});
    // From the camera to the target is (0, -5, 8.66), about 10 units long.
    EXPECT_NEAR(glm::dot(camera.Forward(), glm::normalize(glm::vec3(0, -5, 8.66f))), 1.0f, 1e-5f);
    EXPECT_NEAR(camera.Right().y, 0.0f, 1e-5f);  // no roll
    EXPECT_GT(camera.Up().y, 0.0f);
    const glm::vec2 viewport(540, 960);
    for (glm::vec3 world : {glm::vec3(0.4f, 0.0f, 0.5f), glm::vec3(-1.0f, 0.2f, 2.0f)}) {
        glm::vec3 screen = camera.WorldToScreenPoint(world, viewport);
        // Dropping the depth leaves a pixel, whose ray must pass through the world point it came
        // from.
        glm::vec3 ray = camera.ScreenPointToDirection(glm::vec2(screen), viewport);
        EXPECT_NEAR(glm::dot(ray, glm::normalize(world - camera.position)), 1.0f, 1e-5f);
    }
}

TEST(Camera, LookingStraightDownStillHasAnUpVector) {
    Camera camera;
    camera.position = {0, 10, 0};
    camera.LookAt({0, 0, 0});
    EXPECT_NEAR(camera.Forward().y, -1.0f, 1e-5f);
    // The view is parallel to the y axis here; a cross product of the two is zero, and normalising
    // that would give NaN.
    EXPECT_FALSE(glm::any(glm::isnan(camera.Up())));
    EXPECT_NEAR(glm::length(camera.Up()), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::render
