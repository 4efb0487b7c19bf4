/*
 * Wraps a juce::var so that callers read named properties with a fallback and build objects by
 * setting them. Getters treat a property holding a void var as absent. Setters first turn any
 * value that is not an object into a new empty DynamicObject, and the withProperty overloads
 * return the same value so that calls can be chained.
 */
#include "JsonValue.h"

namespace quorindal
{
JsonValue::JsonValue(const juce::var& valueToWrap) : value(valueToWrap) {}

bool JsonValue::hasValue() const
{
    return value != juce::var();
}

bool JsonValue::hasProperty(const juce::String& name) const
{
    // Both checks are needed: a property stored with a void var exists, yet here it counts as
    // absent, so every getter returns its default for it.
    return value.hasProperty(name) && !value[juce::Identifier(name)].isVoid();
}

juce::String JsonValue::getString(const juce::String& name, const juce::String& defaultValue) const
{
    return hasProperty(name) ? value[juce::Identifier(name)].toString() : defaultValue;
}

int JsonValue::getInt(const juce::String& name, int defaultValue) const
{
    // JUCE's var conversion decides the number, so a double property such as 2.7 gives 2.
    return hasProperty(name) ? static_cast<int>(value[juce::Identifier(name)]) : defaultValue;
}

juce::int64 JsonValue::getInt64(const juce::String& name, juce::int64 defaultValue) const
{
    return hasProperty(name) ? static_cast<juce::int64>(value[juce::Identifier(name)]) : defaultValue;
}

juce::Array<juce::var> JsonValue::getVarArray(const juce::String& name) const
{
    // Uses the var's own check, not hasProperty(): a property set to void is found, is not an
    // array and is logged, while a missing name returns an empty array silently.
    if (!value.hasProperty(name))
        return {};

    const auto property = value[juce::Identifier(name)];
    if (const auto* elements = property.getArray())
        return *elements;

    juce::Logger::writeToLog("ERROR: Json doesn't have array property (or couldnt convert from) named " +
                             name);
    return {};
}

juce::Array<JsonValue> JsonValue::getArray(const juce::String& name) const
{
    juce::Array<JsonValue> elements;
    for (const auto& element : getVarArray(name))
        elements.add(JsonValue(element));
    return elements;
}

void JsonValue::setProperty(const juce::String& name, const juce::var& newValue)
{
    // A string or an array held before is discarded here. Copies of a JsonValue share one
    // DynamicObject, so setting a property through one copy shows in all of them.
    if (value.getDynamicObject() == nullptr)
        value = juce::var(new juce::DynamicObject());
    value.getDynamicObject()->setProperty(name, newValue);
}

void JsonValue::setString(const juce::String& name, const juce::String& text)
{
    setProperty(name, text);
}

void JsonValue::setObject(const juce::String& name, const JsonValue& object)
{
    setProperty(name, object.value);
}

void JsonValue::setArray(const juce::String& name, const juce::Array<JsonValue>& elements)
{
    // Each element's var is copied into the new array; an element that is an object still shares
    // its DynamicObject with the JsonValue it came from.
    juce::Array<juce::var> vars;
    for (const auto& element : elements)
        vars.add(element.value);
    setProperty(name, vars);
}

// Returns this value so that calls chain: JsonValue().withProperty("a", 1).withProperty("b", "x")
// gives an object with both properties.
JsonValue& JsonValue::withProperty(const juce::String& name, const juce::String& text)
{
    setProperty(name, text);
    return *this;
}

JsonValue& JsonValue::withProperty(const juce::String& name, const juce::Array<JsonValue>& elements)
{
    setArray(name, elements);
    return *this;
}

JsonValue& JsonValue::withProperty(const juce::String& name, int number)
{
    setProperty(name, number);
    return *this;
}

JsonValue& JsonValue::withProperty(const juce::String& name, double number)
{
    setProperty(name, number);
    return *this;
}

JsonValue& JsonValue::withProperty(const juce::String& name, juce::int64 number)
{
    setProperty(name, number);
    return *this;
}
} // namespace quorindal
