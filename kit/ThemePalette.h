#pragma once

#include <juce_graphics/juce_graphics.h>

/** Colours, sizes and derived colours of the kit. Every function looks up the current appearance
    and metrics variant on each call; nothing here is cached across a theme change. */
namespace Theme
{
    /** Idle, glint and lit colours of one family of LEDs. */
    struct LedColours
    {
        juce::Colour idle, glint, lit;
    };

    enum class LedState : int
    {
        disabled = 0,
        normal = 1,
        hover = 2,
        lit = 3,
        litSoft = 4
    };

    /** The named colour roles of one appearance. */
    struct Palette
    {
        bool isDark;
        juce::Colour background;
        juce::Colour sheen;
        float sheenAlpha;
        juce::Colour inkWash;
        juce::Colour panelFill;
        juce::Colour notchFill;
        juce::Colour trackFill;
        float trackAlpha;
        juce::Colour backgroundGlow;
        float backgroundGlowStrength;
        juce::Colour accent;
        LedColours toolLed;
        LedColours wheelLed;
        LedColours badgeLed;
        juce::Colour overlayLow;
        juce::Colour overlayHigh;
        juce::Colour rowFill;
        juce::Colour ink;
        float shadowStrength;
        float highlightStrength;
    };

    /** Sizes (pixels unless noted), factors, durations and text alpha levels. */
    struct Metrics
    {
        int toolButtonSize;
        float iconScale;
        float textScale;
        int notchPadding;
        int notchButtonGap;
        float notchDepth;
        float notchInnerRadius;
        float notchMouthRadius;
        float auxRadius;
        int auxUnit;
        int toolbarGap;
        int toolbarMargin;
        int toolbarThickness;
        float notchOffset;
        float ledGlowRadius;
        float ledGlowAlpha;
        float ledGlowSaturation;
        float badgeHeight;
        float badgeFontScale;
        float badgeCharWidth;
        float badgeMaxWidthScale;
        int wheelSize;
        int wheelHoleRadius;
        int fadeMs;
        int hideDelayMs;
        int turnMs;
        int auxCount;
        float dragGain;
        float auxScale;
        float wheelStep;
        int dragThreshold;
        int labelGap;
        float labelFontHeight;
        float glowWidthScale;
        float glowHeightScale;
        float glowFalloff;
        float glowBottomSquash;
        float ditherAmount;
        float textPrimaryAlpha;
        float textBodyAlpha;
        float textSecondaryAlpha;
        float textTertiaryAlpha;
        float textFaintAlpha;
        float separatorAlpha;
        float outlineAlpha;
        float scrollbarThumbAlpha;
    };

    //==============================================================================
    /** The dark palette when isDark(), else the light one. */
    const Palette& palette();
    const Palette& darkPalette();
    const Palette& lightPalette();

    /** The metrics table of the current variant. */
    const Metrics& metrics();

    int toolButtonSize();
    float iconScale();
    float textScale();
    int notchPadding();
    int notchButtonGap();
    float notchDepth();
    float notchInnerRadius();
    float notchMouthRadius();
    float auxRadius();
    int auxUnit();
    int toolbarGap();
    int toolbarMargin();
    int toolbarThickness();
    float notchOffset();
    float ledGlowRadius();
    float ledGlowAlpha();
    float ledGlowSaturation();
    float badgeHeight();
    float badgeFontScale();
    float badgeCharWidth();
    float badgeMaxWidthScale();
    int wheelSize();
    int wheelHoleRadius();
    int fadeMs();
    int hideDelayMs();
    int turnMs();
    int auxCount();
    float dragGain();
    float auxScale();
    float wheelStep();
    int dragThreshold();
    int labelGap();
    float labelFontHeight();
    float glowWidthScale();
    float glowHeightScale();
    float glowFalloff();
    float glowBottomSquash();
    float ditherAmount();

    juce::Colour background();
    juce::Colour sheen();
    float sheenAlpha();
    juce::Colour inkWash();
    juce::Colour panelFill();
    juce::Colour notchFill();
    juce::Colour trackFill();
    float trackAlpha();
    juce::Colour backgroundGlow();
    float backgroundGlowStrength();
    juce::Colour accent();
    juce::Colour overlayLow();
    juce::Colour overlayHigh();
    juce::Colour rowFill();
    juce::Colour ink();

    //==============================================================================
    /** The background with the sheen laid over it at level × sheenAlpha (clamped to 0..1). */
    juce::Colour surface (float level);

    juce::Colour textPrimary();
    juce::Colour textBody();
    juce::Colour textSecondary();
    juce::Colour textTertiary();
    juce::Colour textFaint();
    juce::Colour separator();
    juce::Colour outline();
    juce::Colour scrollbarThumb();
    /** The same colour as separator(). */
    juce::Colour divider();

    /** Black at level × shadowStrength, clamped. */
    juce::Colour shadow (float level);
    /** White at level × highlightStrength, clamped. */
    juce::Colour highlight (float level);
    juce::Colour withClampedAlpha (juce::Colour c, float alpha);

    /** The LED colour of a set for a state, in the current appearance. */
    juce::Colour ledColour (const LedColours& set, LedState state);
    /** The LED colour of a set for a state, in the given appearance. */
    juce::Colour resolveLedColour (const LedColours& set, LedState state, bool dark);

    juce::Colour toolLed (LedState state);
    juce::Colour wheelLed (LedState state);
    juce::Colour badgeLed (LedState state);
    juce::Colour toolLedDisabled();
    juce::Colour toolLedNormal();
    juce::Colour toolLedHover();
    juce::Colour toolLedLit();
    juce::Colour wheelTintIdle();
    juce::Colour wheelTintActive();
    juce::Colour badgeFill();
    juce::Colour textOnAccent();

    /** LED shades of a caller's own colour. */
    juce::Colour customLedDisabled (juce::Colour c);
    juce::Colour customLedNormal (juce::Colour c);
    juce::Colour customLedHover (juce::Colour c);
    juce::Colour customLedLit (juce::Colour c);
    juce::Colour ledGlow (juce::Colour c);

    /** Fills the path with the panel colour. */
    void fillPanel (juce::Graphics& g, const juce::Path& path);
    /** Lays the sheen over the path. */
    void fillSheen (juce::Graphics& g, const juce::Path& path);
}
