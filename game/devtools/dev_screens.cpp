/*
 * Draws the developer overlay with ImGui, rebuilt in each call of Draw from the state of the
 * managers. Draw clears the list of covered rectangles, and each window adds its own through
 * Remember; DevInputFilter asks Covers between frames to decide who gets a finger. Buttons call
 * straight into DebugManager, DebugPanel, LogConsole, HapticsTester or ParamTweaker, and the next
 * frame shows the outcome. What must last between frames, such as half-typed text or the last
 * message, is kept in members of DevScreens.
 */
#include "game/devtools/dev_screens.h"

// [SECTION] index: helpers, popup buttons and texts, console, developer page, tweaker,
// physics overlay, haptics tester, touch markers.

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/assert.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "game/devtools/contact_probe.h"
#include "game/devtools/debug_manager.h"
#include "game/devtools/debug_mode_manager.h"
#include "game/devtools/debug_panel.h"
#include "game/devtools/haptics_tester.h"
#include "game/devtools/log_console.h"
#include "game/devtools/param_tweaker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_watch.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/tuning/tuning_schema.h"

namespace game::devtools {

// [SECTION] helpers
namespace {

// The windows are placed by code in each frame, so moving and resizing are off and no position is
// saved.
constexpr ImGuiWindowFlags fixedWindow =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_NoSavedSettings;
const ImVec4 refusedColour{1.0f, 0.45f, 0.4f, 1.0f};
const ImVec4 acceptedColour{0.55f, 0.95f, 0.55f, 1.0f};

ImVec4 LevelColour(engine::core::LogLevel level) {
    switch (level) {
        case engine::core::LogLevel::ERROR: return {1.0f, 0.4f, 0.35f, 1.0f};
        case engine::core::LogLevel::WARNING: return {1.0f, 0.85f, 0.35f, 1.0f};
        case engine::core::LogLevel::DEBUG: return {0.6f, 0.6f, 0.6f, 1.0f};
        default: return {0.9f, 0.9f, 0.9f, 1.0f};
    }
}

// The step of a tweaker's -/+ buttons: a hundredth of the power of ten below the schema's
// range, so each press is a small, round change whatever the unit.
double StepOf(const Tweakable& t) {
    if (t.whole)
        return 1.0;
    // A key without a schema row falls back to a range of 1, which gives a step of 0.01.
    const tuning::KeySpec* row = tuning::FindKey(t.file, t.key);
    const double range = row ? row->max - row->min : 1.0;
    // A range of 5 has the power of ten 1 and a step of 0.01; a range of 20 has 10 and a step of
    // 0.1. The lower bound of 1e-6 keeps the logarithm away from zero.
    return std::pow(10.0, std::floor(std::log10(std::max(range, 1e-6)))) / 100.0;
}

void Section(const char* title) {
    ImGui::Separator();
    ImGui::TextDisabled("%s", title);
}

// A window as tall as its contents, but never past the screen's bottom: a landscape window
// scrolls instead.
void FitBelow(float width, float top, glm::ivec2 viewport, float scale) {
    // With a height of 800, a top of 150 and a scale of 1, 642 pixels are left. On a very low
    // screen the window still gets 100.
    const float room = std::max(float(viewport.y) - top - 8.0f * scale, 100.0f);
    // A height of 0 makes ImGui fit the contents; the constraint below fixes the width and caps
    // that height at the room left.
    ImGui::SetNextWindowSize({width, 0.0f}, ImGuiCond_Always);
    ImGui::SetNextWindowSizeConstraints({width, 0.0f}, {width, room});
}

// Turns the y axis over: in a viewport 800 high, a point 100 above the bottom lies at 700 from the
// top.
ImVec2 ToImGui(glm::vec2 bottomLeftPixel, glm::ivec2 viewport) {
    return {bottomLeftPixel.x, float(viewport.y) - bottomLeftPixel.y};
}

}  // namespace

DevScreens::DevScreens() {
    // The static pointer can name only one object, and the console commands are registered once
    // per object, so a second one at the same time is refused.
    TOSSMERE_ASSERT(!instance, "only one DevScreens at a time: destroy the old one first");
    instance = this;
    ParamTweaker::RegisterConsoleCommands();
}

DevScreens::~DevScreens() {
    // The tweaker's console commands exist exactly as long as this object.
    ParamTweaker::UnregisterConsoleCommands();
    if (instance == this)
        instance = nullptr;
}

// Takes top-left pixels, as ImGui uses them. Each rectangle is stored as left, top, right, bottom,
// and its edges count as inside.
bool DevScreens::Covers(glm::vec2 p) const {
    return std::any_of(covered.begin(), covered.end(), [p](const glm::vec4& r) {
        return p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w;
    });
}

// Must be called between a window's Begin and End, since it reads the position and size of the
// current window. A window that skips it would let presses fall through to the game.
void DevScreens::Remember() {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    covered.push_back({pos.x, pos.y, pos.x + size.x, pos.y + size.y});
}

void DevScreens::OpenTweaker() {
    tweakerOpen = true;
    // One developer window at a time on a phone's screen: the tweaker takes the page's place.
    if (DebugPanel* panel = DebugPanel::instance)
        panel->isOpen = false;
    // The blur started here is ended by CloseTweaker, so the tweaker should be closed through that
    // method and not by clearing the flag alone.
    if (flip::CoinCamera* camera = flip::CoinCamera::instance)
        camera->StartBlur();
}

void DevScreens::CloseTweaker() {
    tweakerOpen = false;
    if (flip::CoinCamera* camera = flip::CoinCamera::instance)
        camera->EndBlur();
}

void DevScreens::Draw(glm::ivec2 viewport, float scale) {
    // Cleared before the early return below, so a hidden overlay covers nothing and all touches go
    // to the game.
    covered.clear();
    const float frame = engine::core::Time::unscaledDeltaTime();
    // A running average that moves a tenth of the way to each new frame: from 0.016 s, one frame
    // of 0.036 s gives 0.018 s. The first frame is taken whole, so the figure does not climb up
    // from zero.
    smoothedFrameSeconds = smoothedFrameSeconds <= 0.0f
                               ? frame
                               : smoothedFrameSeconds + (frame - smoothedFrameSeconds) * 0.1f;
    // Done before the check for a hidden canvas, so the console's lines keep being collected while
    // nothing is drawn.
    if (LogConsole* console = LogConsole::instance)
        console->Drain();

    const DebugManager* manager = DebugManager::instance;
    // A missing manager does not stop the drawing: the console and the haptics tester also work in
    // a scene that has none.
    if (manager && !manager->canvasVisible)
        return;
    DrawTexts(viewport, scale);
    DrawSpots(viewport, scale);
    const DebugModeManager* mode = DebugModeManager::instance;
    const bool debugOn = mode && mode->DebugModeEnabled;
    if (debugOn && manager && manager->physicsOverlayOn)
        DrawPhysicsOverlay(viewport, scale);
    // The entry buttons come before the windows they open, so a press on one shows its window
    // within the same frame.
    DrawPopupButtons(scale);
    DrawConsole(viewport, scale);
    DrawHapticsTester(scale);
    if (debugOn) {
        DrawPanel(viewport, scale);
        DrawTweaker(viewport, scale);
    } else if (tweakerOpen) {
        // The mode can be switched off while the tweaker is open; closing it here also ends the
        // camera's blur.
        CloseTweaker();
    }
}

// [SECTION] popup buttons and texts

void DevScreens::DrawPopupButtons(float scale) {
    LogConsole* console = LogConsole::instance;
    const DebugModeManager* mode = DebugModeManager::instance;
    DebugPanel* panel = DebugPanel::instance;
    // An entry button is shown only while its window is closed, and neither shows beside the
    // tweaker.
    const bool showConsole = console && console->popupEnabled && !console->isOpen && !tweakerOpen;
    const bool showDebug = mode && mode->DebugModeEnabled && panel && panel->EntryShown() &&
                           !panel->isOpen && !tweakerOpen;
    // Without this an empty window would be drawn and would also take the touches on its spot.
    if (!showConsole && !showDebug)
        return;
    ImGui::SetNextWindowPos({8.0f * scale, 150.0f * scale}, ImGuiCond_Always);
    ImGui::Begin("##devbuttons", nullptr,
                 fixedWindow | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize);
    if (showConsole && ImGui::Button("Console"))
        console->isOpen = true;
    // SameLine applies to the item just drawn, so it is wanted only when both buttons are there.
    if (showConsole && showDebug)
        ImGui::SameLine();
    if (showDebug && ImGui::Button("Debug"))
        panel->isOpen = true;
    Remember();
    ImGui::End();
}

void DevScreens::DrawTexts(glm::ivec2 viewport, float scale) {
    const DebugManager* manager = DebugManager::instance;
    if (!manager)
        return;
    // The foreground list lies over all windows. These texts are not remembered as covered, so
    // touches on them pass through.
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    const ImU32 shadow = IM_COL32(0, 0, 0, 200);
    // The dark copy is drawn first and shifted by 1.5 scaled pixels, which keeps the white text
    // readable on a bright background.
    auto text = [&](ImVec2 at, const std::string& s) {
        draw->AddText({at.x + 1.5f * scale, at.y + 1.5f * scale}, shadow, s.c_str());
        draw->AddText(at, white, s.c_str());
    };
    // The check also guards the division below; an average of 0.018 s is shown as "56 FPS".
    if (manager->fpsVisible && smoothedFrameSeconds > 0.0f) {
        char fps[32];
        std::snprintf(fps, sizeof fps, "%.0f FPS", 1.0 / smoothedFrameSeconds);
        text({float(viewport.x) - 120.0f * scale, 100.0f * scale}, fps);
    }
    if (manager->debugTextEnabled && !manager->debugText.empty())
        text({8.0f * scale, float(viewport.y) - 140.0f * scale}, manager->debugText);
    if (!manager->debugTextTwo.empty())
        text({8.0f * scale, float(viewport.y) - 110.0f * scale}, manager->debugTextTwo);
    if (manager->deviceInfoVisible)
        text({8.0f * scale, 420.0f * scale}, DebugManager::DeviceInfoText());
}

// [SECTION] console

void DevScreens::DrawConsole(glm::ivec2 viewport, float scale) {
    LogConsole* console = LogConsole::instance;
    if (!console || !console->isOpen)
        return;
    // On a screen 400 wide at scale 1 the window is 384 wide; on one of 1000 it stops at 900.
    const float width = std::min(float(viewport.x) - 16.0f * scale, 900.0f * scale);
    ImGui::SetNextWindowPos({8.0f * scale, 150.0f * scale}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({width, float(viewport.y) * 0.45f}, ImGuiCond_Always);
    bool open = true;
    ImGui::Begin("Log console", &open, fixedWindow);
    if (ImGui::Button("Clear"))
        console->Clear();
    ImGui::SameLine();
    ImGui::TextDisabled("%zu lines; type help", console->Lines().size());
    // The height of one input row is kept free at the bottom: a negative child height means all
    // the remaining space less that amount.
    const float inputHeight = ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("lines", {0.0f, -inputHeight}, true, ImGuiWindowFlags_HorizontalScrollbar);
    for (const engine::core::LogLine& line : console->Lines()) {
        // Each push is paired with a pop within the loop, so a line's colour does not spill over
        // to the next one.
        ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(line.level));
        // Log text may hold percent signs, so it is drawn unformatted and not used as a format
        // string.
        ImGui::TextUnformatted(line.text.c_str());
        ImGui::PopStyleColor();
    }
    // Follow new lines while the view is at the bottom.
    if (console->Lines().size() != consoleLinesSeen &&
        (consoleScrollDown || ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f))
        ImGui::SetScrollHereY(1.0f);
    // Kept for the next frame, where a different count is the sign of new lines.
    consoleLinesSeen = console->Lines().size();
    // Good for one frame only. It is set further down when a command is sent, after the lines were
    // drawn, so it acts in the next frame and brings the view down even if it had been scrolled
    // up.
    consoleScrollDown = false;
    ImGui::EndChild();
    ImGui::SetNextItemWidth(-1.0f);
    // With this flag the field reports true only on Enter, not on each edited character.
    if (ImGui::InputText("##command", consoleInput, sizeof consoleInput,
                         ImGuiInputTextFlags_EnterReturnsTrue)) {
        console->Submit(consoleInput);
        consoleInput[0] = '\0';
        consoleScrollDown = true;
        // An offset of -1 means the item just drawn: the field gets the keyboard back, so commands
        // can be typed one after another.
        ImGui::SetKeyboardFocusHere(-1);
    }
    Remember();
    ImGui::End();
    // ImGui clears the local flag when the window's close button is pressed. It is acted on after
    // End, because Begin and End must stay paired.
    if (!open)
        console->isOpen = false;
}

// [SECTION] developer page

void DevScreens::DrawPanel(glm::ivec2 viewport, float scale) {
    DebugPanel* panel = DebugPanel::instance;
    DebugManager* manager = DebugManager::instance;
    if (!panel || !panel->isOpen || !manager)
        return;
    const float width = std::min(float(viewport.x) - 16.0f * scale, 520.0f * scale);
    // Set against the right edge with a margin of 8 scaled pixels, unlike the console on the left.
    ImGui::SetNextWindowPos({float(viewport.x) - width - 8.0f * scale, 150.0f * scale},
                            ImGuiCond_Always);
    FitBelow(width, 150.0f * scale, viewport, scale);
    bool open = true;
    ImGui::Begin("Debug panel", &open, fixedWindow);
    // Run in each frame, so the labels also follow changes made elsewhere, such as by another
    // caller of the same switches.
    panel->Relabel();
    // Two buttons and the gap between them fill the row: 500 pixels with a gap of 8 give 246 for
    // each.
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    const ImVec2 button{half, 0.0f};
    if (ImGui::Button(panel->consoleLabel.c_str(), button))
        panel->ToggleDebugConsole();
    ImGui::SameLine();
    if (ImGui::Button(panel->fpsLabel.c_str(), button))
        panel->ToggleFPS();
    if (ImGui::Button("Param Tweaker", button))
        tweakerOpen ? CloseTweaker() : OpenTweaker();
    ImGui::SameLine();
    // The button comes first in the condition, so it is drawn even without a console; a press then
    // does nothing.
    if (ImGui::Button("Open console", button) && LogConsole::instance)
        LogConsole::instance->isOpen = true;
    ImGui::Checkbox("Physics overlay", &manager->physicsOverlayOn);
    ImGui::SameLine();
    ImGui::Checkbox("Touch spots", &manager->debugSpotsOn);

    Section("Physics");
    ImGui::TextUnformatted(manager->fixedTimeStepText.c_str());
    if (ImGui::Button("Physics time", button))
        manager->TogglePhysicsTime();
    ImGui::SameLine();
    if (ImGui::Button(manager->highPhysics ? "Quality: high" : "Quality: low", button))
        manager->TogglePhysicsQuality();
    if (ImGui::Button(manager->floorText.c_str(), button))
        manager->ToggleSingleFloor();

    Section("Content");
    // Three buttons have two gaps: 500 pixels with gaps of 8 give about 161 for each.
    const float third = (ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
    if (ImGui::Button("Delete coin", {third, 0.0f}))
        manager->DeleteCoin();
    ImGui::SameLine();
    if (ImGui::Button("Delete floor", {third, 0.0f}))
        manager->DeleteFloor();
    ImGui::SameLine();
    if (ImGui::Button("Delete BG", {third, 0.0f}))
        manager->DeleteBG();

    Section("Language");
    if (ImGui::Button("Cycle keys/en/back", button))
        manager->ToggleLang();
    ImGui::SameLine();
    if (ImGui::Button("English", button))
        manager->SetLangEnglish();
    if (ImGui::Button(("Custom: " + manager->customLang).c_str(), button))
        manager->SetLangToCustom();
    ImGui::SameLine();
    if (ImGui::Button("Show keys", button))
        manager->SetLangToKeys();

    Section("Device and screen");
    if (ImGui::Button("Device info", button))
        manager->ShowDeviceInfo();
    ImGui::SameLine();
    if (ImGui::Button("Hide UI", button))
        manager->HideUI();

    Section("Data");
    if (ImGui::Button("Clear preferences", button))
        panel->UserClearPreferences();
    ImGui::SameLine();
    if (ImGui::Button("Clear all data", button))
        panel->UserClearAllData();
    if (ImGui::Button("Haptics tester", button))
        panel->GoToHapticsTester();
    ImGui::SameLine();
    // The rest of this frame is still drawn as developer mode, since Draw read the flag at its
    // start; the page is gone from the next frame on.
    if (ImGui::Button("Leave debug mode", button) && DebugModeManager::instance)
        DebugModeManager::instance->DisableDebugmode();
    Remember();
    ImGui::End();
    if (!open)
        panel->isOpen = false;
}

// [SECTION] tweaker

void DevScreens::ApplyTweak(const std::string& name, const std::string& text) {
    // The single way from a row to a value, shared by the text field and the step buttons, so all
    // of them leave their outcome in the same message line. A refusal gets the name put in front.
    const TweakResult result = ParamTweaker::Set(name, text);
    lastMessage = result.ok ? result.message : name + ": " + result.message;
    lastRefused = !result.ok;
}

void DevScreens::DrawTweaker(glm::ivec2 viewport, float scale) {
    if (!tweakerOpen)
        return;
    const float width = std::min(float(viewport.x) - 16.0f * scale, 620.0f * scale);
    ImGui::SetNextWindowPos({8.0f * scale, 150.0f * scale}, ImGuiCond_Always);
    FitBelow(width, 150.0f * scale, viewport, scale);
    bool open = true;
    ImGui::Begin("Param tweaker", &open, fixedWindow);
    if (ImGui::Button("Debug panel") && DebugPanel::instance) {
        // Closed through the method so that the blur ends too. The page was already passed over in
        // this frame and appears in the next one.
        CloseTweaker();
        DebugPanel::instance->isOpen = true;
    }
    ImGui::SameLine();
    ImGui::TextDisabled("Enter applies; write saves to the file");
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputTextWithHint("##note", "note for the write-back (optional)", note, sizeof note);
    // The last outcome on one line of its own, so the rows never move under the finger.
    ImGui::PushStyleColor(ImGuiCol_Text, lastRefused ? refusedColour : acceptedColour);
    // A space stands in for an empty message, which keeps the line's height.
    ImGui::TextUnformatted(lastMessage.empty() ? " " : lastMessage.c_str());
    ImGui::PopStyleColor();
    const float nameWidth = 210.0f * scale;
    const float fieldWidth = 110.0f * scale;
    for (const Tweakable& t : ParamTweaker::Table()) {
        const std::string name(t.name);
        // All rows use the same labels for their field and buttons. ImGui tells items apart by
        // label and ID stack, so without the name pushed here the rows would clash.
        ImGui::PushID(name.c_str());
        const std::optional<std::string> current = ParamTweaker::CurrentText(t);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(name.c_str());
        ImGui::SameLine(nameWidth);
        std::array<char, 32> buffer{};
        // A row being edited shows the text typed so far, any other row the live value, or "-"
        // when there is none.
        const std::string shown = fieldText.contains(name) ? fieldText[name] : current.value_or("-");
        // Copies at most 31 characters into a buffer filled with zeros, so the text stays
        // terminated; anything longer is cut.
        std::strncpy(buffer.data(), shown.c_str(), buffer.size() - 1);
        ImGui::SetNextItemWidth(fieldWidth);
        ImGui::InputText("##value", buffer.data(), buffer.size());
        // Three cases: while the field has the focus its text is kept for the next frame; when it
        // is left after an edit, by Enter or by a tap elsewhere, the text is applied; otherwise
        // leftovers are dropped, so the row follows the live value again.
        if (ImGui::IsItemActive()) {
            fieldText[name] = buffer.data();
        } else if (ImGui::IsItemDeactivatedAfterEdit()) {
            ApplyTweak(name, buffer.data());
            fieldText.erase(name);
        } else {
            fieldText.erase(name);
        }
        // Read after the field was handled, so a step starts from a value applied in this same
        // frame.
        const std::optional<double> value = ParamTweaker::Current(t);
        ImGui::SameLine();
        const double step = StepOf(t);
        // On the step's grid, so repeated presses do not drift (2.8000002).
        const auto stepped = [&](double by) {
            // + 0.0: a value stepped down to zero reads "0", not "-0".
            return FormatNumber(std::round((*value + by) / step) * step + 0.0, t.whole);
        };
        // The button is drawn either way; without a current value a press is ignored and the
        // lambda is not reached.
        if (ImGui::Button("-") && value)
            ApplyTweak(name, stepped(-step));
        ImGui::SameLine();
        if (ImGui::Button("+") && value)
            ApplyTweak(name, stepped(step));
        ImGui::SameLine();
        if (ImGui::Button("write")) {
            // Unlike the other controls this one writes to the key's file, together with the note
            // from the top of the window.
            const TweakResult result = ParamTweaker::WriteBack(t, note);
            lastMessage = name + ": " + (result.ok ? "written to " + std::string(t.file) : result.message);
            lastRefused = !result.ok;
        }
        ImGui::PopID();
    }
    Remember();
    ImGui::End();
    if (!open)
        CloseTweaker();
}

// [SECTION] physics overlay

void DevScreens::DrawPhysicsOverlay(glm::ivec2 viewport, float scale) {
    const flip::CoinSceneManager* controller = flip::CoinSceneManager::instance;
    const flip::CoinCamera* rig = flip::CoinCamera::instance;
    engine::scene::Object* coinObject = controller ? controller->flipObject.Get() : nullptr;
    if (!coinObject || !rig)
        return;
    // The probe rides on whichever body is in play; a new body gets its own.
    ContactProbe* probe = coinObject->GetComponent<ContactProbe>();
    if (!probe)
        probe = coinObject->AddComponent<ContactProbe>();

    // Rebuilt from the rig's transform and the view renderer's own lens constants, so the marks
    // land on the coin as it appears on screen. Other constants here would shift them away from
    // the picture.
    engine::render::Camera camera;
    camera.position = rig->transform().position();
    camera.rotation = rig->transform().rotation();
    camera.fieldOfView = graphics::FlipViewRenderer::fieldOfView;
    camera.nearClip = graphics::FlipViewRenderer::nearClip;
    camera.farClip = graphics::FlipViewRenderer::farClip;
    const glm::vec2 size(viewport);
    // Gives the screen position through out and reports whether the point lies in front of the
    // camera. The position means nothing when it returns false, so each caller checks the result
    // before drawing.
    auto project = [&](glm::vec3 world, ImVec2& out) {
        const glm::vec3 p = camera.WorldToScreenPoint(world, size);
        out = ToImGui({p.x, p.y}, viewport);
        return p.z > 0.0f;
    };

    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const glm::vec3 centre = coinObject->transform().position();
    const auto* body = coinObject->GetComponent<engine::physics::Rigidbody>();
    // A coin object without a rigid body counts as still, and the status text then shows zeros.
    const glm::vec3 spin = body ? body->angularVelocity() : glm::vec3(0.0f);
    const glm::vec3 velocity = body ? body->velocity() : glm::vec3(0.0f);

    ImVec2 c, tip;
    // The spin axis: a line along the angular velocity, 0.05 units per rad/s, capped so a
    // fast flip's line stays on screen.
    const float spinSpeed = glm::length(spin);
    // The lower bound keeps the division by the speed away from zero. At 10 rad/s the line is 0.5
    // units long; from 80 rad/s on it stays at 4.
    if (spinSpeed > 1e-3f && project(centre, c) &&
        project(centre + spin / spinSpeed * std::min(spinSpeed * 0.05f, 4.0f), tip)) {
        draw->AddLine(c, tip, IM_COL32(80, 200, 255, 255), 3.0f * scale);
        draw->AddCircleFilled(tip, 5.0f * scale, IM_COL32(80, 200, 255, 255));
    }
    if (probe->Touching()) {
        for (const ProbedContact& contact : probe->Contacts()) {
            ImVec2 at, normalTip;
            // A contact behind the camera is skipped on its own; the others are still drawn.
            if (!project(contact.point, at))
                continue;
            draw->AddCircleFilled(at, 7.0f * scale, IM_COL32(255, 70, 60, 255));
            // The line shows the contact normal, half a unit long from the point of touch.
            if (project(contact.point + contact.normal * 0.5f, normalTip))
                draw->AddLine(at, normalTip, IM_COL32(255, 220, 60, 255), 2.0f * scale);
        }
    }

    const auto* coin = coinObject->GetComponent<flip::Coin>();
    const auto* watch = controller->gameObject().GetComponent<flip::FlipWatch>();
    char lines[512];
    std::snprintf(lines, sizeof lines,
                  "status %s\nspin (%.1f, %.1f, %.1f) |%.1f| rad/s\nspeed %.2f units/s\n"
                  "contacts %zu\ngust %s (factor %.1f)%s\nstep %.3f s",
                  coin ? flip::CoinStatusName(coin->status) : "-", spin.x, spin.y, spin.z,
                  spinSpeed, glm::length(velocity), probe->Touching() ? probe->Contacts().size() : 0,
                  watch && watch->waitingForWind ? "blowing" : "none",
                  watch ? watch->windFails : 0.0f,
                  watch && watch->hasWindBlew ? ", blew this flip" : "",
                  engine::core::Time::fixedDeltaTime());
    // Under the developer windows, over the game.
    ImDrawList* front = ImGui::GetBackgroundDrawList();
    const ImVec2 at{8.0f * scale, float(viewport.y) * 0.74f};
    // Measured before drawing, because the dark box has to go under the text and so is added to
    // the list first.
    const ImVec2 extent = ImGui::CalcTextSize(lines);
    front->AddRectFilled({at.x - 4.0f * scale, at.y - 4.0f * scale},
                         {at.x + extent.x + 4.0f * scale, at.y + extent.y + 4.0f * scale},
                         IM_COL32(0, 0, 0, 150), 4.0f * scale);
    front->AddText(at, IM_COL32(255, 255, 255, 255), lines);
}

// [SECTION] haptics tester

void DevScreens::DrawHapticsTester(float scale) {
    // Drawn wherever a tester exists, whether or not the developer mode is on.
    HapticsTester* tester = HapticsTester::instance;
    if (!tester)
        return;
    ImGui::SetNextWindowPos({8.0f * scale, 150.0f * scale}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({420.0f * scale, 0.0f}, ImGuiCond_Always);
    ImGui::Begin("Haptics tester", nullptr, fixedWindow);
    // Spinning is checked first, so it is the word shown if both flags are set.
    ImGui::Text("%s", tester->isSpinning ? "spinning" : tester->isSliding ? "sliding" : "still");
    if (ImGui::Button("Start spin"))
        tester->StartSpin();
    ImGui::SameLine();
    if (ImGui::Button("Stop spin"))
        tester->StopSpin();
    ImGui::SameLine();
    if (ImGui::Button("Start slide"))
        tester->StartSlide();
    ImGui::SameLine();
    if (ImGui::Button("Stop all"))
        tester->StopAll();
    // The slider works on a copy, and the tester hears of a change only through its update method,
    // when the slider reports one.
    float spin = tester->spinStr;
    if (ImGui::SliderFloat("spin", &spin, 0.0f, 1.0f))
        tester->UpdateSpinStr(spin);
    float slide = tester->slideStr;
    if (ImGui::SliderFloat("slide", &slide, 0.0f, 1.0f))
        tester->UpdateSlideStr(slide);
    if (ImGui::Button("Back to the coin")) {
        // Stopped before the scene is left, so no effect is left running; the scene to load was
        // noted by DebugPanel::GoToHapticsTester.
        tester->StopAll();
        engine::scene::SceneManager::LoadScene(HapticsTester::returnScene);
    }
    Remember();
    ImGui::End();
}

// [SECTION] touch markers

void DevScreens::DrawSpots(glm::ivec2 viewport, float scale) {
    const DebugManager* manager = DebugManager::instance;
    if (!manager)
        return;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    for (const DebugSpot& spot : manager->spots) {
        // The marker's own opacity is scaled by the life left: with 0.1 s of 0.4 s to go, a white
        // marker is drawn at a quarter of its strength.
        const ImVec4 c{spot.colour.r, spot.colour.g, spot.colour.b,
                       spot.colour.a * std::clamp(spot.Alpha(), 0.0f, 1.0f)};
        // Markers are stored with the origin at the bottom left, so they are turned over for ImGui
        // here and not when they are spawned.
        draw->AddCircleFilled(ToImGui(spot.position, viewport), 18.0f * scale,
                              ImGui::ColorConvertFloat4ToU32(c));
    }
}

}  // namespace game::devtools
