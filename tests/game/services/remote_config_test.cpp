// Remote configuration: the server's answer read whatever it holds, fetched values kept on
// the device, and the manager's effects on the game (starting coin, number format), its
// retries and its wait for the privacy policy, against a real local server.

#include <gtest/gtest.h>

#include "engine/platform/preference_store.h"
#include "game/services/remote_config_manager.h"
#include "game/services/remote_config_store.h"
#include "game/services/remote_config_values.h"
#include "game/state/game_data.h"
#include "tests/game/services/services_test_support.h"
#include "tests/support/local_http_server.h"

namespace game::services {
namespace {

using game::state::GameData;

// These tests follow a remote value from the server's answer to the game's fields.
// ParseRemoteConfigAnswer turns the body into text values, RemoteConfigStore fetches them and
// shows them only after Activate, and RemoteConfigManager applies the store's values to GameData.
// The order is to set the server's answer, fetch, pump frames until the callback comes, and then
// activate. A second store on the same file plays the next run of the game, which starts from what
// the last one activated.
TEST(RemoteConfigAnswer, ReadsPayloadsOfEveryShape) {
    struct Case {
        const char* name;
        std::string body;
        bool ok;
        RemoteConfigValues values;
        // Names whose payload has an unusable type, in the order the answer gives them. Such a
        // name is left out of values, but the answer as a whole still counts as ok.
        std::vector<std::string> rejected;
    };
    // A payload that is a string is decoded a second time if its text is JSON: "\"2.1.0\"" holds a
    // quoted string and gives 2.1.0, "3" holds a number and gives the text 3, and "[1]" holds an
    // array and is rejected. Text that is not JSON, such as TRUE, is kept as it stands. When a
    // name comes twice only the last one counts, so a good "a" followed by [1] is rejected and
    // does not fall back to a. The huge body is ten bytes over the limit.
    const Case cases[] = {
        {"payloads encoded as JSON strings",
         R"({"featureFlags":{"StartingCoin":true},"featureFlagPayloads":{"StartingCoin":"\"jpn_5_yen\"","notify_update_android":"true","current_version_android":"\"2.1.0\""}})",
         true, {{"StartingCoin", "jpn_5_yen"}, {"notify_update_android", "true"}, {"current_version_android", "2.1.0"}}, {}},
        {"plain payloads", R"({"featureFlagPayloads":{"decimal_override":true,"use_comma":"TRUE","StartingCoin":12}})",
         true, {{"decimal_override", "true"}, {"use_comma", "TRUE"}, {"StartingCoin", "12"}}, {}},
        {"a string that is not JSON is the value", R"({"featureFlagPayloads":{"use_comma":"yes please"}})",
         true, {{"use_comma", "yes please"}}, {}},
        {"wrong types are rejected one by one",
         R"({"featureFlagPayloads":{"StartingCoin":{"id":"x"},"use_comma":"[1]","decimal_override":null,"current_version_android":"3"}})",
         true, {{"current_version_android", "3"}}, {"StartingCoin", "use_comma", "decimal_override"}},
        {"a name given twice takes its last value", R"({"featureFlagPayloads":{"use_comma":null,"use_comma":"true","StartingCoin":"\"a\"","StartingCoin":[1]}})",
         true, {{"use_comma", "true"}}, {"StartingCoin"}},
        {"other flags are ignored", R"({"featureFlagPayloads":{"dark_mode":"\"on\""}})", true, {}, {}},
        {"no payloads: nothing set", R"({"featureFlags":{}})", true, {}, {}},
        {"malformed", R"({"featureFlagPayloads":{"StartingCoin":)", false, {}, {}},
        {"not an object", R"([1,2])", false, {}, {}},
        {"payloads not an object", R"({"featureFlagPayloads":"x"})", false, {}, {}},
        {"huge", "{\"pad\":\"" + std::string(maxRemoteConfigBytes, 'a') + "\"}", false, {}, {}},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']'), false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteConfigParse parse = ParseRemoteConfigAnswer(c.body);
        EXPECT_EQ(parse.ok, c.ok) << parse.error;
        // The error text is filled exactly when the parse fails, so a caller may test either one.
        // Rejected names alone leave it empty.
        EXPECT_EQ(parse.ok, parse.error.empty());
        EXPECT_EQ(parse.values, c.values);
        EXPECT_EQ(parse.rejected, c.rejected);
    }
}

