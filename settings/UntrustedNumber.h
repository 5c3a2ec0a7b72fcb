#pragma once

#include <juce_core/juce_core.h>

/*  Numbers written as text by something outside the program (an annotation document, a feed's
    answer) are read here instead of with the framework's String::getDoubleValue, which adds up an
    exponent's digits in an int: ten of them are undefined behaviour.
*/
namespace UntrustedNumber
{
    /** The number String::getDoubleValue reads at the start of the text: blanks, a sign, "nan"
        or "inf" in any case, or digits with at most one decimal point and an optional exponent;
        the rest is ignored and a text without digits is 0. An exponent beyond the range of double,
        however long, gives infinity or zero with the number's sign. */
    double read (const juce::String& text);
}
