#include "FormPostRequest.h"

#include <algorithm>

namespace quorindal::analytics
{
namespace
{
/** libcurl's global set-up, done once and never undone: a lookup left behind may still run, and others
    in the process may use libcurl too. A host or another plug-in may set it up at the same moment: the
    library guards it with a lock of its own since 7.84 (it then reports CURL_VERSION_THREADSAFE). */
bool curlIsInitialised()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}
} // namespace

FormPostRequest::FormPostRequest(const juce::String& address, const juce::String& formBody,
                                 bool plainHttpAllowed, Limits requestLimits)
    : body(formBody.toStdString()), limits(requestLimits)
{
    configured = configure(address, plainHttpAllowed);
}

FormPostRequest::~FormPostRequest()
{
    // With CURLOPT_QUICK_EXIT neither waits for a lookup in progress: its thread is left to end alone.
    if (added)
        curl_multi_remove_handle(multi, easy);
    if (easy != nullptr)
        curl_easy_cleanup(easy);
    if (multi != nullptr)
        curl_multi_cleanup(multi);
    curl_slist_free_all(headerList);
}

bool FormPostRequest::configure(const juce::String& address, bool plainHttpAllowed)
{
    if (!curlIsInitialised() || (easy = curl_easy_init()) == nullptr ||
        (multi = curl_multi_init()) == nullptr)
        return false;

    // As juce::WebInputStream sent it: its user agent, and these after libcurl's own headers.
    const auto userAgent = juce::String("curl/") + curl_version_info(CURLVERSION_NOW)->version;
    for (const auto& header : {juce::String("Content-Type: application/x-www-form-urlencoded"),
                               "Content-length: " + juce::String(body.size())})
    {
        auto* longer = curl_slist_append(headerList, header.toRawUTF8());
        if (longer == nullptr)
            return false;
        headerList = longer;
    }
    // A reply that stalls, under 100 bytes a second for as long as connecting may take, ends too.
    const auto stallSeconds = std::chrono::ceil<std::chrono::seconds>(limits.connection).count();

    return curl_easy_setopt(easy, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, plainHttpAllowed ? "http,https" : "https") ==
               CURLE_OK &&
           // A redirect could lead to plain http and carry what the form holds in clear.
           curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 0L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
           // The host's signal handlers stay as they are (some builds swap SIGPIPE's around each call).
           curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           // Ending the request leaves a lookup in progress behind instead of waiting for it. Fails on a
           // libcurl before 7.87, which could only wait: then nothing is sent.
           curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connection.count())) ==
               CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.whole.count())) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 100L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds)) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) ==
               CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FormPostRequest::receive) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
}

FormPostRequest::Reply FormPostRequest::send()
{
    Reply reply;
    if (!configured || added || cancelled.load() || curl_multi_add_handle(multi, easy) != CURLM_OK)
        return reply;
    added = true;

    // libcurl keeps the time limits too; this one holds whatever it does.
    auto deadline = std::chrono::steady_clock::now() + limits.whole;
    bool graceGiven = false;
    for (;;)
    {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return reply;
        int queued = 0;
        while (const auto* message = curl_multi_info_read(multi, &queued))
        {
            if (message->msg != CURLMSG_DONE || message->easy_handle != easy)
                continue;
            // Ended by receive() once it had read enough, or by the end of the reply.
            const auto result = message->data.result;
            if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && replyBodyFull))
            {
                reply.received = true;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
                reply.body = replyBody;
            }
            return reply;
        }
        // A reply that had come by the cancel still counts. A request that the server has whole waits a
        // moment more for it: cut off, it would be sent again later although the server has it.
        if (cancelled.load() && !graceGiven)
        {
            if (!wasSentWhole())
                return reply;
            deadline = std::min(deadline, std::chrono::steady_clock::now() + limits.replyAfterCancel);
            graceGiven = true;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return reply;
        // Returns when a socket is ready, a timer of libcurl's is due, or cancel() wakes it.
        if (curl_multi_poll(multi, nullptr, 0, static_cast<int>(left.count()), nullptr) != CURLM_OK)
            return reply;
    }
}

bool FormPostRequest::wasSentWhole() const
{
    curl_off_t sent = 0;
    return !body.empty() && curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK &&
           sent == static_cast<curl_off_t>(body.size());
}

void FormPostRequest::cancel()
{
    cancelled = true;
    if (multi != nullptr)
        curl_multi_wakeup(multi);
}

size_t FormPostRequest::receive(char* data, size_t size, size_t count, void* request)
{
    auto& self = *static_cast<FormPostRequest*>(request);
    const auto bytes = size * count;
    const auto taken = std::min(bytes, self.limits.replyBytes - self.replyBody.size());
    self.replyBody.append(data, taken);
    if (taken == bytes)
        return bytes;
    // Enough read: taking less than was handed over ends the transfer.
    self.replyBodyFull = true;
    return 0;
}
} // namespace quorindal::analytics
