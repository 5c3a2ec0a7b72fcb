/*
 * Tests UntrustedXml, the check that decides whether text may reach the framework's XML reader,
 * from both sides. One table lists inputs that isSafeForReader must refuse and for which parse
 * must return null. Another lists plain documents that must pass, where parse must build a tree
 * equivalent to the one juce::parseXML builds from the same text. The helpers build inputs as
 * files would deliver them: markup repeated for size and depth, and UTF-16 bytes with a byte-order
 * mark in either order, decoded as the program decodes file bytes. The closing checks read values
 * out of parsed trees, so that decoding is tested and not only agreement.
 */
#include <gtest/gtest.h>
#include "settings/UntrustedXml.h"

namespace
{
    juce::String repeated (const char* text, int times)
    {
        return juce::String::repeatedString (text, times);
    }

    /** The text as the program reads it from a file of these bytes. */
    juce::String fromFileBytes (const std::vector<uint8_t>& bytes)
    {
        // The framework guesses the encoding from the leading bytes, so a byte-order mark decides
        // whether the data is read as UTF-8 or as UTF-16 in either byte order.
        return juce::String::createStringFromData (bytes.data(), (int) bytes.size());
    }

    // Builds the bytes of a UTF-16 file: a byte-order mark, then each code unit of the text in the
    // chosen byte order, with no terminator.
    std::vector<uint8_t> utf16 (const juce::String& text, bool bigEndian)
    {
        // The mark is fe ff for big-endian and ff fe for little-endian, which is what the
        // framework reads to pick the byte order.
        std::vector<uint8_t> bytes { bigEndian ? (uint8_t) 0xfe : (uint8_t) 0xff, bigEndian ? (uint8_t) 0xff : (uint8_t) 0xfe };
        const auto units = text.toUTF16();

        // Stepping the pointer moves one character at a time, so for a character outside the basic
        // plane the inner loop copies both of its units.
        for (auto p = units; ! p.isEmpty(); ++p)
        {
            // Characters beyond the basic plane take two units.
            for (auto* unit = p.getAddress(); unit != (p + 1).getAddress(); ++unit)
            {
                const auto u = (uint16_t) *unit;
                // For the unit 0x20ac, big-endian pushes 0x20 and then 0xac, and little-endian
                // pushes 0xac and then 0x20.
                bytes.push_back (bigEndian ? (uint8_t) (u >> 8) : (uint8_t) (u & 0xff));
                bytes.push_back (bigEndian ? (uint8_t) (u & 0xff) : (uint8_t) (u >> 8));
            }
        }

        return bytes;
    }

    // Shared prefix for the accepted cases, so the standard header is tested both alone and
    // encoded as UTF-16.
    const juce::String plistHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
}

// Each of these made the framework's reader overflow its stack, expand an entity without end,
// open a file, or read past the end of the text; none may reach it.
TEST (UntrustedXml, RefusesWhatTheReaderCannotTakeSoundly)
{
    // Each case pairs a description, shown when the case fails, with the text; the repeated cases
    // are large enough to exhaust depth or length if anything walked them without bound.
    const struct { const char* what; juce::String text; } cases[] = {
        { "an entity naming itself behind a '<' in the document type",
          "<!DOCTYPE plist <x> [<!ENTITY e \"&e;\">]><plist><dict><key>&e;</key></dict></plist>" },
        { "a file named behind a '<' in the document type",
          "<!DOCTYPE PROPERTIES <x> SYSTEM \"/some/file\"><PROPERTIES><VALUE name=\"a\" val=\"&v;\"/></PROPERTIES>" },
        { "an internal subset", "<!DOCTYPE a [<!ENTITY x \"&xx;\">]><a>&x;</a>" },
        { "an unknown entity skipped up to a later semicolon", "<r>" + repeated ("<a>&z</a>;", 200000) + "</r>" },
        { "a comment inside a start tag", "<r>" + repeated ("<a <!--/>-->>", 200000) + "</r>" },
        { "a comment with a quote inside a start tag", "<r><a <!--'-->>" + repeated ("<a>", 200000) + "<!--'-->></r>" },
        { "a processing instruction inside a start tag", "<r><a <?x?>></a></r>" },
        { "an unfinished hexadecimal reference at the end", "<a>&#x" },
        { "an unfinished hexadecimal reference with a digit", "<a>&#x1" },
        { "an unfinished decimal reference", "<a>&#12" },
        { "a reference without digits", "<a>&#x;</a>" },
        { "a reference to no character", "<a>&#0;</a>" },
        { "a reference to a surrogate", "<a>&#xd800;</a>" },
        { "a reference beyond Unicode", "<a>&#x110000;</a>" },
        { "more digits than the reader counts", "<a>&#x000000041;</a>" },
        { "a capitalised entity", "<a>&AMP;</a>" },
        { "an unfinished reference in an attribute", "<a b=\"&#x" },
        { "deep nesting", "<r>" + repeated ("<a>", 200000) },
        { "nesting one past the limit", repeated ("<a>", UntrustedXml::maxNesting) + "<b/>" + repeated ("</a>", UntrustedXml::maxNesting) },
        { "quoted tag ends", "<r>" + repeated ("<a b=\"/>\">", 200000) + "</r>" },
        { "an end tag of another element", "<a><b></a></b>" },
        { "an unclosed element", "<a><b/>" },
        { "text after the document element", "<a/>text" },
        { "a second document element", "<a/><b/>" },
        { "a space after '<'", "< a/>" },
        { "markup declarations in content", "<a><!ELEMENT a ANY></a>" },
        { "an attribute without a value", "<a b></a>" },
        { "an unquoted attribute value", "<a b=c></a>" },
        { "a '<' in an attribute value", "<a b=\"<\"></a>" },
        { "attributes without space between them", "<a b=\"1\"c=\"2\"/>" },
        { "a comment left open", "<a><!-- </a>" },
        { "a CDATA section left open", "<a><![CDATA[ </a>" },
        { "nothing", "" },
        { "white space only", " \n" },
        { "not XML", "bplist00\x01\x02" },
    };

    // Every case must fail both ways: the check refuses it, and parse, which is expected to apply
    // the same check, returns no tree.
    for (const auto& c : cases)
    {
        EXPECT_FALSE (UntrustedXml::isSafeForReader (c.text)) << c.what;
        EXPECT_EQ (UntrustedXml::parse (c.text), nullptr) << c.what;
    }
}

