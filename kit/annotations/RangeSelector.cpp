/*
 * Shows and edits one axis of a shared ViewportRange as a strip: the frequency range when
 * horizontal, the dB range when vertical, within fixed outer bounds. The range itself lives only
 * in the ViewportRange; the strip reads it on each use, writes drags through its setters, and
 * repaints on its change callback. Positions map to values linearly or logarithmically over
 * boundMin to boundMax, while tick labels are placed against the current low and high. A press
 * picks a zone (either handle or the span), and the drag then moves that handle or pans the span.
 * A double click restores the reset range.
 */
#include "kit/annotations/RangeSelector.h"

#include <cmath>
#include "kit/annotations/AnnotationNumerics.h"

RangeSelector::RangeSelector (int orientationToUse, ViewportRange& viewportToEdit,
                              float boundMinToUse, float boundMaxToUse, bool isLogarithmic)
    : orientation (orientationToUse),
      viewport (&viewportToEdit),
      boundMin (boundMinToUse),
      boundMax (boundMaxToUse),
      logarithmic (isLogarithmic)
{
    // Registered with both the viewport range and the theme, and removed from both in the
    // destructor, so the ViewportRange must outlive the strip.
    viewport->addListener (this);
    Theme::addListener (this);
}

RangeSelector::~RangeSelector()
{
    viewport->removeListener (this);
    Theme::removeListener (this);
}

void RangeSelector::setTicks (const std::vector<Tick>& newTicks)
{
    // Passing the strip's own ticks back skips the copy; the repaint happens either way.
    if (&newTicks != &ticks)
        ticks = newTicks;

    repaint();
}

// Horizontal strips use the frequency fields and vertical strips the dB fields; most other methods
// go through these two and setRange.
float RangeSelector::getLow() const  { return orientation == horizontal ? viewport->freqLow : viewport->dbLow; }
float RangeSelector::getHigh() const { return orientation == horizontal ? viewport->freqHigh : viewport->dbHigh; }

void RangeSelector::setRange (float low, float high)
{
    if (orientation == horizontal)
        viewport->setFrequencyRange (low, high);
    else
        viewport->setDbRange (low, high);
}

//==============================================================================
float RangeSelector::length() const    { return (float) (orientation == horizontal ? getWidth() : getHeight()); }
// The strip's thickness; half of it is the radius of the rounded caps and of the handles' outer
// reach.
float RangeSelector::crossSize() const { return (float) (orientation == horizontal ? getHeight() : getWidth()); }

float RangeSelector::positionOf (const juce::MouseEvent& e) const
{
    return orientation == horizontal ? e.position.x : e.position.y;
}

float RangeSelector::mapToPixel (float value, float lo, float hi) const
{
    // A strip not yet laid out maps every value to 0.
    const auto l = length();

    if (l <= 0.0f)
        return 0.0f;

    // The host's bounds and ticks may be values the mapping cannot place; the position is then
    // held off the strip rather than handed to the framework.
    const auto t = logarithmic ? std::log (value / lo) / std::log (hi / lo)
                               : (value - lo) / (hi - lo);
    // Vertical strips run upwards, with low values at the bottom. Linear 0 to 100 on a 200-pixel
    // vertical strip puts 25 at t 0.25, pixel (1 - 0.25) × 200 = 150.
    return placeablePixel (orientation == horizontal ? t * l : (1.0f - t) * l);
}

// valueToPixel places a value over the outer bounds, which the span and the handles use;
// valueToViewPixel places it against the current range, which the tick labels use.
float RangeSelector::valueToPixel (float value) const     { return mapToPixel (value, boundMin, boundMax); }
float RangeSelector::valueToViewPixel (float value) const { return mapToPixel (value, getLow(), getHigh()); }

