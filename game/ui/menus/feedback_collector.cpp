/*
 * Turns what the user wrote into either a web form post or a prepared mail, with free functions
 * that keep no state between calls. A table with one row per subject supplies the text keys and
 * log names. For a post, BuildFeedbackForm gives the fields and FeedbackPostUrl the target, and
 * ClassifyFeedbackAnswer later sorts the answer. For a mail, FeedbackMailto joins the results of
 * FeedbackEmailSubject and FeedbackEmailBody. The two post builders report failure by an empty
 * result, with the reason in error when the caller passed one.
 */
#include "game/ui/menus/feedback_collector.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/net/http_client.h"

namespace game::ui::menus {

namespace {

struct SubjectRow {
    const char* titleKey;
    const char* optionKey;
    const char* name;
};

// Indexed by the enum's value, so the rows must keep the enum's order. Raising the count without
// adding a row would leave null pointers in the last one.
constexpr SubjectRow SUBJECTS[FEEDBACK_SUBJECT_COUNT] = {
    {"menu.coin_request_title", "feedback.subject_coin_request", "coin request"},
    {"menu.feedback_request_title", "feedback.subject_feature_request", "feature request"},
    {"menu.bug_report_title", "feedback.subject_bug_report", "bug report"},
    {"menu.translation_help_title", "feedback.subject_translation_help", "translation help"},
    {"menu.other_feedback_title", "feedback.subject_other", "other feedback"},
};

// Does no range check: a number from outside has to pass FeedbackSubjectAt first.
const SubjectRow& Row(FeedbackSubject subject) { return SUBJECTS[static_cast<int>(subject)]; }

// substr stops at the end of a shorter text, which then simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool PlainAddress(std::string_view address) {
    if (address.find('@') == std::string_view::npos)
        return false;
    // The char is unsigned so that UTF-8 bytes from 0x80 up do not turn negative and count as
    // control characters.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f || c == '?' || c == '&' || c == '#' || c == '%')
            return false;
    return true;
}

// Form data writes a space as "+"; a mail app would show that "+", so it becomes "%20".
// A "+" typed by the user was already written as "%2B".
std::string MailEncode(std::string_view text) {
    std::string encoded = engine::net::PercentEncode(text);
    std::string out;
    out.reserve(encoded.size());
    for (char c : encoded) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::optional<FeedbackSubject> FeedbackSubjectAt(int index) {
    if (index < 0 || index >= FEEDBACK_SUBJECT_COUNT)
        return std::nullopt;
    return static_cast<FeedbackSubject>(index);
}

const char* FeedbackTitleKey(FeedbackSubject subject) { return Row(subject).titleKey; }
const char* FeedbackOptionKey(FeedbackSubject subject) { return Row(subject).optionKey; }
const char* FeedbackSubjectName(FeedbackSubject subject) { return Row(subject).name; }

std::optional<FormFields> BuildFeedbackForm(FeedbackSubject subject, const FeedbackMessage& entry,
                                            const std::vector<std::string>& fieldIds,
                                            std::string* error) {
    // Each value at its position in the form's identifier list; optional ones may be left
    // out, which keeps the positions of those after them.
    std::vector<std::pair<std::size_t, const std::string*>> values;
    std::size_t position = 0;
    // Only pointers to entry's strings are kept, which is enough because entry outlives the list.
    auto put = [&](const std::string& value) { values.emplace_back(position++, &value); };
    // The position moves on even for an empty value. In a bug report the name is at 4 and the
    // e-mail at 5, so an address without a name is still posted as field 5.
    auto putIfAny = [&](const std::string& value) {
        if (!value.empty())
            values.emplace_back(position, &value);
        ++position;
    };
    put(entry.message);
    if (subject == FeedbackSubject::BUG_REPORT) {
        put(entry.deviceModel);
        put(entry.version);
        put(entry.language);
    } else if (subject == FeedbackSubject::TRANSLATION_HELP) {
        put(entry.language);
    }
    putIfAny(entry.name);
    putIfAny(entry.email);

    FormFields fields;
    for (const auto& [at, value] : values) {
        // Only positions that are really posted need an identifier: four are enough for a bug
        // report without name and e-mail. An empty identifier counts as none, and one gap drops
        // the whole form.
        if (at >= fieldIds.size() || fieldIds[at].empty()) {
            if (error)
                *error = std::string("the ") + FeedbackSubjectName(subject) + " form has " +
                         std::to_string(fieldIds.size()) + " field ids, none for position " +
                         std::to_string(at);
            return std::nullopt;
        }
        fields.emplace_back("entry." + fieldIds[at], *value);
    }
    return fields;
}

std::string FeedbackPostUrl(const std::string& formUrl, std::string* error) {
    if (formUrl.empty()) {
        if (error)
            *error = "no form address is set";
        return {};
    }
    // The address comes from a settings file: only web addresses are posted to (a file: or
    // other scheme would reach something else entirely).
    if (!StartsWith(formUrl, "https://") && !StartsWith(formUrl, "http://")) {
        if (error)
            *error = "the form address is not an http or https address";
        return {};
    }
    std::string base = formUrl;
    // The scheme check above has ruled out an empty string, so back() is valid here.
    if (base.back() == '/')
        base.pop_back();
    return base + "/formResponse";
}

FeedbackResult ClassifyFeedbackAnswer(int status, const std::string& networkError) {
    // A refusal first, as the service's own word outranks a transport complaint after it.
    if (status != 0 && (status < 200 || status >= 300))
        return FeedbackResult::HTTP_ERROR;
    // What is left is status 0 or 2xx. A 2xx that comes with a network error does not count as
    // sent.
    if (status == 0 || !networkError.empty())
        return FeedbackResult::NETWORK_ERROR;
    return FeedbackResult::SENT;
}

std::string FeedbackEmailBody(const std::string& title, const std::string& message,
                              const std::string& name, const std::string& email) {
    std::string body = "Hello Halvane Industries,\r\n\r\n" + title + "\r\n" + message;
    if (!name.empty() || !email.empty()) {
        body += "\r\n\r\nBest,\r\n";
        // The name gets a line of its own. Without a name, the address follows the closing line
        // directly.
        if (!name.empty())
            body += name + "\r\n";
        body += email;
    }
    return body;
}

std::string FeedbackEmailSubject(const std::string& optionText) {
    return "Tossmere - " + optionText;
}

std::string FeedbackMailto(const std::string& address, const std::string& subject,
                           const std::string& body) {
    std::string to = address;
    // An empty address passes without a log line and gives a mail with no recipient.
    if (!to.empty() && !PlainAddress(to)) {
        engine::core::LogWarning("Feedback: the feedback e-mail address \"" + to +
                                 "\" is not one plain address; the mail opens without one");
        to.clear();
    }
    // The address goes in unencoded, which is why PlainAddress refuses characters with a meaning
    // in the link. Subject and body are encoded, so an "&" in the message cannot start a new mail
    // header.
    return "mailto:" + to + "?subject=" + MailEncode(subject) + "&body=" + MailEncode(body);
}

}  // namespace game::ui::menus
