#pragma once

#include <juce_core/juce_core.h>

namespace manager
{
    /** Outcome of a plug-in install or a self-update. */
    struct InstallResult
    {
        bool success = false;                ///< the job completed
        juce::String message;                ///< the success message, or the failure text
        juce::Array<juce::File> installedFiles;  ///< what was written (on failure, what was written before it)
    };
}
