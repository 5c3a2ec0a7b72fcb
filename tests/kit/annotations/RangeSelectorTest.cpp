/*
 * Tests RangeSelector, a strip that maps one axis of a shared ViewportRange, linear or
 * logarithmic, onto its own pixels and onto the viewport's current window. The strip edits that
 * window through handle drags, pan drags and a double-click reset. The fixture owns the
 * ViewportRange and one selector at a time: make replaces the selector, and press records where it
 * started so that later drag and release events carry that point. Positions run along the strip's
 * long side, and at() places them 10 px across it. The later tests render the pill and ticks,
 * check the crowding rules, and check that bounds or ticks with no valid place never write
 * non-finite values.
 */
#include <gtest/gtest.h>
#include <limits>
#include "app/ViewPixels.h"
#include "kit/SyntheticMouse.h"
#include "kit/ThemeFixture.h"
#include "kit/annotations/RangeSelector.h"

using rackhold::test::mouseAt;

namespace
{
    class RangeSelectorTest : public rackhold::test::ThemeFixture
    {
    protected:
        /** A frequency strip of 600 x 20 px over 20 Hz ... 20 kHz, logarithmic: 200 px a decade. */
        RangeSelector& logStrip()
        {
            return make (RangeSelector::horizontal, 20.0f, 20000.0f, true, 600, 20);
        }

        /** A frequency strip where one pixel is one Hz (0 ... 1000 Hz over 1000 px). */
        RangeSelector& hertzStrip (int width = 1000, int height = 20)
        {
            return make (RangeSelector::horizontal, 0.0f, (float) width, false, width, height);
        }

        /** A level strip of 20 x 256 px over -128 ... 0 dB: two pixels a dB, 0 dB at the top. */
        RangeSelector& levelStrip()
        {
            return make (RangeSelector::vertical, -128.0f, 0.0f, false, 20, 256);
        }

        // Replaces any earlier selector, so a reference returned by an earlier call is left
        // dangling. Every strip writes to the same fixture viewport.
        RangeSelector& make (int orientation, float boundMin, float boundMax, bool logarithmic, int w, int h)
        {
            selector = std::make_unique<RangeSelector> (orientation, viewport, boundMin, boundMax, logarithmic);
            selector->setBounds (0, 0, w, h);
            return *selector;
        }

        juce::Point<float> at (float position) const
        {
            // A strip wider than it is tall is horizontal, so the position goes on x with y at 10.
            // Otherwise it goes on y.
            return selector->getWidth() > selector->getHeight() ? juce::Point<float> { position, 10.0f }
                                                                : juce::Point<float> { 10.0f, position };
        }

        void press (float position)
        {
            selector->mouseDown (mouseAt (*selector, at (position)));
            // Kept so that drag and release can pass the press point as their second position.
            pressedAt = position;
        }

        void dragTo (float position)
        {
            selector->mouseDrag (mouseAt (*selector, at (position), at (pressedAt), true));
        }

        void release (float position)
        {
            selector->mouseUp (mouseAt (*selector, at (position), at (pressedAt), true));
        }

        void pressAndDrag (float from, float to)
        {
            press (from);
            dragTo (to);
            release (to);
        }

        juce::Image render (const juce::String& name)
        {
            return rackhold::test::renderComponent (*selector, name);
        }

        // Compares pixel by pixel over a's area, then requires equal bounds. The callers always
        // render the same strip, so the sizes match.
        static bool sameImage (const juce::Image& a, const juce::Image& b)
        {
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return false;

            return a.getBounds() == b.getBounds();
        }

        // Declared before selector, so it is destroyed after it. The selector's unregistering
        // therefore reaches a live viewport, which the repaint test depends on.
        ViewportRange viewport;
        std::unique_ptr<RangeSelector> selector;
        float pressedAt = 0.0f;
    };

    // Counts window-change notifications, to show that an interaction wrote nothing.
    struct ViewportCounter : ViewportRange::Listener
    {
        void viewportRangeChanged() override { ++calls; }
        int calls = 0;
    };
}

