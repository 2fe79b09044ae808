#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_input.h"

namespace engine::ui {

namespace {
// The arrow's square, canvas units, and its gap from the right edge.
constexpr float ARROW_SIZE = 28.0f;
}  // namespace

// The open list's layer: covers the whole screen above everything, so a tap anywhere but
// on an option closes the list and reaches nothing beneath.
class Dropdown::Layer : public Element {
  public:
    explicit Layer(Dropdown& owner) : Element("DropdownLayer"), owner(&owner) {
        SetRaycastTarget(true);
        SetAccepts(PointerEventType::DOWN, true);
    }
    ~Layer() override {
        if (owner)
            owner->layer = nullptr, owner->list = nullptr, owner->scroller = nullptr,
            owner->items.clear(), owner->highlighted = -1;
    }
    Dropdown* owner;
    bool Holds(const Element* hit) const { return Element::KeepsKeyboardOn(hit); }

  protected:
    void OnPointer(const PointerEvent& event) override {
        // A press on the list (between options, or on one that passes it on) is not outside.
        if (event.type == PointerEventType::DOWN && owner &&
            !(owner->list && owner->list->ScreenRect().Contains(event.position)))
            owner->Close();
    }
};

Dropdown::Dropdown(std::shared_ptr<TextLayouter> newLayouter, std::string name,
                   DropdownStyle newStyle)
    : Image(std::move(name)), layouter(std::move(newLayouter)), style(newStyle) {
    TOSSMERE_ASSERT(layouter != nullptr, "Dropdown: pass the text layouter the game set up");
    SetRaycastTarget(true);
    SetAccepts(PointerEventType::CLICK, true);
    SetColor(glm::vec4(0.0f, 0.0f, 0.0f, 0.35f));
    SetCornerRadius(style.cornerRadius);
    caption = &Add<Label>(layouter, "Caption");
    caption->Stretch();
    caption->SetOffsets({style.textInset, 0.0f}, {-(style.textInset * 2.0f + ARROW_SIZE), 0.0f});
    caption->SetStyle(style.text);
    arrow = &Add<Image>("Arrow");
    arrow->SetAnchor({1.0f, 0.5f});
    arrow->SetPivot({1.0f, 0.5f});
    arrow->SetPosition({-style.textInset, 0.0f});
    arrow->SetSize(glm::vec2(ARROW_SIZE));
    arrow->SetColor(style.text.color);
}

Dropdown::~Dropdown() {
    if (layer) {
        layer->owner = nullptr;
        // The dropdown may have left the tree already (Destroy removes it first); its layer
        // has not.
        Canvas* canvas = layer->GetCanvas();
        if (canvas && !canvas->IsTearingDown() && layer->Parent())
            layer->Parent()->Destroy(*layer);
    }
}

void Dropdown::SetOptions(std::vector<std::string> newOptions) {
    Close();
    options = std::move(newOptions);
    value = options.empty() ? -1 : (value < 0 || value >= int(options.size()) ? 0 : value);
    UpdateCaption();
}

void Dropdown::SetValue(int index) {
    if (options.empty())
        return;
    index = std::clamp(index, 0, int(options.size()) - 1);
    if (index == value)
        return;
    value = index;
    UpdateCaption();
    valueChanged.Emit(value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    if (options.empty())
        return;
    value = std::clamp(index, 0, int(options.size()) - 1);
    UpdateCaption();
}

void Dropdown::UpdateCaption() {
    caption->SetText(value >= 0 ? std::string_view(options[std::size_t(value)]) : "");
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->SetColor(int(i) == highlighted ? style.highlightColor
                           : int(i) == value     ? style.chosenColor
                                                 : style.itemColor);
}

void Dropdown::Open() {
    Canvas* canvas = GetCanvas();
    TOSSMERE_ASSERT(canvas != nullptr, "Dropdown::Open: add the dropdown to a canvas's tree first");
    if (canvas == nullptr || IsOpen() || options.empty())
        return;
    Build();
    highlighted = -1;
    canvas->SetKeyboardFocus(this);
    Highlight(value);
}

void Dropdown::Close() {
    if (!layer)
        return;
    Layer* closing = layer;
    closing->owner = nullptr;
    layer = nullptr;
    list = nullptr;
    scroller = nullptr;
    items.clear();
    highlighted = -1;
    closing->Parent()->Destroy(*closing);
    if (Canvas* canvas = GetCanvas(); canvas && canvas->KeyboardFocus() == this)
        canvas->SetKeyboardFocus(nullptr);
}

void Dropdown::Build() {
    Canvas& canvas = *GetCanvas();
    canvas.Update();
    const float scale = canvas.ScaleFactor();
    layer = &canvas.Root().Add<Layer>(*this);
    layer->Stretch();

    const int count = int(options.size());
    const int shown = std::min(count, std::max(1, style.maxVisibleItems));
    const Rect button = ScreenRect();
    const float height = float(shown) * style.itemHeight;
    // Below the button if it fits inside the safe area; else above, if there is more room
    // there.
    const Rect& safe = canvas.SafeArea();
    const float roomBelow = (button.min.y - safe.min.y) / scale;
    const float roomAbove = (safe.max.y - button.max.y) / scale;
    upward = roomBelow < height && roomAbove > roomBelow;

    list = &layer->Add<Image>("List");
    list->SetColor(style.listColor);
    list->SetCornerRadius(style.cornerRadius);
    list->SetRaycastTarget(true);  // the gaps between options close nothing
    list->SetAnchor({0.0f, 0.0f});
    list->SetPivot({0.0f, upward ? 0.0f : 1.0f});
    list->SetPosition({button.min.x / scale, (upward ? button.max.y : button.min.y) / scale});
    list->SetSize({button.Width() / scale, height});
    list->SetMask(true);

    Element* parent = list;
    if (count > shown) {
        scroller = &list->Add<ScrollView>("Scroll");
        scroller->Stretch();
        scroller->Content().SetSize({0.0f, float(count) * style.itemHeight});
        parent = &scroller->Content();
    }
    items.clear();
    for (int i = 0; i < count; ++i) {
        Image& item = parent->Add<Image>("Option");
        item.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        item.SetPivot({0.5f, 1.0f});
        item.SetPosition({0.0f, -float(i) * style.itemHeight});
        item.SetSize({0.0f, style.itemHeight});
        item.SetRaycastTarget(true);
        item.On(PointerEventType::CLICK, [this, i](const PointerEvent&) { Choose(i); });
        Label& text = item.Add<Label>(layouter, "Text");
        text.Stretch();
        text.SetOffsets({style.textInset, 0.0f}, {-style.textInset, 0.0f});
        text.SetStyle(style.text);
        text.SetText(options[std::size_t(i)]);
        items.push_back(&item);
    }
    canvas.Update();
}

void Dropdown::Choose(int index) {
    Close();
    SetValue(index);
}

void Dropdown::Highlight(int index) {
    if (!IsOpen() || options.empty())
        return;
    highlighted = std::clamp(index, 0, int(options.size()) - 1);
    UpdateCaption();
    if (scroller) {
        // Keep the highlighted option inside the view.
        GetCanvas()->Update();
        const float view = scroller->ScreenRect().Height() / GetCanvas()->ScaleFactor();
        const float top = float(highlighted) * style.itemHeight;
        glm::vec2 offset = scroller->ScrollOffset();
        offset.y = std::clamp(offset.y, top + style.itemHeight - view, top);
        scroller->SetScrollOffset(offset);
    }
}

void Dropdown::OnPointer(const PointerEvent& event) {
    if (event.type == PointerEventType::CLICK) {
        if (IsOpen())
            Close();
        else
            Open();
    }
    Image::OnPointer(event);
}

bool Dropdown::OnKey(const KeyEvent& event) {
    if (!IsOpen())
        return false;
    switch (event.key) {
        case KeyCode::UP:
            Highlight(highlighted - 1);
            return true;
        case KeyCode::DOWN:
            Highlight(highlighted + 1);
            return true;
        case KeyCode::PAGE_UP:
            Highlight(highlighted - std::max(1, style.maxVisibleItems));
            return true;
        case KeyCode::PAGE_DOWN:
            Highlight(highlighted + std::max(1, style.maxVisibleItems));
            return true;
        case KeyCode::HOME:
            Highlight(0);
            return true;
        case KeyCode::END:
            Highlight(int(options.size()) - 1);
            return true;
        case KeyCode::RETURN:
            Choose(highlighted);
            return true;
        case KeyCode::ESCAPE:
            Close();
            return true;
        case KeyCode::TAB:
            Close();
            return false;
        default:
            return true;  // nothing else reaches what is under the open list
    }
}

void Dropdown::OnKeyboardFocus(bool has) {
    // Something else took the keyboard (a tap outside, another field): the list goes.
    if (!has)
        Close();
}

bool Dropdown::KeepsKeyboardOn(const Element* hit) const {
    return Element::KeepsKeyboardOn(hit) || (layer && layer->Holds(hit));
}

}  // namespace engine::ui
