#pragma once

#include <memory>
#include <juce_core/juce_core.h>

/*  XML from outside the program (a plug-in bundle's property list, the settings file, which any
    program can write) is checked here before the framework's reader sees it, and that reader only
    ever reads it from memory. The reader recurses once per level of nesting, expands entities that
    a document declares (one naming itself expands without end), opens any file a document type
    names when it reads from a file, and steps over the end of its text on an unfinished character
    reference. It reads a plain well-formed document soundly, so only such a document reaches it.
*/
namespace UntrustedXml
{
    /** The deepest nesting of elements a document may have; the property lists and settings this
        program reads stay far below it. */
    inline constexpr int maxNesting = 64;

    /** True when the text is a well-formed document of the plain kind the framework's reader takes
        soundly: elements with attributes and text, comments, CDATA sections and processing
        instructions, nested at most maxNesting deep; references only to XML's five own entities
        and complete numeric references to characters; a document type, if any, without a subset
        of its own (it is never read); element and attribute names of ASCII letters, digits and
        "_:.-"; nothing but white space, comments and processing instructions around the document
        element. Anything else is refused, whatever the reader might have made of it. */
    bool isSafeForReader (const juce::String& text);

    /** The document element of the text, read from memory, or nullptr when the text is not a
        document isSafeForReader accepts. A file is read once and decoded with OutsideText::decode
        first, so that the text checked is the text parsed and the reader opens nothing. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
}
