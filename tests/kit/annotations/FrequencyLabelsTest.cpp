/*
 * Checks the frequency label helpers against fixed strings. Below 1 kHz formatFrequencyHz is
 * expected to drop the fraction, negatives included (-5.7 gives "-5 Hz"), and from 1000 up to
 * write kilohertz with one decimal. Values with no whole-hertz integer fall back to the float's
 * own text. formatStrokeRange is expected to span the points' smallest to largest x.
 */
#include <gtest/gtest.h>
#include <limits>
#include "kit/annotations/FrequencyLabels.h"

TEST (FrequencyLabels, HertzBelowAKilohertzAreTruncatedAndKilohertzHaveOneDecimal)
{
    const struct { float hz; const char* text; } cases[] = {
        { 440.7f, "440 Hz" }, { 999.9f, "999 Hz" }, { 0.0f, "0 Hz" }, { -5.7f, "-5 Hz" },
        { 1000.0f, "1.0k Hz" }, { 1049.0f, "1.0k Hz" }, { 12345.0f, "12.3k Hz" }, { 20000.0f, "20.0k Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatFrequencyHz (c.hz), juce::String (c.text)) << c.hz;
}

TEST (FrequencyLabels, NumbersWithoutAWholeHertzValueAreWrittenAsTheyStand)
{
    // A document may carry any finite float; converting these to an integer would be undefined.
    for (const auto hz : { -1.0e30f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity() })
    {
        const auto text = formatFrequencyHz (hz);
        EXPECT_TRUE (text.endsWith (" Hz")) << text;
        EXPECT_EQ (text.dropLastCharacters (3), juce::String (hz));
    }
}

TEST (FrequencyLabels, StrokeRangeSpansTheSmallestToTheLargestFrequency)
{
    using P = juce::Point<float>;
    using Points = juce::Array<P>;

    EXPECT_EQ (formatStrokeRange (Points {}), juce::String());
    // Both ends print as "100 Hz" in this case and the last one, yet 100.3 collapses to one label
    // while 100.5 keeps the dash form.
    EXPECT_EQ (formatStrokeRange (Points { P (100.0f, -3.0f), P (100.3f, 2.0f) }), "100 Hz");
    EXPECT_EQ (formatStrokeRange (Points { P (2500.0f, 0.0f), P (100.0f, -6.0f), P (700.0f, 4.0f) }), "100 Hz - 2.5k Hz");
    EXPECT_EQ (formatStrokeRange (Points { P (100.0f, 0.0f), P (100.5f, 0.0f) }), "100 Hz - 100 Hz");
}
