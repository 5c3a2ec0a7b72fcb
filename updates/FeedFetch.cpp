#include "updates/FeedFetch.h"
#include "settings/OutsideText.h"
#include "updates/UntrustedText.h"
#include "updates/UpdateConstants.h"

namespace cvn
{
    HttpText getText (const juce::String& url)
    {
        HttpText result;

        const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs (UpdateConstants::connectionTimeoutMs)
                                 .withNumRedirectsToFollow (UpdateConstants::maxRedirects)
                                 .withStatusCode (&result.status);

        auto stream = juce::URL (url).createInputStream (options);
        if (stream == nullptr)
            return result;

        result.connected = true;

        // Read one byte past the limit to tell a response of exactly the limit from a larger one.
        juce::MemoryBlock data;
        stream->readIntoMemoryBlock (data, UpdateConstants::maxResponseBytes + 1);
        result.tooLarge = (juce::int64) data.getSize() > UpdateConstants::maxResponseBytes;

        if (! result.tooLarge)
        {
            // Bytes that are not UTF-8 would reach the framework's string operations, which read
            // past the end of such text, and could not be stored in the settings file either.
            const auto* bytes = static_cast<const char*> (data.getData());
            const auto size = (int) data.getSize();
            result.malformed = ! juce::CharPointer_UTF8::isValidString (bytes, size);

            // Read as a text file is, which drops the byte-order mark that some editors write at
            // the start.
            if (! result.malformed)
                result.text = OutsideText::decode (bytes, (size_t) size);
        }

        return result;
    }

    FetchResult fetchUrl (const juce::String& url)
    {
        FetchResult result;
        const auto response = getText (url);

        if (! response.connected)
            result.error = "Could not contact the update server";
        else if (response.status != 0 && (response.status < 200 || response.status > 299))
            result.error = "Update server returned HTTP " + juce::String (response.status);
        else if (response.tooLarge)
            result.error = "Update server returned a response that is too large";
        else if (response.malformed)
            result.error = "Could not parse the update manifest";
        else if (response.text.trim().isEmpty())
            result.error = "Update server returned an empty response";
        else
        {
            result.ok = true;
            result.body = response.text;
        }

        return result;
    }
}
