#pragma once

#include <juce_core/juce_core.h>

namespace manager
{
    /** Outcome of unpacking an archive. */
    enum class UnpackOutcome { unpacked, emptyOrInvalid, failed };

    /** Unpacks every entry of archive into folder. Refuses, before writing anything, an archive
        with a symbolic-link entry or an entry that would land outside folder. Every file is
        written whole, to the size the archive gives for it, or the unpacking fails (a full disk,
        a damaged entry); a failed unpacking removes what it had added to folder, so no partly
        written file is ever left behind. */
    UnpackOutcome unpackArchive (const juce::File& archive, const juce::File& folder);
}
