#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "app/ViewPixels.h"
#include "kit/Theme.h"
#include "kit/annotations/PanelRows.h"

namespace rackhold::test
{
    /** Checks a panel whose list overflows in the dark palette, then after a change to the light
        one: its scroll bar holds the theme's thumb colour, and a rendering shows it in the thumb
        (the list scrolled to the top, the pointer elsewhere). */
    inline void expectThumbInTheThemeInk (juce::Component& panel, juce::Viewport& viewport, const juce::String& snapshotStem)
    {
        auto& bar = viewport.getVerticalScrollBar();
        ASSERT_TRUE (bar.isVisible());
        const auto barArea = panel.getLocalArea (&viewport, bar.getBounds());
        const juce::Point<int> thumb (barArea.getCentreX(), barArea.getY() + 6);

        for (const auto mode : { Theme::ThemeMode::dark, Theme::ThemeMode::light })
        {
            Theme::setMode (mode);
            const auto name = mode == Theme::ThemeMode::dark ? "dark" : "light";
            EXPECT_EQ (bar.findColour (juce::ScrollBar::thumbColourId), Theme::scrollbarThumb()) << name;

            const auto image = renderComponent (panel, snapshotStem + name);
            EXPECT_TRUE (coloursNear (image.getPixelAt (thumb.x, thumb.y),
                                      Theme::panelFill().overlaidWith (Theme::scrollbarThumb()))) << name;
        }
    }
}
