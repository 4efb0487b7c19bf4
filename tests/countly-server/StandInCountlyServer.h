#pragma once

#include "CountlyRequest.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace countlyStandIn
{
/** How the server answers the next requests. */
enum class Reply
{
    success,            // 200 {"result":"Success"}
    successInCapitals,  // 200 {"result":"SUCCESS"}
    error,              // 200 {"result":"error"}
    serverError,        // 500 whose body still says success
    emptyBody,          // 200 with nothing in the body
    redirect,           // 302 to another path of this server, body saying success
    hang,               // reads the request and never answers until released or stopped
    trickle,            // starts a 200 answer, then sends a header byte every 5 ms until released or stopped
    successThenEndless, // a 200 body saying success, then a byte every 5 ms until released or stopped
    successPadded,      // a 200 body saying success only after 128 spaces
    successLate,        // 200 {"result":"Success"}, 100 ms after the request came, unless stopped first
};

/** A Countly server stand-in on 127.0.0.1 at a port of the system's choosing.

    It records every request, checks it as a Countly server would (see findProblems) and answers a
    request with problems with 400, whatever the reply mode. Connections are served on threads of
    their own so that a hanging one does not hold up the others. */
class StandInCountlyServer
{
public:
    StandInCountlyServer(std::string appKey, std::string salt);
    ~StandInCountlyServer();

    int getPort() const { return port; }
    /** "http://127.0.0.1:<port>": the base that clients append "/i" to. */
    juce::String getBaseUrl() const;

    void setReply(Reply reply);
    /** The replies to the next requests, one each in order; after them, the one setReply chose. */
    void setNextReplies(std::vector<Reply> replies);
    /** Lets every hanging request end without an answer. */
    void releaseHungRequests();
    /** Hanging requests end by themselves after this long, so that a client that waits for one makes a
        test fail rather than hang. Unset, they hang until released or the server stops. */
    void setHangLimit(std::chrono::milliseconds limit);

    std::vector<CountlyRequest> getRequests() const;
    /** The requests that carry the form field `name`, in the order they arrived. */
    std::vector<CountlyRequest> getRequestsWith(const juce::String& name) const;
    size_t getNumRequests() const;
    /** Waits until at least `count` requests arrived or the time-out passed; true when they did. */
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;

private:
    void acceptLoop();
    void serve(int connection);
    bool readRequest(int connection, CountlyRequest& request);
    /** `generation`: releaseGeneration when the request came; a later release ends a hang. */
    void answer(int connection, Reply reply, bool hasProblems, int generation);
    /** A byte every 5 ms until the connection fails, the server stops or a release ends it. */
    void keepSending(int connection, const char* byte, int generation);

    const std::string appKey;
    const std::string salt;
    int listener = -1;
    int port = 0;
    int wakePipe[2] = {-1, -1};

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<CountlyRequest> requests;
    std::vector<std::thread> connectionThreads;
    Reply reply = Reply::success;
    std::deque<Reply> nextReplies;
    bool stopping = false;
    int releaseGeneration = 0;
    std::chrono::milliseconds hangLimit = std::chrono::hours(24);

    std::thread acceptThread;
};
} // namespace countlyStandIn
