/*
 * Checks how LedToolButton maps its state to LED and glow colours, sizes its icon or text area and
 * font, caches the icon and glow images, and handles click suppression. Each case starts in the
 * dark palette with a 24 × 24 button whose icon factory counts its calls. A paint is what rebuilds
 * stale caches, so the cache checks paint through render and read the factory count before and
 * after. Mouse cases feed synthetic press, drag and release events straight into the button and
 * count onClick calls.
 */
#include <gtest/gtest.h>
#include "kit/LedToolButton.h"
#include "support/MessageLoop.h"
#include "SyntheticMouse.h"
#include "ThemeFixture.h"

using rackhold::test::mouseAt;
using rackhold::test::squareIcon;

namespace
{
    class LedToolButtonTest : public rackhold::test::ThemeFixture
    {
    protected:
        // The base SetUp runs first so the theme state exists before the mode is set. The factory
        // lambda counts every call and draws squareIcon in the colour it is given, so the counter
        // measures icon and glow rebuilds together.
        void SetUp() override
        {
            ThemeFixture::SetUp();
            Theme::setMode (Theme::ThemeMode::dark);
            button.setIcon ([this] (juce::Colour c) { ++factoryCalls; return squareIcon (c); });
            // The geometry expectations below depend on this size: a 12 × 12 icon box at (6, 6)
            // and a 44-pixel glow image (24 plus a 10-pixel pad on each side).
            button.setBounds (0, 0, 24, 24);
            button.setVisible (true);
        }

        juce::Image render()
        {
            // Clamping to at least 1 × 1 lets the zero-sized case still get an image to paint
            // into.
            juce::Image image (juce::Image::ARGB, std::max (1, button.getWidth()), std::max (1, button.getHeight()), true);
            juce::Graphics g (image);
            // Passing true ignores the component's alpha level. The paint also rebuilds any cache
            // the button dropped since the last paint.
            button.paintEntireComponent (g, true);
            return image;
        }

        /** Paints once and says how often the icon factory ran. */
        int factoryCallsForPaint()
        {
            const auto before = factoryCalls;
            render();
            return factoryCalls - before;
        }

        LedToolButton button { "tool" };
        int factoryCalls = 0;
    };

    // juce::Image equality compares the shared pixel data, not pixel contents, so this asks
    // whether the button kept the same cached image. The isValid check stops two null images from
    // counting as the same.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        return a.isValid() && a == b;
    }
}

// The first flag alone picks the hover colour, and the second picks lit. Toggle state and setLit
// both light the LED, and a disabled button shows the disabled colour whatever the flags and
// toggle state say.
TEST_F (LedToolButtonTest, LedColourFollowsStateWithDisabledWinningOverLit)
{
    EXPECT_FALSE (button.getWantsKeyboardFocus());

    EXPECT_EQ (button.getLedColour (false, false), Theme::toolLedNormal());
    EXPECT_EQ (button.getLedColour (true, false), Theme::toolLedHover());
    EXPECT_EQ (button.getLedColour (true, true), Theme::toolLedLit());

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getLedColour (false, false), Theme::toolLedLit());
    EXPECT_TRUE (button.isLit (false));

    button.setEnabled (false);
    EXPECT_EQ (button.getLedColour (true, true), Theme::toolLedDisabled());
    EXPECT_FALSE (button.isLit (true));

    button.setEnabled (true);
    button.setToggleState (false, juce::dontSendNotification);
    // setLit lights the LED with the toggle state off, and the glow colour is derived from the lit
    // colour through Theme::ledGlow.
    button.setLit (true);
    EXPECT_TRUE (button.isLit (false));
    EXPECT_EQ (button.getLedColour (false, false), Theme::toolLedLit());
    EXPECT_EQ (button.getGlowColour(), Theme::ledGlow (Theme::toolLedLit()));
}

// A custom colour is used as the lit colour itself, and the normal and hover colours are derived
// from it by Theme helpers.
TEST_F (LedToolButtonTest, CustomColourReplacesThePaletteSet)
{
    const juce::Colour c (0xffe04040);
    button.setCustomColour (c);

    EXPECT_EQ (button.getLedColour (false, false), Theme::customLedNormal (c));
    EXPECT_EQ (button.getLedColour (true, false), Theme::customLedHover (c));
    EXPECT_EQ (button.getLedColour (false, true), c);
    EXPECT_EQ (button.getGlowColour(), Theme::ledGlow (c));

    // Disabled with a custom colour: brightness is scaled by 0.34 and saturation by 0.6, so a
    // colour of brightness 1.0 ends at 0.34.
    button.setEnabled (false);
    EXPECT_EQ (button.getLedColour (false, true),
               c.withBrightness (c.getBrightness() * 0.34f).withMultipliedSaturation (0.6f));

    // Clearing the custom colour while still disabled falls back to the palette's disabled colour.
    button.setCustomColour (std::nullopt);
    EXPECT_EQ (button.getLedColour (false, false), Theme::toolLedDisabled());
}

