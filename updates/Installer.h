#pragma once

#include <functional>
#include <juce_core/juce_core.h>
#include "updates/InstallResult.h"
#include "updates/UpdateInfo.h"

/*  Downloads, verifies and unpacks a product's release archive and installs the plug-in bundles in
    it, or stages the program's own new executable and hands over to the update helper.

    Jobs run on a detached background thread with copies of everything they use; progress and the
    result reach the caller on the message thread, in the order they were posted, the result last.
    Nothing outside the "CVNRackhold" temporary folder (for plug-ins) or the staging folder beside
    the executable (for the self-update) is ever worked in or deleted.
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

    /** Starts install and self-update jobs. */
    class Installer
    {
    public:
        /** Runs installPlugin() on a background thread and posts its result to the completion
            callback on the message thread. Returns at once. */
        static void installPluginAsync (const cvn::UpdateInfo& info,
                                        InstallProgressCallback onProgress,
                                        InstallCompletionCallback onComplete,
                                        InstallOptions options = {});

        /** Runs updateSelf() on a background thread and posts its result to the completion
            callback on the message thread; after a success the running application (if any) is
            then asked to quit, so the update helper can replace it. Returns at once. */
        static void updateSelfAsync (const cvn::UpdateInfo& info,
                                     InstallProgressCallback onProgress,
                                     InstallCompletionCallback onComplete,
                                     InstallOptions options = {});

        /** Asks running jobs to stop at their next safe point (a download is abandoned; a bundle
            being swapped in is finished or put back) and waits for them, at most timeoutMs.
            Returns true when no job runs any more. Used when the program quits. */
        static bool cancelAndWaitForRunningJobs (int timeoutMs);

        /** How many jobs are running now. */
        static int getNumRunningJobs();

    private:
        Installer() = delete;
    };

    /** Downloads info.url into target, posting progress, and checks it against info.sha256 when
        that is given. On failure returns false with a readable text in error and removes target. */
    bool downloadArtifact (const cvn::UpdateInfo& info, const juce::File& target,
                           const InstallProgressCallback& onProgress, juce::String& error,
                           const InstallOptions& options = {});

    /** Downloads, verifies and unpacks the release and installs its VST3 bundles. Blocking. */
    InstallResult installPlugin (const cvn::UpdateInfo& info, const InstallProgressCallback& onProgress,
                                 const InstallOptions& options = {});

    /** The folder an install of this release works in: "CVNRackhold/<product>-<version>" in the
        temporary folder, both names reduced to a safe single file-name form. */
    juce::File getInstallWorkFolder (const cvn::UpdateInfo& info);

    /** The text with every character that could leave or confuse a path ("/", "\", ":" and
        the like, control characters) replaced by "_". */
    juce::String makeSafeFileName (const juce::String& text);

    /** Adds to result every item below root whose name ends in extension, skipping archive-tool
        leftovers and files inside bundles already listed. Never follows symbolic links. */
    void findBundles (const juce::File& root, const juce::String& extension, juce::Array<juce::File>& result);

    /** True when the file, or one of its parents below root, is named "__MACOSX" or starts with "._". */
    bool isInIgnoredFolder (const juce::File& root, const juce::File& file);

    /** Installs one bundle into destination. The new copy is assembled beside the target under a
        temporary name and swapped in; the old copy comes back if anything fails, and leftovers of
        an interrupted install are cleaned up first. With mayMoveSource the bundle is moved rather
        than copied when the file system allows. Symbolic links are never followed. */
    bool installBundle (const juce::File& bundle, const juce::File& destination, juce::String& error,
                        bool mayMoveSource = false);

    /** "%.1f MB" of done, or "%.1f MB of %.1f MB" when total is positive. */
    juce::String formatDownloadSize (juce::int64 bytesDone, juce::int64 totalBytes);

    /** success false, the text, no files. */
    InstallResult makeFailedResult (const juce::String& message);

    /** Outcome of unpacking an archive. */
    enum class UnpackOutcome { unpacked, emptyOrInvalid, failed };

    /** Unpacks every entry of archive into folder. Refuses, before writing anything, an archive
        with a symbolic-link entry or an entry that would land outside folder. */
    UnpackOutcome unpackArchive (const juce::File& archive, const juce::File& folder);

    //==============================================================================================
    // Self-update

    /** Downloads and unpacks the program's new release beside the running executable and starts
        the update helper that swaps the executables once this program has quit. Blocking. */
    InstallResult updateSelf (const cvn::UpdateInfo& info, const InstallProgressCallback& onProgress,
                              const InstallOptions& options = {});

    /** The running executable. */
    juce::File getRunningExecutable();

    /** The Windows update helper: powershell with a script that moves the running executable
        aside, moves the new one into its place, restores the old one if that failed, removes the
        staging folder only after success (waiting, as for a deletion, until the old program has
        ended), and starts the program. */
    juce::StringArray makeSelfUpdateCommand (const juce::File& newExecutable, const juce::File& runningExecutable,
                                             const juce::File& stagingFolder);

    /** The same helper for POSIX systems, as a /bin/sh script; it waits for the process with the
        given id to end instead of retrying the move. The paths travel as separate arguments. */
    juce::StringArray makeShellSelfUpdateCommand (const juce::File& newExecutable, const juce::File& runningExecutable,
                                                  const juce::File& stagingFolder, int processToAwait);

    /** Where both helpers keep the old executable until the new one is in place: inside the
        staging folder, so it goes with it. */
    juce::File getSelfUpdateBackup (const juce::File& runningExecutable, const juce::File& stagingFolder);

    /** Starts the command detached, without output. False when it cannot run (on POSIX also when
        the interpreter is missing or not executable, which a fork alone would not reveal). */
    bool startUpdateHelper (const juce::StringArray& command);
}
