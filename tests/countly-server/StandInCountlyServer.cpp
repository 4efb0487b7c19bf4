/*
 * Runs a small HTTP server on the loopback interface for tests. The constructor binds a port the
 * system picks and starts an accept thread; each connection gets its own thread that reads one
 * request, decodes and checks it, records it, answers according to the configured reply and
 * closes. Shared state is guarded by mutex, and the changed condition variable is notified on a
 * new request, a release or shutdown, so waiting tests and held answers can react. Tests set
 * replies before the client sends, then read the recorded requests.
 */
#include "StandInCountlyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace countlyStandIn
{
namespace
{
// Gives up silently when send fails or the peer closes; MSG_NOSIGNAL keeps a closed peer from
// raising SIGPIPE.
void sendAll(int connection, const std::string& text)
{
    size_t sent = 0;
    while (sent < text.size())
    {
        const auto n = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

std::string lowerCase(std::string text)
{
    // Taking unsigned char keeps bytes above 127 valid input for std::tolower.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
} // namespace

StandInCountlyServer::StandInCountlyServer(std::string appKeyToExpect, std::string saltToExpect)
    : appKey(std::move(appKeyToExpect)), salt(std::move(saltToExpect))
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // never reachable from off this machine
    // Port 0 lets the system choose a free port; getsockname below reads back the one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    // Any failing step throws, including creating wakePipe, the second descriptor acceptLoop polls
    // so the destructor can end a poll that would otherwise block forever.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(wakePipe, O_CLOEXEC) != 0)
        throw std::runtime_error("the stand-in Countly server cannot listen on the loopback interface");
    port = ntohs(address.sin_port);
    acceptThread = std::thread([this] { acceptLoop(); });
}

// Order matters: stopping is set and announced first so hung and trickling answers return, a byte
// on the pipe ends the accept thread's poll, and that thread is joined before connectionThreads is
// walked so no thread is added during the walk; descriptors close only once no thread can use
// them.
StandInCountlyServer::~StandInCountlyServer()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    const char wake = 0;
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &wake, 1);
    acceptThread.join();
    for (auto& thread : connectionThreads)
        thread.join();
    ::close(listener);
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
}

juce::String StandInCountlyServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String(port);
}

void StandInCountlyServer::setReply(Reply newReply)
{
    std::lock_guard<std::mutex> lock(mutex);
    reply = newReply;
}

void StandInCountlyServer::setNextReplies(std::vector<Reply> replies)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Replaces any replies still queued; each later request takes one from the front, and reply
    // applies again once the queue is empty.
    nextReplies.assign(replies.begin(), replies.end());
}

void StandInCountlyServer::setHangLimit(std::chrono::milliseconds limit)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Bounds how long a Reply::hang answer waits when neither a release nor shutdown comes.
    hangLimit = limit;
}

void StandInCountlyServer::releaseHungRequests()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Answers remember the generation current when their request arrived, so bumping it ends
        // every answer waiting now but not those of later requests.
        ++releaseGeneration;
    }
    changed.notify_all();
}

// Returns a copy taken under the lock, so callers can inspect it while connections keep arriving.
std::vector<CountlyRequest> StandInCountlyServer::getRequests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

std::vector<CountlyRequest> StandInCountlyServer::getRequestsWith(const juce::String& name) const
{
    std::vector<CountlyRequest> matching;
    for (const auto& request : getRequests())
        if (request.has(name))
            matching.push_back(request);
    return matching;
}

size_t StandInCountlyServer::getNumRequests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return requests.size();
}

// Counts every recorded request, rejected ones included; returns false if fewer than count arrived
// before the timeout.
bool StandInCountlyServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return requests.size() >= count; });
}

void StandInCountlyServer::acceptLoop()
{
    for (;;)
    {
        pollfd fds[2] = {{listener, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        // Waits without a timeout; a readable wake pipe or a poll error ends the loop.
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0)
            return;
        const auto connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is skipped rather than ending the server.
        if (connection < 0)
            continue;
        std::lock_guard<std::mutex> lock(mutex);
        // Checked under the lock so no connection thread is started once shutdown has begun.
        if (stopping)
        {
            ::close(connection);
            return;
        }
        connectionThreads.emplace_back([this, connection] { serve(connection); });
    }
}

void StandInCountlyServer::serve(int connection)
{
    // After five seconds without data recv fails, readRequest returns false and the connection
    // closes unrecorded.
    timeval timeout{5, 0}; // a client that never finishes its request does not hold the test for good
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));

    CountlyRequest request;
    if (readRequest(connection, request))
    {
        request.fields = decodeFormBody(request.body);
        request.problems = findProblems(request, appKey, salt);
        request.receivedAt = std::chrono::steady_clock::now();
        Reply replyNow;
        int generation = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Taken with the request, so that a release right after a test saw the request counts.
            generation = releaseGeneration;
            replyNow = reply;
            // A queued reply, if any, overrides the default for this one request.
            if (!nextReplies.empty())
            {
                replyNow = nextReplies.front();
                nextReplies.pop_front();
            }
            requests.push_back(request);
        }
        // Wakes waitForRequests only after the request is stored.
        changed.notify_all();
        // hasProblems makes answer send 400 whatever replyNow is.
        answer(connection, replyNow, !request.problems.empty(), generation);
    }
    ::close(connection);
}

