#include "kit/annotations/AnnotationLayer.h"

#include <cmath>
#include "kit/annotations/AnnotationNumerics.h"

namespace
{
    // Hit distances in pixels.
    constexpr float measurementHitDistance = 8.0f;
    constexpr float strokeHitDistance = 6.0f;
    constexpr float bandHitDistance = 6.0f;
    constexpr float bandEdgeHitDistance = 8.0f;
    constexpr float handleHitDistance = 8.0f;
    constexpr float snapshotHitDistance = 8.0f;

    // Drawing: drag points closer than this are not kept; finished curves are simplified by it.
    constexpr float minDragStep = 2.0f;
    constexpr float simplifyTolerance = 2.0f;

    // A band whose edges lie closer than this is drawn and hit as one line.
    constexpr float oneLineSpan = 0.01f;

    // Measurements lie within the band grid; without snapping a new one keeps this relative
    // distance from every other.
    constexpr float measurementTolerance = 0.12f;

    // The floor of an FFT column without bins, dB.
    constexpr float fftFloorDb = -140.0f;

    // Share of the way to the analyser's value that the level cache moves per tick.
    constexpr float drSmoothing = 0.18f;

    /** The layer's mapping between frequency/level and component pixels. A record may hold any
        float, so a pixel is always placeable: one without a place is held off the layer. */
    struct PixelMap
    {
        PixelMap (const ViewportRange& v, float width, float height)
            : freqLow (v.freqLow), freqHigh (v.freqHigh), dbLow (v.dbLow), dbHigh (v.dbHigh),
              w (width), h (height) {}

        float x (float f) const     { return placeablePixel (std::log (f / freqLow) / std::log (freqHigh / freqLow) * w); }
        float y (float v) const     { return placeablePixel ((1.0f - (v - dbLow) / (dbHigh - dbLow)) * h); }

        // A layer without area has no pixel to map back from: its left and bottom edges stand in,
        // so no record ever receives a value that is not a number.
        float frequency (float px) const { return w > 0.0f ? freqLow * std::pow (freqHigh / freqLow, px / w) : freqLow; }
        float level (float py) const     { return h > 0.0f ? (1.0f - py / h) * (dbHigh - dbLow) + dbLow : dbLow; }

        /** Along x for a frequency band, along y for a level band. */
        float line (const Band& band, float value) const { return isFrequencyBand (band) ? x (value) : y (value); }

        static bool isFrequencyBand (const Band& band) { return band.type == Band::Type::frequency; }

        float freqLow, freqHigh, dbLow, dbHigh, w, h;
    };

    float coordinateAcross (const Band& band, juce::Point<float> p)
    {
        return PixelMap::isFrequencyBand (band) ? p.x : p.y;
    }

    bool isOneLine (const Band& band)
    {
        return std::abs (band.value1 - band.value2) < oneLineSpan;
    }

    /** Lower edge of band i of an n-band analyser grid, Hz. */
    float gridEdge (int i, int n)
    {
        return bandGridLowFrequency * std::pow (bandGridRatio, (float) i / (float) n);
    }

    /** Truncated toward zero and limited, without converting a value that has no int. */
    int truncatedWithin (double value, int low, int high)
    {
        if (! (value >= (double) low))
            return low;

        return value >= (double) high ? high : (int) value;
    }

    float segmentDistance (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b)
    {
        const double dx = (double) b.x - a.x, dy = (double) b.y - a.y;
        const double lengthSquared = dx * dx + dy * dy;

        if (lengthSquared > 0.0)
        {
            const double t = (((double) p.x - a.x) * dx + ((double) p.y - a.y) * dy) / lengthSquared;

            if (t >= 0.0 && t <= 1.0)
                return p.getDistanceFrom ({ (float) (a.x + t * dx), (float) (a.y + t * dy) });
        }

        return juce::jmin (p.getDistanceFrom (a), p.getDistanceFrom (b));
    }

    juce::Uuid noRecord() { return juce::Uuid::null(); }

    template <typename Record>
    bool containsId (const juce::OwnedArray<Record>& records, const juce::Uuid& id)
    {
        for (auto* record : records)
            if (record->id == id)
                return true;

        return false;
    }

    /** Null when the id is not null and no record has it any more. */
    template <typename Record>
    juce::Uuid validated (const juce::OwnedArray<Record>& records, const juce::Uuid& id)
    {
        return id.isNull() || containsId (records, id) ? id : juce::Uuid::null();
    }

    /** The level of an FFT capture at the pixel column px, or false when it has none there. */
    bool fftLevelAtColumn (const Snapshot& s, const PixelMap& map, int px, float& level)
    {
        const int count = s.fftMagnitudes.size();

        // Sample rate and size come from a document as read; without a usable pair there are no bins.
        if (count == 0 || s.fftSize <= 0 || ! (s.sampleRate > 0.0) || ! std::isfinite (s.sampleRate))
            return false;

        const auto binOf = [&] (float f) { return (float) ((double) f * s.fftSize / s.sampleRate); };
        const float b0 = binOf (map.frequency ((float) px));
        const float b1 = binOf (map.frequency ((float) (px + 1)));

        if (b1 - b0 >= 1.0f)
        {
            level = fftFloorDb;
            const int end = truncatedWithin (std::ceil ((double) b1), 0, count);

            for (int i = truncatedWithin (b0, 0, count); i < end; ++i)
                level = juce::jmax (level, s.fftMagnitudes.getUnchecked (i));

            return true;
        }

        // A capture of one value has no neighbour to interpolate toward.
        if (count == 1)
        {
            level = s.fftMagnitudes.getUnchecked (0);
            return true;
        }

        const int i = truncatedWithin (b0, 0, count - 2);
        const float frac = juce::jlimit (0.0f, 1.0f, b0 - (float) i);
        const float a = s.fftMagnitudes.getUnchecked (i);
        level = a + (s.fftMagnitudes.getUnchecked (i + 1) - a) * frac;
        return true;
    }

