#pragma once

#include <juce_core/juce_core.h>

namespace cvn
{
    /** Trims the version and cuts it at its first "-" into the core and the pre-release text
        (which may itself contain "-"); without a "-" the pre-release is empty. */
    void splitVersion (const juce::String& version, juce::String& core, juce::String& preRelease);

    /** Orders two versions: negative when a sorts before b, 0 when equal, positive after.
        Core tokens compare as whole numbers (missing ones count as 0, one that starts with a letter
        counts as 0); on equal cores a pre-release sorts before the release, and two pre-releases
        compare as case-sensitive text. Accepts any text. */
    int compareVersions (const juce::String& a, const juce::String& b);

    /** True when the candidate is non-blank and either the current version is blank or the
        candidate sorts after it. */
    bool isNewer (const juce::String& candidate, const juce::String& current);
}
