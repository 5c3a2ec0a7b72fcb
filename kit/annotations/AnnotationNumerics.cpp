/*
 * Rebuilds a stroke's displayed points and caps from its source points according to the stroke's
 * point-scale row, and supplies the band-grid mapping, Ramer-Douglas-Peucker simplification and a
 * two-word hash. applyPointScale first converts the source to normalised triples with
 * toNormTriples. At factor 1 it copies the source unchanged. At a negative factor it resamples at
 * band centres. Otherwise it resamples by arc length to round(factor × source count) points. Both
 * resamplers hand their arrays to commitResampledPoints, which shows the source instead whenever
 * fewer than two points result. Caps travel with their points throughout, and sourceCapAt supplies
 * a point's own level wherever sourceCaps runs short.
 */
#include "kit/annotations/AnnotationNumerics.h"

#include <limits>
#include <utility>

// Row order matters because pointScaleOf indexes this table by Stroke::pointScale. Row 4, with
// factor 1, is the default and copies the source, and the last row's negative factor makes
// applyPointScale resample at band centres.
const std::array<PointScaleOption, 10> pointScaleOptions { {
    { "1/16", 0.0625f },
    { "1/8", 0.125f },
    { "1/4", 0.25f },
    { "1/2", 0.5f },
    { "\xe2\x89\xa1", 1.0f },   // identical to
    { "2", 2.0f },
    { "4", 4.0f },
    { "8", 8.0f },
    { "16", 16.0f },
    { "\xe2\x88\x9e", -1.0f },  // infinity
} };

const PointScaleOption& pointScaleOf (const Stroke& stroke)
{
    // A pointScale outside the table, such as one read from a file, picks the nearest end row: 12
    // gives row 9 and -3 gives row 0.
    return pointScaleOptions[(size_t) juce::jlimit (0, (int) pointScaleOptions.size() - 1, stroke.pointScale)];
}

namespace
{
    // Distances and x spans at or below this, in normalised units, count as zero, so no division
    // is made by a near-empty segment.
    constexpr float coincident = 1.0e-6f;

    float lerp (float from, float to, float amount)  { return from + (to - from) * amount; }

    // Gives the perpendicular distance when the foot falls within the segment (t in 0 ... 1), else
    // the distance to the nearer end; a zero-length segment takes the end case. Example: a =
    // (0,0), b = (10,0), p = (5,3) gives t = 0.5 and 3; p = (12,3) gives t = 1.2 and hypot (2,3) ≈
    // 3.61.
    float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b)
    {
        const auto d = b - a;
        const float lengthSquared = d.x * d.x + d.y * d.y;

        if (lengthSquared > 0.0f)
        {
            const auto ap = p - a;
            const double t = (double) (ap.x * d.x + ap.y * d.y) / (double) lengthSquared;

            if (t >= 0.0 && t <= 1.0)
            {
                const float footX = a.x + (float) (d.x * t);
                const float footY = a.y + (float) (d.y * t);
                return std::hypot (p.x - footX, p.y - footY);
            }
        }

        return juce::jmin (std::hypot (p.x - a.x, p.y - a.y), std::hypot (p.x - b.x, p.y - b.y));
    }
}

float bandIndexForFrequency (float hz, int n)
{
    // Example with n = 30: 200 Hz gives log (10) / log (1000) × 30 = 10.0, exactly the lower edge
    // of band 10; 20 Hz or less gives 0.
    return std::log (juce::jlimit (bandGridLowFrequency, bandGridHighFrequency, hz) / bandGridLowFrequency)
           / std::log (bandGridRatio) * (float) n;
}

int bandContaining (float hz, int n)
{
    // Truncation picks the band whose lower edge the frequency has reached; 20 kHz gives n and is
    // held to the last band, n - 1.
    return truncatedWithin (bandIndexForFrequency (hz, n), 0, n - 1);
}

