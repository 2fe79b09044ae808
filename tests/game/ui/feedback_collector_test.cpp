// What the feedback page sends: the form of each subject (which fields, under which
// identifiers, in which order), where it goes, how an answer reads, and the prepared e-mail
// the refusal offers.

#include "game/ui/menus/feedback_collector.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace game::ui::menus {
namespace {

// Six identifiers, as many as the longest form needs: a bug report with name and address. The last
// digit is the position, which makes a shifted field easy to see.
const std::vector<std::string> IDS = {"100", "101", "102", "103", "104", "105"};

// Message, device, version and language are fixed, so the cases differ in subject, name and
// address. The values are filled in by position and must keep the order of the struct's members.
FeedbackMessage Entry(std::string name, std::string email) {
    return FeedbackMessage{"The coin spins too long", std::move(name), std::move(email),
                           "Pixel 7", "1.4.2", "ja"};
}

// expected lists the fields in the order they are to be posted, each with its identifier already
// prefixed by "entry.".
struct FormCase {
    const char* label;
    FeedbackSubject subject;
    FeedbackMessage entry;
    FormFields expected;
};
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.label; }

class FeedbackFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(FeedbackFormTest, PostsTheSubjectsFieldsInPositionOrder) {
    const FormCase& c = GetParam();
    std::string error;
    // The error text is collected so that a refused form explains itself in the failure message.
    const std::optional<FormFields> fields = BuildFeedbackForm(c.subject, c.entry, IDS, &error);
    ASSERT_TRUE(fields.has_value()) << error;
    EXPECT_EQ(*fields, c.expected);
}

// Must stay the same text as in Entry, since the expected forms compare against it.
const std::string MESSAGE = "The coin spins too long";

