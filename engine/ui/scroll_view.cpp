#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {

// How hard the rubber band resists: at an overshoot of a whole view the content has
// followed the finger a third of the way.
constexpr float RUBBER = 0.55f;

// The distance shown past an end when the finger pulled it raw past, and back.
float Rubber(float raw, float view) {
    if (view <= 0.0f)
        return 0.0f;
    const float shown = (1.0f - 1.0f / (std::abs(raw) * RUBBER / view + 1.0f)) * view;
    return std::copysign(shown, raw);
}

float Unrubber(float shown, float view) {
    if (view <= 0.0f)
        return 0.0f;
    const float fraction = std::min(std::abs(shown) / view, 0.999f);
    return std::copysign(view / RUBBER * (1.0f / (1.0f - fraction) - 1.0f), shown);
}

// How far value lies outside [0, max]: negative before the start, positive past the end.
float Overshoot(float value, float max) {
    if (value < 0.0f)
        return value;
    if (value > max)
        return value - max;
    return 0.0f;
}

}  // namespace

ScrollView::ScrollView(std::string name, ScrollSettings newSettings)
    : Element(std::move(name)), settings(newSettings) {
    SetMask(true);
    SetRaycastTarget(true);  // the empty parts of the view take drags too
    for (PointerEventType type :
         {PointerEventType::DOWN, PointerEventType::DRAG_BEGIN, PointerEventType::DRAG,
          PointerEventType::DRAG_END, PointerEventType::SCROLL})
        SetAccepts(type, true);
    ReplaceContent(std::make_unique<Element>("Content"));
}

void ScrollView::SetSettings(const ScrollSettings& newSettings) {
    settings = newSettings;
    AnchorContent();
}

void ScrollView::ReplaceContent(std::unique_ptr<Element> made) {
    if (content != nullptr)
        Destroy(*content);
    content = &Adopt(std::move(made));
    AnchorContent();
    Apply();
}

void ScrollView::AnchorContent() {
    content->SetAnchors({0.0f, settings.vertical ? 1.0f : 0.0f},
                        {settings.horizontal ? 0.0f : 1.0f, 1.0f});
    content->SetPivot({0.0f, 1.0f});
    // Across an axis that does not scroll the content is as big as the view.
    glm::vec2 size = content->Size();
    if (!settings.horizontal)
        size.x = 0.0f;
    if (!settings.vertical)
        size.y = 0.0f;
    content->SetSize(size);
}

float ScrollView::Scale() const {
    return GetCanvas() ? GetCanvas()->ScaleFactor() : 1.0f;
}

glm::vec2 ScrollView::ViewSize() const {
    return ScreenRect().Size() / Scale();
}

glm::vec2 ScrollView::ContentSize() const {
    return content->ScreenRect().Size() / Scale();
}

glm::vec2 ScrollView::MaxScroll() const {
    return glm::max(ContentSize() - ViewSize(), glm::vec2(0.0f));
}

void ScrollView::SetScrollOffset(glm::vec2 newOffset) {
    offset = glm::clamp(newOffset, glm::vec2(0.0f), MaxScroll());
    velocity = glm::vec2(0.0f);
    Apply();
}

glm::vec2 ScrollView::NormalizedPosition() const {
    const glm::vec2 max = MaxScroll();
    return {max.x > 0.0f ? offset.x / max.x : 0.0f, max.y > 0.0f ? 1.0f - offset.y / max.y : 0.0f};
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
    const glm::vec2 max = MaxScroll();
    SetScrollOffset({position.x * max.x, (1.0f - position.y) * max.y});
}

void ScrollView::Apply() {
    if (!settings.horizontal)
        offset.x = 0.0f;
    if (!settings.vertical)
        offset.y = 0.0f;
    const glm::vec2 position{-offset.x, offset.y};
    if (content->Position() != position)
        content->SetPosition(position);
}

