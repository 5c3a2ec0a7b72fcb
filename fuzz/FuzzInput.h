#pragma once

#include <cstdint>
#include "settings/UntrustedXml.h"

/** The bytes as the program reads a file that holds exactly them, from the input itself and
    nothing past it. */
inline juce::String textFromFuzzInput (const uint8_t* data, size_t size)
{
    return UntrustedXml::decodeFileText (data, size);
}
