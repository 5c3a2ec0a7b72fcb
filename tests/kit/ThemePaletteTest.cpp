/*
 * Checks the theme's colour roles, alpha factors, LED shades, shadow and surface levels, layout
 * metrics and panel fills against fixed values in the dark and the light palette. The fixture
 * controls what the OS reports as its dark-mode setting, so a test can also check that system mode
 * follows it. Most checks are tables of getter pointers and expected values, run once per palette
 * through one helper.
 */
#include <gtest/gtest.h>
#include "kit/Theme.h"
#include "ThemeFixture.h"

using Theme::LedState;
using Theme::ThemeMode;
using rackhold::test::CountingThemeListener;

namespace
{
    class ThemePalette : public rackhold::test::ThemeFixture
    {
    protected:
        // Sets each explicit mode in turn, dark then light, and runs the check with true for dark.
        // Failures are labelled with the mode name. The theme is left in light mode afterwards.
        template <typename Fn>
        void inBoth (Fn&& check)
        {
            for (auto mode : { ThemeMode::dark, ThemeMode::light })
            {
                Theme::setMode (mode);
                SCOPED_TRACE (Theme::modeToString (mode).toStdString());
                check (mode == ThemeMode::dark);
            }
        }
    };

    // Shorthand for a colour given as packed 0xAARRGGBB, so expected values read like the
    // palette's own constants.
    juce::Colour argb (juce::uint32 v) { return juce::Colour (v); }
}

// The fixture starts with the OS reporting dark, so system mode begins on the dark palette. After
// osSwitchesTo(false) the same calls must return light values, and palette() must be the light
// palette object itself, with nothing to reset in between.
TEST_F (ThemePalette, FollowsTheOsWithoutAnyCacheToClear)
{
    Theme::setMode (ThemeMode::system);
    EXPECT_EQ (Theme::background(), argb (0xff0e1111));
    EXPECT_EQ (&Theme::palette(), &Theme::darkPalette());

    osSwitchesTo (false);
    EXPECT_EQ (Theme::background(), argb (0xffeeeeee));
    EXPECT_EQ (&Theme::palette(), &Theme::lightPalette());
}

TEST_F (ThemePalette, RolesInBothPalettes)
{
    // Comparing getARGB() against packed constants demands an exact match on all four channels.
    // Some roles are deliberately translucent, such as rowFill in light at 0x99, or fully
    // transparent, such as notchFill in both palettes.
    struct Row { const char* name; juce::Colour (*get)(); juce::uint32 dark, light; };
    const Row rows[] = {
        { "background", Theme::background, 0xff0e1111, 0xffeeeeee },
        { "sheen", Theme::sheen, 0xffffffff, 0xfff1f4f5 },
        { "inkWash", Theme::inkWash, 0x28ffffff, 0x280f172b },
        { "panelFill", Theme::panelFill, 0xff000000, 0xfffcfcfc },
        { "notchFill", Theme::notchFill, 0x00000000, 0x00000000 },
        { "trackFill", Theme::trackFill, 0xff000000, 0xfffcfcfc },
        { "backgroundGlow", Theme::backgroundGlow, 0xffffffff, 0xff75898e },
        { "accent", Theme::accent, 0xff2fe3f5, 0xff0091b3 },
        { "overlayLow", Theme::overlayLow, 0x10ffffff, 0x13000000 },
        { "overlayHigh", Theme::overlayHigh, 0x8cffffff, 0x73000000 },
        { "rowFill", Theme::rowFill, 0xff0e1111, 0x99eeeeee },
        { "ink", Theme::ink, 0xffe8f0f8, 0xff0f172b },
        { "badgeFill", Theme::badgeFill, 0xff2fe3f5, 0xff0091b3 },
        { "toolLedLit", Theme::toolLedLit, 0xff2fe3f5, 0xff0091b3 } };

    // Factors are floats, so EXPECT_FLOAT_EQ allows rounding of a few ULPs rather than demanding
    // bit equality.
    struct Factor { const char* name; float (*get)(); float dark, light; };
    const Factor factors[] = {
        { "sheenAlpha", Theme::sheenAlpha, 0.10f, 0.48f },
        { "trackAlpha", Theme::trackAlpha, 0.40f, 0.84f },
        { "backgroundGlowStrength", Theme::backgroundGlowStrength, 0.02f, 0.10f } };

    inBoth ([&] (bool dark)
    {
        for (const auto& r : rows)
            EXPECT_EQ (r.get().getARGB(), dark ? r.dark : r.light) << r.name;

        for (const auto& f : factors)
            EXPECT_FLOAT_EQ (f.get(), dark ? f.dark : f.light) << f.name;

        const auto& p = Theme::palette();
        EXPECT_EQ (p.isDark, dark);
        EXPECT_FLOAT_EQ (p.shadowStrength, dark ? 0.12f : 0.08f);
        EXPECT_FLOAT_EQ (p.highlightStrength, dark ? 0.20f : 0.35f);

        // The tool, wheel and badge LED sets share one idle and one glint colour per palette, and
        // each lit colour must be the palette's accent.
        for (const auto* set : { &p.toolLed, &p.wheelLed, &p.badgeLed })
        {
            EXPECT_EQ (set->idle, argb (dark ? 0xffe8f0f8 : 0xff90a1b9));
            EXPECT_EQ (set->glint, argb (dark ? 0xffffffff : 0xff000000));
            EXPECT_EQ (set->lit, p.accent);
        }
    });
}