TEST(RemoteConfigAnswer, BooleanWordsAreTrueOrFalseInAnyCase) {
    struct Case {
        const char* text;
        // The flag parsed tells a real false from text that is no boolean word; both return false.
        bool parsed, value;
    };
    const Case cases[] = {{"true", true, true},  {" TRUE\n", true, true}, {"False", true, false},
                          {"yes", false, false}, {"1", false, false},     {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as true so that, for text such as "yes", the function itself has to clear it.
        bool parsed = true;
        EXPECT_EQ(ParseBooleanWord(c.text, &parsed), c.value);
        EXPECT_EQ(parsed, c.parsed);
    }
}

// GameData's fields are static and outlive a test, so the fixture resets them on the way in and on
// the way out. The server begins with an empty payload object, which is a valid answer that sets
// nothing.
class RemoteConfigTest : public ServicesTest {
  protected:
    RemoteConfigTest() {
        GameData::ResetFields();
        SetAnswer(R"({"featureFlagPayloads":{}})");
    }
    ~RemoteConfigTest() override { GameData::ResetFields(); }
    void SetAnswer(std::string body, int status = 200) {
        // Body and status are captured by value because the server calls the handler later, when
        // SetAnswer's arguments are gone.
        server.SetHandler([body, status](const test::RecordedRequest&) {
            test::Reply reply;
            reply.status = status;
            reply.body = body;
            return reply;
        });
    }
    std::unique_ptr<RemoteConfigStore> MakeStore(const std::string& host) {
        // The file name is the same for every store in a test, which is what lets a later store
        // find the values of an earlier one. An empty host gives a store that cannot fetch and has
        // only that file to read.
        return std::make_unique<RemoteConfigStore>(folder / "remote_config.json", host, "phc_key", "player-1",
                                                   engine::net::MakeHttpClient());
    }
    // Fetches once and waits; returns the outcome.
    RemoteConfigStore::FetchStatus FetchNow(RemoteConfigStore& store) {
        bool answered = false;
        // No test expects CANCELLED, so a callback that does not come cannot pass for a real
        // outcome.
        auto status = RemoteConfigStore::FetchStatus::CANCELLED;
        store.Fetch([&](RemoteConfigStore::FetchStatus s, const std::string&) {
            status = s;
            answered = true;
        });
        EXPECT_FALSE(answered) << "the answer comes on a later frame";
        EXPECT_TRUE(PumpUntil([&] { return answered; }));
        return status;
    }
    RemoteConfigManager* StartManager(RemoteConfigStore& store) {
        auto* manager = Make("remote config")->AddComponent<RemoteConfigManager>();
        // The manager gets a plain pointer and does not own the store. It is set before any frame
        // runs, so it is in place when the manager first reads the values.
        manager->store = &store;
        manager->numberFormatChanged = [this] { ++formatChanges; };
        return manager;
    }
    test::LocalHttpServer server;
    int formatChanges = 0;
};

TEST_F(RemoteConfigTest, AFetchedAndActivatedSetIsKeptOnTheDeviceAndBadAnswersKeepIt) {
    {
        // The inner scope ends the first store, so the one made after it can know the coin only
        // from the file.
        auto store = MakeStore(server.Url());
        SetAnswer(R"({"featureFlagPayloads":{"StartingCoin":"\"jpn_5_yen\"","use_comma":"\"true\""}})");
        EXPECT_EQ(FetchNow(*store), RemoteConfigStore::FetchStatus::COMPLETED);
        EXPECT_EQ(store->GetString("StartingCoin"), "") << "fetched values wait for Activate";
        store->Activate();
        EXPECT_EQ(store->GetString("StartingCoin"), "jpn_5_yen");
        const auto request = server.Requests().back();
        EXPECT_EQ(request.path, "/decide/");
        EXPECT_EQ(request.query, "v=3");
        EXPECT_NE(request.body.find("\"api_key\":\"phc_key\""), std::string::npos) << request.body;
        EXPECT_NE(request.body.find("\"distinct_id\":\"player-1\""), std::string::npos);
    }
    auto store = MakeStore(server.Url());
    EXPECT_EQ(store->GetString("StartingCoin"), "jpn_5_yen") << "the next run starts from the stored set";
    EXPECT_TRUE(store->GetBoolean("use_comma"));

    struct Bad {
        const char* name;
        std::string body;
        int status;
        RemoteConfigStore::FetchStatus outcome;
    };
    // An answer that cannot be read as a whole fails the fetch. One with a single bad payload
    // completes, and just that name keeps its earlier value. The huge body is eight bytes longer
    // than the HTTP client's limit, counting the JSON around the filler.
    const Bad bad[] = {
        {"server error", "{}", 500, RemoteConfigStore::FetchStatus::FAILED},
        {"malformed", "{\"featureFlagPayloads\":", 200, RemoteConfigStore::FetchStatus::FAILED},
        {"huge", "{\"a\":\"" + std::string(engine::net::maxResponseBytes, 'x') + "\"}", 200,
         RemoteConfigStore::FetchStatus::FAILED},
        {"wrong type", R"({"featureFlagPayloads":{"StartingCoin":{"a":1},"use_comma":"\"true\""}})", 200,
         RemoteConfigStore::FetchStatus::COMPLETED},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        log.Clear();
        SetAnswer(b.body, b.status);
        EXPECT_EQ(FetchNow(*store), b.outcome);
        // Activate is called after failed fetches too, to show that a failure leaves nothing
        // waiting that could replace the stored set.
        store->Activate();
        EXPECT_EQ(store->GetString("StartingCoin"), "jpn_5_yen");
        if (b.outcome == RemoteConfigStore::FetchStatus::COMPLETED) {
            // The log is cleared at the top of the loop, so this count belongs to the present case
            // alone.
            EXPECT_EQ(log.Count("wrong type for StartingCoin"), 1) << log.Text();
        }
    }
}

