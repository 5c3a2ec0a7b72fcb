#pragma once

#include <juce_core/juce_core.h>

namespace manager
{
    /** Installs one bundle into destination. The new copy is assembled beside the target under a
        temporary name and swapped in; the old copy comes back if anything fails, and leftovers of
        an interrupted install are cleaned up first. With mayMoveSource the bundle is moved rather
        than copied when the file system allows. Symbolic links are never followed. */
    bool installBundle (const juce::File& bundle, const juce::File& destination, juce::String& error,
                        bool mayMoveSource = false);
}
