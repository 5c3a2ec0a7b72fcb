#include "updates/VersionOrder.h"
#include "updates/UntrustedText.h"

namespace
{
    // Text that is not well-formed UTF-8 names no version: the framework's string operations
    // would read past its end.
    juce::String trimmedVersion (const juce::String& version)
    {
        return cvn::isWellFormedText (version) ? version.trim() : juce::String();
    }

    // The digits a token starts with (after white space), without leading zeros, so that two
    // tokens compare as numbers of any length: a version token beyond the range of int must not
    // wrap around and sort before a small one. A token that starts with anything else is 0 (""),
    // as getIntValue would read it. Cores never contain "-", so there is no sign to read.
    juce::String leadingNumber (const juce::String& token)
    {
        auto p = token.getCharPointer().findEndOfWhitespace();

        while (*p == '0')
            ++p;

        auto start = p;
        while (*p >= '0' && *p <= '9')
            ++p;

        return juce::String (start, p);
    }

    int signOf (int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

    int compareNumbers (const juce::String& a, const juce::String& b)
    {
        if (a.length() != b.length())
            return a.length() < b.length() ? -1 : 1;

        return signOf (a.compare (b));
    }

    juce::StringArray coreTokens (const juce::String& core)
    {
        juce::StringArray tokens;
        tokens.addTokens (core, ".", "");

        juce::StringArray kept;
        for (auto& t : tokens)
            if (! t.trim().isEmpty())
                kept.add (t);

        return kept;
    }
}

namespace cvn
{
    void splitVersion (const juce::String& version, juce::String& core, juce::String& preRelease)
    {
        const auto trimmed = trimmedVersion (version);
        const int dash = trimmed.indexOfChar ('-');

        if (dash >= 0)
        {
            core = trimmed.substring (0, dash);
            preRelease = trimmed.substring (dash + 1);
        }
        else
        {
            core = trimmed;
            preRelease = {};
        }
    }

    int compareVersions (const juce::String& a, const juce::String& b)
    {
        juce::String coreA, preA, coreB, preB;
        splitVersion (a, coreA, preA);
        splitVersion (b, coreB, preB);

        const auto tokensA = coreTokens (coreA);
        const auto tokensB = coreTokens (coreB);

        for (int i = 0; i < juce::jmax (tokensA.size(), tokensB.size()); ++i)
        {
            // A missing token reads as "" which, like 0, has no significant digits.
            const int c = compareNumbers (leadingNumber (tokensA[i]), leadingNumber (tokensB[i]));
            if (c != 0)
                return c;
        }

        if (preA.isNotEmpty() && preB.isNotEmpty())
            return signOf (preA.compare (preB));

        if (preA.isNotEmpty()) return -1;
        if (preB.isNotEmpty()) return 1;
        return 0;
    }

    bool isNewer (const juce::String& candidate, const juce::String& current)
    {
        if (trimmedVersion (candidate).isEmpty())
            return false;

        if (trimmedVersion (current).isEmpty())
            return true;

        return compareVersions (candidate, current) > 0;
    }
}
