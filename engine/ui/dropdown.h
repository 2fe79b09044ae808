#pragma once
// A button showing the chosen option (a caption and an arrow) that opens the list of every
// option over the rest of the UI. While open, a layer over the whole screen takes every
// tap: a tap on an option chooses it, a tap anywhere else closes the list, and nothing
// beneath hears either (the UI ray cast hits the layer, so the scene behind is safe too).
// The list opens below the button, or above it when there is not room below inside the
// safe area; longer than maxVisibleItems, it scrolls (a ScrollView). While open the
// dropdown holds the keyboard: Up and Down move the highlight, Enter chooses, Escape (or
// Tab) closes.
//
// Not done: the list does not follow a button that moves while it is open, and option
// images.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/signal.h"
#include "engine/ui/image.h"
#include "engine/ui/text_layouter.h"

namespace engine::ui {

class Label;
class ScrollView;

struct DropdownStyle {
    /// Height of one option in the list, canvas units.
    float itemHeight = 96.0f;
    /// More options than this scroll.
    int maxVisibleItems = 6;
    glm::vec4 listColor{0.12f, 0.12f, 0.14f, 0.97f};
    glm::vec4 itemColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// The keyboard's highlight.
    glm::vec4 highlightColor{1.0f, 1.0f, 1.0f, 0.16f};
    /// The option that is chosen.
    glm::vec4 chosenColor{1.0f, 1.0f, 1.0f, 0.08f};
    float cornerRadius = 16.0f;
    /// The caption's and the options' text (left-aligned, one line, by default).
    TextStyle text{40.0f, glm::vec4(1.0f), HorizontalAlign::LEFT, VerticalAlign::MIDDLE, false};
    /// Space between the edges and the text, canvas units.
    float textInset = 28.0f;
};

class Dropdown : public Image {
  public:
    /// layouter must not be null.
    explicit Dropdown(std::shared_ptr<TextLayouter> layouter, std::string name = {},
                      DropdownStyle style = {});
    ~Dropdown() override;

    /// The options' texts; the value is kept when it is still in range, else 0 (-1 with no
    /// options), silently.
    void SetOptions(std::vector<std::string> options);
    const std::vector<std::string>& Options() const { return options; }
    /// The chosen option's index (-1 without options).
    int Value() const { return value; }
    /// Chooses an option (clamped to the range), emitting valueChanged when it changed.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);

    void Open();
    void Close();
    bool IsOpen() const { return layer != nullptr; }
    /// The option the keyboard would choose (-1 while closed).
    int Highlighted() const { return highlighted; }
    /// Whether the open list sits above the button (there was no room below).
    bool OpensUpward() const { return upward; }
    /// The open list's panel, or null while closed.
    Image* List() const { return list; }

    /// The caption showing the chosen option, and the arrow beside it (give it a texture).
    Label& Caption() const { return *caption; }
    Image& Arrow() const { return *arrow; }

    /// The new index, each time the player (or SetValue) changes it.
    core::Signal<int> valueChanged;

  protected:
    void OnPointer(const PointerEvent& event) override;
    bool OnKey(const KeyEvent& event) override;
    void OnKeyboardFocus(bool has) override;
    bool KeepsKeyboardOn(const Element* hit) const override;

  private:
    class Layer;
    friend class Layer;
    void Build();
    void Choose(int index);
    void Highlight(int index);
    void UpdateCaption();

    std::shared_ptr<TextLayouter> layouter;
    DropdownStyle style;
    std::vector<std::string> options;
    int value = -1;
    int highlighted = -1;
    bool upward = false;
    Label* caption = nullptr;
    Image* arrow = nullptr;
    Layer* layer = nullptr;
    Image* list = nullptr;
    ScrollView* scroller = nullptr;
    std::vector<Image*> items;
};

}  // namespace engine::ui
