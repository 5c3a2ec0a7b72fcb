#include "settings/UntrustedXml.h"

#include <cstring>

namespace
{
    using Text = juce::CharPointer_UTF8;

    bool startsWith (Text p, const char* prefix)
    {
        return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix),
                                                      (int) std::strlen (prefix)) == 0;
    }

    /** Just past the first occurrence of the terminator from p on, or the end of the text. */
    Text skipPast (Text p, const char* terminator)
    {
        const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));
        return found < 0 ? p.findTerminatingNull() : p + (found + (int) std::strlen (terminator));
    }

    /** A declaration such as <!DOCTYPE ...> from p on: false when it holds a subset of its own
        ('[', where entities are declared) or names a file to read (SYSTEM); else p moves past it. */
    bool skipDeclaration (Text& p)
    {
        const auto start = p;

        for (; ! p.isEmpty() && *p != '>'; ++p)
            if (*p == '[')
                return false;

        const juce::String declaration (start, p);

        if (! p.isEmpty())
            ++p;

        return ! declaration.containsWholeWordIgnoreCase ("SYSTEM");
    }
}

namespace UntrustedXml
{
    bool isSafeForReader (const juce::String& text)
    {
        // Errs towards counting too deep: every '<' that may open an element counts, and only a
        // closing tag or a tag that ends in "/>" outside quoted values takes a level back, as the
        // reader sees them.
        int depth = 0;
        auto p = text.getCharPointer();

        while (! p.isEmpty())
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (startsWith (p, "<!--"))             { p = skipPast (p + 4, "-->"); continue; }
            if (startsWith (p, "<![CDATA["))        { p = skipPast (p + 9, "]]>"); continue; }
            if (startsWith (p, "<?"))               { p = skipPast (p + 2, "?>"); continue; }

            if (startsWith (p, "<!"))
            {
                if (! skipDeclaration (p))
                    return false;

                continue;
            }

            if (startsWith (p, "</"))
            {
                depth = juce::jmax (0, depth - 1);
                p = skipPast (p + 2, ">");
                continue;
            }

            if (++depth > maxNesting)
                return false;

            juce::juce_wchar quote = 0, previous = 0;

            for (++p; ! p.isEmpty(); ++p)
            {
                const auto c = *p;

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    if (previous == '/')
                        --depth;

                    ++p;
                    break;
                }

                previous = c;
            }
        }

        return true;
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        if (! isSafeForReader (text))
            return nullptr;

        // Read from the text itself: a reader given a file would resolve names relative to it.
        return juce::XmlDocument (text).getDocumentElement();
    }
}
