#pragma once
// Label-like strings in the languages whose scripts differ most: Latin, Japanese, Arabic,
// Devanagari and Traditional Chinese, each set with the short labels, counters and the
// longer sentences a panel shows.

#include <array>
#include <string_view>

namespace bench_text {

struct LanguageStrings {
    const char* language;
    std::array<std::string_view, 8> strings;
};

inline const std::array<LanguageStrings, 5> LABEL_STRINGS = {{
    {"en", {"Heads", "Tails", "Heads: 1,234", "Tails: 987", "Recent flips",
            "Swipe up to flip the coin", "Privacy policy",
            "By continuing you accept the privacy policy and the terms of use of this game."}},
    {"ja", {"表", "裏", "表：1,234", "裏：987", "最近のコイントス", "上にスワイプしてコインを投げる",
            "プライバシーポリシー", "続行すると、このゲームのプライバシーポリシーと利用規約に同意したことになります。"}},
    {"ar", {"وجه", "كتابة", "وجه: 1,234", "كتابة: 987", "الرميات الأخيرة", "اسحب للأعلى لرمي العملة",
            "سياسة الخصوصية", "بالمتابعة فإنك توافق على سياسة الخصوصية وشروط استخدام هذه اللعبة."}},
    {"hi", {"चित", "पट", "चित: 1,234", "पट: 987", "हाल के उछाल", "सिक्का उछालने के लिए ऊपर स्वाइप करें",
            "गोपनीयता नीति", "जारी रखकर आप इस खेल की गोपनीयता नीति और उपयोग की शर्तें स्वीकार करते हैं।"}},
    {"zh-TW", {"正面", "反面", "正面：1,234", "反面：987", "最近的擲幣", "向上滑動以擲硬幣", "隱私權政策",
               "繼續即表示您接受本遊戲的隱私權政策與使用條款。"}},
}};

}  // namespace bench_text
