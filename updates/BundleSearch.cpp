/*
 * Collects plug-in bundles from an unpacked folder tree. Directories whose names end in the
 * extension are listed first, then loose files with that ending unless they lie inside a listed
 * directory. Names left by archive tools are checked on every path component between the item and
 * root.
 */
#include "updates/BundleSearch.h"

namespace manager
{
    bool isInIgnoredFolder (const juce::File& root, const juce::File& file)
    {
        // Walks up from the file and stops at root, so root's own name is never tested; a file
        // outside root gives false.
        for (auto item = file; item != root && item.isAChildOf (root); item = item.getParentDirectory())
        {
            const auto name = item.getFileName();

            if (name == "__MACOSX" || name.startsWith ("._"))
                return true;
        }

        return false;
    }

    void findBundles (const juce::File& root, const juce::String& extension, juce::Array<juce::File>& result)
    {
        const auto wildcard = "*" + extension;
        const auto noLinks = juce::File::FollowSymlinks::no;

        // Directories go first so that the file pass can recognise files that belong inside a
        // directory bundle.
        for (const auto& folder : root.findChildFiles (juce::File::findDirectories, true, wildcard, noLinks))
            if (! isInIgnoredFolder (root, folder))
                result.addIfNotAlreadyThere (folder);

        for (const auto& file : root.findChildFiles (juce::File::findFiles, true, wildcard, noLinks))
        {
            if (isInIgnoredFolder (root, file))
                continue;

            bool insideListed = false;

            // For example, a.vst3/Contents/x.vst3 as a file is skipped when the directory a.vst3
            // is listed.
            for (const auto& listed : result)
                insideListed = insideListed || (listed.isDirectory() && file.isAChildOf (listed));

            if (! insideListed)
                result.addIfNotAlreadyThere (file);
        }
    }
}