TEST_F(RemoteConfigTest, NothingIsFetchedBeforeThePolicyIsAcceptedThenFailuresRetryEvery20Seconds) {
    // Starting a server and stopping it gives a well-formed URL where nothing answers any more, so
    // each fetch fails for real.
    test::LocalHttpServer stopped;
    const std::string url = stopped.Url();
    stopped.Stop();
    auto store = MakeStore(url);
    auto* manager = StartManager(*store);
    app.runFrames(2);
    EXPECT_TRUE(manager->statingCoinRetrieved) << "the stored values apply at once";
    EXPECT_TRUE(GameData::startingCoin.empty()) << "unset values change nothing";
    EXPECT_EQ(log.Count("fetch failed"), 0) << "nothing is asked before the policy is accepted";

    // Only the field changes here. The manager has to notice it on its own in a later frame and
    // then make its first fetch.
    GameData::termsAccepted = 1;
    ASSERT_TRUE(PumpUntil([&] { return log.Count("fetch failed") == 1; })) << log.Text();
    // The retry waits 20 s of real time, which fast forward's time scale does not shorten.
    engine::core::Time::SetTimeScale(4.0f);
    // At 0.5 s a frame, 38 frames are 19 s of real time but 76 s of scaled time, so a retry timed
    // by the scaled clock would already have come. Four more frames make 21 s, just past the 20 s
    // wait.
    app.SetFrameTime(0.5f);
    app.runFrames(38);  // 19 s
    EXPECT_EQ(log.Count("fetch failed"), 1);
    app.runFrames(4);
    ASSERT_TRUE(PumpUntil([&] { return log.Count("fetch failed") == 2; })) << log.Text();
}

TEST_F(RemoteConfigTest, WithNoHostConfiguredNothingIsAskedAndNothingRetries) {
    auto store = MakeStore("");
    GameData::termsAccepted = 1;
    StartManager(*store);
    app.SetFrameTime(0.5f);
    // 100 s is five times the retry delay, so a retry loop that ran without a host would show up
    // as repeated log lines.
    app.runFrames(200);  // 100 s
    EXPECT_EQ(log.Count("fetch failed"), 0) << log.Text();
    EXPECT_EQ(log.Count("no host configured"), 1);
}

