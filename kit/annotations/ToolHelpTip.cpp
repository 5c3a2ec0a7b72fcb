/*
 * Draws a rounded help card with a bold title, a separator line and a word-wrapped body, and works
 * out the height the body needs at a given width. getHeightForWidth and paint wrap the body with
 * the same font at nearly the same width, so the host can size the component from the first before
 * it is painted. Theme changes only trigger a repaint.
 */
#include "kit/annotations/ToolHelpTip.h"

namespace
{
    // Geometry, in pixels.
    constexpr float bodyFontHeight = 11.0f;
    constexpr float titleFontHeight = 12.0f;
    constexpr int padding = 10;
    constexpr int minimumWrapWidth = 40;
    constexpr int bodyTop = 38;             // top of the body's first line box
    constexpr int bodyBottomPadding = 10;
    constexpr int heightAboveBody = 41;     // title, separator and gap, as measured for the height
    constexpr int titleHeight = 14;
    constexpr int separatorY = 30;
    constexpr float cornerSize = 8.0f;

    juce::Font bodyFont() { return juce::Font (juce::FontOptions (bodyFontHeight, juce::Font::plain)); }
}

ToolHelpTip::ToolHelpTip()
{
    // Passes every click, for itself and its children, to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
    Theme::addListener (this);
}

ToolHelpTip::~ToolHelpTip()
{
    Theme::removeListener (this);
}

void ToolHelpTip::setText (const juce::String& newTitle, const juce::String& newBody)
{
    title = newTitle;
    body = newBody;
    repaint();
}

int ToolHelpTip::getHeightForWidth (int width) const
{
    const auto font = bodyFont();
    // The wrap width never drops below 40 px: a width of 50 gives 30, raised to 40.
    const auto wrapWidth = (float) juce::jmax (width - 2 * padding, minimumWrapWidth);

    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (font, body, 0.0f, 0.0f, wrapWidth, juce::Justification::topLeft, 0.0f);
    const auto box = glyphs.getBoundingBox (0, -1, true);

    // An empty body lays out no glyphs, so only the fixed parts count: 41 + 10 = 51 px.
    const auto textHeight = box.getWidth() > 0.0f && box.getHeight() > 0.0f
                                ? box.getHeight() + font.getDescent()
                                : 0.0f;

    return (int) std::ceil (textHeight + (float) heightAboveBody + (float) bodyBottomPadding);
}

void ToolHelpTip::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (Theme::surface (1.0f));
    g.fillRoundedRectangle (r, cornerSize);

    g.setFont (juce::Font (juce::FontOptions (titleFontHeight).withStyle ("Bold")));
    g.setColour (Theme::accent());
    g.drawText (title, juce::Rectangle<float> ((float) padding, (float) padding, r.getWidth() - 2.0f * padding, (float) titleHeight),
                juce::Justification::centredLeft, false);

    g.setColour (Theme::shadow (1.0f));
    g.drawHorizontalLine (separatorY, 0.0f, r.getWidth());

    const auto font = bodyFont();
    juce::GlyphArrangement glyphs;
    // The baseline sits one ascent below bodyTop, so the first line's box starts at 38 px.
    glyphs.addJustifiedText (font, body, (float) padding, font.getAscent() + (float) bodyTop,
                             r.getWidth() - 2.0f * padding, juce::Justification::topLeft, 0.0f);
    g.setColour (Theme::textSecondary());
    glyphs.draw (g);
}

void ToolHelpTip::themeChanged()
{
    repaint();
}