TEST_F (RangeSelectorTest, MapsValuesAndPositionsOnTheStripsOwnBounds)
{
    auto& log = logStrip();
    // 632.456 Hz is the geometric middle of 20 Hz and 20 kHz (the square root of 400000), so it
    // lies half way along: 300 px.
    EXPECT_NEAR (log.valueToPixel (632.456f), 300.0f, 0.01f);
    EXPECT_NEAR (log.valueToPixel (20.0f), 0.0f, 0.001f);
    EXPECT_NEAR (log.valueToPixel (2.0f), -200.0f, 0.01f) << "values outside the bounds are not limited";
    EXPECT_NEAR (log.pixelToValue (0.0f), 20.0f, 0.001f);
    EXPECT_NEAR (log.pixelToValue (300.0f), 632.456f, 0.01f);
    EXPECT_NEAR (log.pixelToValue (600.0f), 20000.0f, 0.1f);
    EXPECT_NEAR (log.pixelToValue (700.0f), 20000.0f, 0.1f) << "positions are limited to the strip";
    EXPECT_NEAR (log.pixelToValue (-50.0f), 20.0f, 0.001f);

    // A vertical linear strip puts the high bound at the top. Over 200 px, -100 ... 0 dB puts -25
    // dB at 50 px.
    auto& level = make (RangeSelector::vertical, -100.0f, 0.0f, false, 20, 200);
    EXPECT_FLOAT_EQ (level.valueToPixel (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (level.valueToPixel (-100.0f), 200.0f);
    EXPECT_FLOAT_EQ (level.valueToPixel (-25.0f), 50.0f);
    EXPECT_FLOAT_EQ (level.pixelToValue (50.0f), -25.0f);
    EXPECT_FLOAT_EQ (level.pixelToValue (-10.0f), 0.0f);
    EXPECT_FLOAT_EQ (level.pixelToValue (250.0f), -100.0f);
}

TEST_F (RangeSelectorTest, StripWithoutLengthMapsEverythingToItsStart)
{
    auto& strip = make (RangeSelector::horizontal, 20.0f, 20000.0f, true, 0, 20);
    EXPECT_EQ (strip.valueToPixel (1000.0f), 0.0f);
    EXPECT_EQ (strip.valueToViewPixel (1000.0f), 0.0f);
    EXPECT_EQ (strip.pixelToValue (50.0f), 20.0f);

    // A drag on it writes a valid window and never divides by its length.
    strip.mouseDown (mouseAt (strip, { 0.0f, 5.0f }));
    strip.mouseDrag (mouseAt (strip, { 40.0f, 5.0f }, { 0.0f, 5.0f }, true));
    EXPECT_TRUE (std::isfinite (viewport.freqLow) && std::isfinite (viewport.freqHigh));
}

TEST_F (RangeSelectorTest, ViewMappingFollowsTheCurrentWindow)
{
    auto& strip = logStrip();
    viewport.setFrequencyRange (100.0f, 1000.0f);
    // valueToViewPixel maps through the window, not the bounds. Here 100 ... 1000 Hz fills all 600
    // px, so its geometric middle, 316.228 Hz, lands at 300.
    EXPECT_NEAR (strip.valueToViewPixel (100.0f), 0.0f, 0.001f);
    EXPECT_NEAR (strip.valueToViewPixel (316.228f), 300.0f, 0.01f);
    EXPECT_NEAR (strip.valueToViewPixel (1000.0f), 600.0f, 0.01f);

    auto& level = levelStrip();
    // The level window -64 ... -32 dB fills all 256 px, with -32 dB at the top.
    viewport.setDbRange (-64.0f, -32.0f);
    EXPECT_FLOAT_EQ (level.valueToViewPixel (-32.0f), 0.0f);
    EXPECT_FLOAT_EQ (level.valueToViewPixel (-64.0f), 256.0f);
}

TEST_F (RangeSelectorTest, ReadsAndWritesOnlyItsOwnAxis)
{
    auto& freq = logStrip();
    freq.setRange (100.0f, 5000.0f);
    EXPECT_FLOAT_EQ (freq.getLow(), 100.0f);
    EXPECT_FLOAT_EQ (freq.getHigh(), 5000.0f);
    // Setting the frequency range leaves the dB axis at its reset value.
    EXPECT_FLOAT_EQ (viewport.dbLow, ViewportRange::resetDbLow);

    auto& level = levelStrip();
    // The 2 dB request is widened to 6 dB by raising the high edge, so the result is -40 ... -34
    // dB.
    level.setRange (-40.0f, -38.0f);
    EXPECT_FLOAT_EQ (level.getLow(), -40.0f);
    EXPECT_FLOAT_EQ (level.getHigh(), -34.0f) << "the viewport keeps 6 dB between the edges";
    EXPECT_FLOAT_EQ (viewport.freqHigh, 5000.0f);
}

TEST_F (RangeSelectorTest, SpanCoversTheWindowOnEitherStrip)
{
    auto& freq = logStrip();
    viewport.setFrequencyRange (200.0f, 2000.0f);
    // At 200 px a decade, 200 Hz is one decade above 20 Hz, so the span starts at x 200. The 200
    // ... 2000 Hz window is one decade, so the span is 200 px wide and covers the full strip
    // height.
    const auto h = freq.getSpanBounds();
    EXPECT_NEAR (h.getX(), 200.0f, 0.01f);
    EXPECT_NEAR (h.getWidth(), 200.0f, 0.01f);
    EXPECT_EQ (h.getY(), 0.0f);
    EXPECT_EQ (h.getHeight(), 20.0f);

    auto& level = levelStrip();
    viewport.setDbRange (-64.0f, -32.0f);
    // -32 dB maps to (0 + 32) × 2 = 64 px and -64 dB to 128 px. The span starts at the high edge
    // and is 64 px tall.
    EXPECT_EQ (level.getSpanBounds(), juce::Rectangle<float> (0.0f, 64.0f, 20.0f, 64.0f))
        << "the high edge has the smaller position";
}

TEST_F (RangeSelectorTest, HandlesReachSixPixelsInAndCoverTheCaps)
{
    auto& strip = hertzStrip();
    viewport.setFrequencyRange (100.0f, 300.0f);

    struct Case { float position; int zone; bool resizeCursor; };
    // Zone codes in these cases are 0 outside, 1 low handle, 2 high handle and 3 span. Each handle
    // reaches 10 px outward and 6 px inward from its edge, giving 90 ... 106 for the low handle
    // and 294 ... 310 for the high one. Only the handles show the resize cursor.
    const Case cases[] = {
        { 89.0f, 0, false }, { 90.0f, 1, true }, { 100.0f, 1, true }, { 106.0f, 1, true },
        { 107.0f, 3, false }, { 200.0f, 3, false }, { 293.0f, 3, false },
        { 294.0f, 2, true }, { 300.0f, 2, true }, { 310.0f, 2, true }, { 311.0f, 0, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (strip.hitZoneAt (c.position), c.zone) << "at " << c.position;

        strip.mouseMove (mouseAt (strip, at (c.position)));
        const auto expected = c.resizeCursor ? juce::MouseCursor::LeftRightResizeCursor
                                             : juce::MouseCursor::NormalCursor;
        EXPECT_TRUE (strip.getMouseCursor() == expected) << "cursor at " << c.position;
    }
}

TEST_F (RangeSelectorTest, VerticalStripFindsTheLowHandleAtTheBottom)
{
    auto& strip = levelStrip();
    viewport.setDbRange (-64.0f, -32.0f);   // low edge at 128, high edge at 64

    struct Case { float position; int zone; };
    // The low handle sits at the bottom, at 128 px, reaching 10 px down to 138 and 6 px up to 122.
    // The high handle at 64 px reaches 6 px down to 70 and 10 px up to 54.
    for (const auto& c : { Case { 138.0f, 1 }, Case { 122.0f, 1 }, Case { 121.0f, 3 }, Case { 71.0f, 3 },
                           Case { 70.0f, 2 }, Case { 54.0f, 2 }, Case { 53.0f, 0 }, Case { 139.0f, 0 } })
        EXPECT_EQ (strip.hitZoneAt (c.position), c.zone) << "at " << c.position;

    // On a vertical strip a handle shows the up-down cursor. At 96 px, inside the span, the cursor
    // is the normal one.
    strip.mouseMove (mouseAt (strip, at (128.0f)));
    EXPECT_TRUE (strip.getMouseCursor() == juce::MouseCursor::UpDownResizeCursor);
    strip.mouseMove (mouseAt (strip, at (96.0f)));
    EXPECT_TRUE (strip.getMouseCursor() == juce::MouseCursor::NormalCursor);
}

TEST_F (RangeSelectorTest, LowHandleWinsWhereTheHandlesOverlap)
{
    // 100 Hz a pixel: a 400 ... 800 Hz window puts the edges 4 px apart.
    auto& strip = make (RangeSelector::horizontal, 0.0f, 10000.0f, false, 100, 20);
    viewport.setFrequencyRange (400.0f, 800.0f);
    // The edges sit at 4 px and 8 px. The low handle reaches -6 ... 10 and the high handle 2 ...
    // 18. In the overlap, 6 and 8 go to the low handle, while 12 is reached only by the high one.
    EXPECT_EQ (strip.hitZoneAt (6.0f), 1);
    EXPECT_EQ (strip.hitZoneAt (8.0f), 1);
    EXPECT_EQ (strip.hitZoneAt (12.0f), 2);
}

TEST_F (RangeSelectorTest, DraggingAHandleMovesOnlyThatEdge)
{
    hertzStrip();
    viewport.setFrequencyRange (100.0f, 300.0f);

    // A press at 102 px is inside the low handle. Releasing at 60 px sets the low edge to 60 Hz,
    // since one pixel is one Hz here, and leaves the high edge alone.
    pressAndDrag (102.0f, 60.0f);
    EXPECT_FLOAT_EQ (viewport.freqLow, 60.0f);
    EXPECT_FLOAT_EQ (viewport.freqHigh, 300.0f);

    pressAndDrag (298.0f, 700.0f);
    EXPECT_FLOAT_EQ (viewport.freqLow, 60.0f);
    EXPECT_FLOAT_EQ (viewport.freqHigh, 700.0f);

    // Past the other edge the viewport keeps an octave.
    pressAndDrag (60.0f, 900.0f);
    EXPECT_FLOAT_EQ (viewport.freqLow, 900.0f);
    EXPECT_FLOAT_EQ (viewport.freqHigh, 1800.0f);
}

TEST_F (RangeSelectorTest, HandleDragStaysWithinTheStrip)
{
    logStrip();
    viewport.setFrequencyRange (100.0f, 1000.0f);
    // A drag to -300 px stops the low edge at the strip's start, 20 Hz, not at a value below the
    // bounds.
    pressAndDrag (selector->valueToPixel (100.0f), -300.0f);
    EXPECT_NEAR (viewport.freqLow, 20.0f, 0.001f);
}

TEST_F (RangeSelectorTest, PanMovesBothEdgesByTheSamePixels)
{
    logStrip();
    viewport.setFrequencyRange (40.0f, 400.0f);

    press (200.0f);                // inside the span (about 60 ... 260 px)
    dragTo (300.0f);               // half a decade to the right
    // 100 px is half a decade on this strip, so both edges are multiplied by the square root of
    // 10, about 3.162: 40 Hz becomes 126.5 Hz and 400 Hz becomes 1265 Hz.
    EXPECT_NEAR (viewport.freqLow, 40.0f * std::sqrt (10.0f), 0.01f);
    EXPECT_NEAR (viewport.freqHigh, 400.0f * std::sqrt (10.0f), 0.1f);

    // Panning far left stops the low edge at 20 Hz and keeps the one-decade ratio, so the high
    // edge is 200 Hz. Panning far right stops the high edge at 20 kHz and puts the low edge at 2
    // kHz.
    dragTo (-1000.0f);
    EXPECT_NEAR (viewport.freqLow, 20.0f, 0.001f);
    EXPECT_NEAR (viewport.freqHigh, 200.0f, 0.01f);

    dragTo (5000.0f);
    EXPECT_NEAR (viewport.freqLow, 2000.0f, 0.1f);
    EXPECT_NEAR (viewport.freqHigh, 20000.0f, 0.5f);
    release (5000.0f);
    // After the release the drag zone is back to 0.
    EXPECT_EQ (selector->getDragZone(), 0);
}

TEST_F (RangeSelectorTest, LinearPanKeepsTheWidthAndStopsAtTheTop)
{
    levelStrip();
    viewport.setDbRange (-64.0f, -32.0f);   // span 64 ... 128 px

    press (96.0f);
    // 20 px up is 10 dB at two pixels per dB, and the 32 dB width is kept.
    dragTo (76.0f);
    EXPECT_FLOAT_EQ (viewport.dbLow, -54.0f);
    EXPECT_FLOAT_EQ (viewport.dbHigh, -22.0f);

    dragTo (-500.0f);
    // Panning far up stops the high edge at 0 dB; the later far-down pan stops the low edge at
    // -128 dB.
    EXPECT_FLOAT_EQ (viewport.dbLow, -32.0f);
    EXPECT_FLOAT_EQ (viewport.dbHigh, 0.0f);

    dragTo (900.0f);
    EXPECT_FLOAT_EQ (viewport.dbLow, -128.0f);
    EXPECT_FLOAT_EQ (viewport.dbHigh, -96.0f);
}

TEST_F (RangeSelectorTest, SpanWiderThanTheStripEndsOnItsTop)
{
    make (RangeSelector::vertical, -50.0f, 0.0f, false, 20, 100);
    viewport.setDbRange (-100.0f, 10.0f);   // beyond both ends: -20 ... 200 px

    // The window overhangs both ends, so a press at 50 px falls in the span.
    press (50.0f);
    ASSERT_EQ (selector->getDragZone(), 3);
    dragTo (51.0f);
    // Even a 1 px drag puts the high edge on the strip's top bound, 0 dB, and the window keeps its
    // 110 dB width.
    EXPECT_FLOAT_EQ (viewport.dbHigh, 0.0f);
    EXPECT_FLOAT_EQ (viewport.dbLow, -110.0f);
}

TEST_F (RangeSelectorTest, PressBesideTheSpanDragsNothing)
{
    auto& strip = hertzStrip();
    viewport.setFrequencyRange (100.0f, 300.0f);
    ViewportCounter counter;
    viewport.addListener (&counter);

    // 500 px lies beyond both handles of the 100 ... 300 px window, so the press chooses zone 0
    // and the drags after it change nothing.
    press (500.0f);
    EXPECT_EQ (strip.getDragZone(), 0);
    dragTo (150.0f);
    dragTo (700.0f);
    release (700.0f);

    // After a release, drags do nothing either.
    press (200.0f);
    release (200.0f);
    dragTo (250.0f);

    // No listener call at all, so nothing was written to the viewport.
    EXPECT_EQ (counter.calls, 0);
    EXPECT_FLOAT_EQ (viewport.freqLow, 100.0f);
    EXPECT_FLOAT_EQ (viewport.freqHigh, 300.0f);
    viewport.removeListener (&counter);
}

TEST_F (RangeSelectorTest, DoubleClickResetsTheAxisWhateverTheBounds)
{
    auto& freq = make (RangeSelector::horizontal, 100.0f, 1000.0f, true, 300, 20);
    viewport.setFrequencyRange (200.0f, 500.0f);
    viewport.setDbRange (-50.0f, -10.0f);
    freq.mouseDoubleClick (mouseAt (freq, { 5.0f, 5.0f }));
    // Reset ignores the strip's own 100 ... 1000 Hz bounds: the frequency axis goes to 19.9 ...
    // 20100 Hz and the dB window stays as it was.
    EXPECT_FLOAT_EQ (viewport.freqLow, 19.9f);
    EXPECT_FLOAT_EQ (viewport.freqHigh, 20100.0f);
    EXPECT_FLOAT_EQ (viewport.dbLow, -50.0f);

    auto& level = make (RangeSelector::vertical, -60.0f, 0.0f, false, 20, 200);
    level.mouseDoubleClick (mouseAt (level, { 5.0f, 100.0f }));
    // The level strip's reset likewise ignores its -60 ... 0 dB bounds and gives -102 ... 10 dB.
    EXPECT_FLOAT_EQ (viewport.dbLow, -102.0f);
    EXPECT_FLOAT_EQ (viewport.dbHigh, 10.0f);
}

TEST_F (RangeSelectorTest, RepaintsOnWindowAndThemeChangesAndUnregisters)
{
    auto& strip = logStrip();
    strip.setVisible (true);
    auto& repaints = rackhold::test::countRepaints (strip);

    viewport.setFrequencyRange (100.0f, 1000.0f);
    // A window change, a theme change and setTicks each add exactly one repaint.
    EXPECT_EQ (repaints.repaints, 1);
    Theme::setMode (Theme::ThemeMode::light);
    EXPECT_EQ (repaints.repaints, 2);
    strip.setTicks (strip.getTicks());
    EXPECT_EQ (repaints.repaints, 3);

    // A drag writes once and repaints once, through the viewport.
    press (strip.valueToPixel (300.0f));
    dragTo (strip.valueToPixel (300.0f) + 20.0f);
    EXPECT_EQ (repaints.repaints, 4);

    // Destroying the selector must leave the viewport with no listeners and remove exactly one
    // theme listener.
    const auto themeListeners = Theme::getState().listeners.size();
    selector.reset();
    EXPECT_TRUE (viewport.listeners.isEmpty());
    EXPECT_EQ (Theme::getState().listeners.size(), themeListeners - 1);
}

TEST_F (RangeSelectorTest, PaintsThePillWithRoundCapsAndNothingElseWithoutTicks)
{
    logStrip();
    viewport.setFrequencyRange (200.0f, 2000.0f);   // span 200 ... 400 px, caps of radius 10
    const auto image = render ("range-selector-pill");
    // The pill colour is the track fill at the theme's track alpha.
    const auto fill = Theme::trackFill().withMultipliedAlpha (Theme::trackAlpha());

    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (300, 10), fill));
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (300, 0), fill));
    // 193 and 406 px lie in the round caps beyond the span edges at 200 and 400. Pixels (192, 1)
    // and (407, 18) are corners outside the circle.
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (193, 10), fill)) << "left cap";
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (406, 10), fill)) << "right cap";
    EXPECT_EQ (image.getPixelAt (192, 1).getAlpha(), 0) << "the cap is round";
    EXPECT_EQ (image.getPixelAt (407, 18).getAlpha(), 0);

    int painted = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                ++painted;
                // Paint may reach only from 189 to 411: the span, its 10 px caps and one pixel
                // either side for antialiasing.
                EXPECT_TRUE (x >= 189 && x <= 411) << "paint outside the pill at " << x << ", " << y;
            }
    // More pixels are painted than the 200 × 20 = 4000 of the span's rectangle alone, since the
    // caps add more.
    EXPECT_GT (painted, 200 * 20);

    // The vertical pill's caps reach beyond the window's edges at top and bottom.
    levelStrip();
    viewport.setDbRange (-64.0f, -32.0f);   // span 64 ... 128 px
    const auto vertical = render ("range-selector-pill-vertical");
    // The caps reach 10 px past the window edges at 64 and 128, so 57 and 134 are filled. 52 lies
    // beyond the top cap's reach of 54, and (1, 56) falls outside the cap's circle.
    EXPECT_TRUE (rackhold::test::coloursNear (vertical.getPixelAt (10, 57), fill));
    EXPECT_TRUE (rackhold::test::coloursNear (vertical.getPixelAt (10, 134), fill));
    EXPECT_EQ (vertical.getPixelAt (10, 52).getAlpha(), 0);
    EXPECT_EQ (vertical.getPixelAt (1, 56).getAlpha(), 0);
}

