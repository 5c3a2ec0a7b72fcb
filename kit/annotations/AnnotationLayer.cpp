/*
 * Implements the layer's editing, hit testing and live stroke levels. Mouse and key events go
 * first to a branch chosen by mode: select runs the hit tests, draw collects pixel points and
 * turns them into a stroke on release, and measure adds a measurement at the press. Each hit test
 * and each creation builds a fresh PixelMap from the viewport and the component's current size, so
 * model values stay in Hz and dB and are converted per call. Selection is held as four ids, and
 * they are checked against the model on every model change. While the timer runs, each tick
 * applies the analyser's band count to strokes and eases the per-stroke level cache toward the
 * analyser's values.
 */
#include "kit/annotations/AnnotationLayer.h"

#include <cmath>
#include "kit/annotations/AnnotationLayerPixelMap.h"
#include "kit/annotations/AnnotationNumerics.h"

namespace
{
    // Hit distances in pixels.
    constexpr float measurementHitDistance = 8.0f;
    constexpr float strokeHitDistance = 6.0f;
    constexpr float bandHitDistance = 6.0f;
    constexpr float bandEdgeHitDistance = 8.0f;
    constexpr float handleHitDistance = 8.0f;
    // Used both as the vertical distance to an FFT curve and as the margin around an RTA band's
    // bar.
    constexpr float snapshotHitDistance = 8.0f;

    // Drawing: drag points closer than this are not kept; finished curves are simplified by it.
    constexpr float minDragStep = 2.0f;
    // Applied to the drawn pixel points before they are converted, so it is in pixels too.
    constexpr float simplifyTolerance = 2.0f;

    // Measurements lie within the band grid; without snapping a new one keeps this relative
    // distance from every other.
    constexpr float measurementTolerance = 0.12f;

    // The floor of an FFT column without bins, dB.
    constexpr float fftFloorDb = -140.0f;

    // Share of the way to the analyser's value that the level cache moves per tick.
    constexpr float drSmoothing = 0.18f;

    using PixelMap = AnnotationLayerPixelMap;

    // The pixel coordinate that map.line is compared against: x for a frequency band, y for a
    // level band.
    float coordinateAcross (const Band& band, juce::Point<float> p)
    {
        return PixelMap::isFrequencyBand (band) ? p.x : p.y;
    }

    /** Lower edge of band i of an n-band analyser grid, Hz. */
    float gridEdge (int i, int n)
    {
        // Spacing is logarithmic: i = 0 gives bandGridLowFrequency and i = n gives
        // bandGridLowFrequency * bandGridRatio, so i = n / 2 lands at their geometric mean.
        return bandGridLowFrequency * std::pow (bandGridRatio, (float) i / (float) n);
    }

    // Projects p onto the line through a and b; t is the fraction of the way from a to b.
    float segmentDistance (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b)
    {
        // Doubles keep the squared length from losing precision on long segments.
        const double dx = (double) b.x - a.x, dy = (double) b.y - a.y;
        const double lengthSquared = dx * dx + dy * dy;

        if (lengthSquared > 0.0)
        {
            const double t = (((double) p.x - a.x) * dx + ((double) p.y - a.y) * dy) / lengthSquared;

            // With a = (0,0), b = (10,0) and p = (5,3), t = 0.5 and the distance is 3 to the foot
            // (5,0). With p = (14,3), t = 1.4, so the nearest endpoint b gives 5. A zero-length
            // segment also falls through to the endpoints.
            if (t >= 0.0 && t <= 1.0)
                return p.getDistanceFrom ({ (float) (a.x + t * dx), (float) (a.y + t * dy) });
        }

        return juce::jmin (p.getDistanceFrom (a), p.getDistanceFrom (b));
    }

    juce::Uuid noRecord() { return juce::Uuid::null(); }

    /** Null when the id is not null and no record has it any more. */
    template <typename Record>
    juce::Uuid validated (const juce::OwnedArray<Record>& records, const juce::Uuid& id)
    {
        // A null id passes through unchanged, so an empty selection stays empty.
        return id.isNull() || AnnotationModel::findFirst (records, id) != nullptr ? id : juce::Uuid::null();
    }

