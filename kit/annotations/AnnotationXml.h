#pragma once

#include <juce_core/juce_core.h>

/** Float arrays in the annotation XML form: the values' little-endian IEEE-754 bytes in JUCE's
    own base-64 block form ("<byte count>.<characters>"). The document itself is written and read
    by AnnotationModel::toXml and AnnotationModel::fromXml.
*/

/** The "version" the writer stamps on the root element (the reader does not look at it). */
constexpr int annotationXmlVersion = 6;

/** Encodes the values as a base-64 block. */
juce::String floatsToBase64 (const juce::Array<float>& values);

/** Decodes a base-64 block into whole floats (1 to 3 trailing bytes are ignored).

    Text without a full stop, or whose byte count before the full stop is not a plain
    non-negative number that the characters after it can actually carry, reads as an empty array:
    the count is never trusted to size memory on its own.
*/
juce::Array<float> floatsFromBase64 (const juce::String& text);
