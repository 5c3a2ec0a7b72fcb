/*
 * Checks ViewportRange's default window and how it clamps the frequency and level windows to a
 * minimum span within the analyser's limits. It also checks that listeners hear only real changes
 * and that non-finite edges are ignored. Each case uses a fresh range, so clamping in one case
 * cannot carry into the next.
 */
#include <gtest/gtest.h>
#include <limits>
#include "kit/annotations/ViewportRange.h"

namespace
{
    // Counts how many change notifications it receives.
    struct CountingListener : ViewportRange::Listener
    {
        int calls = 0;
        void viewportRangeChanged() override { ++calls; }
    };

    // Holds requested edges and the edges expected after clamping.
    struct RangeCase
    {
        float low, high, expectedLow, expectedHigh;
    };
}

TEST (ViewportRange, StartsAtTheResetWindow)
{
    ViewportRange range;
    // The reset window is the starting state.
    EXPECT_FLOAT_EQ (range.freqLow, 19.9f);
    EXPECT_FLOAT_EQ (range.freqHigh, 20100.0f);
    EXPECT_FLOAT_EQ (range.dbLow, -102.0f);
    EXPECT_FLOAT_EQ (range.dbHigh, 10.0f);
}

TEST (ViewportRange, FrequencyWindowIsLimitedToAnOctaveWithinTheAnalyser)
{
    // The span must be at least an octave (high at least twice low), with edges kept within 17
    // Hz..24 kHz. When the octave would pass 24 kHz, low drops to half the top: 20000..23000
    // becomes 12000..24000. Reversed edges keep low and raise high, so 3000..100 becomes
    // 3000..6000.
    const RangeCase cases[] = {
        { 1000.0f, 1500.0f, 1000.0f, 2000.0f },   // raised to one octave
        { 20000.0f, 23000.0f, 12000.0f, 24000.0f }, // the octave would pass the top
        { 5.0f, 30000.0f, 17.0f, 24000.0f },      // both edges clamped
        { 3000.0f, 100.0f, 3000.0f, 6000.0f },    // reversed edges are repaired, not swapped
        { 30000.0f, 40000.0f, 12000.0f, 24000.0f },
        { 100.0f, 10000.0f, 100.0f, 10000.0f },
    };

    for (const auto& c : cases)
    {
        ViewportRange range;
        range.setFrequencyRange (c.low, c.high);
        EXPECT_FLOAT_EQ (range.freqLow, c.expectedLow) << c.low << " " << c.high;
        EXPECT_FLOAT_EQ (range.freqHigh, c.expectedHigh) << c.low << " " << c.high;
        // Setting the frequency window leaves the level window as it was.
        EXPECT_FLOAT_EQ (range.dbLow, -102.0f);
    }
}

TEST (ViewportRange, LevelWindowIsLimitedToSixDecibelsWithinTheAnalyser)
{
    // The span must be at least 6 dB, within -148..20. For 18..19, high is raised to 24, clamped
    // to 20, and low follows to 14. For -200..-199, low is clamped to -148 and high becomes -142.
    const RangeCase cases[] = {
        { 18.0f, 19.0f, 14.0f, 20.0f },
        { 0.0f, -50.0f, 0.0f, 6.0f },
        { -200.0f, -199.0f, -148.0f, -142.0f },
        { -300.0f, 300.0f, -148.0f, 20.0f },
        { -60.0f, 0.0f, -60.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        ViewportRange range;
        range.setDbRange (c.low, c.high);
        EXPECT_FLOAT_EQ (range.dbLow, c.expectedLow) << c.low << " " << c.high;
        EXPECT_FLOAT_EQ (range.dbHigh, c.expectedHigh) << c.low << " " << c.high;
        EXPECT_FLOAT_EQ (range.freqLow, 19.9f);
    }
}

TEST (ViewportRange, NotifiesOnlyWhenTheWindowChanges)
{
    ViewportRange range;
    CountingListener listener;
    range.addListener (&listener);

    range.setFrequencyRange (100.0f, 1000.0f);
    range.setDbRange (-60.0f, 0.0f);
    // Each of the first two calls changes the window, so each notifies once.
    EXPECT_EQ (listener.calls, 2);

    range.setFrequencyRange (100.0f, 1000.0f);
    // Shifts of 5e-7 Hz and 9e-7 dB are not treated as changes, so no notification follows.
    range.setFrequencyRange (100.0f + 5.0e-7f, 1000.0f);
    range.setDbRange (-60.0f, 0.0f);
    range.setDbRange (-60.0f, 9.0e-7f);
    EXPECT_EQ (listener.calls, 2);

    range.setDbRange (-60.0f, 0.5f);
    EXPECT_EQ (listener.calls, 3);

    // After removal the listener hears nothing, though the window still changes.
    range.removeListener (&listener);
    range.setDbRange (-50.0f, 0.0f);
    EXPECT_EQ (listener.calls, 3);
}

TEST (ViewportRange, IgnoresEdgesThatAreNotFinite)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> inputs[] = { { nan, 1000.0f }, { 100.0f, nan }, { -inf, 1000.0f },
                                               { 100.0f, inf }, { nan, nan } };

    ViewportRange range;
    CountingListener listener;
    range.addListener (&listener);

    // Each pair goes to both setters. A NaN or infinite edge rejects the whole call, even when the
    // other edge is finite.
    for (auto [low, high] : inputs)
    {
        range.setFrequencyRange (low, high);
        range.setDbRange (low, high);
    }

    EXPECT_EQ (listener.calls, 0);
    EXPECT_FLOAT_EQ (range.freqLow, 19.9f);
    EXPECT_FLOAT_EQ (range.freqHigh, 20100.0f);
    EXPECT_FLOAT_EQ (range.dbLow, -102.0f);
    EXPECT_FLOAT_EQ (range.dbHigh, 10.0f);
    range.removeListener (&listener);
}
