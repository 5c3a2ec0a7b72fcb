/*
 * Paints square product icons inside a rounded box whose corner size grows with the area's height.
 * The program's own entry shows the built-in PNG, clipped to that box; every other product fills
 * the box with a surface colour and draws an accent glyph in the inner box that
 * ProductIconGeometry works out. The PNG is decoded once, on first use, into a function-local
 * static that all callers share.
 */
#include "app/ProductIcon.h"
#include "kit/Theme.h"
#include "RackholdResources.h"

namespace manager
{
    namespace
    {
        // Corner size as a share of icon height; a 34-pixel icon gets a corner of 7.48 and an
        // inner glyph box of 34 − 2 × 7.48 = 19.04 pixels square.
        constexpr float cornerFactor = 0.22f;
        constexpr float boxSurfaceLevel = 0.85f;
        constexpr float glyphThickness = 1.7f;

        void drawOutline (juce::Graphics& g, juce::Rectangle<float> area, float corner)
        {
            // reduced() never goes below zero, so a tiny icon still gets a (degenerate) outline.
            g.setColour (Theme::outline());
            g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
        }

        /** Four rising bars, the analyser's mark. */
        void drawBars (juce::Graphics& g, juce::Rectangle<float> inner)
        {
            // Bar heights as fractions of the inner height; all bars stand on one baseline, which
            // is 16% of the inner height above the bottom.
            static constexpr float heights[] = { 0.42f, 0.78f, 0.58f, 0.95f };

            const auto barWidth = 0.13f * inner.getWidth();
            const auto gap = 0.09f * inner.getWidth();
            const auto baseline = inner.getBottom() - 0.16f * inner.getHeight();
            // Four bars and three gaps take 0.52 + 0.27 = 0.79 of the width, so with an inner
            // width of 100 the first bar starts at centre − 39.5.
            auto x = inner.getCentreX() - (3.0f * gap + 4.0f * barWidth) / 2.0f;

            for (auto h : heights)
            {
                const auto barHeight = h * inner.getHeight();
                g.fillRoundedRectangle (x, baseline - barHeight, barWidth, barHeight, barWidth / 2.0f);
                x += barWidth + gap;
            }
        }

        /** A ring open to the left with a stroke down through its top. */
        void drawRing (juce::Graphics& g, juce::Rectangle<float> inner)
        {
            // The radius is 34% of the shorter side, and the centre is moved down by 12% of the
            // radius to leave room for the stroke above the ring.
            const auto r = 0.34f * juce::jmin (inner.getWidth(), inner.getHeight());
            const auto cx = inner.getCentreX();
            const auto cy = inner.getCentreY() + 0.12f * r;
            const auto opening = 0.42f;

            juce::Path ring;
            // Angles run clockwise from twelve o'clock, so the arc starts 0.42 rad above nine
            // o'clock, passes over the top and round, and stops 0.42 rad below nine o'clock, which
            // leaves a 0.84 rad gap on the left.
            ring.addCentredArc (cx, cy, r, r, 0.0f,
                                opening - juce::MathConstants<float>::halfPi,
                                juce::MathConstants<float>::pi * 1.5f - opening, true);

            const juce::PathStrokeType stroke (glyphThickness, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded);
            g.strokePath (ring, stroke);

            juce::Path line;
            // The stroke starts 1.6 stroke widths above the ring's top and ends 0.28 r above the
            // centre, so it cuts through the top of the ring.
            line.startNewSubPath (cx, cy - r - 1.6f * glyphThickness);
            line.lineTo (cx, cy - 0.28f * r);
            g.strokePath (line, stroke);
        }
    }

    const juce::Image& getAppIcon()
    {
        // Decoded on the first call only; a PNG that does not decode leaves an invalid image, and
        // the caller then falls back to the glyph.
        static const juce::Image image = juce::ImageFileFormat::loadFrom (rackhold::resources::app_icon_png,
                                                                          rackhold::resources::app_icon_pngSize);
        return image;
    }

    ProductIconGeometry ProductIconGeometry::forArea (juce::Rectangle<float> area)
    {
        const auto corner = cornerFactor * area.getHeight();
        return { corner, area.reduced (corner) };
    }

    void drawProductIcon (juce::Graphics& g, const juce::String& productId, juce::Rectangle<float> area)
    {
        drawProductIcon (g, productId, area, getAppIcon());
    }

    void drawProductIcon (juce::Graphics& g, const juce::String& productId, juce::Rectangle<float> area,
                          const juce::Image& appIcon)
    {
        const auto geometry = ProductIconGeometry::forArea (area);

        if (productId == "manager" && appIcon.isValid())
        {
            {
                // The saved state restores the clip before the outline is drawn, so the outline is
                // not cut off at the rounded edge.
                juce::Graphics::ScopedSaveState state (g);
                juce::Path clip;
                clip.addRoundedRectangle (area, geometry.corner);
                g.reduceClipRegion (clip);
                g.drawImage (appIcon, area, juce::RectanglePlacement::stretchToFit);
            }

            drawOutline (g, area, geometry.corner);
            return;
        }

        g.setColour (Theme::surface (boxSurfaceLevel));
        g.fillRoundedRectangle (area, geometry.corner);
        drawOutline (g, area, geometry.corner);

        g.setColour (Theme::accent());

        // Only "glintscope" gets the bars; any other id, including "manager" when its picture is
        // invalid, gets the ring.
        if (productId == "glintscope")
            drawBars (g, geometry.inner);
        else
            drawRing (g, geometry.inner);
    }
}