    /** The level of an FFT capture at the pixel column px, or false when it has none there. */
    bool fftLevelAtColumn (const Snapshot& s, const PixelMap& map, int px, float& level)
    {
        const int count = s.fftMagnitudes.size();

        // Sample rate and size come from a document as read; without a usable pair there are no bins.
        if (count == 0 || s.fftSize <= 0 || ! (s.sampleRate > 0.0) || ! std::isfinite (s.sampleRate))
            return false;

        // Fractional bin index f * fftSize / sampleRate; at 48000 Hz with fftSize 4096, 1000 Hz
        // gives bin 85.33.
        const auto binOf = [&] (float f) { return (float) ((double) f * s.fftSize / s.sampleRate); };
        const float b0 = binOf (map.frequency ((float) px));
        const float b1 = binOf (map.frequency ((float) (px + 1)));

        // A column that spans a whole bin or more shows the loudest bin it covers, starting from
        // fftFloorDb. An empty range then leaves the floor.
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

        // A column narrower than a bin interpolates linearly between bin i and i + 1. The index is
        // limited to count - 2 so that i + 1 exists, and frac is clamped so a b0 past the last
        // pair does not extrapolate. If i is 10 and b0 is 10.25, bins of -40 and -20 dB give -35
        // dB.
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

        // The curve's y is clamped to the plot, so a level off the top or bottom can still be hit
        // at that edge.
        return std::abs (p.y - juce::jlimit (0.0f, map.h, map.y (level))) <= snapshotHitDistance;
    }

    bool rtaCurveHit (const Snapshot& s, const PixelMap& map, juce::Point<float> p)
    {
        const int n = s.bandCount;

        if (n <= 0 || s.bandMagnitudes.isEmpty() || ! s.rtaLayerVisible)
            return false;

        // The range is used only when bandDrMin holds a value for every band. A hit is then
        // anywhere from the band's top down to its minimum, widened by the hit distance. Without
        // it, a hit must be near the top line.
        const bool withRange = s.bandDrMin.size() >= n;

        // Only bands that have a magnitude can be hit.
        for (int i = 0; i < juce::jmin (n, s.bandMagnitudes.size()); ++i)
        {
            // Both edges are inclusive, so a point on a boundary is tested against both
            // neighbouring bands.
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
        // Existing values are kept and a shorter stroke drops the tail. New slots are seeded with
        // the point's own level, so easing starts from the stroke and not from zero.
        const auto n = (size_t) stroke.points.size();
        const auto old = values.size();
        values.resize (n);

        for (auto i = old; i < n; ++i)
            values[i] = stroke.points.getReference ((int) i).y;
    }

    void easeToward (float& value, float target)
    {
        // Each call closes 18% of the gap. At 30 Hz a 10 dB gap shrinks to 8.2 dB after one tick
        // and to about 1.37 dB after ten ticks.
        value += (target - value) * drSmoothing;
    }
}

juce::String formatSigned2 (float value)
{
    // Always two decimals, so 1.5 reads "1.50".
    const juce::String digits (value, 2);

    // A value that rounds to zero (negative zero included) reads as zero, not as a signed one.
    if (digits.containsOnly ("-0."))
        return "+" + digits.removeCharacters ("-");

    // 1.5 gives "+1.50"; -1.5 gives "-1.50" with the sign from the digits; -0.004 is caught above
    // and gives "+0.00".
    return (value >= 0.0f ? "+" : "") + digits;
}

//==============================================================================
AnnotationLayer::AnnotationLayer (AnnotationModel& modelToUse, ViewportRange& viewportToUse)
    : model (modelToUse), viewport (viewportToUse)
{
    // Each of the three registrations is undone in the destructor.
    model.addListener (this);
    viewport.addListener (this);
    Theme::addListener (this);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // Focus is needed for keyPressed to receive undo and redo.
    setWantsKeyboardFocus (true);
}

AnnotationLayer::~AnnotationLayer()
{
    // The timer is stopped first, so no tick runs while the listeners are being removed.
    stopTimer();
    model.removeListener (this);
    viewport.removeListener (this);
    Theme::removeListener (this);
}

//==============================================================================
void AnnotationLayer::setMode (int newMode)
{
    // Setting the same mode keeps the selection and a stroke in progress.
    if (newMode == mode)
        return;

    mode = newMode;
    // Switching mode drops the selection and any unfinished drag. The points are discarded without
    // creating a stroke.
    clearSelection();
    drawing = false;
    drawnPoints.clear();
    pressed = crosshairShown = false;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // crosshairShown has just been cleared, so the timer may no longer be needed.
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
    // Returns early when nothing changed, so validateSelection can run on every model change
    // without firing onSelectionChanged each time.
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
    // An id whose record has left the model is cleared. If an undo removes the selected stroke,
    // only strokeId becomes null, and the listener is told once.
    setSelection (validated (model.bands, selectedBandId), validated (model.strokes, selectedStrokeId),
                  validated (model.snapshots, selectedSnapshotId),
                  validated (model.measurements, selectedMeasurementId));
}

//==============================================================================
Measurement* AnnotationLayer::measurementAtX (juce::Point<float> p) const
{
    // Only the horizontal distance counts, so a measurement is hit anywhere along its full height.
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

        // The nearest measurement under 8 px wins. On equal distance the earlier one is kept,
        // because the comparison is strict.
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

    // Returns the first stroke in model order with any segment within 6 px, not the nearest one.
    // Points are converted to pixels segment by segment.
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

    // Snapshots are tried in model order, and within each one the FFT curve is tested before the
    // RTA bars.
    for (auto* s : model.snapshots)
        if (s->visible && (fftCurveHit (*s, map, p) || rtaCurveHit (*s, map, p)))
            return s;

    return nullptr;
}

// Unlike the other hit tests, this one is not gated by layersVisible.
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

