#pragma once
// Keyboard and gamepad focus over a canvas's interactive elements, so the game can be
// played without a finger or a mouse: arrows (or a D-pad) move to the nearest element in
// that direction, Tab walks the tree's order, Enter (or A) taps the focused element. The
// navigator knows no keys: the caller maps its input to Move/Next/Activate.
//
// Focusable: visible, raycast-blocking, a raycast target that takes clicks, with a
// non-empty rect inside its masks and some opacity, and holding no focusable element
// itself (a backdrop that swallows taps around its buttons is skipped). A scope limits focus to one subtree
// (a modal popup). The focused element is drawn with a ring over the whole UI.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/ui/element.h"

namespace engine::ui {

class Canvas;

enum class FocusDirection { UP, DOWN, LEFT, RIGHT };

struct FocusRingStyle {
    glm::vec4 color{1.0f, 0.85f, 0.3f, 0.9f};
    float thickness = 6.0f;  ///< canvas units
    float gap = 6.0f;        ///< between the element and the ring, canvas units
    float radius = 18.0f;    ///< the ring's corner radius, canvas units
};

class FocusNavigator {
  public:
    explicit FocusNavigator(Canvas& canvas, FocusRingStyle style = {});
    ~FocusNavigator();
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    /// The focused element, or null (also when it left the canvas or stopped being
    /// focusable since it was focused).
    Element* Focused() const;
    /// Focuses element (null clears); an element that is not focusable clears the focus.
    void SetFocus(Element* element);
    /// Limits focus to scope's subtree (null: the whole canvas); a focus outside it is
    /// cleared.
    void SetScope(Element* scope);
    Element* Scope() const { return scope; }

    /// Moves to the nearest focusable element in that direction; without a focus, focuses
    /// the first one. False when nothing moved.
    bool Move(FocusDirection direction);
    /// The next (or previous) focusable element in tree order, wrapping around.
    bool Next();
    bool Previous();
    /// Taps the focused element (see Canvas::Activate). False without a focus.
    bool Activate();

    /// The focusable elements in tree (Tab) order, inside the scope.
    std::vector<Element*> Focusable() const;
    static bool IsFocusable(const Element& element);

    /// Whether the ring is drawn (on by default).
    void SetRingVisible(bool visible);

  private:
    void Collect(Element& element, std::vector<Element*>& out) const;
    bool Contains(const Element* element) const;
    void Step(int by);
    void DrawRing(class DrawList& list) const;

    Canvas& canvas;
    FocusRingStyle style;
    Element* scope = nullptr;
    Element* focused = nullptr;
    bool ringVisible = true;
};

}  // namespace engine::ui
