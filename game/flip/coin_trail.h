#pragma once
// The light trail behind the coin in flight. Its head fades in with the coin's speed, from
// invisible below minVel to full above maxVel, easing over about a fifth of a second so a
// bounce does not make it flicker; it follows the coin's position every frame. When a new
// coin body replaces the old one the trail is erased, so no ribbon joins the two.

#include <glm/glm.hpp>

#include "engine/physics/rigidbody.h"
#include "engine/render/trail.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game::tuning {
class Tuning;
}

namespace game::flip {

using tuning::Tuning;

/// The coin's trail: a component on its own object, which it moves onto the coin.
class CoinTrail : public engine::scene::Component {
  public:
    /// The tuning file holding the trail's look (keys "trail.*").
    static constexpr const char* TUNING_FILE = "coin_trail.txt";
    /// Rate per second at which the head's alpha eases toward its target.
    static constexpr float alphaEaseRate = 5.0f;

    CoinTrail() = default;
    /// Takes the trail's look from tuning before waking.
    explicit CoinTrail(const Tuning& tuning) { ApplyTuning(tuning); }
    /// Overwrites the look that tuning has good values for ("trail.time", "trail.startWidth",
    /// "trail.endWidth", "trail.minVertexDistance", "trail.headFadeLength",
    /// "trail.tailFadeShare", "minVel", "maxVel").
    void ApplyTuning(const Tuning& tuning);

    /// The coin body followed (set by the hand-over of each new coin body).
    engine::scene::Ref<engine::scene::Object> coinTransform;
    /// The coin body's rigid body, whose velocity fades the trail; while unset the speed is
    /// measured from coinTransform's movement over the frame.
    engine::scene::Ref<engine::physics::Rigidbody> coinRB;
    /// The ribbon itself; the renderer builds its mesh every frame.
    engine::render::Trail trailRenderer;
    /// The alpha the head eases toward: the speed mapped from [minVel, maxVel] onto [0, 1].
    float targetTrailAlpha = 0.0f;
    /// Speed range of the fade, units per second.
    float minVel = 1.0f;
    float maxVel = 5.0f;
    /// Colour at the trail's head; its alpha is the eased one.
    glm::vec4 trailColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Colour of a freshly made trail at both ends, and of its tail.
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};

    /// Erases the trail at once (a new coin body replaces the old one).
    void ClearTrailRenderer() { trailRenderer.Clear(); }
    /// The speed the trail read last frame, units per second.
    float lastSpeed() const { return speed; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    float CoinSpeed(glm::vec3 position, float dt);

    float speed = 0.0f;
    glm::vec3 lastPosition{0.0f};
    bool hasLastPosition = false;
};

/// Creates the trail's object ("CoinTrail") in the current world with its tuning file and
/// returns the component (nullptr with a log line when there is no world).
CoinTrail* CreateCoinTrail();

}  // namespace game::flip
