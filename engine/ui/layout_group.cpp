#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include "engine/ui/canvas.h"

namespace engine::ui {

// [SECTION] shared

void LayoutGroup::SetPadding(const Padding& newPadding) {
    padding = newPadding;
    Invalidate();
}

void LayoutGroup::SetChildAlignment(glm::vec2 newAlignment) {
    alignment = newAlignment;
    Invalidate();
}

void LayoutGroup::SetFitContent(bool horizontal, bool vertical) {
    fitWidth = horizontal;
    fitHeight = vertical;
    Invalidate();
}

void LayoutGroup::Invalidate() {
    valid = false;
    MarkDirty();
}

void LayoutGroup::OnLayout() {
    const Canvas* canvas = GetCanvas();
    if (canvas == nullptr)
        return;
    const glm::vec2 ownSize = ScreenRect().Size() / canvas->ScaleFactor();
    items.clear();
    for (std::size_t i = 0; i < ChildCount(); ++i) {
        if (Child(i).IsVisible())
            items.push_back(&Child(i));
    }
    bool same = valid && glm::all(glm::lessThan(glm::abs(ownSize - lastSize), glm::vec2(1e-3f))) &&
                items.size() == lastItems.size();
    for (std::size_t i = 0; same && i < items.size(); ++i)
        same = items[i] == lastItems[i] && items[i]->Size() == lastItemSizes[i];
    if (same)
        return;

    const glm::vec2 inner =
        glm::max(ownSize - glm::vec2(padding.left + padding.right, padding.top + padding.bottom),
                 glm::vec2(0.0f));
    const glm::vec2 content = Arrange(inner, items);
    glm::vec2 fitted = Size();
    const glm::vec2 wanted =
        content + glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
    if (fitWidth)
        fitted.x = wanted.x - (ownSize.x - Size().x);
    if (fitHeight)
        fitted.y = wanted.y - (ownSize.y - Size().y);
    if (fitted != Size())
        SetSize(fitted);  // the canvas walks again and this runs once more with the new size

    valid = true;
    lastSize = ownSize;
    lastItems.assign(items.begin(), items.end());
    lastItemSizes.clear();
    for (const Element* item : items) lastItemSizes.push_back(item->Size());
}

void LayoutGroup::Place(Element& child, glm::vec2 topLeft, glm::vec2 size) {
    const glm::vec2 corner{0.0f, 1.0f};
    if (child.AnchorMin() != corner || child.AnchorMax() != corner)
        child.SetAnchor(corner);
    if (child.Size() != size)
        child.SetSize(size);
    const glm::vec2 pivot = child.Pivot();
    const glm::vec2 position{padding.left + topLeft.x + size.x * pivot.x,
                             -(padding.top + topLeft.y) - size.y * (1.0f - pivot.y)};
    if (child.Position() != position)
        child.SetPosition(position);
}

// [SECTION] rows and columns

LinearLayoutGroup::LinearLayoutGroup(std::string name, bool isVertical)
    : LayoutGroup(std::move(name)), vertical(isVertical) {}

void LinearLayoutGroup::SetSpacing(float newSpacing) {
    spacing = newSpacing;
    Invalidate();
}

void LinearLayoutGroup::SetControlChildSize(bool width, bool height) {
    controlWidth = width;
    controlHeight = height;
    Invalidate();
}

void LinearLayoutGroup::SetChildForceExpand(bool width, bool height) {
    expandWidth = width;
    expandHeight = height;
    Invalidate();
}

void LinearLayoutGroup::SetReverseArrangement(bool newReverse) {
    reverse = newReverse;
    Invalidate();
}

glm::vec2 LinearLayoutGroup::Arrange(glm::vec2 inner, const std::vector<Element*>& items) {
    // Main is the axis of the flow, cross the other; y counts down from the top here.
    const int main = vertical ? 1 : 0;
    const int cross = 1 - main;
    const bool controlMain = vertical ? controlHeight : controlWidth;
    const bool controlCross = vertical ? controlWidth : controlHeight;
    const bool expandMain = vertical ? expandHeight : expandWidth;
    const glm::vec2 align = ChildAlignment();
    // Fractions from the start of each axis (left, top).
    const float alignMain = vertical ? 1.0f - align.y : (reverse ? 1.0f - align.x : align.x);
    const float alignCross = vertical ? align.x : 1.0f - align.y;

    const std::size_t n = items.size();
    if (n == 0)
        return glm::vec2(0.0f);
    const float gaps = spacing * float(n - 1);
    const float share = std::max(0.0f, (inner[main] - gaps) / float(n));
    float preferred = 0.0f;
    for (const Element* item : items) preferred += controlMain ? 0.0f : item->Size()[main];
    const float extra = expandMain && !controlMain
                            ? std::max(0.0f, inner[main] - gaps - preferred) / float(n)
                            : 0.0f;

    float total = gaps;
    float crossMax = 0.0f;
    for (const Element* item : items) {
        total += controlMain ? share : item->Size()[main] + extra;
        crossMax = std::max(crossMax, controlCross ? inner[cross] : item->Size()[cross]);
    }
    float cursor = std::max(0.0f, inner[main] - total) * alignMain;
    for (Element* item : items) {
        glm::vec2 size = item->Size();
        if (controlMain)
            size[main] = share;
        if (controlCross)
            size[cross] = inner[cross];
        const float slot = size[main] + extra;
        glm::vec2 at;
        at[main] = cursor + (slot - size[main]) * alignMain;
        at[cross] = std::max(0.0f, inner[cross] - size[cross]) * alignCross;
        if (!vertical && reverse)
            at.x = inner.x - at.x - size.x;
        Place(*item, at, size);
        cursor += slot + spacing;
    }
    glm::vec2 content;
    content[main] = total;
    content[cross] = crossMax;
    return content;
}

// [SECTION] grid

void GridLayoutGroup::SetCellSize(glm::vec2 size) {
    cellSize = size;
    Invalidate();
}

void GridLayoutGroup::SetSpacing(glm::vec2 newSpacing) {
    spacing = newSpacing;
    Invalidate();
}

void GridLayoutGroup::SetConstraint(Constraint newConstraint, int count) {
    constraint = newConstraint;
    constraintCount = std::max(1, count);
    Invalidate();
}

void GridLayoutGroup::SetRightToLeft(bool on) {
    rightToLeft = on;
    Invalidate();
}

glm::vec2 GridLayoutGroup::Arrange(glm::vec2 inner, const std::vector<Element*>& items) {
    const int n = int(items.size());
    int columns = 1;
    switch (constraint) {
        case Constraint::FIXED_COLUMNS:
            columns = constraintCount;
            break;
        case Constraint::FIXED_ROWS:
            columns = std::max(1, (n + constraintCount - 1) / constraintCount);
            break;
        case Constraint::FLEXIBLE: {
            const float step = cellSize.x + spacing.x;
            columns = step > 0.0f ? int(std::floor((inner.x + spacing.x) / step + 1e-4f)) : n;
            columns = std::max(1, columns);
            break;
        }
    }
    const int usedColumns = std::min(columns, std::max(n, 1));
    const int rows = n == 0 ? 0 : (n + columns - 1) / columns;
    gridSize = {n == 0 ? 0 : usedColumns, rows};
    const glm::vec2 block{
        n == 0 ? 0.0f : float(usedColumns) * cellSize.x + float(usedColumns - 1) * spacing.x,
        rows == 0 ? 0.0f : float(rows) * cellSize.y + float(rows - 1) * spacing.y};
    const glm::vec2 align = ChildAlignment();
    const glm::vec2 free = glm::max(inner - block, glm::vec2(0.0f));
    const glm::vec2 start{free.x * (rightToLeft ? 1.0f - align.x : align.x),
                          free.y * (1.0f - align.y)};
    for (int i = 0; i < n; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        glm::vec2 at = start + glm::vec2(column, row) * (cellSize + spacing);
        if (rightToLeft)
            at.x = inner.x - at.x - cellSize.x;
        Place(*items[std::size_t(i)], at, cellSize);
    }
    return block;
}

}  // namespace engine::ui
