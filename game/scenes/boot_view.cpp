#include "game/scenes/boot_view.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui_text/shaped_text_layouter.h"
#include "game/content/coin_assets.h"
#include "game/content/coin_picker.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/scenes/boot_scene.h"
#include "game/state/game_data.h"

namespace game::scenes {

namespace {

// Where the texts sit on the 1080 x 1920 reference screen (canvas units from the bottom
// left): the title under the coin, the maker's name near the bottom, the version in the
// bottom right corner.
constexpr glm::vec2 TITLE_CENTRE{0.5f, 0.36f};
constexpr glm::vec2 TITLE_SIZE{1000.0f, 220.0f};
constexpr float TITLE_TEXT_SIZE = 150.0f;
constexpr float JAPANESE_TITLE_TEXT_SIZE = 130.0f;
constexpr glm::vec2 MAKER_CENTRE{0.5f, 0.11f};
constexpr float MAKER_TEXT_SIZE = 48.0f;
constexpr float VERSION_TEXT_SIZE = 34.0f;
constexpr glm::vec4 TITLE_COLOR{0.96f, 0.92f, 0.80f, 1.0f};
constexpr glm::vec4 VERSION_COLOR{1.0f, 1.0f, 1.0f, 0.6f};
// The coin stands this far above the centre of the screen (world units, at the camera's
// distance a fifth of the screen's height).
constexpr float COIN_LIFT = 0.55f;
// A soft room light from the upper left front, and a flat ambient from the background's hue.
constexpr glm::vec3 LIGHT_DIRECTION{0.5f, -0.6f, 0.8f};
constexpr float LIGHT_INTENSITY = 3.0f;
constexpr int AMBIENT_CUBE_SIZE = 2;
constexpr glm::vec3 AMBIENT_TOP{0.50f, 0.53f, 0.60f};
constexpr glm::vec3 AMBIENT_HORIZON{0.22f, 0.24f, 0.30f};
constexpr glm::vec3 AMBIENT_BOTTOM{0.06f, 0.06f, 0.08f};

// The scene light that the renderer's tonemap (its fitted filmic curve, then display gamma)
// turns into the stored value display, so the clear colour behind the coin matches the
// overlay colour the opening fade starts from.
float LinearForDisplay(float display) {
    const float m = std::pow(glm::clamp(display, 0.0f, 0.99f), 2.2f);
    // m = (2.51 x^2 + 0.03 x) / (2.43 x^2 + 0.59 x + 0.14), solved for x >= 0.
    const float a = 2.51f - 2.43f * m;
    const float b = 0.03f - 0.59f * m;
    const float c = -0.14f * m;
    return (-b + std::sqrt(b * b - 4.0f * a * c)) / (2.0f * a);
}

engine::ui::Label& AddText(engine::ui::Element& parent,
                           std::shared_ptr<engine::ui_text::ShapedTextLayouter> layouter,
                           const char* name, glm::vec2 anchor, glm::vec2 size, float textSize,
                           glm::vec4 color) {
    auto& label = parent.Add<engine::ui::Label>(std::move(layouter), name);
    label.SetAnchor(anchor);
    label.SetSize(size);
    engine::ui::TextStyle style;
    style.size = textSize;
    style.color = color;
    style.wrap = false;
    style.richText = false;
    label.SetStyle(style);
    return label;
}

}  // namespace

// [SECTION] BootTitle

BootTitle::BootTitle()
    : latinText(std::make_shared<engine::ui_text::ShapedTextLayouter>()),
      japaneseText(std::make_shared<engine::ui_text::ShapedTextLayouter>()) {
    japaneseText->SetLanguage("ja", {"Noto Sans CJK JP"});
    engine::ui::Element& root = canvas.Root();

    auto& latin = root.Add<engine::ui::Element>("LatinTitle");
    latin.Stretch();
    AddText(latin, latinText, "Title", TITLE_CENTRE, TITLE_SIZE, TITLE_TEXT_SIZE, TITLE_COLOR)
        .SetText(latinTitle);
    latinGroup = &latin;

    auto& japanese = root.Add<engine::ui::Element>("JapaneseTitle");
    japanese.Stretch();
    AddText(japanese, japaneseText, "Title", TITLE_CENTRE, TITLE_SIZE, JAPANESE_TITLE_TEXT_SIZE,
            TITLE_COLOR)
        .SetText(japaneseTitle);
    japanese.SetVisible(false);
    japaneseGroup = &japanese;

    maker = &AddText(root, latinText, "Maker", MAKER_CENTRE, {800.0f, 80.0f}, MAKER_TEXT_SIZE,
                     glm::vec4(1.0f));
    maker->SetText(makerName);

    // The version and the build number sit in the safe area's bottom right corner.
    version = &AddText(root, latinText, "Version", {1.0f, 0.0f}, {400.0f, 60.0f}, VERSION_TEXT_SIZE,
                       VERSION_COLOR);
    version->SetAnchorToSafeArea(true);
    version->SetPivot({1.0f, 0.0f});
    version->SetPosition({-40.0f, 40.0f});
    engine::ui::TextStyle right = version->Style();
    right.horizontal = engine::ui::HorizontalAlign::RIGHT;
    version->SetStyle(right);

    buildNumber = &AddText(root, latinText, "BuildNum", {1.0f, 0.0f}, {400.0f, 60.0f},
                           VERSION_TEXT_SIZE, VERSION_COLOR);
    buildNumber->SetAnchorToSafeArea(true);
    buildNumber->SetPivot({1.0f, 0.0f});
    buildNumber->SetPosition({-40.0f, 100.0f});
    buildNumber->SetStyle(right);
    buildNumber->SetText("build " + state::GameData::AppVersion());
}

BootTitle::~BootTitle() = default;

// [SECTION] BootView

BootView::BootView() = default;
BootView::~BootView() = default;

bool BootView::Showing() {
    return BootTitle::instance != nullptr;
}

const engine::render::RenderFrame& BootView::BuildFrame(glm::ivec2 viewport) {
    frame.items.clear();
    frame.overlay.clear();
    frame.target = nullptr;
    frame.viewportSize = viewport;
    frame.drawSky = false;
    // The clear colour goes through the scene's tonemap like the coin does.
    frame.clearColor =
        glm::vec4(LinearForDisplay(bootBackground.r), LinearForDisplay(bootBackground.g),
                  LinearForDisplay(bootBackground.b), 1.0f);
    // The coin's reflections come from a room of two texels a side: light above, dark below.
    // A larger one costs the first frame its convolution (a quarter of a second on a software
    // rasterizer) and shows nothing more on a coin this small.
    if (!ambient) {
        ambient = engine::render::Cubemap::FromFunction(AMBIENT_CUBE_SIZE, [](glm::vec3 d) {
            return d.y >= 0.0f ? glm::mix(AMBIENT_HORIZON, AMBIENT_TOP, d.y)
                               : glm::mix(AMBIENT_HORIZON, AMBIENT_BOTTOM, -d.y);
        });
    }
    frame.environment = {};
    frame.environment.reflection = ambient;
    frame.light.direction = LIGHT_DIRECTION;
    frame.light.intensity = LIGHT_INTENSITY;

    engine::render::Camera& camera = frame.camera;
    camera.fieldOfView = fieldOfView;
    camera.nearClip = 0.1f;
    camera.farClip = 50.0f;
    camera.position = {0.0f, -COIN_LIFT, -cameraDistance};
    camera.LookAt({0.0f, -COIN_LIFT, 0.0f});

    drewCoin = false;
    Boot* boot = Boot::instance;
    engine::scene::Object* spinner = boot ? boot->spinningCoin.Get() : nullptr;
    const std::string id = content::CoinPicker::GetCurCoinID();
    const std::shared_ptr<const coin_art::CoinBody> body =
        spinner ? content::CoinAssets::Find(id) : nullptr;
    if (body && body->look.mesh && body->look.material) {
        if (coinMaterialFor != id || !coinMaterial) {
            coinMaterial = std::make_shared<engine::render::Material>(*body->look.material);
            coinMaterialFor = id;
        }
        const glm::vec4 base = body->look.material->GetColor("_Color");
        const float brightness = boot->coinBrightness;
        coinMaterial->SetColor("_Color", glm::vec4(glm::vec3(base) * brightness, base.a));
        // The body is made at body units; the title shows every coin at the reference size.
        const glm::mat4 model = spinner->transform().localToWorldMatrix();
        frame.items.push_back({body->look.mesh.get(), coinMaterial.get(), model});
        drewCoin = true;
    }

    if (BootTitle* title = BootTitle::instance) {
        engine::ui::Canvas& canvas = title->Canvas();
        if (canvas.ScreenSize() != viewport)
            canvas.SetScreen(viewport);
        canvas.Update();
        canvas.Draw(frame);
    }
    return frame;
}

void BootView::Render(engine::render::Renderer& renderer, glm::ivec2 viewport) {
    BuildFrame(viewport);
    renderer.Render(frame);
    if (capturePath.empty())
        return;
    const std::string path = std::exchange(capturePath, std::string());
    std::optional<engine::render::Image> pixels = renderer.ReadPixels();
    if (!pixels || pixels->IsEmpty()) {
        engine::core::LogError("BootView: nothing to capture for " + path);
        return;
    }
    if (engine::render::PngFile::SaveOpaque(path, *pixels))
        engine::core::LogInfo("BootView: screenshot written to " + path);
}

void BootView::CaptureScreenshot(std::string path) {
    capturePath = std::move(path);
}

// [SECTION] OpeningFade

namespace {

// The flip view's interface hook with the fade drawn after it; a named type, so the fade
// can tell its own hook from one installed after it.
struct FadeOverInterface {
    std::function<void(engine::render::RenderFrame&)> interface;
    engine::ui::Canvas* canvas = nullptr;