TEST_F (RangeSelectorTest, CrowdedHorizontalTicksAreSkippedWholeAgainstTheLastDrawn)
{
    auto& strip = hertzStrip();
    viewport.setFrequencyRange (100.0f, 1100.0f);   // a tick's position is its value - 100

    // The three digit labels are 3 to 9 px wide: the second is too close to the first, the third
    // is far enough from the first but would be too close to the second.
    for (const auto* label : { "1", "2", "3" })
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (juce::Font (juce::FontOptions (9.0f)), label, 0.0f, 0.0f);
        const auto w = glyphs.getBoundingBox (0, -1, false).getWidth() + 2.0f;
        ASSERT_TRUE (w > 3.0f && w <= 9.0f) << w;
    }

    // The three ticks land at 200, 206 and 213 px.
    const RangeSelector::Tick first { 300.0f, "1", 1.0f }, second { 306.0f, "2", 1.0f }, third { 313.0f, "3", 1.0f };

    strip.setTicks ({ first });
    const auto firstOnly = render ("range-selector-ticks-first");
    strip.setTicks ({ first, third });
    const auto firstAndThird = render ("range-selector-ticks-first-third");
    strip.setTicks ({ first, second, third });
    const auto all = render ("range-selector-ticks-crowded");

    EXPECT_FALSE (sameImage (firstOnly, firstAndThird));
    // Adding the middle tick leaves the image identical to first and third alone. So the middle
    // tick is skipped whole, and the third is still tested against the first, the last tick drawn.
    EXPECT_TRUE (sameImage (all, firstAndThird)) << "the second tick is not drawn at all";
}

