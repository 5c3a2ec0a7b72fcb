#include "kit/ChromePanel.h"

namespace
{
    /** The opaque panel fill with the sheen blended over it, computed with the renderer's own
        pixel arithmetic, so that one fill gives exactly the pixels of the two. */
    juce::Colour fillUnderSheen()
    {
        auto pixel = Theme::panelFill().getPixelARGB();
        pixel.blend (Theme::sheen().withMultipliedAlpha (Theme::sheenAlpha()).getPixelARGB());
        pixel.unpremultiply();
        return juce::Colour (pixel.getRed(), pixel.getGreen(), pixel.getBlue(), pixel.getAlpha());
    }
}

ChromePanel::ChromePanel (int initialStyle)
    : style (initialStyle)
{
    Theme::addListener (this);
    updateOpacity();
}

ChromePanel::~ChromePanel()
{
    Theme::removeListener (this);
}

void ChromePanel::setStyle (int newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    updateOpacity();
    repaint();
}

void ChromePanel::setCornerRadius (float radius)
{
    cornerRadius = radius > 0.0f ? radius : 0.0f; // NaN fails the comparison too
    updateOpacity();
    repaint();
}

void ChromePanel::paint (juce::Graphics& g)
{
    if (coversEveryPixel() && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
    {
        // Every pixel of an opaque square panel gets the same two blends, so one fill of their
        // result paints the same pixels at half the cost (the sheen covers the whole page).
        g.setColour (style == sheen ? fillUnderSheen() : Theme::panelFill());
        g.fillRect (getLocalBounds());
    }
    else if (style != none)
    {
        const auto bounds = getLocalBounds().toFloat();
        juce::Path shape;

        if (cornerRadius > 0.0f)
            shape.addRoundedRectangle (bounds, cornerRadius);
        else
            shape.addRectangle (bounds);

        Theme::fillPanel (g, shape);

        if (style == sheen)
            Theme::fillSheen (g, shape);
    }

    paintContent (g);
}

void ChromePanel::themeChanged()
{
    updateOpacity();
    repaint();
}

void ChromePanel::updateOpacity()
{
    // A square panel with an opaque fill covers every one of its pixels; saying so lets the
    // framework skip painting whatever lies beneath it (the window's glow, mostly).
    setOpaque (coversEveryPixel());
}

bool ChromePanel::coversEveryPixel() const
{
    return style != none && cornerRadius <= 0.0f && Theme::palette().panelFill.isOpaque();
}
