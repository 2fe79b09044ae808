#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/assert.h"
#include "engine/render/render_frame.h"

namespace engine::ui {

Element* ReceiverOf(Element* element, PointerEventType type) {
    for (Element* e = element; e != nullptr; e = e->Parent()) {
        if (e->Accepts(type))
            return e;
    }
    return nullptr;
}

Canvas::Canvas(CanvasSettings newSettings)
    : settings(newSettings), root(std::make_unique<Element>("Canvas")) {
    root->Attach(this);
    SetScreen(glm::ivec2(settings.referenceResolution));
}

Canvas::~Canvas() {
    // The tree goes before the canvas's other members, so its elements can still forget
    // themselves here.
    tearingDown = true;
    root.reset();
    removedDuringDispatch.clear();
}

float Canvas::ScaleFor(const CanvasSettings& settings, glm::vec2 screen) {
    const glm::vec2 reference = glm::max(settings.referenceResolution, glm::vec2(1.0f));
    const float logWidth = std::log2(std::max(screen.x, 1.0f) / reference.x);
    const float logHeight = std::log2(std::max(screen.y, 1.0f) / reference.y);
    const float match = std::clamp(settings.matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::SetScreen(glm::ivec2 size) {
    SetScreen(size, Rect{glm::vec2(0.0f), glm::vec2(size)});
}

void Canvas::SetScreen(glm::ivec2 size, const Rect& safe) {
    screenSize = glm::max(size, glm::ivec2(1));
    const Rect screen{glm::vec2(0.0f), glm::vec2(screenSize)};
    safeArea = safe.Intersect(screen);
    if (safeArea.IsEmpty())
        safeArea = screen;
    scale = ScaleFor(settings, glm::vec2(screenSize));
    dirty = true;
}

// [SECTION] layout

void Canvas::Update() {
    // A layout group that resizes itself (to fit its content) changes what its parent's
    // layout read earlier in the same walk, so walk again until nothing moves; groups set
    // only what changed, so this settles in a pass or two.
    constexpr int MAX_PASSES = 8;
    for (int pass = 0; dirty && pass < MAX_PASSES; ++pass) {
        dirty = false;
        listStale = true;
        const Rect screen{glm::vec2(0.0f), glm::vec2(screenSize)};
        root->screenRect = screen;
        root->clipRect = screen;
        root->effectiveAlpha = root->alpha;
        for (auto& child : root->children) Resolve(*child, screen, screen, root->effectiveAlpha);
    }
    dirty = false;
}

void Canvas::Resolve(Element& e, const Rect& parentRect, const Rect& clip, float parentAlpha) {
    const Rect& frame = e.anchorToSafeArea ? safeArea : parentRect;
    const glm::vec2 frameSize = frame.Size();
    const glm::vec2 anchorLow = frame.min + frameSize * e.anchorMin;
    const glm::vec2 anchorHigh = frame.min + frameSize * e.anchorMax;
    e.screenRect.min = anchorLow + (e.position - e.size * e.pivot) * scale;
    e.screenRect.max = anchorHigh + (e.position + e.size * (1.0f - e.pivot)) * scale;
    e.OnLayout();
    // A group that fitted itself to its content changed its own size just now.
    e.screenRect.min = anchorLow + (e.position - e.size * e.pivot) * scale;
    e.screenRect.max = anchorHigh + (e.position + e.size * (1.0f - e.pivot)) * scale;
    e.clipRect = clip;
    e.effectiveAlpha = parentAlpha * e.alpha;
    const Rect childClip = e.mask ? clip.Intersect(e.screenRect) : clip;
    for (auto& child : e.children) Resolve(*child, e.screenRect, childClip, e.effectiveAlpha);
}

// [SECTION] ray casts

Element* Canvas::Raycast(glm::vec2 point) const {
    return RaycastIn(*root, point);
}

Element* Canvas::RaycastIn(Element& e, glm::vec2 point) const {
    if (!e.visible || !e.blocksRaycasts || !e.clipRect.Contains(point))
        return nullptr;
    if (!e.mask || e.screenRect.Contains(point)) {
        for (auto it = e.children.rbegin(); it != e.children.rend(); ++it) {
            if (Element* hit = RaycastIn(**it, point))
                return hit;
        }
    }
    if (e.raycastTarget && e.screenRect.Contains(point))
        return &e;
    return nullptr;
}

// [SECTION] pointer events

void Canvas::Deliver(Element* receiver, PointerEventType type, glm::vec2 position,
                     glm::vec2 delta) {
    if (receiver == nullptr)
        return;
    PointerEvent event;
    event.type = type;
    event.position = position;
    event.pressPosition = pressPosition;
    event.delta = delta;
    ++dispatchDepth;
    receiver->OnPointer(event);
    --dispatchDepth;
}

void Canvas::Keep(std::unique_ptr<Element> removed) {
    if (dispatchDepth > 0)
        removedDuringDispatch.push_back(std::move(removed));
}

void Canvas::EndDispatch() {
    if (dispatchDepth == 0)
        removedDuringDispatch.clear();
}

void Canvas::PointerDown(glm::vec2 position) {
    if (pressed)
        return;
    Update();
    Element* hit = Raycast(position);
    pressed = true;
    dragging = false;
    slipped = false;
    pressPosition = position;
    lastPosition = position;
    // A tap outside what holds the keyboard ends its edit (or closes it) first.
    if (keyboardFocus && !keyboardFocus->KeepsKeyboardOn(hit))
        SetKeyboardFocus(nullptr);
    downReceiver = ReceiverOf(hit, PointerEventType::DOWN);
    // UP goes where DOWN went; without a DOWN taker, to whoever takes UP.
    if (downReceiver == nullptr)
        downReceiver = ReceiverOf(hit, PointerEventType::UP);
    clickReceiver = ReceiverOf(hit, PointerEventType::CLICK);
    dragReceiver = ReceiverOf(hit, PointerEventType::DRAG_BEGIN);
    if (dragReceiver == nullptr)
        dragReceiver = ReceiverOf(hit, PointerEventType::DRAG);
    if (downReceiver && downReceiver->Accepts(PointerEventType::DOWN))
        Deliver(downReceiver, PointerEventType::DOWN, position, glm::vec2(0.0f));
    EndDispatch();
}

void Canvas::PointerMove(glm::vec2 position) {
    if (!pressed || position == lastPosition)
        return;
    const glm::vec2 delta = position - lastPosition;
    lastPosition = position;
    if (!dragging && glm::length(position - pressPosition) > settings.dragThreshold * scale) {
        // The finger slipped: this press is no longer a click, whatever it becomes.
        slipped = true;
        if (dragReceiver) {
            dragging = true;
            Deliver(dragReceiver, PointerEventType::DRAG_BEGIN, position, position - pressPosition);
        }
    } else if (dragging) {
        Deliver(dragReceiver, PointerEventType::DRAG, position, delta);
    }
    EndDispatch();
}

void Canvas::PointerUp(glm::vec2 position) {
    if (!pressed)
        return;
    PointerMove(position);
    Update();
    pendingUp = downReceiver;
    pendingDragEnd = dragging ? dragReceiver : nullptr;
    pendingClick = nullptr;
    if (!slipped && clickReceiver &&
        ReceiverOf(Raycast(position), PointerEventType::CLICK) == clickReceiver)
        pendingClick = clickReceiver;
    FinishPress(position);
}

void Canvas::PointerCancel() {
    if (!pressed)
        return;
    pendingUp = downReceiver;
    pendingDragEnd = dragging ? dragReceiver : nullptr;
    pendingClick = nullptr;
    FinishPress(lastPosition);
}

void Canvas::FinishPress(glm::vec2 position) {
    // The press ends before anyone hears of it, so a handler may start the next one. Each
    // pending receiver is taken just before its event: a handler that removes the next one
    // makes Forget clear it.
    pressed = false;
    dragging = false;
    downReceiver = clickReceiver = dragReceiver = nullptr;
    if (Element* up = std::exchange(pendingUp, nullptr); up && up->Accepts(PointerEventType::UP))
        Deliver(up, PointerEventType::UP, position, glm::vec2(0.0f));
    if (Element* drag = std::exchange(pendingDragEnd, nullptr))
        Deliver(drag, PointerEventType::DRAG_END, position, glm::vec2(0.0f));
    if (Element* click = std::exchange(pendingClick, nullptr))
        Deliver(click, PointerEventType::CLICK, position, glm::vec2(0.0f));
    EndDispatch();
}

void Canvas::Activate(Element& element) {
    if (pressed || element.GetCanvas() != this)
        return;
    Update();
    const glm::vec2 centre = element.ScreenRect().Center();
    pressPosition = lastPosition = centre;
    Element* down = ReceiverOf(&element, PointerEventType::DOWN);
    if (down == nullptr)
        down = ReceiverOf(&element, PointerEventType::UP);
    pendingUp = down;
    pendingDragEnd = nullptr;
    pendingClick = ReceiverOf(&element, PointerEventType::CLICK);
    if (down && down->Accepts(PointerEventType::DOWN))
        Deliver(down, PointerEventType::DOWN, centre, glm::vec2(0.0f));
    EndDispatch();
    // The DOWN handler may have removed a receiver: Forget cleared the pending ones.
    FinishPress(centre);
}

void Canvas::SetOverlay(std::function<void(DrawList&)> newOverlay) {
    overlay = std::move(newOverlay);
    MarkDirty();
}

void Canvas::Scroll(glm::vec2 position, glm::vec2 delta) {
    Update();
    Deliver(ReceiverOf(Raycast(position), PointerEventType::SCROLL), PointerEventType::SCROLL,
            position, delta);
    EndDispatch();
}

void Canvas::Forget(Element& e) {
    if (downReceiver == &e)
        downReceiver = nullptr;
    if (clickReceiver == &e)
        clickReceiver = nullptr;
    if (dragReceiver == &e) {
        dragReceiver = nullptr;
        dragging = false;
    }
    if (pendingUp == &e)
        pendingUp = nullptr;
    if (pendingDragEnd == &e)
        pendingDragEnd = nullptr;
    if (pendingClick == &e)
        pendingClick = nullptr;
    if (keyboardFocus == &e) {
        // Leaving the tree (or being destroyed) it can no longer be told; the platform's
        // text input stops with it.
        keyboardFocus = nullptr;
        if (textInputHost)
            textInputHost->StopTextInput();
    }
    for (auto& child : e.children) Forget(*child);
    dirty = true;
}

// [SECTION] keyboard

void Canvas::SetKeyboardFocus(Element* element) {
    if (element == keyboardFocus)
        return;
    TOSSMERE_ASSERT(element == nullptr || element->GetCanvas() == this,
                    "Canvas::SetKeyboardFocus: the element is not on this canvas; add it to the "
                    "canvas's tree first");
    if (element != nullptr && element->GetCanvas() != this)
        return;
    ++dispatchDepth;
    if (Element* old = std::exchange(keyboardFocus, nullptr))
        old->OnKeyboardFocus(false);
    // The old one's handler may have handed the keyboard on already.
    if (keyboardFocus == nullptr && element != nullptr && element->GetCanvas() == this) {
        keyboardFocus = element;
        element->OnKeyboardFocus(true);
    }
    --dispatchDepth;
    EndDispatch();
    MarkDirty();
}

bool Canvas::KeyDown(const KeyEvent& event) {
    if (keyboardFocus == nullptr)
        return false;
    Update();
    ++dispatchDepth;
    const bool used = keyboardFocus->OnKey(event);
    --dispatchDepth;
    EndDispatch();
    return used;
}

bool Canvas::TextInput(std::string_view text) {
    if (keyboardFocus == nullptr)
        return false;
    Update();
    ++dispatchDepth;
    keyboardFocus->OnTextInput(text);
    --dispatchDepth;
    EndDispatch();
    return true;
}

bool Canvas::TextEditing(std::string_view text, int cursor) {
    if (keyboardFocus == nullptr)
        return false;
    Update();
    ++dispatchDepth;
    keyboardFocus->OnTextEditing(text, cursor);
    --dispatchDepth;
    EndDispatch();
    return true;
}

void Canvas::Tick(float realDt) {
    if (keyboardFocus)
        keyboardFocus->OnKeyboardTick(realDt);
}

// [SECTION] drawing

void Canvas::BuildDrawList() {
    Update();
    if (!listStale)
        return;
    listStale = false;
    drawList.Begin(screenSize);
    EmitTree(*root);
    if (overlay) {
        drawList.SetAlpha(1.0f);
        drawList.SetClip(Rect{glm::vec2(0.0f), glm::vec2(screenSize)});
        overlay(drawList);
    }
    drawList.End();
}

void Canvas::EmitTree(Element& e) {
    if (!e.visible || e.effectiveAlpha <= 0.0f)
        return;
    drawList.SetAlpha(e.effectiveAlpha);
    drawList.SetClip(e.clipRect);
    e.Emit(drawList);
    for (auto& child : e.children) EmitTree(*child);
}

void Canvas::Draw(render::RenderFrame& frame) {
    BuildDrawList();
    drawList.AppendTo(frame);
}

}  // namespace engine::ui