TEST_F (RangeSelectorTest, TicksOutsideTheWindowOrUnplaceableAreNotDrawn)
{
    auto& strip = hertzStrip();
    viewport.setFrequencyRange (100.0f, 1100.0f);
    const auto empty = render ("range-selector-no-ticks");

    // Within the strip's bounds but outside the window.
    strip.setTicks ({ { 50.0f, "50", 1.0f }, { 1150.0f, "1k", 1.0f } });
    EXPECT_TRUE (sameImage (render ("range-selector-ticks-outside"), empty));

}

TEST_F (RangeSelectorTest, TicksWithoutAPositionNeitherDrawNorLiftTheCrowdingTest)
{
    // Zero and negative values have no place on a logarithmic strip. Such a tick must not count
    // as drawn either: the tick after it is still tested against the last one drawn.
    auto& log = logStrip();
    viewport.setFrequencyRange (20.0f, 20000.0f);
    // Gives the frequency at x px on this full-range log strip, 20 × 1000^(x / 600). So 300 px is
    // 632.456 Hz, and crowded lies 6 px further on.
    const auto at = [] (float x) { return 20.0f * std::pow (1000.0f, x / 600.0f); };
    const RangeSelector::Tick first { at (300.0f), "1", 1.0f }, crowded { at (306.0f), "2", 1.0f };

    log.setTicks ({ first });
    const auto firstOnly = render ("range-selector-log-one-tick");
    // The ticks at 0 and -5 between first and crowded must leave the image as with first alone, so
    // crowded is still compared with first and skipped.
    log.setTicks ({ first, { 0.0f, "0", 1.0f }, { -5.0f, "-5", 1.0f }, crowded });
    EXPECT_TRUE (sameImage (render ("range-selector-log-ticks-unplaceable"), firstOnly));
}