    bool fftCurveHit (const Snapshot& s, const PixelMap& map, juce::Point<float> p)
    {
        if (s.fftMagnitudes.isEmpty() || ! s.fftLayerVisible)
            return false;

        // The column is p.x truncated; the comparison happens before converting so that no
        // position is converted that has no int.
        const int columns = (int) map.w;

        if (! (p.x > -1.0f && p.x < (float) columns))
            return false;

        float level = 0.0f;

        if (! fftLevelAtColumn (s, map, (int) p.x, level))
            return false;

        return std::abs (p.y - juce::jlimit (0.0f, map.h, map.y (level))) <= snapshotHitDistance;
    }

    bool rtaCurveHit (const Snapshot& s, const PixelMap& map, juce::Point<float> p)
    {
        const int n = s.bandCount;

        if (n <= 0 || s.bandMagnitudes.isEmpty() || ! s.rtaLayerVisible)
            return false;

        const bool withRange = s.bandDrMin.size() >= n;

        // Only bands that have a magnitude can be hit.
        for (int i = 0; i < juce::jmin (n, s.bandMagnitudes.size()); ++i)
        {
            if (! (map.x (gridEdge (i, n)) <= p.x && p.x <= map.x (gridEdge (i + 1, n))))
                continue;

            const float top = juce::jlimit (0.0f, map.h, map.y (s.bandMagnitudes.getUnchecked (i)));

            if (! withRange)
            {
                if (std::abs (p.y - top) <= snapshotHitDistance)
                    return true;

                continue;
            }

            const float bottom = juce::jlimit (0.0f, map.h, map.y (s.bandDrMin.getUnchecked (i)));

            if (top - snapshotHitDistance <= p.y && p.y <= bottom + snapshotHitDistance)
                return true;
        }

        return false;
    }

    /** Brings a cache array to n values; new slots start at the stroke's own levels. */
    void fitToPoints (std::vector<float>& values, const Stroke& stroke)
    {
        const auto n = (size_t) stroke.points.size();
        const auto old = values.size();
        values.resize (n);

        for (auto i = old; i < n; ++i)
            values[i] = stroke.points.getReference ((int) i).y;
    }

    void easeToward (float& value, float target)
    {
        value += (target - value) * drSmoothing;
    }
}

juce::String formatSigned2 (float value)
{
    const juce::String digits (value, 2);

    // A value that rounds to zero (negative zero included) reads as zero, not as a signed one.
    if (digits.containsOnly ("-0."))
        return "+" + digits.removeCharacters ("-");

    return (value >= 0.0f ? "+" : "") + digits;
}

//==============================================================================
AnnotationLayer::AnnotationLayer (AnnotationModel& modelToUse, ViewportRange& viewportToUse)
    : model (modelToUse), viewport (viewportToUse)
{
    model.addListener (this);
    viewport.addListener (this);
    Theme::addListener (this);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setWantsKeyboardFocus (true);
}

AnnotationLayer::~AnnotationLayer()
{
    stopTimer();
    model.removeListener (this);
    viewport.removeListener (this);
    Theme::removeListener (this);
}

//==============================================================================
void AnnotationLayer::setMode (int newMode)
{
    if (newMode == mode)
        return;

    mode = newMode;
    clearSelection();
    drawing = false;
    drawnPoints.clear();
    pressed = crosshairShown = false;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    updateTimer();
    repaint();
}

// A default-made juce::Uuid is a fresh random id, so "no record" is spelt out.
void AnnotationLayer::selectMeasurement (const Measurement& m) { setSelection (noRecord(), noRecord(), noRecord(), m.id); }
void AnnotationLayer::selectStroke (const Stroke& s)           { setSelection (noRecord(), s.id, noRecord(), noRecord()); }
void AnnotationLayer::selectBand (const Band& b)               { setSelection (b.id, noRecord(), noRecord(), noRecord()); }
void AnnotationLayer::selectSnapshot (const Snapshot& s)       { setSelection (noRecord(), noRecord(), s.id, noRecord()); }
void AnnotationLayer::clearSelection()                         { setSelection (noRecord(), noRecord(), noRecord(), noRecord()); }

bool AnnotationLayer::hasSelection() const
{
    return ! (selectedBandId.isNull() && selectedStrokeId.isNull() && selectedSnapshotId.isNull()
              && selectedMeasurementId.isNull());
}

void AnnotationLayer::setSelection (const juce::Uuid& bandId, const juce::Uuid& strokeId,
                                    const juce::Uuid& snapshotId, const juce::Uuid& measurementId)
{
    if (bandId == selectedBandId && strokeId == selectedStrokeId && snapshotId == selectedSnapshotId
        && measurementId == selectedMeasurementId)
        return;

    selectedBandId = bandId;
    selectedStrokeId = strokeId;
    selectedSnapshotId = snapshotId;
    selectedMeasurementId = measurementId;

    if (onSelectionChanged)
        onSelectionChanged();

    repaint();
}