void ScrollView::OnPointer(const PointerEvent& event) {
    const glm::vec2 view = ViewSize();
    const glm::vec2 max = MaxScroll();
    switch (event.type) {
        case PointerEventType::DOWN:
            // A finger on a gliding list catches it.
            velocity = glm::vec2(0.0f);
            break;
        case PointerEventType::DRAG_BEGIN:
            dragging = true;
            velocity = glm::vec2(0.0f);
            lastTickOffset = offset;
            for (int a = 0; a < 2; ++a) {
                const float over = Overshoot(offset[a], max[a]);
                dragStartRaw[a] =
                    offset[a] - over + (settings.elastic ? Unrubber(over, view[a]) : over);
            }
            [[fallthrough]];
        case PointerEventType::DRAG: {
            if (!dragging)
                break;
            // The whole travel from where the finger went down, so the content stays under
            // it: finger up (y grows) scrolls down the content.
            const glm::vec2 travel = (event.position - event.pressPosition) / Scale();
            const glm::vec2 raw = dragStartRaw + glm::vec2(-travel.x, travel.y);
            for (int a = 0; a < 2; ++a) {
                const float over = Overshoot(raw[a], max[a]);
                if (over == 0.0f)
                    offset[a] = raw[a];
                else
                    offset[a] = raw[a] - over + (settings.elastic ? Rubber(over, view[a]) : 0.0f);
            }
            Apply();
            break;
        }
        case PointerEventType::DRAG_END:
            dragging = false;
            if (!settings.inertia)
                velocity = glm::vec2(0.0f);
            break;
        case PointerEventType::SCROLL: {
            const glm::vec2 step = event.delta * settings.wheelStep;
            offset = glm::clamp(offset + glm::vec2(step.x, -step.y), glm::vec2(0.0f), max);
            velocity = glm::vec2(0.0f);
            Apply();
            break;
        }
        default:
            break;
    }
    Element::OnPointer(event);
}

void ScrollView::Tick(float dt) {
    if (dt <= 0.0f)
        return;
    if (Canvas* canvas = GetCanvas())
        canvas->Update();
    if (dragging) {
        // The finger's speed, smoothed over a few frames, is what a release glides with.
        const glm::vec2 now = (offset - lastTickOffset) / dt;
        velocity = glm::mix(velocity, now, std::min(1.0f, dt * 10.0f));
        lastTickOffset = offset;
        return;
    }
    const glm::vec2 max = MaxScroll();
    const float stiffness = 10.0f / std::max(settings.elasticTime, 1e-3f);
    for (int a = 0; a < 2; ++a) {
        const float over = Overshoot(offset[a], max[a]);
        if (over != 0.0f && settings.elastic) {
            // A critically damped spring pulls the content back to the end; solved exactly,
            // so a long frame never overshoots: x(t) = (x0 + (v0 + k·x0)·t)·e^(−k·t).
            const float edge = offset[a] - over;
            const float decay = std::exp(-stiffness * dt);
            const float c = velocity[a] + stiffness * over;
            const float x = (over + c * dt) * decay;
            const float v = (velocity[a] - stiffness * c * dt) * decay;
            if (std::abs(x) < 0.01f && std::abs(v) < 1.0f) {
                offset[a] = edge;
                velocity[a] = 0.0f;
            } else {
                offset[a] = edge + x;
                velocity[a] = v;
            }
        } else if (over != 0.0f) {
            offset[a] -= over;
            velocity[a] = 0.0f;
        } else if (settings.inertia && velocity[a] != 0.0f) {
            velocity[a] *= std::pow(settings.decelerationRate, dt);
            if (std::abs(velocity[a]) < 1.0f)
                velocity[a] = 0.0f;
            offset[a] += velocity[a] * dt;
            if (!settings.elastic)
                offset[a] = std::clamp(offset[a], 0.0f, max[a]);
        } else {
            velocity[a] = 0.0f;
        }
    }
    Apply();
}

}  // namespace engine::ui
