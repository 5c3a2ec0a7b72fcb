#pragma once

#include <juce_core/juce_core.h>

namespace cvn
{
    /** One product's release as read from its update manifest for one platform. A plain value:
        the feed client fills it, the product model keeps it, background jobs get copies. */
    struct UpdateInfo
    {
        bool updateAvailable = false;   ///< latestVersion is newer than currentVersion (unless vetoed)
        juce::String product;           ///< the client's product id
        juce::String kind;              ///< informational
        juce::String name;              ///< display name, used in the installer's messages
        juce::String platform;          ///< the platform the record was read for
        juce::String currentVersion;    ///< installed or running version; empty when not installed
        juce::String latestVersion;     ///< the platform block's "version"
        juce::String url;               ///< ZIP archive to download; empty means nothing to install
        juce::String notesUrl;          ///< web page of the release notes
        juce::String notesMarkdownUrl;  ///< the release notes as markdown
        juce::String sha256;            ///< hexadecimal digest of the archive; empty means unverified
        juce::String installer;         ///< informational
        juce::String error;             ///< readable failure text of parsing or fetching
        juce::int64 size = 0;           ///< archive size in bytes, when the manifest gives it
        juce::StringArray formats;      ///< informational

        /** A record names a release when nothing failed and it has a latest version. */
        bool isValid() const { return error.isEmpty() && latestVersion.isNotEmpty(); }
    };
}