TEST_F (RangeSelectorTest, BoundsAndTicksWithoutAPlaceAreHeldOffTheStrip)
{
    // The host's bounds and ticks may be any float; a logarithmic strip has no place for values at
    // or below 0, and equal bounds map nothing.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float huge = std::numeric_limits<float>::max();
    const struct { int orientation; float boundMin, boundMax; bool logarithmic; } cases[] = {
        { RangeSelector::horizontal, 0.0f, 20000.0f, true },
        { RangeSelector::horizontal, -20.0f, 20000.0f, true },
        { RangeSelector::vertical, 0.0f, 0.0f, false },
        { RangeSelector::vertical, nan, 0.0f, false },
        { RangeSelector::horizontal, -huge, huge, false },
        { RangeSelector::vertical, inf, -inf, true },
    };
    // The ticks mix NaN, extreme and infinite values with 0, which has no place on a log strip.
    const std::vector<RangeSelector::Tick> ticks { { nan, "a", nan }, { -huge, "b", huge }, { 1000.0f, "c", -inf },
                                                   { huge, "d", 1.0f }, { 0.0f, "e", 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.boundMin) + " ... " + juce::String (c.boundMax));
        // Each case starts from the same finite window, so the checks below show only what the
        // interactions wrote.
        viewport.setFrequencyRange (100.0f, 1000.0f);
        viewport.setDbRange (-60.0f, -20.0f);
        auto& strip = make (c.orientation, c.boundMin, c.boundMax, c.logarithmic, 300, 300);
        strip.setTicks (ticks);

        const auto span = strip.getSpanBounds();
        // The span must stay within a million pixels of the origin and within two million in size,
        // which keeps it finite and drawable.
        EXPECT_TRUE (std::abs (span.getX()) <= 1.0e6f && std::abs (span.getY()) <= 1.0e6f
                     && span.getWidth() <= 2.0e6f && span.getHeight() <= 2.0e6f) << span.toString();
        // Rendering must complete with these bounds and ticks; the image itself is not checked.
        render ("range-selector-unplaceable");

        // Presses, drags and the pan never hand the window a value it cannot hold.
        for (float p : { -10.0f, 0.0f, 3.0f, 150.0f, 297.0f, 310.0f })
        {
            // Each position gets a short drag right and a long drag left, then a cursor update,
            // which covers the handles, the span and the area outside.
            pressAndDrag (p, p + 40.0f);
            pressAndDrag (p, p - 500.0f);
            strip.updateCursor (p);
        }

        EXPECT_TRUE (std::isfinite (viewport.freqLow) && std::isfinite (viewport.freqHigh));
        EXPECT_TRUE (std::isfinite (viewport.dbLow) && std::isfinite (viewport.dbHigh));
    }
}

