#include "game/flip/coin_template.h"

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/cylinder_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "game/flip/coin.h"
#include "game/flip/coin_audio.h"
#include "game/tuning/tuning.h"

namespace game::flip {

namespace {

// The child that carries the coin's blob shadow (the renderer draws it on the floor under
// the coin).
constexpr const char* kShadowHolderName = "ShadowHolder";

void ApplyMaterial(const Tuning& tuning, const std::string& prefix,
                   engine::physics::PhysicsMaterial& material) {
    tuning.Apply(prefix + "dynamicFriction", material.dynamicFriction);
    tuning.Apply(prefix + "staticFriction", material.staticFriction);
    tuning.Apply(prefix + "bounciness", material.bounciness);
}

}  // namespace

void CoinBodyTuning::Apply(const Tuning& tuning) {
    tuning.Apply("coin.diameter", diameter);
    tuning.Apply("coin.thickness", thickness);
    tuning.Apply("coin.mass", mass);
    ApplyMaterial(tuning, "coin.", material);
    tuning.Apply("coin.rollingFriction", rollingFriction);
    tuning.Apply("coin.spinningFriction", spinningFriction);
    tuning.Apply("coin.rimRollingResistance", rimRollingResistance);
    tuning.Apply("coin.linearDamping", linearDamping);
    tuning.Apply("coin.angularDamping", angularDamping);
    tuning.Apply("coin.maxWhirAngularVel", maxWhirAngularVel);
    tuning.Apply("coin.maxSpinAngularVel", maxSpinAngularVel);
    tuning.Apply("coin.maxRollAngularVel", maxRollAngularVel);
    tuning.Apply("coin.maxSlideVel", maxSlideVel);
    tuning.Apply("coin.isVerbose", isVerbose);
    tuning.Apply("coin.tiltedBelow", tiltedBelow);
    tuning.Apply("coin.flatAbove", flatAbove);
    tuning.Apply("coin.slideSpeed", slideSpeed);
    tuning.Apply("coin.slideAngularSpeed", slideAngularSpeed);
    tuning.Apply("coin.fizzleAngularSpeed", fizzleAngularSpeed);
    tuning.Apply("coin.fizzleStayTime", fizzleStayTime);
    tuning.Apply("coin.stillAngularSpeed", stillAngularSpeed);
    tuning.Apply("coin.stillSpeed", stillSpeed);
}

// The coin's and the floor's values share one file: read it and apply it to a fresh T.
template <class T>
T LoadFromCoinFile() {
    Tuning tuning;
    tuning.Load(coinTuningFile);
    T result;
    result.Apply(tuning);
    return result;
}

CoinBodyTuning CoinBodyTuning::Load() { return LoadFromCoinFile<CoinBodyTuning>(); }

void FloorTuning::Apply(const Tuning& tuning) {
    ApplyMaterial(tuning, "floor.", material);
    tuning.Apply("floor.rollingFriction", rollingFriction);
    tuning.Apply("floor.spinningFriction", spinningFriction);
}

FloorTuning FloorTuning::Load() { return LoadFromCoinFile<FloorTuning>(); }

engine::scene::Object* CreateCoinBody(const CoinBodyTuning& tuning, glm::vec3 position,
                                      glm::quat rotation, float scale) {
    if (!engine::scene::World::Current()) {
        engine::core::LogError("CreateCoinBody: no world to create the coin body in");
        return nullptr;
    }
    if (!(scale > 0.0f)) {
        engine::core::LogWarning("CreateCoinBody: scale " + std::to_string(scale) +
                                 " is not positive; using 1");
        scale = 1.0f;
    }
    engine::scene::Object* object = engine::scene::CreateObject("Coin");
    engine::scene::Transform& transform = object->transform();
    transform.SetPositionAndRotation(position, rotation);
    transform.SetLocalScale(glm::vec3(scale));

    // The body first, so the collider attaches to it when it wakes and the body's inertia is
    // the true cylinder's (the margin-inflated one makes a small coin hardly turn on impact).
    auto* body = object->AddComponent<engine::physics::Rigidbody>();
    body->SetMass(tuning.mass);
    body->SetDrag(tuning.linearDamping);
    body->SetAngularDrag(tuning.angularDamping);
    // The size is the coin's at scale 1; the collider scales it by the transform's scale.
    engine::physics::Collider* collider = nullptr;
    if (tuning.hull.empty()) {
        auto* cylinder = object->AddComponent<engine::physics::CylinderCollider>();
        cylinder->SetSize(0.5f * tuning.diameter, tuning.thickness);
        collider = cylinder;
    } else {
        auto* hull = object->AddComponent<engine::physics::MeshCollider>();
        hull->SetPoints(tuning.hull);
        collider = hull;
    }
    collider->SetMaterial(tuning.material);
    collider->SetRollingFriction(tuning.rollingFriction);
    if (tuning.spinningFriction != tuning.rollingFriction && collider->handle().IsValid())
        collider->handle().SetSpinningFriction(tuning.spinningFriction);

    engine::scene::Object* shadow = engine::scene::CreateObject(kShadowHolderName, &transform);

    Coin* coin = object->AddComponent<Coin>();
    coin->rb = body;
    coin->basicCollider = collider;
    coin->physicsMat = collider->material();
    coin->shadowHolder = shadow;
    coin->maxWhirAngularVel = tuning.maxWhirAngularVel;
    coin->maxSpinAngularVel = tuning.maxSpinAngularVel;
    coin->maxRollAngularVel = tuning.maxRollAngularVel;
    coin->maxSlideVel = tuning.maxSlideVel;
    coin->isVerbose = tuning.isVerbose;
    coin->referenceDiameter = tuning.diameter;
    coin->referenceThickness = tuning.thickness;
    coin->tiltedBelow = tuning.tiltedBelow;
    coin->flatAbove = tuning.flatAbove;
    coin->slideSpeed = tuning.slideSpeed;
    coin->slideAngularSpeed = tuning.slideAngularSpeed;
    coin->fizzleAngularSpeed = tuning.fizzleAngularSpeed;
    coin->fizzleStayTime = tuning.fizzleStayTime;
    coin->stillAngularSpeed = tuning.stillAngularSpeed;
    coin->stillSpeed = tuning.stillSpeed;
    coin->rimRollingResistance = tuning.rimRollingResistance;
    const CoinMixer mixer = CoinMixer::Get(engine::audio::AudioSystem::Current());
    coin->collisionSource.SetOutputGroup(mixer.collisionGroup);
    coin->spinSource.SetOutputGroup(mixer.collisionGroup);
    coin->whirSource.SetOutputGroup(mixer.whirGroup);
    coin->collisionSnap = mixer.collisionSnap;
    coin->iceCollisionSnap = mixer.iceCollisionSnap;
    return object;
}

void RegisterCoinTemplate(const CoinBodyTuning& tuning) {
    engine::scene::Templates::Register(coinTemplateName,
                                       [tuning] { return CreateCoinBody(tuning); });
}

}  // namespace game::flip
