#pragma once

#include <memory>
#include <juce_core/juce_core.h>

/*  XML from outside the program (a plug-in bundle's property list, a settings file that something
    else wrote, a feed's answer kept in the settings) is checked here before the framework's
    reader sees it. That reader recurses once per level of nesting and once per entity it expands,
    and it opens any file a document type names, so a hostile document could overflow its stack,
    expand an entity without end, or block on a pipe.
*/
namespace UntrustedXml
{
    /** The deepest nesting of elements a document may have; the property lists and settings this
        program reads stay far below it. */
    inline constexpr int maxNesting = 64;

    /** True when the framework's reader can take the text safely, whether it reads it from a
        string or from a file: elements nest no deeper than maxNesting, and a document type, if
        any, declares nothing of its own and names no file (a public identifier alone, as real
        property lists carry, is fine). Says nothing about whether the text is well-formed. */
    bool isSafeForReader (const juce::String& text);

    /** The document element of the text, or nullptr when the text is not safe for the reader or
        is not a well-formed document. Entities other than XML's own and numeric references are
        left unexpanded. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
}
