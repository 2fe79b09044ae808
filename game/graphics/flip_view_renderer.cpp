#include "game/graphics/flip_view_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/data_folder.h"
#include "engine/render/blob_shadow.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/png_file.h"
#include "engine/render/procedural/environment_generator.h"
#include "engine/scene/world.h"
#include "game/coin_art/coin_body.h"
#include "game/coin_art/metal_palette.h"
#include "game/content/coin_assets.h"
#include "game/content/coin_catalogue.h"
#include "game/content/coin_picker.h"
#include "game/content/environment_assets.h"
#include "game/content/environment_picker.h"
#include "game/content/floor_assets.h"
#include "game/flip/coin.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/coin_trail.h"
#include "game/flip/flip_watch.h"
#include "game/graphics/graphics_detect.h"
#include "game/state/game_data.h"

namespace game::graphics {

using engine::render::BlendMode;
using engine::render::BlobShadow;
using engine::render::Material;
using engine::render::RenderItem;

namespace {

// The reference coin at scale 1 (1 unit = 2 cm): 24.26 mm across, 1.75 mm thick. The coin
// body's transform scales it like the collider.
constexpr float COIN_RADIUS = 1.213f * 0.5f;
constexpr float COIN_THICKNESS = 0.0875f;
// The reference coin's alloy.
constexpr const char* COIN_ALLOY = "cupronickel";
// The reference coin's lettering: the game's name over the portrait, the year below, the
// denomination on tails.
constexpr const char* COIN_TOP_LEGEND = "TOSSMERE";
constexpr const char* COIN_BOTTOM_LEGEND = "2024";
constexpr const char* COIN_NUMERAL = "1";

// The room's main light, from high up behind the camera's usual side, and the exposure
// that keeps the bright window and the ceiling panels from washing the metal out.
constexpr glm::vec3 LIGHT_DIRECTION{0.35f, -0.8f, 0.5f};
constexpr float LIGHT_INTENSITY = 1.6f;
constexpr float EXPOSURE = 0.6f;

// The stand-in drawn before the loader brings the real looks: a plain disc (few rings and
// segments, so it is made in well under a millisecond), a mid-grey floor and an even sky bright
// enough for the metal to read.
constexpr int FALLBACK_COIN_RINGS = 4;
constexpr int FALLBACK_COIN_SEGMENTS = 64;
constexpr glm::vec4 FALLBACK_FLOOR_COLOR{0.32f, 0.31f, 0.30f, 1.0f};
constexpr float FALLBACK_FLOOR_ROUGHNESS = 0.8f;
constexpr int FALLBACK_SKY_SIZE = 4;
constexpr glm::vec3 FALLBACK_SKY_RADIANCE{0.55f, 0.55f, 0.57f};

// Contact shadow: darkness under a coin lying flat, how fast it fades and spreads as the
// coin rises (per unit of height), and its softness on the ground and high above it.
constexpr float SHADOW_OPACITY = 0.9f;
// The shadow reaches this far past the rim of a coin lying flat: a soft dark halo.
constexpr float SHADOW_REACH = 1.3f;
constexpr float SHADOW_FADE_PER_UNIT = 1.2f;
constexpr float SHADOW_SPREAD_PER_UNIT = 0.25f;
constexpr float SHADOW_SOFTNESS_NEAR = 0.4f;
constexpr float SHADOW_SOFTNESS_FAR = 0.9f;

// The inspection backdrop: a wide soft darkening of the table around the lifted coin that
// fades in and out as the backdrop's "Active" flag changes.
constexpr float BACKDROP_RADIUS = 2.4f;
constexpr float BACKDROP_OPACITY = 0.55f;
constexpr float BACKDROP_FADE_RATE = 6.0f;

// The trail's own colour over the vertex colours the component fades.
constexpr glm::vec4 TRAIL_TINT{1.0f, 0.98f, 0.94f, 0.7f};
// Below this head alpha the trail is not drawn at all.
constexpr float TRAIL_MIN_ALPHA = 0.003f;
// The stencil bit the coin leaves where it is drawn: the trail is never drawn over it, so
// the ribbon passes behind the coin even where it is nearer the eye than the coin's far half.
constexpr std::uint8_t COIN_STENCIL = 1;

// Wind streaks of one gust: born around the gust's start, blown across the coin to the
// opposite side of the 2.4-unit circle, for a little longer than the gust's 1.2 s wait.
constexpr float WIND_SECONDS = 1.6f;
constexpr float WIND_MIN_SPEED = 3.5f;
constexpr float WIND_MAX_SPEED = 5.5f;

// Screen effects. The glow starts just under the brightest highlights of the metal; the
// shutter is open half a frame; the coin's spin is smeared over at most this angle per frame
// (beyond it the smear, drawn along straight lines, would leave the coin's outline), which
// still turns a coin spinning dozens of times a second into the blurred disc the eye sees.
constexpr float BLOOM_THRESHOLD = 0.85f;
constexpr float BLOOM_INTENSITY = 0.5f;
constexpr float MOTION_SHUTTER = 0.5f;
constexpr float MAX_SMEAR_ANGLE = 1.2f;
// A camera that jumps farther than this in one frame (or turns more) was cut to a new view,
// not moved: the frame is drawn without its smear.
constexpr float CAMERA_CUT_DISTANCE = 4.0f;
constexpr float CAMERA_CUT_DEGREES = 30.0f;
// The lens: sharp a little in front of and behind the coin. As with a real lens, focusing
// closer makes the field shallower: the blur grows with the aperture over the focus distance,
// so the table just behind the held-up coin softens while in flight (focused three or four
// times farther away) only the far room does. The small kernel blurs up to 0.5 % of the
// screen's height, the large one 1.2 % with twice the taps.
constexpr float FOCUS_RANGE = 0.25f;
constexpr float DOF_APERTURE = 12.0f;
constexpr float DOF_SMALL_RADIUS = 0.005f;
constexpr int DOF_SMALL_TAPS = 12;
constexpr float DOF_LARGE_RADIUS = 0.012f;
constexpr int DOF_LARGE_TAPS = 24;

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

// [SECTION] Quality

FlipViewQuality FlipViewQuality::Highest() {
    return FlipViewQuality{};
}

FlipViewQuality FlipViewQuality::Lowest() {
    FlipViewQuality quality;
    quality.coinFaceSize = 256;
    quality.coinRings = 16;
    quality.coinSegments = 96;
    quality.coinReeds = 48;
    quality.floorTextureSize = 256;
    quality.lowFloorTextureSize = 128;
    quality.environmentSize = 32;
    return quality;
}

// [SECTION] The renderer

FlipViewLooks FlipViewRenderer::ReferenceLooks(const FlipViewQuality& quality) {
    FlipViewLooks looks;
    coin_art::CoinMeshSettings mesh;
    mesh.radius = COIN_RADIUS;
    mesh.thickness = COIN_THICKNESS;
    mesh.rings = quality.coinRings;
    mesh.segments = quality.coinSegments;
    mesh.reeds = quality.coinReeds;
    coin_art::CoinFaceDesign design;
    design.topLegend = COIN_TOP_LEGEND;
    design.bottomLegend = COIN_BOTTOM_LEGEND;
    design.numeral = COIN_NUMERAL;
    looks.coin = coin_art::CoinLook::Make(mesh, coin_art::MetalPalette::BaseColor(COIN_ALLOY),
                                          design, quality.coinFaceSize);
    engine::render::WoodSettings wood;
    wood.size = quality.floorTextureSize;
    looks.floor = engine::render::FloorLook::MakeWood(floorSize, floorTileSize, wood);
    looks.room = engine::render::EnvironmentGenerator::Room(quality.environmentSize);
    return looks;
}

void FlipViewRenderer::ShowLooks(FlipViewLooks looks) {
    if (looks.coin.mesh) {
        coin = std::move(looks.coin);
        coin.material->stencilMark = COIN_STENCIL;
        coinLookID.clear();
    }
    if (looks.floor.material) {
        floor = std::move(looks.floor);
        floorKey.clear();
    }
    if (looks.room) {
        room = std::move(looks.room);
        frame.environment.sky = room;
        frame.environment.reflection = room;
    }
}

FlipViewRenderer::FlipViewRenderer(const FlipViewQuality& quality) : detail(quality) {
    // Nothing is generated here: the loader brings the coin, the floor and the surroundings,
    // and until each is in, a plain stand-in that costs nothing to make is drawn: a smooth
    // disc of the reference coin's metal on a grey floor under an even grey sky.
    coin_art::CoinMeshSettings mesh;
    mesh.radius = COIN_RADIUS;
    mesh.thickness = COIN_THICKNESS;
    mesh.rings = FALLBACK_COIN_RINGS;
    mesh.segments = FALLBACK_COIN_SEGMENTS;
    coin.mesh = coin_art::CoinMeshGenerator::Generate(mesh, nullptr, nullptr);
    coin.material = coin_art::CoinLook::MetalMaterial(coin_art::MetalPalette::BaseColor(COIN_ALLOY),
                                                      coin_art::MetalPalette::Roughness(COIN_ALLOY),
                                                      nullptr, nullptr, nullptr);
    coin.material->stencilMark = COIN_STENCIL;
    floor.mesh = content::FloorAssets::SharedPlane();
    floor.material = std::make_shared<Material>("Standard");
    floor.material->SetColor("_Color", FALLBACK_FLOOR_COLOR);
    floor.material->SetFloat("_Roughness", FALLBACK_FLOOR_ROUGHNESS);
    room = engine::render::Cubemap::FromFunction(FALLBACK_SKY_SIZE,
                                                 [](glm::vec3) { return FALLBACK_SKY_RADIANCE; });

    shadowMaterial = BlobShadow::MakeMaterial(SHADOW_OPACITY, SHADOW_SOFTNESS_NEAR);
    backdropMaterial = BlobShadow::MakeMaterial(0.0f, 0.9f);

    trailMesh = std::make_shared<engine::render::Mesh>();
    trailMesh->SetDynamic(true);
    trailMaterial = std::make_shared<Material>("Trail");
    trailMaterial->SetColor("_Color", TRAIL_TINT);
    trailMaterial->blend = BlendMode::ALPHA;
    trailMaterial->cull = engine::render::CullMode::NONE;
    trailMaterial->renderQueue = 3000;
    trailMaterial->stencilHide = COIN_STENCIL;

    windMesh = std::make_shared<engine::render::Mesh>();
    windMesh->SetDynamic(true);
    windMaterial = std::make_shared<Material>("Particle");
    windMaterial->SetColor("_Color", glm::vec4(1.0f));
    windMaterial->blend = BlendMode::ADDITIVE;
    windMaterial->cull = engine::render::CullMode::NONE;
    windMaterial->renderQueue = 3100;
    engine::render::ParticleSettings& w = wind.settings;
    w.emissionRate = 70.0f;
    w.lifetime = 1.1f;
    w.boxSize = {1.4f, 0.5f, 1.4f};
    w.startSize = 0.05f;
    w.endSize = 0.03f;
    w.startColor = {0.9f, 0.93f, 1.0f, 0.35f};
    w.endColor = {0.9f, 0.93f, 1.0f, 0.0f};
    w.stretch = 0.09f;
    w.maxParticles = 200;

    frame.environment.sky = room;
    frame.environment.reflection = room;
    frame.environment.exposure = EXPOSURE;
    frame.light.direction = LIGHT_DIRECTION;
    frame.light.intensity = LIGHT_INTENSITY;
    frame.camera.fieldOfView = fieldOfView;
    frame.camera.nearClip = nearClip;
    frame.camera.farClip = farClip;
    frame.items.reserve(8);
}

FlipViewRenderer::~FlipViewRenderer() {
    // The coin body may outlive the renderer; it must not keep shading a material nobody draws.
    if (flip::Coin* body = flip::Coin::instance; body && body->coinMaterial == coin.material)
        body->coinMaterial.reset();
}

void FlipViewRenderer::PlaceCamera(engine::render::Camera& camera) const {
    if (const flip::CoinCamera* coinCamera = flip::CoinCamera::instance) {
        camera.position = coinCamera->transform().position();
        camera.rotation = coinCamera->transform().rotation();
        return;
    }
    // No camera rig (a scene still loading): the resting view of a coin at the origin.
    camera.position = {0.0f, 0.67f, -10.0f};
    camera.LookAt({0.0f, 0.0f, 0.0f});
}

const engine::render::RenderFrame& FlipViewRenderer::BuildFrame(glm::ivec2 viewport) {
    frame.items.clear();
    frame.target = nullptr;
    frame.viewportSize = glm::max(viewport, glm::ivec2(1));
    PlaceCamera(frame.camera);

    frame.blur = {};
    if (const flip::CoinCamera* coinCamera = flip::CoinCamera::instance) {
        frame.blur = coinCamera->blurSettings;
        frame.blur.enabled = coinCamera->blurSettings.enabled && coinCamera->blurActive;
    }

    engine::scene::Object* coinObject = nullptr;
    if (flip::CoinSceneManager* manager = flip::CoinSceneManager::instance)
        coinObject = manager->flipObject.Get();
    if (!coinObject && flip::Coin::instance)
        coinObject = &flip::Coin::instance->gameObject();

    const glm::vec3 coinPosition =
        coinObject ? coinObject->transform().position() : glm::vec3(0.0f);
    SetEffects(coinPosition, coinObject != nullptr);
    UseCurrentSurroundings();
    AddFloor(coinPosition);
    coinScreen = CoinOnScreen{};
    if (coinObject) {
        // A menu page hides the coin by deactivating its body; the floor stays under it.
        if (coinObject->activeInHierarchy())
            AddCoin(*coinObject);
        AddBackdrop(coinPosition);
    }
    AddTrail(frame.camera);
    AddWind(frame.camera, engine::core::Time::deltaTime());
    frame.overlay.clear();
    if (drawInterface)
        drawInterface(frame);
    if (drawDeveloperScreens)
        drawDeveloperScreens(frame);
    return frame;
}

void FlipViewRenderer::AddFloor(glm::vec3 coinPosition) {
    // The table stays under the coin wherever it rolls; moving it by whole tiles keeps the
    // wood from sliding under the coin.
    const glm::vec2 snapped =
        glm::round(glm::vec2(coinPosition.x, coinPosition.z) / floorTileSize) * floorTileSize;
    frame.items.push_back({floor.mesh.get(), floor.material.get(),
                           glm::translate(glm::mat4(1.0f), glm::vec3(snapped.x, 0.0f, snapped.y))});
}

void FlipViewRenderer::UseCurrentSurroundings() {
    const content::EnvironmentPicker* picker = content::EnvironmentPicker::instance;
    if (!picker || picker->appliedFloor < 0)
        return;
    const bool highQuality = state::GameData::floorQuality != 0;
    const content::Floor current = picker->CurrentFloor();
    const content::Environment env = picker->CurrentEnvironment();
    // Each look is swapped in only once the loader has it; until then the one on screen stays.
    // While the floor's material of this quality loads, its other one is better than the
    // floor before (a quality change) or the stand-in.
    const std::string wanted = highQuality ? current.floorMatHQAsset : current.floorMatLQAsset;
    const std::string other = highQuality ? current.floorMatLQAsset : current.floorMatHQAsset;
    // The floor in use is asked for its full detail (its small copy is drawn until that is in).
    bool newFloor = false;
    for (const std::string& reference : {wanted, other}) {
        const auto loaded = reference == wanted ? content::FloorAssets::FindDetailed(reference)
                                                : content::FloorAssets::Find(reference);
        if (reference == floorKey) {
            if (loaded && loaded->material != floor.material) {
                floor = *loaded;
                newFloor = true;
            }
            break;
        }
        if (loaded) {
            floor = *loaded;
            floorKey = reference;
            floorIsHighQuality = reference == current.floorMatHQAsset;
            newFloor = true;
            break;
        }
    }
    bool newEnvironment = false;
    if (env.name != environmentName) {
        const auto sky = content::EnvironmentAssets::Find(env.skyboxAsset);
        const auto reflection = content::EnvironmentAssets::Find(env.reflectionProbeAsset);
        if (sky && reflection) {
            environmentName = env.name;
            room = std::const_pointer_cast<engine::render::Cubemap>(reflection);
            frame.environment.sky = std::const_pointer_cast<engine::render::Cubemap>(sky);
            frame.environment.reflection = room;
            frame.environment.exposure = env.exposure;
            frame.light.direction = env.light.direction;
            frame.light.color = env.light.color;
            frame.light.intensity = env.light.intensity;
            tint = {env.ambientColor, env.floorSaturation};
            newEnvironment = true;
        }
    }
    if ((newFloor || newEnvironment) && !floorKey.empty()) {
        // A low-quality floor has no reflections of its own: the surroundings shown tint it
        // and set its contrast. A high-quality one is drawn as made.
        floor.material->SetColor("_colormask", floorIsHighQuality ? glm::vec4(1.0f) : tint.color);
        floor.material->SetFloat("_ContrastAmt", floorIsHighQuality ? 1.0f : tint.contrast);
    }
}

void FlipViewRenderer::UseCurrentCoinLook() {
    // Each catalogue coin is drawn with its own generated body; a coin the catalogue lacks
    // keeps the look there is.
    const std::string id = content::CoinPicker::GetCurCoinID();
    if (state::GameData::coinQuality != coinQualitySeen) {
        // The coin quality changed: the look is made again.
        coinQualitySeen = state::GameData::coinQuality;
        coinLookDetailed = false;
        coinLookID.clear();
    }
    if (id == coinLookID && coinLookDetailed)
        return;
    const content::CoinInfo* info = content::CoinCatalogue::Find(id);
    if (!info)
        return;
    const std::shared_ptr<engine::render::Texture> oldCavities =
        coin.material ? coin.material->GetTexture("_OcclusionMap") : nullptr;
    if (content::CoinAssets::made.looks) {
        // The loader makes the looks off the main thread; until this one is in, the look on
        // screen stays. Its small look shows until its full detail is in.
        const std::shared_ptr<const coin_art::CoinBody> loaded =
            content::CoinAssets::FindDetailed(id);
        if (!loaded || (id == coinLookID && loaded->look.mesh == coin.mesh))
            return;
        coin = loaded->look;
        coinLookDetailed = content::CoinAssets::HasDetail(id);
    } else {
        const coin_art::CoinArtQuality art{detail.coinFaceSize, detail.coinRings,
                                           detail.coinSegments};
        coin = coin_art::CoinBodyGenerator::Make(info->body, art).look;
        coinLookDetailed = true;
    }
    coin.material->stencilMark = COIN_STENCIL;
    coinLookID = id;
    if (flip::Coin* body = flip::Coin::instance) {
        const auto cavities = coin.material->GetTexture("_OcclusionMap");
        if (body->AOTop == oldCavities)
            body->AOTop = cavities;
        if (body->AOBot == oldCavities)
            body->AOBot = cavities;
    }
}

void FlipViewRenderer::AddCoin(engine::scene::Object& coinObject) {
    UseCurrentCoinLook();
    const glm::mat4 matrix = coinObject.transform().localToWorldMatrix();
    // The generated faces read upright along the coin's local +y; the game's camera faces a
    // coin from the side its local -y points to (it stands at the coin's yaw, looking along
    // it), so the model is turned half a turn about its axis to read upright from there.
    const glm::mat4 model = glm::rotate(matrix, glm::pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f));
    RenderItem item{coin.mesh.get(), coin.material.get(), model};
    if (frame.post.motionBlur.enabled) {
        item.previousTransform = CoinBefore(coinObject, model);
        item.hasPrevious = true;
    }
    frame.items.push_back(item);
    // The coin body shades its faces through this material (occlusion while it settles).
    if (flip::Coin* body = flip::Coin::instance;
        body && &body->gameObject() == &coinObject && body->coinMaterial != coin.material) {
        body->coinMaterial = coin.material;
        // The body swaps the occlusion map by the face that is up; the generated atlas
        // holds both faces' cavities, so it serves as either until a body brings its own.
        const std::shared_ptr<engine::render::Texture> cavities =
            coin.material->GetTexture("_OcclusionMap");
        if (!body->AOTop)
            body->AOTop = cavities;
        if (!body->AOBot)
            body->AOBot = cavities;
    }
    const float scale = coinObject.transform().lossyScale().x;
    AddShadow(matrix, scale);
    ProjectCoin(matrix, glm::vec2(frame.viewportSize));
}

engine::render::PostProcessSettings FlipViewRenderer::EffectsFor(const PostProcessProfile& profile,
                                                                float focusDistance) {
    engine::render::PostProcessSettings post;
    post.bloom.enabled = profile.bloom;
    post.bloom.threshold = BLOOM_THRESHOLD;
    post.bloom.intensity = BLOOM_INTENSITY;
    post.motionBlur.enabled = profile.motionBlur;
    post.motionBlur.sampleCount = std::clamp(profile.motionBlurSamples, 2, 16);
    post.motionBlur.shutter = MOTION_SHUTTER;
    post.depthOfField.enabled = profile.depthOfField;
    post.depthOfField.focusDistance = std::max(nearClip, focusDistance);
    post.depthOfField.focusRange = FOCUS_RANGE;
    post.depthOfField.strength = DOF_APERTURE / post.depthOfField.focusDistance;
    const bool large = profile.depthOfFieldKernel >= 2;
    post.depthOfField.maxRadius = large ? DOF_LARGE_RADIUS : DOF_SMALL_RADIUS;
    post.depthOfField.taps = large ? DOF_LARGE_TAPS : DOF_SMALL_TAPS;
    return post;
}

void FlipViewRenderer::SetEffects(glm::vec3 coinPosition, bool hasCoin) {
    const GraphicsDetect* detect = GraphicsDetect::instance;
    const PostProcessProfile profile = effectsShown ? *effectsShown
                                       : detect     ? detect->EffectsInForce()
                                                    : PostProcessProfile{};
    // The lens focuses on the coin: on the table in the flip view, close up in inspection,
    // where the room behind it falls far out of focus.
    const float focus = hasCoin ? glm::dot(coinPosition - frame.camera.position,
                                           frame.camera.Forward())
                                : 10.0f;
    frame.post = EffectsFor(profile, focus);
    // The camera's own motion since the frame before; a new window size starts afresh.
    const glm::mat4 viewProjection =
        frame.camera.ProjectionMatrix(float(frame.viewportSize.x) / float(frame.viewportSize.y)) *
        frame.camera.ViewMatrix();
    const bool cut =
        glm::distance(frame.camera.position, lastCameraPosition) > CAMERA_CUT_DISTANCE ||
        glm::degrees(glm::angle(frame.camera.rotation * glm::inverse(lastCameraRotation))) >
            CAMERA_CUT_DEGREES;
    frame.hasPreviousCamera = hasLastCamera && lastViewport == frame.viewportSize && !cut;
    frame.previousViewProjection = frame.hasPreviousCamera ? lastViewProjection : viewProjection;
    lastViewProjection = viewProjection;
    lastViewport = frame.viewportSize;
    lastCameraPosition = frame.camera.position;
    lastCameraRotation = frame.camera.rotation;
    hasLastCamera = true;
}

glm::mat4 FlipViewRenderer::CoinBefore(const engine::scene::Object& coinObject,
                                       const glm::mat4& model) const {
    const auto* body = coinObject.GetComponent<engine::physics::Rigidbody>();
    const float dt = engine::core::Time::deltaTime();
    if (!body || dt <= 0.0f)
        return model;
    const glm::vec3 centre(model[3]);
    const glm::vec3 spin = body->angularVelocity();
    const float speed = glm::length(spin);
    glm::mat4 turnBack(1.0f);
    if (speed > 1e-4f) {
        const float angle = std::min(speed * dt, MAX_SMEAR_ANGLE);
        turnBack = glm::rotate(glm::mat4(1.0f), -angle, spin / speed);
    }
    const glm::vec3 movedBack = centre - body->velocity() * dt;
    return glm::translate(glm::mat4(1.0f), movedBack) * turnBack *
           glm::translate(glm::mat4(1.0f), -centre) * model;
}

void FlipViewRenderer::AddShadow(const glm::mat4& coinMatrix, float scale) {
    const glm::vec3 centre(coinMatrix[3]);
    glm::vec3 normal(coinMatrix * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0.0f, 1.0f, 0.0f);
    const float r = COIN_RADIUS * scale;
    const float t = COIN_THICKNESS * scale;
    const float flatness = std::min(1.0f, std::abs(normal.y));  // 1 flat, 0 on its edge
    const float upright = std::sqrt(std::max(0.0f, 1.0f - flatness * flatness));
    // Height of the coin's lowest point above the table.
    const float lowest = centre.y - (r * upright + 0.5f * t * flatness);
    const float height = std::max(0.0f, lowest);

    // The disc's footprint seen from above: its full radius along the horizontal line of
    // its face, foreshortened across it.
    const float spread = 1.0f + SHADOW_SPREAD_PER_UNIT * height;
    const glm::vec2 radii =
        glm::vec2(r, std::max(r * flatness + 0.5f * t * upright, 1.5f * t)) * SHADOW_REACH * spread;
    float yaw = 0.0f;
    const glm::vec2 tilt(normal.x, normal.z);
    if (glm::length(tilt) > 1e-4f) {
        const glm::vec2 lean = glm::normalize(tilt);
        // The long axis is perpendicular to the way the face leans.
        yaw = glm::degrees(std::atan2(lean.x, lean.y));
    }
    const float opacity = SHADOW_OPACITY / (1.0f + SHADOW_FADE_PER_UNIT * height);
    const float softness =
        glm::mix(SHADOW_SOFTNESS_NEAR, SHADOW_SOFTNESS_FAR, std::min(1.0f, height));
    shadowMaterial->SetColor("_Color", {0.0f, 0.0f, 0.0f, opacity});
    shadowMaterial->SetFloat("_Softness", softness);
    frame.items.push_back({BlobShadow::SharedQuad().get(), shadowMaterial.get(),
                           BlobShadow::Transform({centre.x, 0.0f, centre.z}, radii, yaw)});
}

void FlipViewRenderer::AddBackdrop(glm::vec3 coinPosition) {
    const flip::CoinSceneManager* manager = flip::CoinSceneManager::instance;
    if (!manager)
        return;
    const float target = manager->coinSelectBGActive ? 1.0f : 0.0f;
    const float rate =
        std::clamp(BACKDROP_FADE_RATE * engine::core::Time::unscaledDeltaTime(), 0.0f, 1.0f);
    backdropAlpha += (target - backdropAlpha) * rate;
    if (backdropAlpha < 0.01f)
        return;
    glm::vec3 at = coinPosition;
    if (const engine::scene::Object* backdrop = manager->coinSelectBG.Get())
        at = backdrop->transform().position();
    backdropMaterial->SetColor("_Color", {0.0f, 0.0f, 0.0f, BACKDROP_OPACITY * backdropAlpha});
    frame.items.push_back(
        {BlobShadow::SharedQuad().get(), backdropMaterial.get(),
         BlobShadow::Transform({at.x, 0.0f, at.z}, glm::vec2(BACKDROP_RADIUS), 0.0f)});
}

void FlipViewRenderer::AddTrail(const engine::render::Camera& camera) {
    const flip::CoinTrail* trail = nullptr;
    if (const flip::CoinSceneManager* manager = flip::CoinSceneManager::instance) {
        if (const engine::scene::Object* holder = manager->coinTrailFX.Get())
            trail = holder->GetComponent<flip::CoinTrail>();
    }
    if (!trail)
        trail = engine::scene::FindObjectOfType<flip::CoinTrail>();
    if (!trail || trail->trailRenderer.startColor.a < TRAIL_MIN_ALPHA)
        return;
    trail->trailRenderer.BuildMesh(*trailMesh, camera.position, engine::core::Time::time());
    if (!trailMesh->IsEmpty())
        frame.items.push_back({trailMesh.get(), trailMaterial.get(), glm::mat4(1.0f)});
}

void FlipViewRenderer::AddWind(const engine::render::Camera& camera, float dt) {
    if (const flip::CoinSceneManager* manager = flip::CoinSceneManager::instance) {
        const game::flip::FlipWatch& watch = manager->Watch();
        const engine::scene::Object* effect = watch.windPFX.Get();
        if (effect && watch.windPFXPlays > windPlaysSeen) {
            windPlaysSeen = watch.windPFXPlays;
            // The effect is placed at the gust's start and turned so that its local +x
            // runs along the gust, across the coin.
            StartWind(effect->transform().position(),
                      effect->transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f));
        } else if (!effect) {
            windPlaysSeen = watch.windPFXPlays;
        }
    }
    if (wind.IsPlaying()) {
        windTimeLeft -= dt;
        if (windTimeLeft <= 0.0f)
            wind.Stop();
    }
    if (!wind.IsPlaying() && wind.ParticleCount() == 0)
        return;
    wind.Update(dt);
    wind.BuildMesh(*windMesh, camera);
    if (!windMesh->IsEmpty())
        frame.items.push_back({windMesh.get(), windMaterial.get(), glm::mat4(1.0f)});
}

