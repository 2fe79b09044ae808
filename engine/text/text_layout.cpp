#include "engine/text/text_layout.h"

#include <cmath>
#include <limits>

namespace engine::text {

namespace {

float LineStartX(const TextLine& line) { return line.rtl ? line.left + line.width : line.left; }

}  // namespace

float CaretX(const TextLayout& layout, int index) {
    const int n = int(layout.chars.size());
    if (layout.lines.empty()) return 0.0f;
    if (index < 0) index = 0;
    if (index < n) {
        const CharBox& box = layout.chars[std::size_t(index)];
        return box.rtl ? box.right : box.left;
    }
    // After a final newline the caret starts the empty last line.
    if (n == 0 || layout.lines.back().start >= n) return LineStartX(layout.lines.back());
    const CharBox& box = layout.chars[std::size_t(n - 1)];
    return box.rtl ? box.left : box.right;
}

int CaretLine(const TextLayout& layout, int index) {
    const int n = int(layout.chars.size());
    if (layout.lines.empty()) return 0;
    if (index >= 0 && index < n) return layout.chars[std::size_t(index)].line;
    return int(layout.lines.size()) - 1;
}

int HitTest(const TextLayout& layout, float x, float y) {
    if (layout.lines.empty()) return 0;
    std::size_t lineIndex = 0;
    while (lineIndex + 1 < layout.lines.size() &&
           y >= layout.lines[lineIndex].top + layout.lines[lineIndex].height) {
        ++lineIndex;
    }
    const TextLine& line = layout.lines[lineIndex];
    int best = line.start;
    float bestDistance = std::numeric_limits<float>::infinity();
    auto consider = [&](int index, float at) {
        const float d = std::fabs(at - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = index;
        }
    };
    if (line.start >= line.end) consider(line.start, LineStartX(line));
    for (int i = line.start; i < line.end && i < int(layout.chars.size()); ++i) {
        if (layout.text[std::size_t(i)] == '\n') {
            consider(i, CaretX(layout, i));
            continue;
        }
        const CharBox& box = layout.chars[std::size_t(i)];
        consider(i, box.rtl ? box.right : box.left);
        // The index after a line's last code point belongs to the next line when wrapped.
        if (i + 1 < line.end || lineIndex + 1 == layout.lines.size()) {
            consider(i + 1, box.rtl ? box.left : box.right);
        }
    }
    return best;
}

}  // namespace engine::text
