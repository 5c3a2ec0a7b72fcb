/*
 * Clamps each window edge to the analyser's limits and enforces a minimum span. A change is stored
 * and announced to listeners only when it actually differs from the current window.
 */
#include "kit/annotations/ViewportRange.h"

#include <cmath>

void ViewportRange::setFrequencyRange (float low, float high)
{
    if (! std::isfinite (low) || ! std::isfinite (high))
        return;

    low = juce::jlimit (minFrequency, maxFrequency, low);
    high = juce::jlimit (minFrequency, maxFrequency, high);
    // Keeps at least an octave: low 1000 and high 1500 become 1000 and 2000.
    high = juce::jmax (2.0f * low, high);

    // Low 15000 and high 16000 push high to 30000, so high becomes 24000 and low becomes 12000.
    if (high > maxFrequency)
    {
        high = maxFrequency;
        low = juce::jmax (minFrequency, juce::jmin (low, maxFrequency / 2.0f));
    }

    store (low, high, freqLow, freqHigh);
}

void ViewportRange::setDbRange (float low, float high)
{
    if (! std::isfinite (low) || ! std::isfinite (high))
        return;

    low = juce::jlimit (minDb, maxDb, low);
    high = juce::jlimit (minDb, maxDb, high);

    if (high - low < minDbSpan)
        high = low + minDbSpan;

    if (high > maxDb)
    {
        high = maxDb;
        low = juce::jmax (minDb, juce::jmin (low, maxDb - minDbSpan));
    }

    store (low, high, dbLow, dbHigh);
}

void ViewportRange::store (float low, float high, float& currentLow, float& currentHigh)
{
    constexpr float tolerance = 1.0e-6f;

    // Repeated identical requests neither overwrite the window nor notify listeners.
    if (std::abs (currentLow - low) <= tolerance && std::abs (currentHigh - high) <= tolerance)
        return;

    currentLow = low;
    currentHigh = high;
    listeners.call ([] (Listener& l) { l.viewportRangeChanged(); });
}

void ViewportRange::addListener (Listener* listener)     { listeners.add (listener); }
void ViewportRange::removeListener (Listener* listener)  { listeners.remove (listener); }