float sourceCapAt (const Stroke& stroke, int i)
{
    // Where sourceCaps has no entry for i, the point's own level stands in, so every source point
    // has a cap.
    if (juce::isPositiveAndBelow (i, stroke.sourceCaps.size()))
        return stroke.sourceCaps.getUnchecked (i);

    return stroke.sourcePoints[i].y;
}

NormTripleList toNormTriples (const Stroke& stroke)
{
    NormTripleList triples;
    triples.reserve ((size_t) stroke.sourcePoints.size());

    for (int i = 0; i < stroke.sourcePoints.size(); ++i)
    {
        const auto p = stroke.sourcePoints.getUnchecked (i);
        // x and y are normalised but the cap stays in dB, so caps interpolate linearly in dB.
        triples.push_back ({ frequencyToNorm (p.x), dbToNorm (p.y), sourceCapAt (stroke, i) });
    }

    return triples;
}

bool interpolateAtX (const NormTripleList& triples, float x, float& y, float& cap)
{
    // Segments are tried in drawing order; a curve that turns back in x can span x more than once,
    // and the earliest segment then decides.
    for (size_t j = 1; j < triples.size(); ++j)
    {
        const auto& q = triples[j - 1];
        const auto& p = triples[j];

        if (juce::jmin (q.x, p.x) - coincident > x || x > juce::jmax (q.x, p.x) + coincident)
            continue;

        const float d = p.x - q.x;
        // A segment no wider than coincident gives its start values; t is clamped because x may
        // lie up to coincident outside the span.
        const float t = std::abs (d) <= coincident ? 0.0f : juce::jlimit (0.0f, 1.0f, (x - q.x) / d);
        y = lerp (q.y, p.y, t);
        cap = lerp (q.cap, p.cap, t);
        return true;
    }

    return false;
}

void appendSourceEndpoint (const Stroke& stroke, juce::Array<juce::Point<float>>& points,
                           juce::Array<float>& caps, bool first)
{
    // An empty source appends nothing to either array, so points and caps stay the same length.
    if (stroke.sourcePoints.isEmpty())
        return;

    const int index = first ? 0 : stroke.sourcePoints.size() - 1;
    points.add (stroke.sourcePoints.getUnchecked (index));
    caps.add (sourceCapAt (stroke, index));
}

void commitResampledPoints (Stroke& stroke, juce::Array<juce::Point<float>> points, juce::Array<float> caps)
{
    // The fallback rebuilds caps with one entry per source point so that caps matches points in
    // length.
    if (points.size() < 2)
    {
        points = stroke.sourcePoints;
        caps.clearQuick();

        for (int i = 0; i < stroke.sourcePoints.size(); ++i)
            caps.add (sourceCapAt (stroke, i));
    }

    stroke.points = std::move (points);
    stroke.caps = std::move (caps);
}

void resampleByArcLength (Stroke& stroke, const NormTripleList& triples, int count)
{
    juce::Array<juce::Point<float>> points;
    juce::Array<float> caps;

    // lengths[i] is the running arc length in the normalised plane up to triple i, with lengths[0]
    // = 0.
    std::vector<float> lengths (triples.size(), 0.0f);

    for (size_t i = 1; i < triples.size(); ++i)
    {
        const float dx = triples[i].x - triples[i - 1].x;
        const float dy = triples[i].y - triples[i - 1].y;
        lengths[i] = lengths[i - 1] + std::sqrt (dx * dx + dy * dy);
    }

    const float total = lengths.empty() ? 0.0f : lengths.back();

    // A curve of zero length, fewer than two triples or a count below 2 leaves both arrays empty,
    // so commitResampledPoints shows the source.
    if (total > coincident && triples.size() >= 2 && count >= 2)
    {
        points.ensureStorageAllocated (count);
        caps.ensureStorageAllocated (count);
        size_t s = 0;

        for (int k = 0; k < count; ++k)
        {
            // The end points are copied as stored rather than taken through frequencyToNorm, which
            // would clamp a point outside 17 ... 24000 Hz and round it through the logarithm.
            if (k == 0 || k == count - 1)
            {
                appendSourceEndpoint (stroke, points, caps, k == 0);
                continue;
            }

            // Example: count 5 and total 2.0 give targets 0.5, 1.0 and 1.5 for k = 1 ... 3.
            const float target = (float) k * total / (float) (count - 1);

            // Targets only grow, so s only moves forward; s + 2 < size keeps s + 1 a valid index,
            // ending on the last segment.
            while (s + 2 < triples.size() && lengths[s + 1] < target)
                ++s;

            const float gap = lengths[s + 1] - lengths[s];
            const float u = gap <= coincident ? 0.0f : juce::jlimit (0.0f, 1.0f, (target - lengths[s]) / gap);
            const auto& q = triples[s];
            const auto& p = triples[s + 1];
            points.add ({ normToFrequency (lerp (q.x, p.x, u)), normToDb (lerp (q.y, p.y, u)) });
            caps.add (lerp (q.cap, p.cap, u));
        }
    }

    commitResampledPoints (stroke, std::move (points), std::move (caps));
}