// What property lists and settings files really hold reads as the framework reads it.
TEST (UntrustedXml, ReadsPlainDocumentsAsTheFrameworkDoes)
{
    const juce::String dict = "<plist version=\"1.0\"><dict><key>CFBundleShortVersionString</key><string>1.4.0</string></dict></plist>";
    // Holds the escaped entities, control-character references, a two-byte UTF-8 character in an
    // attribute and an element nested inside a value, to cover what a settings file can hold.
    const auto settings = juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                  "  <VALUE name=\"manager.themeMode\" val=\"dark\"/>\n"
                                  "  <VALUE name=\"odd\" val=\"&lt;a b=&quot;c&quot;&gt;&amp;&#1;&#2;&#31;&#9;&#13;&#10;\xc3\xa9\"/>\n"
                                  "  <VALUE name=\"nested\"><Versions><Version id=\"1\"/></Versions></VALUE>\n"
                                  "</PROPERTIES>\n");

    // Each accepted case sits next to a refused one: comments, CDATA and quoted values that hold
    // '<' or '>', nesting one level under the limit, and a document type with no subset.
    const struct { const char* what; juce::String text; } cases[] = {
        { "the standard property-list header", plistHeader + dict },
        { "the older property-list header",
          "<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"file://localhost/System/Library/DTDs/PropertyList.dtd\">\n" + dict },
        { "a settings file as the framework writes it", settings },
        { "comments holding '<' and '>'", "<!-- <a> -->" + plistHeader.fromFirstOccurrenceOf ("?>", false, false)
                                          + "<!-- x > y --><plist><!-- <dict> --><dict/><!--<-->\n</plist><!-- > -->" },
        { "CDATA", "<a><![CDATA[<b>&amp;</b> ]] > ]]><![CDATA[]]>text</a>" },
        { "attribute values holding '>' and '/>'", "<a b=\"x > y\" c='/>' d=\"'\" e='\"'><f g = \"/>\" /></a>" },
        { "processing instructions", "<?xml version=\"1.0\"?><?style a <b>?><a><?pi <c>?>x</a><?after?>" },
        { "character references", "<a b=\"&#233;&#x1F39B;\">&#65;&#x42;&#x10FFFF;&#0000000067;&#x0000044; &lt;&gt;&amp;&quot;&apos;</a>" },
        { "white space around names and values", "<a\n\tb\r\n=\n'1'\n></a\n>" },
        { "nesting at the limit", repeated ("<a>", UntrustedXml::maxNesting - 1) + "<b/>" + repeated ("</a>", UntrustedXml::maxNesting - 1) },
        { "a document type without any identifier", "<!DOCTYPE a><a/>" },
        { "names of every kind of ASCII character", "<_a:b-c.1 x_y:z-1.2=\"\"/>" },
        { "UTF-8 with a byte-order mark", fromFileBytes ({ 0xef, 0xbb, 0xbf, '<', 'a', '>', 0xc3, 0xa9, '<', '/', 'a', '>' }) },
        { "UTF-16, little-endian", fromFileBytes (utf16 (plistHeader + dict, false)) },
        { "UTF-16, big-endian", fromFileBytes (utf16 (juce::String::fromUTF8 ("<a b=\"\xe2\x82\xac\">x</a>"), true)) },
    };

    for (const auto& c : cases)
    {
        // ASSERT stops the test at the first case that fails, so the dereferences below never see
        // a null tree.
        ASSERT_TRUE (UntrustedXml::isSafeForReader (c.text)) << c.what;
        const auto ours = UntrustedXml::parse (c.text);
        const auto framework = juce::parseXML (c.text);
        ASSERT_NE (ours, nullptr) << c.what;
        ASSERT_NE (framework, nullptr) << c.what;
        // Passing false means attribute order counts too, so the two trees must match attribute by
        // attribute in sequence.
        EXPECT_TRUE (ours->isEquivalentTo (framework.get(), false)) << c.what;
    }

    // Parses the little-endian UTF-16 plist again to show that the decoded tree holds the expected
    // value, not just the same tree the framework built.
    const auto plist = UntrustedXml::parse (fromFileBytes (utf16 (plistHeader + dict, false)));
    ASSERT_NE (plist, nullptr);
    EXPECT_EQ (plist->getChildByName ("dict")->getChildByName ("string")->getAllSubText(), "1.4.0");

    const auto references = UntrustedXml::parse ("<a b=\"&#233;&#x1F39B;\">&#65;&#x42; &lt;&gt;&amp;&quot;&apos;</a>");
    ASSERT_NE (references, nullptr);
    // Decimal 233 and hexadecimal 1F39B must come out as those code points in UTF-8, two bytes and
    // four bytes.
    EXPECT_EQ (references->getStringAttribute ("b"), juce::String::fromUTF8 ("\xc3\xa9\xf0\x9f\x8e\x9b"));
    // 65 and 0x42 give "AB", the literal space stays, and the five predefined entities give <, >,
    // &, " and '.
    EXPECT_EQ (references->getAllSubText(), "AB <>&\"'");
}
