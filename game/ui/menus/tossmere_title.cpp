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
    sheen->SetColor({1.0f, 1.0f, 1.0f, 0.12f + 0.28f * std::abs(view.z)});
}

}  // namespace game::ui::menus
