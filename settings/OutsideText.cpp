/*
 * Turns outside bytes into text: a lone byte-order mark gives empty text, and the length is capped
 * at int's maximum.
 */
#include "settings/OutsideText.h"

#include <limits>

namespace OutsideText
{
    juce::String decode (const void* data, size_t size)
    {
        if (size == 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
            return {};

        return juce::String::createStringFromData (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    }
}
