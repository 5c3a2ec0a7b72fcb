#pragma once

#include <juce_core/juce_core.h>

namespace manager
{
    /** Outcome of unpacking an archive. */
    enum class UnpackOutcome { unpacked, emptyOrInvalid, failed };

    /** Unpacks every entry of archive into folder. Refuses, before writing anything, an archive
        with a symbolic-link entry or an entry that would land outside folder. */
    UnpackOutcome unpackArchive (const juce::File& archive, const juce::File& folder);
}
