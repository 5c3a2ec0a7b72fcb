/*
 * Defines the two fixed palettes and the metrics tables, and resolves every colour and size
 * against the current theme state on each call. palette() picks the dark or light palette through
 * isDark, and metrics() picks a table through getVariant. Macro-generated accessors return single
 * fields of those tables, while the remaining functions derive colours from them: text and line
 * colours are the palette's ink at metrics alphas, shadows and highlights scale per-palette
 * strengths, and LED colours depend on the LED state and the appearance. Nothing is cached, so a
 * theme change shows at the next lookup.
 */
#include "kit/Theme.h"

namespace Theme
{
namespace
{
    // Named once because each feeds the LED set of its palette, and all but lightIdle also fill a
    // second role, ink or accent.
    constexpr juce::uint32 darkInk = 0xffe8f0f8, darkAccent = 0xff2fe3f5;
    constexpr juce::uint32 lightIdle = 0xff90a1b9, lightAccent = 0xff0091b3;

    // Both variants hold the same values today; the variant only tells the listeners to re-lay out.
    constexpr Metrics standardMetrics {
        24,     // toolButtonSize
        0.5f,   // iconScale
        0.85f,  // textScale
        6,      // notchPadding
        4,      // notchButtonGap
        30.0f,  // notchDepth
        7.0f,   // notchInnerRadius
        4.0f,   // notchMouthRadius
        7.0f,   // auxRadius
        1,      // auxUnit
        9,      // toolbarGap
        8,      // toolbarMargin
        36,     // toolbarThickness
        0.0f,   // notchOffset
        5.0f,   // ledGlowRadius
        0.4f,   // ledGlowAlpha
        1.45f,  // ledGlowSaturation
        10.0f,  // badgeHeight
        0.78f,  // badgeFontScale
        6.0f,   // badgeCharWidth
        0.8f,   // badgeMaxWidthScale
        46,     // wheelSize
        12,     // wheelHoleRadius
        120,    // fadeMs
        200,    // hideDelayMs
        140,    // turnMs
        10,     // auxCount
        1.2042773f,   // dragGain
        1.25f,        // auxScale
        0.048828125f, // wheelStep
        3,      // dragThreshold
        8,      // labelGap
        13.0f,  // labelFontHeight
        0.75f,  // glowWidthScale
        0.32f,  // glowHeightScale
        3.0f,   // glowFalloff
        4.1f,   // glowBottomSquash
        1.0f,   // ditherAmount
        0.95f,  // textPrimaryAlpha
        0.85f,  // textBodyAlpha
        0.65f,  // textSecondaryAlpha
        0.45f,  // textTertiaryAlpha
        0.25f,  // textFaintAlpha
        0.03f,  // separatorAlpha
        0.10f,  // outlineAlpha
        0.06f   // scrollbarThumbAlpha
    };

    // standardMetrics above is initialised by position, so its trailing names are only labels;
    // reordering Metrics fields without reordering that list would silently move values between
    // fields of the same type.
    constexpr Metrics firstMetrics = standardMetrics;
    constexpr Metrics secondMetrics = standardMetrics;

