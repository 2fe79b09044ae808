#pragma once
// The product's title with a slowly turning reflection: after every frame's updates the
// reflection's Euler angles advance by rotSpeed degrees per second and become the title's
// environment matrix (rotation applied z, then x, then y; no translation, unit scale). The
// interface draws flat colour, so the matrix moves a soft sheen across the letters: the
// sheen's place along the title follows where the matrix turns the view direction.

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace engine::ui {
class Element;
class Image;
class Label;
}

namespace game::ui::menus {

class TossmereTitle : public engine::scene::Component {
  public:
    /// The title label and its sheen (made on its parent when the title starts).
    engine::ui::Label* title = nullptr;
    engine::ui::Image* sheen = nullptr;
    /// Where the title is placed: a parent element (null: the interface canvas's root).
    engine::ui::Element* parent = nullptr;
    glm::vec4 curRot{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 rotSpeed{10.0f, 5.5f, -8.0f, 0.0f};
    /// The matrix the reflection is drawn with.
    glm::mat4 envMatrix{1.0f};

    /// Makes the environment matrix from Euler angles in degrees (x, y, z of rotation).
    void UpdateEnvMapMatrix(glm::vec4 rotation);
    /// The rotation matrix for Euler angles in degrees, applied z, then x, then y.
    static glm::mat4 EnvMatrix(glm::vec3 degrees);

    static constexpr const char* TITLE = "Tossmere";

  protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace game::ui::menus
