#include "updates/ArchiveUnpacking.h"

namespace manager
{
    UnpackOutcome unpackArchive (const juce::File& archive, const juce::File& folder)
    {
        juce::ZipFile zip (archive);

        if (zip.getNumEntries() == 0)
            return UnpackOutcome::emptyOrInvalid;

        // Everything is checked before anything is written, so a bad archive leaves nothing behind.
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto* entry = zip.getEntry (i);
            const auto path = entry->filename.replaceCharacter ('\\', '/');

            if (entry->isSymbolicLink || (path.isNotEmpty() && ! folder.getChildFile (path).isAChildOf (folder)))
                return UnpackOutcome::failed;
        }

        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (! zip.uncompressEntry (i, folder, juce::ZipFile::OverwriteFiles::yes, juce::ZipFile::FollowSymlinks::no).wasOk())
                return UnpackOutcome::failed;

        return UnpackOutcome::unpacked;
    }
}
