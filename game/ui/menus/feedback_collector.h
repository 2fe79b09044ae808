#pragma once
// What the feedback page sends, apart from the page itself: the five subjects, the form
// post for each (one web form per subject, its fields named "entry." + the form's field
// identifier, in position order), how an answer reads (sent, refused by the form service,
// or no answer at all) and the prepared e-mail the refusal offers instead.
//
// The form addresses, field identifiers and the e-mail address are configuration (the data
// folder's services.json): a form without an address, with an address that is not http(s)
// or with too few identifiers is not posted, and the page reports it as a failed send.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game::ui::menus {

/// The subject dropdown's options, in their order (the page's curSubject).
enum class FeedbackSubject {
    COIN_REQUEST = 0,
    FEATURE_REQUEST = 1,
    BUG_REPORT = 2,
    TRANSLATION_HELP = 3,
    OTHER = 4,
};
inline constexpr int FEEDBACK_SUBJECT_COUNT = 5;

/// The subject at index, or nullopt outside 0..4.
std::optional<FeedbackSubject> FeedbackSubjectAt(int index);
/// The localization key of the page's title for subject (translation help's holds {0}).
const char* FeedbackTitleKey(FeedbackSubject subject);
/// The localization key of subject's option in the dropdown.
const char* FeedbackOptionKey(FeedbackSubject subject);
/// A name for log lines ("bug report").
const char* FeedbackSubjectName(FeedbackSubject subject);

/// What the user wrote and what a bug report or translation help adds about the device.
struct FeedbackMessage {
    std::string message;
    std::string name;
    std::string email;
    std::string deviceModel;
    std::string version;
    std::string language;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

/// The form fields for subject, in position order: the message first, then what the
/// subject adds, then the name and the e-mail address only when not empty. nullopt (and
/// why, in error) when fieldIds has no identifier for a position that would be posted.
std::optional<FormFields> BuildFeedbackForm(FeedbackSubject subject, const FeedbackMessage& entry,
                                            const std::vector<std::string>& fieldIds,
                                            std::string* error = nullptr);

/// The address a form is posted to: formUrl + "/formResponse" (one trailing "/" of formUrl
/// dropped). "" (and why, in error) when formUrl is empty or not an http or https address.
std::string FeedbackPostUrl(const std::string& formUrl, std::string* error = nullptr);

/// How the form service's answer reads for the user.
enum class FeedbackResult {
    SENT,           ///< a 2xx status
    NETWORK_ERROR,  ///< no answer (no connection, time-out, unreachable host, TLS)
    HTTP_ERROR,     ///< any other status: the service refused (or redirected elsewhere)
};
/// A status outside 200..299 is a refusal (a redirect the client would not follow
/// included, so it is never taken as sent); otherwise status 0 or a networkError is no
/// answer.
FeedbackResult ClassifyFeedbackAnswer(int status, const std::string& networkError);

/// The prepared e-mail's body: the greeting, the page's title and the message, then a
/// signature block only when there is a name or an address. Lines end in CR LF, as mail
/// bodies in a mailto address must.
std::string FeedbackEmailBody(const std::string& title, const std::string& message,
                              const std::string& name, const std::string& email);
/// The prepared e-mail's subject: "Tossmere - " + the chosen option's text.
std::string FeedbackEmailSubject(const std::string& optionText);
/// "mailto:" + address + "?subject=" + subject + "&body=" + body, subject and body
/// percent-encoded as UTF-8 form data with spaces as "%20". An address that is not one plain
/// address (no "@", or white space, "?", "&", "#", "%" or control characters, which would
/// change the mail's headers) is left out, with a log line: the mail app then asks for one.
std::string FeedbackMailto(const std::string& address, const std::string& subject,
                           const std::string& body);

}  // namespace game::ui::menus
