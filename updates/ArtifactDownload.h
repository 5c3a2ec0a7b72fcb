#pragma once

#include <juce_core/juce_core.h>
#include "updates/InstallOptions.h"
#include "updates/UpdateInfo.h"

/*  The download of a release archive over http or https, with progress, a stall limit, and the
    digest computed while the bytes arrive.
*/
namespace manager
{
    /** Downloads info.url into target, posting progress, and checks it against info.sha256 when
        that is given. On failure returns false with a readable text in error and removes target. */
    bool downloadArtifact (const cvn::UpdateInfo& info, const juce::File& target,
                           const InstallProgressCallback& onProgress, juce::String& error,
                           const InstallOptions& options = {});

    /** "%.1f MB" of done, or "%.1f MB of %.1f MB" when total is positive. */
    juce::String formatDownloadSize (juce::int64 bytesDone, juce::int64 totalBytes);
}
