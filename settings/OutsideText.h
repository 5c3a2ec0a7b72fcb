#pragma once

#include <juce_core/juce_core.h>

/*  Bytes from outside the program (a file read into memory, a server's answer) become text here,
    never through the framework's decoder directly: it looks at the first byte after a UTF-8
    byte-order mark, one past the end of bytes that hold nothing else.
*/
namespace OutsideText
{
    /** The text of the bytes, decoded as the framework decodes a file (a byte-order mark, UTF-16,
        bytes that are no valid UTF-8 taken as Windows-1252), reading nothing past them. */
    juce::String decode (const void* data, size_t size);
}
