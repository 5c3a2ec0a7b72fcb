/*
 * Tests the application's look-and-feel against the theme. The checks cover five colours that
 * follow each mode change and the operating system's switch, the fill buttonFill picks for every
 * enabled, hover and press state, and button drawing with an inset rounded shape and an outline. A
 * mode change must also repaint each top-level window. Tests change the mode with Theme::setMode
 * and use osSwitchesTo from ThemeFixture to play the system's dark/light switch. Button pixels
 * come from StyledButton, which draws only the background into an image.
 */
#include <gtest/gtest.h>
#include "app/AppStyle.h"
#include "kit/ThemeFixture.h"
#include "support/MessageLoop.h"
#include "ViewPixels.h"

using manager::AppStyle;
using rackhold::test::coloursNear;
using Theme::ThemeMode;

namespace
{
    class AppStyleTest : public rackhold::test::ThemeFixture {};

    // Reads five colour IDs from the style and compares each with the theme's current value.
    // Calling it again after a mode change shows the same style object picked up the new colours
    // without being rebuilt.
    void expectThemeColours (const AppStyle& style)
    {
        EXPECT_EQ (style.findColour (juce::TextButton::textColourOffId), Theme::textPrimary());
        EXPECT_EQ (style.findColour (juce::TextButton::textColourOnId), Theme::textOnAccent());
        EXPECT_EQ (style.findColour (juce::TooltipWindow::backgroundColourId), Theme::surface (1.0f));
        EXPECT_EQ (style.findColour (juce::TooltipWindow::textColourId), Theme::textPrimary());
        EXPECT_EQ (style.findColour (juce::ScrollBar::thumbColourId), Theme::scrollbarThumb());
    }

    /** A text button drawn through the style, as the views hold them. */
    struct StyledButton
    {
        // The 120 by 32 default is what the pixel probes assume: (60, 16) is the centre and (60,
        // 0) lies on the top edge.
        explicit StyledButton (AppStyle& style, int w = 120, int h = 32)
        {
            button.setLookAndFeel (&style);
            button.setSize (w, h);
        }

        // Detaches the style, so the button keeps no pointer to the test's AppStyle, which is
        // declared before it and outlives it.
        ~StyledButton() { button.setLookAndFeel (nullptr); }

        // Red is passed as the button colour so a test can show the drawing ignores it.
        // highlighted and down come in as arguments, not from the mouse, while enabled is read
        // from the button itself.
        juce::Image render (bool highlighted, bool down, const juce::String& name)
        {
            return rackhold::test::renderWith (button.getWidth(), button.getHeight(), name, [&] (juce::Graphics& g)
            {
                button.getLookAndFeel().drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
            });
        }

        juce::TextButton button;
    };
}

// The style is built once, in dark mode. Switching to dark through the OS switch in system mode
// must give the same text colour as choosing dark directly.
TEST_F (AppStyleTest, TakesTheFiveThemeColoursAndFollowsThemeSwitches)
{
    Theme::setMode (ThemeMode::dark);
    AppStyle style;
    expectThemeColours (style);
    const auto darkText = style.findColour (juce::TextButton::textColourOffId);

    Theme::setMode (ThemeMode::light);
    expectThemeColours (style);
    EXPECT_NE (style.findColour (juce::TextButton::textColourOffId), darkText);

    // In system mode the operating system's switch reaches the style the same way.
    Theme::setMode (ThemeMode::system);
    // Per the last check, true resolves system mode to dark, so false gives the light colours.
    osSwitchesTo (false);
    expectThemeColours (style);
    osSwitchesTo (true);
    expectThemeColours (style);
    EXPECT_EQ (style.findColour (juce::TextButton::textColourOffId), darkText);
}

TEST_F (AppStyleTest, ButtonFillPerState)
{
    for (auto mode : { ThemeMode::dark, ThemeMode::light })
    {
        Theme::setMode (mode);
        const auto base = Theme::surface (1.0f);
        // The disabled fill darkens the base surface with black at alpha 0.24 in dark mode and
        // 0.16 in light.
        const auto shadowAlpha = mode == ThemeMode::dark ? 0.24f : 0.16f;
        const auto disabled = base.overlaidWith (juce::Colours::black.withAlpha (shadowAlpha));

        EXPECT_EQ (AppStyle::buttonFill (true, false, false), base);
        // Hover lays theme ink at alpha 0.05 over the base. Pressed uses 0.11 whether or not the
        // button is also hovered, as the next two checks show.
        EXPECT_EQ (AppStyle::buttonFill (true, true, false), base.overlaidWith (Theme::ink().withAlpha (0.05f)));
        EXPECT_EQ (AppStyle::buttonFill (true, true, true), base.overlaidWith (Theme::ink().withAlpha (0.11f)));
        // The disabled fill is compared within a tolerance of 1 rather than exactly, for all four
        // hover/press combinations.
        EXPECT_EQ (AppStyle::buttonFill (true, false, true), base.overlaidWith (Theme::ink().withAlpha (0.11f)));

        // Disabled wins over hover and press.
        for (bool highlighted : { false, true })
            for (bool down : { false, true })
                EXPECT_TRUE (coloursNear (AppStyle::buttonFill (false, highlighted, down), disabled, 1));
    }
}

