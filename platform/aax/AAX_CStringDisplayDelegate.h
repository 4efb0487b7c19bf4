/*
 * Maps each value of a discrete parameter to a fixed text held in an ordered map, and maps a text
 * back to its value by searching the entries.
 */
#pragma once
// Stand-in for the SDK's display of a discrete parameter by a text per value.

#include "AAX_IDisplayDelegate.h"

#include <map>
#include <string>

template <typename T> class AAX_CStringDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    explicit AAX_CStringDisplayDelegate(std::map<T, std::string> valueTexts) : texts(std::move(valueTexts)) {}

    AAX_CStringDisplayDelegate* Clone() const override { return new AAX_CStringDisplayDelegate(*this); }
    bool ValueToString(T value, AAX_CString* valueString) const override
    {
        // A value with no entry, or a null output, gives false and leaves the output unchanged.
        const auto found = texts.find(value);
        if (!valueString || found == texts.end())
            return false;
        valueString->Set(found->second.c_str());
        return true;
    }
    // The character limit is ignored, so the full text is always returned.
    bool ValueToString(T value, int32_t /*maxNumChars*/, AAX_CString* valueString) const override
    {
        return ValueToString(value, valueString);
    }
    bool StringToValue(const AAX_CString& valueString, T* value) const override
    {
        if (!value)
            return false;
        // The search is linear and compares exact texts; if two values share a text, the smaller
        // key wins because std::map iterates in ascending order.
        for (const auto& entry : texts)
        {
            if (entry.second == valueString.StdString())
            {
                *value = entry.first;
                return true;
            }
        }
        return false;
    }

private:
    std::map<T, std::string> texts;
};
