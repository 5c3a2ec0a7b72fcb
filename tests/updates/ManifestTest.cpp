/*
 * Tests cvn::parseManifest and the version helpers it pairs with, using JSON text for a full
 * release, for every failure path, for members of the wrong type, for deeply nested or oversized
 * input, for malformed UTF-8 and for a multi-megabyte value. Each test builds text, often through
 * the helpers in the anonymous namespace. It parses that text for one platform and a current
 * version, then checks the returned fields, the error text, isValid and updateAvailable. The
 * failure cases also fix which header fields are already filled when an error is reported, so the
 * order in which the parser reads members is part of what is checked.
 */
#include <gtest/gtest.h>
#include "updates/Manifest.h"
#include "updates/VersionOrder.h"

namespace
{
    // The windows block carries every member and a size beyond 32 bits. The mac block has only a
    // version, so a mac query can get its installer only from the root installer map.
    const juce::String fullManifest = R"({
        "product": "glintscope", "kind": "plugin", "name": "Glintscope",
        "notes_url": "https://example.test/notes",
        "installer": { "windows": "zip", "mac": "pkg" },
        "platforms": {
            "windows": {
                "version": "1.4.0", "url": "https://example.test/g.zip", "sha256": "abc123",
                "notes_markdown_url": "https://example.test/notes.md",
                "size": 123456789012, "formats": ["VST3", "CLAP"]
            },
            "mac": { "version": "9.9.9" }
        }
    })";

    // Wraps the given members into a windows block that always has version "2.0", under a root
    // notes_url of "root-notes". The comma is added only for non-empty members, so "" still gives
    // valid JSON, and `"size": 5` gives `{ "notes_url": "root-notes", "platforms": { "windows": {
    // "version": "2.0", "size": 5 } } }`.
    juce::String withWindowsBlock (const juce::String& members)
    {
        return R"({ "notes_url": "root-notes", "platforms": { "windows": { "version": "2.0")"
               + juce::String (members.isEmpty() ? "" : ", ") + members + " } } }";
    }

    // nested (3, "1") gives "[[[1]]]". With no inner text the result is only empty arrays nested
    // depth deep.
    juce::String nested (int depth, const juce::String& inner = {})
    {
        return juce::String::repeatedString ("[", depth) + inner + juce::String::repeatedString ("]", depth);
    }
}

TEST (ParseManifest, ReadsEveryFieldForThePlatform)
{
    // The current version "1.3" is lower than "1.4.0", so an update is expected.
    const auto info = cvn::parseManifest (fullManifest, "windows", "1.3");

    EXPECT_TRUE (info.isValid());
    EXPECT_TRUE (info.updateAvailable);
    EXPECT_EQ (info.product, "glintscope");
    EXPECT_EQ (info.kind, "plugin");
    EXPECT_EQ (info.name, "Glintscope");
    EXPECT_EQ (info.platform, "windows");
    EXPECT_EQ (info.currentVersion, "1.3");
    EXPECT_EQ (info.latestVersion, "1.4.0");
    EXPECT_EQ (info.url, "https://example.test/g.zip");
    EXPECT_EQ (info.notesUrl, "https://example.test/notes");
    EXPECT_EQ (info.notesMarkdownUrl, "https://example.test/notes.md");
    EXPECT_EQ (info.sha256, "abc123");
    // The installer is looked up in the root installer map by platform name, not in the platform
    // block.
    EXPECT_EQ (info.installer, "zip");
    EXPECT_EQ (info.error, "");
    // 123456789012 does not fit in 32 bits, so this checks that size is read as a 64-bit value.
    EXPECT_EQ (info.size, 123456789012LL);
    EXPECT_EQ (info.formats, juce::StringArray ({ "VST3", "CLAP" }));

    // "1.4.0" is not newer than "1.4", while an empty current version always reports the published
    // one as an update.
    EXPECT_FALSE (cvn::parseManifest (fullManifest, "windows", "1.4").updateAvailable);
    EXPECT_TRUE (cvn::parseManifest (fullManifest, "windows", "").updateAvailable);
    EXPECT_EQ (cvn::parseManifest (fullManifest, "mac", "").installer, "pkg");
}