        if (isOneLineBand (*b))
        {
            d = std::abs (c - l1);
            candidate = d < bandHitDistance;
        }
        else
        {
            const float low = juce::jmin (l1, l2), high = juce::jmax (l1, l2);
            candidate = c >= low - bandHitDistance && c <= high + bandHitDistance;
            // A point between a band's two lines has distance 0, so a band that contains the point
            // beats one that is merely near it. Among bands that both contain it, the earlier one
            // wins.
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

    // value1 wins a tie, for example when both lines coincide.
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

        // The near handle sits at nearEdge + delta and the far handle at farEdge - delta, so both
        // edges move by the same delta.
        const float nearEdge = mod->nearIsValue1 ? band->value1 : band->value2;
        const float farEdge = mod->nearIsValue1 ? band->value2 : band->value1;
        const bool frequencyBand = PixelMap::isFrequencyBand (*band);
        const auto handleLine = [&] (float value)
        {
            // A frequency handle below minFrequency is drawn and hit at minFrequency.
            return map.line (*band, frequencyBand ? juce::jmax (ViewportRange::minFrequency, value) : value);
        };
        const float c = coordinateAcross (*band, p);

        // The near handle is tested first, so it wins when both handles lie within reach.
        if (std::abs (c - handleLine (nearEdge + mod->delta)) < handleHitDistance)
        {
            handle = 1;
            return mod;
        }

        if (isOneLineBand (*band))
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
    // The x is clamped into the component's width before converting. jmax keeps the upper limit
    // from falling below zero on an empty component.
    const float f = map.frequency (juce::jlimit (0.0f, juce::jmax (0.0f, map.w), p.x));
    const int snapBands = getMeasurementSnapBands ? getMeasurementSnapBands() : 0;
    float target = 0.0f, tolerance = 0.0f;

    if (snapBands > 0)
    {
        const int i = bandContaining (f, snapBands);
        target = bandCentreFrequency (i, snapBands);
        // The tolerance is half the snapped band's width in Hz, so a second click in the same band
        // is usually rejected.
        tolerance = (gridEdge (i + 1, snapBands) - gridEdge (i, snapBands)) * 0.5f;
    }
    else
    {
        target = juce::jlimit (bandGridLowFrequency, bandGridHighFrequency, f);
        // 12% of the target: at 1000 Hz, any existing measurement from 880 to 1120 Hz blocks a new
        // one.
        tolerance = target * measurementTolerance;
    }

    // The duplicate check runs before pushUndoState, so a rejected click leaves no undo step.
    for (auto* m : model.measurements)
        if (std::abs (m->freq - target) <= tolerance)
            return nullptr;

    model.pushUndoState();

    auto* m = new Measurement();
    m->freq = target;
    m->note = {};
    m->colour = model.nextColour();
    // timeline stays -1 while listeners are told; the host's position is stored only afterwards.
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
    // The value is clamped into the viewport's full range for the band's axis.
    const float value = frequencyBand
                          ? juce::jlimit (ViewportRange::minFrequency, ViewportRange::maxFrequency, map.frequency (p.x))
                          : juce::jlimit (ViewportRange::minDb, ViewportRange::maxDb, map.level (p.y));
    const juce::String unit = frequencyBand ? "Hz" : "dB";

    auto* mod = new Modification();
    mod->bandId = band.id;
    // value1 is the near side when the value is at least as close to it as to value2. For a band
    // from 100 to 200 Hz and a pointer at 120 Hz: near is value1, delta is 20, nearText is
    // "+20.00Hz" and farText is "-20.00Hz".
    mod->nearIsValue1 = std::abs (value - band.value2) >= std::abs (value - band.value1);
    mod->delta = value - (mod->nearIsValue1 ? band.value1 : band.value2);
    mod->nearText = formatSigned2 (mod->delta) + unit;
    mod->farText = isOneLineBand (band) ? juce::String() : formatSigned2 (-mod->delta) + unit;
    // No undo state is pushed here.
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

    // Starts with empty arrays for fitToPoints to fill. push_back may move the vector, so a
    // reference returned earlier is valid only until the next new entry.
    drCaches.push_back ({ stroke.id, {}, {}, {} });
    return drCaches.back();
}

void AnnotationLayer::pruneStrokeDrCaches()
{
    const auto strokeGone = [this] (const StrokeDrCache& entry)
    {
        return AnnotationModel::findFirst (model.strokes, entry.strokeId) == nullptr;
    };

    // Only entries whose stroke has left the model are dropped. Entries of hidden strokes stay.
    drCaches.erase (std::remove_if (drCaches.begin(), drCaches.end(), strokeGone), drCaches.end());
}

void AnnotationLayer::updateStrokeDrCache()
{
    // With no level source the whole cache is dropped, and painting finds no entry for any stroke.
    if (! getLevelAt)
    {
        drCaches.clear();
        return;
    }

    pruneStrokeDrCaches();

    for (auto* stroke : model.strokes)
    {
        // Hidden or one-point strokes keep their entry as it was, so showing a stroke again
        // resumes from the old values.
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
                // With no reading, all three values snap to the point's level at once instead of
                // easing.
                entry.drUpper[k] = entry.drLower[k] = entry.levelEdge[k] = pt.y;
                continue;
            }

            // The cap is the level read at this point when the stroke was made; without one the
            // point's own level stands in.
            const float cap = i < stroke->caps.size() ? stroke->caps.getUnchecked (i) : pt.y;
            easeToward (entry.drUpper[k], juce::jmax (drUpper, pt.y));
            easeToward (entry.drLower[k], juce::jmin (drLower, pt.y));
            // A point at -20 dB with a cap of -30, a live level of -24 and a scale of 0.5 targets
            // -20 + 6 * 0.5 = -17 dB. The DR bounds never pass inside the point's own level.
            easeToward (entry.levelEdge[k], pt.y + (level - cap) * scale);
        }
    }
}