void AnnotationLayer::validateSelection()
{
    setSelection (validated (model.bands, selectedBandId), validated (model.strokes, selectedStrokeId),
                  validated (model.snapshots, selectedSnapshotId),
                  validated (model.measurements, selectedMeasurementId));
}

//==============================================================================
Measurement* AnnotationLayer::measurementAtX (juce::Point<float> p) const
{
    if (! model.layersVisible)
        return nullptr;

    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());
    Measurement* best = nullptr;
    float bestDistance = 0.0f;

    for (auto* m : model.measurements)
    {
        if (! m->visible)
            continue;

        const float d = std::abs (p.x - map.x (m->freq));

        if (d < measurementHitDistance && (best == nullptr || d < bestDistance))
        {
            best = m;
            bestDistance = d;
        }
    }

    return best;
}

Stroke* AnnotationLayer::strokeAt (juce::Point<float> p) const
{
    if (! model.layersVisible)
        return nullptr;

    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());

    for (auto* s : model.strokes)
    {
        if (! s->visible || s->points.size() < 2)
            continue;

        const auto pixel = [&] (int i)
        {
            const auto& pt = s->points.getReference (i);
            return juce::Point<float> (map.x (pt.x), map.y (pt.y));
        };

        for (int i = 1; i < s->points.size(); ++i)
            if (segmentDistance (p, pixel (i - 1), pixel (i)) <= strokeHitDistance)
                return s;
    }

    return nullptr;
}

Snapshot* AnnotationLayer::snapshotAt (juce::Point<float> p) const
{
    if (! model.snapshotsVisible)
        return nullptr;

    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());

    for (auto* s : model.snapshots)
        if (s->visible && (fftCurveHit (*s, map, p) || rtaCurveHit (*s, map, p)))
            return s;

    return nullptr;
}

Band* AnnotationLayer::bandAt (juce::Point<float> p) const
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());
    Band* best = nullptr;
    float bestDistance = 0.0f;

    for (auto* b : model.bands)
    {
        const float c = coordinateAcross (*b, p);
        const float l1 = map.line (*b, b->value1);
        const float l2 = map.line (*b, b->value2);
        float d = 0.0f;
        bool candidate = false;

        if (isOneLine (*b))
        {
            d = std::abs (c - l1);
            candidate = d < bandHitDistance;
        }
        else
        {
            const float low = juce::jmin (l1, l2), high = juce::jmax (l1, l2);
            candidate = c >= low - bandHitDistance && c <= high + bandHitDistance;
            d = (c >= low && c <= high) ? 0.0f : juce::jmin (std::abs (c - l1), std::abs (c - l2));
        }

        if (candidate && (best == nullptr || d < bestDistance))
        {
            best = b;
            bestDistance = d;
        }
    }

    return best;
}

int AnnotationLayer::bandEdgeAt (juce::Point<float> p, const Band* band) const
{
    if (band == nullptr)
        return 0;

    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());
    const float c = coordinateAcross (*band, p);
    const float d1 = std::abs (c - map.line (*band, band->value1));
    const float d2 = std::abs (c - map.line (*band, band->value2));

    if (d1 < bandEdgeHitDistance && d1 <= d2)
        return 1;

    return d2 < bandEdgeHitDistance ? 2 : 0;
}

Modification* AnnotationLayer::modificationAt (juce::Point<float> p, int& handle) const
{
    handle = 0;
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());

    for (auto* mod : model.modifications)
    {
        const auto* band = model.findBand (mod->bandId);

        if (band == nullptr)
            continue;

        const float nearEdge = mod->nearIsValue1 ? band->value1 : band->value2;
        const float farEdge = mod->nearIsValue1 ? band->value2 : band->value1;
        const bool frequencyBand = PixelMap::isFrequencyBand (*band);
        const auto handleLine = [&] (float value)
        {
            return map.line (*band, frequencyBand ? juce::jmax (ViewportRange::minFrequency, value) : value);
        };
        const float c = coordinateAcross (*band, p);

        if (std::abs (c - handleLine (nearEdge + mod->delta)) < handleHitDistance)
        {
            handle = 1;
            return mod;
        }

        if (isOneLine (*band))
            continue;

        if (std::abs (c - handleLine (farEdge - mod->delta)) < handleHitDistance)
        {
            handle = 2;
            return mod;
        }
    }

    return nullptr;
}

//==============================================================================
Measurement* AnnotationLayer::addMeasurementAt (juce::Point<float> p)
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());
    const float f = map.frequency (juce::jlimit (0.0f, juce::jmax (0.0f, map.w), p.x));
    const int snapBands = getMeasurementSnapBands ? getMeasurementSnapBands() : 0;
    float target = 0.0f, tolerance = 0.0f;

    if (snapBands > 0)
    {
        const int i = truncatedWithin (std::floor (bandIndexForFrequency (f, snapBands)), 0, snapBands - 1);
        const float low = gridEdge (i, snapBands), high = gridEdge (i + 1, snapBands);
        target = std::sqrt (low * high);
        tolerance = (high - low) * 0.5f;
    }
    else
    {
        target = juce::jlimit (bandGridLowFrequency, bandGridHighFrequency, f);
        tolerance = target * measurementTolerance;
    }

    for (auto* m : model.measurements)
        if (std::abs (m->freq - target) <= tolerance)
            return nullptr;

    model.pushUndoState();

    auto* m = new Measurement();
    m->freq = target;
    m->note = {};
    m->colour = model.nextColour();
    m->timeline = -1.0;
    m->visible = m->labelVisible = true;
    model.measurements.add (m);
    model.notifyListeners();

    // A listener may have replaced the document while it was told.
    if (! model.measurements.contains (m))
        return nullptr;

    if (getTimelinePosition)
        m->timeline = getTimelinePosition();

    return m;
}

