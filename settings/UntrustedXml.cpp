#include "settings/UntrustedXml.h"

#include <cstring>
#include <vector>

namespace
{
    using Text = juce::CharPointer_UTF8;

    // The reader takes more characters as white space and in names than these; keeping to XML's
    // own white space and to ASCII names means both always end a token at the same character.
    bool isSpace (juce::juce_wchar c)      { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isNameStart (juce::juce_wchar c)  { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }
    bool isNameChar (juce::juce_wchar c)   { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    /** Walks a text as a document of the plain kind, never past its terminating zero, and stops
        at the first thing outside that kind. */
    class PlainDocument
    {
    public:
        explicit PlainDocument (Text text) : p (text) {}

        bool read()
        {
            if (! skipMisc())
                return false;

            if (startsWith ("<!DOCTYPE"))
            {
                // The reader ends a document type where its '<' and '>' balance; without any '<'
                // inside, that is the first '>', as here. Without a subset of its own it declares
                // no entity, and it is never opened: the text is read from memory.
                for (p += 9; *p != '>'; ++p)
                    if (*p == 0 || *p == '<' || *p == '[' || *p == ']')
                        return false;

                ++p;

                if (! skipMisc())
                    return false;
            }

            return *p == '<' && readElement() && skipMisc() && p.isEmpty();
        }

    private:
        struct Name
        {
            const char* start;
            size_t length;

            bool operator== (const Name& other) const
            {
                return length == other.length && std::memcmp (start, other.start, length) == 0;
            }
        };

        bool startsWith (const char* prefix) const
        {
            return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
        }

        enum class Section { none, skipped, leftOpen };

        /** Skips the section at p when it starts with the opening: up to and past its closing. */
        Section skipSection (const char* opening, const char* closing)
        {
            if (! startsWith (opening))
                return Section::none;

            p += (int) std::strlen (opening);
            const auto found = p.indexOf (juce::CharPointer_ASCII (closing));

            if (found < 0)
                return Section::leftOpen;

            p += found + (int) std::strlen (closing);
            return Section::skipped;
        }

        /** A comment or a processing instruction, which the reader passes over wherever it
            meets one (the XML declaration is one to it). */
        Section skipIgnored()
        {
            const auto comment = skipSection ("<!--", "-->");
            return comment != Section::none ? comment : skipSection ("<?", "?>");
        }

        /** Skips white space; true when there was any. */
        bool skipSpace()
        {
            const auto start = p;

            while (isSpace (*p))
                ++p;

            return p != start;
        }

        /** Skips white space, comments and processing instructions; false on one left open. */
        bool skipMisc()
        {
            for (;;)
            {
                skipSpace();

                switch (skipIgnored())
                {
                    case Section::none:     return true;
                    case Section::leftOpen: return false;
                    case Section::skipped:  break;
                }
            }
        }

        bool readName (Name& name)
        {
            if (! isNameStart (*p))
                return false;

            const auto start = p;

            while (isNameChar (*p))
                ++p;

            name = { start.getAddress(), (size_t) (p.getAddress() - start.getAddress()) };
            return true;
        }

        /** One of XML's own entities, or a numeric reference to a character that has digits and
            its semicolon (the reader steps over the end of the text on one without) and that the
            reader's digit count takes whole. */
        bool readReference()
        {
            ++p;

            for (auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                if (startsWith (entity))
                {
                    p += (int) std::strlen (entity);
                    return true;
                }
            }

            if (*p != '#')
                return false;

            ++p;
            const bool hex = *p == 'x';

            if (hex)
                ++p;

            const int base = hex ? 16 : 10;
            const int maxDigits = hex ? 8 : 12;
            juce::uint64 value = 0;
            int digits = 0;

            for (;; ++p)
            {
                const auto c = *p;
                const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (c) : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);

                if (digit < 0)
                    break;

                if (++digits > maxDigits)
                    return false;

                value = value * (juce::uint64) base + (juce::uint64) digit;
            }

            if (digits == 0 || *p != ';')
                return false;

            ++p;
            // Only a character a string can hold: not zero, not a surrogate, within Unicode.
            return value >= 1 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
        }

        bool readAttributeValue()
        {
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            for (++p;;)
            {
                const auto c = *p;

                if (c == quote)
                {
                    ++p;
                    return true;
                }

                if (c == 0 || c == '<')
                    return false;

                if (c == '&')
                {
                    if (! readReference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }
        }

        /** A start tag from its '<': the name, attributes separated by white space, then "/>"
            or ">". Only white space may stand between them: the reader skips comments and
            processing instructions there. */
        bool readStartTag (Name& name, bool& isEmpty)
        {
            ++p;

            if (! readName (name))
                return false;

            for (;;)
            {
                const bool spaced = skipSpace();

                if (startsWith ("/>"))
                {
                    p += 2;
                    isEmpty = true;
                    return true;
                }

                if (*p == '>')
                {
                    ++p;
                    isEmpty = false;
                    return true;
                }

                Name attribute;

                if (! spaced || ! readName (attribute))
                    return false;

                skipSpace();

                if (*p != '=')
                    return false;

                ++p;
                skipSpace();

                if (! readAttributeValue())
                    return false;
            }
        }

        /** The document element with everything in it, from its '<'. Nesting is kept on a stack
            of its own, so that a deep document costs no recursion here either. */
        bool readElement()
        {
            std::vector<Name> open;

            for (;;)
            {
                // p is at the '<' of a start tag.
                if ((int) open.size() >= UntrustedXml::maxNesting)
                    return false;

                Name name;
                bool isEmpty = false;

                if (! readStartTag (name, isEmpty))
                    return false;

                if (! isEmpty)
                    open.push_back (name);

                if (open.empty())
                    return true;

                if (! readContentUpToStartTag (open))
                    return false;

                if (open.empty())
                    return true;
            }
        }

        /** The content of the innermost open element: text, references, comments, CDATA and
            processing instructions, and the end tags that close elements. Stops at the '<' of the
            next start tag, or just past the end tag that closes the last open element. */
        bool readContentUpToStartTag (std::vector<Name>& open)
        {
            for (;;)
            {
                const auto c = *p;

                if (c == 0)
                    return false;

                if (c == '&')
                {
                    if (! readReference())
                        return false;

                    continue;
                }

                if (c != '<')
                {
                    ++p;
                    continue;
                }

                if (startsWith ("</"))
                {
                    p += 2;
                    Name name;

                    if (! readName (name) || ! (name == open.back()))
                        return false;

                    skipSpace();

                    if (*p != '>')
                        return false;

                    ++p;
                    open.pop_back();

                    if (open.empty())
                        return true;
                }
                else
                {
                    auto section = skipIgnored();

                    if (section == Section::none)
                        section = skipSection ("<![CDATA[", "]]>");

                    if (section == Section::leftOpen)
                        return false;

                    if (section == Section::none)
                        return isNameStart (p[1]);
                }
            }
        }

        Text p;
    };
}

namespace UntrustedXml
{
    bool isSafeForReader (const juce::String& text)
    {
        return PlainDocument (text.getCharPointer()).read();
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        if (! isSafeForReader (text))
            return nullptr;

        // From the text itself: a reader given a file would open the files its document type names.
        return juce::XmlDocument (text).getDocumentElement();
    }
}
