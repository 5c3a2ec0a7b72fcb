#include "updates/UntrustedText.h"
#include "updates/UpdateConstants.h"

namespace
{
    // The JSON reader recurses once per nested array or object and accumulates integer digits
    // in a 64-bit value without an overflow check. A feed is not trusted input, so documents that
    // would overflow the stack or the accumulator are turned away before they reach the reader.
    // No real manifest nests deeply or carries numbers of more than 18 digits.
    bool safeToParse (const juce::String& text)
    {
        constexpr int maxDigitRun = 18;
        int depth = 0, digitRun = 0;
        juce::juce_wchar quote = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (quote != 0)
            {
                if (c == '\\')
                {
                    if ((++p).isEmpty())
                        break;
                }
                else if (c == quote)
                {
                    quote = 0;
                }
                continue;
            }

            digitRun = (c >= '0' && c <= '9') ? digitRun + 1 : 0;
            if (digitRun > maxDigitRun)
                return false;

            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[' || c == '{')
            {
                if (++depth > cvn::UpdateConstants::maxManifestNesting)
                    return false;
            }
            else if (c == ']' || c == '}')
                depth = juce::jmax (0, depth - 1);
        }

        return true;
    }
}

namespace cvn
{
    bool isWellFormedText (const juce::String& text)
    {
        return juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }

    bool parseUntrustedJson (const juce::String& text, juce::var& result)
    {
        result = juce::var();

        if (! isWellFormedText (text) || ! safeToParse (text) || juce::JSON::parse (text, result).failed())
        {
            result = juce::var();
            return false;
        }

        return true;
    }
}
