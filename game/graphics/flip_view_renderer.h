#pragma once
// The flip scene as the renderer draws it. Every frame it reads the scene's objects (the
// coin body's pose, the camera's transform, the trail, the wind effect the controller
// places, the inspection backdrop, the menu blur, the screen effects of the graphics level)
// and turns them into one RenderFrame: the
// struck metal coin with its relief, a wooden table that reaches the horizon, the soft
// shadow under the coin, the room around it as sky and reflections, the trail and the
// wind streaks. The looks themselves (the coin's body, the floor's material, the
// surroundings) come from the asset loader, made at the detail the quality asks for; each is
// swapped in once it is loaded.
//
// [SECTION] Quality
// [SECTION] The renderer

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/procedural/floor_look.h"
#include "engine/render/render_frame.h"
#include "engine/render/renderer.h"
#include "game/coin_art/coin_look.h"
#include "game/content/floor_assets.h"
#include "game/graphics/graphics_level.h"

namespace engine::scene {
class Object;
}

namespace game::graphics {

// [SECTION] Quality

/// How much detail the generated look has. The renderer's own sampling (multisampling) is
/// chosen where the renderer is made.
struct FlipViewQuality {
    /// Side of each coin face's height, normal and occlusion maps.
    int coinFaceSize = 1024;
    /// Relief rings and vertices around the coin, and the grooves of its edge.
    int coinRings = 40;
    int coinSegments = 192;
    int coinReeds = 96;
    /// Side of the floor's texture tile at high floor quality (the low one uses at most
    /// lowFloorTextureSize).
    int floorTextureSize = 1024;
    int lowFloorTextureSize = 256;
    /// Side of each face of the room's cubemap.
    int environmentSize = 128;

    /// The most detailed look (a fast desktop).
    static FlipViewQuality Highest();
    /// The cheapest look that still reads as a coin on a table.
    static FlipViewQuality Lowest();
};

/// Where the coin was on screen in the last frame built, in pixels (origin bottom left).
struct CoinOnScreen {
    /// False when there is no coin or it is behind the camera.
    bool visible = false;
    glm::vec2 center{0.0f};
    /// The box around the projected rim.
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

/// A coin, a floor and surroundings to show together (any may be empty).
struct FlipViewLooks {
    coin_art::CoinLook coin;
    engine::render::FloorLook floor;
    std::shared_ptr<engine::render::Cubemap> room;
};

// [SECTION] The renderer

/// Builds and draws the flip view. Main thread only; make it after a GL context when it
/// will draw through a GL renderer (the look is plain CPU data until the first frame).
class FlipViewRenderer {
  public:
    /// Vertical field of view of the coin camera, degrees. From the resting distance of 10
    /// units the reference coin spans a quarter of a portrait screen's width, in the coin
    /// view (3 units above it) three quarters; at the flight distance of 14 the view
    /// reaches 6.5 units above and below the tracked point, which follows the coin up.
    static constexpr float fieldOfView = 50.0f;
    static constexpr float nearClip = 0.05f;
    static constexpr float farClip = 600.0f;
    /// Side of the floor plane and of one tile of its wood, world units.
    static constexpr float floorSize = content::FloorAssets::PLANE_SIZE;
    static constexpr float floorTileSize = content::FloorAssets::TILE_SIZE;

    /// Makes nothing that takes time: the coin, floor and surroundings come from the loader
    /// (each is drawn once it is loaded, the one before it staying on screen meanwhile), and
    /// until the first of each is in, a plain stand-in is drawn.
    explicit FlipViewRenderer(const FlipViewQuality& quality = {});
    /// The reference coin on a wooden table in the furnished room, generated now (a second or
    /// more at the highest quality): for tools and tests that draw without the catalogues.
    static FlipViewLooks ReferenceLooks(const FlipViewQuality& quality);
    /// Draws these looks from now on, until the catalogues' choices are loaded.
    void ShowLooks(FlipViewLooks looks);
    ~FlipViewRenderer();
    FlipViewRenderer(const FlipViewRenderer&) = delete;
    FlipViewRenderer& operator=(const FlipViewRenderer&) = delete;

    /// The frame of the scene as it stands now, for a viewport of that many pixels; the
    /// wind particles advance by this frame's game time. Valid until the next call.
    const engine::render::RenderFrame& BuildFrame(glm::ivec2 viewport);
    /// BuildFrame, then draws it with renderer into the window; when a capture was asked
    /// for, the picture drawn is read back and written out as the capture.
    void Render(engine::render::Renderer& renderer, glm::ivec2 viewport);

    /// Developer capture: the picture the next Render draws is written as a PNG of 5-6-5
    /// colour to path ("" for DeveloperCapturePath(now)).
    void CaptureScreenshot(std::string path = "");
    /// True while a capture waits for the next Render.
    bool capturePending() const { return !capturePath.empty(); }
    /// The path of the last capture written ("" when none yet).
    const std::string& lastCapture() const { return lastCapturePath; }
    /// The desktop folder (XDG_DESKTOP_DIR, else ~/Desktop, else the data folder) plus
    /// "/tossmere_ MM-dd-yyyy_hh-mm-ss.png" for the local time now.
    static std::string DeveloperCapturePath(std::time_t now);

