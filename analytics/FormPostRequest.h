#pragma once

#include <juce_core/juce_core.h>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <string>

namespace quorindal::analytics
{
/** One HTTP POST of a URL-encoded form, made with libcurl on the calling thread, which it blocks until
    the reply has been read, the request failed, a limit ran out or another thread cancelled it.

    Nothing in it waits for the name service on a thread that did not make the request: a cancel wakes
    the request at once, and libcurl is told to leave a lookup still in progress behind when the request
    ends, on its resolver thread, instead of waiting for it (CURLOPT_QUICK_EXIT). Such a thread runs
    libcurl's code until getaddrinfo returns, so the module that uses this class stays mapped.

    https only (plain http where allowed, for tests on the loopback interface), peer and host
    certificates checked, no redirects followed, no signal handler or disposition of the process
    touched (CURLOPT_NOSIGNAL). On the wire it is what juce::WebInputStream sent for a POST of URL
    parameters: the same headers, in the same order. */
class FormPostRequest
{
public:
    struct Limits
    {
        std::chrono::milliseconds connection; // looking the name up, connecting and the TLS handshake
        std::chrono::milliseconds whole;      // from the start to the last byte of the reply read
        size_t replyBytes;                    // read at most this much of the reply's body
        /** How long a request that the server has whole may still wait for its reply once cancelled. */
        std::chrono::milliseconds replyAfterCancel;
    };

    struct Reply
    {
        /** The server's answer came: whole, or as much of its body as was to be read. False when the
            request failed, ran out of time or was cancelled. */
        bool received = false;
        long status = 0;
        std::string body;
    };

    /** `address`: where to POST; `body`: the encoded form. */
    FormPostRequest(const juce::String& address, const juce::String& body, bool plainHttpAllowed,
                    Limits limits);
    /** Ends the request without waiting for a lookup in progress. */
    ~FormPostRequest();

    /** Makes the request; once only. */
    Reply send();
    /** Any thread, until the destructor starts: send() returns at once, with nothing received, unless
        the server has the whole request: then it returns once the reply has come, or after
        limits.replyAfterCancel without it. */
    void cancel();

    FormPostRequest(const FormPostRequest&) = delete;
    FormPostRequest& operator=(const FormPostRequest&) = delete;

private:
    bool configure(const juce::String& address, bool plainHttpAllowed);
    bool wasSentWhole() const;
    static size_t receive(char* data, size_t size, size_t count, void* request);

    const std::string body;
    const Limits limits;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headerList = nullptr;
    bool configured = false;
    bool added = false;
    std::string replyBody;
    bool replyBodyFull = false;
    std::atomic<bool> cancelled{false};
};
} // namespace quorindal::analytics
