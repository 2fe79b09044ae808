#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/assert.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

namespace engine::ui {

namespace {

// The caret shows for half of this and hides for the other half (the common desktop rate).
constexpr float BLINK_PERIOD = 1.06f;
// Two presses closer than this (seconds of real time) and than DOUBLE_TAP_SLOP canvas units
// make a double tap.
constexpr float DOUBLE_TAP_SECONDS = 0.4f;
constexpr float DOUBLE_TAP_SLOP = 24.0f;
// The caret's width in canvas units (at least a pixel).
constexpr float CARET_WIDTH = 3.0f;
// The underline of a composition, canvas units.
constexpr float UNDERLINE = 2.0f;

// Where copy and paste go when the canvas has no platform clipboard (headless runs).
std::string& OwnClipboard() {
    static std::string clipboard;
    return clipboard;
}

}  // namespace

InputField::InputField(std::shared_ptr<TextLayouter> newLayouter, std::string name)
    : Image(std::move(name)), layouter(std::move(newLayouter)) {
    TOSSMERE_ASSERT(layouter != nullptr, "InputField: pass the text layouter the game set up");
    SetRaycastTarget(true);
    for (PointerEventType type : {PointerEventType::DOWN, PointerEventType::CLICK,
                                  PointerEventType::DRAG_BEGIN, PointerEventType::DRAG,
                                  PointerEventType::DRAG_END})
        SetAccepts(type, true);
    textStyle.horizontal = HorizontalAlign::LEFT;
    textStyle.wrap = false;
    SetColor(glm::vec4(0.0f, 0.0f, 0.0f, 0.35f));
}

InputField::~InputField() = default;

// [SECTION] content and looks

void InputField::SetText(std::string_view newText) {
    const std::string before = std::move(text);
    text.clear();
    caret = anchor = 0;
    composition.clear();
    compositionCursor = 0;
    quiet = true;
    Insert(newText);
    quiet = false;
    caret = anchor = text.size();
    Changed();
    if (text != before)
        valueChanged.Emit(text);
}

void InputField::SetPlaceholder(std::string_view newPlaceholder) {
    placeholder.assign(newPlaceholder);
    stale = true;
    MarkDirty();
}

void InputField::SetMultiLine(bool newMultiLine) {
    if (multiLine == newMultiLine)
        return;
    multiLine = newMultiLine;
    scroll = glm::vec2(0.0f);
    if (!multiLine && text.find('\n') != std::string::npos)
        SetText(text);
    stale = true;
    MarkDirty();
}

void InputField::SetContentType(ContentType type) {
    contentType = type;
    SetText(text);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit = std::max(0, limit);
    SetText(text);
}

void InputField::SetTextStyle(const TextStyle& style) {
    textStyle = style;
    stale = true;
    MarkDirty();
}

void InputField::SetPlaceholderColor(glm::vec4 color) {
    placeholderColor = color;
    stale = true;
    MarkDirty();
}

void InputField::SetCaretColor(glm::vec4 color) {
    caretColor = color;
    MarkDirty();
}

void InputField::SetSelectionColor(glm::vec4 color) {
    selectionColor = color;
    MarkDirty();
}

void InputField::SetPadding(glm::vec4 leftBottomRightTop) {
    padding = glm::max(leftBottomRightTop, glm::vec4(0.0f));
    stale = true;
    MarkDirty();
}

// [SECTION] editing state

bool InputField::IsEditing() const {
    return GetCanvas() != nullptr && GetCanvas()->KeyboardFocus() == this;
}

void InputField::BeginEdit() {
    TOSSMERE_ASSERT(GetCanvas() != nullptr,
                    "InputField::BeginEdit: add the field to a canvas's tree first");
    if (GetCanvas())
        GetCanvas()->SetKeyboardFocus(this);
}

void InputField::EndEdit() {
    if (IsEditing())
        GetCanvas()->SetKeyboardFocus(nullptr);
}

void InputField::OnKeyboardFocus(bool has) {
    TextInputHost* host = GetCanvas() ? GetCanvas()->GetTextInputHost() : nullptr;
    blink = 0.0f;
    stale = true;
    MarkDirty();
    if (has) {
        if (host)
            host->StartTextInput();
        lastHostRect = Rect{};
        NotifyHost();
        return;
    }
    composition.clear();
    compositionCursor = 0;
    if (host)
        host->StopTextInput();
    endEdit.Emit(text);
}

void InputField::OnKeyboardTick(float dt) {
    const bool wasVisible = CaretVisible();
    blink += dt;
    clock += dt;
    if (CaretVisible() != wasVisible)
        MarkDirty();
}

bool InputField::CaretVisible() const {
    return IsEditing() && std::fmod(blink, BLINK_PERIOD) < BLINK_PERIOD * 0.5f;
}

void InputField::Select(std::size_t newAnchor, std::size_t newCaret) {
    auto snap = [this](std::size_t at) {
        at = std::min(at, text.size());
        return IsGraphemeBoundary(text, at) ? at : PreviousGrapheme(text, at);
    };
    anchor = snap(newAnchor);
    caret = snap(newCaret);
    Changed();
}

std::string InputField::SelectedText() const {
    const std::size_t begin = std::min(anchor, caret), end = std::max(anchor, caret);
    return text.substr(begin, end - begin);
}

void InputField::Changed() {
    stale = true;
    blink = 0.0f;
    MarkDirty();
    Relayout();
    NotifyHost();
}

void InputField::NotifyHost() {
    TextInputHost* host = GetCanvas() ? GetCanvas()->GetTextInputHost() : nullptr;
    if (!host || !IsEditing())
        return;
    const Rect rect = CaretRect();
    if (!(rect == lastHostRect)) {
        lastHostRect = rect;
        host->SetTextInputRect(rect);
    }
}

// [SECTION] changing the text

void InputField::Insert(std::string_view typed) {
    const std::string clean = CleanText(typed);
    const std::size_t begin = std::min(anchor, caret), end = std::max(anchor, caret);
    std::string accepted = FilterInsert(contentType, multiLine, text, begin, end, clean);
    if (characterLimit > 0 && !accepted.empty()) {
        const std::string rest = text.substr(0, begin) + text.substr(end);
        // Cut the insert at a character boundary so the whole fits; where the seams merge
        // characters (a mark typed after a letter) the count is checked again.
        const int room = std::max(0, characterLimit - GraphemeCount(rest));
        std::size_t cut = 0;
        for (int i = 0; i < room && cut < accepted.size(); ++i) cut = NextGrapheme(accepted, cut);
        accepted.resize(cut);
        while (!accepted.empty() &&
               GraphemeCount(text.substr(0, begin) + accepted + text.substr(end)) > characterLimit)
            accepted.resize(PreviousGrapheme(accepted, accepted.size()));
    }
    // A keystroke that does not fit changes nothing, not even the selection it would replace.
    if (accepted.empty() && !clean.empty())
        return;
    if (accepted.empty() && begin == end)
        return;
    text.replace(begin, end - begin, accepted);
    caret = anchor = begin + accepted.size();
    Changed();
    if (!quiet)
        valueChanged.Emit(text);
}

void InputField::Erase(std::size_t begin, std::size_t end) {
    if (begin >= end)
        return;
    text.erase(begin, end - begin);
    caret = anchor = begin;
    Changed();
    valueChanged.Emit(text);
}

void InputField::CopySelection() {
    if (anchor == caret)
        return;
    TextInputHost* host = GetCanvas() ? GetCanvas()->GetTextInputHost() : nullptr;
    if (host)
        host->SetClipboardText(SelectedText());
    else
        OwnClipboard() = SelectedText();
}

void InputField::Paste() {
    TextInputHost* host = GetCanvas() ? GetCanvas()->GetTextInputHost() : nullptr;
    const std::string pasted = host ? host->ClipboardText() : OwnClipboard();
    if (!pasted.empty())
        Insert(pasted);
}

void InputField::OnTextInput(std::string_view typed) {
    composition.clear();
    compositionCursor = 0;
    stale = true;
    Insert(typed);
    Changed();
}

void InputField::OnTextEditing(std::string_view editing, int cursor) {
    std::string clean = CleanText(editing);
    if (!multiLine)
        std::replace(clean.begin(), clean.end(), '\n', ' ');
    // A composition starting over a selection replaces it, as the committed text will.
    if (!clean.empty() && composition.empty() && anchor != caret) {
        const std::size_t begin = std::min(anchor, caret), end = std::max(anchor, caret);
        Erase(begin, end);
    }
    composition = std::move(clean);
    compositionCursor = std::clamp(cursor, 0, CodePointCount(composition));
    Changed();
}

// [SECTION] keys

bool InputField::OnKey(const KeyEvent& event) {
    // While the input method composes, its keys are its own.
    if (!composition.empty())
        return true;
    const std::size_t begin = std::min(anchor, caret), end = std::max(anchor, caret);
    const bool selection = begin != end;
    switch (event.key) {
        case KeyCode::LEFT:
        case KeyCode::RIGHT: {
            const bool right = event.key == KeyCode::RIGHT;
            if (event.control) {
                // By word, in reading order turned to the screen's direction.
                const bool forward = right != LineIsRtl(caret);
                MoveTo(forward ? NextWordStart(text, caret) : PreviousWordStart(text, caret),
                       event.shift);
            } else if (selection && !event.shift) {
                Relayout();
                const float xa = carets.CaretX(ToShown(anchor));
                const float xc = carets.CaretX(ToShown(caret));
                const bool anchorFirst = right ? xa > xc : xa < xc;
                MoveTo(anchorFirst ? anchor : caret, false);
            } else {
                MoveTo(VisualStep(caret, right), event.shift);
            }
            return true;
        }
        case KeyCode::UP:
        case KeyCode::DOWN:
            if (!multiLine)
                return false;
            MoveTo(VerticalStep(caret, event.key == KeyCode::UP ? -1 : 1), event.shift);
            return true;
        case KeyCode::PAGE_UP:
        case KeyCode::PAGE_DOWN: {
            if (!multiLine)
                return false;
            Relayout();
            const float lineHeight = carets.lines.empty()
                                         ? 1.0f
                                         : carets.lines[0].top - carets.lines[0].bottom;
            const int lines = std::max(1, int(Inner().Height() / std::max(lineHeight, 1.0f)));
            MoveTo(VerticalStep(caret, event.key == KeyCode::PAGE_UP ? -lines : lines),
                   event.shift);
            return true;
        }
        case KeyCode::HOME:
        case KeyCode::END: {
            const bool toEnd = event.key == KeyCode::END;
            const std::size_t target =
                event.control || !multiLine ? (toEnd ? text.size() : 0) : LineEdge(caret, toEnd);
            MoveTo(target, event.shift);
            return true;
        }
        case KeyCode::BACKSPACE:
            if (selection)
                Erase(begin, end);
            else
                Erase(event.control ? PreviousWordStart(text, caret) : PreviousGrapheme(text, caret),
                      caret);
            return true;
        case KeyCode::DELETE:
            if (selection)
                Erase(begin, end);
            else
                Erase(caret, event.control ? NextWordStart(text, caret) : NextGrapheme(text, caret));
            return true;
        case KeyCode::RETURN:
            if (multiLine) {
                Insert("\n");
                return true;
            }
            submitted.Emit(text);
            EndEdit();
            return true;
        case KeyCode::ESCAPE:
            EndEdit();
            return true;
        case KeyCode::TAB:
            // Left for the focus to move on.
            EndEdit();
            return false;
        case KeyCode::A:
            if (!event.control)
                return false;
            anchor = 0;
            caret = text.size();
            Changed();
            return true;
        case KeyCode::C:
            if (!event.control)
                return false;
            CopySelection();
            return true;
        case KeyCode::X:
            if (!event.control)
                return false;
            CopySelection();
            Erase(begin, end);
            return true;
        case KeyCode::V:
            if (!event.control)
                return false;
            Paste();
            return true;
    }
    return false;
}

void InputField::MoveTo(std::size_t position, bool extend) {
    caret = std::min(position, text.size());
    if (!extend)
        anchor = caret;
    Changed();
}

bool InputField::LineIsRtl(std::size_t offset) const {
    if (carets.lines.empty())
        return false;
    const int line = carets.CaretLineOf(ToShown(offset));
    return carets.lines[std::size_t(std::clamp(line, 0, int(carets.lines.size()) - 1))].rtl;
}

std::size_t InputField::VisualStep(std::size_t from, bool right) {
    Relayout();
    if (shownPlaceholder || carets.lines.empty())
        return from;
    const int fromIndex = ToShown(from);
    const int line = carets.CaretLineOf(fromIndex);
    const float x = carets.CaretX(fromIndex);
    // The nearest character boundary on the same line in that direction on screen.
    std::size_t best = from;
    float bestX = right ? INFINITY : -INFINITY;
    int index = 0;
    for (std::size_t b = 0;; b = NextGrapheme(text, b)) {
        if (b != from && carets.CaretLineOf(index) == line) {
            const float bx = carets.CaretX(index);
            if (right ? (bx > x + 0.5f && bx < bestX) : (bx < x - 0.5f && bx > bestX)) {
                best = b;
                bestX = bx;
            }
        }
        if (b >= text.size())
            break;
        index += CodePointCount(std::string_view(text).substr(b, NextGrapheme(text, b) - b));
    }
    if (best != from)
        return best;
    // Past the line's visual end: on to the next line in reading order.
    const bool forward = right != carets.lines[std::size_t(line)].rtl;
    return forward ? NextGrapheme(text, from) : PreviousGrapheme(text, from);
}

std::size_t InputField::LineEdge(std::size_t from, bool end) {
    Relayout();
    if (carets.lines.empty())
        return end ? text.size() : 0;
    const int lineIndex = carets.CaretLineOf(ToShown(from));
    const CaretLine& line = carets.lines[std::size_t(lineIndex)];
    if (!end)
        return FromShown(line.start);
    std::size_t at = FromShown(line.end);
    // Before the line break (or the space a wrapped line ends in), so the caret stays on
    // this line.
    if (lineIndex + 1 < int(carets.lines.size()) && at > 0) {
        const char last = text[at - 1];
        if (last == '\n' || last == ' ')
            at -= 1;
    }
    return at;
}

std::size_t InputField::VerticalStep(std::size_t from, int lines) {
    Relayout();
    if (carets.lines.empty())
        return from;
    const int index = ToShown(from);
    const int line = carets.CaretLineOf(index);
    const int target = line + lines;
    if (target < 0)
        return 0;
    if (target >= int(carets.lines.size()))
        return text.size();
    const CaretLine& to = carets.lines[std::size_t(target)];
    const int hit = carets.HitTest({carets.CaretX(index), (to.bottom + to.top) * 0.5f});
    const std::size_t at = FromShown(hit);
    return IsGraphemeBoundary(text, at) ? at : PreviousGrapheme(text, at);
}

int InputField::ToShown(std::size_t offset) const {
    const int index = CodePointIndex(text, offset);
    return offset > caret ? index + CodePointCount(composition) : index;
}

std::size_t InputField::FromShown(int shownIndex) const {
    const std::size_t at = ByteOffset(shown, shownIndex);
    if (shownPlaceholder)
        return 0;
    if (at <= caret)
        return at;
    if (at < caret + composition.size())
        return caret;
    return std::min(text.size(), at - composition.size());
}

// [SECTION] pointer

std::size_t InputField::HitOffset(glm::vec2 point) {
    Relayout();
    if (shownPlaceholder)
        return 0;
    const std::size_t at = FromShown(carets.HitTest(point));
    return IsGraphemeBoundary(text, at) ? at : PreviousGrapheme(text, at);
}

void InputField::OnPointer(const PointerEvent& event) {
    Canvas* canvas = GetCanvas();
    switch (event.type) {
        case PointerEventType::DOWN: {
            if (!IsEditing())
                BeginEdit();
            const std::size_t at = HitOffset(event.position);
            const float slop = DOUBLE_TAP_SLOP * (canvas ? canvas->ScaleFactor() : 1.0f);
            const bool doubleTap = lastDownTime >= 0.0f &&
                                   clock - lastDownTime < DOUBLE_TAP_SECONDS &&
                                   glm::distance(event.position, lastDownPosition) < slop;
            if (doubleTap) {
                const ByteRange word = WordAt(text, at);
                anchor = word.begin;
                caret = word.end;
                // A third tap starts afresh.
                lastDownTime = -1.0f;
            } else {
                anchor = caret = at;
                lastDownTime = clock;
            }
            lastDownPosition = event.position;
            dragAnchor = anchor;
            Changed();
            break;
        }
        case PointerEventType::DRAG_BEGIN:
        case PointerEventType::DRAG:
            if (IsEditing()) {
                anchor = dragAnchor;
                caret = HitOffset(event.position);
                Changed();
            }
            break;
        default:
            break;
    }
    Image::OnPointer(event);
}

// [SECTION] layout and drawing

Rect InputField::Inner() const {
    const float scale = GetCanvas() ? GetCanvas()->ScaleFactor() : 1.0f;
    const Rect& rect = ScreenRect();
    return Rect{rect.min + glm::vec2(padding.x, padding.y) * scale,
                rect.max - glm::vec2(padding.z, padding.w) * scale};
}

TextStyle InputField::ShownStyle(bool rtl) const {
    TextStyle style = textStyle;
    style.wrap = multiLine;
    style.richText = false;
    style.vertical = multiLine ? VerticalAlign::TOP : VerticalAlign::MIDDLE;
    if (rtl && style.horizontal == HorizontalAlign::LEFT)
        style.horizontal = HorizontalAlign::RIGHT;
    if (shownPlaceholder)
        style.color = placeholderColor;
    return style;
}

void InputField::Relayout() {
    Canvas* canvas = GetCanvas();
    if (canvas == nullptr)
        return;
    const float scale = canvas->ScaleFactor();
    if (!stale && laidOutRect == ScreenRect() && laidOutScale == scale &&
        laidOutGeneration == layouter->Generation())
        return;
    stale = false;
    laidOutRect = ScreenRect();
    laidOutScale = scale;
    laidOutGeneration = layouter->Generation();

    shownPlaceholder = text.empty() && composition.empty();
    if (shownPlaceholder) {
        shown = placeholder;
    } else {
        shown.assign(text, 0, caret);
        shown += composition;
        shown.append(text, caret);
    }
    const Rect inner = Inner();
    const float pixelSize = textStyle.size * scale;
    const float caretWidth = std::max(1.0f, CARET_WIDTH * scale);
    TextStyle style = ShownStyle(false);
    const glm::vec2 size =
        layouter->Measure(shown, style, pixelSize, multiLine ? inner.Width() : 0.0f);
    // The text's box: as wide as the text on one line (so it scrolls rather than shrinks),
    // as tall as the text when it wraps.
    const float width = multiLine ? inner.Width() : std::max(inner.Width(), size.x + caretWidth);
    const float height = multiLine ? std::max(inner.Height(), size.y) : inner.Height();
    const glm::vec2 maxScroll = glm::max(glm::vec2(width - inner.Width(), height - inner.Height()),
                                         glm::vec2(0.0f));
    scroll = glm::clamp(scroll, glm::vec2(0.0f), maxScroll);
    auto boxAt = [&](glm::vec2 s) {
        return Rect{{inner.min.x - s.x, inner.max.y + s.y - height},
                    {inner.min.x - s.x + width, inner.max.y + s.y}};
    };
    textBox = boxAt(scroll);
    layouter->LayoutCarets(shown, style, pixelSize, textBox, carets);
    if (!carets.lines.empty() && carets.lines[0].rtl && style.horizontal == HorizontalAlign::LEFT) {
        style = ShownStyle(true);
        layouter->LayoutCarets(shown, style, pixelSize, textBox, carets);
    }

    // Keep the caret in view: move the box, and what was laid out in it, by the difference.
    if (!shownPlaceholder && !carets.lines.empty()) {
        const int index = CodePointIndex(text, caret) + compositionCursor;
        const float x = carets.CaretX(index);
        const CaretLine& line =
            carets.lines[std::size_t(std::clamp(carets.CaretLineOf(index), 0,
                                                int(carets.lines.size()) - 1))];
        glm::vec2 want = scroll;
        if (x < inner.min.x)
            want.x -= inner.min.x - x;
        else if (x + caretWidth > inner.max.x)
            want.x += x + caretWidth - inner.max.x;
        if (line.top > inner.max.y)
            want.y -= line.top - inner.max.y;
        else if (line.bottom < inner.min.y)
            want.y += inner.min.y - line.bottom;
        want = glm::clamp(want, glm::vec2(0.0f), maxScroll);
        const glm::vec2 shift{scroll.x - want.x, want.y - scroll.y};
        if (shift != glm::vec2(0.0f)) {
            scroll = want;
            textBox = boxAt(scroll);
            for (CaretBox& box : carets.chars) {
                box.left += shift.x;
                box.right += shift.x;
            }
            for (CaretLine& l : carets.lines) {
                l.left += shift.x;
                l.bottom += shift.y;
                l.top += shift.y;
            }
        }
    }
    layouter->Layout(shown, style, pixelSize, textBox, glyphs);
}

Rect InputField::CaretRect() {
    Relayout();
    const float scale = GetCanvas() ? GetCanvas()->ScaleFactor() : 1.0f;
    const float caretWidth = std::max(1.0f, CARET_WIDTH * scale);
    const Rect inner = Inner();
    const float lineHeight = textStyle.size * scale * 1.2f;
    if (shownPlaceholder || carets.lines.empty()) {
        // An empty field: the caret where the first line starts.
        const bool right = textStyle.horizontal == HorizontalAlign::RIGHT;
        const float x = textStyle.horizontal == HorizontalAlign::CENTER
                            ? inner.Center().x
                            : (right ? inner.max.x - caretWidth : inner.min.x);
        const float top = multiLine ? inner.max.y : inner.Center().y + lineHeight * 0.5f;
        return Rect{{x, top - lineHeight}, {x + caretWidth, top}};
    }
    const int index = CodePointIndex(text, caret) + compositionCursor;
    const int lineIndex =
        std::clamp(carets.CaretLineOf(index), 0, int(carets.lines.size()) - 1);
    const CaretLine& line = carets.lines[std::size_t(lineIndex)];
    float x = carets.CaretX(index);
    // A caret standing before right-to-left text sits just left of its right edge.
    if (index < int(carets.chars.size()) ? carets.chars[std::size_t(index)].rtl : line.rtl)
        x -= caretWidth;
    return Rect{{x, line.bottom}, {x + caretWidth, line.top}};
}

void InputField::Emit(DrawList& list) {
    Image::Emit(list);
    Relayout();
    const Rect inner = Inner();
    const float scale = GetCanvas()->ScaleFactor();
    const float caretWidth = std::max(1.0f, CARET_WIDTH * scale);
    // The caret may stand on the padded rect's edge: let it show there.
    const Rect clip = ClipRect().Intersect(
        Rect{inner.min - glm::vec2(caretWidth, 0.0f), inner.max + glm::vec2(caretWidth, 0.0f)});
    if (clip.IsEmpty())
        return;
    list.SetClip(clip);
    const glm::vec4 uv{0.0f};
    auto solid = [&](const Rect& rect, glm::vec4 color) {
        list.AddQuad(rect, uv, color, Fill::SOLID, nullptr, Shape{rect, 0.0f, 0.0f});
    };

    // The selection, one rect per run of selected characters that touch on screen.
    if (IsEditing() && anchor != caret && !shownPlaceholder) {
        const int first = ToShown(std::min(anchor, caret));
        const int last = ToShown(std::max(anchor, caret));
        Rect run;
        int runLine = -1;
        for (int i = first; i < last && i < int(carets.chars.size()); ++i) {
            const CaretBox& box = carets.chars[std::size_t(i)];
            const CaretLine& line = carets.lines[std::size_t(box.line)];
            const Rect rect{{box.left, line.bottom}, {box.right, line.top}};
            if (runLine == box.line &&
                (std::abs(rect.min.x - run.max.x) < 0.5f || std::abs(rect.max.x - run.min.x) < 0.5f)) {
                run.min.x = std::min(run.min.x, rect.min.x);
                run.max.x = std::max(run.max.x, rect.max.x);
                continue;
            }
            if (runLine >= 0 && run.Width() > 0.0f)
                solid(run, selectionColor);
            run = rect;
            runLine = box.line;
        }
        if (runLine >= 0 && run.Width() > 0.0f)
            solid(run, selectionColor);
    }

    const std::shared_ptr<render::Texture>& atlas = layouter->Atlas();
    const Fill fill = layouter->AtlasFill();
    for (const GlyphQuad& glyph : glyphs)
        list.AddQuad(glyph.rect, glyph.uv, glyph.color, fill, atlas, Shape{glyph.rect, 0.0f, 0.0f});

    // The composition underlined, so the player sees it is not committed yet.
    if (!composition.empty()) {
        const int first = CodePointIndex(text, caret);
        const int last = first + CodePointCount(composition);
        const float thick = std::max(1.0f, UNDERLINE * scale);
        for (int i = first; i < last && i < int(carets.chars.size()); ++i) {
            const CaretBox& box = carets.chars[std::size_t(i)];
            const CaretLine& line = carets.lines[std::size_t(box.line)];
            const float y = line.bottom + (line.top - line.bottom) * 0.12f;
            solid(Rect{{box.left, y}, {box.right, y + thick}}, textStyle.color);
        }
    }

    if (CaretVisible())
        solid(CaretRect(), caretColor);
    list.SetClip(ClipRect());
}

}  // namespace engine::ui
