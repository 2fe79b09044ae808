/*
 * Exercises the HTTP client against small servers run by the tests themselves, then the form
 * encoder and the origin helper as plain functions. Send returns at once and the answer arrives
 * through a callback, so most tests go through SendAndWait, which blocks until it comes. The
 * server's handler decides the reply, and the server records what it received, so both ends of an
 * exchange can be checked. An answer carries either the server's status or a networkError that
 * says why the request did not complete; a refused redirect carries both.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "tests/support/local_http_server.h"

namespace {

using engine::net::HttpRequest;
using engine::net::HttpResponse;

// Sends request and waits for the answer the worker thread hands back.
HttpResponse SendAndWait(engine::net::HttpClient& client, HttpRequest request) {
    // Shared ownership keeps the promise alive for as long as the callback holds it, and keeps the
    // lambda copyable although std::promise can only be moved.
    auto promise = std::make_shared<std::promise<HttpResponse>>();
    auto future = promise->get_future();
    client.Send(std::move(request), [promise](HttpResponse response) { promise->set_value(std::move(response)); });
    // The wait is longer than the timeouts the tests here pass through this helper, at most 10 s,
    // so a client that honours its timeout answers first.
    EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "no answer came";
    return future.get();
}

TEST(HttpClient, PostsWhatItIsGivenAndReadsTheAnswer) {
    test::LocalHttpServer server;
    server.SetHandler([](const test::RecordedRequest&) {
        test::Reply reply;
        reply.status = 201;
        reply.body = R"({"ok":true})";
        reply.headers = {{"X-Answer", "42"}};
        return reply;
    });
    auto client = engine::net::MakeHttpClient();
    HttpRequest request;
    request.method = "POST";
    request.url = server.Url() + "/batch/?x=1";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = R"({"a":"b"})";
    const HttpResponse response = SendAndWait(*client, request);

    EXPECT_EQ(response.networkError, "");
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, R"({"ok":true})");
    // Header names are looked up without regard to case: the server sent X-Answer.
    EXPECT_EQ(response.Header("x-answer"), "42");
    EXPECT_EQ(response.Header("absent"), "");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The server splits the target at the question mark, so the path and the query are checked
    // apart.
    EXPECT_EQ(requests[0].path, "/batch/");
    EXPECT_EQ(requests[0].query, "x=1");
    EXPECT_EQ(requests[0].body, R"({"a":"b"})");
    EXPECT_EQ(requests[0].Header("content-type"), "application/json");
}

// A 429 is a completed exchange, so the status and headers reach the caller, who needs Retry-After
// to know how long to hold off.
TEST(HttpClient, AnErrorStatusIsAnAnswerNotANetworkError) {
    test::LocalHttpServer server;
    server.SetHandler([](const test::RecordedRequest&) {
        test::Reply reply;
        reply.status = 429;
        reply.headers = {{"Retry-After", "7"}};
        return reply;
    });
    auto client = engine::net::MakeHttpClient();
    // The fields are method, URL, headers, body and the timeout in seconds.
    const HttpResponse response = SendAndWait(*client, {"GET", server.Url() + "/", {}, "", 5.0});
    EXPECT_EQ(response.status, 429);
    EXPECT_EQ(response.networkError, "");
    EXPECT_EQ(response.Header("retry-after"), "7");
}

// Each way the network can fail gives status 0 and a one-line reason, never a hang.
TEST(HttpClient, NetworkFailuresComeBackAsOneLineReasons) {
    test::LocalHttpServer slow;
    slow.SetHandler([](const test::RecordedRequest&) {
        test::Reply reply;
        // Ten times the 0.5 s timeout used below, so the client has to give up first.
        reply.delaySeconds = 5.0;
        return reply;
    });
    test::LocalHttpServer stopped;
    // The URL is read before the server stops, so the case aims at a port that was just in use and
    // no longer answers.
    const std::string stoppedUrl = stopped.Url();
    stopped.Stop();
    test::LocalHttpServer plain;  // speaks no TLS

    auto client = engine::net::MakeHttpClient();
    struct Case {
        const char* name;
        std::string url;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"server down", stoppedUrl + "/", ""},
        {"slow server", slow.Url() + "/", "timeout"},
        {"https to a plain port", "https://127.0.0.1:" + std::to_string(plain.Port()) + "/", ""},
        {"not http", "file:///etc/passwd", "not an http"},
    };
    // One client serves all the cases in turn, so a failed request must also leave it usable for
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse response = SendAndWait(*client, {"GET", c.url, {}, "", 0.5});
        EXPECT_EQ(response.status, 0);
        EXPECT_NE(response.networkError, "");
        EXPECT_NE(response.networkError.find(c.reasonHas), std::string::npos) << response.networkError;
        // A reason has to fit on one line, so that it can be logged as it is.
        EXPECT_EQ(response.networkError.find('\n'), std::string::npos);
    }
}

TEST(HttpClient, AHugeAnswerIsCutOffAndReported) {
    test::LocalHttpServer server;
    server.SetHandler([](const test::RecordedRequest&) {
        test::Reply reply;
        // The body is 12 bytes over the limit: ten more spaces than maxResponseBytes, plus the two
        // brackets.
        reply.body = "[" + std::string(engine::net::maxResponseBytes + 10, ' ') + "]";
        return reply;
    });
    auto client = engine::net::MakeHttpClient();
    const HttpResponse response = SendAndWait(*client, {"GET", server.Url() + "/", {}, "", 10.0});
    // The server did answer, yet the caller sees status 0 and no partial body, so a truncated
    // answer cannot be taken for a whole one.
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.networkError, "response too large");
    EXPECT_TRUE(response.body.empty());
}

TEST(HttpClient, FollowsRedirectsOnlyWithinTheSameHost) {
    test::LocalHttpServer elsewhere;
    test::LocalHttpServer server;
    const std::string elsewhereUrl = elsewhere.Url();
    // The URL is captured by value, so the handler holds its own copy whenever a request calls it.
    server.SetHandler([elsewhereUrl](const test::RecordedRequest& request) {
        test::Reply reply;
        if (request.path == "/moved") {
            reply.status = 307;
            reply.headers = {{"Location", "/here"}};
        } else if (request.path == "/away") {
            reply.status = 302;
            reply.headers = {{"Location", elsewhereUrl + "/steal"}};
        } else {
            // Echoes the method and body, which lets the test see whether a redirected request
            // arrived unchanged.
            reply.body = request.method + " " + request.body;
        }
        return reply;
    });
    auto client = engine::net::MakeHttpClient();

    const HttpResponse moved = SendAndWait(*client, {"POST", server.Url() + "/moved", {}, "payload", 5.0});
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, "POST payload") << "a 307 repeats the request as it was";

    const HttpResponse away = SendAndWait(*client, {"POST", server.Url() + "/away", {}, "secret", 5.0});
    // Unlike the other failures, a refused redirect keeps the server's status, 302, next to the
    // reason.
    EXPECT_EQ(away.status, 302);
    EXPECT_NE(away.networkError.find("redirect to another host not followed"), std::string::npos)
        << away.networkError;
    EXPECT_TRUE(elsewhere.Requests().empty()) << "the other host must never be contacted";
}

TEST(HttpClient, DestroyingItAbortsTheRequestInFlightWithoutAnswering) {
    test::LocalHttpServer server;
    server.SetHandler([](const test::RecordedRequest&) {
        test::Reply reply;
        reply.delaySeconds = 30.0;
        return reply;
    });
    // Declared outside the block so that it outlives the client and its callbacks. It is atomic
    // because answers are handed back on the worker thread.
    std::atomic<int> answers{0};
    {
        auto client = engine::net::MakeHttpClient();
        client->Send({"GET", server.Url() + "/", {}, "", 30.0}, [&](HttpResponse) { ++answers; });
        client->Send({"GET", server.Url() + "/", {}, "", 30.0}, [&](HttpResponse) { ++answers; });
        // Makes sure the first request has reached the server, so the block's end destroys the
        // client in mid-request and not before it began.
        ASSERT_TRUE(server.WaitForRequests(1, 10.0));
    }
    EXPECT_EQ(answers.load(), 0);
    // The second request never reached the server: the client sends one at a time, and the queued
    // one is dropped with it.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// A space becomes a plus, while a literal plus is escaped as %2B so the two stay distinct. Of the
// punctuation tested, * - . _ stay as they are and ~ becomes %7E. Other text is escaped byte by
// byte, so a two-byte UTF-8 character gives two escapes.
TEST(FormEncode, EncodesAsBrowsersPostForms) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> fields;
        const char* encoded;
    };
    const Case cases[] = {
        {"plain", {{"a", "b"}, {"c", "d"}}, "a=b&c=d"},
        {"space and reserved", {{"entry.1", "x y&z=1+2"}}, "entry.1=x+y%26z%3D1%2B2"},
        {"kept punctuation", {{"k", "*-._~"}}, "k=*-._%7E"},
        {"utf-8", {{"t", "\xC3\xA9\xE2\x82\xAC"}}, "t=%C3%A9%E2%82%AC"},
        {"newline", {{"t", "a\r\nb"}}, "t=a%0D%0Ab"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::net::FormEncode(c.fields), c.encoded);
    }
}

// Scheme and host are lowered and the port is filled in, 80 for http, so two spellings of the same
// origin compare equal as strings. User information is dropped: the host is what follows the last
// @. Brackets around an IPv6 host stay, which keeps its colons apart from the port's.
TEST(OriginOf, ComparesSchemeHostAndPort) {
    struct Case {
        const char* url;
        const char* origin;
    };
    const Case cases[] = {
        {"http://Example.com/x?y", "http://example.com:80"},
        {"HTTPS://example.com:443", "https://example.com:443"},
        {"http://127.0.0.1:8000/batch/", "http://127.0.0.1:8000"},
        {"http://user:pw@evil.com@good.com/", "http://good.com:80"},
        {"http://[::1]:9/", "http://[::1]:9"},
        {"/relative", ""},
        {"http:///nohost", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(engine::net::OriginOf(c.url), c.origin);
    }
}

}  // namespace
