#pragma once
// The root of a UI tree on one screen: scales the reference layout to the screen, resolves
// every element's rect, answers ray casts, routes pointer events and builds the batched
// draw list the renderer draws over the scene. Main thread only.
//
// Layout groups (layout_group.h), the scroll view (scroll_view.h) and keyboard and gamepad
// focus navigation (focus.h) build on it.
//
// Toggles (toggle.h), input fields (input_field.h) and dropdowns (dropdown.h) take the
// keyboard through SetKeyboardFocus and the key and text events routed here.
//
// Not done yet in this toolkit: nested scroll views sharing
// a drag by axis, and the reordering of non-overlapping quads that would merge more batches
// (today draw order is kept exactly, so text and icons that interleave cost a draw each time
// they alternate).

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/draw_list.h"
#include "engine/ui/element.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_input.h"

namespace engine::render {
struct RenderFrame;
}

namespace engine::ui {

struct CanvasSettings {
    /// The screen the layout is authored for, in canvas units.
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    /// 0 scales with the screen's width, 1 with its height, between them a blend in log
    /// space (so 0.5 on a screen twice as wide and half as high keeps the scale at 1).
    float matchWidthOrHeight = 0.5f;
    /// How far (canvas units) a finger moves before a press becomes a drag and stops being
    /// a click.
    float dragThreshold = 10.0f;
};

class Canvas {
  public:
    explicit Canvas(CanvasSettings settings = {});
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// The screen in pixels and its safe area (pixels, origin bottom left; clamped to the
    /// screen). Without a safe area the whole screen is safe.
    void SetScreen(glm::ivec2 size);
    void SetScreen(glm::ivec2 size, const Rect& safeArea);
    glm::ivec2 ScreenSize() const { return screenSize; }
    const Rect& SafeArea() const { return safeArea; }
    /// Screen pixels per canvas unit.
    float ScaleFactor() const { return scale; }
    /// The scale for a screen size under these settings.
    static float ScaleFor(const CanvasSettings& settings, glm::vec2 screenSize);
    const CanvasSettings& Settings() const { return settings; }

    /// The element covering the whole screen that everything else hangs from.
    Element& Root() { return *root; }

    /// Resolves the rects, clips and alphas if anything changed since the last call; cheap
    /// (no walk) when nothing did. Ray casts and events use the last resolved layout.
    void Update();
    /// Asks for a new layout and draw list (an element's setters do this themselves).
    void MarkDirty() { dirty = true; }
    bool IsDirty() const { return dirty; }

    /// The topmost raycast target under a screen point (pixels, origin bottom left) inside
    /// every mask above it, or null.
    Element* Raycast(glm::vec2 screenPoint) const;
    /// Whether an interactive element is under the point: a touch starting there belongs
    /// to the UI, not to the scene behind it.
    bool Hit(glm::vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }

    /// The finger went down, moved, was lifted or was taken away (screen pixels, origin
    /// bottom left). One finger at a time: a second down before an up is ignored.
    void PointerDown(glm::vec2 position);
    void PointerMove(glm::vec2 position);
    void PointerUp(glm::vec2 position);
    void PointerCancel();
    /// A scroll of delta (wheel steps) over position.
    void Scroll(glm::vec2 position, glm::vec2 delta);
    /// Taps element from the keyboard or a gamepad: DOWN, UP and CLICK at its centre, as a
    /// finger lifted where it went down would give. Ignored while a finger is down.
    void Activate(Element& element);
    /// Draws over the whole tree each time the draw list is rebuilt (a focus ring); null
    /// draws nothing. The owner calls MarkDirty when what it draws changes.
    void SetOverlay(std::function<void(DrawList&)> overlay);
    /// True while the canvas is being destroyed with its tree: an element going then must
    /// not reach into the rest of the tree (a dropdown's list layer goes by itself).
    bool IsTearingDown() const { return tearingDown; }
    /// The element that got the current press, or null when no finger is down on the UI.
    Element* Pressed() const { return downReceiver; }
    bool IsDragging() const { return dragging; }

    // --- keyboard --------------------------------------------------------------------

    /// Gives the keys and the text typed to element (an input field being edited, an open
    /// dropdown), or to nobody (null). The one losing it hears OnKeyboardFocus(false) first.
    /// A finger going down outside it (see Element::KeepsKeyboardOn) takes it away.
    void SetKeyboardFocus(Element* element);
    Element* KeyboardFocus() const { return keyboardFocus; }
    /// Routes a key to the keyboard focus; false when nobody holds it or it did not use it.
    bool KeyDown(const KeyEvent& event);
    /// Routes committed text, or the input method's composition, to the keyboard focus.
    bool TextInput(std::string_view text);
    bool TextEditing(std::string_view text, int cursor);
    /// Real time for the keyboard focus (its caret blinks); call once a frame.
    void Tick(float realDt);
    /// The platform's text input and clipboard (not owned; must outlive its use here), or
    /// null: fields then edit without an input method and copy to a clipboard of their own.
    void SetTextInputHost(TextInputHost* host) { textInputHost = host; }
    TextInputHost* GetTextInputHost() const { return textInputHost; }

    /// Updates the layout and, when something changed, rebuilds the draw list; then adds
    /// its draws to frame.overlay. The list must outlive the frame's Render call.
    void Draw(render::RenderFrame& frame);
    /// Rebuilds the draw list now if anything changed (Draw does it itself).
    void BuildDrawList();
    const DrawList& GetDrawList() const { return drawList; }

  private:
    friend class Element;
    void Resolve(Element& element, const Rect& parentRect, const Rect& clip, float parentAlpha);
    void EmitTree(Element& element);
    Element* RaycastIn(Element& element, glm::vec2 point) const;
    // The element and every descendant leave the canvas: any press on them is dropped.
    void Forget(Element& element);
    void Keep(std::unique_ptr<Element> removed);
    void Deliver(Element* receiver, PointerEventType type, glm::vec2 position, glm::vec2 delta);
    void FinishPress(glm::vec2 position);
    void EndDispatch();
    bool IsDispatching() const { return dispatchDepth > 0; }

    CanvasSettings settings;
    glm::ivec2 screenSize{1080, 1920};
    Rect safeArea;
    float scale = 1.0f;
    std::unique_ptr<Element> root;
    bool dirty = true;
    bool listStale = true;

    Element* downReceiver = nullptr;
    Element* clickReceiver = nullptr;
    Element* dragReceiver = nullptr;
    bool pressed = false;
    bool dragging = false;
    bool slipped = false;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    Element* pendingUp = nullptr;
    Element* pendingDragEnd = nullptr;
    Element* pendingClick = nullptr;
    int dispatchDepth = 0;
    std::vector<std::unique_ptr<Element>> removedDuringDispatch;

    DrawList drawList;
    std::function<void(DrawList&)> overlay;

    Element* keyboardFocus = nullptr;
    TextInputHost* textInputHost = nullptr;
    bool tearingDown = false;
};

/// The element itself or its nearest ancestor that accepts type, or null.
Element* ReceiverOf(Element* element, PointerEventType type);

}  // namespace engine::ui
