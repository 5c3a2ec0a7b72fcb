#include "settings/UntrustedNumber.h"

#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
    bool isDecimalDigit (juce::juce_wchar c)  { return c >= '0' && c <= '9'; }

    // Whether the text starts with the lower-case word, its letters in either case.
    bool startsWithWord (juce::String::CharPointerType p, const char* word)
    {
        for (; *word != 0; ++word, ++p)
            if (*p != (juce::juce_wchar) *word && *p != (juce::juce_wchar) (*word - 'a' + 'A'))
                return false;

        return true;
    }

    // In the "C" locale the decimal point is a full stop, whatever the user's locale says.
    double readDecimal (const std::string& decimal)
    {
       #if JUCE_WINDOWS
        static const _locale_t locale = _create_locale (LC_ALL, "C");
        return _strtod_l (decimal.c_str(), nullptr, locale);
       #else
        static const locale_t locale = newlocale (LC_ALL_MASK, "C", nullptr);
        return strtod_l (decimal.c_str(), nullptr, locale);
       #endif
    }
}

namespace UntrustedNumber
{
    // Only the decimal text taken here goes to the C library's reader, which gives infinity or a
    // signed zero for any exponent beyond range, however many digits it has.
    double read (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        std::string decimal;
        size_t digits = 0;

        const auto takeSign = [&p] (std::string& into)
        {
            if (*p == '-' || *p == '+')
                into += (char) p.getAndAdvance();
        };

        const auto takeDigits = [&]
        {
            for (; isDecimalDigit (*p); ++digits)
                decimal += (char) p.getAndAdvance();
        };

        takeSign (decimal);

        if (startsWithWord (p, "nan"))
            return std::numeric_limits<double>::quiet_NaN();

        if (startsWithWord (p, "inf"))
            return decimal == "-" ? -std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::infinity();

        takeDigits();

        if (*p == '.')
        {
            decimal += (char) p.getAndAdvance();
            takeDigits();
        }

        if (digits == 0)
            return 0.0;

        if (*p == 'e' || *p == 'E')
        {
            std::string exponent (1, (char) p.getAndAdvance());
            takeSign (exponent);

            // Without digits of its own the exponent is not part of the number.
            if (isDecimalDigit (*p))
            {
                decimal += exponent;
                takeDigits();
            }
        }

        return readDecimal (decimal);
    }
}
