// The analytics sender against a real local collector: nothing before consent, batches in
// the collector's format, every kind of answer handled as a studio would want, the same ids
// after a crash, and the key never in the log.

#include "game/services/analytics_uploader.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>

#include "game/services/analytics_manager.h"
#include "tests/game/services/services_test_support.h"
#include "tests/support/local_http_server.h"

namespace game::services {
namespace {

// Goes out as api_key in each request body; the tests also search the log for this exact text, so
// it must not be a string that an ordinary log line could contain.
constexpr const char* key = "phc_secret_project_key";

// Uploaders are locals of the tests while the server is a member of the fixture, so each uploader
// is destroyed before the server it talks to.
class AnalyticsUploaderTest : public ServicesTest {
  protected:
    // Each call opens the same outbox.db in the test's folder. A second uploader therefore takes
    // over the events and the install id an earlier one left there, unless the test removes the
    // files first.
    std::unique_ptr<AnalyticsUploader> MakeUploader(const std::string& host) {
        AnalyticsUploader::Options options;
        options.host = host;
        options.key = key;
        options.batchSize = 3;
        return std::make_unique<AnalyticsUploader>(folder / "outbox.db", options, engine::net::MakeHttpClient());
    }
    // Property values are recorded as text, numbers too: "0.25" and "2" are there to show that the
    // sender turns them into a JSON double and an integer.
    static AnalyticsEvent Flip(const std::string& result) {
        return {"FlipEnded", {{"result", result}, {"strength", "0.25"}, {"GraphicsLevel", "2"}, {"coinID", "x"}}};
    }
    // Sends one batch at time now and waits for its answer.
    void SendOnce(AnalyticsUploader& uploader, double now) {
        // The time is passed in, so waits of many seconds are tested without sleeping. The request
        // must start within this one call. A failed ASSERT here leaves just this helper, and the
        // calling test carries on.
        uploader.Update(now, true);
        ASSERT_TRUE(uploader.InFlight());
        ASSERT_TRUE(PumpUntil([&] { return !uploader.InFlight(); }));
    }
    static rapidjson::Document Parse(const std::string& body) {
        rapidjson::Document document;
        document.Parse(body.c_str());
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_FALSE(document.HasParseError()) << body;
        return document;
    }
    static std::vector<std::string> Uuids(const test::RecordedRequest& request) {
        std::vector<std::string> uuids;
        // The document needs a name: it owns the values the loop walks over, and a temporary in
        // the loop's header could be gone before the first pass.
        const auto document = Parse(request.body);
        for (const auto& event : document["batch"].GetArray())
            uuids.emplace_back(event["uuid"].GetString());
        return uuids;
    }
    test::LocalHttpServer server;
};

TEST_F(AnalyticsUploaderTest, NothingIsSentBeforeConsentThenBatchesInTheCollectorsFormat) {
    auto uploader = MakeUploader(server.Url());
    // The second argument holds facts about the player, which arrive under $set in the event's
    // properties; an event recorded with none has no $set at all.
    uploader->Record(Flip("HEADS"), {{"totalFlips", "4"}, {"totalPlayTime", "12.5"}});
    uploader->Record({"screen_view", {{"screen_name", "MAIN"}, {"screen_class", "Menu"}}}, {});
    uploader->Record({"PrivacyPolicyClicked", {}}, {});
    uploader->Record({"IntroComplete", {{"numFlips", "4"}}}, {});
    // Frames run between the updates so that a request wrongly started would have time to reach
    // the server and be counted.
    for (int frame = 0; frame < 30; ++frame) {
        uploader->Update(frame, false);
        app.runFrames(1);
    }
    EXPECT_TRUE(server.Requests().empty()) << "no request may leave before the policy is accepted";

    // Four events with a batch size of three go as three and then one. Both sends use the same
    // time, so a successful answer must not impose a wait on the next batch.
    SendOnce(*uploader, 100.0);
    SendOnce(*uploader, 100.0);
    EXPECT_EQ(uploader->Pending(), 0u);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << "four events in batches of three";
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/batch/");
    EXPECT_EQ(requests[0].Header("content-type"), "application/json");
    const auto document = Parse(requests[0].body);
    EXPECT_STREQ(document["api_key"].GetString(), key);
    const auto& batch = document["batch"];
    ASSERT_EQ(batch.Size(), 3u);
    const auto& flip = batch[0];
    EXPECT_STREQ(flip["event"].GetString(), "FlipEnded");
    EXPECT_STREQ(flip["distinct_id"].GetString(), uploader->DistinctId().c_str());
    // A UUID in text form is 32 hex digits and four hyphens.
    EXPECT_EQ(std::string(flip["uuid"].GetString()).size(), 36u);
    EXPECT_EQ(std::string(flip["timestamp"].GetString()).back(), 'Z');
    const auto& properties = flip["properties"];
    EXPECT_STREQ(properties["result"].GetString(), "HEADS");
    EXPECT_TRUE(properties["strength"].IsDouble()) << "numbers go as numbers";
    EXPECT_DOUBLE_EQ(properties["strength"].GetDouble(), 0.25);
    EXPECT_TRUE(properties["GraphicsLevel"].IsInt());
    EXPECT_EQ(properties["$set"]["totalFlips"].GetInt(), 4);
    EXPECT_DOUBLE_EQ(properties["$set"]["totalPlayTime"].GetDouble(), 12.5);
    // The screen event and its screen_name are renamed to the collector's own $ names, while
    // screen_class keeps its name.
    EXPECT_STREQ(batch[1]["event"].GetString(), "$screen");
    EXPECT_STREQ(batch[1]["properties"]["$screen_name"].GetString(), "MAIN");
    EXPECT_STREQ(batch[1]["properties"]["screen_class"].GetString(), "Menu");
    EXPECT_FALSE(batch[2]["properties"].HasMember("$set"));
    EXPECT_FALSE(log.Contains(key));
}

// Each kind of failure keeps or drops the batch and sets the next try as it should.
TEST_F(AnalyticsUploaderTest, EachAnswerKeepsOrDropsTheBatchAndWaitsAsItShould) {
    test::LocalHttpServer elsewhere;
    test::LocalHttpServer stopped;
    // Read while the server still runs; once it is stopped, this address serves as the host that
    // does not answer.
    const std::string stoppedUrl = stopped.Url();
    stopped.Stop();
    struct Case {
        const char* name;
        int status;
        std::vector<std::pair<std::string, std::string>> headers;
        bool toStoppedServer;
        std::size_t pendingAfter;
        // Both count from the failed try. For the 503 case the first try at 100 sets the next to
        // 105, and the failure at 105 sets it to 115.
        double firstWait, secondWait;  // after one failure, and after a second in a row
        const char* logged;
    };
    const std::string elsewhereUrl = elsewhere.Url();
    const Case cases[] = {
        {"server error", 503, {}, false, 2, 5.0, 10.0, "HTTP 503"},
        {"too many requests", 429, {{"Retry-After", "7"}}, false, 2, 7.0, 7.0, "HTTP 429"},
        {"429 with a date", 429, {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}, false, 2, 60.0, 60.0, "HTTP 429"},
        {"refused for good", 400, {}, false, 0, 0.0, 0.0, "refused 2 events (HTTP 400)"},
        {"redirect elsewhere", 302, {{"Location", elsewhereUrl + "/batch/"}}, false, 2, 5.0, 10.0, "redirect to another host"},
        {"server down", 0, {}, true, 2, 5.0, 10.0, "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Each case needs an empty outbox, or events kept by the case before would add to the
        // pending count. SQLite's -wal and -shm files must go with the database they belong to.
        // The previous uploader has already been destroyed at the end of its pass.
        std::remove((folder / "outbox.db").c_str());
        std::remove((folder / "outbox.db-wal").c_str());
        std::remove((folder / "outbox.db-shm").c_str());
        server.SetHandler([&c](const test::RecordedRequest&) {
            test::Reply reply;
            reply.status = c.status;
            reply.headers = c.headers;
            return reply;
        });
        auto uploader = MakeUploader(c.toStoppedServer ? stoppedUrl : server.Url());
        uploader->Record(Flip("HEADS"), {});
        uploader->Record(Flip("TAILS"), {});
        SendOnce(*uploader, 100.0);
        EXPECT_EQ(uploader->Pending(), c.pendingAfter);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_FALSE(log.Contains(key));
        // A dropped batch leaves nothing to retry, so its waits in the table are unused.
        if (c.pendingAfter == 0)
            continue;
        EXPECT_DOUBLE_EQ(uploader->NextAttemptAt(), 100.0 + c.firstWait);
        // Half a second early, 104.5 in the 503 case, must start nothing; the next call, at
        // exactly 105, must send.
        uploader->Update(100.0 + c.firstWait - 0.5, true);
        EXPECT_FALSE(uploader->InFlight()) << "no try before the wait is over";
        SendOnce(*uploader, 100.0 + c.firstWait);
        EXPECT_DOUBLE_EQ(uploader->NextAttemptAt(), 100.0 + c.firstWait + c.secondWait);
    }
    EXPECT_TRUE(elsewhere.Requests().empty()) << "a redirect to another host is never followed";
}

TEST_F(AnalyticsUploaderTest, ABatchSentAgainAfterACrashCarriesTheSameIds) {
    server.SetHandler([](const test::RecordedRequest&) {
        test::Reply reply;
        // Long enough for the uploader to be destroyed after the request arrives but before its
        // answer does.
        reply.delaySeconds = 0.3;
        return reply;
    });
    std::string distinctId;
    {
        auto uploader = MakeUploader(server.Url());
        distinctId = uploader->DistinctId();
        uploader->Record(Flip("HEADS"), {});
        uploader->Record(Flip("TAILS"), {});
        uploader->Update(1.0, true);
        ASSERT_TRUE(server.WaitForRequests(1, 10.0));
    }  // the game dies with the batch delivered but its answer not yet read
    auto uploader = MakeUploader(server.Url());
    EXPECT_EQ(uploader->DistinctId(), distinctId) << "the install keeps its id";
    EXPECT_EQ(uploader->Pending(), 2u) << "nothing is removed without an answer";
    // The clock starts over at 1.0, as it would in a restarted game.
    SendOnce(*uploader, 1.0);
    EXPECT_EQ(uploader->Pending(), 0u);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Uuids(requests[0]), Uuids(requests[1])) << "the collector must recognise the resend";
    const auto ids = Uuids(requests[0]);
    // The comparison above would also pass if both events shared one id, so the ids must differ
    // within the batch too.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_F(AnalyticsUploaderTest, WithoutAHostEventsStayInTheOutbox) {
    AnalyticsUploader::Options options;
    // There is no HTTP client either, so the update has to stop before it tries to send.
    AnalyticsUploader uploader(folder / "outbox.db", options, nullptr);
    for (int i = 0; i < 5; ++i) uploader.Record(Flip("HEADS"), {});
    uploader.Update(1000.0, true);
    EXPECT_FALSE(uploader.InFlight());
    EXPECT_EQ(uploader.Pending(), 5u);
}

}  // namespace
}  // namespace game::services
