#include "kit/ChromePanel.h"

ChromePanel::ChromePanel (int initialStyle)
    : style (initialStyle)
{
    Theme::addListener (this);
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
    repaint();
}

void ChromePanel::setCornerRadius (float radius)
{
    cornerRadius = radius > 0.0f ? radius : 0.0f; // NaN fails the comparison too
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
    repaint();
}
