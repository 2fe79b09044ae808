#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

namespace engine::ui {

FocusNavigator::FocusNavigator(Canvas& canvas, FocusRingStyle style)
    : canvas(canvas), style(style) {
    canvas.SetOverlay([this](DrawList& list) { DrawRing(list); });
}

FocusNavigator::~FocusNavigator() {
    canvas.SetOverlay(nullptr);
}

bool FocusNavigator::IsFocusable(const Element& e) {
    if (!e.IsRaycastTarget() || !e.Accepts(PointerEventType::CLICK) || e.EffectiveAlpha() <= 0.0f)
        return false;
    return !e.ScreenRect().Intersect(e.ClipRect()).IsEmpty();
}

void FocusNavigator::Collect(Element& e, std::vector<Element*>& out) const {
    // A hidden or pass-through element hides its whole subtree from fingers, so from focus.
    if (!e.IsVisible() || !e.BlocksRaycasts())
        return;
    const std::size_t before = out.size();
    for (std::size_t i = 0; i < e.ChildCount(); ++i) Collect(e.Child(i), out);
    // A click-taking element around focusable ones is a backdrop (a popup's underlay, its
    // panel): the keys are for what it holds, so it is focused only when it holds none.
    if (out.size() == before && IsFocusable(e))
        out.push_back(&e);
}

std::vector<Element*> FocusNavigator::Focusable() const {
    canvas.Update();
    std::vector<Element*> out;
    Element& from = scope ? *scope : canvas.Root();
    // A scope inside a hidden branch has nothing to focus.
    for (Element* up = from.Parent(); up; up = up->Parent())
        if (!up->IsVisible() || !up->BlocksRaycasts())
            return out;
    Collect(from, out);
    return out;
}

bool FocusNavigator::Contains(const Element* element) const {
    // Compared by address only: a destroyed element is never dereferenced.
    if (element == nullptr)
        return false;
    const std::vector<Element*> all = Focusable();
    return std::find(all.begin(), all.end(), element) != all.end();
}

Element* FocusNavigator::Focused() const {
    return Contains(focused) ? focused : nullptr;
}

void FocusNavigator::SetFocus(Element* element) {
    Element* next = Contains(element) ? element : nullptr;
    if (next != focused) {
        focused = next;
        canvas.MarkDirty();
    }
}

void FocusNavigator::SetScope(Element* newScope) {
    scope = newScope;
    if (!Contains(focused))
        SetFocus(nullptr);
    canvas.MarkDirty();
}

bool FocusNavigator::Move(FocusDirection direction) {
    const std::vector<Element*> all = Focusable();
    if (all.empty())
        return false;
    Element* current = Contains(focused) ? focused : nullptr;
    if (current == nullptr) {
        SetFocus(all.front());
        return true;
    }
    const glm::vec2 from = current->ScreenRect().Center();
    glm::vec2 axis{0.0f};
    switch (direction) {
        case FocusDirection::UP:
            axis = {0.0f, 1.0f};
            break;
        case FocusDirection::DOWN:
            axis = {0.0f, -1.0f};
            break;
        case FocusDirection::LEFT:
            axis = {-1.0f, 0.0f};
            break;
        case FocusDirection::RIGHT:
            axis = {1.0f, 0.0f};
            break;
    }
    const glm::vec2 across{axis.y, axis.x};
    Element* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Element* candidate : all) {
        if (candidate == current)
            continue;
        const glm::vec2 d = candidate->ScreenRect().Center() - from;
        const float along = d.x * axis.x + d.y * axis.y;
        if (along <= 0.5f)
            continue;
        // Sideways distance counts double, so the element straight ahead wins over a
        // nearer one off to the side.
        const float score = along + 2.0f * std::abs(d.x * across.x + d.y * across.y);
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    if (best == nullptr)
        return false;
    SetFocus(best);
    return true;
}

void FocusNavigator::Step(int by) {
    const std::vector<Element*> all = Focusable();
    if (all.empty())
        return;
    auto at = std::find(all.begin(), all.end(), focused);
    if (at == all.end()) {
        SetFocus(by > 0 ? all.front() : all.back());
        return;
    }
    const int n = int(all.size());
    const int index = ((int(at - all.begin()) + by) % n + n) % n;
    SetFocus(all[std::size_t(index)]);
}

bool FocusNavigator::Next() {
    Element* before = Focused();
    Step(1);
    return Focused() != before;
}

bool FocusNavigator::Previous() {
    Element* before = Focused();
    Step(-1);
    return Focused() != before;
}

bool FocusNavigator::Activate() {
    Element* target = Focused();
    if (target == nullptr)
        return false;
    canvas.Activate(*target);
    return true;
}

void FocusNavigator::SetRingVisible(bool visible) {
    if (visible != ringVisible) {
        ringVisible = visible;
        canvas.MarkDirty();
    }
}

void FocusNavigator::DrawRing(DrawList& list) const {
    if (!ringVisible || focused == nullptr)
        return;
    // Only drawn while the list is rebuilt after a layout: the address check is current.
    if (!Contains(focused))
        return;
    const float scale = canvas.ScaleFactor();
    const Rect rect = focused->ScreenRect();
    const float gap = style.gap * scale;
    const float thick = std::max(1.0f, style.thickness * scale);
    const float radius = style.radius * scale;
    const Rect outer{rect.min - gap - thick, rect.max + gap + thick};
    const Rect inner{rect.min - gap, rect.max + gap};
    // Four bars sharing the outer rounded shape: a frame with rounded outer corners.
    const Shape shape{outer, radius, 1.0f};
    const glm::vec4 uv{0.0f};
    list.AddQuad({outer.min, {outer.max.x, inner.min.y}}, uv, style.color, Fill::SOLID, nullptr,
                 shape);
    list.AddQuad({{outer.min.x, inner.max.y}, outer.max}, uv, style.color, Fill::SOLID, nullptr,
                 shape);
    list.AddQuad({{outer.min.x, inner.min.y}, {inner.min.x, inner.max.y}}, uv, style.color,
                 Fill::SOLID, nullptr, shape);
    list.AddQuad({{inner.max.x, inner.min.y}, {outer.max.x, inner.max.y}}, uv, style.color,
                 Fill::SOLID, nullptr, shape);
}

}  // namespace engine::ui
