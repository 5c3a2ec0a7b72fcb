/*
 * Runs plug-in installs and self-updates as background jobs, and carries out the plug-in install
 * itself. launchJob counts running jobs in a shared atomic, runs the job on a detached thread and
 * posts the result to the message thread. cancelAndWaitForRunningJobs raises a shared flag, which
 * jobs read through jobs::isCancelRequested between steps, and then waits for the count to reach
 * zero. installPlugin checks the URL, prepares a work folder for the release under the temporary
 * folder, downloads the archive and unpacks it into staging. It then installs each VST3 or AU
 * bundle into the first folder of its kind and deletes the work folder.
 */
#include "updates/Installer.h"
#include "updates/ArchiveUnpacking.h"
#include "updates/ArtifactDownload.h"
#include "updates/BundlePlacement.h"
#include "updates/BundleSearch.h"
#include "updates/InstallJobs.h"
#include "updates/InstallLocations.h"
#include "updates/SelfUpdate.h"

#include <juce_events/juce_events.h>
#include <atomic>

namespace manager
{
    namespace
    {
        // Raised before a thread is launched and lowered when the job's thread finishes or fails
        // to start.
        std::atomic<int> runningJobs { 0 };
        // Set by cancelAndWaitForRunningJobs; read by jobs at points where stopping leaves whole
        // bundles only.
        std::atomic<bool> cancelRequested { false };

        /** Deletes folder with everything in it, but only when it lies inside root. */
        void deleteInside (const juce::File& folder, const juce::File& root)
        {
            // The root check keeps an unexpected path from deleting anything outside our temporary
            // folder; deleteRecursively (false) doesn't follow symbolic links.
            if (folder.isAChildOf (root))
                folder.deleteRecursively (false);
        }

        /** True when another bundle of the list lies inside this one, so it must stay where it is. */
        bool containsOtherBundle (const juce::File& bundle, const juce::Array<juce::File>& bundles)
        {
            // For example, if a.vst3 contains its own b.vst3, then a.vst3 is copied rather than
            // moved, so b.vst3 is still in staging for its own install.
            for (const auto& other : bundles)
                if (other.isAChildOf (bundle))
                    return true;

            return false;
        }

        /** Installs each bundle into the first folder; stops at the first failure. */
        void installEach (const juce::Array<juce::File>& bundles, const juce::Array<juce::File>& folders,
                          const juce::String& noFolderError, const juce::Array<juce::File>& allBundles,
                          juce::Array<juce::File>& installed, juce::String& error)
        {
            for (const auto& bundle : bundles)
            {
                // Between two bundles the plug-in folder holds whole bundles only: a safe place to stop.
                if (jobs::isCancelRequested())
                {
                    error = jobs::cancelledText;
                    return;
                }

                // Checked inside the loop so that an empty bundle list never fails just because no
                // folder exists.
                if (folders.isEmpty())
                {
                    error = noFolderError;
                    return;
                }

                // On failure installBundle has already filled error, which ends the whole job.
                if (! installBundle (bundle, folders.getFirst(), error, ! containsOtherBundle (bundle, allBundles)))
                    return;

                // Records the destination path rather than the staged source.
                installed.add (folders.getFirst().getChildFile (bundle.getFileName()));
            }
        }
    }

    namespace jobs
    {
        void postProgress (const InstallProgressCallback& onProgress, float fraction, const juce::String& text)
        {
            if (onProgress)
                juce::MessageManager::callAsync ([onProgress, fraction, text] { onProgress (fraction, text); });
        }

        bool isCancelRequested()
        {
            return cancelRequested;
        }
    }

    //==============================================================================================
    namespace
    {
        using Job = InstallResult (*) (const cvn::UpdateInfo&, const InstallProgressCallback&, const InstallOptions&);

        /** Runs the job on a detached thread and posts its result; after a success the job may
            ask the application to quit, once the completion callback has seen the result. */
        void launchJob (Job job, const cvn::UpdateInfo& info, InstallProgressCallback onProgress,
                        InstallCompletionCallback onComplete, InstallOptions options, bool quitAfterSuccess)
        {
            // Counted before the launch, so a cancel that arrives while the thread starts still
            // waits for it.
            ++runningJobs;

            const bool started = juce::Thread::launch ([job, info, onProgress, onComplete, options, quitAfterSuccess]
            {
                auto result = job (info, onProgress, options);

                // onComplete runs before any quit request, so the caller sees the result first.
                juce::MessageManager::callAsync ([onComplete, result, quitAfterSuccess]
                {
                    if (onComplete)
                        onComplete (result);

                    if (quitAfterSuccess && result.success)
                        if (auto* app = juce::JUCEApplicationBase::getInstance())
                            app->systemRequestedQuit();
                });

                // The count drops once the result is posted, so a waiter may return while the
                // completion is still queued.
                --runningJobs;
            });

            // A thread that fails to start is still reported asynchronously, so onComplete is
            // called on the message thread in both cases.
            if (! started)
            {
                --runningJobs;
                juce::MessageManager::callAsync ([onComplete]
                {
                    if (onComplete)
                        onComplete (makeFailedResult ("Couldn't start the installation."));
                });
            }
        }
    }

    void Installer::installPluginAsync (const cvn::UpdateInfo& info, InstallProgressCallback onProgress,
                                        InstallCompletionCallback onComplete, InstallOptions options)
    {
        launchJob (installPlugin, info, std::move (onProgress), std::move (onComplete), std::move (options), false);
    }

