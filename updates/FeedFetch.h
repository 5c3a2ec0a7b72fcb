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

    /** What one GET with the feed's connection rules brought back. */
    struct HttpText
    {
        bool connected = false;   ///< a response arrived at all
        int status = 0;           ///< HTTP status; 0 when none is known
        bool tooLarge = false;    ///< the body is larger than the feed's limit (and not kept)
        bool malformed = false;   ///< the body is not well-formed UTF-8 (and not kept)
        juce::String text;        ///< the body as received (less a leading byte-order mark), when neither of the above
    };

    /** One blocking GET (15 s to connect, up to 5 redirects), reading at most the feed's size
        limit; call it on a background thread. */
    HttpText getText (const juce::String& url);

    /** One blocking HTTP GET of the URL; call it on a background thread. A status outside
        200-299 (other than 0, which means none is known), a blank or oversized response, or no
        connection at all is a failure with a readable text. */
    FetchResult fetchUrl (const juce::String& url);
}