// Every text level, separator and outline is the current ink at a fixed metric alpha, so these
// colours follow the palette's ink in both modes. For example, textSecondary in dark is 0xffe8f0f8
// at alpha 0.65.
TEST_F (ThemePalette, TextLevelsAreInkAtTheMetricAlphas)
{
    struct Row { const char* name; juce::Colour (*get)(); float alpha; };
    const Row rows[] = {
        { "textPrimary", Theme::textPrimary, 0.95f }, { "textBody", Theme::textBody, 0.85f },
        { "textSecondary", Theme::textSecondary, 0.65f }, { "textTertiary", Theme::textTertiary, 0.45f },
        { "textFaint", Theme::textFaint, 0.25f }, { "separator", Theme::separator, 0.03f },
        { "divider", Theme::divider, 0.03f }, { "outline", Theme::outline, 0.10f },
        { "scrollbarThumb", Theme::scrollbarThumb, 0.06f } };

    inBoth ([&] (bool)
    {
        for (const auto& r : rows)
            EXPECT_EQ (r.get(), Theme::ink().withAlpha (r.alpha)) << r.name;
    });
}

// Shadow and highlight scale the palette's strength by the level and clamp the result to the alpha
// range. In dark, shadow(2) is 0.12 × 2 = 0.24; shadow(10) is 1.2 and saturates at 255; a negative
// level gives 0. highlight(2) is 0.20 × 2 = 0.4. withClampedAlpha clamps 1.5 to opaque and -0.5 to
// transparent.
TEST_F (ThemePalette, ShadowHighlightAndSurfaceClampTheirLevel)
{
    Theme::setMode (ThemeMode::dark);
    EXPECT_EQ (Theme::shadow (2.0f), juce::Colours::black.withAlpha (0.24f));
    EXPECT_EQ (Theme::shadow (10.0f).getAlpha(), 255);
    EXPECT_EQ (Theme::shadow (-1.0f).getAlpha(), 0);
    EXPECT_EQ (Theme::highlight (2.0f), juce::Colours::white.withAlpha (0.4f));
    EXPECT_EQ (Theme::highlight (-3.0f).getAlpha(), 0);
    EXPECT_EQ (Theme::withClampedAlpha (argb (0xff123456), 1.5f), argb (0xff123456));
    EXPECT_EQ (Theme::withClampedAlpha (argb (0xff123456), -0.5f), argb (0x00123456));

    inBoth ([] (bool dark)
    {
        const auto bg = Theme::background();
        // Surface level 0 adds no sheen over the background.
        EXPECT_EQ (Theme::surface (0.0f), bg);
        // A negative level must not wrap round to a nearly opaque sheen.
        EXPECT_EQ (Theme::surface (-1.0f), bg);
        EXPECT_EQ (Theme::surface (-100.0f), bg);

        const auto sheen = Theme::sheen();
        // Level 1 lays the sheen over the background at sheenAlpha. Level 100 saturates at the
        // full sheen rather than going past it.
        EXPECT_EQ (Theme::surface (1.0f), bg.overlaidWith (sheen.withMultipliedAlpha (Theme::sheenAlpha())));
        EXPECT_EQ (Theme::surface (100.0f), bg.overlaidWith (sheen));
        EXPECT_EQ (Theme::shadow (1.0f), juce::Colours::black.withAlpha (dark ? 0.12f : 0.08f));
    });
}

