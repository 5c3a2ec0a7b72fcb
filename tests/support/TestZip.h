#pragma once

#include <string>
#include <juce_core/juce_core.h>

namespace rackhold::test
{
    /** Builds a ZIP archive in memory, entry by entry, including the hostile kinds of entry
        (symbolic links, paths that climb out with "../") that archive tools can produce. */
    class TestZip
    {
    public:
        TestZip() = default;
        ~TestZip();

        /** A file entry stored under this path (which may contain "../"). */
        TestZip& add (const juce::String& storedPath, const std::string& content);

        /** A symbolic-link entry stored under this path, pointing at linkTarget. */
        TestZip& addSymlink (const juce::String& storedPath, const juce::String& linkTarget);

        /** The archive's bytes; level 0 stores the entries, 1 to 9 deflates them. */
        std::string bytes (int compressionLevel = 0) const;

    private:
        struct Entry { juce::String path; std::string content; juce::File link; };
        juce::Array<juce::File> scratch;
        std::vector<Entry> entries;
    };
}