    // The current palette's ink with its alpha replaced and clamped to 0..1.
    juce::Colour inkAt (float alpha)
    {
        return withClampedAlpha (palette().ink, alpha);
    }
}

//==============================================================================
const Palette& darkPalette()
{
    // Built on the first call and then shared: idle uses the ink colour, glint white and lit the
    // accent, and the one set serves tool, wheel and badge LEDs.
    static const LedColours leds { juce::Colour (darkInk), juce::Colours::white, juce::Colour (darkAccent) };

    // Aggregate initialisation by position: the list must follow Palette's field order, whatever
    // the trailing labels say.
    static const Palette p {
        true,
        juce::Colour (0xff0e1111),  // background
        juce::Colour (0xffffffff),  // sheen
        0.10f,                      // sheenAlpha
        juce::Colour (0x28ffffff),  // inkWash
        juce::Colour (0xff000000),  // panelFill
        juce::Colour (0x00000000),  // notchFill
        juce::Colour (0xff000000),  // trackFill
        0.40f,                      // trackAlpha
        juce::Colour (0xffffffff),  // backgroundGlow
        0.02f,                      // backgroundGlowStrength
        juce::Colour (darkAccent),  // accent
        leds, leds, leds,           // toolLed, wheelLed, badgeLed
        juce::Colour (0x10ffffff),  // overlayLow
        juce::Colour (0x8cffffff),  // overlayHigh
        juce::Colour (0xff0e1111),  // rowFill
        juce::Colour (darkInk),     // ink
        0.12f,                      // shadowStrength
        0.20f                       // highlightStrength
    };
    return p;
}

const Palette& lightPalette()
{
    // Same layout as the dark set, with black as the glint.
    static const LedColours leds { juce::Colour (lightIdle), juce::Colours::black, juce::Colour (lightAccent) };

    static const Palette p {
        false,
        juce::Colour (0xffeeeeee),  // background
        juce::Colour (0xfff1f4f5),  // sheen
        0.48f,                      // sheenAlpha
        juce::Colour (0x280f172b),  // inkWash
        juce::Colour (0xfffcfcfc),  // panelFill
        juce::Colour (0x00000000),  // notchFill
        juce::Colour (0xfffcfcfc),  // trackFill
        0.84f,                      // trackAlpha
        juce::Colour (0xff75898e),  // backgroundGlow
        0.10f,                      // backgroundGlowStrength
        juce::Colour (lightAccent), // accent
        leds, leds, leds,           // toolLed, wheelLed, badgeLed
        juce::Colour (0x13000000),  // overlayLow
        juce::Colour (0x73000000),  // overlayHigh
        juce::Colour (0x99eeeeee),  // rowFill
        juce::Colour (0xff0f172b),  // ink
        0.08f,                      // shadowStrength
        0.35f                       // highlightStrength
    };
    return p;
}

const Palette& palette()
{
    // Resolved on every call, so a mode or OS change takes effect at the next lookup without
    // rebuilding anything.
    return isDark() ? darkPalette() : lightPalette();
}

const Metrics& metrics()
{
    // Only variant 1 selects the second table; 0, 2 or -1 give the first.
    return getVariant() == 1 ? secondMetrics : firstMetrics;
}

//==============================================================================
#define RACKHOLD_THEME_METRIC(type, name) type name() { return metrics().name; }
// Each macro line defines one accessor returning that field of the current table; for example,
// toolButtonSize() returns 24 from standardMetrics. The text and line alpha fields get no accessor
// here; the ink-based colour functions below read them.
RACKHOLD_THEME_METRIC (int, toolButtonSize)
RACKHOLD_THEME_METRIC (float, iconScale)
RACKHOLD_THEME_METRIC (float, textScale)
RACKHOLD_THEME_METRIC (int, notchPadding)
RACKHOLD_THEME_METRIC (int, notchButtonGap)
RACKHOLD_THEME_METRIC (float, notchDepth)
RACKHOLD_THEME_METRIC (float, notchInnerRadius)
RACKHOLD_THEME_METRIC (float, notchMouthRadius)
RACKHOLD_THEME_METRIC (float, auxRadius)
RACKHOLD_THEME_METRIC (int, auxUnit)
RACKHOLD_THEME_METRIC (int, toolbarGap)
RACKHOLD_THEME_METRIC (int, toolbarMargin)
RACKHOLD_THEME_METRIC (int, toolbarThickness)
RACKHOLD_THEME_METRIC (float, notchOffset)
RACKHOLD_THEME_METRIC (float, ledGlowRadius)
RACKHOLD_THEME_METRIC (float, ledGlowAlpha)
RACKHOLD_THEME_METRIC (float, ledGlowSaturation)
RACKHOLD_THEME_METRIC (float, badgeHeight)
RACKHOLD_THEME_METRIC (float, badgeFontScale)
RACKHOLD_THEME_METRIC (float, badgeCharWidth)
RACKHOLD_THEME_METRIC (float, badgeMaxWidthScale)
RACKHOLD_THEME_METRIC (int, wheelSize)
RACKHOLD_THEME_METRIC (int, wheelHoleRadius)
RACKHOLD_THEME_METRIC (int, fadeMs)
RACKHOLD_THEME_METRIC (int, hideDelayMs)
RACKHOLD_THEME_METRIC (int, turnMs)
RACKHOLD_THEME_METRIC (int, auxCount)
RACKHOLD_THEME_METRIC (float, dragGain)
RACKHOLD_THEME_METRIC (float, auxScale)
RACKHOLD_THEME_METRIC (float, wheelStep)
RACKHOLD_THEME_METRIC (int, dragThreshold)
RACKHOLD_THEME_METRIC (int, labelGap)
RACKHOLD_THEME_METRIC (float, labelFontHeight)
RACKHOLD_THEME_METRIC (float, glowWidthScale)
RACKHOLD_THEME_METRIC (float, glowHeightScale)
RACKHOLD_THEME_METRIC (float, glowFalloff)
RACKHOLD_THEME_METRIC (float, glowBottomSquash)
RACKHOLD_THEME_METRIC (float, ditherAmount)
#undef RACKHOLD_THEME_METRIC

#define RACKHOLD_THEME_ROLE(type, name) type name() { return palette().name; }
RACKHOLD_THEME_ROLE (juce::Colour, background)
RACKHOLD_THEME_ROLE (juce::Colour, sheen)
RACKHOLD_THEME_ROLE (float, sheenAlpha)
RACKHOLD_THEME_ROLE (juce::Colour, inkWash)
RACKHOLD_THEME_ROLE (juce::Colour, panelFill)
RACKHOLD_THEME_ROLE (juce::Colour, notchFill)
RACKHOLD_THEME_ROLE (juce::Colour, trackFill)
RACKHOLD_THEME_ROLE (float, trackAlpha)
RACKHOLD_THEME_ROLE (juce::Colour, backgroundGlow)
RACKHOLD_THEME_ROLE (float, backgroundGlowStrength)
RACKHOLD_THEME_ROLE (juce::Colour, accent)
RACKHOLD_THEME_ROLE (juce::Colour, overlayLow)
RACKHOLD_THEME_ROLE (juce::Colour, overlayHigh)
RACKHOLD_THEME_ROLE (juce::Colour, rowFill)
RACKHOLD_THEME_ROLE (juce::Colour, ink)
#undef RACKHOLD_THEME_ROLE

//==============================================================================
juce::Colour surface (float level)
{
    // Example in the dark palette: level 3 gives 3 × 0.10 = 0.30 of sheen over the background, and
    // level -1 gives 0, the plain background.
    const auto& p = palette();
    // Colour::withMultipliedAlpha wraps a negative factor round to nearly opaque, so the factor is
    // limited first, as shadow and highlight limit theirs.
    return p.background.overlaidWith (p.sheen.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, level * p.sheenAlpha)));
}