void AnnotationLayer::addModificationAt (const Band& band, juce::Point<float> p)
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());
    const bool frequencyBand = PixelMap::isFrequencyBand (band);
    const float value = frequencyBand
                          ? juce::jlimit (ViewportRange::minFrequency, ViewportRange::maxFrequency, map.frequency (p.x))
                          : juce::jlimit (ViewportRange::minDb, ViewportRange::maxDb, map.level (p.y));
    const juce::String unit = frequencyBand ? "Hz" : "dB";

    auto* mod = new Modification();
    mod->bandId = band.id;
    mod->nearIsValue1 = std::abs (value - band.value2) >= std::abs (value - band.value1);
    mod->delta = value - (mod->nearIsValue1 ? band.value1 : band.value2);
    mod->nearText = formatSigned2 (mod->delta) + unit;
    mod->farText = isOneLine (band) ? juce::String() : formatSigned2 (-mod->delta) + unit;
    model.modifications.add (mod);
    model.notifyListeners();
}

//==============================================================================
const AnnotationLayer::StrokeDrCache* AnnotationLayer::findDrCache (const Stroke& stroke) const
{
    for (auto& entry : drCaches)
        if (entry.strokeId == stroke.id)
            return &entry;

    return nullptr;
}

AnnotationLayer::StrokeDrCache& AnnotationLayer::getOrCreateDrCache (const Stroke& stroke)
{
    for (auto& entry : drCaches)
        if (entry.strokeId == stroke.id)
            return entry;

    drCaches.push_back ({ stroke.id, {}, {}, {} });
    return drCaches.back();
}

void AnnotationLayer::pruneStrokeDrCaches()
{
    drCaches.erase (std::remove_if (drCaches.begin(), drCaches.end(),
                                    [this] (const StrokeDrCache& entry) { return ! containsId (model.strokes, entry.strokeId); }),
                    drCaches.end());
}

void AnnotationLayer::updateStrokeDrCache()
{
    if (! getLevelAt)
    {
        drCaches.clear();
        return;
    }

    pruneStrokeDrCaches();

    for (auto* stroke : model.strokes)
    {
        if (! stroke->visible || stroke->points.size() < 2)
            continue;

        auto& entry = getOrCreateDrCache (*stroke);
        fitToPoints (entry.drUpper, *stroke);
        fitToPoints (entry.drLower, *stroke);
        fitToPoints (entry.levelEdge, *stroke);

        for (int i = 0; i < stroke->points.size(); ++i)
        {
            const auto pt = stroke->points.getReference (i);
            const auto k = (size_t) i;
            float level = 0.0f, scale = 0.0f, drLower = 0.0f, drUpper = 0.0f;

            if (! getLevelAt (pt.x, level, scale, drLower, drUpper))
            {
                entry.drUpper[k] = entry.drLower[k] = entry.levelEdge[k] = pt.y;
                continue;
            }

            const float cap = i < stroke->caps.size() ? stroke->caps.getUnchecked (i) : pt.y;
            easeToward (entry.drUpper[k], juce::jmax (drUpper, pt.y));
            easeToward (entry.drLower[k], juce::jmin (drLower, pt.y));
            easeToward (entry.levelEdge[k], pt.y + (level - cap) * scale);
        }
    }
}

void AnnotationLayer::freezeStrokeDr (Stroke& stroke)
{
    const auto* entry = findDrCache (stroke);

    if (entry == nullptr || entry->drUpper.empty())
        return;

    const auto toArray = [] (const std::vector<float>& v) { return juce::Array<float> (v.data(), (int) v.size()); };
    stroke.frozenDrUpper = toArray (entry->drUpper);
    stroke.frozenDrLower = toArray (entry->drLower);
    stroke.frozenLevelEdge = toArray (entry->levelEdge);
}

void AnnotationLayer::applyBandCountToStrokes()
{
    if (! getBandCount)
        return;

    const int n = getBandCount();

    if (n <= 0 || n == lastBandCount)
        return;

    lastBandCount = n;
    bool changed = false;

    for (auto* stroke : model.strokes)
    {
        const auto row = (size_t) juce::jlimit (0, (int) pointScaleOptions.size() - 1, stroke->pointScale);

        if (pointScaleOptions[row].factor > 0.0f)
            continue;

        const auto before = stroke->points;
        applyPointScale (*stroke, n);
        changed = changed || before != stroke->points;
    }

    if (changed)
        repaint();
}

void AnnotationLayer::updateTimer()
{
    bool shouldRun = mode == measure && crosshairShown;

    for (auto* stroke : model.strokes)
        shouldRun = shouldRun || stroke->visible;

    if (shouldRun && ! isTimerRunning())
        startTimerHz (refreshHz);
    else if (! shouldRun && isTimerRunning())
        stopTimer();
}

//==============================================================================
void AnnotationLayer::mouseMove (const juce::MouseEvent& e)
{
    if (! pressed)
    {
        hoverX = e.position.x;
        hoverY = e.position.y;
        crosshairShown = true;
    }

    updateTimer();
    repaint();
}

