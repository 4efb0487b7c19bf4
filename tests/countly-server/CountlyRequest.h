#pragma once

#include "Sha256.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace countlyStandIn
{
/** One HTTP request as the stand-in server received it, with its form fields decoded in order. */
struct CountlyRequest
{
    std::string method;
    std::string path;
    std::string query;                                        // without the "?"
    std::vector<std::pair<std::string, std::string>> headers; // names as sent
    std::string body;
    std::vector<std::pair<juce::String, juce::String>> fields;
    /** What a Countly server would reject the request for; empty when it is sound. */
    std::vector<std::string> problems;
    std::chrono::steady_clock::time_point receivedAt;

    bool has(const juce::String& name) const;
    /** The field's value, or empty text when it is absent. */
    juce::String field(const juce::String& name) const;
    juce::StringArray fieldNames() const;
    /** A header's value, the name compared without case; empty when absent. */
    std::string header(const std::string& name) const;

    /** Parsed JSON of a field ("events", "metrics", "crash"). */
    juce::var json(const juce::String& name) const;
};

/** Decodes an application/x-www-form-urlencoded body into its pairs, in order. */
std::vector<std::pair<juce::String, juce::String>> decodeFormBody(const std::string& body);

/** Checks a request the way a Countly server's "/i" endpoint does and lists what it would reject:
    method, path, content type, the field names and their order, the application key, the device
    id and the checksum over the body before "&checksum256=" with the salt appended. */
std::vector<std::string> findProblems(const CountlyRequest& request, const std::string& appKey,
                                      const std::string& salt);
} // namespace countlyStandIn
