#pragma once
// Bindings from animator property paths to the properties of an interface element, so a
// controller authored as data can animate elements that have no scene object.

#include <string_view>

namespace engine::ui {
class Element;
}

namespace engine::anim {

class AnimationPlayer;

/// Binds on player, each path starting with prefix ("" or e.g. "plate/"):
///  - "opacity": the element's alpha (its group's, children included);
///  - "visible": shown while the value is above 0.5;
///  - "offset.x", "offset.y": canvas units added to the position it had when bound;
///  - "size.x", "size.y": its size in canvas units;
///  - for an engine::ui::Image, "color.r|g|b|a".
/// An unchanged value is not written again, so a player at rest leaves the layout clean.
/// The element must outlive the player's bindings (own the player in the element, or in
/// whatever destroys the element).
void BindElement(AnimationPlayer& player, std::string_view prefix, ui::Element& element);

}  // namespace engine::anim
