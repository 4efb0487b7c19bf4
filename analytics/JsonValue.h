#pragma once

#include <juce_core/juce_core.h>

namespace quorindal
{
/** One JSON value (a juce::var) with typed getters that fall back to a default, and setters that
    turn the value into an object first when it is not one. */
class JsonValue
{
public:
    JsonValue() = default;
    JsonValue(const juce::var& value);

    juce::var toVar() const { return value; }
    bool hasValue() const;
    /** True when the property exists and is not void. */
    bool hasProperty(const juce::String& name) const;

    juce::String getString(const juce::String& name, const juce::String& defaultValue) const;
    int getInt(const juce::String& name, int defaultValue) const;
    juce::int64 getInt64(const juce::String& name, juce::int64 defaultValue) const;
    /** The property's elements; empty when it is missing, logged when it is not an array. */
    juce::Array<juce::var> getVarArray(const juce::String& name) const;
    juce::Array<JsonValue> getArray(const juce::String& name) const;

    void setProperty(const juce::String& name, const juce::var& newValue);
    void setString(const juce::String& name, const juce::String& text);
    void setObject(const juce::String& name, const JsonValue& object);
    void setArray(const juce::String& name, const juce::Array<JsonValue>& elements);

    JsonValue& withProperty(const juce::String& name, const juce::String& text);
    JsonValue& withProperty(const juce::String& name, const juce::Array<JsonValue>& elements);
    JsonValue& withProperty(const juce::String& name, int number);
    JsonValue& withProperty(const juce::String& name, double number);
    JsonValue& withProperty(const juce::String& name, juce::int64 number);

private:
    juce::var value;
};
} // namespace quorindal
