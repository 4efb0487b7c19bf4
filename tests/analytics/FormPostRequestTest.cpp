/*
 * Checks the libcurl this test links against, then checks FormPostRequest against a local HTTP
 * server. It checks the exact POST that a request sends and that plain http goes out only when the
 * third constructor argument allows it. It also checks that cancelling a request stuck in a held
 * name lookup lets the request be destroyed at once.
 */
#include "AnalyticsTestSupport.h"
#include "FormPostRequest.h"
#include "HeldLookup.h"

#include <gmock/gmock.h>

#include <future>

namespace
{
using quorindal::analytics::FormPostRequest;
using namespace std::chrono_literals;

const FormPostRequest::Limits limits{3000ms, 6000ms, 128, 500ms};

TEST(FormPostRequestTest, TheLibcurlHereLeavesALookupBehindAndIsSetUpSafelyBesideAHost)
{
    const auto* library = curl_version_info(CURLVERSION_NOW);
    // version_num holds major, minor and patch in one byte each.
    EXPECT_GE(library->version_num, 0x075700u) << "CURLOPT_QUICK_EXIT came with 7.87.0";
    EXPECT_NE(library->features & CURL_VERSION_ASYNCHDNS, 0) << "lookups on a thread of libcurl's";
    EXPECT_NE(library->features & CURL_VERSION_THREADSAFE, 0)
        << "curl_global_init safe beside a host's or another plug-in's own";
}

TEST(FormPostRequestTest, TheRequestIsWhatJucesWebInputStreamSent)
{
    countlyStandIn::StandInCountlyServer server(analyticsTest::appKey, analyticsTest::salt);
    // true allows plain http, which the local server's base URL uses.
    FormPostRequest request(server.getBaseUrl() + "/i", "a=b%20c&d", true, limits);
    request.send();
    const auto received = server.getRequests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/i");
    // The form data travels only in the body, never in the URL.
    EXPECT_EQ(received[0].query, "");
    // Compared as an ordered list. Content-length 9 counts the body a=b%20c&d one character at a
    // time.
    const std::vector<std::pair<std::string, std::string>> headers{
        {"Host", "127.0.0.1:" + std::to_string(server.getPort())},
        {"User-Agent", std::string("curl/") + curl_version_info(CURLVERSION_NOW)->version},
        {"Accept", "*/*"},
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Content-length", "9"},
    };
    EXPECT_EQ(received[0].headers, headers);
    EXPECT_EQ(received[0].body, "a=b%20c&d");
}

TEST(FormPostRequestTest, PlainHttpGoesOnlyWhereItIsAllowed)
{
    countlyStandIn::StandInCountlyServer server(analyticsTest::appKey, analyticsTest::salt);
    for (const bool allowed : {false, true})
    {
        const auto before = server.getNumRequests();
        FormPostRequest request(server.getBaseUrl() + "/i", "a=b", allowed, limits);
        const auto reply = request.send();
        // A request refused for plain http reaches no server, so nothing is received and the
        // status stays 0.
        EXPECT_EQ(reply.received, allowed);
        EXPECT_EQ(server.getNumRequests() - before, allowed ? 1u : 0u);
        // The stand-in server turns down what is not a Countly request.
        EXPECT_EQ(reply.status, allowed ? 400 : 0);
    }
}

TEST(FormPostRequestTest, ALookupThatDoesNotAnswerIsLeftBehind)
{
    // Declared before the request, so it is destroyed after it and the lookup is still held when
    // request.reset() runs below.
    const analyticsTest::HeldLookup lookup("held-lookup.invalid");
    auto request = std::make_unique<FormPostRequest>("https://held-lookup.invalid/i", "a=b", false, limits);
    // send runs on another thread so that this one can wait for the lookup to begin and then
    // cancel.
    auto sending = std::async(std::launch::async, [&] { return request->send(); });
    ASSERT_TRUE(lookup.waitUntilBegun(5s));
    request->cancel();
    EXPECT_FALSE(sending.get().received);

    const auto start = std::chrono::steady_clock::now();
    request.reset();
    // Destroying the request must not wait for the resolver thread, which stays blocked in the
    // held lookup for up to five seconds.
    EXPECT_LE(std::chrono::steady_clock::now() - start, 500ms) << "waited for the lookup";
}
} // namespace