// Each of these is ink at a fixed metrics alpha; for example, textBody is ink at 0.85 and
// textSecondary ink at 0.65.
juce::Colour textPrimary()    { return inkAt (metrics().textPrimaryAlpha); }
juce::Colour textBody()       { return inkAt (metrics().textBodyAlpha); }
juce::Colour textSecondary()  { return inkAt (metrics().textSecondaryAlpha); }
juce::Colour textTertiary()   { return inkAt (metrics().textTertiaryAlpha); }
juce::Colour textFaint()      { return inkAt (metrics().textFaintAlpha); }
juce::Colour separator()      { return inkAt (metrics().separatorAlpha); }
juce::Colour outline()        { return inkAt (metrics().outlineAlpha); }
juce::Colour scrollbarThumb() { return inkAt (metrics().scrollbarThumbAlpha); }
// Delegates, so any change to separator carries over to divider.
juce::Colour divider()        { return separator(); }

juce::Colour shadow (float level)
{
    // Example: level 2 gives 2 × 0.12 = 0.24 alpha of black in the dark palette and 2 × 0.08 =
    // 0.16 in the light one.
    return withClampedAlpha (juce::Colours::black, level * palette().shadowStrength);
}

juce::Colour highlight (float level)
{
    // Example: level 4 in the light palette gives 4 × 0.35 = 1.4, clamped to opaque white.
    return withClampedAlpha (juce::Colours::white, level * palette().highlightStrength);
}

// Replaces the colour's alpha rather than multiplying it: 1.4 becomes 1 and -0.2 becomes 0.
juce::Colour withClampedAlpha (juce::Colour c, float alpha)
{
    // NaN compares false both ways and would survive jlimit; treat it as nothing.
    return c.withAlpha (alpha == alpha ? juce::jlimit (0.0f, 1.0f, alpha) : 0.0f);
}

