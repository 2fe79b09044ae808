#include "game/ui/menus/tossmere_title.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/ui/menus/menu_page.h"
#include "game/ui/widgets/interface_canvas.h"

namespace game::ui::menus {

namespace {
constexpr float TITLE_SIZE = 120.0f;
constexpr glm::vec2 TITLE_BOX{900.0f, 170.0f};
constexpr float SHEEN_WIDTH = 140.0f;
constexpr glm::vec3 SILVER{0.78f, 0.82f, 0.88f};
}  // namespace

glm::mat4 TossmereTitle::EnvMatrix(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // z first, then x, then y: M = Ry * Rx * Rz.
    glm::mat4 m(1.0f);
    m = glm::rotate(m, r.y, {0.0f, 1.0f, 0.0f});
    m = glm::rotate(m, r.x, {1.0f, 0.0f, 0.0f});
    m = glm::rotate(m, r.z, {0.0f, 0.0f, 1.0f});
    return m;
}

void TossmereTitle::Start() {
    engine::ui::Element* holder = parent;
    if (!holder && widgets::InterfaceCanvas::instance)
        holder = &widgets::InterfaceCanvas::instance->Canvas().Root();
    if (!holder)
        return;
    title = &page::AddLabel(*holder, "TossmereTitle", TITLE_SIZE, glm::vec4(1.0f));
    title->SetSize(TITLE_BOX);
    title->SetText(TITLE);
    title->SetMask(true);
    sheen = &title->Add<engine::ui::Image>("TitleSheen");
    sheen->SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    sheen->SetSize({SHEEN_WIDTH, 0.0f});
    sheen->SetSoftness(SHEEN_WIDTH * 0.45f);
    sheen->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    sheen->SetBlocksRaycasts(false);
    UpdateEnvMapMatrix(curRot);
}

void TossmereTitle::OnDestroy() {
    if (title && widgets::InterfaceCanvas::instance && title->Parent())
        title->Parent()->Destroy(*title);
    title = nullptr;
    sheen = nullptr;
}

void TossmereTitle::LateUpdate() {
    curRot += rotSpeed * engine::core::Time::deltaTime();
    UpdateEnvMapMatrix(curRot);
}

void TossmereTitle::UpdateEnvMapMatrix(glm::vec4 rotation) {
    envMatrix = EnvMatrix(glm::vec3(rotation));
    if (!sheen)
        return;
    // The view direction turned by the matrix: its sideways part places the sheen, its
    // facing part sets how bright it is.
    const glm::vec4 view = envMatrix * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    const float x = view.x * (TITLE_BOX.x * 0.5f);
    sheen->SetOffsets({x - SHEEN_WIDTH * 0.5f, 0.0f}, {x + SHEEN_WIDTH * 0.5f, 0.0f});
    // The band only hints at the light over the box; the letters carry it, from a cool
    // silver to white as the reflection faces the player. A brighter band reads as a grey
    // box over a dark menu.
    const float facing = std::abs(view.z);
    sheen->SetColor({1.0f, 1.0f, 1.0f, 0.03f + 0.06f * facing});
    // A restyled label lays out again: only a visible step of the colour is written.
    const glm::vec4 color(glm::mix(SILVER, glm::vec3(1.0f), facing), 1.0f);
    if (title && std::abs(title->Style().color.r - color.r) > 0.01f) {
        engine::ui::TextStyle style = title->Style();
        style.color = color;
        title->SetStyle(style);
    }
}

}  // namespace game::ui::menus
