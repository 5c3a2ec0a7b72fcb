#include "updates/ArchiveUnpacking.h"
#include "updates/InstallOptions.h"

#include <memory>

namespace manager
{
    namespace
    {
        /** True when a folder between root (itself not included) and item is a symbolic link. */
        bool leadsThroughLink (const juce::File& root, const juce::File& item)
        {
            for (auto f = item; f != root && f.isAChildOf (root); f = f.getParentDirectory())
                if (f.isSymbolicLink())
                    return true;

            return false;
        }

        /** Copies the stream into a new file and checks every write: a short one (a full disk)
            or a stream that ends early or runs on (a damaged entry) fails. */
        bool writeWhole (juce::InputStream& in, const juce::File& target, juce::int64 expectedSize,
                         juce::HeapBlock<char>& chunk)
        {
            // Unbuffered, so the result of each write is the file system's own and nothing waits
            // for a flush whose failure the stream's destructor would swallow.
            juce::FileOutputStream out (target, 0);

            if (! out.openedOk())
                return false;

            juce::int64 written = 0;

            for (;;)
            {
                const auto got = in.read (chunk.get(), (int) InstallerConstants::unpackChunkBytes);

                if (got <= 0)
                    break;

                if (written + got > expectedSize || ! out.write (chunk.get(), (size_t) got))
                    return false;

                written += got;
            }

            return written == expectedSize && out.getStatus().wasOk();
        }

        /** Writes one entry below folder: a directory entry (ending in "/") as a directory, any
            other as a file that replaces one of the same name. */
        bool unpackEntry (juce::ZipFile& zip, int index, const juce::File& folder, juce::HeapBlock<char>& chunk)
        {
            const auto* entry = zip.getEntry (index);
            const auto path = entry->filename.replaceCharacter ('\\', '/');

            if (path.isEmpty())
                return true;

            const auto target = folder.getChildFile (path);

            // Checked before anything is deleted or created on the way to the target.
            if (! target.isAChildOf (folder) || leadsThroughLink (folder, target.getParentDirectory()))
                return false;

            if (path.endsWithChar ('/'))
                return target.createDirectory().wasOk();

            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));

            if (in == nullptr
                || (target.exists() && ! target.deleteFile())
                || ! target.getParentDirectory().createDirectory().wasOk()
                || ! writeWhole (*in, target, entry->uncompressedSize, chunk))
            {
                target.deleteFile();
                return false;
            }

            target.setCreationTime (entry->fileTime);
            target.setLastModificationTime (entry->fileTime);
            target.setLastAccessTime (entry->fileTime);
            return true;
        }
    }

    UnpackOutcome unpackArchive (const juce::File& archive, const juce::File& folder)
    {
        // Only in a folder of its own can a failed unpacking tell what it wrote from what was
        // there, so a folder that holds anything is refused rather than written over or into.
        if (folder.exists() && (! folder.isDirectory() || folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0))
            return UnpackOutcome::failed;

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

        // The outermost of folder and its parents that is missing: everything the unpacking
        // creates lies in it, or in folder when that is already there.
        juce::File created;

        for (auto f = folder; ! f.exists() && ! f.isSymbolicLink() && f != f.getParentDirectory(); f = f.getParentDirectory())
            created = f;

        // A write can still fail (a full disk): then what this unpacking added goes again, so the
        // folder is left as a refused archive leaves it.
        auto takeBack = [&]
        {
            if (created != juce::File())
                created.deleteRecursively (false);
            else
                for (const auto& item : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                               juce::File::FollowSymlinks::no))
                    item.deleteRecursively (false);

            return UnpackOutcome::failed;
        };

        if (! folder.createDirectory().wasOk())
            return takeBack();

        juce::HeapBlock<char> chunk (InstallerConstants::unpackChunkBytes);

        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (! unpackEntry (zip, i, folder, chunk))
                return takeBack();

        return UnpackOutcome::unpacked;
    }
}
