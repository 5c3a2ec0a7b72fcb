#pragma once

#include <juce_core/juce_core.h>
#include "updates/InstallOptions.h"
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

    /** Downloads, verifies and unpacks the release and installs its VST3 bundles. Blocking. */
    InstallResult installPlugin (const cvn::UpdateInfo& info, const InstallProgressCallback& onProgress,
                                 const InstallOptions& options = {});

    /** The folder an install of this release works in: "CVNRackhold/<product>-<version>" in the
        temporary folder, both names reduced to a safe single file-name form. */
    juce::File getInstallWorkFolder (const cvn::UpdateInfo& info);

    /** The text with every character that could leave or confuse a path ("/", "\", ":" and
        the like, control characters) replaced by "_". */
    juce::String makeSafeFileName (const juce::String& text);

    /** success false, the text, no files. */
    InstallResult makeFailedResult (const juce::String& message);
}
