#pragma once

#include "updates/InstallOptions.h"

/*  What the parts of a running install or self-update job share: the installer's own files use
    this, nothing else does.
*/
namespace manager::jobs
{
    /** When the callback is set, posts the progress to the message thread, where the messages
        arrive in the order they were posted. */
    void postProgress (const InstallProgressCallback& onProgress, float fraction, const juce::String& text);

    /** True once Installer::cancelAndWaitForRunningJobs() has asked the running jobs to stop. */
    bool isCancelRequested();

    /** What a job that stopped on that request reports. */
    inline constexpr const char* cancelledText = "The installation was cancelled.";
}
