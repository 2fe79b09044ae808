#pragma once
// What the boot scene looks like and how it is drawn: the title canvas (the game's name in
// the Latin script or in Japanese, the maker's name, the version, a hidden build number) laid
// out by the real text engine, the spinning coin in the current coin's own look once its load
// is in (nothing before it), and the plain background behind both. Then the flip scene's
// opening: the boot's background laid over the flip view's first frames and faded away.
//
// [SECTION] BootTitle
// [SECTION] BootView
// [SECTION] OpeningFade

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/cubemap.h"
#include "engine/render/material.h"
#include "engine/render/render_frame.h"
#include "engine/scene/single_instance.h"
#include "engine/ui/canvas.h"

namespace engine::render {
class Renderer;
}
namespace engine::ui {
class Element;
class Image;
class Label;
}  // namespace engine::ui
namespace engine::ui_text {
class ShapedTextLayouter;
}

namespace game::scenes {

/// The boot's background, in stored (display) values: a deep blue-grey the coin's metal
/// stands out on, and the colour the flip scene opens from.
inline constexpr glm::vec4 bootBackground{0.07f, 0.09f, 0.13f, 1.0f};

// [SECTION] BootTitle

/// The title's canvas and its texts; one at a time. The boot picks the group shown.
class BootTitle : public engine::scene::SingleInstance<BootTitle> {
  public:
    /// The game's name as each title group shows it.
    static constexpr const char* latinTitle = "Tossmere";
    static constexpr const char* japaneseTitle = "トスミア";
    static constexpr const char* makerName = "Halvane";

    BootTitle();
    ~BootTitle() override;

    engine::ui::Canvas& Canvas() { return canvas; }

    engine::ui::Element* latinGroup = nullptr;
    engine::ui::Element* japaneseGroup = nullptr;
    engine::ui::Label* maker = nullptr;
    engine::ui::Label* version = nullptr;
    engine::ui::Label* buildNumber = nullptr;

  private:
    engine::ui::Canvas canvas;
    std::shared_ptr<engine::ui_text::ShapedTextLayouter> latinText;
    std::shared_ptr<engine::ui_text::ShapedTextLayouter> japaneseText;
};

// [SECTION] BootView

/// Draws the boot scene while there is one. Main thread only.
class BootView {
  public:
    /// Vertical field of view and distance of the camera that looks at the spinning coin.
    static constexpr float fieldOfView = 30.0f;
    static constexpr float cameraDistance = 9.0f;

    BootView();
    ~BootView();
    BootView(const BootView&) = delete;
    BootView& operator=(const BootView&) = delete;

    /// True while the boot scene's title is in the world.
    static bool Showing();
    /// The frame of the boot scene for a viewport of that many pixels. Valid until the next
    /// call.
    const engine::render::RenderFrame& BuildFrame(glm::ivec2 viewport);
    /// BuildFrame, then draws it; a capture asked for is read back and written.
    void Render(engine::render::Renderer& renderer, glm::ivec2 viewport);
    /// The next Render's picture is written to path as a PNG.
    void CaptureScreenshot(std::string path);
    bool capturePending() const { return !capturePath.empty(); }
    /// Whether the last frame built drew the coin (its look is loaded).
    bool coinDrawn() const { return drewCoin; }

  private:
    engine::render::RenderFrame frame;
    std::shared_ptr<engine::render::Cubemap> ambient;
    // The spinning coin's own copy of the current coin's material, so dimming it leaves the
    // flip scene's coin alone, and the coin it was copied for.
    std::shared_ptr<engine::render::Material> coinMaterial;
    std::string coinMaterialFor;
    std::string capturePath;
    bool drewCoin = false;
};

// [SECTION] OpeningFade

/// The flip scene's opening fade as the player sees it: the boot's background over the flip
/// view, dissolving from the flip scene's first frame over the length of the scene's own
/// opening fade (graphics detection's, at whose end the coin becomes ready), so the
/// hand-over reads as one picture turning into the next rather than a cut.
class OpeningFade {
  public:
    OpeningFade();
    ~OpeningFade();
    /// Starts a fade of that many seconds, drawn fully over the interface from this frame on
    /// until it ends.
    void Begin(float seconds);
    /// Advances by realDt and keeps the fade drawn last; call once a frame after the frame's
    /// update, before it is drawn.
    void Tick(float realDt);
    /// The background's opacity now (0 once done).
    float Alpha() const;
    bool Running() const { return running; }

  private:
    engine::ui::Canvas canvas;
    engine::ui::Image* veil = nullptr;
    float length = 0.0f;
    float elapsed = 0.0f;
    bool running = false;
};

}  // namespace game::scenes