// The subject decides which value takes which position. A bug report puts device, version and
// language before the name, so the name moves from 101 to 104; translation help puts just the
// language before it, so the name is at 102. Empty names and addresses are not posted.
INSTANTIATE_TEST_SUITE_P(
    Subjects, FeedbackFormTest,
    ::testing::Values(
        FormCase{"coin request with name and e-mail", FeedbackSubject::COIN_REQUEST,
                 Entry("Ann", "ann@example.org"),
                 {{"entry.100", MESSAGE}, {"entry.101", "Ann"}, {"entry.102", "ann@example.org"}}},
        FormCase{"feature request, message only", FeedbackSubject::FEATURE_REQUEST,
                 Entry("", ""), {{"entry.100", MESSAGE}}},
        // The name's position stays taken: the address keeps its own identifier.
        FormCase{"other feedback with an e-mail but no name", FeedbackSubject::OTHER,
                 Entry("", "ann@example.org"),
                 {{"entry.100", MESSAGE}, {"entry.102", "ann@example.org"}}},
        FormCase{"bug report without name or e-mail: exactly four fields",
                 FeedbackSubject::BUG_REPORT, Entry("", ""),
                 {{"entry.100", MESSAGE},
                  {"entry.101", "Pixel 7"},
                  {"entry.102", "1.4.2"},
                  {"entry.103", "ja"}}},
        FormCase{"bug report with both", FeedbackSubject::BUG_REPORT,
                 Entry("Ann", "ann@example.org"),
                 {{"entry.100", MESSAGE},
                  {"entry.101", "Pixel 7"},
                  {"entry.102", "1.4.2"},
                  {"entry.103", "ja"},
                  {"entry.104", "Ann"},
                  {"entry.105", "ann@example.org"}}},
        FormCase{"translation help with a name", FeedbackSubject::TRANSLATION_HELP,
                 Entry("Ann", ""),
                 {{"entry.100", MESSAGE}, {"entry.101", "ja"}, {"entry.102", "Ann"}}}),
    [](const auto& info) {
        // Test names may hold letters, digits and underscores, so "bug report with both" becomes
        // "bug_report_with_both". Two labels that differ only in punctuation would collide. The
        // cast is needed because isalnum is undefined for negative char values.
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(FeedbackForm, TooFewIdentifiersForAPostedFieldIsNotAForm) {
    std::string error;
    // Three identifiers are enough for a bug report's message only if nothing else is sent;
    // it always sends four.
    EXPECT_FALSE(BuildFeedbackForm(FeedbackSubject::BUG_REPORT, Entry("", ""), {"1", "2", "3"},
                                   &error));
    // The error names the subject, so the log shows which form's identifiers are incomplete.
    EXPECT_NE(error.find("bug report"), std::string::npos) << error;
    // A form with no e-mail identifier takes a message without an address...
    EXPECT_TRUE(BuildFeedbackForm(FeedbackSubject::OTHER, Entry("Ann", ""), {"1", "2"}));
    // ...but not one with an address.
    EXPECT_FALSE(BuildFeedbackForm(FeedbackSubject::OTHER, Entry("Ann", "a@b.c"), {"1", "2"}));
    // A blank identifier counts as a missing one, even though the list has an entry for the
    // message.
    EXPECT_FALSE(BuildFeedbackForm(FeedbackSubject::OTHER, Entry("", ""), {""}));
}

TEST(FeedbackForm, PostAddressIsTheFormsAddressWithFormResponse) {
    EXPECT_EQ(FeedbackPostUrl("https://forms.example.org/d/abc"),
              "https://forms.example.org/d/abc/formResponse");
    // A slash at the end of the address must not be doubled.
    EXPECT_EQ(FeedbackPostUrl("http://127.0.0.1:8080/d/abc/"),
              "http://127.0.0.1:8080/d/abc/formResponse");
    std::string error;
    EXPECT_EQ(FeedbackPostUrl("", &error), "");
    EXPECT_FALSE(error.empty());
    // Two addresses have a scheme other than http or https, and the last has none.
    for (const char* bad : {"file:///etc/passwd", "ftp://example.org/form", "forms.example.org"}) {
        // Cleared each round so that a text left by the previous address cannot pass for this
        // one's.
        error.clear();
        EXPECT_EQ(FeedbackPostUrl(bad, &error), "") << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(FeedbackForm, AnAnswerReadsAsSentRefusedOrNone) {
    // A status of 0 means that no answer arrived; networkError is empty when the transfer itself
    // reported nothing.
    struct Case {
        int status;
        const char* networkError;
        FeedbackResult expected;
    };
    // Neither value decides alone. A status of 0 is a network error with or without a text, a 2xx
    // status counts as sent if the text is empty, and the refused redirect stays an HTTP error
    // although it has a text.
    const Case cases[] = {
        {200, "", FeedbackResult::SENT},
        {204, "", FeedbackResult::SENT},
        {500, "", FeedbackResult::HTTP_ERROR},
        {404, "", FeedbackResult::HTTP_ERROR},
        {429, "", FeedbackResult::HTTP_ERROR},
        // A redirect the client would not follow (another host) is not a sent message.
        {302, "redirect to another host refused", FeedbackResult::HTTP_ERROR},
        {0, "connection refused", FeedbackResult::NETWORK_ERROR},
        {0, "", FeedbackResult::NETWORK_ERROR},
        // The answer was cut off on its way.
        {200, "timeout", FeedbackResult::NETWORK_ERROR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyFeedbackAnswer(c.status, c.networkError), c.expected)
            << c.status << " / \"" << c.networkError << "\"";
}

// Lines end in CRLF, the line break of mail. The closing appears if either the name or the address
// is given. The name brings its own line break, so the address can follow it directly, and a body
// signed with a name alone ends in a break.
TEST(FeedbackEmail, BodySignsOnlyWithANameOrAnAddress) {
    EXPECT_EQ(FeedbackEmailBody("Report a bug", "It froze", "", ""),
              "Hello Halvane Industries,\r\n\r\nReport a bug\r\nIt froze");
    EXPECT_EQ(FeedbackEmailBody("Report a bug", "It froze", "Ann", ""),
              "Hello Halvane Industries,\r\n\r\nReport a bug\r\nIt froze\r\n\r\nBest,\r\nAnn\r\n");
    EXPECT_EQ(FeedbackEmailBody("Report a bug", "It froze", "", "ann@example.org"),
              "Hello Halvane Industries,\r\n\r\nReport a bug\r\nIt froze\r\n\r\nBest,\r\n"
              "ann@example.org");
    EXPECT_EQ(FeedbackEmailBody("T", "M", "Ann", "ann@example.org"),
              "Hello Halvane Industries,\r\n\r\nT\r\nM\r\n\r\nBest,\r\nAnn\r\nann@example.org");
    EXPECT_EQ(FeedbackEmailSubject("Bug report"), "Tossmere - Bug report");
}

TEST(FeedbackEmail, MailtoEncodesSpacesAsPercent20AndKeepsTypedPlusSigns) {
    // A plus sign for a space belongs to form encoding, and mail programs would show it as typed;
    // so spaces become %20 and a typed plus %2B. An unescaped & would end the body early. Ä
    // becomes its two UTF-8 bytes, C3 and 84.
    EXPECT_EQ(FeedbackMailto("hello@example.org", "Tossmere - Bug report", "1 + 1 = 2\r\nÄ&?"),
              "mailto:hello@example.org?subject=Tossmere%20-%20Bug%20report"
              "&body=1%20%2B%201%20%3D%202%0D%0A%C3%84%26%3F");
}

TEST(FeedbackEmail, AnAddressThatWouldAddHeadersIsLeftOut) {
    // Declared before the calls so that it catches the lines they log.
    engine::core::LogCapture log;
    // In a mailto address, ? starts the header fields and & separates them, so the first two would
    // bring a copy recipient or further fields along. The others contain spaces or lack the @.
    for (const char* bad : {"a@b.c?bcc=x@y.z", "a@b.c&cc=x", "not an address", "a b@c.d",
                            "nobody"}) {
        // The address is dropped whole and not cut at the odd character; subject and body remain,
        // and the user can fill in the recipient.
        EXPECT_EQ(FeedbackMailto(bad, "S", "B"), "mailto:?subject=S&body=B") << bad;
    }
    EXPECT_NE(log.Text().find("not one plain address"), std::string::npos) << log.Text();
    // An empty address gives the same link as a refused one.
    EXPECT_EQ(FeedbackMailto("", "S", "B"), "mailto:?subject=S&body=B");
}

}  // namespace
}  // namespace game::ui::menus
