#pragma once

#include <juce_core/juce_core.h>

namespace manager
{
    /** Adds to result every item below root whose name ends in extension, skipping archive-tool
        leftovers and files inside bundles already listed. Never follows symbolic links. */
    void findBundles (const juce::File& root, const juce::String& extension, juce::Array<juce::File>& result);

    /** True when the file, or one of its parents below root, is named "__MACOSX" or starts with "._". */
    bool isInIgnoredFolder (const juce::File& root, const juce::File& file);
}
