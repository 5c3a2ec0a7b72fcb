#include "kit/ChromePanel.h"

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
    if (style != none)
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
    setOpaque (style != none && cornerRadius <= 0.0f && Theme::palette().panelFill.isOpaque());
}