TEST_F(RemoteConfigTest, TheStoredValuesChangeTheGameOnceAtStart) {
    struct Case {
        const char* name;
        const char* payloads;
        // The values expected afterwards, where 7 means that the field was left alone.
        int decimalOverride, useComma, formatChanges;
    };
    // decimal_override decides whether use_comma is read. A true word sets 1 and then applies
    // use_comma; a false word sets 0 and leaves use_comma at 7; a text that is neither changes
    // nothing and does not call numberFormatChanged. When both fields change, there is still one
    // call.
    const Case cases[] = {
        {"TRUE and false", R"({"decimal_override":"\"TRUE\"","use_comma":"\"false\""})", 1, 0, 1},
        {"true and true", R"({"decimal_override":"true","use_comma":"\"True\""})", 1, 1, 1},
        {"false: use_comma not read", R"({"decimal_override":"false","use_comma":"true"})", 0, 7, 1},
        {"yes is not a word", R"({"decimal_override":"\"yes\"","use_comma":"true"})", 7, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        formatChanges = 0;
        GameData::decimalOverride = 7;  // what the player's store held
        GameData::useComma = 7;
        // Cases share one folder, so the file of the case before is removed and this store holds
        // just this case's payloads.
        std::remove((folder / "remote_config.json").c_str());
        auto fetcher = MakeStore(server.Url());
        SetAnswer(std::string(R"({"featureFlagPayloads":)") + c.payloads + "}");
        ASSERT_EQ(FetchNow(*fetcher), RemoteConfigStore::FetchStatus::COMPLETED);
        fetcher->Activate();

        // With no host, the values the manager applies can come only from the file that the
        // fetcher activated.
        auto store = MakeStore("");  // the next start, offline
        auto* object = Make("remote config");
        auto* manager = object->AddComponent<RemoteConfigManager>();
        manager->store = store.get();
        manager->numberFormatChanged = [this] { ++formatChanges; };
        app.runFrames(2);
        EXPECT_EQ(GameData::decimalOverride, c.decimalOverride);
        EXPECT_EQ(GameData::useComma, c.useComma);
        EXPECT_EQ(formatChanges, c.formatChanges);
        auto& preferences = engine::platform::PreferenceStore::Shared();
        if (c.decimalOverride != 7) {
            // The default -1 tells a missing key from a stored 0.
            EXPECT_EQ(preferences.GetInt("decimalOverride", -1), c.decimalOverride);
        }
        if (c.useComma != 7) {
            EXPECT_EQ(preferences.GetInt("useComma", -1), c.useComma);
        } else {
            EXPECT_FALSE(preferences.HasKey("useComma"));
        }
        // The preferences and the scene are shared by the loop's cases. Both are cleared, and the
        // frame carries out the Destroy, so that the next case has a single manager and no saved
        // settings.
        preferences.DeleteAll();
        engine::scene::Destroy(object);
        app.runFrames(1);
    }
}

TEST_F(RemoteConfigTest, APublishedStartingCoinIsSavedAtTheNextStartAndASecondFetchChangesNothing) {
    // The first answer publishes both a coin and a version, and the second one only a coin. This
    // lets the end of the test tell values that were replaced from values that were dropped.
    SetAnswer(R"({"featureFlagPayloads":{"StartingCoin":"\"jpn_5_yen\"","current_version_android":"\"9.0\""}})");
    auto store = MakeStore(server.Url());
    GameData::termsAccepted = 1;
    auto* manager = StartManager(*store);
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("fetch completed"); })) << log.Text();
    EXPECT_TRUE(GameData::startingCoin.empty()) << "the first apply of this run came before the fetch";
    EXPECT_EQ(manager->liveVersion, "");

    SetAnswer(R"({"featureFlagPayloads":{"StartingCoin":"\"usa_lincoln_cent\""}})");
    // Asks for another fetch in the same run, without restarting the manager.
    manager->TestSync();
    ASSERT_TRUE(PumpUntil([&] { return log.Count("fetch completed") == 2; }));
    EXPECT_TRUE(GameData::startingCoin.empty()) << "the once-per-run variables stay as read";

    // The first manager has to be gone before the next one is made, and it takes a frame for the
    // Destroy to happen.
    engine::scene::Destroy(&manager->gameObject());
    app.runFrames(1);
    auto nextRun = MakeStore("");
    auto* next = Make("next run")->AddComponent<RemoteConfigManager>();
    next->store = nextRun.get();
    app.runFrames(2);
    EXPECT_EQ(GameData::startingCoin, "usa_lincoln_cent");
    EXPECT_EQ(engine::platform::PreferenceStore::Shared().GetString("startingCoin"), "usa_lincoln_cent");
    // A name that is absent from a completed answer loses its stored value, so the 9.0 of the
    // first answer is gone. This differs from a name with a wrong type, which keeps its old value.
    EXPECT_EQ(next->liveVersion, "") << "the second answer published no version";
}

}  // namespace
}  // namespace game::services