TEST_F (RangeSelectorTest, TickMarksAreFaintOutsideTheSpan)
{
    auto& strip = hertzStrip();
    viewport.setFrequencyRange (100.0f, 1100.0f);   // span from 100 px on; view positions value - 100
    // Tick a at 150 Hz is drawn at 50 px, left of the span, which starts at 100 px. Tick b at 400
    // Hz is drawn at 300 px, inside the span.
    strip.setTicks ({ { 150.0f, "a", 1.0f }, { 400.0f, "b", 1.0f } });
    const auto image = render ("range-selector-tick-emphasis");

    // Few levels are left at a quarter alpha: allow for rounding.
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (50, 1), Theme::textFaint().withMultipliedAlpha (0.25f), 12));
    const auto fill = Theme::trackFill().withMultipliedAlpha (Theme::trackAlpha());
    // Inside the span the mark is textFaint at full alpha over the pill fill.
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (300, 1), fill.overlaidWith (Theme::textFaint())));
}

TEST_F (RangeSelectorTest, VerticalTicksKeepSeventeenPixelsApart)
{
    auto& strip = levelStrip();
    viewport.setDbRange (-128.0f, 0.0f);   // view positions match the strip's

    const RangeSelector::Tick base { -64.0f, "x", 1.0f };   // at 128 px
    strip.setTicks ({ base });
    const auto one = render ("range-selector-vertical-one-tick");
    strip.setTicks ({ base, { -56.0f, "y", 1.0f } });        // 16 px above
    // At 16 px apart the second tick is too close, so it is skipped.
    EXPECT_TRUE (sameImage (render ("range-selector-vertical-crowded"), one));
    strip.setTicks ({ base, { -55.5f, "y", 1.0f } });        // 17 px above
    const auto two = render ("range-selector-vertical-two-ticks");
    EXPECT_FALSE (sameImage (two, one));
    // The second mark lies at (0 + 55.5) × 2 = 111 px, over the pill, and is drawn in full
    // textFaint.
    EXPECT_TRUE (rackhold::test::coloursNear (two.getPixelAt (18, 111), Theme::trackFill().withMultipliedAlpha (Theme::trackAlpha())
                                                                         .overlaidWith (Theme::textFaint())));
}