void AnnotationLayer::mouseExit (const juce::MouseEvent&)
{
    if (! pressed)
    {
        crosshairShown = false;
        repaint();
    }

    updateTimer();
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

void AnnotationLayer::mouseDown (const juce::MouseEvent& e)
{
    if (onMouseDown)
        onMouseDown (e);

    const auto p = e.position;

    if (e.mods.isRightButtonDown())
    {
        if (drawing)
        {
            drawing = false;
            drawnPoints.clear();
            repaint();
        }

        return;
    }

    if (mode == select)
    {
        if (e.getNumberOfClicks() >= 2)
            return;

        if (auto* m = measurementAtX (p))
            selectMeasurement (*m);
        else if (auto* s = strokeAt (p))
            selectStroke (*s);
        else
            clearSelection();
    }
    else if (mode == draw)
    {
        model.pushUndoState();
        drawing = true;
        drawnPoints = { p };
        hoverX = p.x;
        hoverY = p.y;
        pressed = crosshairShown = true;
        repaint();
    }
    else if (mode == measure)
    {
        if (e.getNumberOfClicks() >= 2)
            return;

        hoverX = p.x;
        hoverY = p.y;
        pressed = crosshairShown = true;

        if (auto* m = addMeasurementAt (p))
            selectMeasurement (*m);

        repaint();
    }
}

void AnnotationLayer::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (mode == draw)
    {
        if (! drawing)
            return;

        if (drawnPoints.empty() || p.getDistanceFrom (drawnPoints.back()) >= minDragStep)
            drawnPoints.push_back (p);
    }
    else if (mode == measure)
    {
        crosshairShown = true;
    }
    else
    {
        return;
    }

    hoverX = p.x;
    hoverY = p.y;
    repaint();
}

void AnnotationLayer::mouseUp (const juce::MouseEvent&)
{
    pressed = false;

    if (mode != draw || ! drawing)
        return;

    drawing = false;

    if (drawnPoints.size() >= 2)
        finishStroke();

    drawnPoints.clear();
    repaint();
}

void AnnotationLayer::finishStroke()
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());
    const auto simplified = simplifyRdp (juce::Array<juce::Point<float>> (drawnPoints.data(), (int) drawnPoints.size()),
                                         simplifyTolerance);

    auto* stroke = new Stroke();

    for (const auto& pixel : simplified)
        stroke->points.add ({ juce::jlimit (ViewportRange::minFrequency, ViewportRange::maxFrequency, map.frequency (pixel.x)),
                              juce::jlimit (ViewportRange::minDb, ViewportRange::maxDb, map.level (pixel.y)) });

    stroke->sourcePoints = stroke->points;
    stroke->colour = model.nextColour();
    model.strokes.add (stroke);
    model.notifyListeners();

    // A listener may have replaced the document while it was told.
    if (! model.strokes.contains (stroke))
        return;

    // Listeners have seen the stroke as created; what the analyser says about it follows.
    stroke->drawingMode = newStrokeDrawingMode;
    stroke->caps.clearQuick();

    for (const auto& pt : stroke->points)
    {
        float level = 0.0f, scale = 0.0f, drLower = 0.0f, drUpper = 0.0f;
        const bool live = getLevelAt && getLevelAt (pt.x, level, scale, drLower, drUpper);
        stroke->caps.add (live ? level : pt.y);
    }

    stroke->sourceCaps = stroke->caps;

    if (getTimelinePosition)
        stroke->timeline = getTimelinePosition();

    selectStroke (*stroke);
}

void AnnotationLayer::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto at = p.toInt();

    if (auto* s = snapshotAt (p))
    {
        selectSnapshot (*s);

        if (onSnapshotDoubleClicked)
            onSnapshotDoubleClicked (s, at);

        return;
    }

    if (auto* s = strokeAt (p))
    {
        selectStroke (*s);

        if (onStrokeDoubleClicked)
            onStrokeDoubleClicked (s, at);

        return;
    }

    if (mode != measure && mode != select)
        return;

    if (auto* m = measurementAtX (p))
    {
        selectMeasurement (*m);

        if (onMeasurementDoubleClicked)
            onMeasurementDoubleClicked (m, at);
    }
}

bool AnnotationLayer::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0))
    {
        model.undo();
        return true;
    }

    if (key == juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0))
    {
        model.redo();
        return true;
    }

    return false;
}

//==============================================================================
void AnnotationLayer::annotationModelChanged()
{
    validateSelection();
    applyBandCountToStrokes();
    updateTimer();
    repaint();
}

void AnnotationLayer::viewportRangeChanged() { repaint(); }
void AnnotationLayer::themeChanged()         { repaint(); }

void AnnotationLayer::timerCallback()
{
    applyBandCountToStrokes();
    updateStrokeDrCache();
    repaint();
}

//==============================================================================
namespace
{
    const juce::Colour arrowColour = juce::Colour (0xffff6b6b).withAlpha (0.7f);
    const juce::Colour guideColour = juce::Colour (0xff00c9db).withAlpha (0.25f);
    const juce::Colour labelShadowColour { 0xaa000000 };
    const juce::Colour labelTextColour = juce::Colours::white.withAlpha (0.9f);
    const juce::Colour drawnStrokeColour { 0x99ff6b6b };

    constexpr float labelFontHeight = 10.0f;
    constexpr float readoutFontHeight = 11.0f;
    constexpr float checkboxFontHeight = 13.0f;
    constexpr int bandNoteLength = 24;
    constexpr float curveThickness = 2.0f;
    constexpr float arrowHeadSize = 6.0f;
    constexpr juce::uint32 flickerFrameMs = 45;

