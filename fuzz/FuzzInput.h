#pragma once

#include <cstdint>
#include <vector>
#include <juce_core/juce_core.h>

/** The bytes as text, read as a host reads a file: bytes that are no valid UTF-8 become text of
    another encoding, never a string the framework cannot take. The framework's reader looks one
    byte past bytes that hold only a byte-order mark, so it reads a copy that ends in a zero, as a
    file read into memory does; the input itself ends exactly where libFuzzer says. */
inline juce::String textFromFuzzInput (const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy (data, data + size);
    copy.push_back (0);
    return juce::String::createStringFromData (copy.data(), (int) size);
}
