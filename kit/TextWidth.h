#pragma once

#include <juce_graphics/juce_graphics.h>

/** The width of text laid out on one line in the font, whitespace included: what the kit measures
    when it fits a text to a box or makes room for a label. */
inline float textLineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
