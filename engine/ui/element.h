#pragma once
// One node of the retained UI tree: an anchored rectangle with children drawn over it.
//
// Placement follows the common anchored-rectangle model, in canvas units (pixels of the
// canvas's reference screen, see Canvas): the anchors pick two points of the parent's rect
// as fractions of it (min = bottom left, max = top right); the element's size is the
// distance between them plus `size`; its pivot (a fraction of its own rect) sits between
// them at the pivot's fraction, moved by `position`. Equal anchors make a fixed-size element
// pinned to one point of the parent; anchors (0,0)-(1,1) with SetOffsets make one that
// stretches with it. Children are drawn after their parent and after their earlier
// siblings, so the last child is on top; ray casts see the same order.
//
// Not done yet: rotation and scale of elements, pixel snapping of resolved rects.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/pointer_event.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Canvas;
class DrawList;
struct KeyEvent;

class Element {
  public:
    explicit Element(std::string name = {});
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    /// A name for logs and tests; never used to find elements at run time.
    const std::string& Name() const { return name; }

    // --- tree ---------------------------------------------------------------------------

    /// Constructs a T(args...) as the last (topmost) child and returns it; the tree owns it.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *child;
        Adopt(std::move(child));
        return result;
    }
    /// Takes child (which must have no parent) as the last child.
    Element& Adopt(std::unique_ptr<Element> child);
    /// Detaches child and hands it back (to move it elsewhere). A finger pressed on it is
    /// forgotten: it hears no more of that press.
    std::unique_ptr<Element> Remove(Element& child);
    /// Removes child and destroys it. Inside a pointer handler the destruction waits until
    /// the event has been delivered, so a button may destroy itself from its click handler.
    void Destroy(Element& child);
    Element* Parent() const { return parent; }
    std::size_t ChildCount() const { return children.size(); }
    Element& Child(std::size_t index) const { return *children[index]; }
    /// Moves the element among its siblings: 0 is drawn first (bottom); an index past the
    /// end makes it the last (top).
    void SetSiblingIndex(std::size_t index);
    /// The canvas the element's tree is attached to, or null.
    Canvas* GetCanvas() const { return canvas; }

    // --- placement (canvas units) --------------------------------------------------------

    void SetAnchors(glm::vec2 min, glm::vec2 max);
    /// Both anchors at one point of the parent.
    void SetAnchor(glm::vec2 point) { SetAnchors(point, point); }
    void SetPivot(glm::vec2 pivot);
    /// The pivot's offset from its place between the anchors.
    void SetPosition(glm::vec2 position);
    /// The element's size minus the anchors' span (its size, when the anchors are equal).
    void SetSize(glm::vec2 size);
    /// Places the bottom-left corner offsetMin from the min anchor and the top-right corner
    /// offsetMax from the max anchor (keeps the pivot).
    void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
    /// Anchors to the parent's whole rect, inset by margin on every side.
    void Stretch(float margin = 0.0f);
    /// When on, the anchors refer to the screen's safe area instead of the parent's rect.
    void SetAnchorToSafeArea(bool on);

    glm::vec2 AnchorMin() const { return anchorMin; }
    glm::vec2 AnchorMax() const { return anchorMax; }
    glm::vec2 Pivot() const { return pivot; }
    glm::vec2 Position() const { return position; }
    glm::vec2 Size() const { return size; }
    bool AnchorsToSafeArea() const { return anchorToSafeArea; }

    /// The resolved rect in screen pixels (origin bottom left), as of the last Canvas::Update.
    const Rect& ScreenRect() const { return screenRect; }
    /// Where the element may draw and be hit: the intersection of the masks above it.
    const Rect& ClipRect() const { return clipRect; }
    /// Its alpha times every ancestor's, as of the last Canvas::Update.
    float EffectiveAlpha() const { return effectiveAlpha; }

    // --- looks and ray casts -----------------------------------------------------------

    /// A hidden element and its children are neither drawn nor hit.
    void SetVisible(bool visible);
    bool IsVisible() const { return visible; }
    /// Opacity in [0, 1], multiplied down the tree (an opacity group).
    void SetAlpha(float alpha);
    float Alpha() const { return alpha; }
    /// When off, ray casts pass through this element and all its children.
    void SetBlocksRaycasts(bool blocks);
    bool BlocksRaycasts() const { return blocksRaycasts; }
    /// Whether the element itself catches a finger (interactive); off by default, so
    /// decoration never blocks what is below it.
    void SetRaycastTarget(bool target);
    bool IsRaycastTarget() const { return raycastTarget; }
    /// When on, the children are drawn and hit only inside this element's rect (nested
    /// masks intersect). Rectangular masks only.
    void SetMask(bool mask);
    bool IsMask() const { return mask; }

    // --- pointer events ------------------------------------------------------------------

    using PointerHandler = std::function<void(const PointerEvent&)>;
    /// Calls handler for each event of that type the element receives; the element then
    /// accepts the type (see Accepts). Handlers run in the order they were added.
    void On(PointerEventType type, PointerHandler handler);
    /// Whether the element takes this type of event. An event goes to the element under the
    /// finger, or to its nearest ancestor that accepts it (a drag on a button inside a
    /// scroll view moves the view).
    bool Accepts(PointerEventType type) const { return (acceptMask >> int(type)) & 1u; }

    /// Marks the canvas for a new layout and a new draw list; every setter calls it.
    void MarkDirty();

  protected:
    /// Delivers an event: the default calls the handlers added with On.
    virtual void OnPointer(const PointerEvent& event);
    /// Adds the element's own quads (not its children's) to list; called only when the
    /// draw list is rebuilt, after the layout is resolved.
    virtual void Emit(DrawList& list) {}
    /// Called while the canvas resolves the layout, after this element's rect is known and
    /// before its children are placed: a layout group places its children here. Changes
    /// made here are picked up by another resolve pass in the same Canvas::Update, so a
    /// subclass must set only what actually changed or the layout never settles.
    virtual void OnLayout() {}
    /// Lets a subclass accept a type of event without a handler.
    void SetAccepts(PointerEventType type, bool accepts);

    // The keyboard, while the element holds it (Canvas::SetKeyboardFocus).
    /// A key went down (or repeated); true when the element used it.
    virtual bool OnKey(const KeyEvent& event) { return false; }
    /// Text was committed (typed, or chosen in the input method).
    virtual void OnTextInput(std::string_view text) {}
    /// The input method's uncommitted composition changed; cursor is its caret in code
    /// points. An empty text ends it.
    virtual void OnTextEditing(std::string_view text, int cursor) {}
    /// The element got (true) or lost the keyboard.
    virtual void OnKeyboardFocus(bool has) {}
    /// Whether a finger going down on hit leaves the keyboard with this element; by default
    /// when hit is the element or inside it, so a tap elsewhere ends an edit.
    virtual bool KeepsKeyboardOn(const Element* hit) const;
    /// Real time passing while the element holds the keyboard (a caret blinks).
    virtual void OnKeyboardTick(float dt) {}

  private:
    friend class Canvas;
    void Attach(Canvas* newCanvas);

    std::string name;
    Element* parent = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::unique_ptr<Element>> children;

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
    bool anchorToSafeArea = false;

    bool visible = true;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool raycastTarget = false;
    bool mask = false;

    std::uint32_t acceptMask = 0;
    std::vector<std::pair<PointerEventType, PointerHandler>> handlers;

    Rect screenRect;
    Rect clipRect;
    float effectiveAlpha = 1.0f;
};

}  // namespace engine::ui
