// The stand-in server's own checks: the analytics tests trust them to reject what a Countly server would.
#include "StandInCountlyServer.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using namespace countlyStandIn;

constexpr const char* appKey = "00112233445566778899aabbccddeeff00112233";
constexpr const char* salt = "abcdefghijklmnopqrstuvwxyzab";

TEST(Sha256Test, KnownAnswersAndJuceAgree)
{
    // Fixed digests test sha256Hex on its own, not only against JUCE's SHA256 below.
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // These lengths straddle SHA-256 padding: up to 55 bytes the padding and the 8-byte length fit
    // in one 64-byte block, 56 to 63 need a second block, and 64, 65 and 1000 span several.
    for (int length : {55, 56, 63, 64, 65, 1000})
    {
        const std::string text(static_cast<size_t>(length), 'x');
        EXPECT_EQ(sha256Hex(text), juce::SHA256(text.data(), text.size()).toHexString().toStdString())
            << length;
    }
}

// Builds a well-formed form POST to /i whose last field is checksum256, the SHA-256 hex of the
// body so far with the salt appended; fields are decoded from the whole body, checksum included.
CountlyRequest makeRequest(const std::string& bodyBeforeChecksum)
{
    CountlyRequest request;
    request.method = "POST";
    request.path = "/i";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = bodyBeforeChecksum + "&checksum256=" + sha256Hex(bodyBeforeChecksum + salt);
    request.fields = decodeFormBody(request.body);
    return request;
}

// Field order is sdk_version, app_key, device_id, events; events is a URL-encoded JSON array
// holding one event.
const std::string soundBody = std::string("sdk_version=16.02&app_key=") + appKey +
                              "&device_id=d&events=%5B%7B%22key%22%3A%20%22a%22%2C%20%22count%22%3A%201%2C%20"
                              "%22timestamp%22%3A%201%7D%5D";

TEST(CountlyRequestTest, DecodesTheFormBodyInOrder)
{
    // The third pair has no '=' and decodes to an empty value; %26 becomes '&' inside a value
    // instead of splitting it, and %C3%A9 decodes as one UTF-8 character.
    const auto fields = decodeFormBody("a=1&b=x%20y%26z&c&d=%C3%A9");
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[1].second, "x y&z");
    EXPECT_EQ(fields[2].first, "c");
    EXPECT_EQ(fields[2].second, "");
    EXPECT_EQ(fields[3].second, juce::String::fromUTF8("\xc3\xa9"));
}

TEST(CountlyRequestTest, ASoundRequestPasses)
{
    EXPECT_THAT(findProblems(makeRequest(soundBody), appKey, salt), testing::IsEmpty());
}

TEST(CountlyRequestTest, RejectsWhatACountlyServerWould)
{
    struct Case
    {
        const char* name;
        std::function<void(CountlyRequest&)> spoil;
    };
    // The wrong checksum flips the last hex digit between '0' and '1', so it always differs from
    // the true one.
    const Case cases[] = {
        {"wrong checksum", [](CountlyRequest& r) { r.body.back() = r.body.back() == '0' ? '1' : '0'; }},
        {"no checksum", [](CountlyRequest& r) { r.body = soundBody; }},
        {"other app key", [](CountlyRequest& r)
         { r.body = makeRequest("sdk_version=16.02&app_key=ff&device_id=d&events=%5B%5D").body; }},
        {"fields out of order",
         [](CountlyRequest& r)
         {
             // The checksum matches this body, so the rejection cannot come from the checksum;
             // app_key now precedes sdk_version.
             r.body = makeRequest(std::string("app_key=") + appKey +
                                  "&sdk_version=16.02&device_id=d&events=%5B%5D")
                          .body;
         }},
        {"nothing to record", [](CountlyRequest& r)
         { r.body = makeRequest(std::string("sdk_version=16.02&app_key=") + appKey + "&device_id=d").body; }},
        {"a GET", [](CountlyRequest& r) { r.method = "GET"; }},
        {"a query string", [](CountlyRequest& r) { r.query = "a=1"; }},
        {"another path", [](CountlyRequest& r) { r.path = "/redirected/i"; }},
    };
    for (const auto& c : cases)
    {
        auto request = makeRequest(soundBody);
        c.spoil(request);
        // The spoilers change the body but not fields, so fields are decoded again to match the
        // body findProblems reads.
        request.fields = decodeFormBody(request.body);
        EXPECT_THAT(findProblems(request, appKey, salt), testing::Not(testing::IsEmpty())) << c.name;
    }
}
} // namespace