    constexpr int readoutRowHeight = 18;
    constexpr int readoutPadding = 12;
    constexpr int readoutOffset = 12;
    constexpr int readoutFlipGap = 8;
    constexpr int readoutEdgeMargin = 4;

    void strokeCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour)
    {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (curveThickness, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    /** The path through a stroke's points at the levels the function gives for each index. */
    template <typename LevelAt>
    juce::Path curveThrough (const Stroke& stroke, const PixelMap& map, LevelAt&& levelAt)
    {
        juce::Path path;

        for (int i = 0; i < stroke.points.size(); ++i)
        {
            const juce::Point<float> pixel (map.x (stroke.points.getReference (i).x), map.y (levelAt (i)));

            if (i == 0)
                path.startNewSubPath (pixel);
            else
                path.lineTo (pixel);
        }

        return path;
    }

    std::vector<float> ownLevels (const Stroke& stroke)
    {
        std::vector<float> levels;
        levels.reserve ((size_t) stroke.points.size());

        for (const auto& pt : stroke.points)
            levels.push_back (pt.y);

        return levels;
    }

    std::vector<float> toVector (const juce::Array<float>& values)
    {
        return { values.begin(), values.end() };
    }

    /** Shadow first, one pixel right and down, then the text. */
    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification)
    {
        g.setFont (labelFontHeight);
        g.setColour (labelShadowColour);
        g.drawText (text, box.translated (1, 1), justification, false);
        g.setColour (labelTextColour);
        g.drawText (text, box, justification, false);
    }

    float textWidth (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (font, text, 0.0f, 0.0f);
        return arrangement.getBoundingBox (0, -1, true).getWidth();
    }

    juce::String frequencyLabel (float f)
    {
        return f >= 1000.0f ? juce::String (f / 1000.0f, 2) + " kHz" : juce::String (f, 2) + " Hz";
    }

    void drawArrowHead (juce::Graphics& g, juce::Point<float> tip, float angle)
    {
        const auto corner = [&] (float a) { return tip + juce::Point<float> (std::cos (a), std::sin (a)) * arrowHeadSize; };
        const float third = juce::MathConstants<float>::twoPi / 3.0f;
        juce::Path head;
        head.addTriangle (corner (angle), corner (angle + third), corner (angle - third));
        g.fillPath (head);
    }

    void drawGuide (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
    {
        juce::Path line, dashed;
        line.startNewSubPath (from);
        line.lineTo (to);
        const float dashes[] = { 4.0f, 4.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);
        g.setColour (guideColour);
        g.fillPath (dashed);
    }
}

void AnnotationLayer::paint (juce::Graphics& g)
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    paintBands (g);
    paintModifications (g);
    paintStrokes (g);

    if (model.snapshotsVisible)
        paintSnapshotStrokes (g);

    paintCrosshair (g);
}

void AnnotationLayer::paintBands (juce::Graphics& g)
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());

    for (auto* band : model.bands)
    {
        const bool selected = band->id == selectedBandId;
        const auto lineColour = band->colour.withAlpha (selected ? 0.7f : 0.4f);
        const auto fillColour = band->colour.withAlpha (selected ? 0.12f : 0.06f);
        const float lineWidth = selected ? 2.0f : 1.0f;
        const bool twoLines = ! isOneLine (*band);
        const float l1 = map.line (*band, band->value1);
        const float l2 = map.line (*band, band->value2);
        const bool frequencyBand = PixelMap::isFrequencyBand (*band);

        // Frequency bands run top to bottom, level bands left to right.
        const auto across = [&] (float at, float from, float to)
        {
            return frequencyBand ? juce::Line<float> (at, from, at, to) : juce::Line<float> (from, at, to, at);
        };
        const float length = frequencyBand ? map.h : map.w;

        if (twoLines)
        {
            g.setColour (fillColour);
            const float low = juce::jmin (l1, l2), size = std::abs (l2 - l1);
            g.fillRect (frequencyBand ? juce::Rectangle<float> (low, 0.0f, size, map.h)
                                      : juce::Rectangle<float> (0.0f, low, map.w, size));
        }

        g.setColour (lineColour);
        g.drawLine (across (l1, 0.0f, length), lineWidth);

        if (twoLines)
            g.drawLine (across (l2, 0.0f, length), lineWidth);

        if (band->note.isEmpty())
            continue;

        const auto text = band->note.length() > bandNoteLength ? band->note.substring (0, bandNoteLength) + "..."
                                                               : band->note;

        if (frequencyBand)
            drawLabel (g, text, { (int) ((l1 + l2) / 2.0f - 40.0f), 12, 160, 14 }, juce::Justification::centred);
        else
            drawLabel (g, text, { 12, (int) ((l1 + l2) / 2.0f - 7.0f), 160, 14 }, juce::Justification::centredLeft);
    }
}

