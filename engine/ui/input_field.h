#pragma once
// A box the player types into, single- or multi-line, drawn over its own background (it is
// an Image). A tap (or Enter on the focused field) starts the edit: the field takes the
// canvas's keyboard and the platform's text input (an input method composes into it, a
// phone opens its keyboard, the input method's window sits at the caret). A tap elsewhere,
// Escape, Tab or, on a single line, Enter ends it.
//
// Editing: the caret steps by user-perceived character (a letter with its combining marks
// is one; a UTF-8 sequence is never cut), Ctrl with the arrows by word; Home and End go to
// the line's ends (with Ctrl, the text's); Shift with any of them selects, as does dragging
// the finger, and a double tap selects a word; Ctrl+A selects all, Ctrl+C, Ctrl+X and
// Ctrl+V copy, cut and paste through the platform's clipboard. Left and right move the
// caret on screen, so in right-to-left text Left moves on in the text. The input method's
// uncommitted composition is shown underlined at the caret and is not part of Text() until
// committed.
//
// What gets in: text is cleaned (valid UTF-8, LF line breaks, no control characters), then
// filtered by the content type, then cut to the character limit (counted in user-perceived
// characters); a typed character that does not fit is refused whole.
//
// The caret blinks on real time given through Canvas::Tick. Everything is drawn in the
// canvas's batched pass: the background, the selection and caret as solid quads, the text
// (or the placeholder, while empty) as glyphs, clipped to the field's padded rect.
//
// Not done: undo, scrolling the view with the finger (the text follows the caret only), a
// selection handle for touch screens, and a password mode.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/signal.h"
#include "engine/ui/image.h"
#include "engine/ui/text_editing.h"
#include "engine/ui/text_input.h"
#include "engine/ui/text_layouter.h"

namespace engine::ui {

class InputField : public Image {
  public:
    /// layouter must not be null.
    explicit InputField(std::shared_ptr<TextLayouter> layouter, std::string name = {});
    ~InputField() override;

    // --- content -------------------------------------------------------------------------

    /// Replaces the text (cleaned, filtered and limited like typed text) and puts the caret
    /// at its end. Emits valueChanged when the text changed.
    void SetText(std::string_view text);
    /// The committed text (without an input method's composition).
    const std::string& Text() const { return text; }
    /// Shown, in the placeholder colour, while the text is empty.
    void SetPlaceholder(std::string_view placeholder);
    const std::string& Placeholder() const { return placeholder; }
    /// Multi-line fields wrap, take Enter as a line break and scroll vertically; single-line
    /// ones submit on Enter and scroll sideways.
    void SetMultiLine(bool multiLine);
    bool IsMultiLine() const { return multiLine; }
    /// What the field accepts; the text already in it is filtered again.
    void SetContentType(ContentType type);
    ContentType GetContentType() const { return contentType; }
    /// The most user-perceived characters the text may hold (0: no limit); longer text is
    /// cut.
    void SetCharacterLimit(int limit);
    int CharacterLimit() const { return characterLimit; }

    // --- looks ---------------------------------------------------------------------------

    /// The text's size, colour and alignment (wrap is set by the multi-line switch). A field
    /// aligned LEFT aligns right-to-left text to the right, where it starts.
    void SetTextStyle(const TextStyle& style);
    const TextStyle& GetTextStyle() const { return textStyle; }
    void SetPlaceholderColor(glm::vec4 color);
    void SetCaretColor(glm::vec4 color);
    void SetSelectionColor(glm::vec4 color);
    /// Space between the field's edges and its text (left, bottom, right, top), canvas units.
    void SetPadding(glm::vec4 leftBottomRightTop);

    // --- editing -------------------------------------------------------------------------

    /// Whether the field holds the keyboard (is being edited).
    bool IsEditing() const;
    /// Takes the keyboard and starts the edit (the caret where it was, at the end at first).
    void BeginEdit();
    /// Ends the edit: the composition is dropped, endEdit is emitted.
    void EndEdit();
    /// The caret and the selection's other end, byte offsets into Text(); equal when
    /// nothing is selected.
    std::size_t Caret() const { return caret; }
    std::size_t SelectionAnchor() const { return anchor; }
    /// Selects [anchor, caret) (either order), snapped to character boundaries.
    void Select(std::size_t anchor, std::size_t caret);
    std::string SelectedText() const;
    /// The input method's composition (empty when none).
    const std::string& Composition() const { return composition; }
    /// Whether the blinking caret is in its visible phase (and the field being edited).
    bool CaretVisible() const;
    /// The caret's rect as last laid out, screen pixels (the input method's window goes
    /// below it).
    Rect CaretRect();

    /// Every change of the committed text.
    core::Signal<const std::string&> valueChanged;
    /// Enter on a single-line field (the edit ends right after).
    core::Signal<const std::string&> submitted;
    /// The edit ended, however.
    core::Signal<const std::string&> endEdit;

  protected:
    void Emit(DrawList& list) override;
    void OnPointer(const PointerEvent& event) override;
    bool OnKey(const KeyEvent& event) override;
    void OnTextInput(std::string_view text) override;
    void OnTextEditing(std::string_view text, int cursor) override;
    void OnKeyboardFocus(bool has) override;
    void OnKeyboardTick(float dt) override;

  private:
    // Lays the shown text (the committed text with the composition at the caret) out
    // again when it, the rect, the scale or the layouter changed, and keeps the caret in
    // view.
    void Relayout();
    void Changed();
    void Insert(std::string_view typed);
    void Erase(std::size_t begin, std::size_t end);
    void MoveTo(std::size_t position, bool extend);
    std::size_t VisualStep(std::size_t from, bool right);
    std::size_t LineEdge(std::size_t from, bool end);
    std::size_t VerticalStep(std::size_t from, int lines);
    std::size_t FromShown(int shownIndex) const;
    int ToShown(std::size_t offset) const;
    std::size_t HitOffset(glm::vec2 point);
    Rect Inner() const;
    bool LineIsRtl(std::size_t offset) const;
    TextStyle ShownStyle(bool rtl) const;
    void CopySelection();
    void Paste();
    void NotifyHost();

    std::shared_ptr<TextLayouter> layouter;
    std::string text;
    std::string placeholder;
    bool multiLine = false;
    ContentType contentType = ContentType::STANDARD;
    int characterLimit = 0;
    TextStyle textStyle;
    glm::vec4 placeholderColor{1.0f, 1.0f, 1.0f, 0.45f};
    glm::vec4 caretColor{1.0f};
    glm::vec4 selectionColor{0.35f, 0.6f, 1.0f, 0.45f};
    glm::vec4 padding{16.0f, 8.0f, 16.0f, 8.0f};

    std::size_t caret = 0;
    std::size_t anchor = 0;
    std::string composition;
    int compositionCursor = 0;
    float blink = 0.0f;
    float clock = 0.0f;
    float lastDownTime = -1.0f;
    glm::vec2 lastDownPosition{0.0f};
    std::size_t dragAnchor = 0;
    bool quiet = false;  // SetText emits once, after the whole replacement

    // The shown text's layout, and what it was made from.
    bool stale = true;
    std::string shown;
    bool shownPlaceholder = false;
    TextCarets carets;
    std::vector<GlyphQuad> glyphs;
    Rect textBox;
    Rect laidOutRect;
    float laidOutScale = 0.0f;
    std::uint64_t laidOutGeneration = 0;
    glm::vec2 scroll{0.0f};
    Rect lastHostRect;
};

}  // namespace engine::ui