// The inverse of the mapping at fraction t. Logarithmically, bounds 20 to 20000 at t 0.5 give 20 ×
// 1000^0.5 ≈ 632.
float RangeSelector::valueAtFraction (float t) const
{
    return logarithmic ? boundMin * std::pow (boundMax / boundMin, t)
                       : boundMin + (boundMax - boundMin) * t;
}

// Positions past the strip's ends give fractions outside 0 to 1 and values past the bounds; pan
// relies on these to detect overshoot.
float RangeSelector::unlimitedPixelToValue (float position) const
{
    const auto l = length();

    if (l <= 0.0f)
        return boundMin;

    const auto t = position / l;
    return valueAtFraction (orientation == horizontal ? t : 1.0f - t);
}

float RangeSelector::pixelToValue (float position) const
{
    // Limiting the position to the strip limits the fraction to 0 ... 1.
    return unlimitedPixelToValue (juce::jlimit (0.0f, juce::jmax (0.0f, length()), position));
}

juce::Rectangle<float> RangeSelector::getSpanBounds() const
{
    const auto a = valueToPixel (getLow());
    const auto b = valueToPixel (getHigh());
    const auto start = juce::jmin (a, b);
    const auto extent = juce::jmax (a, b) - start;

    if (orientation == horizontal)
        return { start, 0.0f, extent, (float) getHeight() };

    return { 0.0f, start, (float) getWidth(), extent };
}

int RangeSelector::hitZoneAt (float p) const
{
    const auto pLow = valueToPixel (getLow());
    const auto pHigh = valueToPixel (getHigh());
    const auto lo = juce::jmin (pLow, pHigh);
    const auto hi = juce::jmax (pLow, pHigh);
    // Each handle reaches capRadius outward past its edge, where the round cap is drawn, and
    // handleReach inward into the span.
    const auto capRadius = crossSize() * 0.5f;

    const auto onSmallerEnd = lo - capRadius <= p && p <= lo + handleReach;
    const auto onLargerEnd = hi - handleReach <= p && p <= hi + capRadius;

    // On a vertical strip the low edge sits at the larger position. The low handle is tested
    // first so that it wins where the two overlap.
    const auto onLowHandle = pLow <= pHigh ? onSmallerEnd : onLargerEnd;
    const auto onHighHandle = pLow <= pHigh ? onLargerEnd : onSmallerEnd;

    if (onLowHandle)
        return lowHandle;

    if (onHighHandle)
        return highHandle;

    // Only the strict interior counts as span, so a press exactly on an edge outside a handle's
    // reach is none.
    return lo < p && p < hi ? span : none;
}