void AnnotationLayer::paintModifications (juce::Graphics& g)
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());

    for (auto* mod : model.modifications)
    {
        const auto* band = model.findBand (mod->bandId);

        if (band == nullptr)
            continue;

        const bool frequencyBand = PixelMap::isFrequencyBand (*band);
        const float low = frequencyBand ? ViewportRange::minFrequency : ViewportRange::minDb;
        const float high = frequencyBand ? ViewportRange::maxFrequency : ViewportRange::maxDb;
        const float nearEdge = mod->nearIsValue1 ? band->value1 : band->value2;
        const float farEdge = mod->nearIsValue1 ? band->value2 : band->value1;

        const auto drawSide = [&] (float edge, float moved, const juce::String& text)
        {
            const float a = map.line (*band, edge);
            const float b = map.line (*band, juce::jlimit (low, high, moved));

            if (frequencyBand)
            {
                const float m = map.h / 2.0f;
                drawGuide (g, { b, 0.0f }, { b, map.h });
                g.setColour (arrowColour);
                g.drawLine (a, m, b, m, 1.5f);
                drawArrowHead (g, { b, m }, b > a ? 0.0f : juce::MathConstants<float>::pi);

                if (text.isNotEmpty())
                    drawLabel (g, text, { (int) ((a + b) / 2.0f - 30.0f), (int) m - 18, 60, 14 }, juce::Justification::centred);
            }
            else
            {
                const float m = map.w / 2.0f;
                drawGuide (g, { 0.0f, b }, { map.w, b });
                g.setColour (arrowColour);
                g.drawLine (m, a, m, b, 1.5f);
                drawArrowHead (g, { m, b }, (b > a ? 0.5f : -0.5f) * juce::MathConstants<float>::pi);

                if (text.isNotEmpty())
                    drawLabel (g, text, { (int) m + 8, (int) ((a + b) / 2.0f - 7.0f), 60, 14 }, juce::Justification::centredLeft);
            }
        };

        drawSide (nearEdge, nearEdge + mod->delta, mod->nearText);

        if (! isOneLine (*band))
            drawSide (farEdge, farEdge - mod->delta, mod->farText);
    }
}

void AnnotationLayer::paintStrokes (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const PixelMap map (viewport, w, h);

    if (model.layersVisible)
    {
        const juce::uint32 frame = juce::Time::getMillisecondCounter() / flickerFrameMs;

        for (auto* stroke : model.strokes)
        {
            if (! stroke->visible || stroke->points.size() < 2)
                continue;

            const auto& style = strokeStyles[(size_t) juce::jlimit (0, (int) strokeStyles.size() - 1, stroke->drawingMode)];
            const auto* entry = findDrCache (*stroke);

            if (entry != nullptr)
            {
                if (style.fillDr)
                    paintStrokeDr (g, *stroke, entry->drUpper, entry->drLower, 0.18f, w, h);

                if (style.drawEdge)
                    paintStrokeDr (g, *stroke, entry->levelEdge, ownLevels (*stroke), 0.12f, w, h);
            }

            if (style.lineKind == 0 || ! stroke->labelVisible)
                continue;

            const bool follow = (style.lineKind == 2 || style.lineKind == 3) && entry != nullptr
                                && entry->levelEdge.size() == (size_t) stroke->points.size();

            const auto levelAt = [&] (int i)
            {
                const float v = stroke->points.getReference (i).y;

                if (! follow)
                    return v;

                const float e = entry->levelEdge[(size_t) i];
                float level = v + (e - v) * style.edgeFollow;

                if (style.edgeJitter > 0.0f)
                    level += hash2d ((juce::uint32) i, frame) * (e - level) * style.edgeJitter;

                return level;
            };

            strokeCurve (g, curveThrough (*stroke, map, levelAt), stroke->colour.withAlpha (0.85f));
        }
    }

    // What is being drawn shows even with the layers hidden.
    if (drawing && drawnPoints.size() >= 2)
    {
        juce::Path path;
        path.startNewSubPath (drawnPoints.front());

        for (size_t i = 1; i < drawnPoints.size(); ++i)
            path.lineTo (drawnPoints[i]);

        strokeCurve (g, path, drawnStrokeColour);
    }
}

void AnnotationLayer::paintSnapshotStrokes (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    for (auto* snapshot : model.snapshots)
    {
        if (! snapshot->visible)
            continue;

        // One layer per snapshot, so that its strokes fade together rather than over each other.
        const float alpha = snapshotOpacityLevels[(size_t) juce::jlimit (0, Snapshot::maxOpacity, snapshot->opacity)].alpha;
        const bool layered = alpha < 1.0f;

        if (layered)
            g.beginTransparencyLayer (alpha);

        for (const auto& stroke : snapshot->strokes)
            if (stroke.visible && stroke.points.size() >= 2)
                drawStroke (g, stroke, viewport, w, h);

        if (layered)
            g.endTransparencyLayer();
    }
}

void AnnotationLayer::drawStroke (juce::Graphics& g, const Stroke& stroke, const ViewportRange& range, float width, float height)
{
    const auto& style = strokeStyles[(size_t) juce::jlimit (0, (int) strokeStyles.size() - 1, stroke.drawingMode)];

    if (! stroke.frozenDrUpper.isEmpty())
    {
        if (style.fillDr)
            paintDrBand (g, stroke, toVector (stroke.frozenDrUpper), toVector (stroke.frozenDrLower), 0.18f, range, width, height);

        if (style.drawEdge)
            paintDrBand (g, stroke, toVector (stroke.frozenLevelEdge), ownLevels (stroke), 0.12f, range, width, height);
    }

    if (style.lineKind == 0)
        return;

    const PixelMap map (range, width, height);
    strokeCurve (g, curveThrough (stroke, map, [&] (int i) { return stroke.points.getReference (i).y; }),
                 stroke.colour.withAlpha (0.6f));
}

void AnnotationLayer::paintStrokeDr (juce::Graphics& g, const Stroke& stroke, const std::vector<float>& a,
                                     const std::vector<float>& b, float alpha, float width, float height)
{
    paintDrBand (g, stroke, a, b, alpha, viewport, width, height);
}

