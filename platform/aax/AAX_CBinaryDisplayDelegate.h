/*
 * Turns a value of T into one of two stored texts and back, for showing an on/off parameter; both
 * texts are copied at construction, and a null text becomes empty.
 */
#pragma once
// Stand-in for the SDK's on/off display: one text for false, one for true.

#include "AAX_IDisplayDelegate.h"

#include <string>

template <typename T> class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T>
{
public:
    AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText)
        : falseString(falseText ? falseText : ""), trueString(trueText ? trueText : "")
    {
    }

    AAX_CBinaryDisplayDelegate* Clone() const override { return new AAX_CBinaryDisplayDelegate(*this); }
    bool ValueToString(T value, AAX_CString* valueString) const override
    {
        if (!valueString)
            return false;
        // Any value other than T(false) shows the true text, so for an int, 2 reads the same as 1.
        valueString->Set(value != T(false) ? trueString.c_str() : falseString.c_str());
        return true;
    }
    bool ValueToString(T value, int32_t /*maxNumChars*/, AAX_CString* valueString) const override
    {
        return ValueToString(value, valueString);
    }
    bool StringToValue(const AAX_CString& valueString, T* value) const override
    {
        if (!value)
            return false;
        // Matching is exact and case-sensitive, and the true text is checked first; text equal to
        // neither leaves *value untouched and returns false.
        if (valueString.StdString() == trueString)
            *value = T(true);
        else if (valueString.StdString() == falseString)
            *value = T(false);
        else
            return false;
        return true;
    }

private:
    std::string falseString;
    std::string trueString;
};
