#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "app/ViewPixels.h"
#include "kit/Theme.h"
#include "kit/annotations/PanelRows.h"

namespace rackhold::test
{
    /** A host's look whose scroll bars are 18 pixels thick, against the framework's 8. */
    struct WideScrollBarLook : juce::LookAndFeel_V4
    {
        int getDefaultScrollbarWidth() override  { return 18; }
    };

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

    /** Checks that a panel's list is as wide as its viewport shows it: the viewport's width, less
        the scroll bar while it is shown, with the bar beside the list. */
    inline void expectListBesideTheBar (juce::Viewport& viewport, juce::Component& list, bool barShown, const juce::String& when)
    {
        auto& bar = viewport.getVerticalScrollBar();
        const auto visibleWidth = viewport.getWidth() - (barShown ? viewport.getScrollBarThickness() : 0);
        EXPECT_EQ (bar.isVisible(), barShown) << when;
        EXPECT_EQ (viewport.getMaximumVisibleWidth(), visibleWidth) << when;
        EXPECT_EQ (list.getWidth(), visibleWidth) << when;

        if (barShown)
        {
            EXPECT_EQ (bar.getX(), visibleWidth) << when;
        }
    }

    /** Checks, in a rendering, the right end of a row background that spans top ... bottom (its
        full row, image coordinates): filled up to 4 pixels before rightEdge, the 4-pixel margin
        showing what lies outside the row, and rounded corners. */
    inline void expectRowEndsAt (const juce::Image& image, int rightEdge, int top, int bottom,
                                 juce::Colour rowFill, juce::Colour outside)
    {
        const auto middle = (top + bottom) / 2;
        EXPECT_TRUE (coloursNear (image.getPixelAt (rightEdge - 5, middle), rowFill)) << "last column of the row";

        for (int x = rightEdge - 4; x < rightEdge; ++x)
            EXPECT_TRUE (coloursNear (image.getPixelAt (x, middle), outside)) << "margin at " << x;

        EXPECT_TRUE (coloursNear (image.getPixelAt (rightEdge - 5, top + 2), outside)) << "top right corner";
        EXPECT_TRUE (coloursNear (image.getPixelAt (rightEdge - 5, bottom - 3), outside)) << "bottom right corner";
    }

    /** Checks that a rendering shows the icon whole within bounds, as drawPanelIcon draws it there
        at that opacity over the background. */
    inline void expectIconAt (const juce::Image& image, const juce::Drawable& icon, juce::Rectangle<int> bounds,
                              float opacity, juce::Colour background)
    {
        const auto reference = renderWith (bounds.getRight(), bounds.getBottom(), "panel-icon-reference",
                                           [&] (juce::Graphics& g)
        {
            g.fillAll (background);
            drawPanelIcon (g, icon, bounds.toFloat(), opacity);
        });

        int differing = 0;

        for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
            for (int x = bounds.getX(); x < bounds.getRight(); ++x)
                differing += coloursNear (image.getPixelAt (x, y), reference.getPixelAt (x, y), 2) ? 0 : 1;

        EXPECT_EQ (differing, 0) << "icon at " << bounds.toString();
    }
}