// In dark, the disabled, normal and hover colours are fixed alphas of the dark ink or of white. In
// light, they are mixes of idle toward glint: 0.45 for normal, the same mix at alpha 0.45 for
// disabled, and 0.65 for hover. Lit is the accent, and litSoft is the accent at 0.733.
TEST_F (ThemePalette, LedColoursByStateInBothPalettes)
{
    inBoth ([] (bool dark)
    {
        const auto& set = Theme::palette().toolLed;
        const auto mid = set.idle.interpolatedWith (set.glint, 0.45f);

        const std::pair<LedState, juce::Colour> rows[] = {
            { LedState::disabled, dark ? argb (0xffe8f0f8).withAlpha (0.26f) : mid.withAlpha (0.45f) },
            { LedState::normal,   dark ? argb (0xffe8f0f8).withAlpha (0.58f) : mid },
            { LedState::hover,    dark ? juce::Colours::white.withAlpha (0.92f) : set.idle.interpolatedWith (set.glint, 0.65f) },
            { LedState::lit,      Theme::accent() },
            { LedState::litSoft,  Theme::accent().withAlpha (0.733f) },
            { static_cast<LedState> (7), set.idle } };

        for (const auto& [state, expected] : rows)
        {
            // Each route to an LED colour must agree: the generic lookup, the three per-set
            // helpers and the resolver given the current darkness.
            EXPECT_EQ (Theme::ledColour (set, state), expected) << int (state);
            EXPECT_EQ (Theme::toolLed (state), expected) << int (state);
            EXPECT_EQ (Theme::wheelLed (state), expected) << int (state);
            EXPECT_EQ (Theme::badgeLed (state), expected) << int (state);
            EXPECT_EQ (Theme::resolveLedColour (set, state, dark), expected) << int (state);
        }

        if (! dark)
        {
            // The resolver's dark flag, not the active mode, picks the recipe. Asking for dark
            // while light is active must not give the light mix.
            EXPECT_NE (Theme::resolveLedColour (set, LedState::normal, true), mid);
        }

        // The named shortcuts are aliases for particular states. The wheel's idle tint is its
        // disabled colour, and its active tint is litSoft.
        EXPECT_EQ (Theme::toolLedDisabled(), Theme::toolLed (LedState::disabled));
        EXPECT_EQ (Theme::toolLedNormal(), Theme::toolLed (LedState::normal));
        EXPECT_EQ (Theme::toolLedHover(), Theme::toolLed (LedState::hover));
        EXPECT_EQ (Theme::wheelTintIdle(), Theme::wheelLed (LedState::disabled));
        EXPECT_EQ (Theme::wheelTintActive(), Theme::wheelLed (LedState::litSoft));
        EXPECT_EQ (Theme::textOnAccent(), Theme::accent().contrasting (1.0f));
    });
}

// Custom LEDs derive every shade from one colour. Lit is the colour unchanged, normal is at 62% of
// its brightness and hover at 85%.
TEST_F (ThemePalette, CustomLedShadesAndGlow)
{
    const auto c = argb (0xff3080c0);
    EXPECT_EQ (Theme::customLedLit (c), c);
    EXPECT_EQ (Theme::customLedNormal (c), c.withBrightness (c.getBrightness() * 0.62f));
    EXPECT_EQ (Theme::customLedHover (c), c.withBrightness (c.getBrightness() * 0.85f));

    // Disabled drops all saturation. White lands at brightness 0.34, within one 8-bit step.
    const auto grey = Theme::customLedDisabled (juce::Colours::white);
    EXPECT_NEAR (grey.getBrightness(), 0.34f, 1.0f / 255.0f);
    EXPECT_EQ (grey.getSaturation(), 0.0f);

    // The glow uses the same saturation boost (1.45) and alpha (0.4) as the ledGlowSaturation and
    // ledGlowAlpha metrics, and brightens by 0.12.
    EXPECT_EQ (Theme::ledGlow (c), c.withMultipliedSaturation (1.45f).brighter (0.12f).withAlpha (0.4f));
}

