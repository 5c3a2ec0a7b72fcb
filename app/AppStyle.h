#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"

namespace manager
{
    /** The application's look-and-feel: the framework's V4 look with the theme's text, tooltip
        and scroll-bar colours, and one button background for every text button. Follows theme
        changes by itself. */
    class AppStyle : public juce::LookAndFeel_V4,
                     public Theme::Listener
    {
    public:
        AppStyle();
        ~AppStyle() override;

        /** Draws the theme's surface with a hover, pressed or disabled shade and a thin outline.
            The colour argument is ignored, so a button's own background colour has no effect. */
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        /** Takes the new colours and repaints every top-level window, so open windows change at
            once. */
        void themeChanged() override;

        /** Sets the framework colours that come from the theme, from the current palette. */
        void applyThemeColours();

        /** The fill of a button in the given state, for the current palette. */
        static juce::Colour buttonFill (bool enabled, bool highlighted, bool down);

        /** Where a button's background goes: its bounds inset by half a pixel, never negative. */
        static juce::Rectangle<float> buttonShape (juce::Rectangle<int> localBounds);

        static constexpr float buttonCornerSize = 8.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppStyle)
    };
}
