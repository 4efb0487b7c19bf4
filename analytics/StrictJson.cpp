#include "StrictJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace quorindal::analytics
{
namespace
{
/** The bytes of a text, but for an 'a' right after a '\', which reads as 'b'. So JUCE's "\a" escape
    reaches the validator as "\b", another escape of a control character. A '\' before an 'a' that is
    no escape either stands outside a string, where the text is no JSON anyway, or is itself escaped
    ("\\a"), where a plain 'a' becomes a plain 'b': whether a text is valid, and how it nests, is the
    same either way. */
class ReadingJuceEscapes
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    ReadingJuceEscapes(const char* textStart, const char* position) : start(textStart), current(position) {}

    char operator*() const
    {
        return *current == 'a' && current != start && current[-1] == '\\' ? 'b' : *current;
    }
    ReadingJuceEscapes& operator++()
    {
        ++current;
        return *this;
    }
    bool operator==(const ReadingJuceEscapes& other) const { return current == other.current; }
    bool operator!=(const ReadingJuceEscapes& other) const { return current != other.current; }

private:
    const char* start;
    const char* current;
};

/** Sees the values go by, counts them and their nesting, and stops the parser at the first excess. */
class LimitedJsonHandler
{
public:
    using Json = nlohmann::json;

    explicit LimitedJsonHandler(const JsonLimits& limitsToKeep) : limits(limitsToKeep) {}

    juce::Result getFailure() const { return juce::Result::fail(failure); }

    bool null() { return value(); }
    bool boolean(bool) { return value(); }

    bool number_integer(Json::number_integer_t number)
    {
        // Negative: JUCE adds up the digits of its magnitude, which for the smallest one does not fit.
        if (number == std::numeric_limits<Json::number_integer_t>::min())
            return refuse("An integer beyond 64 bits");
        return value();
    }

    bool number_unsigned(Json::number_unsigned_t number)
    {
        if (number > static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return refuse("An integer beyond 64 bits");
        return value();
    }

    bool number_float(Json::number_float_t, const Json::string_t& text)
    {
        // JUCE adds up the digits before a '.' or an exponent as an integer before it reads the number
        // again as a double.
        std::uint64_t integerPart = 0;
        for (const auto c : text)
        {
            if (c == '-')
                continue;
            if (c < '0' || c > '9')
                break;
            integerPart = integerPart * 10 + static_cast<std::uint64_t>(c - '0');
            if (integerPart > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return refuse("A number whose integer part is beyond 64 bits");
        }
        return value();
    }

    bool string(Json::string_t&) { return value(); }
    bool binary(Json::binary_t&) { return value(); }

    bool start_object(std::size_t) { return openContainer(false); }
    bool start_array(std::size_t) { return openContainer(true); }
    bool end_object() { return closeContainer(); }
    bool end_array() { return closeContainer(); }

    bool key(Json::string_t&) { return countMember(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error)
    {
        // Not the parser's own message, which quotes the last token read: that can be most of the text.
        return refuse("Not strict JSON at byte " + juce::String(static_cast<juce::int64>(position)) +
                      " (error " + juce::String(error.id) + ")");
    }

private:
    struct OpenContainer
    {
        bool isArray = false;
        size_t members = 0;
    };

    bool refuse(const juce::String& reason)
    {
        failure = reason;
        return false;
    }

    bool countMember()
    {
        if (++openContainers.back().members > limits.maximumMembers)
            return refuse("More than " + juce::String(static_cast<juce::int64>(limits.maximumMembers)) +
                          " elements or members in one array or object");
        return true;
    }

    /** Every value, arrays and objects too. An array's element counts as a member; an object's member
        was counted at its key. */
    bool value()
    {
        if (++values > limits.maximumValues)
            return refuse("More than " + juce::String(static_cast<juce::int64>(limits.maximumValues)) +
                          " values");
        return openContainers.empty() || !openContainers.back().isArray || countMember();
    }

    bool openContainer(bool isArray)
    {
        if (!value())
            return false;
        if (static_cast<int>(openContainers.size()) >= limits.maximumDepth)
            return refuse("Nested deeper than " + juce::String(limits.maximumDepth) + " levels");
        openContainers.push_back({isArray, 0});
        return true;
    }

    bool closeContainer()
    {
        openContainers.pop_back();
        return true;
    }

    const JsonLimits& limits;
    std::vector<OpenContainer> openContainers;
    size_t values = 0;
    juce::String failure;
};
} // namespace

juce::Result checkStrictJson(const juce::String& text, const JsonLimits& limits)
{
    const auto* start = text.toRawUTF8();
    const auto* end = start + std::strlen(start);
    LimitedJsonHandler handler(limits);
    if (nlohmann::json::sax_parse(ReadingJuceEscapes(start, start), ReadingJuceEscapes(start, end), &handler))
        return juce::Result::ok();
    return handler.getFailure();
}
} // namespace quorindal::analytics
