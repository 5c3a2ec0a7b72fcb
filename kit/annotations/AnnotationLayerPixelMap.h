#pragma once

#include <cmath>
#include "kit/annotations/AnnotationNumerics.h"
#include "kit/annotations/AnnotationRecords.h"
#include "kit/annotations/ViewportRange.h"

/** The annotation layer's mapping between frequency/level and component pixels, shared by its
    input handling (AnnotationLayer.cpp) and its painting (AnnotationLayerPainting.cpp); nothing
    else includes it. A record may hold any float, so a pixel is always placeable: one without a
    place is held off the layer. */
struct AnnotationLayerPixelMap
{
    AnnotationLayerPixelMap (const ViewportRange& v, float width, float height)
        : freqLow (v.freqLow), freqHigh (v.freqHigh), dbLow (v.dbLow), dbHigh (v.dbHigh),
          w (width), h (height), logFreqSpan (std::log (freqHigh / freqLow)) {}

    float x (float f) const     { return placeablePixel (std::log (f / freqLow) / logFreqSpan * w); }
    float y (float v) const     { return placeablePixel ((1.0f - (v - dbLow) / (dbHigh - dbLow)) * h); }

    // A layer without area has no pixel to map back from: its left and bottom edges stand in,
    // so no record ever receives a value that is not a number.
    float frequency (float px) const { return w > 0.0f ? freqLow * std::pow (freqHigh / freqLow, px / w) : freqLow; }
    float level (float py) const     { return h > 0.0f ? (1.0f - py / h) * (dbHigh - dbLow) + dbLow : dbLow; }

    /** Along x for a frequency band, along y for a level band. */
    float line (const Band& band, float value) const { return isFrequencyBand (band) ? x (value) : y (value); }

    static bool isFrequencyBand (const Band& band) { return band.type == Band::Type::frequency; }

    float freqLow, freqHigh, dbLow, dbHigh, w, h;

private:
    // Taken once: x is called for every point of every curve on every paint.
    float logFreqSpan;
};
