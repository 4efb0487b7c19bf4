/*
 * Decodes a form-encoded request body into ordered name/value pairs and checks a received request
 * against the rules of the Countly "/i" endpoint. decodeFormBody splits the body on "&" and "="
 * and passes each piece through decodeFormComponent, and the CountlyRequest lookups then scan
 * those pairs linearly. findProblems runs every check without stopping early, so one request can
 * collect many problem texts; it relies on fieldNames keeping the body's order and on sha256Hex
 * for the checksum.
 */
#include "CountlyRequest.h"

#include <map>

namespace countlyStandIn
{
namespace
{
// Returns -1 for anything that is not a hex digit, so callers can reject a malformed escape; 'b'
// and 'B' both give 11.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A "%" followed by two hex digits becomes one byte, e.g. "%7e" gives 7*16+14 = 126, while a "%"
// without two valid digits after it, as at the end of "50%", is kept literally. Bytes are gathered
// first and read as UTF-8 only at the end, so a character escaped as several bytes comes out
// whole.
juce::String decodeFormComponent(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];
        if (c == '+')
        {
            bytes += ' ';
        }
        else if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
                 hexDigitValue(text[i + 2]) >= 0)
        {
            bytes += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            // Skips the two digits just consumed; the loop's own increment then moves past them.
            i += 2;
        }
        else
        {
            bytes += c;
        }
    }
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

// Where each field may stand in a request of the Countly "/i" endpoint.
const std::map<juce::String, int>& fieldRanks()
{
    // Ranks need only rise or stay equal along the body, so fields of one rank may come in any
    // order: "metrics" before "begin_session" passes, but "events" (6) before "begin_session" (5)
    // is out of order.
    static const std::map<juce::String, int> ranks{
        {"sdk_version", 1},   {"app_key", 2}, {"device_id", 3},   {"user_details", 4},
        {"begin_session", 5}, {"metrics", 5}, {"end_session", 5}, {"session_duration", 5},
        {"events", 6},        {"crash", 6},   {"checksum256", 7},
    };
    return ranks;
}

bool isWholeNumber(const juce::String& text)
{
    // "12" passes; empty text, "-3" and "1.5" do not.
    return text.isNotEmpty() && text.containsOnly("0123456789");
}
} // namespace

bool CountlyRequest::has(const juce::String& name) const
{
    for (const auto& [fieldName, value] : fields)
        if (fieldName == name)
            return true;
    return false;
}

juce::String CountlyRequest::field(const juce::String& name) const
{
    // The first match wins, so with a repeated name has, field and header all see the earliest
    // occurrence.
    for (const auto& [fieldName, value] : fields)
        if (fieldName == name)
            return value;
    return {};
}

juce::StringArray CountlyRequest::fieldNames() const
{
    juce::StringArray names;
    for (const auto& [fieldName, value] : fields)
        names.add(fieldName);
    return names;
}

// "content-type" matches a lookup of "Content-Type"; as with fields, the first matching header is
// returned.
std::string CountlyRequest::header(const std::string& name) const
{
    for (const auto& [headerName, value] : headers)
        if (juce::String(headerName).equalsIgnoreCase(juce::String(name)))
            return value;
    return {};
}

// An absent field parses as empty text; findProblems looks only at whether the result is an
// object, an array or void.
juce::var CountlyRequest::json(const juce::String& name) const
{
    return juce::JSON::parse(field(name));
}

std::vector<std::pair<juce::String, juce::String>> decodeFormBody(const std::string& body)
{
    std::vector<std::pair<juce::String, juce::String>> pairs;
    size_t start = 0;
    // The "<=" lets a trailing "&" add a final empty pair: "a=1&" gives ("a","1") and ("",""), and
    // "flag" with no "=" gives ("flag",""). An empty body gives no pairs.
    while (start <= body.size() && !body.empty())
    {
        auto end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const auto pair = body.substr(start, end - start);
        const auto equals = pair.find('=');
        if (equals == std::string::npos)
            pairs.emplace_back(decodeFormComponent(pair), juce::String());
        else
            pairs.emplace_back(decodeFormComponent(pair.substr(0, equals)),
                               decodeFormComponent(pair.substr(equals + 1)));
        start = end + 1;
    }
    return pairs;
}

