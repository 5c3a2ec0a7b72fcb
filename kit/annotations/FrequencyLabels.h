#pragma once

#include "kit/annotations/AnnotationRecords.h"

/** The frequency texts shown in note titles and panel rows. */

/** "440 Hz" below 1 kHz (the whole hertz, truncated toward zero), "12.3k Hz" from 1 kHz on (one
    decimal of the kilohertz). */
juce::String formatFrequencyHz (float hz);

/** The span a stroke covers along the frequency axis (x of its points): empty without points,
    one frequency when the span is under half a hertz, else "low - high". */
juce::String formatStrokeRange (const juce::Array<juce::Point<float>>& points);
