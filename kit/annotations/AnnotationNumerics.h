#pragma once

#include <array>
#include <cmath>
#include <vector>
#include "kit/annotations/AnnotationRecords.h"

/** Numeric routines the annotation views share: the normalised frequency/level plane in which
    stroke curves are measured and resampled, when a band is one line, the analyser's logarithmic
    band grid, the point scales of a stroke, path simplification and a small hash. Single
    precision throughout unless a comment says double.
*/

/** The normalised plane: x 0 ... 1 is 17 Hz ... 24 kHz (logarithmic), y 0 ... 1 is -125 ... +20 dB. */
constexpr float planeLowFrequency = 17.0f;
constexpr float planeHighFrequency = 24000.0f;
constexpr float planeLowDb = -125.0f;
constexpr float planeDbSpan = 145.0f;
/** The float nearest to 24000 / 17. */
constexpr float planeFrequencyRatio = planeHighFrequency / planeLowFrequency;

/** The band grid divides 20 Hz ... 20 kHz into equal logarithmic steps. */
constexpr float bandGridLowFrequency = 20.0f;
constexpr float bandGridHighFrequency = 20000.0f;
constexpr float bandGridRatio = bandGridHighFrequency / bandGridLowFrequency;

/** One row of the point-scale table: a label and the factor applied to the source point count
    (-1: one point per analyser band). */
struct PointScaleOption
{
    const char* label; ///< UTF-8
    float factor;
};

/** Indexed by Stroke::pointScale after clamping to 0 ... 9; row 4 shows the source unchanged. */
extern const std::array<PointScaleOption, 10> pointScaleOptions;

/** The row of pointScaleOptions that the stroke's point scale chooses. */
const PointScaleOption& pointScaleOf (const Stroke& stroke);

/** A source point in the normalised plane with its cap in dB (not normalised). */
struct NormTriple
{
    float x = 0.0f, y = 0.0f, cap = 0.0f;
};

using NormTripleList = std::vector<NormTriple>;

/** Clamped to 17 ... 24000 Hz, then mapped to 0 ... 1. */
inline float frequencyToNorm (float hz)
{
    return std::log (juce::jlimit (planeLowFrequency, planeHighFrequency, hz) / planeLowFrequency)
           / std::log (planeFrequencyRatio);
}

/** 17 * R^x, not clamped. */
inline float normToFrequency (float x)        { return planeLowFrequency * std::pow (planeFrequencyRatio, x); }

/** Not clamped. */
inline float dbToNorm (float db)              { return (db - planeLowDb) / planeDbSpan; }
inline float normToDb (float y)               { return y * planeDbSpan + planeLowDb; }

/** A band whose edges lie closer than this (in its own unit) is one line: it is drawn, hit,
    modified and named by one edge. */
constexpr float bandOneLineSpan = 0.01f;

inline bool isOneLineBand (const Band& band) { return std::abs (band.value1 - band.value2) < bandOneLineSpan; }

/** How far from a view's origin a computed position may lie: beyond every place a value of a
    valid window reaches on a view of any usual size, and well within what the framework's
    fixed-point geometry takes (24.8 bits, under any display scale). */
constexpr float farthestPixel = 1.0e6f;

/** A position computed from a document's or a host's value, as the framework can take it: held
    within farthestPixel of the origin, and a position that is not a number (a value with no place
    on the axis, such as a frequency below 0 Hz) put at -farthestPixel, off the start of the axis.
    The value itself is left as it is. */
inline float placeablePixel (float position)
{
    return std::isnan (position) ? -farthestPixel : juce::jlimit (-farthestPixel, farthestPixel, position);
}

/** The geometric centre of band i of n. */
inline float bandCentreFrequency (int i, int n)
{
    return bandGridLowFrequency * std::pow (bandGridRatio, ((float) i + 0.5f) / (float) n);
}

/** Fractional band position of a frequency (clamped to 20 Hz ... 20 kHz) in a grid of n bands;
    20 kHz gives n. Not rounded. */
float bandIndexForFrequency (float hz, int n);

/** The band of a grid of n bands that holds the frequency (clamped as above): 0 ... n - 1, and
    band 0 for a frequency that is not a number. */
int bandContaining (float hz, int n);

/** Truncated toward zero and limited to low ... high, without converting a value that has no int
    (one that is not a number gives low). */
inline int truncatedWithin (double value, int low, int high)
{
    if (! (value >= (double) low))
        return low;

    return value >= (double) high ? high : (int) value;
}

/** The source cap at index i, or the level of source point i where the caps array is shorter. */
float sourceCapAt (const Stroke& stroke, int i);

/** Every source point in the normalised plane, in drawing order. */
NormTripleList toNormTriples (const Stroke& stroke);

/** Linear interpolation of level and cap at a normalised x; the first segment that spans x wins.
    False when none does. */
bool interpolateAtX (const NormTripleList& triples, float x, float& y, float& cap);

/** Appends the first (or last) source point exactly as stored, with its cap. */
void appendSourceEndpoint (const Stroke& stroke, juce::Array<juce::Point<float>>& points,
                           juce::Array<float>& caps, bool first);

/** Makes the arrays the stroke's displayed points; fewer than 2 points show the source instead. */
void commitResampledPoints (Stroke& stroke, juce::Array<juce::Point<float>> points, juce::Array<float> caps);

/** Places count points at equal distances along the curve in the normalised plane. */
void resampleByArcLength (Stroke& stroke, const NormTripleList& triples, int count);

/** Places one point at the centre of every band of an n-band grid that the curve covers. */
void resampleAtBandCentres (Stroke& stroke, const NormTripleList& triples, int n);

/** Rebuilds Stroke::points and Stroke::caps from the source arrays by the stroke's point scale.
    Repeated calls with the same band count give the same points. */
void applyPointScale (Stroke& stroke, int bandCount);

/** Ramer-Douglas-Peucker simplification; a point must lie more than epsilon from the chord to stay. */
juce::Array<juce::Point<float>> simplifyRdp (const juce::Array<juce::Point<float>>& points, float epsilon);

/** A value in -1 ... 1 that varies wildly with both arguments. */
float hash2d (juce::uint32 a, juce::uint32 b);
