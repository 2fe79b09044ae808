#include "engine/ui/text_layouter.h"

#include <cmath>
#include <limits>

#include "engine/ui/text_editing.h"

namespace engine::ui {

namespace {

float LineStartX(const CaretLine& line) {
    return line.rtl ? line.left + line.width : line.left;
}

}  // namespace

float TextCarets::CaretX(int index) const {
    const int n = int(chars.size());
    if (lines.empty())
        return 0.0f;
    index = std::max(index, 0);
    if (index < n) {
        const CaretBox& box = chars[std::size_t(index)];
        return box.rtl ? box.right : box.left;
    }
    // After a final newline the caret starts the empty last line.
    if (n == 0 || lines.back().start >= n)
        return LineStartX(lines.back());
    const CaretBox& box = chars[std::size_t(n - 1)];
    return box.rtl ? box.left : box.right;
}

int TextCarets::CaretLineOf(int index) const {
    const int n = int(chars.size());
    if (lines.empty())
        return 0;
    if (index >= 0 && index < n)
        return chars[std::size_t(index)].line;
    return int(lines.size()) - 1;
}

int TextCarets::HitTest(glm::vec2 point) const {
    if (lines.empty())
        return 0;
    std::size_t lineIndex = 0;
    while (lineIndex + 1 < lines.size() && point.y < lines[lineIndex].bottom) ++lineIndex;
    const CaretLine& line = lines[lineIndex];
    int best = line.start;
    float bestDistance = std::numeric_limits<float>::infinity();
    auto consider = [&](int index, float at) {
        const float d = std::fabs(at - point.x);
        if (d < bestDistance) {
            bestDistance = d;
            best = index;
        }
    };
    if (line.start >= line.end)
        consider(line.start, LineStartX(line));
    for (int i = line.start; i < line.end && i < int(chars.size()); ++i) {
        const CaretBox& box = chars[std::size_t(i)];
        consider(i, box.rtl ? box.right : box.left);
        // The index after a line's last code point belongs to the next line.
        if (i + 1 < line.end || lineIndex + 1 == lines.size())
            consider(i + 1, box.rtl ? box.left : box.right);
    }
    return best;
}

void TextLayouter::LayoutCarets(std::string_view text, const TextStyle& style, float pixelSize,
                                const Rect& box, TextCarets& out) {
    out.chars.clear();
    out.lines.clear();
    CaretLine line;
    line.left = box.min.x;
    line.bottom = box.Center().y - pixelSize * 0.5f;
    line.top = line.bottom + pixelSize;
    float x = box.min.x;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = NextCodePoint(text, at);
        const float right = box.min.x + Measure(text.substr(0, next), style, pixelSize, 0.0f).x;
        out.chars.push_back({x, right, 0, false});
        x = right;
        at = next;
    }
    line.end = int(out.chars.size());
    line.width = x - box.min.x;
    out.lines.push_back(line);
}

}  // namespace engine::ui