TEST (ParseManifest, ReportsEachFailureWithWhatWasReadBefore)
{
    // headerRead tells whether product, kind, name and notes_url must already hold the header's
    // values when the error is reported.
    struct Case { juce::String text; juce::String platform; const char* error; bool headerRead; };
    const juce::String header = R"("product": "p", "kind": "k", "name": "n", "notes_url": "u")";

    // Anything that is not a JSON object gives the parse error. An object whose "platforms" is
    // missing, not an object, or spelled with different case has no platforms block. A platforms
    // object without an object under the exact platform key has no release, and the platform name
    // is appended to that message even when empty.
    const Case cases[] = {
        { "", "windows", "Could not parse the update manifest", false },
        { "   ", "windows", "Could not parse the update manifest", false },
        { "[1, 2]", "windows", "Could not parse the update manifest", false },
        { "42", "windows", "Could not parse the update manifest", false },
        { "\"text\"", "windows", "Could not parse the update manifest", false },
        { "not json", "windows", "Could not parse the update manifest", false },
        { "{ \"product\": ", "windows", "Could not parse the update manifest", false },
        { "{" + header + "}", "windows", "Update manifest has no platforms block", true },
        { "{" + header + ", \"platforms\": [] }", "windows", "Update manifest has no platforms block", true },
        { "{" + header + ", \"platforms\": [{ \"windows\": {} }] }", "windows", "Update manifest has no platforms block", true },
        { "{" + header + ", \"platforms\": \"windows\" }", "windows", "Update manifest has no platforms block", true },
        { "{" + header + ", \"Platforms\": { \"windows\": {} } }", "windows", "Update manifest has no platforms block", true },
        { "{" + header + ", \"platforms\": { \"mac\": {} } }", "windows", "No release published for platform: windows", true },
        { "{" + header + ", \"platforms\": { \"Windows\": {} } }", "windows", "No release published for platform: windows", true },
        { "{" + header + ", \"platforms\": { \"windows\": \"1.0\" } }", "windows", "No release published for platform: windows", true },
        { "{" + header + ", \"platforms\": { \"windows\": null } }", "windows", "No release published for platform: windows", true },
        { "{" + header + ", \"platforms\": { \"windows\": [{ \"version\": \"1\" }] } }", "windows", "No release published for platform: windows", true },
        { "{" + header + ", \"platforms\": { \"windows\": {} } }", "", "No release published for platform: ", true },
    };

    for (const auto& c : cases)
    {
        // The platform and the current version "1.0" must be echoed back even on failure.
        const auto info = cvn::parseManifest (c.text, c.platform, "1.0");
        SCOPED_TRACE (c.text.toStdString());
        EXPECT_EQ (info.error, c.error);
        EXPECT_FALSE (info.isValid());
        EXPECT_FALSE (info.updateAvailable);
        EXPECT_EQ (info.platform, c.platform);
        EXPECT_EQ (info.currentVersion, "1.0");
        EXPECT_EQ (info.product, c.headerRead ? "p" : "");
        EXPECT_EQ (info.kind, c.headerRead ? "k" : "");
        EXPECT_EQ (info.name, c.headerRead ? "n" : "");
        EXPECT_EQ (info.notesUrl, c.headerRead ? "u" : "");
        // Every failure comes before the version is read, so latestVersion stays empty.
        EXPECT_EQ (info.latestVersion, "");
    }
}

TEST (ParseManifest, BlockWithoutVersionIsInvalidWithoutError)
{
    // The rest of the block is still read, so url gets "x", yet the missing version makes isValid
    // false with no error text.
    const auto info = cvn::parseManifest (R"({ "platforms": { "windows": { "url": "x" } } })", "windows", "");
    EXPECT_EQ (info.error, "");
    EXPECT_EQ (info.latestVersion, "");
    EXPECT_EQ (info.url, "x");
    EXPECT_FALSE (info.isValid());
    EXPECT_FALSE (info.updateAvailable);
}

TEST (ParseManifest, PlatformNotesUrlReplacesTheRootOnlyWhenPresent)
{
    struct Case { const char* members; const char* notesUrl; };
    // A notes_url in the block replaces the root one whenever the key is present, even as "" or
    // null, and null reads as empty text.
    for (const auto& c : { Case { "", "root-notes" },
                           Case { R"("notes_url": "block-notes")", "block-notes" },
                           Case { R"("notes_url": "")", "" },
                           Case { R"("notes_url": null)", "" } })
        EXPECT_EQ (cvn::parseManifest (withWindowsBlock (c.members), "windows", "").notesUrl,
                   juce::String (c.notesUrl)) << c.members;
}

