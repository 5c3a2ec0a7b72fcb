#pragma once

#include <juce_core/juce_core.h>
#include "updates/InstallOptions.h"
#include "updates/InstallResult.h"
#include "updates/UpdateInfo.h"

/*  The program's update of itself: the new release is staged beside the running executable and
    an update helper swaps the executables once the program has quit.
*/
namespace manager
{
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
