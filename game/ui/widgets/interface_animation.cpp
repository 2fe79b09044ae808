#include "game/ui/widgets/interface_animation.h"

#include <filesystem>
#include <map>

#include "engine/core/log.h"

#ifndef TOSSMERE_ASSETS_DIR
#define TOSSMERE_ASSETS_DIR "assets"
#endif

namespace game::ui::widgets {

using engine::anim::AnimatorController;

std::shared_ptr<const AnimatorController> InterfaceController(const std::string& file) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> loaded;
    auto& slot = loaded[file];
    if (!slot)
        slot = AnimatorController::Load(
            (std::filesystem::path(TOSSMERE_ASSETS_DIR) / "anim" / file).string());
    return slot;
}

bool ControllerFits(const AnimatorController& controller, std::string_view owner,
                    std::initializer_list<const char*> states,
                    std::initializer_list<const char*> boolParameters) {
    std::string missing;
    for (const char* s : states) {
        if (controller.FindState(s) < 0)
            missing += std::string(missing.empty() ? "" : ", ") + "state \"" + s + "\"";
    }
    for (const char* p : boolParameters) {
        const int i = controller.FindParameter(p);
        if (i < 0 || controller.parameters()[i].type != engine::anim::ParameterType::BOOL)
            missing += std::string(missing.empty() ? "" : ", ") + "bool parameter \"" + p + "\"";
    }
    if (missing.empty())
        return true;
    const std::string name = controller.name().empty() ? "the fallback" : "'" + controller.name() + "'";
    engine::core::LogError(std::string(owner) + ": animator controller " + name + " lacks " + missing +
                           "; showing its looks without animating");
    return false;
}

}  // namespace game::ui::widgets