TEST (ParseManifest, MembersOfTheWrongTypeGiveWellDefinedValues)
{
    struct Case { const char* members; juce::int64 size; juce::StringArray formats; };
    // formats is taken only from an array, and its elements are turned to text, so true becomes
    // "1". size accepts numbers and numeric strings, reading a leading number such as "2.5e3
    // bytes" as 2500. Text that is not a number, infinite values and vanishing exponents give 0,
    // and fractions are cut toward zero. Values outside 64 bits come back as 9200000000000000000
    // or its negative.
    const Case cases[] = {
        { "", 0, {} },
        { R"("formats": "VST3")", 0, {} },
        { R"("formats": {"a": "VST3"})", 0, {} },
        { R"("formats": [1, true, "AU"])", 0, { "1", "1", "AU" } },
        { R"("size": "2048")", 2048, {} },
        { R"("size": "lots")", 0, {} },
        { R"("size": 1.5e300)", 9200000000000000000LL, {} },
        { R"("size": -1.5e300)", -9200000000000000000LL, {} },
        { R"("size": "1e999")", 0, {} },                       // infinite
        { R"("size": "1e55555555550")", 0, {} },               // infinite, however long the exponent
        { R"("size": "-25e-55555555550")", 0, {} },
        { R"("size": "2.5e3 bytes")", 2500, {} },
        { R"("size": "-9223372036854775808")", -9200000000000000000LL, {} },
        { R"("size": {"bytes": 5})", 0, {} },
        { R"("size": [5])", 0, {} },
        { R"("size": null)", 0, {} },
        { R"("size": 999999999999999999)", 999999999999999999LL, {} },
        // Numbers of any length are read; what does not fit in 64 bits saturates.
        { R"("size": 1234567890123456789)", 1234567890123456789LL, {} },
        { R"("size": 9223372036854775807)", 9223372036854775807LL, {} },
        { R"("size": 9223372036854775808)", 9200000000000000000LL, {} },
        { R"("size": -9223372036854775809)", -9200000000000000000LL, {} },
        { R"("size": 123456789012345678901234567890)", 9200000000000000000LL, {} },
        { R"("size": 000000000000000000000000000042)", 42, {} },
        { R"("size": 12345678901234567890e-10)", 1234567890, {} },
        { R"("size": 99999999999999999999.5)", 9200000000000000000LL, {} },
        { R"("size": 2048.12345678901234567890123)", 2048, {} },
        { R"("size": 0.12345678901234567890123)", 0, {} },
        { R"("size": 1e99999999999)", 0, {} },                 // infinite
        { R"("size": 25e-99999999999)", 0, {} },
        { R"("size": 5, "build": 123456789012345678901234567890e1)", 5, {} },
    };

    // Wrong types never produce an error here; they only produce the values listed.
    for (const auto& c : cases)
    {
        const auto info = cvn::parseManifest (withWindowsBlock (c.members), "windows", "");
        SCOPED_TRACE (c.members);
        EXPECT_EQ (info.error, "");
        EXPECT_EQ (info.size, c.size);
        EXPECT_EQ (info.formats, c.formats);
    }

    // Numbers used as text are read as their text, and an installer given as an array yields "".
    // "2" is still compared as newer than the current "1".
    const auto numbers = cvn::parseManifest (R"({ "product": 7, "installer": [{ "windows": "zip" }],
        "platforms": { "windows": { "version": 2, "url": false } } })", "windows", "1");
    EXPECT_EQ (numbers.product, "7");
    EXPECT_EQ (numbers.latestVersion, "2");
    EXPECT_EQ (numbers.url, "0");        // the framework's text of false
    EXPECT_EQ (numbers.installer, "");
    EXPECT_TRUE (numbers.updateAvailable);
}

