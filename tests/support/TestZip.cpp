/*
 * Builds zip archives in memory for tests from entries added in order: text stored as given, or
 * symbolic links. Links need a real link file on disk, so each one gets its own temporary folder,
 * kept until the TestZip is destroyed. bytes can be called at any time and encodes every entry
 * added so far.
 */
#include "support/TestZip.h"

namespace rackhold::test
{
    TestZip::~TestZip()
    {
        // The folders must live as long as this object because bytes reads the link files each
        // time it runs.
        for (auto& folder : scratch)
            folder.deleteRecursively();
    }

    TestZip& TestZip::add (const juce::String& storedPath, const std::string& content)
    {
        // A content entry has an empty link file, which is how bytes tells the two kinds apart.
        entries.push_back ({ storedPath, content, {} });
        return *this;
    }

    TestZip& TestZip::addSymlink (const juce::String& storedPath, const juce::String& linkTarget)
    {
        // The builder writes a link entry for a file on disk that is a link (to something that
        // exists), so make one.
        auto folder = juce::File::createTempFile ("testzip-link");
        folder.createDirectory();
        scratch.add (folder);

        auto link = folder.getChildFile ("link");
        link.getParentDirectory().createDirectory();
        // The link points at linkTarget and replaces any existing file at that name.
        juce::File (linkTarget).createSymbolicLink (link, true);
        entries.push_back ({ storedPath, {}, link });
        return *this;
    }

    std::string TestZip::bytes (int compressionLevel) const
    {
        juce::ZipFile::Builder builder;

        for (const auto& entry : entries)
        {
            // Link entries are always written at level 0, whatever compression level was asked
            // for.
            if (entry.link != juce::File())
                builder.addFile (entry.link, 0, entry.path);
            else
                builder.addEntry (std::make_unique<juce::MemoryInputStream> (entry.content.data(), entry.content.size(), true),
                                  compressionLevel, entry.path, juce::Time::getCurrentTime());
        }

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        // The size is passed explicitly, so zero bytes in the archive are kept.
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    }
}