void resampleAtBandCentres (Stroke& stroke, const NormTripleList& triples, int n)
{
    juce::Array<juce::Point<float>> points;
    juce::Array<float> caps;

    // lo and hi span every source x, while first and last give the drawing direction, so a curve
    // drawn from high to low frequency is resampled in that order.
    if (n >= 1 && ! stroke.sourcePoints.isEmpty())
    {
        const float first = stroke.sourcePoints.getFirst().x;
        const float last = stroke.sourcePoints.getLast().x;
        float lo = first, hi = first;

        for (const auto& p : stroke.sourcePoints)
        {
            lo = juce::jmin (lo, p.x);
            hi = juce::jmax (hi, p.x);
        }

        const int iLo = bandContaining (lo, n);
        const int iHi = bandContaining (hi, n);
        const bool upward = last >= first;
        const int step = upward ? 1 : -1;
        int t = upward ? iLo : iHi;
        int e = upward ? iHi : iLo;

        const auto inside = [&] (int band)
        {
            const float centre = bandCentreFrequency (band, n);
            return lo <= centre && centre <= hi;
        };

        // Advances t to the first band whose centre lies within lo ... hi, then pulls e back the
        // same way. Example, n = 30, lo = 100 Hz, hi = 1000 Hz: iLo = 6 with centre ≈ 89 Hz,
        // outside, so t = 7 (≈ 112 Hz); iHi = 16 with centre ≈ 893 Hz, inside, so e stays 16.
        while (t != e)
        {
            if (inside (t))
            {
                while (e != t && ! inside (e))
                    e -= step;

                break;
            }

            t += step;
        }

        // If no centre lies inside, the loop ends with t == e outside, and the source ends stand
        // in for a and b.
        const float a = inside (t) ? bandCentreFrequency (t, n) : first;
        const float b = inside (e) ? bandCentreFrequency (e, n) : last;
        const auto beyond = [upward] (float x, float reference) { return upward ? x > reference : x < reference; };

        const int reserve = std::abs (e - t) + 3;
        points.ensureStorageAllocated (reserve);
        caps.ensureStorageAllocated (reserve);

        // Prepends the drawn start when the first centre lies past it. In the example, 100 Hz
        // comes before 112 Hz, so the 100 Hz point is added.
        if (beyond (a, first))
            appendSourceEndpoint (stroke, points, caps, true);

        // The loop covers t to e inclusive and stops on reaching e, so it ends even when t == e. A
        // centre that no segment spans adds nothing.
        for (int band = t;; band += step)
        {
            const float centre = bandCentreFrequency (band, n);
            float y = 0.0f, cap = 0.0f;

            if (interpolateAtX (triples, frequencyToNorm (centre), y, cap))
            {
                points.add ({ centre, normToDb (y) });
                caps.add (cap);
            }

            if (band == e)
                break;
        }

        // Appends the drawn end when it lies past the last centre in drawing direction, so the
        // curve still reaches it.
        if (beyond (last, b))
            appendSourceEndpoint (stroke, points, caps, false);
    }

    commitResampledPoints (stroke, std::move (points), std::move (caps));
}

