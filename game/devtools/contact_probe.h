#pragma once
// Collects the coin's contacts as the physics delivers them, for the physics overlay: where
// the coin touches, how hard, and when (the overlay shows the last step's points).

#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace game::devtools {

/// One contact point of the coin.
struct ProbedContact {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float impulse = 0.0f;
    /// Game time of the fixed step that reported it.
    float fixedTime = 0.0f;
};

/// Put on the coin body; keeps the contacts of its latest step only.
class ContactProbe : public engine::scene::Component {
  public:
    /// The contacts of the latest step that had any, and that step's time.
    const std::vector<ProbedContact>& Contacts() const { return contacts; }
    /// Whether the latest contacts are from the step just run (else the coin is airborne).
    bool Touching() const;

    void OnCollisionEnter(const engine::scene::Collision& collision) override { Add(collision); }
    void OnCollisionStay(const engine::scene::Collision& collision) override { Add(collision); }

  private:
    void Add(const engine::scene::Collision& collision);
    std::vector<ProbedContact> contacts;
};

}  // namespace game::devtools
