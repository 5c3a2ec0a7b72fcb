#pragma once

#include <juce_core/juce_core.h>

namespace manager
{
    /** Outcome of unpacking an archive. */
    enum class UnpackOutcome { unpacked, emptyOrInvalid, failed };

    /** Unpacks every entry of archive into folder, which must be new: not there yet (it is then
        created, with any missing parents) or an empty folder. Refuses, before writing anything,
        a folder that already holds anything or a file in its place (the unpacking fails and
        touches nothing there), an archive with a symbolic-link entry or an entry that would land
        outside folder. Every file is written whole, to the size the archive gives for it, or the
        unpacking fails (a full disk, a damaged entry); a failed unpacking removes what it had
        added, the folders it created included, so no partly written file is ever left behind. */
    UnpackOutcome unpackArchive (const juce::File& archive, const juce::File& folder);
}