void FlipViewRenderer::StartWind(glm::vec3 start, glm::vec3 along) {
    along.y = 0.0f;
    along = glm::length(along) > 1e-4f ? glm::normalize(along) : glm::vec3(1.0f, 0.0f, 0.0f);
    engine::render::ParticleSettings& w = wind.settings;
    w.boxCenter = start + along * 0.4f;
    const glm::vec3 slow = along * WIND_MIN_SPEED;
    const glm::vec3 fast = along * WIND_MAX_SPEED;
    w.velocityMin = glm::min(slow, fast) - glm::vec3(0.25f, 0.05f, 0.25f);
    w.velocityMax = glm::max(slow, fast) + glm::vec3(0.25f, 0.15f, 0.25f);
    wind.Clear();
    wind.Play();
    windTimeLeft = WIND_SECONDS;
}

void FlipViewRenderer::ProjectCoin(const glm::mat4& coinMatrix, glm::vec2 viewport) {
    constexpr int RIM_POINTS = 16;
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (int i = 0; i < RIM_POINTS * 2; ++i) {
        const float a = 2.0f * glm::pi<float>() * float(i % RIM_POINTS) / RIM_POINTS;
        const float z = (i < RIM_POINTS ? 0.5f : -0.5f) * COIN_THICKNESS;
        const glm::vec3 world(
            coinMatrix * glm::vec4(COIN_RADIUS * std::cos(a), COIN_RADIUS * std::sin(a), z, 1.0f));
        const glm::vec3 screen = frame.camera.WorldToScreenPoint(world, viewport);
        if (screen.z <= 0.0f)
            return;  // partly behind the camera: not reported
        lo = glm::min(lo, glm::vec2(screen));
        hi = glm::max(hi, glm::vec2(screen));
    }
    const glm::vec3 centre = frame.camera.WorldToScreenPoint(glm::vec3(coinMatrix[3]), viewport);
    coinScreen.visible = true;
    coinScreen.center = glm::vec2(centre);
    coinScreen.min = lo;
    coinScreen.max = hi;
}

