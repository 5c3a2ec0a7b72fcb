#pragma once

#include <juce_core/juce_core.h>

namespace cvn::UpdateConstants
{
    /** How long a feed request may take to connect before the server counts as unreachable. */
    inline constexpr int connectionTimeoutMs = 15000;

    /** How many redirects a feed request follows before giving up. */
    inline constexpr int maxRedirects = 5;

    /** Default minimum age of the last successful fetch before an unforced check asks again. */
    inline constexpr juce::int64 defaultMinCheckIntervalMs = 24 * 60 * 60 * 1000;

    /** Largest response a feed request reads. A manifest is a few kilobytes; anything this large
        is not one, and it would otherwise be held in memory and copied into the settings file. */
    inline constexpr juce::int64 maxResponseBytes = 4 * 1024 * 1024;

    /** Deepest nesting of arrays and objects a manifest may have. The JSON reader recurses once
        per level, so a hostile document of many thousand levels would overflow the stack. */
    inline constexpr int maxManifestNesting = 64;
}
