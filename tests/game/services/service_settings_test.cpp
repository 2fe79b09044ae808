// The services' settings file: every field read, bad parts dropped with a log line, the key
// never written to the log, the environment overriding the analytics pair.

#include "game/services/service_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "tests/engine/platform/temp_folder.h"

namespace game::services {
namespace {

// ServiceSettings::Load is run here on a services.json written to a temporary data folder, and
// FromJson on text alone for the host rule. A part that cannot be used is left empty in the
// result, and Online() then tells whether the analytics host and key were both kept. The data
// folder path and the two environment variables belong to the whole process, so the fixture clears
// them around each test. The captured log lets the tests check what was reported and that the key
// is not in it.
class ServiceSettingsTest : public ::testing::Test {
  protected:
    ServiceSettingsTest() {
        engine::platform::DataFolder::SetPath(folder.path());
        unsetenv("TOSSMERE_ANALYTICS_HOST");
        unsetenv("TOSSMERE_ANALYTICS_KEY");
    }
    ~ServiceSettingsTest() override {
        // The destructor's body runs before the members are destroyed, so the path is reset while
        // the temporary folder still exists.
        engine::platform::DataFolder::SetPath("");
        unsetenv("TOSSMERE_ANALYTICS_HOST");
        unsetenv("TOSSMERE_ANALYTICS_KEY");
    }
    engine::test::TempFolder folder;
    engine::core::LogCapture log;
};

TEST_F(ServiceSettingsTest, ReadsEveryFieldOfTheFile) {
    // Field ids may be strings or numbers, and both end up as text: ["11",22] gives "11" and "22".
    // Note that the form translation_help fills the member localization.
    folder.Write("services.json", R"({"analytics":{"host":"http://127.0.0.1:8000/","key":"phc_secret"},
        "feedback":{"email":"help@example.org","forms":{
          "coin_request":{"url":"https://forms.example/c","fields":["11",22]},
          "feature_request":{"url":"https://forms.example/f","fields":["3"]},
          "bug_report":{"url":"https://forms.example/b","fields":[]},
          "translation_help":{"url":"https://forms.example/t","fields":["4","5"]},
          "other":{"url":"https://forms.example/o","fields":["6"]}}}})");
    const ServiceSettings settings = ServiceSettings::Load();
    // The slash at the end of the host is dropped.
    EXPECT_EQ(settings.analyticsHost, "http://127.0.0.1:8000");
    EXPECT_EQ(settings.analyticsKey, "phc_secret");
    EXPECT_TRUE(settings.Online());
    EXPECT_EQ(settings.feedbackEmail, "help@example.org");
    EXPECT_EQ(settings.coinRequest.url, "https://forms.example/c");
    EXPECT_EQ(settings.coinRequest.fieldIds, (std::vector<std::string>{"11", "22"}));
    EXPECT_EQ(settings.featureRequest.url, "https://forms.example/f");
    EXPECT_EQ(settings.bugReport.url, "https://forms.example/b");
    EXPECT_EQ(settings.localization.fieldIds, (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(settings.other.url, "https://forms.example/o");
    EXPECT_FALSE(log.Contains("phc_secret"));
}

TEST_F(ServiceSettingsTest, NoFileOrABrokenOneMeansOfflineWithOneLine) {
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no file
        const char* logged;
    };
    // The second file is cut off right after the key, so the line that reports the parse error
    // must not quote the text it failed on.
    const Case cases[] = {
        {"missing", nullptr, "No services.json"},
        {"not JSON", R"({"analytics":{"host":"http://h","key":"phc_secret")", "services.json is not JSON"},
        {"not an object", R"(["http://h"])", "services.json is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The loop shares one folder, so the file is removed first; the call just fails when there
        // is none.
        std::remove((folder / "services.json").c_str());
        if (c.bytes)
            folder.Write("services.json", c.bytes);
        const ServiceSettings settings = ServiceSettings::Load();
        EXPECT_FALSE(settings.Online());
        EXPECT_EQ(settings.analyticsKey, "");
        EXPECT_EQ(log.Count(c.logged), 1) << log.Text();
        EXPECT_FALSE(log.Contains("phc_secret"));
    }
}

TEST_F(ServiceSettingsTest, WrongTypesAndBadHostsAreDroppedOneByOne) {
    // Five values here are unusable: the host's scheme, the numeric key, the email array, the
    // fields string and the bug_report number. Only the url of "other" is good, and it must
    // survive its bad neighbour.
    folder.Write("services.json", R"({"analytics":{"host":"ftp://h","key":7},
        "feedback":{"email":["x"],"forms":{"other":{"url":"https://o","fields":"1"},"bug_report":5}}})");
    const ServiceSettings settings = ServiceSettings::Load();
    EXPECT_FALSE(settings.Online());
    EXPECT_EQ(settings.analyticsKey, "");
    EXPECT_EQ(settings.feedbackEmail, "");
    EXPECT_EQ(settings.other.url, "https://o") << "the good parts of a form stay";
    EXPECT_TRUE(settings.other.fieldIds.empty());
    EXPECT_EQ(settings.bugReport.url, "");
    EXPECT_TRUE(log.Contains("not an http or https URL"));
    EXPECT_TRUE(log.Contains("\"analytics.key\" is not a string"));
}

TEST_F(ServiceSettingsTest, PlainHttpIsOnlyForThisMachine) {
    struct Case {
        const char* host;
        bool kept;
    };
    const Case cases[] = {{"https://collector.example", true}, {"http://127.0.0.1:8000", true},
                          {"http://localhost:8000/", true},    {"http://[::1]:9", true},
                          {"http://collector.example", false}, {"http://127.0.0.1.evil.example", false},
                          {"http://10.0.0.5:8000", false},
                          {"http://127.0.0.1@evil.example/", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // The key is the same good one in each case, so Online() depends on the host alone.
        const ServiceSettings settings =
            ServiceSettings::FromJson(std::string(R"({"analytics":{"host":")") + c.host + R"(","key":"k"}})");
        EXPECT_EQ(settings.Online(), c.kept);
    }
}

TEST_F(ServiceSettingsTest, TheEnvironmentOverridesTheAnalyticsPair) {
    // The file has a complete pair of its own, so the test can tell a real override from a gap
    // being filled. The email has no variable and must still come from the file.
    folder.Write("services.json", R"({"analytics":{"host":"http://file-host","key":"file-key"},
        "feedback":{"email":"a@b"}})");
    setenv("TOSSMERE_ANALYTICS_HOST", "https://env-host:8443/", 1);
    setenv("TOSSMERE_ANALYTICS_KEY", "env-key", 1);
    const ServiceSettings settings = ServiceSettings::Load();
    // A host from the environment loses its trailing slash just as one from the file does; the
    // port stays.
    EXPECT_EQ(settings.analyticsHost, "https://env-host:8443");
    EXPECT_EQ(settings.analyticsKey, "env-key");
    EXPECT_EQ(settings.feedbackEmail, "a@b");
    EXPECT_FALSE(log.Contains("env-key"));
}

}  // namespace
}  // namespace game::services
