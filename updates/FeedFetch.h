#pragma once

#include <juce_core/juce_core.h>

namespace cvn
{
    /** The outcome of one request to the update feed. */
    struct FetchResult
    {
        bool ok = false;
        juce::String body;   ///< the response text as received, untrimmed
        juce::String error;  ///< readable failure text when ok is false
    };

    /** One blocking HTTP GET of the URL; call it on a background thread. A status outside
        200-299 (other than 0, which means none is known), a blank or oversized response, or no
        connection at all is a failure with a readable text. */
    FetchResult fetchUrl (const juce::String& url);
}
