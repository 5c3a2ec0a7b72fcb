#pragma once

#include <juce_core/juce_core.h>

/*  Text that comes from outside the program (a feed's answer, a file inside a plug-in bundle, the
    settings file) is checked here before the framework's readers see it: those readers assume
    well-formed UTF-8 and documents of sane depth, and misbehave on anything else.
*/
namespace cvn
{
    /** True when the text holds well-formed UTF-8 (a string built from arbitrary bytes may not). */
    bool isWellFormedText (const juce::String& text);

    /** Parses JSON from outside the program into result; false, with result void, when the text is
        malformed, not well-formed UTF-8 or nested too deeply. Numbers of any length are read: an
        integer too large for 64 bits comes back as a double. The text ends at its first zero
        character, as it does for every other string operation. */
    bool parseUntrustedJson (const juce::String& text, juce::var& result);
}
