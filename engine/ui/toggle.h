#pragma once
// An on/off switch (a check box, a radio button, a tab), drawn over its own background (it
// is an Image), with an optional graphic shown only while it is on. A tap, or Enter on the
// focused toggle, flips it. Toggles in a ToggleGroup are exclusive: turning one on turns
// the others off, and unless the group allows none, the one that is on stays on when
// tapped.
//
// The game's own switches (with their art and sounds) build on this one.

#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/image.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Image {
  public:
    explicit Toggle(std::string name = {});
    ~Toggle() override;

    bool IsOn() const { return on; }
    /// Turns it on or off, emitting valueChanged when that changes it (and, in a group,
    /// turning the one that was on off first). Off is refused for the last toggle on in a
    /// group that does not allow none.
    void SetOn(bool on);
    /// The same without emitting valueChanged (to show a stored setting); the group still
    /// stays exclusive, silently.
    void SetOnWithoutNotify(bool on);
    /// Joins group (null: leaves its group). A toggle joining while on, when another of the
    /// group is on already, is turned off silently. The group must outlive its membership (it detaches its toggles
    /// when destroyed).
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return group; }
    /// The element shown while on and hidden while off (a child, usually); null for none.
    void SetGraphic(Element* graphic);
    /// Whether a tap flips it (on by default); a disabled toggle still shows its state.
    void SetInteractable(bool interactable);
    bool IsInteractable() const { return interactable; }

    /// The new state, each time it changes (not on SetOnWithoutNotify).
    core::Signal<bool> valueChanged;

  protected:
    void OnPointer(const PointerEvent& event) override;

  private:
    friend class ToggleGroup;
    void Apply(bool on, bool notify);
    void ShowGraphic();

    bool on = false;
    bool interactable = true;
    ToggleGroup* group = nullptr;
    Element* graphic = nullptr;
};

/// A set of toggles of which at most one is on (exactly one unless it allows none, once
/// one has been turned on). Not an element: the toggles may sit anywhere in the tree.
class ToggleGroup {
  public:
    explicit ToggleGroup(bool allowSwitchOff = false);
    ~ToggleGroup();
    ToggleGroup(const ToggleGroup&) = delete;
    ToggleGroup& operator=(const ToggleGroup&) = delete;

    /// Whether tapping the toggle that is on turns it off, leaving none on.
    void SetAllowSwitchOff(bool allow) { allowSwitchOff = allow; }
    bool AllowSwitchOff() const { return allowSwitchOff; }
    /// The toggle that is on, or null.
    Toggle* ActiveToggle() const;
    /// Turns every toggle off (emitting for the one that was on), whatever allowSwitchOff.
    void SetAllTogglesOff();
    const std::vector<Toggle*>& Toggles() const { return toggles; }

    /// The toggle that is on after each change (null when none is).
    core::Signal<Toggle*> activeChanged;

  private:
    friend class Toggle;
    void Join(Toggle& toggle);
    void Leave(Toggle& toggle);

    bool allowSwitchOff = false;
    std::vector<Toggle*> toggles;
};

}  // namespace engine::ui