bool StandInCountlyServer::readRequest(int connection, CountlyRequest& request)
{
    std::string received;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    // Reads until the blank line that ends the headers; body bytes that came along stay in
    // received.
    while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos)
    {
        const auto n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        received.append(buffer, static_cast<size_t>(n));
    }

    const auto head = received.substr(0, headerEnd);
    auto lineEnd = head.find("\r\n");
    const auto requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.find(' ', firstSpace + 1);
    // A request line without two spaces is dropped and nothing is recorded.
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return false;
    request.method = requestLine.substr(0, firstSpace);
    const auto target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const auto questionMark = target.find('?');
    // With no "?", questionMark is npos, so substr takes the whole target and query stays empty.
    request.path = target.substr(0, questionMark);
    if (questionMark != std::string::npos)
        request.query = target.substr(questionMark + 1);

    size_t contentLength = 0;
    bool expectsContinue = false;
    // Each pass takes the text between this line break and the next; lines without a colon are
    // skipped and leading spaces are trimmed from values. Names keep their case in
    // request.headers, but Content-Length and Expect are matched in lower case.
    while (lineEnd != std::string::npos && lineEnd < head.size())
    {
        const auto next = head.find("\r\n", lineEnd + 2);
        const auto line =
            head.substr(lineEnd + 2, (next == std::string::npos ? head.size() : next) - lineEnd - 2);
        lineEnd = next;
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        auto value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        const auto name = line.substr(0, colon);
        request.headers.emplace_back(name, value);
        if (lowerCase(name) == "content-length")
            contentLength = std::stoul(value);
        if (lowerCase(name) == "expect" && lowerCase(value) == "100-continue")
            expectsContinue = true;
    }

    // Without a Content-Length header contentLength stays 0, so the body is only what arrived with
    // the headers.
    request.body = received.substr(headerEnd + 4);
    // The interim reply goes out only when the client asked for it and the body has not already
    // arrived, since such a client may wait for it before sending the body.
    if (expectsContinue && request.body.size() < contentLength)
        sendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n");
    while (request.body.size() < contentLength)
    {
        const auto n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        request.body.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

void StandInCountlyServer::answer(int connection, Reply replyNow, bool hasProblems, int generation)
{
    const auto respond = [connection](int status, const std::string& reason, const std::string& body,
                                      const std::string& extraHeaders = {})
    {
        sendAll(connection,
                "HTTP/1.1 " + std::to_string(status) + " " + reason +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
    };

    // A request with problems gets 400 whatever reply was configured.
    if (hasProblems)
    {
        respond(400, "Bad Request", R"({"result":"Request rejected"})");
        return;
    }

    switch (replyNow)
    {
    case Reply::success:
        respond(200, "OK", R"({"result":"Success"})");
        break;
    case Reply::successInCapitals:
        respond(200, "OK", R"({"result":"SUCCESS"})");
        break;
    // A 200 status with a lower-case "error" result, so only the body tells of failure.
    case Reply::error:
        respond(200, "OK", R"({"result":"error"})");
        break;
    case Reply::serverError:
        // The status says failure while the body says success.
        respond(500, "Internal Server Error", R"({"result":"Success"})");
        break;
    case Reply::emptyBody:
        respond(200, "OK", "");
        break;
    // The Location path "/redirected/i" is one findProblems reports as a wrong path, so a client
    // following the redirect gets 400 for its second request.
    case Reply::redirect:
        respond(302, "Found", R"({"result":"Success"})",
                "Location: http://127.0.0.1:" + std::to_string(port) + "/redirected/i\r\n");
        break;
    // Sends nothing and holds the connection until shutdown, a release or hangLimit passes; serve
    // then closes it.
    case Reply::hang:
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, hangLimit, [&] { return stopping || releaseGeneration != generation; });
        break;
    }
    case Reply::trickle:
        // Fast enough that a client's check for a stalled transfer never fires, and never done.
        sendAll(connection, "HTTP/1.1 200 OK\r\nX-Padding: ");
        // The status line and an unfinished header line went out first, so the client never
        // reaches the end of the headers while keepSending extends that header.
        keepSending(connection, "a", generation);
        break;
    case Reply::successThenEndless:
        // No Content-Length is sent, so the spaces that follow keep the body open until a release
        // or shutdown.
        sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                            R"({"result":"Success"})");
        keepSending(connection, " ", generation);
        break;
    case Reply::successLate:
    {
        std::unique_lock<std::mutex> lock(mutex);
        // wait_for returns true only if stopping became true within the 100 ms, and then nothing
        // is sent at all.
        if (changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return stopping; }))
            break;
        lock.unlock();
        respond(200, "OK", R"({"result":"Success"})");
        break;
    }
    case Reply::successPadded:
        // Content-Length counts the padding: 128 spaces plus the 20-character JSON gives 148.
        respond(200, "OK", std::string(128, ' ') + R"({"result":"Success"})");
        break;
    }
}

// Sends one byte about every 5 ms until shutdown, a release after the request arrived, or a failed
// send such as once the client closes. The mutex is dropped around each send so a blocked send
// never holds it against other threads.
void StandInCountlyServer::keepSending(int connection, const char* byte, int generation)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!changed.wait_for(lock, std::chrono::milliseconds(5),
                             [&] { return stopping || releaseGeneration != generation; }))
    {
        lock.unlock();
        const auto n = ::send(connection, byte, 1, MSG_NOSIGNAL);
        lock.lock();
        if (n <= 0)
            break;
    }
}
} // namespace countlyStandIn
