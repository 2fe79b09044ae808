#include "engine/ui/element.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

const char* PointerEventTypeName(PointerEventType type) {
    switch (type) {
        case PointerEventType::DOWN:
            return "DOWN";
        case PointerEventType::UP:
            return "UP";
        case PointerEventType::CLICK:
            return "CLICK";
        case PointerEventType::DRAG_BEGIN:
            return "DRAG_BEGIN";
        case PointerEventType::DRAG:
            return "DRAG";
        case PointerEventType::DRAG_END:
            return "DRAG_END";
        case PointerEventType::SCROLL:
            return "SCROLL";
    }
    return "?";
}

Element::Element(std::string name) : name(std::move(name)) {}

Element::~Element() {
    // Children go first, each leaving the canvas, so no press points at a freed element.
    children.clear();
    if (canvas)
        canvas->Forget(*this);
}

Element& Element::Adopt(std::unique_ptr<Element> child) {
    TOSSMERE_ASSERT(child != nullptr, "Element::Adopt: pass an element (got null)");
    TOSSMERE_ASSERT(child->parent == nullptr,
                    "Element::Adopt: the element has a parent; Remove it from there first");
    Element& result = *child;
    child->parent = this;
    children.push_back(std::move(child));
    result.Attach(canvas);
    MarkDirty();
    return result;
}

std::unique_ptr<Element> Element::Remove(Element& child) {
    auto found = std::find_if(children.begin(), children.end(),
                              [&](const std::unique_ptr<Element>& c) { return c.get() == &child; });
    TOSSMERE_ASSERT(found != children.end(),
                    "Element::Remove: the element is not a child of this one; call Remove on its "
                    "Parent()");
    if (found == children.end())
        return nullptr;
    std::unique_ptr<Element> removed = std::move(*found);
    children.erase(found);
    MarkDirty();
    if (canvas) {
        canvas->Forget(*removed);
        removed->Attach(nullptr);
    }
    removed->parent = nullptr;
    return removed;
}

void Element::Destroy(Element& child) {
    Canvas* owner = canvas;
    std::unique_ptr<Element> removed = Remove(child);
    if (owner && owner->IsDispatching())
        owner->Keep(std::move(removed));
}

void Element::SetSiblingIndex(std::size_t index) {
    TOSSMERE_ASSERT(parent != nullptr, "Element::SetSiblingIndex: the root has no siblings");
    if (parent == nullptr)
        return;
    auto& siblings = parent->children;
    auto found = std::find_if(siblings.begin(), siblings.end(),
                              [&](const std::unique_ptr<Element>& c) { return c.get() == this; });
    std::unique_ptr<Element> self = std::move(*found);
    siblings.erase(found);
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + std::ptrdiff_t(index), std::move(self));
    MarkDirty();
}

void Element::Attach(Canvas* newCanvas) {
    canvas = newCanvas;
    for (auto& child : children) child->Attach(newCanvas);
}

void Element::MarkDirty() {
    if (canvas)
        canvas->MarkDirty();
}

void Element::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
    MarkDirty();
}

void Element::SetPivot(glm::vec2 newPivot) {
    pivot = newPivot;
    MarkDirty();
}

void Element::SetPosition(glm::vec2 newPosition) {
    position = newPosition;
    MarkDirty();
}

void Element::SetSize(glm::vec2 newSize) {
    size = newSize;
    MarkDirty();
}

void Element::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    // The rect's min lies at minAnchor + position - size·pivot and its max at
    // maxAnchor + position + size·(1 - pivot) (Canvas::Resolve); solved for size and position.
    size = offsetMax - offsetMin;
    position = offsetMin + size * pivot;
    MarkDirty();
}

void Element::Stretch(float margin) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    SetOffsets(glm::vec2(margin), glm::vec2(-margin));
}

void Element::SetAnchorToSafeArea(bool on) {
    anchorToSafeArea = on;
    MarkDirty();
}

void Element::SetVisible(bool newVisible) {
    if (visible != newVisible) {
        visible = newVisible;
        MarkDirty();
    }
}

void Element::SetAlpha(float newAlpha) {
    newAlpha = std::clamp(newAlpha, 0.0f, 1.0f);
    if (alpha != newAlpha) {
        alpha = newAlpha;
        MarkDirty();
    }
}

void Element::SetBlocksRaycasts(bool blocks) {
    blocksRaycasts = blocks;
}

void Element::SetRaycastTarget(bool target) {
    raycastTarget = target;
}

void Element::SetMask(bool newMask) {
    mask = newMask;
    MarkDirty();
}

bool Element::KeepsKeyboardOn(const Element* hit) const {
    for (const Element* e = hit; e != nullptr; e = e->Parent())
        if (e == this)
            return true;
    return false;
}

void Element::On(PointerEventType type, PointerHandler handler) {
    TOSSMERE_ASSERT(bool(handler), "Element::On: pass a handler (got an empty function)");
    handlers.emplace_back(type, std::move(handler));
    SetAccepts(type, true);
}

void Element::SetAccepts(PointerEventType type, bool accepts) {
    const std::uint32_t bit = 1u << int(type);
    acceptMask = accepts ? (acceptMask | bit) : (acceptMask & ~bit);
}

void Element::OnPointer(const PointerEvent& event) {
    // By index: a handler may add another handler to this element.
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        if (handlers[i].first == event.type) {
            PointerHandler handler = handlers[i].second;
            handler(event);
        }
    }
}

}  // namespace engine::ui
