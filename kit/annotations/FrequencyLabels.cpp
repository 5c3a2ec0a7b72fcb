#include "kit/annotations/FrequencyLabels.h"
#include <cmath>

namespace
{
    constexpr float kilohertz = 1000.0f;
    constexpr float singleFrequencySpan = 0.5f;   // Hz; narrower strokes are labelled by one frequency
    constexpr float largestWholeHertz = 1.0e15f;  // beyond it (and for NaN) truncating to an integer is undefined
}

juce::String formatFrequencyHz (float hz)
{
    if (hz >= kilohertz)
        return juce::String (hz / kilohertz, 1) + "k Hz";

    // A document may hold any finite float (and a caller anything): write what cannot be made a
    // whole number as it stands rather than convert it.
    if (! (std::abs (hz) < largestWholeHertz))
        return juce::String (hz) + " Hz";

    // Truncation toward zero, not rounding: 999.9 Hz must not read as a kilohertz label's "1000 Hz".
    return juce::String (static_cast<juce::int64> (hz)) + " Hz";
}

juce::String formatStrokeRange (const juce::Array<juce::Point<float>>& points)
{
    if (points.isEmpty())
        return {};

    auto lo = points.getReference (0).x;
    auto hi = lo;

    for (const auto& p : points)
    {
        lo = juce::jmin (lo, p.x);
        hi = juce::jmax (hi, p.x);
    }

    if (hi - lo < singleFrequencySpan)
        return formatFrequencyHz (lo);

    return formatFrequencyHz (lo) + " - " + formatFrequencyHz (hi);
}
