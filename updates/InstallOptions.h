#pragma once

#include <functional>
#include <juce_core/juce_core.h>
#include "updates/InstallResult.h"

/*  What an install or self-update job is given besides its release record: the callbacks that
    report back to the caller and the options that tests replace.
*/
namespace manager
{
    namespace InstallerConstants
    {
        /** A download that receives no byte for this long is given up. */
        inline constexpr int stallLimitMs = 60000;

        /** Shortest time between two download progress messages (about eight per second). */
        inline constexpr int progressIntervalMs = 120;

        /** How many redirects a download follows. */
        inline constexpr int maxRedirects = 5;

        /** How much of an archive entry is read and written at a time while unpacking: few
            system calls per file; in measurements, chunks of 256 KB and more unpacked slower
            and less evenly. */
        inline constexpr size_t unpackChunkBytes = 64 * 1024;

        /** Name of the folder inside the system's temporary folder that holds install work. */
        inline constexpr const char* tempFolderName = "CVNRackhold";
    }

    /** Fraction from 0 to 1 and a short text. */
    using InstallProgressCallback = std::function<void (float, const juce::String&)>;
    using InstallCompletionCallback = std::function<void (const InstallResult&)>;

    /** What a job takes from the machine. The defaults are the real ones; tests replace some. */
    struct InstallOptions
    {
        /** A download that receives nothing for this long fails. */
        int stallLimitMs = InstallerConstants::stallLimitMs;

        /** The executable a self-update replaces; empty: getRunningExecutable(). */
        std::function<juce::File()> runningExecutable;

        /** Starts the update helper's command line, true when it runs; empty: startUpdateHelper(). */
        std::function<bool (const juce::StringArray&)> startHelper;
    };
}