TEST_F (AppStyleTest, DrawsTheStateFillWithAnOutlineAndIgnoresTheButtonColour)
{
    Theme::setMode (ThemeMode::dark);
    AppStyle style;
    StyledButton b (style);

    struct Case { bool enabled, highlighted, down; const char* name; };
    const Case cases[] = { { true, false, false, "appstyle_button_normal" },
                           { true, true, false, "appstyle_button_hover" },
                           { true, true, true, "appstyle_button_down" },
                           { false, true, true, "appstyle_button_disabled_pressed" } };

    for (const auto& c : cases)
    {
        // Enabled is set on the button because the drawing reads it from there. The other two
        // flags go to render.
        b.button.setEnabled (c.enabled);
        const auto image = b.render (c.highlighted, c.down, c.name);

        EXPECT_TRUE (coloursNear (image.getPixelAt (60, 16), AppStyle::buttonFill (c.enabled, c.highlighted, c.down)))
            << c.name;
        // The rounded corner stays clear; the outline lies over the fill on the edge.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << c.name;
        // The top edge carries the outline: it is drawn (alpha above 0) and differs from the
        // centre's fill.
        const auto edge = image.getPixelAt (60, 0);
        EXPECT_GT (edge.getAlpha(), 0) << c.name;
        EXPECT_NE (edge, image.getPixelAt (60, 16)) << c.name;
    }
}

// buttonShape moves the box in by 0.5 and takes 1 from width and height, stopping at zero. A 1 by
// 1 box gives 0 by 0, and a 0 by 7 box gives width 0, not -1, and height 6.
TEST_F (AppStyleTest, ButtonShapeIsInsetByHalfAPixelAndNeverNegative)
{
    EXPECT_EQ (AppStyle::buttonShape ({ 0, 0, 120, 32 }), juce::Rectangle<float> (0.5f, 0.5f, 119.0f, 31.0f));
    EXPECT_EQ (AppStyle::buttonShape ({ 0, 0, 1, 1 }), juce::Rectangle<float> (0.5f, 0.5f, 0.0f, 0.0f));
    EXPECT_EQ (AppStyle::buttonShape ({ 0, 0, 0, 7 }), juce::Rectangle<float> (0.5f, 0.5f, 0.0f, 6.0f));

    AppStyle style;
    // A 1-pixel button, whose shape is empty, must still render to an image of width 1.
    StyledButton tiny (style, 1, 1);
    const auto image = tiny.render (false, false, "appstyle_button_1px");
    EXPECT_EQ (image.getWidth(), 1);
}

namespace
{
    // A real, visible top-level window with a RepaintCounter as its cached image, so its repaints
    // can be counted.
    struct CountedWindow : juce::TopLevelWindow
    {
        CountedWindow() : juce::TopLevelWindow ("style test", false)
        {
            setSize (200, 120);
            setVisible (true);
            setCachedComponentImage (counter);
        }

        ~CountedWindow() override { setCachedComponentImage (nullptr); }

        rackhold::test::RepaintCounter* counter = new rackhold::test::RepaintCounter();  // owned by the component
    };
}

// The counters are zeroed after both windows are shown, so only repaints caused by the mode change
// count. Both windows must reach at least one.
TEST_F (AppStyleTest, ThemeChangeRepaintsEveryTopLevelWindow)
{
    Theme::setMode (ThemeMode::dark);
    AppStyle style;
    CountedWindow first, second;
    ASSERT_GE (juce::TopLevelWindow::getNumTopLevelWindows(), 2);
    first.counter->repaints = second.counter->repaints = 0;

    Theme::setMode (ThemeMode::light);

    EXPECT_EQ (style.findColour (juce::TooltipWindow::backgroundColourId), Theme::surface (1.0f));
    EXPECT_GE (first.counter->repaints, 1);
    EXPECT_GE (second.counter->repaints, 1);
}