void AnnotationLayer::paintDrBand (juce::Graphics& g, const Stroke& stroke, const std::vector<float>& a,
                                   const std::vector<float>& b, float alpha, const ViewportRange& range,
                                   float width, float height)
{
    const int n = stroke.points.size();

    if (n < 2 || a.size() != (size_t) n || b.size() != (size_t) n)
        return;

    const PixelMap map (range, width, height);
    const auto pixel = [&] (int i, float level)
    {
        return juce::Point<float> (map.x (stroke.points.getReference (i).x), juce::jlimit (0.0f, height, map.y (level)));
    };

    juce::Path band;
    band.startNewSubPath (pixel (0, juce::jmax (a[0], b[0])));

    for (int i = 1; i < n; ++i)
        band.lineTo (pixel (i, juce::jmax (a[(size_t) i], b[(size_t) i])));

    for (int i = n; --i >= 0;)
        band.lineTo (pixel (i, juce::jmin (a[(size_t) i], b[(size_t) i])));

    band.closeSubPath();
    g.setColour (stroke.colour.withAlpha (alpha));
    g.fillPath (band);
}

juce::StringArray AnnotationLayer::getReadoutLines() const
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());
    const float f = map.frequency (hoverX);
    const float level = map.level (hoverY);
    juce::StringArray lines;
    float readLevel = 0.0f, drFrom = 0.0f, drTo = 0.0f;

    if (mode == measure && getReadoutAt && getReadoutAt (f, readLevel, drFrom, drTo))
        lines.add (frequencyLabel (f) + "   Lvl " + formatSigned2 (readLevel) + " dB   DR " + formatSigned2 (drFrom)
                   + " to " + formatSigned2 (drTo) + " dB");

    lines.add (juce::String (f, 2) + " Hz   " + formatSigned2 (level) + " dB");
    return lines;
}

void AnnotationLayer::paintCrosshair (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    if (! (crosshairShown || pressed) || ! (hoverX >= 0.0f && hoverX <= (float) w && hoverY >= 0.0f && hoverY <= (float) h))
        return;

    const auto frameColour = pressed ? Theme::textTertiary() : Theme::textFaint();
    g.setColour (frameColour);
    g.drawVerticalLine ((int) hoverX, 0.0f, (float) h);
    g.drawHorizontalLine ((int) hoverY, 0.0f, (float) w);

    if (pressed)
    {
        g.setColour (Theme::accent().withAlpha (0.7f));
        g.drawEllipse (hoverX - 4.0f, hoverY - 4.0f, 8.0f, 8.0f, 1.0f);
    }

    const auto lines = getReadoutLines();
    const juce::Font font { juce::FontOptions (readoutFontHeight) };
    int boxWidth = readoutPadding;

    for (const auto& line : lines)
        boxWidth = juce::jmax (boxWidth, (int) textWidth (font, line) + readoutPadding);

    const int boxHeight = readoutRowHeight * lines.size();
    int left = (int) hoverX + readoutOffset;
    int top = (int) hoverY + readoutOffset;

    if (left + boxWidth > w - readoutEdgeMargin)
        left = (int) hoverX - boxWidth - readoutFlipGap;

    if (top + boxHeight > h - readoutEdgeMargin)
        top = (int) hoverY - boxHeight - readoutFlipGap;

    left = juce::jmax (readoutEdgeMargin, left);
    top = juce::jmax (readoutEdgeMargin, top);

    const juce::Rectangle<float> box ((float) left, (float) top, (float) boxWidth, (float) boxHeight);
    g.setColour (Theme::surface (1.0f).withAlpha ((juce::uint8) 221));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (frameColour);
    g.drawRoundedRectangle (box, 3.0f, 0.5f);

    g.setFont (font);
    g.setColour (pressed ? Theme::textPrimary() : Theme::textBody());

    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], left, top + readoutRowHeight * i, boxWidth, readoutRowHeight, juce::Justification::centred, false);
}

void AnnotationLayer::checkboxLabel (juce::Graphics& g, const juce::String& label, juce::Rectangle<float> bounds,
                                     juce::Colour colour, bool ticked)
{
    juce::StringArray lines;
    lines.addLines (label);

    if (lines.isEmpty())
        lines.add ({});

    lines.set (0, juce::String (juce::CharPointer_UTF8 (ticked ? "\xe2\x98\x91 " : "\xe2\x98\x90 ")) + lines[0]);

    const auto font = juce::Font (juce::FontOptions (checkboxFontHeight)).boldened();
    g.setFont (font);

    g.setColour (colour.withAlpha (0.1f));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (colour.withAlpha (ticked ? 0.25f : 0.5f));
    g.fillRoundedRectangle (bounds.getX(), bounds.getY(), 3.0f, bounds.getHeight(), 1.5f);

    const auto textColour = colour.withAlpha (ticked ? 0.4f : 0.9f);
    g.setColour (textColour);

    for (int i = 0; i < lines.size(); ++i)
    {
        const int rowTop = (int) (bounds.getY() + 5.0f + 16.0f * (float) i);
        g.drawText (lines[i], (int) (bounds.getX() + 8.0f), rowTop, (int) (bounds.getWidth() - 12.0f), 16,
                    juce::Justification::centredLeft, false);

        if (! ticked)
            continue;

        const float x = bounds.getX() + 8.0f;
        const float y = (float) rowTop + 8.0f;
        g.setColour (colour.withAlpha (0.5f));
        g.drawLine (x, y, x + textWidth (font, lines[i]), y, 1.0f);
        g.setColour (textColour);
    }
}
