#include "updates/FeedFetch.h"
#include "updates/UpdateConstants.h"

namespace cvn
{
    FetchResult fetchUrl (const juce::String& url)
    {
        FetchResult result;
        int status = 0;

        const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs (UpdateConstants::connectionTimeoutMs)
                                 .withNumRedirectsToFollow (UpdateConstants::maxRedirects)
                                 .withStatusCode (&status);

        auto stream = juce::URL (url).createInputStream (options);
        if (stream == nullptr)
        {
            result.error = "Could not contact the update server";
            return result;
        }

        // Read one byte past the limit to tell a response of exactly the limit from a larger one.
        juce::MemoryOutputStream data;
        data.writeFromInputStream (*stream, UpdateConstants::maxResponseBytes + 1);
        const bool tooLarge = (juce::int64) data.getDataSize() > UpdateConstants::maxResponseBytes;
        const auto text = tooLarge ? juce::String() : data.toString();

        if (status != 0 && (status < 200 || status > 299))
            result.error = "Update server returned HTTP " + juce::String (status);
        else if (tooLarge)
            result.error = "Update server returned a response that is too large";
        else if (text.trim().isEmpty())
            result.error = "Update server returned an empty response";
        else
        {
            result.ok = true;
            result.body = text;
        }

        return result;
    }
}