void RangeSelector::updateCursor (float position)
{
    const auto zone = hitZoneAt (position);

    if (zone == lowHandle || zone == highHandle)
        setMouseCursor (orientation == horizontal ? juce::MouseCursor::LeftRightResizeCursor
                                                  : juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

//==============================================================================
void RangeSelector::mouseMove (const juce::MouseEvent& e)
{
    updateCursor (positionOf (e));
}

void RangeSelector::mouseDown (const juce::MouseEvent& e)
{
    const auto position = positionOf (e);
    // The zone is fixed at the press, so a drag keeps moving the same handle even after the
    // pointer crosses the other edge. The range at the press, not the previous drag step, is the
    // reference for the whole drag.
    dragZone = hitZoneAt (position);

    if (dragZone != none)
    {
        dragStartLow = getLow();
        dragStartHigh = getHigh();
        dragStartPos = position;
    }
}

void RangeSelector::mouseDrag (const juce::MouseEvent& e)
{
    const auto position = positionOf (e);

    // A handle drag sets one edge from the pointer, limited to the strip, and keeps the other at
    // its value from the press; this code does not reorder the two if one passes the other.
    if (dragZone == lowHandle)
        setRange (pixelToValue (position), dragStartHigh);
    else if (dragZone == highHandle)
        setRange (dragStartLow, pixelToValue (position));
    else if (dragZone == span)
        pan (position);
}

void RangeSelector::pan (float position)
{
    const auto d = position - dragStartPos;

    // Both edges move by the same number of pixels, so the span keeps its ratio (logarithmic) or
    // its width (linear) and stops at the ends of the strip.
    auto newLow = unlimitedPixelToValue (valueToPixel (dragStartLow) + d);
    auto newHigh = unlimitedPixelToValue (valueToPixel (dragStartHigh) + d);

    // An overshooting low edge is pinned to boundMin, and the high edge is moved to keep the ratio
    // (logarithmic) or the width (linear). With linear bounds 0 to 100, start 10 to 30, and a drag
    // giving -5 to 15: newHigh becomes 20 and newLow 0.
    if (newLow < boundMin)
    {
        if (logarithmic)
        {
            newLow = boundMin;
            newHigh = boundMin / dragStartLow * dragStartHigh;
        }
        else
        {
            newHigh += boundMin - newLow;
            newLow = boundMin;
        }
    }

    // Tested after the low bound, so when both edges overshoot, the high bound decides the final
    // values.
    if (newHigh > boundMax)
    {
        if (logarithmic)
        {
            newHigh = boundMax;
            newLow = boundMax / dragStartHigh * dragStartLow;
        }
        else
        {
            newLow -= newHigh - boundMax;
            newHigh = boundMax;
        }
    }

    setRange (newLow, newHigh);
}

void RangeSelector::mouseUp (const juce::MouseEvent&)
{
    // Clearing the zone makes drags before the next press move nothing.
    dragZone = none;
}

void RangeSelector::mouseDoubleClick (const juce::MouseEvent&)
{
    // Only this strip's axis is reset; the other axis of the ViewportRange keeps its range.
    if (orientation == horizontal)
        viewport->setFrequencyRange (ViewportRange::resetFreqLow, ViewportRange::resetFreqHigh);
    else
        viewport->setDbRange (ViewportRange::resetDbLow, ViewportRange::resetDbHigh);
}

//==============================================================================
void RangeSelector::paint (juce::Graphics& g)
{
    // The span is filled, then a half-disc is added at each end with the strip's thickness as its
    // diameter. The edges thus look rounded and reach past the span by the cap radius, the same
    // distance hitZoneAt allows outside each edge.
    const auto spanBounds = getSpanBounds();
    g.setColour (Theme::trackFill().withMultipliedAlpha (Theme::trackAlpha()));
    g.fillRect (spanBounds);

    const auto pi = juce::MathConstants<float>::pi;

    const auto fillCap = [&g] (juce::Point<float> centre, float radius, float from, float to)
    {
        juce::Path cap;
        cap.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
        cap.closeSubPath();
        g.fillPath (cap);
    };

    if (orientation == horizontal)
    {
        const auto radius = spanBounds.getHeight() * 0.5f;
        // Arc angles run clockwise from 12 o'clock: pi to 2pi is the left half for the low cap, 0
        // to pi the right half; the vertical caps use the top and bottom halves the same way.
        fillCap ({ spanBounds.getX(), spanBounds.getCentreY() }, radius, pi, 2.0f * pi);
        fillCap ({ spanBounds.getRight(), spanBounds.getCentreY() }, radius, 0.0f, pi);
    }
    else
    {
        const auto radius = spanBounds.getWidth() * 0.5f;
        fillCap ({ spanBounds.getCentreX(), spanBounds.getY() }, radius, -0.5f * pi, 0.5f * pi);
        fillCap ({ spanBounds.getCentreX(), spanBounds.getBottom() }, radius, 0.5f * pi, 1.5f * pi);
    }

    paintTicks (g);
}

void RangeSelector::paintTicks (juce::Graphics& g)
{
    if (ticks.empty())
        return;

    // The font is set on the context once; paintHorizontalTicks reads it back to measure labels.
    g.setFont (juce::Font (juce::FontOptions (tickFontHeight, juce::Font::plain)));
    const auto spanBounds = getSpanBounds();

    if (orientation == horizontal)
        paintHorizontalTicks (g, spanBounds);
    else
        paintVerticalTicks (g, spanBounds);
}

void RangeSelector::paintHorizontalTicks (juce::Graphics& g, juce::Rectangle<float> spanBounds)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto font = g.getCurrentFont();
    // A label is skipped when it would start within tickLabelGap of the last drawn label's right
    // edge; starting far to the left lets the first visible tick always draw.
    auto lastRight = -100.0f;

    for (const auto& tick : ticks)
    {
        // A value the mapping cannot place (such as 0 on a logarithmic strip) lies off the strip.
        const auto x = valueToViewPixel (tick.value);

        if (x < 0.0f || x > width)
            continue;

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, tick.label, 0.0f, 0.0f);
        // The label's measured width plus 2 pixels, centred on the tick.
        const auto w = glyphs.getBoundingBox (0, -1, false).getWidth() + 2.0f;
        const auto left = x - w / 2.0f;

        if (lastRight + tickLabelGap > left)
            continue;

        // Ticks inside the span are drawn at full strength; ticks outside it are faded by
        // tickFadedEmphasis.
        const auto emphasis = spanBounds.getX() <= x && x <= spanBounds.getRight() ? 1.0f : tickFadedEmphasis;

        g.setColour (Theme::textFaint().withMultipliedAlpha (emphasis));
        g.drawVerticalLine ((int) x, 0.0f, tickMarkLength);

        // A black copy offset by half a pixel is drawn first, as a shadow under the label.
        g.setColour (juce::Colours::black.withAlpha (emphasis * tickShadowAlpha));
        g.drawText (tick.label, juce::Rectangle<float> (left + 0.5f, 4.0f, w, height - 5.0f),
                    juce::Justification::centred, false);

        g.setColour (Theme::ink().withAlpha (emphasis * tick.alpha));
        g.drawText (tick.label, juce::Rectangle<float> (left, 3.0f, w, height - 5.0f),
                    juce::Justification::centred, false);

        lastRight = x + w / 2.0f;
    }
}

