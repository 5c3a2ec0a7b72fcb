#pragma once

#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"
#include "kit/annotations/ViewportRange.h"

/** A thin strip that shows and edits one axis of the shared visible window: the frequency window
    on a horizontal strip (values growing to the right) or the level window on a vertical strip
    (values growing upwards). The whole strip stands for boundMin ... boundMax; the part the window
    covers is drawn as a pill, the span. Dragging an end of the span moves that edge, dragging inside
    it pans the window, and a double-click resets the axis. The host supplies the tick labels.

    The strip never repaints after writing the window: every change comes back to it through
    viewportRangeChanged. */
class RangeSelector : public juce::Component,
                      public ViewportRange::Listener,
                      public Theme::Listener
{
public:
    /** A label along the strip. */
    struct Tick
    {
        float value = 0.0f;     ///< axis units (Hz or dB)
        juce::String label;
        float alpha = 1.0f;     ///< opacity factor of the text
    };

    /** What a press grabbed. */
    enum Zone : int
    {
        none = 0,
        lowHandle = 1,
        highHandle = 2,
        span = 3
    };

    static constexpr int horizontal = 0;   ///< frequency axis
    static constexpr int vertical = 1;     ///< level axis

    /** How far a handle reaches into the span, in pixels. */
    static constexpr float handleReach = 6.0f;
    static constexpr float tickFontHeight = 9.0f;
    /** The least gap between two horizontal tick labels. */
    static constexpr float tickLabelGap = 4.0f;
    static constexpr float tickShadowAlpha = 0.4f;
    /** How far apart vertical tick labels stay, and their box height. */
    static constexpr float tickLabelHalfHeight = 7.0f;
    static constexpr float tickLabelSpacing = 3.0f;
    static constexpr float tickMarkLength = 3.0f;
    /** Emphasis of ticks outside the span. */
    static constexpr float tickFadedEmphasis = 0.25f;

    /** Stores the values and registers with the viewport, then with the theme. */
    RangeSelector (int orientation, ViewportRange& viewport, float boundMin, float boundMax, bool logarithmic);
    ~RangeSelector() override;

    /** Replaces the ticks with a copy; the host gives them in ascending value. */
    void setTicks (const std::vector<Tick>& newTicks);
    const std::vector<Tick>& getTicks() const noexcept { return ticks; }

    /** The edges of the edited axis, read from the viewport. */
    float getLow() const;
    float getHigh() const;

    /** Writes the edited axis; the viewport limits the values and notifies. */
    void setRange (float low, float high);

    /** A value's position on the strip's own mapping (boundMin ... boundMax), not limited to the
        strip; a value without a place there is held off it (placeablePixel). */
    float valueToPixel (float value) const;
    /** The value at a position on the strip's own mapping, limited to the strip. */
    float pixelToValue (float position) const;
    /** A value's position on the current window's mapping. */
    float valueToViewPixel (float value) const;

    /** The span in local coordinates, without its end caps. */
    juce::Rectangle<float> getSpanBounds() const;
    /** What a press at this position along the strip would grab (a Zone). */
    int hitZoneAt (float position) const;
    /** Shows the resize cursor over a handle and the normal one elsewhere. */
    void updateCursor (float position);

    void paintTicks (juce::Graphics& g);

    int getDragZone() const noexcept { return dragZone; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void viewportRangeChanged() override;
    void themeChanged() override;

private:
    float length() const;
    float crossSize() const;
    float positionOf (const juce::MouseEvent&) const;
    float mapToPixel (float value, float lo, float hi) const;
    /** The inverse of valueToPixel, not limited to the strip. */
    float unlimitedPixelToValue (float position) const;
    float valueAtFraction (float t) const;
    void pan (float position);
    void paintHorizontalTicks (juce::Graphics&, juce::Rectangle<float> spanBounds);
    void paintVerticalTicks (juce::Graphics&, juce::Rectangle<float> spanBounds);

    int orientation;
    ViewportRange* viewport;
    float boundMin, boundMax;
    bool logarithmic;
    int dragZone = none;
    float dragStartLow = 0.0f, dragStartHigh = 0.0f;
    float dragStartPos = 0.0f;
    std::vector<Tick> ticks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSelector)
};
