#include "updates/UntrustedText.h"
#include "updates/UpdateConstants.h"

namespace
{
    using TextPointer = juce::String::CharPointerType;

    bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    TextPointer skipDigits (TextPointer p)
    {
        while (isDigit (*p))
            ++p;

        return p;
    }

    // The JSON reader adds up a number's integer digits in a signed 64-bit value and its exponent's
    // digits in an int, and checks neither for overflow. An exponent beyond this limit takes any
    // value the reader can form to infinity or zero, so clamping it there changes nothing.
    constexpr juce::int64 exponentLimit = 99999;

    // Where reading an exponent stops growing it: far enough out that adding the digit count of
    // any text to it cannot change its sign.
    constexpr juce::int64 exponentSaturation = 1000000000000000;

    /** Reads the number whose digits start at start (a sign is the reader's own business) and sets
        end past it. Returns the same value written so that the reader takes it without overflow,
        or an empty string when the number can go to the reader as it is. */
    juce::String rewriteNumber (TextPointer start, TextPointer& end)
    {
        auto digits = start;

        while (*digits == '0')
            ++digits;

        auto p = skipDigits (digits);
        const juce::String integer (digits, p);
        juce::String fraction;

        if (*p == '.')
        {
            const auto fractionStart = p + 1;
            p = skipDigits (fractionStart);
            fraction = juce::String (fractionStart, p);
        }

        const auto mantissaEnd = p;
        juce::int64 exponent = 0;

        if (*p == 'e' || *p == 'E')
        {
            auto e = p + 1;
            const bool negative = *e == '-';

            if (*e == '-' || *e == '+')
                ++e;

            if (isDigit (*e))
            {
                for (; isDigit (*e); ++e)
                    if (exponent < exponentSaturation)
                        exponent = exponent * 10 + (juce::int64) (*e - '0');

                exponent = negative ? -exponent : exponent;
                p = e;
            }
        }

        end = p;

        const auto exponentText = [] (juce::int64 value)
        {
            return "e" + juce::String (juce::jlimit (-exponentLimit, exponentLimit, value));
        };

        // Behind a decimal point the reader takes the digits as a double instead of adding them up.
        const bool integerFits = integer.length() < 19
                                 || (integer.length() == 19 && integer.compare ("9223372036854775807") <= 0);

        if (! integerFits)
            return "0." + integer + fraction + exponentText (exponent + integer.length());

        if (std::abs (exponent) > exponentLimit)
            return juce::String (start, mantissaEnd) + exponentText (exponent);

        return {};
    }

    // The JSON reader also recurses once per nested array or object. A feed is not trusted input,
    // so a document that would overflow the stack is turned away before it reaches the reader, and
    // every number the reader would overflow on is handed to it rewritten. False when too deep, or
    // when a minus sign is followed by no digits (never valid JSON, and unsafe for the reader).
    bool prepareForReader (const juce::String& text, juce::String& prepared)
    {
        juce::MemoryOutputStream rewritten;
        auto copied = text.getCharPointer();
        int depth = 0;
        juce::juce_wchar quote = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = *p;

            if (quote != 0)
            {
                if (c == '\\' && (++p).isEmpty())
                    break;

                if (c == quote)
                    quote = 0;

                ++p;
                continue;
            }

            if (isDigit (c))
            {
                auto end = p;
                const auto replacement = rewriteNumber (p, end);

                if (replacement.isNotEmpty())
                {
                    rewritten.write (copied.getAddress(), (size_t) (p.getAddress() - copied.getAddress()));
                    rewritten << replacement;
                    copied = end;
                }

                p = end;
                continue;
            }

            // The reader takes whatever follows a minus sign as the number's first digit, even the
            // end of the text, and then reads on past it. Nothing else takes it past a zero byte,
            // behind which a string built from bytes may hold more.
            if (c == '-')
            {
                auto next = p + 1;

                while (juce::CharacterFunctions::isWhitespace (*next))
                    ++next;

                if (! isDigit (*next))
                    return false;
            }

            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[' || c == '{')
            {
                if (++depth > cvn::UpdateConstants::maxManifestNesting)
                    return false;
            }
            else if (c == ']' || c == '}')
                depth = juce::jmax (0, depth - 1);

            ++p;
        }

        if (copied == text.getCharPointer())
        {
            prepared = text;
        }
        else
        {
            rewritten << juce::String (copied);
            prepared = rewritten.toUTF8();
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
        juce::String prepared;

        if (! isWellFormedText (text) || ! prepareForReader (text, prepared) || juce::JSON::parse (prepared, result).failed())
        {
            result = juce::var();
            return false;
        }

        return true;
    }
}
