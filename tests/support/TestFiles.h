#pragma once

#include <juce_core/juce_core.h>

namespace rackhold::test
{
    /** Writes the text with plain "\n" line ends (scripts break on "\r\n"), creating the parents. */
    inline void writeText (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
    }
}