void applyPointScale (Stroke& stroke, int bandCount)
{
    // With fewer than two source points, the displayed arrays are left as they are.
    const int sourceCount = stroke.sourcePoints.size();

    if (sourceCount < 2)
        return;

    const auto triples = toNormTriples (stroke);
    const float factor = pointScaleOf (stroke).factor;

    // The tolerance makes this an all-but-exact test for factor 1. The copy's caps are padded with
    // point levels so that every displayed point has a cap.
    if (juce::approximatelyEqual (factor, 1.0f, juce::Tolerance<float>()
                                                    .withAbsolute (std::numeric_limits<float>::min())
                                                    .withRelative (std::numeric_limits<float>::epsilon())))
    {
        stroke.points = stroke.sourcePoints;
        stroke.caps = stroke.sourceCaps;

        while (stroke.caps.size() < stroke.points.size())
            stroke.caps.add (stroke.points.getUnchecked (stroke.caps.size()).y);

        return;
    }

    // A negative factor means band-centre mode; with bandCount 0, as readStroke passes, the
    // displayed points stay as they are.
    if (factor <= 0.0f)
    {
        if (bandCount >= 1)
            resampleAtBandCentres (stroke, triples, bandCount);

        return;
    }

    // Halves round away from zero.
    const float scaled = std::round (factor * (float) sourceCount);
    // Example: factor 0.25 with 6 source points rounds 1.5 to 2; factor 0.0625 with 10 points
    // rounds 0.625 to 1, which is raised to 2. A huge product is held at INT_MAX rather than
    // converted out of range.
    const int count = scaled >= (float) std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                         : juce::jmax (2, (int) scaled);
    resampleByArcLength (stroke, triples, count);
}

// Works with an explicit stack of (a, b) index ranges instead of recursion, so depth does not grow
// with point count. Both ends are always kept, and the kept points come out in their original
// order.
juce::Array<juce::Point<float>> simplifyRdp (const juce::Array<juce::Point<float>>& points, float epsilon)
{
    const int n = points.size();

    if (n < 3)
        return points;

    std::vector<bool> keep ((size_t) n, false);
    keep.front() = keep.back() = true;

    std::vector<std::pair<int, int>> stack { { 0, n - 1 } };

    while (! stack.empty())
    {
        const auto [a, b] = stack.back();
        stack.pop_back();

        float furthest = 0.0f;
        // index stays at a when no interior point lies above zero distance, which marks the range
        // as having nothing to split.
        int index = a;

        for (int i = a + 1; i < b; ++i)
        {
            const float distance = distanceToSegment (points.getUnchecked (i), points.getUnchecked (a),
                                                      points.getUnchecked (b));
            if (distance > furthest)
            {
                furthest = distance;
                index = i;
            }
        }

        // Without a point further than zero from the chord there is nothing to split at; a
        // negative epsilon would otherwise push the same pair again for ever.
        if (index > a && furthest > epsilon)
        {
            keep[(size_t) index] = true;

            // A range with no interior points is not pushed.
            if (index - a >= 2)
                stack.emplace_back (a, index);

            if (b - index >= 2)
                stack.emplace_back (index, b);
        }
    }

    juce::Array<juce::Point<float>> kept;

    for (int i = 0; i < n; ++i)
        if (keep[(size_t) i])
            kept.add (points.getUnchecked (i));

    return kept;
}

float hash2d (juce::uint32 a, juce::uint32 b)
{
    // Mixes both words by multiplying and xor-shifting. h × 2^-31 lies in 0 ... 2, so the result
    // lies in -1 ... 1, and float rounding of the largest h reaches 1 exactly.
    juce::uint32 h = a * 374761393u + b * 668265263u;
    h ^= h >> 13;
    h *= 1274126177u;
    h ^= h >> 16;
    return (float) h * (1.0f / 2147483648.0f) - 1.0f;
}