std::vector<std::string> findProblems(const CountlyRequest& request, const std::string& appKey,
                                      const std::string& salt)
{
    std::vector<std::string> problems;
    const auto problem = [&problems](const juce::String& text) { problems.push_back(text.toStdString()); };

    if (request.method != "POST")
        problem("method " + juce::String(request.method));
    if (request.path != "/i")
        problem("path " + juce::String(request.path));
    if (!request.query.empty())
        problem("query string " + juce::String(request.query));
    if (!juce::String(request.header("Content-Type")).startsWith("application/x-www-form-urlencoded"))
        problem("content type " + juce::String(request.header("Content-Type")));

    // With fewer than three fields, juce::StringArray reads the missing positions as empty text,
    // so each is reported.
    const auto names = request.fieldNames();
    const char* leading[] = {"sdk_version", "app_key", "device_id"};
    for (int i = 0; i < 3; ++i)
        if (names[i] != leading[i])
            problem("field " + juce::String(i + 1) + " is not " + leading[i]);

    int previousRank = 0;
    juce::StringArray seen;
    // A repeated field is reported and still ranked; an unknown field is reported and leaves
    // previousRank unchanged, so it cannot hide an order problem in the fields after it.
    for (const auto& name : names)
    {
        if (seen.contains(name, true))
            problem("repeated field " + name);
        seen.add(name);
        const auto rank = fieldRanks().find(name);
        if (rank == fieldRanks().end())
        {
            problem("unknown field " + name);
            continue;
        }
        if (rank->second < previousRank)
            problem("field out of order " + name);
        previousRank = rank->second;
    }

    if (request.field("app_key") != juce::String(appKey))
        problem("unknown app_key");
    if (request.field("device_id").isEmpty())
        problem("no device_id");

    // "metrics" alone does not count: a request must carry a session step, events or a crash.
    const bool carriesSomething = request.has("begin_session") || request.has("end_session") ||
                                  request.has("session_duration") || request.has("events") ||
                                  request.has("crash");
    if (!carriesSomething)
        problem("nothing to record");
    if (request.has("events") && request.has("crash"))
        problem("events and crash together");
    if (request.has("metrics") && !request.has("begin_session"))
        problem("metrics without begin_session");
    // The session flags must be exactly "1"; "true" or "0" are reported.
    for (const auto* flag : {"begin_session", "end_session"})
        if (request.has(flag) && request.field(flag) != "1")
            problem(juce::String(flag) + " is not 1");
    if (request.has("session_duration") && !isWholeNumber(request.field("session_duration")))
        problem("session_duration is not a whole number");
    if (request.has("metrics") && !request.json("metrics").isObject())
        problem("metrics is not a JSON object");
    // Each array element needs a string key, a count and a timestamp; one problem is added per
    // faulty event, so the same text may repeat.
    if (request.has("events"))
    {
        const auto events = request.json("events");
        if (!events.isArray())
            problem("events is not a JSON array");
        else
            for (const auto& event : *events.getArray())
                if (!event.hasProperty("key") || !event["key"].isString() || !event.hasProperty("count") ||
                    !event.hasProperty("timestamp"))
                    problem("an event lacks key, count or timestamp");
    }
    if (request.has("crash") && request.json("crash").isVoid())
        problem("crash is not JSON");

    // The checksum covers the still-encoded body up to the last "&checksum256=" with the salt
    // appended, and is compared with the decoded field value: body "a=1&checksum256=h" hashes
    // "a=1" plus the salt. Without a salt no checksum may be sent; with one it must be the last
    // field.
    const auto marker = request.body.rfind("&checksum256=");
    if (salt.empty())
    {
        if (request.has("checksum256"))
            problem("checksum256 without a salt");
    }
    else if (names.isEmpty() || names[names.size() - 1] != "checksum256" || marker == std::string::npos)
    {
        problem("no checksum256 at the end");
    }
    else if (sha256Hex(request.body.substr(0, marker) + salt) != request.field("checksum256").toStdString())
    {
        problem("checksum256 does not match");
    }
    return problems;
}
} // namespace countlyStandIn