void AnnotationLayer::freezeStrokeDr (Stroke& stroke)
{
    const auto* entry = findDrCache (stroke);

    // With no cache entry the frozen arrays keep whatever they held.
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

    // Only a new positive count does any work; lastBandCount stops repeated ticks from rescaling
    // again.
    if (n <= 0 || n == lastBandCount)
        return;

    lastBandCount = n;
    bool changed = false;

    for (auto* stroke : model.strokes)
    {
        // Strokes whose pointScaleOf factor is positive are left as they are.
        if (pointScaleOf (*stroke).factor > 0.0f)
            continue;

        // The copy is compared with the result, so a repaint happens only when some stroke's
        // points actually changed.
        const auto before = stroke->points;
        applyPointScale (*stroke, n);
        changed = changed || before != stroke->points;
    }

    if (changed)
        repaint();
}

void AnnotationLayer::updateTimer()
{
    // The crosshair needs ticks only in measure mode. Any visible stroke keeps the timer running
    // in every mode.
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
    // While a button is held, mouseDrag moves the hover point instead.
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
    // A drag that leaves the component keeps its crosshair until release.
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
    // The host hook sees every press, right ones included, before the mode logic.
    if (onMouseDown)
        onMouseDown (e);

    const auto p = e.position;

    // A right press cancels a stroke in progress without creating one, and it never selects or
    // adds anything.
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
        // The second press of a double-click is left to mouseDoubleClick, so it does not clear or
        // change the selection first.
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
        // The undo state is pushed at the press, so a stroke finished on release undoes in one
        // step.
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

        // Points less than 2 px from the last kept one are dropped.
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

    // A press without a drag holds one point and creates no stroke.
    if (drawnPoints.size() >= 2)
        finishStroke();

    drawnPoints.clear();
    repaint();
}

void AnnotationLayer::finishStroke()
{
    const PixelMap map (viewport, (float) getWidth(), (float) getHeight());
    // Simplification runs in pixels; each kept point is then converted to Hz and dB and clamped
    // into the viewport's range.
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
    // Caps are read from the analyser only after listeners have seen the stroke. Without
    // getLevelAt, or without a reading, a cap is the point's own level.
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

    // Selecting the new stroke fires onSelectionChanged.
    selectStroke (*stroke);
}

void AnnotationLayer::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto at = p.toInt();

    // Order of precedence: snapshot, then stroke, then a measurement, which is tried only in
    // measure or select mode. The hooks receive the position truncated to int.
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
    // The modifiers must match exactly, so Ctrl+Shift+Z does not match this first test.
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
    // The selection is validated first, so a removed record is deselected before the repaint. The
    // timer follows because stroke visibility may have changed.
    validateSelection();
    applyBandCountToStrokes();
    updateTimer();
    repaint();
}

void AnnotationLayer::viewportRangeChanged() { repaint(); }
void AnnotationLayer::themeChanged()         { repaint(); }

void AnnotationLayer::timerCallback()
{
    // Each tick applies the band count before refreshing the cache, so the cache is fitted to the
    // rescaled points.
    applyBandCountToStrokes();
    updateStrokeDrCache();
    repaint();
}
