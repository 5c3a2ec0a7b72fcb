/*
 * Installs a plug-in bundle into a destination folder by building a complete new copy beside the
 * target and then swapping it in with renames. The helpers wrap std::filesystem calls in error
 * codes so that nothing throws: copyWithoutLinks builds the new copy, renamePath and removeAll do
 * the set-aside and the swap, and pathExists looks at links without following them. installBundle
 * first repairs what an interrupted run left behind. It then fills "<name>.new", renames the
 * current target to "<name>.previous" and renames the new copy into place, putting the previous
 * copy back if that last rename fails.
 */
#include "updates/BundlePlacement.h"

#include <filesystem>

namespace manager
{
    namespace
    {
        namespace fs = std::filesystem;

        fs::path toPath (const juce::File& file)
        {
            // u8path reads the bytes as UTF-8, so folder names with non-ASCII characters reach the
            // file system as they are.
            return fs::u8path (file.getFullPathName().toRawUTF8());
        }

        /** Copies a file or a directory tree; a symbolic link anywhere fails the copy. */
        bool copyWithoutLinks (const fs::path& from, const fs::path& to)
        {
            std::error_code ec;
            // symlink_status describes the link itself rather than what it points to, which is
            // what lets the next check refuse links.
            const auto status = fs::symlink_status (from, ec);

            if (ec || fs::is_symlink (status))
                return false;

            // With default options copy_file fails when the destination exists, so the caller must
            // clear the ".new" path first.
            if (fs::is_regular_file (status))
                return fs::copy_file (from, to, ec) && ! ec;

            // create_directory returns false for a directory that already exists, so a leftover
            // destination also fails the copy; types other than file and directory are refused
            // here.
            if (! fs::is_directory (status) || ! fs::create_directory (to, ec) || ec)
                return false;

            // increment with an error code ends the loop on a listing error instead of throwing,
            // and the final return reports it; each entry is mirrored under the same file name.
            for (fs::directory_iterator it (from, ec), end; ! ec && it != end; it.increment (ec))
                if (! copyWithoutLinks (it->path(), to / it->path().filename()))
                    return false;

            return ! ec;
        }

        bool removeAll (const fs::path& path)
        {
            std::error_code ec;
            fs::remove_all (path, ec);  // removes links themselves, never what they point to
            // True when nothing is left at the path, not even a dangling link; a path that never
            // existed also counts as removed.
            return ! ec && ! fs::exists (fs::symlink_status (path, ec));
        }

        bool renamePath (const fs::path& from, const fs::path& to)
        {
            std::error_code ec;
            // A failed rename is returned, not thrown, so each caller decides whether to roll
            // back.
            fs::rename (from, to, ec);
            return ! ec;
        }

        bool pathExists (const fs::path& path)
        {
            std::error_code ec;
            // A dangling link still counts as existing, because the link itself is what occupies
            // the name.
            return fs::exists (fs::symlink_status (path, ec));
        }
    }

    bool installBundle (const juce::File& bundle, const juce::File& destination, juce::String& error, bool mayMoveSource)
    {
        if (! destination.isDirectory() && ! destination.createDirectory().wasOk())
        {
            error = "Couldn't create " + destination.getFullPathName();
            return false;
        }

        // The bundle keeps its own name: for "X.vst3" the target is destination/X.vst3, beside the
        // work names X.vst3.new and X.vst3.previous.
        const auto target = destination.getChildFile (bundle.getFileName());
        const auto targetPath = toPath (target);
        const auto incoming = fs::u8path ((target.getFullPathName() + ".new").toRawUTF8());
        const auto previous = fs::u8path ((target.getFullPathName() + ".previous").toRawUTF8());

        // An install that was cut off may have left its new copy half-built, or the old copy set
        // aside with nothing in its place.
        if (! pathExists (targetPath) && pathExists (previous))
            renamePath (previous, targetPath);

        // Both work names must be free: copy_file and create_directory fail on an existing ".new",
        // and the set-aside rename needs ".previous".
        removeAll (incoming);
        removeAll (previous);

        const auto copyError = "Couldn't copy " + bundle.getFileName() + " into " + destination.getFullPathName();
        const auto replaceError = "Couldn't replace the existing " + target.getFileName()
                                + " (it may be in use - close your DAW and retry)";

        const auto source = toPath (bundle);
        // A move is tried only when allowed and the source is not a link; if the rename fails, for
        // example across volumes, the code falls back to copying.
        const bool moved = mayMoveSource && ! fs::is_symlink (fs::symlink_status (source)) && renamePath (source, incoming);

        if (! moved && ! copyWithoutLinks (source, incoming))
        {
            removeAll (incoming);
            error = copyError;
            return false;
        }

        // hadOld records whether a failed swap has an old copy to restore.
        const bool hadOld = pathExists (targetPath);

        // If the old copy can't be set aside, the target is untouched, so only the new copy is
        // discarded.
        if (hadOld && ! renamePath (targetPath, previous))
        {
            removeAll (incoming);
            error = replaceError;
            return false;
        }

        if (! renamePath (incoming, targetPath))
        {
            // Renaming the old copy back leaves the destination as it was before the call.
            if (hadOld)
                renamePath (previous, targetPath);

            removeAll (incoming);
            error = replaceError;
            return false;
        }

        // Files of the old copy that are still held open stay behind; the next install retries.
        removeAll (previous);
        return true;
    }
}