    /// Starts the streaks of one gust blowing from start along the horizontal direction
    /// along; the scene's wind effect starts them at each gust by itself.
    void StartWind(glm::vec3 start, glm::vec3 along);
    /// Wind streaks alive now.
    std::size_t windParticleCount() const { return wind.ParticleCount(); }

    /// Draws the interface over the scene: called at the end of every BuildFrame with the
    /// frame (its overlay emptied, its viewport set). The interface installs it; graphics knows
    /// nothing of the UI, only that something may add overlay draws.
    static inline std::function<void(engine::render::RenderFrame&)> drawInterface;
    /// The same for the developer screens, drawn over the interface.
    static inline std::function<void(engine::render::RenderFrame&)> drawDeveloperScreens;

    /// Where the coin landed on screen in the last frame built.
    const CoinOnScreen& coinOnScreen() const { return coinScreen; }
    /// The coin's look (mesh, metal material, face height maps).
    const coin_art::CoinLook& coinLook() const { return coin; }

    /// The screen effects a graphics level's profile turns into: the glow, the shutter's
    /// smear and the lens of the coin camera, focused on the coin at focusDistance.
    /// Draws these effects from now on instead of the graphics level's (nullopt: the level's
    /// again): for tools and tests that draw without graphics detection.
    void ShowEffects(std::optional<PostProcessProfile> effects) { effectsShown = effects; }
    static engine::render::PostProcessSettings EffectsFor(const PostProcessProfile& profile,
                                                          float focusDistance);

  private:
    void PlaceCamera(engine::render::Camera& camera) const;
    void UseCurrentCoinLook();
    void AddCoin(engine::scene::Object& coinObject);
    void AddShadow(const glm::mat4& coinMatrix, float scale);
    void AddBackdrop(glm::vec3 coinPosition);
    void AddTrail(const engine::render::Camera& camera);
    void AddWind(const engine::render::Camera& camera, float dt);
    void AddFloor(glm::vec3 coinPosition);
    /// Follows the catalogue's current floor, floor quality and environment, each once the
    /// loader has it.
    void UseCurrentSurroundings();
    void ProjectCoin(const glm::mat4& coinMatrix, glm::vec2 viewport);
    /// The effects of the graphics level and the camera's pose a frame ago.
    void SetEffects(glm::vec3 coinPosition, bool hasCoin);
    /// Where the coin was as the last frame was drawn, from its body's motion.
    glm::mat4 CoinBefore(const engine::scene::Object& coinObject, const glm::mat4& model) const;
    void WriteCapture(engine::render::Renderer& renderer, const std::string& path);

    coin_art::CoinLook coin;
    // The catalogue coin whose generated body coin is ("" for the stand-in or a look shown
    // directly), and the detail it is made with.
    std::string coinLookID;
    // The look drawn is the coin's full detail (not its small stand-in until that is in).
    bool coinLookDetailed = false;
    FlipViewQuality detail;
    // The floor drawn now and its reference ("" for a stand-in or a floor shown directly).
    engine::render::FloorLook floor;
    std::string floorKey;
    bool floorIsHighQuality = true;
    // The surroundings drawn now and the environment they belong to.
    std::shared_ptr<engine::render::Cubemap> room;
    std::string environmentName;
    // The tint and contrast the environment shown gives a low-quality floor.
    struct FloorTint {
        glm::vec4 color{1.0f};
        float contrast = 1.0f;
    } tint;
    std::shared_ptr<engine::render::Material> shadowMaterial;
    std::shared_ptr<engine::render::Material> backdropMaterial;
    std::shared_ptr<engine::render::Mesh> trailMesh;
    std::shared_ptr<engine::render::Material> trailMaterial;
    std::shared_ptr<engine::render::Mesh> windMesh;
    std::shared_ptr<engine::render::Material> windMaterial;
    engine::render::ParticleSystem wind;
    int windPlaysSeen = 0;
    float windTimeLeft = 0.0f;
    float backdropAlpha = 0.0f;
    // The coin body last given our material, so it is handed over once per body.
    std::uint32_t materialGivenTo = 0;
    engine::render::RenderFrame frame;
    CoinOnScreen coinScreen;
    // The camera of the frame built before this one, for the camera's part of motion blur.
    glm::mat4 lastViewProjection{1.0f};
    bool hasLastCamera = false;
    glm::ivec2 lastViewport{0, 0};
    glm::vec3 lastCameraPosition{0.0f};
    glm::quat lastCameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<PostProcessProfile> effectsShown;
    // The coin quality the coin's look was made for.
    int coinQualitySeen = 0;
    std::string capturePath;
    std::string lastCapturePath;
};

}  // namespace game::graphics
