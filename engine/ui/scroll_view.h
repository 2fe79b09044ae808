#pragma once
// A viewport that shows part of a larger content element and lets the finger move it.
//
// The view masks its children to its rect and holds one content element pinned by its
// top-left corner (a layout group that fits its content is the usual choice). Dragging
// moves the content with the finger, one for one; past an end the content follows less
// and less (a rubber band) and springs back once released. A release while moving keeps
// the content gliding, slowing by decelerationRate per second, until it stops or reaches
// an end, where it springs back too. The scroll wheel steps it. A drag that starts on a
// button in the content moves the view and does not click the button (the canvas turns
// a press that slipped past its drag threshold into a drag of the nearest element that
// takes drags). Call Tick every frame for the glide and the spring.
//
// Not done: nested scroll views handing a drag to the one along its axis, scroll bars,
// snapping to items, recycling the items of very long lists.

#include <memory>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/ui/element.h"

namespace engine::ui {

struct ScrollSettings {
    bool horizontal = false;
    bool vertical = true;
    /// Past an end, a rubber band that springs back; off, the content stops at the ends.
    bool elastic = true;
    /// Seconds the content takes to spring back to an end (to within half a unit).
    float elasticTime = 0.3f;
    /// Keep gliding after a release.
    bool inertia = true;
    /// The fraction of the glide's speed left after one second.
    float decelerationRate = 0.135f;
    /// Canvas units one wheel step scrolls.
    float wheelStep = 60.0f;
};

class ScrollView : public Element {
  public:
    explicit ScrollView(std::string name = {}, ScrollSettings settings = {});

    void SetSettings(const ScrollSettings& settings);
    const ScrollSettings& Settings() const { return settings; }

    /// The content element (a plain element until SetContent gives another).
    Element& Content() const { return *content; }
    /// Replaces the content with a new T(args...), pinned to the view's top-left corner
    /// and stretched across each axis that does not scroll.
    template <class T, class... Args>
    T& SetContent(Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *made;
        ReplaceContent(std::move(made));
        return result;
    }

    /// How far the content is scrolled, in canvas units: x rightwards from its left edge,
    /// y downwards from its top. Outside [0, MaxScroll] only while the rubber band holds it.
    glm::vec2 ScrollOffset() const { return offset; }
    void SetScrollOffset(glm::vec2 offset);
    /// The largest in-range offset: how much bigger the content is than the view.
    glm::vec2 MaxScroll() const;
    /// The position as fractions: x 0 at the left end, 1 at the right; y 1 at the top, 0 at
    /// the bottom. 0 on an axis where the content fits.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    /// The glide's speed, canvas units per second, in offset terms.
    glm::vec2 Velocity() const { return velocity; }
    void StopMovement() { velocity = glm::vec2(0.0f); }
    bool IsDragging() const { return dragging; }

    /// Advances the glide and the spring by dt seconds (real time: a paused game still
    /// scrolls its menus).
    void Tick(float dt);

  protected:
    void OnPointer(const PointerEvent& event) override;

  private:
    void ReplaceContent(std::unique_ptr<Element> content);
    void AnchorContent();
    void Apply();
    glm::vec2 ViewSize() const;
    glm::vec2 ContentSize() const;
    float Scale() const;

    ScrollSettings settings;
    Element* content = nullptr;
    glm::vec2 offset{0.0f};
    glm::vec2 velocity{0.0f};
    glm::vec2 lastTickOffset{0.0f};
    bool dragging = false;
    glm::vec2 dragStartRaw{0.0f};  // the drag's start offset before the rubber band
};

}  // namespace engine::ui
