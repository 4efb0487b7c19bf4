// The text the editor shows for a parameter value.
#pragma once

class IParam;

// The parameter's display text for the plain value (when useDisplayTexts and the text is not empty),
// else the number with the parameter's decimals ("%d" of the truncated value when it has none), with
// the sign reversed when the display is negated. At most size - 1 characters.
void FormatParamValue(const IParam& param, double plain, bool useDisplayTexts, char* text, int size);
