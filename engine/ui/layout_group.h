#pragma once
// Elements that place their children: in a column, in a row, or in a grid of equal cells.
//
// A group owns its children's anchors and positions (and, where it controls them, their
// sizes): it pins every child to its own top-left corner and moves it there, keeping the
// child's pivot. Everything is in canvas units. A child's own size is its preferred size
// unless the group controls that axis. Hidden children take no place. The group lays out
// again only when its size, its padding and options, or a child's size, count or visibility
// changed since the last time (see Element::OnLayout).

#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/element.h"

namespace engine::ui {

/// Space kept free inside a group's edges, in canvas units.
struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

/// Where the children sit in the space they leave free, as fractions of it: x 0 left, 1
/// right; y 0 bottom, 1 top.
namespace align {
inline constexpr glm::vec2 UPPER_LEFT{0.0f, 1.0f};
inline constexpr glm::vec2 UPPER_CENTER{0.5f, 1.0f};
inline constexpr glm::vec2 UPPER_RIGHT{1.0f, 1.0f};
inline constexpr glm::vec2 MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr glm::vec2 MIDDLE_CENTER{0.5f, 0.5f};
inline constexpr glm::vec2 MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr glm::vec2 LOWER_LEFT{0.0f, 0.0f};
inline constexpr glm::vec2 LOWER_CENTER{0.5f, 0.0f};
inline constexpr glm::vec2 LOWER_RIGHT{1.0f, 0.0f};
}  // namespace align

class LayoutGroup : public Element {
  public:
    using Element::Element;

    void SetPadding(const Padding& padding);
    const Padding& GetPadding() const { return padding; }
    void SetChildAlignment(glm::vec2 alignment);
    glm::vec2 ChildAlignment() const { return alignment; }
    /// When on for an axis, the group sets its own size on that axis to hold its children
    /// and padding (a scroll view's content). Its anchors on that axis should be equal.
    void SetFitContent(bool horizontal, bool vertical);

    /// Lays out now if anything changed (the canvas does it on Update).
    void OnLayout() override;

  protected:
    /// Places the visible children inside inner (canvas units, origin the group's top-left
    /// corner, y down) and returns the size they take, padding excluded.
    virtual glm::vec2 Arrange(glm::vec2 inner, const std::vector<Element*>& items) = 0;
    /// Puts child's rect at (x, y) from the inner top-left corner (y down) with size,
    /// touching only what changed.
    void Place(Element& child, glm::vec2 topLeft, glm::vec2 size);
    /// Asks for a new layout (a setter of a subclass changed an option).
    void Invalidate();

  private:
    Padding padding;
    glm::vec2 alignment = align::UPPER_LEFT;
    bool fitWidth = false;
    bool fitHeight = false;

    // What the last layout was made from.
    bool valid = false;
    glm::vec2 lastSize{-1.0f};
    std::vector<const Element*> lastItems;
    std::vector<glm::vec2> lastItemSizes;
    std::vector<Element*> items;  // reused, so a layout does not allocate once warm
};

/// Children one after another in a column (top to bottom) or a row (left to right, or
/// right to left).
class LinearLayoutGroup : public LayoutGroup {
  public:
    LinearLayoutGroup(std::string name, bool vertical);

    void SetSpacing(float spacing);
    float Spacing() const { return spacing; }
    /// When on, the group sets the children's width (height): across the flow they fill
    /// the inner rect; along it they share it equally.
    void SetControlChildSize(bool width, bool height);
    /// When on, the children's slots along the flow (across it) grow to share all the
    /// space; a child whose size the group does not control keeps its size and sits in its
    /// slot by the child alignment.
    void SetChildForceExpand(bool width, bool height);
    /// A row laid out from the right edge leftwards (for right-to-left languages).
    void SetReverseArrangement(bool reverse);

  protected:
    glm::vec2 Arrange(glm::vec2 inner, const std::vector<Element*>& items) override;

  private:
    bool vertical;
    float spacing = 0.0f;
    bool controlWidth = false;
    bool controlHeight = false;
    bool expandWidth = false;
    bool expandHeight = false;
    bool reverse = false;
};

class VerticalLayoutGroup : public LinearLayoutGroup {
  public:
    explicit VerticalLayoutGroup(std::string name = {})
        : LinearLayoutGroup(std::move(name), true) {}
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
  public:
    explicit HorizontalLayoutGroup(std::string name = {})
        : LinearLayoutGroup(std::move(name), false) {}
};

/// Children in equal cells, filled row by row from the top left (top right when right to
/// left). Every child is sized to the cell.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Constraint {
        FLEXIBLE,       ///< as many columns as fit the inner width
        FIXED_COLUMNS,  ///< constraintCount columns, as many rows as needed
        FIXED_ROWS,     ///< constraintCount rows, as many columns as needed
    };
    using LayoutGroup::LayoutGroup;

    void SetCellSize(glm::vec2 size);
    glm::vec2 CellSize() const { return cellSize; }
    void SetSpacing(glm::vec2 spacing);
    void SetConstraint(Constraint constraint, int count = 1);
    void SetRightToLeft(bool rightToLeft);
    /// Columns and rows of the last layout.
    glm::ivec2 GridSize() const { return gridSize; }

  protected:
    glm::vec2 Arrange(glm::vec2 inner, const std::vector<Element*>& items) override;

  private:
    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    Constraint constraint = Constraint::FLEXIBLE;
    int constraintCount = 1;
    bool rightToLeft = false;
    glm::ivec2 gridSize{0};
};

}  // namespace engine::ui