// With no text the content area is half the button, centred: 12 of 24, starting at 6.
TEST_F (LedToolButtonTest, ContentAreaIsTheCentredScaledBox)
{
    EXPECT_EQ (button.getContentArea(), juce::Rectangle<float> (6, 6, 12, 12));

    // With text the box grows to 0.85 of the width: 24 × 0.85 = 20.4, starting at (24 − 20.4) / 2
    // = 1.8.
    button.setText ("AB");
    const auto area = button.getContentArea();
    EXPECT_NEAR (area.getX(), 1.8f, 1.0e-5f);
    EXPECT_NEAR (area.getWidth(), 20.4f, 1.0e-5f);

    button.clearText();
    EXPECT_EQ (button.getContentArea(), juce::Rectangle<float> (6, 6, 12, 12));
}

// Font fitting starts at 13 and steps down by 0.5 until the bold text fits the content width, and
// it never goes below 6.
TEST_F (LedToolButtonTest, FittedFontShrinksInHalfStepsDownToSix)
{
    // Measures the text's bold glyph bounding box at a given height, which serves as the reference
    // width for the fit checks.
    const auto widthAt = [] (const juce::String& text, float height)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (juce::FontOptions (height, juce::Font::bold)), text, 0, 0);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    };

    button.setText ("A");
    EXPECT_FLOAT_EQ (button.getFittedFont (button.getContentArea()).getHeight(), 13.0f);

    button.setText ("Metronomes");
    const auto area = button.getContentArea();
    const auto h = button.getFittedFont (area).getHeight();
    EXPECT_LT (h, 13.0f);
    EXPECT_GE (h, 6.0f);
    // The height must be whole 0.5 steps below 13, and one step larger must overflow the area.
    EXPECT_FLOAT_EQ (std::fmod (13.0f - h, 0.5f), 0.0f);
    EXPECT_GT (widthAt ("Metronomes", h + 0.5f), area.getWidth());
    // At the floor of 6 the text may still overflow, so the fit is only checked above it.
    if (h > 6.0f)
    {
        EXPECT_LE (widthAt ("Metronomes", h), area.getWidth());
    }

    // A caption this long cannot fit at any step and is expected to stop at the floor.
    button.setText ("Extraordinarily long caption");
    EXPECT_FLOAT_EQ (button.getFittedFont (button.getContentArea()).getHeight(), 6.0f);
}

// The first paint runs the factory twice, once for the icon and once for the drawable the glow is
// blurred from. The glow image is the button size plus a 10-pixel pad on each side: 24 + 2 × 10 =
// 44.
TEST_F (LedToolButtonTest, IconAndGlowAreCachedAndRebuiltOnlyWhenNeeded)
{
    // First paint: the icon and the glow's own drawable.
    EXPECT_EQ (factoryCallsForPaint(), 2);
    const auto glow = button.getGlowImage();
    EXPECT_EQ (button.getGlowPad(), 10);
    EXPECT_EQ (glow.getWidth(), 44);
    EXPECT_EQ (glow.getHeight(), 44);

    EXPECT_EQ (factoryCallsForPaint(), 0);
    EXPECT_TRUE (sameImage (button.getGlowImage(), glow));

    // A new LED colour rebuilds the icon only.
    button.setToggleState (true, juce::dontSendNotification);
    // Toggling on changes the LED colour but the lit colour is unchanged, so only the icon is
    // rebuilt and the same glow image is kept.
    EXPECT_EQ (factoryCallsForPaint(), 1);
    EXPECT_TRUE (sameImage (button.getGlowImage(), glow));

    // One pixel wider: a new glow image.
    button.setSize (25, 24);
    // A size change rebuilds only the glow: 25 + 20 = 45 wide.
    EXPECT_EQ (factoryCallsForPaint(), 1);
    EXPECT_FALSE (sameImage (button.getGlowImage(), glow));
    EXPECT_EQ (button.getGlowImage().getWidth(), 45);

    // Light palette: new lit colour, new glow colour.
    const auto darkGlow = button.getGlowImage();
    Theme::setMode (Theme::ThemeMode::light);
    // The light palette changes both the LED colour and the glow colour, so both are rebuilt.
    EXPECT_EQ (factoryCallsForPaint(), 2);
    EXPECT_FALSE (sameImage (button.getGlowImage(), darkGlow));

    // A custom colour changes the glow colour.
    const auto lightGlow = button.getGlowImage();
    button.setCustomColour (juce::Colour (0xff40e040));
    EXPECT_EQ (factoryCallsForPaint(), 2);
    EXPECT_FALSE (sameImage (button.getGlowImage(), lightGlow));

    // setText, clearText and setIcon drop both caches.
    button.setText ("Go");
    // With text set, a paint runs no factory and there is no icon, yet a glow image is still
    // present.
    EXPECT_EQ (factoryCallsForPaint(), 0);
    EXPECT_EQ (button.getIcon(), nullptr);
    EXPECT_TRUE (button.getGlowImage().isValid());
    button.clearText();
    EXPECT_EQ (factoryCallsForPaint(), 2);
    EXPECT_NE (button.getIcon(), nullptr);
}