void FlipViewRenderer::Render(engine::render::Renderer& renderer, glm::ivec2 viewport) {
    BuildFrame(viewport);
    frame.target = nullptr;
    renderer.Render(frame);
    // The capture reads back the frame just drawn: drawing it a second time into a texture
    // of its own would give the same pixels at twice the cost.
    if (!capturePath.empty())
        WriteCapture(renderer, std::exchange(capturePath, std::string()));
}

void FlipViewRenderer::CaptureScreenshot(std::string path) {
    capturePath = path.empty() ? DeveloperCapturePath(std::time(nullptr)) : std::move(path);
}

void FlipViewRenderer::WriteCapture(engine::render::Renderer& renderer, const std::string& path) {
    std::optional<engine::render::Image> pixels = renderer.ReadPixels();
    if (!pixels || pixels->IsEmpty()) {
        engine::core::LogError("FlipViewRenderer: nothing to capture for " + path);
        return;
    }
    engine::render::Renderer::QuantizeToRgb565(*pixels);
    if (engine::render::PngFile::SaveOpaque(path, *pixels)) {
        lastCapturePath = path;
        engine::core::LogInfo("FlipViewRenderer: screenshot written to " + path);
    }
}

std::string FlipViewRenderer::DeveloperCapturePath(std::time_t now) {
    std::string folder;
    if (const char* desktop = std::getenv("XDG_DESKTOP_DIR"); desktop && *desktop)
        folder = desktop;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/Desktop";
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        folder = engine::platform::DataFolder::Path();
    std::tm local{};
    localtime_r(&now, &local);
    // 12-hour clock, as the capture's name has always been written.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    return folder + "/tossmere_ " + TwoDigits(local.tm_mon + 1) + "-" + TwoDigits(local.tm_mday) +
           "-" + std::to_string(local.tm_year + 1900) + "_" + TwoDigits(hour12) + "-" +
           TwoDigits(local.tm_min) + "-" + TwoDigits(local.tm_sec) + ".png";
}

}  // namespace game::graphics