TEST_F (ThemePalette, MetricsAreTheSameInBothVariants)
{
    struct IntRow { const char* name; int (*get)(); int value; };
    const IntRow ints[] = {
        { "toolButtonSize", Theme::toolButtonSize, 24 }, { "notchPadding", Theme::notchPadding, 6 },
        { "notchButtonGap", Theme::notchButtonGap, 4 }, { "auxUnit", Theme::auxUnit, 1 },
        { "toolbarGap", Theme::toolbarGap, 9 }, { "toolbarMargin", Theme::toolbarMargin, 8 },
        { "toolbarThickness", Theme::toolbarThickness, 36 }, { "wheelSize", Theme::wheelSize, 46 },
        { "wheelHoleRadius", Theme::wheelHoleRadius, 12 }, { "fadeMs", Theme::fadeMs, 120 },
        { "hideDelayMs", Theme::hideDelayMs, 200 }, { "turnMs", Theme::turnMs, 140 },
        { "auxCount", Theme::auxCount, 10 }, { "dragThreshold", Theme::dragThreshold, 3 },
        { "labelGap", Theme::labelGap, 8 } };

    struct FloatRow { const char* name; float (*get)(); float value; };
    const FloatRow floats[] = {
        { "iconScale", Theme::iconScale, 0.5f }, { "textScale", Theme::textScale, 0.85f },
        { "notchDepth", Theme::notchDepth, 30.0f }, { "notchInnerRadius", Theme::notchInnerRadius, 7.0f },
        { "notchMouthRadius", Theme::notchMouthRadius, 4.0f }, { "auxRadius", Theme::auxRadius, 7.0f },
        { "notchOffset", Theme::notchOffset, 0.0f }, { "ledGlowRadius", Theme::ledGlowRadius, 5.0f },
        { "ledGlowAlpha", Theme::ledGlowAlpha, 0.4f }, { "ledGlowSaturation", Theme::ledGlowSaturation, 1.45f },
        { "badgeHeight", Theme::badgeHeight, 10.0f }, { "badgeFontScale", Theme::badgeFontScale, 0.78f },
        { "badgeCharWidth", Theme::badgeCharWidth, 6.0f }, { "badgeMaxWidthScale", Theme::badgeMaxWidthScale, 0.8f },
        { "dragGain", Theme::dragGain, 1.2042773f }, { "auxScale", Theme::auxScale, 1.25f },
        { "wheelStep", Theme::wheelStep, 0.048828125f }, { "labelFontHeight", Theme::labelFontHeight, 13.0f },
        { "glowWidthScale", Theme::glowWidthScale, 0.75f }, { "glowHeightScale", Theme::glowHeightScale, 0.32f },
        { "glowFalloff", Theme::glowFalloff, 3.0f }, { "glowBottomSquash", Theme::glowBottomSquash, 4.1f },
        { "ditherAmount", Theme::ditherAmount, 1.0f } };

    // Variant 7 is included so that a value beyond 0 and 1 also leaves every metric unchanged.
    for (int variant : { 0, 1, 7 })
    {
        Theme::setVariant (variant);
        SCOPED_TRACE (variant);

        for (const auto& r : ints)
            EXPECT_EQ (r.get(), r.value) << r.name;

        for (const auto& r : floats)
            EXPECT_FLOAT_EQ (r.get(), r.value) << r.name;

        const auto& m = Theme::metrics();
        // The two arrays are index-aligned, and a failure reports that index. Divider is absent
        // here because the text-levels test already ties it to 0.03.
        const float alphas[] = { m.textPrimaryAlpha, m.textBodyAlpha, m.textSecondaryAlpha, m.textTertiaryAlpha,
                                 m.textFaintAlpha, m.separatorAlpha, m.outlineAlpha, m.scrollbarThumbAlpha };
        const float expected[] = { 0.95f, 0.85f, 0.65f, 0.45f, 0.25f, 0.03f, 0.10f, 0.06f };

        for (size_t i = 0; i < std::size (alphas); ++i)
            EXPECT_FLOAT_EQ (alphas[i], expected[i]) << i;
    }
}

TEST_F (ThemePalette, PanelAndSheenFills)
{
    inBoth ([] (bool dark)
    {
        // The image starts cleared and transparent, and pixel (4, 4) lies well inside the filled
        // square.
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Path path;
        path.addRectangle (0.0f, 0.0f, 8.0f, 8.0f);

        {
            // Each Graphics lives in its own block, so its drawing is finished before pixels are
            // read back.
            juce::Graphics g (image);
            Theme::fillPanel (g, path);
        }
        EXPECT_EQ (image.getPixelAt (4, 4), Theme::panelFill());

        {
            juce::Graphics g (image);
            Theme::fillSheen (g, path);
        }
        // Sheen is blended over the panel fill, so the colour channels are compared with a
        // tolerance of one level for blending rounding, and alpha is not compared.
        const auto expected = Theme::panelFill().overlaidWith (Theme::sheen().withMultipliedAlpha (Theme::sheenAlpha()));
        const auto got = image.getPixelAt (4, 4);
        EXPECT_NEAR (got.getRed(), expected.getRed(), 1);
        EXPECT_NEAR (got.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR (got.getBlue(), expected.getBlue(), 1);
        // Guards against a sheen so faint in either palette that it leaves the panel colour
        // unchanged, such as light's 0xfff1f4f5 sheen over 0xfffcfcfc.
        EXPECT_NE (got, Theme::panelFill()) << "the sheen must show";
    });
}