// A zero-sized button keeps no glow image and reports a zero pad after painting.
TEST_F (LedToolButtonTest, ZeroSizedButtonKeepsNoGlow)
{
    button.setSize (0, 0);
    render();
    EXPECT_FALSE (button.getGlowImage().isValid());
    EXPECT_EQ (button.getGlowPad(), 0);
}

// Pixel (3, 12) lies outside the icon box (6 to 18) but inside the 10-pixel pad.
TEST_F (LedToolButtonTest, GlowShowsOnlyWhileLit)
{
    // (3, 12) lies outside the 12-pixel icon box but within the blur.
    EXPECT_EQ (render().getPixelAt (3, 12).getAlpha(), 0);

    button.setLit (true);
    const auto lit = render();
    EXPECT_GT (lit.getPixelAt (3, 12).getAlpha(), 0);
    EXPECT_EQ (lit.getPixelAt (12, 12), Theme::toolLedLit());

    // Disabled and toggled on: disabled colour, no glow.
    button.setLit (false);
    button.setToggleState (true, juce::dontSendNotification);
    button.setEnabled (false);
    const auto disabled = render();
    EXPECT_EQ (disabled.getPixelAt (3, 12).getAlpha(), 0);
    // Alpha is compared within 1 to allow for rounding when the disabled colour is blended.
    EXPECT_NEAR (disabled.getPixelAt (12, 12).getAlpha(), Theme::toolLedDisabled().getAlpha(), 1);
}

// A factory that returns no drawable leaves the icon null, but the glow image is still built and a
// press and release in the centre still gives exactly one click.
TEST_F (LedToolButtonTest, FactoryWithoutDrawableLeavesAButtonThatStillClicks)
{
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.setIcon ([] (juce::Colour) { return std::unique_ptr<juce::Drawable>(); });
    button.setLit (true);
    render();
    EXPECT_EQ (button.getIcon(), nullptr);
    EXPECT_TRUE (button.getGlowImage().isValid());

    button.mouseDown (mouseAt (button, { 12, 12 }));
    button.mouseUp (mouseAt (button, { 12, 12 }));
    EXPECT_EQ (clicks, 1);
}

// A flag set between press and release swallows that one click and is reset. A flag left set
// before a press is cleared by that press, so its release clicks normally.
TEST_F (LedToolButtonTest, SuppressedClickIsSwallowedOnceAndClearedByTheNextPress)
{
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    button.mouseDown (mouseAt (button, { 12, 12 }));
    button.suppressNextClick = true;
    button.mouseUp (mouseAt (button, { 12, 12 }));
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (button.suppressNextClick);

    // A stale flag from elsewhere is cleared by the next press.
    button.suppressNextClick = true;
    button.mouseDown (mouseAt (button, { 12, 12 }));
    button.mouseUp (mouseAt (button, { 12, 12 }));
    EXPECT_EQ (clicks, 1);
}

TEST_F (LedToolButtonTest, DragEndingOffTheButtonDoesNotEatALaterClick)
{
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // Press, drag turned into a wheel turn, release off the button: no click at all.
    button.mouseDown (mouseAt (button, { 12, 12 }));
    button.suppressNextClick = true;
    // The events sit at y 80, below the 24-pixel button, and carry the press position (12, 12).
    // Calling through the juce::Component reference reaches the public base declaration, and
    // virtual dispatch still runs the button's own mouseDrag.
    static_cast<juce::Component&> (button).mouseDrag (mouseAt (button, { 12, 80 }, { 12, 12 }, true));
    button.mouseUp (mouseAt (button, { 12, 80 }, { 12, 12 }, true));
    EXPECT_EQ (clicks, 0);
    // The release off the button gave no click, yet it still cleared the flag, so no stale
    // suppression is left for later.
    EXPECT_FALSE (button.suppressNextClick);

    // A click that comes without a press (keyboard shortcut, accessibility) still works.
    button.triggerClick();
    // triggerClick delivers the click through the message loop, so the loop is pumped until the
    // count reaches 1, with a limit of 5000.
    EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return clicks == 1; }, 5000));
}

TEST_F (LedToolButtonTest, BadgeTextIsStored)
{
    EXPECT_TRUE (button.getBadge().isEmpty());
    button.setBadge ("3");
    EXPECT_EQ (button.getBadge(), "3");
}