    void Installer::updateSelfAsync (const cvn::UpdateInfo& info, InstallProgressCallback onProgress,
                                     InstallCompletionCallback onComplete, InstallOptions options)
    {
        // Quitting lets the update helper replace the executable.
        launchJob (updateSelf, info, std::move (onProgress), std::move (onComplete), std::move (options), true);
    }

    bool Installer::cancelAndWaitForRunningJobs (int timeoutMs)
    {
        cancelRequested = true;
        // A negative timeout counts as zero, so the loop checks once and returns.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

        // Polls every 10 ms until no job is left or the deadline passes.
        while (runningJobs > 0 && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (10);

        return runningJobs == 0;
    }

    int Installer::getNumRunningJobs()
    {
        return runningJobs;
    }

    //==============================================================================================
    juce::String makeSafeFileName (const juce::String& text)
    {
        juce::String safe;

        // Control characters and characters that Windows paths reject become '_'; for example,
        // "1.2/beta" becomes "1.2_beta".
        for (auto c : text)
            safe << (c < 0x20 || juce::String ("/\\:*?\"<>|").containsChar (c) ? (juce::juce_wchar) '_' : c);

        return safe;
    }

    juce::File getInstallWorkFolder (const cvn::UpdateInfo& info)
    {
        // "-" keeps the name from ever being "." or "..", so it is always one folder inside the root.
        return juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile (InstallerConstants::tempFolderName)
            .getChildFile (makeSafeFileName (info.product) + "-" + makeSafeFileName (info.latestVersion));
    }

    InstallResult makeFailedResult (const juce::String& message)
    {
        return { false, message, {} };
    }

    //==============================================================================================
    InstallResult installPlugin (const cvn::UpdateInfo& info, const InstallProgressCallback& onProgress,
                                 const InstallOptions& options)
    {
        // Fails before touching the disk when the feed gives nothing to download.
        if (info.url.isEmpty())
            return makeFailedResult ("The feed has no download URL for this platform.");

        const auto work = getInstallWorkFolder (info);
        const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile (InstallerConstants::tempFolderName);

        // Work happens, and deletion reaches, only directly inside our own temporary folder.
        if (root.isSymbolicLink() || work.getParentDirectory() != root)
            return makeFailedResult ("Couldn't create a temporary working directory.");

        // Clears leftovers from an earlier attempt at the same product and version.
        deleteInside (work, root);

        if (! work.createDirectory().wasOk())
            return makeFailedResult ("Couldn't create a temporary working directory.");

        const auto archive = work.getChildFile ("artifact.zip");
        juce::String error;

        if (! downloadArtifact (info, archive, onProgress, error, options))
        {
            deleteInside (work, root);
            return makeFailedResult (error);
        }

        // Extracting and installing are reported at 0.93 and 0.97, after the download's own
        // progress.
        jobs::postProgress (onProgress, 0.93f, "Extracting...");

        const auto staging = work.getChildFile ("staging");

        if (! staging.createDirectory().wasOk() || ! staging.isDirectory())
            return makeFailedResult ("Couldn't create an extraction directory.");

        switch (unpackArchive (archive, staging))
        {
            case UnpackOutcome::emptyOrInvalid: return makeFailedResult ("The archive was empty or not a valid zip.");
            case UnpackOutcome::failed:         return makeFailedResult ("Couldn't extract the archive.");
            case UnpackOutcome::unpacked:       break;
        }

        juce::Array<juce::File> vst3Bundles, auBundles;
        // Both kinds are searched on every platform, so an archive that holds only Audio Unit
        // bundles can be told apart from one that holds none.
        findBundles (staging, ".vst3", vst3Bundles);
        findBundles (staging, ".component", auBundles);

        if (vst3Bundles.isEmpty() && auBundles.isEmpty())
            return makeFailedResult ("No plugin bundle was found inside the archive.");

        jobs::postProgress (onProgress, 0.97f, "Installing...");

        // allBundles spans both kinds, so containsOtherBundle sees bundles of either kind nested
        // inside each other.
        juce::Array<juce::File> allBundles (vst3Bundles);
        allBundles.addArray (auBundles);

        juce::Array<juce::File> installed;
        installEach (vst3Bundles, getVst3Folders(), "No VST3 install directory on this platform.",
                     allBundles, installed, error);

        const auto auFolders = getAuFolders();

        // The AU pass runs only after the VST3 pass succeeded and only where AU folders exist.
        if (error.isEmpty() && ! auFolders.isEmpty())
            installEach (auBundles, auFolders, {}, allBundles, installed, error);

        // For example, an archive with only .component bundles installs nothing here and gets this
        // text.
        if (error.isEmpty() && installed.isEmpty())
            error = "This archive holds no plugin that can be installed on this platform (only Audio Unit bundles).";

        deleteInside (work, root);

        // A failure still returns the bundles that were installed before it.
        if (error.isNotEmpty())
            return { false, error, installed };

        jobs::postProgress (onProgress, 1.0f, "Installed");

        // For example, two bundles of version 1.4 give "Installed <name> 1.4 (2 bundles)".
        return { true,
                 "Installed " + info.name + " " + info.latestVersion + " (" + juce::String (installed.size())
                     + (installed.size() == 1 ? " bundle)" : " bundles)"),
                 installed };
    }
}