    void operator()(engine::render::RenderFrame& frame) const {
        if (interface)
            interface(frame);
        if (canvas->ScreenSize() != frame.viewportSize)
            canvas->SetScreen(frame.viewportSize);
        canvas->Update();
        canvas->Draw(frame);
    }
};

}  // namespace

OpeningFade::OpeningFade() {
    auto& image = canvas.Root().Add<engine::ui::Image>("OpeningFade");
    image.Stretch();
    image.SetColor(bootBackground);
    veil = &image;
}

OpeningFade::~OpeningFade() {
    // Leaves the flip view's hook as the interface set it.
    auto& hook = graphics::FlipViewRenderer::drawInterface;
    if (auto* mine = hook.target<FadeOverInterface>(); mine && mine->canvas == &canvas)
        hook = mine->interface;
}

void OpeningFade::Begin(float seconds) {
    length = seconds;
    elapsed = 0.0f;
    running = true;
    Tick(0.0f);
}

float OpeningFade::Alpha() const {
    if (!running)
        return 0.0f;
    const float t = length > 0.0f ? glm::clamp(elapsed / length, 0.0f, 1.0f) : 1.0f;
    // Eased out: the first frames of the flip view come through quickly.
    return (1.0f - t) * (1.0f - t);
}

void OpeningFade::Tick(float realDt) {
    auto& hook = graphics::FlipViewRenderer::drawInterface;
    FadeOverInterface* mine = hook.target<FadeOverInterface>();
    if (mine && mine->canvas != &canvas)
        mine = nullptr;
    if (!running) {
        if (mine)
            hook = mine->interface;
        return;
    }
    elapsed += realDt;
    if (elapsed >= length) {
        running = false;
        if (mine)
            hook = mine->interface;
        return;
    }
    veil->SetAlpha(Alpha());
    // The interface installs its hook when it wakes; the fade goes over whatever is there.
    if (!mine)
        hook = FadeOverInterface{hook, &canvas};
}

}  // namespace game::scenes
