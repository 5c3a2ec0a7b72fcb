#pragma once

#include <juce_core/juce_core.h>

/** The visible frequency and level window that every annotation view shares.

    Views read the four edges directly and change them only through the setters, which keep the
    window within the analyser's limits and at least one octave and 6 dB wide. A new range shows
    the reset window.
*/
class ViewportRange
{
public:
    /** Told synchronously after the window changed. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void viewportRangeChanged() = 0;
    };

    static constexpr float minFrequency = 17.0f;
    static constexpr float maxFrequency = 24000.0f;
    static constexpr float minDb = -148.0f;
    static constexpr float maxDb = 20.0f;
    static constexpr float minDbSpan = 6.0f;

    /** The window a range starts with and that a reset returns to. */
    static constexpr float resetFreqLow = 19.9f;
    static constexpr float resetFreqHigh = 20100.0f;
    static constexpr float resetDbLow = -102.0f;
    static constexpr float resetDbHigh = 10.0f;

    ViewportRange() = default;

    float freqLow = resetFreqLow;
    float freqHigh = resetFreqHigh;
    float dbLow = resetDbLow;
    float dbHigh = resetDbHigh;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::DummyCriticalSection>> listeners;

    /** Limits the pair, stores it and notifies when it differs from the current window by more
        than 1e-6 on either edge. A call with a value that is not finite is ignored. */
    void setFrequencyRange (float low, float high);

    /** The same for the level window in dB. */
    void setDbRange (float low, float high);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    void store (float low, float high, float& currentLow, float& currentHigh);

    JUCE_DECLARE_NON_COPYABLE (ViewportRange)
};
