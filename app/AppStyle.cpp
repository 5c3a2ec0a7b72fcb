/*
 * Gives the application one look-and-feel whose colours follow the theme. The constructor copies
 * the palette's text, tooltip and scroll-bar colours into the framework's colour table and
 * registers for theme changes. Every button background is painted from buttonFill and buttonShape.
 * On a theme change the colours are copied again and every top-level window is repainted, so open
 * windows redraw in the new palette.
 */
#include "app/AppStyle.h"

namespace manager
{
    namespace
    {
        // Ink shades laid over the surface for hovered and pressed buttons; the pressed shade is
        // the stronger, so a press reads above a hover.
        constexpr float hoverInkAlpha = 0.05f;
        constexpr float pressedInkAlpha = 0.11f;
        constexpr float disabledShadowLevel = 2.0f;
    }

    AppStyle::AppStyle()
    {
        applyThemeColours();
        Theme::addListener (this);
    }

    AppStyle::~AppStyle()
    {
        Theme::removeListener (this);
    }

    void AppStyle::applyThemeColours()
    {
        setColour (juce::TextButton::textColourOffId, Theme::textPrimary());
        setColour (juce::TextButton::textColourOnId, Theme::textOnAccent());
        setColour (juce::TooltipWindow::backgroundColourId, Theme::surface (1.0f));
        setColour (juce::TooltipWindow::textColourId, Theme::textPrimary());
        setColour (juce::ScrollBar::thumbColourId, Theme::scrollbarThumb());
    }

    juce::Colour AppStyle::buttonFill (bool enabled, bool highlighted, bool down)
    {
        const auto base = Theme::surface (1.0f);

        // The checks run disabled, then down, then highlighted, so a disabled button never shows a
        // hover or press shade and a pressed one ignores hover.
        if (! enabled)
            return base.overlaidWith (Theme::shadow (disabledShadowLevel));

        if (down)
            return base.overlaidWith (Theme::ink().withAlpha (pressedInkAlpha));

        if (highlighted)
            return base.overlaidWith (Theme::ink().withAlpha (hoverInkAlpha));

        return base;
    }

    juce::Rectangle<float> AppStyle::buttonShape (juce::Rectangle<int> localBounds)
    {
        // reduced() clamps the size at zero, so a 1-pixel button never gets a negative shape.
        return localBounds.toFloat().reduced (0.5f);
    }

    void AppStyle::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
    {
        const auto r = buttonShape (button.getLocalBounds());

        g.setColour (buttonFill (button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
        g.fillRoundedRectangle (r, buttonCornerSize);

        g.setColour (Theme::outline());
        g.drawRoundedRectangle (r, buttonCornerSize, 1.0f);
    }

    void AppStyle::themeChanged()
    {
        applyThemeColours();

        // Walks the windows from the last index down, fetching each by index and skipping a null
        // result.
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i))
                window->repaint();
    }
}
