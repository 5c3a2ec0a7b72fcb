/*
 * Checks the free functions of AnnotationNumerics. These cover the mapping between frequency or
 * level and a normalised unit plane, the logarithmic band grid and the point-scale table. They
 * also cover applyPointScale, which rebuilds a Stroke's points and caps from its sourcePoints and
 * sourceCaps. That function is checked when it copies the source, when it resamples by arc length
 * in the plane, and when it places points at band centres. simplifyRdp and the fixed hash2d are
 * tested as well. The helpers build point arrays and strokes, and levelOnLine gives the level
 * expected between two source points.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "kit/annotations/AnnotationNumerics.h"

namespace
{
    using PointArray = juce::Array<juce::Point<float>>;

    PointArray pts (std::initializer_list<juce::Point<float>> list)  { return PointArray (list); }

    // Only source points and scale are set; points and caps stay empty until applyPointScale fills
    // them.
    Stroke strokeFrom (std::initializer_list<juce::Point<float>> source, int pointScale)
    {
        Stroke s;
        s.sourcePoints = pts (source);
        s.pointScale = pointScale;
        return s;
    }

    // A level on the straight line between two source points, both taken in the normalised plane.
    float levelOnLine (juce::Point<float> from, juce::Point<float> to, float hz)
    {
        // t is the fraction of the way from from.x to to.x in normalised frequency, and the level
        // is linear in normalised dB, so the expected value follows a straight line in the plane
        // rather than in Hz or dB.
        const float t = (frequencyToNorm (hz) - frequencyToNorm (from.x)) / (frequencyToNorm (to.x) - frequencyToNorm (from.x));
        return normToDb (dbToNorm (from.y) + (dbToNorm (to.y) - dbToNorm (from.y)) * t);
    }
}

TEST (AnnotationNumerics, PlaneMapsTheAnalyserRangeOntoTheUnitSquare)
{
    // The ratio is 24000 / 17, the span of a logarithmic frequency axis on which 17 Hz maps to 0
    // and 24000 Hz to 1.
    EXPECT_FLOAT_EQ (planeFrequencyRatio, 1411.7646f);
    EXPECT_EQ (frequencyToNorm (17.0f), 0.0f);
    EXPECT_EQ (frequencyToNorm (24000.0f), 1.0f);
    // Frequency is clamped to [0, 1], but level is not: -148 dB and 40 dB fall outside the unit
    // range.
    EXPECT_EQ (frequencyToNorm (5.0f), 0.0f);
    EXPECT_EQ (frequencyToNorm (30000.0f), 1.0f);
    EXPECT_EQ (dbToNorm (-125.0f), 0.0f);
    EXPECT_EQ (dbToNorm (20.0f), 1.0f);
    EXPECT_LT (dbToNorm (-148.0f), 0.0f);
    EXPECT_GT (dbToNorm (40.0f), 1.0f);
    EXPECT_NEAR (normToFrequency (frequencyToNorm (1000.0f)), 1000.0f, 0.01f);
    EXPECT_NEAR (normToDb (dbToNorm (-36.5f)), -36.5f, 1.0e-4f);
    // normToFrequency extrapolates: norm 2 gives 17 Hz times the ratio squared, about 33.9 million
    // Hz.
    EXPECT_NEAR (normToFrequency (2.0f), 17.0f * 1411.7646f * 1411.7646f, 10.0f); // not clamped
}

TEST (AnnotationNumerics, BandGridSplitsTheAudioRangeLogarithmically)
{
    for (int n : { 1, 10, 31 })
    {
        // bandIndexForFrequency gives a fractional index over 20 Hz to 20 kHz, clamped to 0
        // through n, and the geometric mean of about 632 Hz sits at n / 2.
        EXPECT_EQ (bandIndexForFrequency (20.0f, n), 0.0f);
        EXPECT_EQ (bandIndexForFrequency (10.0f, n), 0.0f);
        EXPECT_EQ (bandIndexForFrequency (20000.0f, n), (float) n);
        EXPECT_EQ (bandIndexForFrequency (90000.0f, n), (float) n);
        EXPECT_NEAR (bandIndexForFrequency (std::sqrt (20.0f * 20000.0f), n), n / 2.0f, 1.0e-4f);

        for (int i = 0; i < n; ++i)
        {
            // Band i spans 20 * 1000^(i/n) to 20 * 1000^((i+1)/n) Hz, and its centre is the
            // geometric mean of those edges; for n = 10, band 0 spans 20 to about 39.9 Hz with its
            // centre near 28.2 Hz.
            const float lower = 20.0f * std::pow (1000.0f, (float) i / n);
            const float upper = 20.0f * std::pow (1000.0f, (float) (i + 1) / n);
            EXPECT_NEAR (bandCentreFrequency (i, n), std::sqrt (lower * upper), upper * 1.0e-5f);
            // Each centre must map back to its own band.
            EXPECT_EQ (bandContaining (bandCentreFrequency (i, n), n), i);
        }

        // The grid's top edge and everything outside it belong to the nearest band.
        EXPECT_EQ (bandContaining (10.0f, n), 0);
        EXPECT_EQ (bandContaining (20000.0f, n), n - 1);
        EXPECT_EQ (bandContaining (std::numeric_limits<float>::infinity(), n), n - 1);
        // Even infinity and NaN get a valid band index.
        EXPECT_EQ (bandContaining (std::numeric_limits<float>::quiet_NaN(), n), 0);
    }
}

TEST (AnnotationNumerics, PointScaleTable)
{
    // Ten rows: factors from 1/16 up to 16, then a last row whose factor is -1; two labels are
    // given as raw UTF-8 byte sequences.
    const std::pair<const char*, float> expected[] = {
        { "1/16", 0.0625f }, { "1/8", 0.125f }, { "1/4", 0.25f }, { "1/2", 0.5f },
        { "\xe2\x89\xa1", 1.0f }, { "2", 2.0f }, { "4", 4.0f }, { "8", 8.0f }, { "16", 16.0f },
        { "\xe2\x88\x9e", -1.0f }
    };

    ASSERT_EQ (pointScaleOptions.size(), std::size (expected));

    for (size_t i = 0; i < pointScaleOptions.size(); ++i)
    {
        EXPECT_STREQ (pointScaleOptions[i].label, expected[i].first);
        EXPECT_EQ (pointScaleOptions[i].factor, expected[i].second);
    }

    // Those byte labels must decode as UTF-8 to the code points given here.
    EXPECT_EQ (juce::String::fromUTF8 (pointScaleOptions[4].label), juce::String::charToString ((juce::juce_wchar) 0x2261));
    EXPECT_EQ (juce::String::fromUTF8 (pointScaleOptions[9].label), juce::String::charToString ((juce::juce_wchar) 0x221e));
}

TEST (AnnotationNumerics, SourceCapsAndTriples)
{
    auto s = strokeFrom ({ { 17.0f, -125.0f }, { 24000.0f, 20.0f }, { 1000.0f, -40.0f } }, 4);
    // Only the first source point has a cap; sourceCapAt falls back to a point's own level for any
    // index without one, so index 2 gives -40.
    s.sourceCaps = { -3.0f };

    EXPECT_EQ (sourceCapAt (s, 0), -3.0f);
    EXPECT_EQ (sourceCapAt (s, 2), -40.0f);

    // toNormTriples maps each source point into the plane and pairs it with sourceCapAt, so 17 Hz
    // at -125 dB lands at (0, 0) and 24000 Hz at 20 dB at (1, 1).
    const auto triples = toNormTriples (s);
    ASSERT_EQ (triples.size(), 3u);
    EXPECT_EQ (triples[0].x, 0.0f);
    EXPECT_EQ (triples[0].y, 0.0f);
    EXPECT_EQ (triples[0].cap, -3.0f);
    EXPECT_EQ (triples[1].x, 1.0f);
    EXPECT_EQ (triples[1].y, 1.0f);
    EXPECT_EQ (triples[1].cap, 20.0f);
}

TEST (AnnotationNumerics, InterpolationTakesTheFirstSegmentThatSpansX)
{
    // Out to x = 1 and back again at another level: the outward segment wins.
    const NormTripleList triples { { 0.0f, 0.0f, 10.0f }, { 1.0f, 1.0f, 20.0f }, { 0.0f, 0.5f, 0.0f } };
    float y = -1.0f, cap = -1.0f;

    // On the first segment x = 0.25 gives y 0.25 and cap 10 + 0.25 * 10 = 12.5, while the return
    // segment would give y 0.625.
    ASSERT_TRUE (interpolateAtX (triples, 0.25f, y, cap));
    EXPECT_FLOAT_EQ (y, 0.25f);
    EXPECT_FLOAT_EQ (cap, 12.5f);

    // With no segment spanning x the result is false; a single triple has no segment, so even its
    // own x fails.
    EXPECT_FALSE (interpolateAtX (triples, 1.1f, y, cap));
    EXPECT_FALSE (interpolateAtX ({ { 0.5f, 0.5f, 0.0f } }, 0.5f, y, cap));

    // A vertical segment gives its first end.
    ASSERT_TRUE (interpolateAtX ({ { 0.5f, 0.2f, 1.0f }, { 0.5f, 0.8f, 2.0f } }, 0.5f, y, cap));
    EXPECT_EQ (y, 0.2f);
    EXPECT_EQ (cap, 1.0f);
}

TEST (AnnotationNumerics, PointScaleOneShowsTheSourceWithPaddedCaps)
{
    auto s = strokeFrom ({ { 100.0f, -10.0f }, { 200.0f, -20.0f }, { 300.0f, -30.0f } }, 4);
    s.sourceCaps = { -1.0f };
    // Scale 4, the 1.0 row, copies the source as points and pads caps to the source length with
    // each point's level.
    applyPointScale (s, 0);
    EXPECT_EQ (s.points, s.sourcePoints);
    EXPECT_EQ (s.caps, (juce::Array<float> { -1.0f, -20.0f, -30.0f }));

    // Longer caps are copied whole.
    s.sourceCaps = { 1.0f, 2.0f, 3.0f, 4.0f };
    applyPointScale (s, 0);
    EXPECT_EQ (s.caps, s.sourceCaps);
}

TEST (AnnotationNumerics, FewerThanTwoSourcePointsLeaveTheStrokeAlone)
{
    for (int scale : { 0, 4, 5, 9 })
    {
        // With one source point, points and caps stay untouched whatever the scale or band count.
        auto s = strokeFrom ({ { 100.0f, -10.0f } }, scale);
        s.points = pts ({ { 1.0f, 2.0f }, { 3.0f, 4.0f }, { 5.0f, 6.0f } });
        s.caps = { 7.0f };
        applyPointScale (s, 10);
        EXPECT_EQ (s.points.size(), 3);
        EXPECT_EQ (s.points[1], juce::Point<float> (3.0f, 4.0f));
        EXPECT_EQ (s.caps, juce::Array<float> { 7.0f });
    }
}

TEST (AnnotationNumerics, DisplayedCountRoundsHalvesAwayFromZero)
{
    // Expected count is factor times source count, rounded half away from zero and raised to at
    // least 2; scale 5 (factor 2) with 3 points gives 6. A value of -1 means the preset single
    // point stays and caps stay empty.
    struct Case { int scale, sourceCount, expected; };
    const Case cases[] = {
        { 0, 10, 2 },   // 0.625 rounds to 1, raised to 2
        { 5, 3, 6 },
        { 3, 5, 3 },    // 2.5 rounds up, not to the even 2
        { 1, 20, 3 },   // 2.5 again
        { 2, 10, 3 },   // 2.5 again
        { 8, 4, 64 },
        { 11, 4, -1 },  // clamped to row 9: band centres, which do nothing at band count 0
        { -3, 40, 3 },  // clamped to row 0: 2.5 rounds up
    };

    for (const auto& c : cases)
    {
        Stroke s;
        // Points rise in Hz and fall in level, so the curve has length in the plane.
        for (int i = 0; i < c.sourceCount; ++i)
            s.sourcePoints.add ({ 50.0f * (float) (i + 1), -5.0f * (float) i });

        // A preset single point shows whether applyPointScale replaced the points at all.
        s.points = pts ({ { 1.0f, 1.0f } });
        s.pointScale = c.scale;
        applyPointScale (s, 0);
        EXPECT_EQ (s.points.size(), c.expected == -1 ? 1 : c.expected) << c.scale << " " << c.sourceCount;
        EXPECT_EQ (s.caps.size(), c.expected == -1 ? 0 : c.expected);
    }
}

TEST (AnnotationNumerics, ArcLengthResamplingSpacesPointsEvenlyInThePlane)
{
    // A straight line across the whole plane, drawn with a source point beyond each edge of it.
    auto s = strokeFrom ({ { 10.0f, -125.0f }, { 30000.0f, 20.0f } }, 5);
    // Caps 0 and 30, resampled linearly, give 10 and 20 at the interior thirds.
    s.sourceCaps = { 0.0f, 30.0f };
    applyPointScale (s, 0);

    // Scale 5 is factor 2 on two source points, giving 4 points spaced at thirds of the line's
    // length in the plane.
    ASSERT_EQ (s.points.size(), 4);
    EXPECT_EQ (s.points[0], juce::Point<float> (10.0f, -125.0f));   // stored ends, not through the plane
    EXPECT_EQ (s.points[3], juce::Point<float> (30000.0f, 20.0f));
    // The clamped ends land on the plane's corners, so the interior points sit at norm 1/3 and 2/3
    // on both axes; the x tolerance grows with frequency because the axis is logarithmic.
    EXPECT_NEAR (s.points[1].x, normToFrequency (1.0f / 3.0f), 0.05f);
    EXPECT_NEAR (s.points[1].y, normToDb (1.0f / 3.0f), 1.0e-3f);
    EXPECT_NEAR (s.points[2].x, normToFrequency (2.0f / 3.0f), 0.5f);
    EXPECT_NEAR (s.points[2].y, normToDb (2.0f / 3.0f), 1.0e-3f);
    EXPECT_EQ (s.caps.size(), 4);
    EXPECT_NEAR (s.caps[1], 10.0f, 1.0e-3f);
    EXPECT_NEAR (s.caps[2], 20.0f, 1.0e-3f);

    // Applying again from the same source gives the same points.
    const auto first = s.points;
    applyPointScale (s, 0);
    EXPECT_EQ (s.points, first);
}

TEST (AnnotationNumerics, ZeroLengthCurveKeepsItsSourcePoints)
{
    // Neither source has length in the plane: one repeats a single point, and the other has two
    // points below 17 Hz that clamp to the same x at the same level.
    for (auto source : { std::initializer_list<juce::Point<float>> { { 500.0f, -6.0f }, { 500.0f, -6.0f }, { 500.0f, -6.0f } },
                         std::initializer_list<juce::Point<float>> { { 5.0f, -6.0f }, { 10.0f, -6.0f } } })
    {
        // Scale 6 (factor 4) would resample, but a curve of zero length keeps its source points
        // and pads caps with each level.
        auto s = strokeFrom (source, 6);
        s.sourceCaps = { 1.0f };
        applyPointScale (s, 0);
        EXPECT_EQ (s.points, s.sourcePoints);
        ASSERT_EQ (s.caps.size(), s.sourcePoints.size());
        EXPECT_EQ (s.caps[0], 1.0f);
        EXPECT_EQ (s.caps[1], -6.0f);
    }
}

TEST (AnnotationNumerics, BandCentresFollowTheDrawingDirection)
{
    // from is higher in frequency than to, so the stroke is drawn downward.
    const juce::Point<float> from { 8000.0f, -10.0f }, to { 100.0f, -70.0f };
    auto s = strokeFrom ({ from, to }, 9);
    s.points = pts ({ { 1.0f, 1.0f } });

    // Band-centre mode (scale 9, factor -1) with a band count of 0 leaves points alone.
    applyPointScale (s, 0);
    EXPECT_EQ (s.points.size(), 1); // no grid: nothing changes

    // With 10 bands the centres inside 100 ... 8000 Hz are those of bands 8 down to 2.
    applyPointScale (s, 10);
    // Nine points: the two source ends plus seven centres, from band 8 (about 7096 Hz) down to
    // band 2 (about 112 Hz).
    ASSERT_EQ (s.points.size(), 9);
    EXPECT_EQ (s.points.getFirst(), from);
    EXPECT_EQ (s.points.getLast(), to);
    ASSERT_EQ (s.caps.size(), 9);

    for (int k = 1; k <= 7; ++k)
    {
        const int band = 9 - k;
        EXPECT_EQ (s.points[k].x, bandCentreFrequency (band, 10));
        // Each interior level lies on the plane's straight line between the ends, and with no
        // source caps each cap equals its level.
        EXPECT_NEAR (s.points[k].y, levelOnLine (from, to, s.points[k].x), 1.0e-3f);
        EXPECT_NEAR (s.caps[k], s.points[k].y, 1.0e-3f);
        // x falls strictly from point to point, following the drawing direction.
        EXPECT_GT (s.points[k - 1].x, s.points[k].x);
    }

    // Drawn upward, the same curve comes out in rising order.
    auto up = strokeFrom ({ to, from }, 9);
    applyPointScale (up, 10);
    ASSERT_EQ (up.points.size(), 9);
    EXPECT_EQ (up.points.getFirst(), to);
    EXPECT_EQ (up.points[1].x, bandCentreFrequency (2, 10));
    EXPECT_EQ (up.points.getLast(), from);
}

TEST (AnnotationNumerics, BandCentresWithoutACentreInsideShowTheSource)
{
    // 150 ... 200 Hz lies between the centres of bands 2 and 3 of a 10-band grid.
    auto s = strokeFrom ({ { 150.0f, -10.0f }, { 200.0f, -12.0f } }, 9);
    // Band 2's centre is about 112 Hz and band 3's about 224 Hz, so no centre falls inside and the
    // result is the source points with their levels as caps.
    applyPointScale (s, 10);
    EXPECT_EQ (s.points, s.sourcePoints);
    EXPECT_EQ (s.caps, (juce::Array<float> { -10.0f, -12.0f }));
}

TEST (AnnotationNumerics, SimplificationKeepsOnlyPointsBeyondEpsilon)
{
    // 51 collinear points on y = x / 2 reduce to their two ends.
    PointArray line;
    for (int i = 0; i <= 50; ++i)
        line.add ({ (float) i * 3.0f, (float) i * 1.5f });

    EXPECT_EQ (simplifyRdp (line, 2.0f), pts ({ line.getFirst(), line.getLast() }));

    const auto two = pts ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } });
    // Two points come back unchanged.
    EXPECT_EQ (simplifyRdp (two, 2.0f), two);

    const auto exactlyEpsilon = pts ({ { 0.0f, 0.0f }, { 5.0f, 2.0f }, { 10.0f, 0.0f } });
    // A point exactly epsilon from the chord is dropped, because only a distance greater than
    // epsilon keeps a point.
    EXPECT_EQ (simplifyRdp (exactlyEpsilon, 2.0f).size(), 2);

    const auto beyondEpsilon = pts ({ { 0.0f, 0.0f }, { 5.0f, 2.01f }, { 10.0f, 0.0f } });
    EXPECT_EQ (simplifyRdp (beyondEpsilon, 2.0f), beyondEpsilon);

    const auto corner = pts ({ { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 2.0f, 0.0f }, { 3.0f, 0.0f },
                              { 3.0f, 1.0f }, { 3.0f, 2.0f }, { 3.0f, 3.0f } });
    // Only (3, 0) lies more than 0.5 from the chord from (0, 0) to (3, 3); each half then drops
    // its collinear points.
    EXPECT_EQ (simplifyRdp (corner, 0.5f), pts ({ { 0.0f, 0.0f }, { 3.0f, 0.0f }, { 3.0f, 3.0f } }));

    // A closed loop: the chord has no length, so distances are taken to its ends.
    const auto loop = pts ({ { 0.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f } });
    // (1, 1) is about 1.414 from (0, 0), so it is kept at epsilon 1.0 and dropped at 1.5.
    EXPECT_EQ (simplifyRdp (loop, 1.0f), loop);
    EXPECT_EQ (simplifyRdp (loop, 1.5f).size(), 2);

    // Beyond the ends of the chord the distance is to the nearer end.
    const auto overshoot = pts ({ { 0.0f, 0.0f }, { 13.0f, 0.0f }, { 10.0f, 0.0f } });
    // (13, 0) is 3 past the chord's end (10, 0), so it is kept at epsilon 2 and dropped at exactly
    // 3.
    EXPECT_EQ (simplifyRdp (overshoot, 2.0f), overshoot);
    EXPECT_EQ (simplifyRdp (overshoot, 3.0f).size(), 2);

    // A negative epsilon keeps every point off the chord and ends even where all lie on it.
    const auto flat = pts ({ { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 2.0f, 0.0f }, { 3.0f, 0.0f } });
    EXPECT_EQ (simplifyRdp (flat, -1.0f), pts ({ flat.getFirst(), flat.getLast() }));
    EXPECT_EQ (simplifyRdp (corner, -1.0f).size(), 3);
    EXPECT_EQ (simplifyRdp (beyondEpsilon, -1.0f), beyondEpsilon);
}

TEST (AnnotationNumerics, HashIsFixedAndWithinRange)
{
    // Exact values pin the hash, so any change to it fails here; hash2d (0, 0) gives exactly -1,
    // the bottom of the range.
    EXPECT_EQ (hash2d (0, 0), -1.0f);
    EXPECT_FLOAT_EQ (hash2d (1, 2), 0.7661713361740112f);
    EXPECT_FLOAT_EQ (hash2d (7, 1000), 0.8375746011734009f);
    EXPECT_FLOAT_EQ (hash2d (0xffffffffu, 0xffffffffu), -0.6595234870910645f);

    // Over 200 input pairs the value stays within [-1, 1].
    for (juce::uint32 i = 0; i < 200; ++i)
    {
        const float h = hash2d (i, i * 7919u);
        EXPECT_GE (h, -1.0f);
        EXPECT_LE (h, 1.0f);
    }
}
