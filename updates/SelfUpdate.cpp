#include "updates/SelfUpdate.h"
#include "updates/ArchiveUnpacking.h"
#include "updates/ArtifactDownload.h"
#include "updates/BundleSearch.h"
#include "updates/InstallJobs.h"
#include "updates/Installer.h"

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace manager
{
    namespace
    {
        /** The path as the content of a PowerShell single-quoted string: every character that
            PowerShell takes for a single quote is doubled. */
        juce::String quoteForPowerShell (const juce::File& file)
        {
            juce::String quoted;

            for (auto c : file.getFullPathName())
            {
                if (c == '\'' || c == 0x2018 || c == 0x2019 || c == 0x201A || c == 0x201B)
                    quoted << juce::String::charToString (c);

                quoted << juce::String::charToString (c);
            }

            return quoted;
        }

        /** The new program inside the unpacked archive: on Windows any ".exe", elsewhere a file
            named like the running executable; the shortest path wins, the first found among equals. */
        juce::File chooseNewExecutable (const juce::File& extracted, const juce::File& runningExecutable)
        {
            juce::Array<juce::File> found;

           #if JUCE_WINDOWS
            juce::ignoreUnused (runningExecutable);
            findBundles (extracted, ".exe", found);
           #else
            // Only files can be the program: a folder named like it (a common archive layout)
            // must neither be chosen nor hide the program inside it, as a bundle search would.
            const auto name = runningExecutable.getFileName();

            for (const auto& file : extracted.findChildFiles (juce::File::findFiles, true, name,
                                                              juce::File::FollowSymlinks::no))
                if (file.getFileName() == name && ! isInIgnoredFolder (extracted, file))
                    found.add (file);
           #endif

            juce::File chosen;

            for (const auto& item : found)
                if (chosen == juce::File() || item.getFullPathName().length() < chosen.getFullPathName().length())
                    chosen = item;

            return chosen;
        }

        /** Hands over to the platform's update helper. */
        bool startPlatformHelper (const juce::File& newExecutable, const juce::File& runningExecutable,
                                  const juce::File& staging, const InstallOptions& options)
        {
            const auto start = options.startHelper ? options.startHelper : startUpdateHelper;

           #if JUCE_WINDOWS
            return start (makeSelfUpdateCommand (newExecutable, runningExecutable, staging));
           #else
            // Unpacking drops the execute permission the program had inside the archive.
            if (! newExecutable.setExecutePermission (true))
                return false;

            return start (makeShellSelfUpdateCommand (newExecutable, runningExecutable, staging, (int) ::getpid()));
           #endif
        }
    }

    juce::File getRunningExecutable()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    }

    juce::File getSelfUpdateBackup (const juce::File& runningExecutable, const juce::File& stagingFolder)
    {
        return stagingFolder.getChildFile ("previous-" + runningExecutable.getFileName());
    }

    juce::StringArray makeSelfUpdateCommand (const juce::File& newExecutable, const juce::File& runningExecutable,
                                             const juce::File& stagingFolder)
    {
        const auto app = quoteForPowerShell (runningExecutable);
        const auto fresh = quoteForPowerShell (newExecutable);
        const auto staging = quoteForPowerShell (stagingFolder);
        const auto backup = quoteForPowerShell (getSelfUpdateBackup (runningExecutable, stagingFolder));

        // The old program is set aside, not deleted, until the new one is known to be in place.
        // A running executable can be renamed but not deleted, so the staging folder that holds
        // the old one goes only once the old program has ended; until then the new program is
        // not started, as this program allows one instance only.
        const auto script =
            "$ErrorActionPreference='SilentlyContinue';Start-Sleep -Seconds 1;"
            "for($i=0;$i -lt 20;$i++){Move-Item -LiteralPath '" + app + "' -Destination '" + backup + "';"
            "if(-not (Test-Path -LiteralPath '" + app + "')){break};Start-Sleep -Milliseconds 500};"
            "if(-not (Test-Path -LiteralPath '" + app + "')){Move-Item -LiteralPath '" + fresh + "' -Destination '" + app + "'};"
            "if((Test-Path -LiteralPath '" + app + "') -and -not (Test-Path -LiteralPath '" + fresh + "')){"
                "for($i=0;$i -lt 20;$i++){Remove-Item -LiteralPath '" + staging + "' -Recurse -Force;"
                "if(-not (Test-Path -LiteralPath '" + staging + "')){break};Start-Sleep -Milliseconds 500}}"
            "elseif(-not (Test-Path -LiteralPath '" + app + "')){Move-Item -LiteralPath '" + backup + "' -Destination '" + app + "'};"
            "Start-Process -FilePath '" + app + "'";

        return { "powershell", "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", script };
    }

    juce::StringArray makeShellSelfUpdateCommand (const juce::File& newExecutable, const juce::File& runningExecutable,
                                                  const juce::File& stagingFolder, int processToAwait)
    {
        // Paths arrive as positional arguments, so no quoting of them is ever needed.
        const juce::String script =
            "app=$1 new=$2 staging=$3 backup=$4 pid=$5\n"
            "sleep 1\n"
            "i=0\n"
            "while [ \"$i\" -lt 20 ] && kill -0 \"$pid\" 2>/dev/null; do sleep 0.5; i=$((i+1)); done\n"
            "mv -f -- \"$app\" \"$backup\" 2>/dev/null\n"
            "[ -e \"$app\" ] || mv -f -- \"$new\" \"$app\" 2>/dev/null\n"
            "if [ -e \"$app\" ] && [ ! -e \"$new\" ]; then rm -rf -- \"$staging\"\n"
            "elif [ ! -e \"$app\" ]; then mv -f -- \"$backup\" \"$app\"; fi\n"
            "exec \"$app\"\n";

        return { "/bin/sh", "-c", script, "rackhold-update",
                 runningExecutable.getFullPathName(), newExecutable.getFullPathName(),
                 stagingFolder.getFullPathName(),
                 getSelfUpdateBackup (runningExecutable, stagingFolder).getFullPathName(),
                 juce::String (processToAwait) };
    }

    bool startUpdateHelper (const juce::StringArray& command)
    {
        if (command.isEmpty())
            return false;

       #if ! JUCE_WINDOWS
        // A fork succeeds whether or not the program can then be run, so look first.
        const juce::File interpreter (command[0]);

        if (! juce::File::isAbsolutePath (command[0]) || ! interpreter.existsAsFile()
            || ::access (interpreter.getFullPathName().toRawUTF8(), X_OK) != 0)
            return false;
       #endif

        // The helper outlives this program; nobody waits for it.
        juce::ChildProcess helper;
        return helper.start (command, 0);
    }

    //==============================================================================================
    InstallResult updateSelf (const cvn::UpdateInfo& info, const InstallProgressCallback& onProgress,
                              const InstallOptions& options)
    {
        if (info.url.isEmpty())
            return makeFailedResult ("The feed has no self-update download for this platform.");

        const auto app = options.runningExecutable ? options.runningExecutable() : getRunningExecutable();

        if (app.getFullPathName().isEmpty() || app.getFileName().isEmpty())
            return makeFailedResult ("Couldn't locate the running application to update.");

        const auto folder = app.getParentDirectory();
        const auto staging = folder.getChildFile (app.getFileName() + ".staging-"
                                                  + juce::String (juce::Time::currentTimeMillis()));

        // Only this one folder beside the executable is ever worked in or deleted.
        auto removeStaging = [&] { if (staging.getParentDirectory() == folder) staging.deleteRecursively (false); };

        if (staging.getParentDirectory() != folder)
            return makeFailedResult ("Couldn't write beside the app to stage the update (permissions?).");

        removeStaging();

        if (! staging.createDirectory().wasOk() || ! staging.isDirectory())
            return makeFailedResult ("Couldn't write beside the app to stage the update (permissions?).");

        juce::String error;

        if (! downloadArtifact (info, staging.getChildFile ("update.zip"), onProgress, error, options))
        {
            removeStaging();
            return makeFailedResult (error);
        }

        jobs::postProgress (onProgress, 0.93f, "Extracting...");

        const auto extracted = staging.getChildFile ("extracted");

        if (! extracted.createDirectory().wasOk() || ! extracted.isDirectory())
            return makeFailedResult ("Couldn't create an extraction directory.");

        switch (unpackArchive (staging.getChildFile ("update.zip"), extracted))
        {
            case UnpackOutcome::emptyOrInvalid: return makeFailedResult ("The update archive was empty or not a valid zip.");
            case UnpackOutcome::failed:         return makeFailedResult ("Couldn't extract the update archive.");
            case UnpackOutcome::unpacked:       break;
        }

        const auto newExecutable = chooseNewExecutable (extracted, app);

        if (newExecutable == juce::File())
            return makeFailedResult ("No application was found inside the update archive.");

        jobs::postProgress (onProgress, 0.99f, "Restarting...");

        if (! startPlatformHelper (newExecutable, app, staging, options))
        {
            removeStaging();
            return makeFailedResult ("Couldn't start the update helper.");
        }

        return { true, "Update " + info.latestVersion + " staged - restarting the Rackhold...", { app } };
    }
}