TEST (ParseManifest, HostileDocumentsGiveTheParseError)
{
    // Puts the value under "extra", ahead of a platforms block that is valid on its own, so any
    // failure can only come from that value.
    const auto manifestAround = [] (const juce::String& value)
    {
        return R"({ "extra": )" + value + R"(, "platforms": { "windows": { "version": "1.0" } } })";
    };

    // These are arrays or objects nested 100000 deep (one of them left unclosed), lone minus
    // signs, and a zero byte inside the text.
    const juce::String hostile[] = {
        nested (100000),
        nested (100000, "{"),
        manifestAround (nested (100000)),
        manifestAround (juce::String::repeatedString (R"({"a":)", 100000) + "1" + juce::String::repeatedString ("}", 100000)),
        // A minus sign without digits: the reader takes whatever follows it as a digit, even the
        // end of the text, and goes on reading past it.
        manifestAround ("-"),
        manifestAround ("[- x]"),
        "[ -",
        // Bytes after a zero byte are not text, yet they reach the reader behind such a sign.
        juce::String::fromUTF8 ("[-\0" "99999999999999999999999999]", 30),
    };

    // Each of these must end in the parse error rather than in a partly read manifest.
    for (const auto& text : hostile)
        EXPECT_EQ (cvn::parseManifest (text, "windows", "").error, "Could not parse the update manifest")
            << text.substring (0, 80);

    // Moderate nesting, brackets, and long digit runs in strings or numbers are ordinary manifests;
    // numbers beyond the reader's accumulators reach it in a form it reads without overflow.
    for (const auto& text : { manifestAround (nested (40, "1")),
                              manifestAround (R"("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"")"),
                              manifestAround (R"("99999999999999999999999999")"),
                              manifestAround ("99999999999999999999"),
                              manifestAround ("-99999999999999999999.5"),
                              manifestAround ("[1e2147483648, -1E-2147483649, 0e99999999999, "
                                              + juce::String::repeatedString ("7", 5000) + "]"),
                              manifestAround ("- " + juce::String::repeatedString ("9", 400) + ".5e-300") })
    {
        // Each of these must parse to a valid manifest with version "1.0".
        const auto info = cvn::parseManifest (text, "windows", "");
        EXPECT_TRUE (info.isValid()) << text.substring (0, 80) << ": " << info.error;
    }

    // Version parts beyond 32 bits still compare, so 99999999999999999999.1 counts as newer than
    // 4294967295.0.
    const auto huge = cvn::parseManifest (R"({ "platforms": { "windows": { "version": "99999999999999999999.1" } } })",
                                          "windows", "4294967295.0");
    EXPECT_TRUE (huge.isValid());
    EXPECT_TRUE (huge.updateAvailable);

    // A version made only of dots still counts as present for isValid, but it is not newer than
    // "1.0".
    const auto dots = cvn::parseManifest (R"({ "platforms": { "windows": { "version": "....." } } })", "windows", "1.0");
    EXPECT_TRUE (dots.isValid());
    EXPECT_FALSE (dots.updateAvailable);
}

// Bytes that are not UTF-8 (a stray continuation byte, as a fuzzer found) made the framework's
// string operations read past the text's end; they are refused as unparsable instead.
TEST (ParseManifest, MalformedUtf8IsRefusedNotRead)
{
    // The text ends in a lone byte 0x85 after a run of tabs. The second string puts the same byte
    // inside the version value.
    const char tabsThenStrayByte[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\x85";
    const char inVersion[] = "{ \"platforms\": { \"windows\": { \"version\": \"\t\x85\" } } }";

    for (const char* bytes : { tabsThenStrayByte, inVersion })
    {
        const auto text = juce::String::fromUTF8 (bytes, (int) strlen (bytes));
        EXPECT_EQ (cvn::parseManifest (text, "windows", "1.0").error, "Could not parse the update manifest");
        // The version helpers get the same bytes and must treat them as older than "1.0", never as
        // an update.
        EXPECT_EQ (cvn::compareVersions (text, "1.0"), -1);
        EXPECT_FALSE (cvn::isNewer (text, "1.0"));
    }
}

TEST (ParseManifest, ManyMegabytesStillParse)
{
    // The name is 8 MiB of "x", which checks that size alone does not make the parser refuse a
    // document.
    const auto bigName = juce::String::repeatedString ("x", 8 * 1024 * 1024);
    const auto info = cvn::parseManifest (R"({ "name": ")" + bigName + R"(", "platforms": { "windows": { "version": "1" } } })",
                                          "windows", "");
    EXPECT_TRUE (info.isValid());
    // The name must come back at its full length, with nothing cut off.
    EXPECT_EQ (info.name.length(), bigName.length());
}
