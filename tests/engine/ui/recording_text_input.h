#pragma once
// A platform text input for tests: records what the toolkit asked of it and keeps a
// clipboard of its own.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/text_input.h"

namespace engine::ui::test {

class RecordingTextInput : public TextInputHost {
  public:
    void StartTextInput() override {
        active = true;
        calls.push_back("start");
    }
    void StopTextInput() override {
        active = false;
        calls.push_back("stop");
    }
    void SetTextInputRect(const Rect& caret) override { rects.push_back(caret); }
    std::string ClipboardText() override { return clipboard; }
    void SetClipboardText(std::string_view text) override { clipboard.assign(text); }

    bool active = false;
    std::vector<std::string> calls;
    std::vector<Rect> rects;
    std::string clipboard;
};

}  // namespace engine::ui::test