void RangeSelector::paintVerticalTicks (juce::Graphics& g, juce::Rectangle<float> spanBounds)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto boxHeight = 2.0f * tickLabelHalfHeight;
    // A tick is skipped when its label would end less than tickLabelSpacing above the last drawn
    // label's top. Starting below the strip lets the first visible tick pass.
    auto lastTop = height + 100.0f;

    for (const auto& tick : ticks)
    {
        const auto y = valueToViewPixel (tick.value);

        if (y < 0.0f || y > height || y + tickLabelHalfHeight > lastTop - tickLabelSpacing)
            continue;

        const auto emphasis = spanBounds.getY() <= y && y <= spanBounds.getBottom() ? 1.0f : tickFadedEmphasis;

        g.setColour (Theme::textFaint().withMultipliedAlpha (emphasis));
        g.drawHorizontalLine ((int) y, width - tickMarkLength, width);

        g.setColour (juce::Colours::black.withAlpha (emphasis * tickShadowAlpha));
        g.drawText (tick.label, juce::Rectangle<float> (3.0f, y - tickLabelHalfHeight + 0.5f, width - 6.0f, boxHeight),
                    juce::Justification::centredRight, false);

        g.setColour (Theme::ink().withAlpha (emphasis * tick.alpha));
        g.drawText (tick.label, juce::Rectangle<float> (2.0f, y - tickLabelHalfHeight, width - 6.0f, boxHeight),
                    juce::Justification::centredRight, false);

        lastTop = y - tickLabelHalfHeight;
    }
}

//==============================================================================
void RangeSelector::viewportRangeChanged() { repaint(); }
// Both callbacks only repaint; the range and colours are read fresh while painting.
void RangeSelector::themeChanged()         { repaint(); }