//==============================================================================
juce::Colour ledColour (const LedColours& set, LedState state)
{
    // Reads the appearance at the time of the call, so the same set resolves differently after a
    // theme change.
    const auto dark = isDark();
    return resolveLedColour (set, state, dark);
}

juce::Colour resolveLedColour (const LedColours& set, LedState state, bool dark)
{
    // lit and litSoft ignore the appearance, the three remaining named states go on to the
    // appearance-specific cases, and any other value returns idle.
    switch (state)
    {
        case LedState::lit:     return set.lit;
        case LedState::litSoft: return set.lit.withAlpha (0.733f);
        case LedState::disabled:
        case LedState::normal:
        case LedState::hover:   break;
        default:                return set.idle;
    }

    // Dark: disabled and normal dim the idle colour, and hover shows the glint at 0.92.
    if (dark)
    {
        switch (state)
        {
            case LedState::disabled: return set.idle.withAlpha (0.26f);
            case LedState::normal:   return set.idle.withAlpha (0.58f);
            default:                 return set.glint.withAlpha (0.92f);
        }
    }

    // Light: a blend 45% of the way from idle toward glint serves disabled, at 0.45 alpha, and
    // normal; hover goes further, to 65%.
    const auto mid = set.idle.interpolatedWith (set.glint, 0.45f);

    switch (state)
    {
        case LedState::disabled: return mid.withAlpha (0.45f);
        case LedState::normal:   return mid;
        default:                 return set.idle.interpolatedWith (set.glint, 0.65f);
    }
}

// Each family reads its set from the current palette; in both palettes all three sets hold the
// same colours.
juce::Colour toolLed (LedState state)  { return ledColour (palette().toolLed, state); }
juce::Colour wheelLed (LedState state) { return ledColour (palette().wheelLed, state); }
juce::Colour badgeLed (LedState state) { return ledColour (palette().badgeLed, state); }

juce::Colour toolLedDisabled() { return toolLed (LedState::disabled); }
juce::Colour toolLedNormal()   { return toolLed (LedState::normal); }
juce::Colour toolLedHover()    { return toolLed (LedState::hover); }
juce::Colour toolLedLit()      { return toolLed (LedState::lit); }
// The wheel's idle tint uses the disabled LED state, and its active tint the soft lit state.
juce::Colour wheelTintIdle()   { return wheelLed (LedState::disabled); }
juce::Colour wheelTintActive() { return wheelLed (LedState::litSoft); }
juce::Colour badgeFill()       { return palette().badgeLed.lit; }
// With amount 1, contrasting gives pure black or white, whichever stands out against the badge's
// lit colour.
juce::Colour textOnAccent()    { return palette().badgeLed.lit.contrasting (1.0f); }

juce::Colour customLedDisabled (juce::Colour c)
{
    // Example: brightness 0.8 becomes 0.272, and saturation drops to 60%, keeping the caller's
    // hue.
    return c.withBrightness (c.getBrightness() * 0.34f).withMultipliedSaturation (0.6f);
}

// Normal and hover scale brightness by 0.62 and 0.85; lit returns the colour unchanged.
juce::Colour customLedNormal (juce::Colour c) { return c.withBrightness (c.getBrightness() * 0.62f); }
juce::Colour customLedHover (juce::Colour c)  { return c.withBrightness (c.getBrightness() * 0.85f); }
juce::Colour customLedLit (juce::Colour c)    { return c; }

juce::Colour ledGlow (juce::Colour c)
{
    const auto& m = metrics();
    // Saturation times 1.45, slightly brighter, and the alpha replaced by 0.4 whatever the input's
    // alpha was.
    return c.withMultipliedSaturation (m.ledGlowSaturation).brighter (0.12f).withAlpha (m.ledGlowAlpha);
}

//==============================================================================
void fillPanel (juce::Graphics& g, const juce::Path& path)
{
    g.setColour (palette().panelFill);
    g.fillPath (path);
}

void fillSheen (juce::Graphics& g, const juce::Path& path)
{
    const auto& p = palette();
    // Multiplies the sheen alpha by sheenAlpha without clamping, the same tint that surface(1)
    // lays over the background.
    g.setColour (p.sheen.withMultipliedAlpha (p.sheenAlpha));
    g.fillPath (path);
}
}
