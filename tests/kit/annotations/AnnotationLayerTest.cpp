/*
 * Drives AnnotationLayer with synthetic mouse events, key presses and direct timer ticks over a
 * real AnnotationModel and ViewportRange, then checks the records, undo states, selection reports
 * and hit-test results that come out. The fixture lays the layer out at a fixed size and rebuilds
 * the pixel mapping on its own (log frequency across, linear dB down), so expected values are
 * computed independently of the layer. Helpers put records straight into the model without undo
 * states or notifications, so tests call notifyListeners or timerCallback themselves when the
 * layer must react. A CountingListener captures record fields at notification time, which pins
 * down the order in which the layer notifies and then fills fields in.
 */
#include <cmath>
#include <gtest/gtest.h>
#include "app/ViewPixels.h"
#include "kit/SyntheticMouse.h"
#include "support/MessageLoop.h"
#include "kit/annotations/AnnotationLayer.h"
#include "kit/annotations/AnnotationNumerics.h"

namespace
{
    // The fixture's mapping helpers divide by these constants, so they must match the bounds set
    // in the constructor for expected pixels to agree with the layer's.
    constexpr int layerWidth = 1000;
    constexpr int layerHeight = 500;

    // Listener used to count model notifications and to inspect records at the moment listeners
    // are told.
    struct CountingListener : AnnotationModel::Listener
    {
        // Counts first and then runs the hook, so a test can read a record as it stood during
        // notification, before the layer finishes filling it in.
        void annotationModelChanged() override { ++calls; if (onChange) onChange(); }
        int calls = 0;
        std::function<void()> onChange;
    };

    /** A layer of a fixed size over a fresh document and the reset viewport. */
    class AnnotationLayerTest : public ::testing::Test
    {
    protected:
        // Bounds are set before any test sends events, so every mapping below uses the fixed size;
        // tests that need the order of reports replace the counting hook.
        AnnotationLayerTest()
        {
            layer.setBounds (0, 0, layerWidth, layerHeight);
            layer.onSelectionChanged = [this] { ++selectionChanges; };
        }

        // The pixel mapping, written out independently of the layer.
        float xOf (float f) const
        {
            // x = ln(f / low) / ln(high / low) × width: the low edge maps to 0, the high edge to
            // the full width, and equal frequency ratios take equal pixel steps.
            return std::log (f / viewport.freqLow) / std::log (viewport.freqHigh / viewport.freqLow) * (float) layerWidth;
        }
        float yOf (float db) const
        {
            // dbHigh maps to y = 0 and dbLow to the bottom edge, since screen y grows downward.
            return (1.0f - (db - viewport.dbLow) / (viewport.dbHigh - viewport.dbLow)) * (float) layerHeight;
        }
        // Inverses of xOf and yOf; tests compare stored values with these rather than with literal
        // hertz or dB, so they hold for whatever range the viewport starts with.
        float freqAt (float x) const { return viewport.freqLow * std::pow (viewport.freqHigh / viewport.freqLow, x / (float) layerWidth); }
        float dbAt (float y) const   { return (1.0f - y / (float) layerHeight) * (viewport.dbHigh - viewport.dbLow) + viewport.dbLow; }

        // The click count lets a test send the second press of a double-click; the default
        // modifier is the left button.
        juce::MouseEvent event (juce::Point<float> p, int clicks = 1,
                                int mods = juce::ModifierKeys::leftButtonModifier)
        {
            return rackhold::test::pressAt (layer, p, clicks, juce::ModifierKeys (mods));
        }

        // A press and release at one point with no drag between them.
        void click (juce::Point<float> p)
        {
            layer.mouseDown (event (p));
            layer.mouseUp (event (p));
        }

        // Appends straight to the model with no undo state and no notification, and copies the
        // points into sourcePoints so both start equal.
        Stroke& addStroke (std::initializer_list<juce::Point<float>> points)
        {
            auto* s = model.strokes.add (new Stroke());
            for (auto p : points)
                s->points.add (p);
            s->sourcePoints = s->points;
            return *s;
        }

        // The record enters the model directly, so a test can set fields such as visible before
        // the layer ever sees it.
        Measurement& addMeasurement (float freq)
        {
            auto* m = model.measurements.add (new Measurement());
            m->freq = freq;
            return *m;
        }

        // value1 and value2 are stored in the order given; several hit tests pass a band whose
        // value1 is above value2.
        Band& addBand (Band::Type type, float v1, float v2)
        {
            auto* b = model.bands.add (new Band());
            b->type = type;
            b->value1 = v1;
            b->value2 = v2;
            return *b;
        }

        // Declared before layer because members are built in declaration order and the layer is
        // given both by reference; destruction runs in reverse, so the layer goes first.
        AnnotationModel model;
        // Left at its starting range; tests read its edges rather than fixed numbers.
        ViewportRange viewport;
        AnnotationLayer layer { model, viewport };
        // Incremented by the constructor's hook; tests that loop over cases reset it by hand.
        int selectionChanges = 0;
    };
}

//==============================================================================
TEST (AnnotationLayerText, FormatSigned2)
{
    // Each value prints with a sign and two decimals; 1234.567 rounds up to +1234.57.
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "+0.00" }, { 1.5f, "+1.50" }, { -2.25f, "-2.25" }, { 1234.567f, "+1234.57" }, { -0.5f, "-0.50" },
        // Whatever rounds to zero reads as zero, from either side.
        { -0.0f, "+0.00" }, { -0.004f, "+0.00" }, { 0.004f, "+0.00" }, { -0.006f, "-0.01" }, { 0.006f, "+0.01" },
    };

    // The value is streamed on failure so the failing case can be identified.
    for (const auto& [value, text] : cases)
        EXPECT_EQ (formatSigned2 (value), text) << value;
}

TEST_F (AnnotationLayerTest, StartsInMeasureModeWithNothingSelectedAndListensToItsSources)
{
    // A fresh layer is in measure mode, has no hover point (reported as -1, -1), takes keyboard
    // focus, runs no timer and shows a crosshair cursor.
    EXPECT_EQ (layer.getMode(), AnnotationLayer::measure);
    EXPECT_FALSE (layer.hasSelection());
    EXPECT_EQ (layer.getHoverPosition(), juce::Point<float> (-1.0f, -1.0f));
    EXPECT_TRUE (layer.getWantsKeyboardFocus());
    EXPECT_FALSE (layer.isTimerRunning());
    EXPECT_EQ (layer.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));

    // A notification from the model reaches the layer: the selection of a removed record goes.
    auto& s = addStroke ({ { 100.0f, -20.0f }, { 1000.0f, -30.0f } });
    // The selection is made before the removal, so the model's notification is the only thing that
    // can clear it.
    layer.selectStroke (s);
    model.removeStroke (s.id);
    EXPECT_TRUE (layer.getSelectedStrokeId().isNull());

    {
        // A second layer on the same model and viewport is built and destroyed within this block;
        // it must stop listening to both.
        AnnotationLayer second (model, viewport);
    }
    // The destroyed layer is no longer told.
    model.notifyListeners();
    // A viewport change after that destruction must not reach the destroyed layer either; the test
    // checks this by running through without failing.
    viewport.setFrequencyRange (100.0f, 10000.0f);
}

//==============================================================================
TEST_F (AnnotationLayerTest, MeasureClickAddsAnUndoableMeasurementAtThePointerAndSelectsIt)
{
    // A fixed timeline source, so the stored timeline can be compared exactly.
    layer.getTimelinePosition = [] { return 12.5; };
    CountingListener listener;
    double timelineSeen = 0.0;
    // Reads the newest measurement while listeners are told; the -1 seen below shows the timeline
    // is written after notification.
    listener.onChange = [&] { timelineSeen = model.measurements.getLast()->timeline; };
    model.addListener (&listener);
    // Read before the click: the first new measurement takes the first palette colour.
    const auto firstColour = annotationPalette()[0];

    // In measure mode the press itself adds the record, so it is checked before any release.
    layer.mouseDown (event ({ 500.0f, 100.0f }));

    ASSERT_EQ (model.measurements.size(), 1);
    const auto* m = model.measurements[0];
    EXPECT_NEAR (m->freq, freqAt (500.0f), freqAt (500.0f) * 1e-5f);
    EXPECT_EQ (m->colour, firstColour);
    EXPECT_EQ (m->timeline, 12.5);
    EXPECT_EQ (timelineSeen, -1.0);
    EXPECT_EQ (listener.calls, 1);
    // One undo state for the added measurement.
    EXPECT_EQ (model.undoStates.size(), 1);
    EXPECT_EQ (layer.getSelectedMeasurementId(), m->id);
    // Adding selects the new record, reported once.
    EXPECT_EQ (selectionChanges, 1);
    EXPECT_TRUE (layer.isPressed());
    EXPECT_TRUE (layer.isCrosshairShown());

    layer.mouseUp (event ({ 500.0f, 100.0f }));
    EXPECT_FALSE (layer.isPressed());

    // Clicks beyond the edges land on the clamped frequency range.
    click ({ -50.0f, 10.0f });
    click ({ 5000.0f, 10.0f });
    ASSERT_EQ (model.measurements.size(), 3);
    // -50 px lands on 20 Hz and 5000 px on 20000 Hz rather than on the mapped values past the
    // edges.
    EXPECT_FLOAT_EQ (model.measurements[1]->freq, 20.0f);
    EXPECT_FLOAT_EQ (model.measurements[2]->freq, 20000.0f);
    model.removeListener (&listener);
}

TEST_F (AnnotationLayerTest, MeasureClickNearAnyMeasurementAddsNothing)
{
    // existing is the frequency already present, visible whether it is shown, refused whether the
    // new click at 1000 Hz must be turned away.
    struct Case { float existing; bool visible; bool refused; };
    // The bound is symmetric in hertz: 119 Hz either side is refused, 130 Hz either side is
    // accepted, and a hidden record at 1000 Hz still refuses.
    const Case cases[] = {
        { 881.0f, true, true }, { 1119.0f, true, true }, { 1000.0f, false, true },
        { 870.0f, true, false }, { 1130.0f, true, false },
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty model, an empty history and no selection, so the counts
        // below refer to this one click.
        model.measurements.clear();
        model.undoStates.clear();
        model.undoPosition = 0;
        layer.clearSelection();
        selectionChanges = 0;
        auto& existing = addMeasurement (c.existing);
        existing.visible = c.visible;

        click ({ xOf (1000.0f), 200.0f });

        // A refused click adds no record, pushes no undo state, and leaves the selection empty and
        // unreported.
        EXPECT_EQ (model.measurements.size(), c.refused ? 1 : 2) << c.existing;
        EXPECT_EQ (model.undoStates.size(), c.refused ? 0 : 1) << c.existing;
        EXPECT_EQ (layer.hasSelection(), ! c.refused) << c.existing;
        EXPECT_EQ (selectionChanges, c.refused ? 0 : 1) << c.existing;
    }
}

TEST_F (AnnotationLayerTest, SnappedMeasurementsLandOnBandCentresOncePerBand)
{
    // With 31 bands over 20 Hz to 1000 times that, band k spans 20·1000^(k/31) to
    // 20·1000^((k+1)/31).
    layer.getMeasurementSnapBands = [] { return 31; };
    const int band = 15;
    // For band 15 that is about 566 to 707 Hz, whose geometric centre is about 632 Hz.
    const float low = 20.0f * std::pow (1000.0f, band / 31.0f), high = 20.0f * std::pow (1000.0f, (band + 1) / 31.0f);

    // 1% above the low edge is inside band 15, and the stored frequency is the band's geometric
    // centre, not the pointer's.
    click ({ xOf (low * 1.01f), 10.0f });
    ASSERT_EQ (model.measurements.size(), 1);
    EXPECT_NEAR (model.measurements[0]->freq, std::sqrt (low * high), 0.01f);

    const auto selected = layer.getSelectedMeasurementId();
    // A second click in the same band, 1% below its high edge, finds the centre taken: no record,
    // no undo state, and the earlier selection stays.
    click ({ xOf (high * 0.99f), 10.0f });
    EXPECT_EQ (model.measurements.size(), 1);
    EXPECT_EQ (model.undoStates.size(), 1);
    EXPECT_EQ (layer.getSelectedMeasurementId(), selected);

    // Zero or fewer bands means no snapping.
    layer.getMeasurementSnapBands = [] { return 0; };
    // With snapping off the frequency follows the pointer, within 0.1 Hz.
    click ({ 900.0f, 10.0f });
    ASSERT_EQ (model.measurements.size(), 2);
    EXPECT_NEAR (model.measurements[1]->freq, freqAt (900.0f), 0.1f);
}

TEST_F (AnnotationLayerTest, SecondPressOfADoubleClickAndOtherModesAddNothing)
{
    // A press with a click count of 2 is the second press of a double-click and adds nothing.
    layer.mouseDown (event ({ 300.0f, 10.0f }, 2));
    EXPECT_TRUE (model.measurements.isEmpty());

    // With the mode set to 7, a full press, drag and release changes no records and pushes no undo
    // state.
    layer.setMode (7);
    layer.mouseDown (event ({ 300.0f, 10.0f }));
    layer.mouseDrag (event ({ 330.0f, 10.0f }));
    layer.mouseUp (event ({ 330.0f, 10.0f }));
    EXPECT_TRUE (model.measurements.isEmpty());
    EXPECT_TRUE (model.strokes.isEmpty());
    EXPECT_TRUE (model.undoStates.isEmpty());
}

//==============================================================================
TEST_F (AnnotationLayerTest, DrawnStrokeIsSimplifiedConvertedAndCompletedAfterListenersSawIt)
{
    layer.setMode (AnnotationLayer::draw);
    // The finished stroke should carry this drawing mode, checked after release.
    layer.newStrokeDrawingMode = 3;
    layer.getTimelinePosition = [] { return 4.0; };
    // A fixed level up to 1 kHz and no value above it, so each cap can be traced to its source.
    layer.getLevelAt = [] (float f, float& level, float& scale, float& lower, float& upper)
    {
        if (f > 1000.0f)
            return false;
        level = -42.0f; scale = 1.0f; lower = -60.0f; upper = -10.0f;
        return true;
    };

    CountingListener listener;
    int modeSeen = -1; int capsSeen = -1; double timelineSeen = 0.0;
    // Captures stroke fields at notification time; the values seen (mode 0, no caps, timeline -1)
    // show listeners are told before mode, caps and timeline are set.
    listener.onChange = [&]
    {
        auto* s = model.strokes.getLast();
        modeSeen = s->drawingMode; capsSeen = s->caps.size(); timelineSeen = s->timeline;
    };
    model.addListener (&listener);

    // A straight line with a step below the keep distance and one point off the line.
    layer.mouseDown (event ({ 100.0f, 250.0f }));
    // The press alone pushes the undo state, before any point is drawn.
    EXPECT_EQ (model.undoStates.size(), 1);
    // One pixel from the start, below the keep distance, so it is not kept.
    layer.mouseDrag (event ({ 101.0f, 250.0f }));
    layer.mouseDrag (event ({ 300.0f, 250.0f }));
    layer.mouseDrag (event ({ 500.0f, 250.0f }));
    layer.mouseDrag (event ({ 700.0f, 100.0f }));
    layer.mouseDrag (event ({ 1200.0f, 600.0f }));
    // Six events leave five points: only the 1 px step is dropped while drawing; simplification
    // waits for release.
    EXPECT_EQ (layer.getDrawnPoints().size(), 5u);
    // Release simplifies, converts pixels to frequency and dB, stores caps and selects the stroke.
    layer.mouseUp (event ({ 1200.0f, 600.0f }));

    ASSERT_EQ (model.strokes.size(), 1);
    const auto* s = model.strokes[0];
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (modeSeen, 0);
    EXPECT_EQ (capsSeen, 0);
    EXPECT_EQ (timelineSeen, -1.0);

    // The middle point of the straight run goes; the point past the corner is clamped.
    ASSERT_EQ (s->points.size(), 4);
    // Kept points: the 100 px start, the 500 px end of the straight run (300 px lay on it and was
    // removed), the corner at 700, 100, and the end.
    EXPECT_NEAR (s->points[0].x, freqAt (100.0f), 0.01f);
    EXPECT_NEAR (s->points[0].y, dbAt (250.0f), 1e-4f);
    EXPECT_NEAR (s->points[1].x, freqAt (500.0f), 0.05f);
    EXPECT_NEAR (s->points[2].y, dbAt (100.0f), 1e-4f);
    // 1200 px maps past the range and the frequency is held at 24000 Hz, while y = 600 stays as
    // mapped, 0.2 of the dB range below dbLow.
    EXPECT_FLOAT_EQ (s->points[3].x, 24000.0f);
    EXPECT_FLOAT_EQ (s->points[3].y, viewport.dbLow - 0.2f * (viewport.dbHigh - viewport.dbLow));
    // The source copy matches the converted points.
    EXPECT_EQ (s->sourcePoints, s->points);

    EXPECT_EQ (s->drawingMode, 3);
    EXPECT_EQ (s->timeline, 4.0);
    // completed stays false even though listeners have been told about the stroke.
    EXPECT_FALSE (s->completed);
    EXPECT_EQ (s->colour, annotationPalette()[0]);
    // One cap per kept point.
    ASSERT_EQ (s->caps.size(), 4);
    EXPECT_EQ (s->caps[0], -42.0f);   // the analyser's level
    EXPECT_EQ (s->caps[2], s->points[2].y);   // no analyser value above 1 kHz: the point's own
    EXPECT_EQ (s->sourceCaps, s->caps);
    EXPECT_EQ (layer.getSelectedStrokeId(), s->id);
    EXPECT_FALSE (layer.isDrawing());
    EXPECT_TRUE (layer.getDrawnPoints().empty());
    // Still one undo state: release adds none beyond the one pushed at the press.
    EXPECT_EQ (model.undoStates.size(), 1);
    model.removeListener (&listener);
}

TEST_F (AnnotationLayerTest, DrawingEndsWithoutAStrokeOnAClickARightPressOrAModeChange)
{
    layer.setMode (AnnotationLayer::draw);

    // A click without a drag.
    click ({ 100.0f, 100.0f });
    // A click in draw mode still pushes its undo state at the press, though no stroke is made.
    EXPECT_EQ (model.undoStates.size(), 1);

    // A right press cancels; the pushed state stays.
    layer.mouseDown (event ({ 100.0f, 100.0f }));
    layer.mouseDrag (event ({ 200.0f, 100.0f }));
    // A right press during a drag cancels: drawing stops and the drawn points are cleared.
    layer.mouseDown (event ({ 200.0f, 100.0f }, 1, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (layer.isDrawing());
    EXPECT_TRUE (layer.getDrawnPoints().empty());
    layer.mouseUp (event ({ 200.0f, 100.0f }));
    // The left press in this section pushed the second state, and cancelling does not pop it.
    EXPECT_EQ (model.undoStates.size(), 2);

    // A mode change drops the stroke being drawn.
    layer.mouseDown (event ({ 100.0f, 100.0f }));
    layer.mouseDrag (event ({ 200.0f, 100.0f }));
    // Changing mode mid-drag clears drawing, the pressed state and the crosshair; the release that
    // follows must not add a stroke.
    layer.setMode (AnnotationLayer::select);
    EXPECT_FALSE (layer.isDrawing());
    EXPECT_FALSE (layer.isPressed());
    EXPECT_FALSE (layer.isCrosshairShown());
    layer.mouseUp (event ({ 200.0f, 100.0f }));

    EXPECT_TRUE (model.strokes.isEmpty());
    // Three left presses, three undo states, no strokes.
    EXPECT_EQ (model.undoStates.size(), 3);
}

TEST_F (AnnotationLayerTest, EveryPressIsReportedFirst)
{
    std::vector<int> seen;
    // Records each press's click count and marks each selection report with -1, so the vector
    // shows their order.
    layer.onMouseDown = [&] (const juce::MouseEvent& e) { seen.push_back (e.getNumberOfClicks()); };
    layer.onSelectionChanged = [&] { seen.push_back (-1); };

    layer.mouseDown (event ({ 500.0f, 10.0f }));
    layer.mouseDown (event ({ 500.0f, 10.0f }, 2));
    layer.mouseDown (event ({ 500.0f, 10.0f }, 1, juce::ModifierKeys::rightButtonModifier));

    // The first press is reported before the measurement it adds is selected; the double-click
    // press and the right press bring no selection report.
    EXPECT_EQ (seen, (std::vector<int> { 1, -1, 2, 1 }));
}

//==============================================================================
TEST_F (AnnotationLayerTest, SelectClickPrefersMeasurementsThenStrokesAndClearsOnEmptySpace)
{
    // A measurement at 1000 Hz and a flat stroke at -20 dB, plus a band from 100 to 300 Hz.
    auto& m = addMeasurement (1000.0f);
    auto& s = addStroke ({ { 100.0f, -20.0f }, { 10000.0f, -20.0f } });
    addBand (Band::Type::frequency, 100.0f, 300.0f);
    layer.setMode (AnnotationLayer::select);

    // 3 px right of the measurement and on the stroke's line: the measurement is preferred.
    click ({ xOf (1000.0f) + 3.0f, yOf (-20.0f) });
    EXPECT_EQ (layer.getSelectedMeasurementId(), m.id);
    // At 3000 Hz, away from the measurement, 5 px below the line still hits the stroke, and
    // selecting it clears the measurement.
    click ({ xOf (3000.0f), yOf (-20.0f) + 5.0f });
    EXPECT_EQ (layer.getSelectedStrokeId(), s.id);
    EXPECT_TRUE (layer.getSelectedMeasurementId().isNull());

    // The second press of a double-click leaves the selection alone.
    layer.mouseDown (event ({ 5.0f, 5.0f }, 2));
    EXPECT_EQ (layer.getSelectedStrokeId(), s.id);

    // Bands are not selected by a click.
    click ({ xOf (200.0f), 10.0f });
    // 200 Hz is inside the band, yet the click selects nothing and clears the stroke: the third
    // reported change.
    EXPECT_FALSE (layer.hasSelection());
    EXPECT_EQ (selectionChanges, 3);
    // Select-mode clicks add no measurements and push no undo state.
    EXPECT_TRUE (model.measurements.size() == 1 && model.undoStates.isEmpty());
}

TEST_F (AnnotationLayerTest, SelectionChangesAreReportedAndRepaintedOnlyWhenSomethingChanged)
{
    auto& s = addStroke ({ { 100.0f, -20.0f }, { 1000.0f, -30.0f } });
    auto& b = addBand (Band::Type::volume, -10.0f, -20.0f);
    layer.setVisible (true);
    // Counting starts after setup, so only the selection calls below are counted.
    auto& repaints = rackhold::test::countRepaints (layer);

    // Clearing an empty selection is no change: nothing reported, nothing repainted.
    layer.clearSelection();
    EXPECT_EQ (selectionChanges, 0);
    EXPECT_EQ (repaints.repaints, 0);

    layer.selectStroke (s);
    // Selecting the same stroke again is no change.
    layer.selectStroke (s);
    EXPECT_EQ (selectionChanges, 1);
    EXPECT_EQ (repaints.repaints, 1);

    // Selecting a band drops the stroke selection.
    layer.selectBand (b);
    EXPECT_EQ (layer.getSelectedBandId(), b.id);
    EXPECT_TRUE (layer.getSelectedStrokeId().isNull());
    EXPECT_TRUE (layer.hasSelection());

    // setSelection takes band and stroke ids first and two further ids, null here; it sets both
    // together. Changes so far: stroke, band, this call.
    layer.setSelection (b.id, s.id, juce::Uuid::null(), juce::Uuid::null());
    // Removing the selected stroke drops only its id and is the fourth reported change; the band
    // stays selected.
    model.removeStroke (s.id);
    EXPECT_EQ (layer.getSelectedBandId(), b.id);
    EXPECT_TRUE (layer.getSelectedStrokeId().isNull());
    EXPECT_EQ (selectionChanges, 4);

    // A notification that leaves every selected record in place reports nothing.
    model.notifyListeners();
    EXPECT_EQ (selectionChanges, 4);
}

TEST_F (AnnotationLayerTest, DoubleClickPrefersSnapshotsThenStrokesThenMeasurements)
{
    // Ten bands, all at -20 dB, with no range minima.
    auto* snap = model.snapshots.add (new Snapshot());
    snap->bandCount = 10;
    snap->bandMagnitudes.insertMultiple (0, -20.0f, 10);
    auto& s = addStroke ({ { 20.0f, -20.0f }, { 20000.0f, -20.0f } });
    auto& m = addMeasurement (1000.0f);

    std::vector<juce::String> calls;
    // Each callback records which record it got and the point passed, which arrives in integer
    // pixels.
    layer.onSnapshotDoubleClicked = [&] (Snapshot* x, juce::Point<int> p) { calls.push_back ("snapshot " + juce::String (x == snap ? "ok" : "?") + p.toString()); };
    layer.onStrokeDoubleClicked = [&] (Stroke* x, juce::Point<int> p) { calls.push_back ("stroke " + juce::String (x == &s ? "ok" : "?") + p.toString()); };
    layer.onMeasurementDoubleClicked = [&] (Measurement* x, juce::Point<int> p) { calls.push_back ("measurement " + juce::String (x == &m ? "ok" : "?") + p.toString()); };

    // 0.7 px off 1000 Hz, within the measurement's reach; the stroke and the snapshot's band curve
    // cover the width at -20 dB.
    const float x = xOf (1000.0f) + 0.7f;
    // 0.9 px below the -20 dB row all three qualify, and the snapshot is chosen and selected.
    layer.mouseDoubleClick (event ({ x, yOf (-20.0f) + 0.9f }));
    EXPECT_EQ (layer.getSelectedSnapshotId(), snap->id);

    // With the snapshot hidden the stroke comes next.
    snap->visible = false;
    layer.mouseDoubleClick (event ({ x, yOf (-20.0f) }));
    EXPECT_EQ (layer.getSelectedStrokeId(), s.id);

    // At -60 dB only the measurement is in reach, since measurement hits depend on x alone.
    layer.mouseDoubleClick (event ({ x, yOf (-60.0f) }));
    EXPECT_EQ (layer.getSelectedMeasurementId(), m.id);

    // In draw mode measurements do not answer; strokes still do.
    layer.setMode (AnnotationLayer::draw);
    // In draw mode at -60 dB no callback runs and nothing ends up selected; at -20 dB the stroke
    // still answers.
    layer.mouseDoubleClick (event ({ x, yOf (-60.0f) }));
    EXPECT_FALSE (layer.hasSelection());
    layer.mouseDoubleClick (event ({ x, yOf (-20.0f) }));

    // Expected points are truncated to int, as the callback's integer point is.
    const auto xi = juce::String ((int) x);
    EXPECT_EQ (calls, (std::vector<juce::String> {
        "snapshot ok" + xi + ", " + juce::String ((int) (yOf (-20.0f) + 0.9f)),
        "stroke ok" + xi + ", " + juce::String ((int) yOf (-20.0f)),
        "measurement ok" + xi + ", " + juce::String ((int) yOf (-60.0f)),
        "stroke ok" + xi + ", " + juce::String ((int) yOf (-20.0f)) }));
}

//==============================================================================
TEST_F (AnnotationLayerTest, OnlyCtrlZAndCtrlShiftZAreHandled)
{
    using MK = juce::ModifierKeys;
    // The letter's case does not matter and shift is accepted with ctrl; alt, a missing ctrl,
    // other letters and other keys are refused.
    const std::pair<juce::KeyPress, bool> cases[] = {
        { juce::KeyPress ('z', MK::ctrlModifier, 0), true },
        { juce::KeyPress ('Z', MK::ctrlModifier, 0), true },
        { juce::KeyPress ('z', MK::ctrlModifier | MK::shiftModifier, 0), true },
        { juce::KeyPress ('z', MK::ctrlModifier | MK::altModifier, 0), false },
        { juce::KeyPress ('z', MK::shiftModifier, 0), false },
        { juce::KeyPress ('z', 0, 0), false },
        { juce::KeyPress ('y', MK::ctrlModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::deleteKey), false },
    };

    // Nothing to undo or redo: handled keys still report true and change nothing.
    CountingListener listener;
    // Handled keys with an empty history must notify nobody.
    model.addListener (&listener);

    for (const auto& [key, handled] : cases)
        EXPECT_EQ (layer.keyPressed (key), handled) << key.getTextDescription();

    EXPECT_EQ (listener.calls, 0);
    EXPECT_TRUE (model.undoStates.isEmpty());
    model.removeListener (&listener);
}

TEST_F (AnnotationLayerTest, UndoAndRedoKeysStepTheHistoryAndKeepTheSelectionValid)
{
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress redoKey ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    // Two clicks in empty space give two measurements and two undo states, with the second
    // selected.
    click ({ 300.0f, 10.0f });
    click ({ 700.0f, 10.0f });
    ASSERT_EQ (model.measurements.size(), 2);
    const auto secondFreq = model.measurements[1]->freq;

    // Undo removes the second measurement; it was selected and no longer exists, so the selection
    // is cleared.
    EXPECT_TRUE (layer.keyPressed (undoKey));
    EXPECT_EQ (model.measurements.size(), 1);
    EXPECT_TRUE (layer.getSelectedMeasurementId().isNull());   // the second one is gone

    // Redo restores it with the same frequency.
    EXPECT_TRUE (layer.keyPressed (redoKey));
    ASSERT_EQ (model.measurements.size(), 2);
    EXPECT_EQ (model.measurements[1]->freq, secondFreq);

    // At the newest state a redo does nothing; one undo then steps back one change.
    EXPECT_TRUE (layer.keyPressed (redoKey));
    EXPECT_EQ (model.measurements.size(), 2);
    EXPECT_TRUE (layer.keyPressed (undoKey));
    EXPECT_EQ (model.measurements.size(), 1);
}

//==============================================================================
TEST_F (AnnotationLayerTest, HitTestsForMeasurementsAndStrokes)
{
    // 1000 Hz and 1030 Hz lie a little over 4 px apart; the hidden one at 2000 Hz must never be
    // hit.
    auto& near = addMeasurement (1000.0f);
    auto& nearer = addMeasurement (1030.0f);
    auto& hidden = addMeasurement (2000.0f);
    hidden.visible = false;
    const float x = xOf (1000.0f);
    const float step = xOf (1030.0f) - x;   // a little over 4 px

    // y is 499 here and 0 below, so only x decides. 40% of the way toward 1030 Hz is nearer 1000
    // Hz; 60% is nearer 1030 Hz.
    EXPECT_EQ (layer.measurementAtX ({ x + 0.4f * step, 499.0f }), &near);
    EXPECT_EQ (layer.measurementAtX ({ x + 0.6f * step, 0.0f }), &nearer);
    // Reach is under 8 px: 7.9 px to the left hits, 8.0 px does not.
    EXPECT_EQ (layer.measurementAtX ({ x - 7.9f, 0.0f }), &near);
    EXPECT_EQ (layer.measurementAtX ({ x - 8.0f, 0.0f }), nullptr);
    // A hidden measurement is skipped even with the pointer right on it.
    EXPECT_EQ (layer.measurementAtX ({ xOf (2000.0f), 0.0f }), nullptr);

    // bent runs flat at -50 dB from 100 to 1000 Hz, then straight up to -10 dB; single has one
    // point and so no segment to hit.
    auto& bent = addStroke ({ { 100.0f, -50.0f }, { 1000.0f, -50.0f }, { 1000.0f, -10.0f } });
    auto& single = addStroke ({ { 5000.0f, -50.0f } });
    const float y = yOf (-50.0f);
    // 5.9 px below the first segment hits and 6.5 px above misses, so the stroke reach lies
    // between the two.
    EXPECT_EQ (layer.strokeAt ({ xOf (300.0f), y + 5.9f }), &bent);
    EXPECT_EQ (layer.strokeAt ({ xOf (300.0f), y - 6.5f }), nullptr);
    EXPECT_EQ (layer.strokeAt ({ xOf (1000.0f) + 5.0f, yOf (-30.0f) }), &bent);   // the second segment
    EXPECT_EQ (layer.strokeAt ({ xOf (100.0f) - 6.5f, y }), nullptr);             // past the end
    EXPECT_EQ (layer.strokeAt ({ xOf (5000.0f), y }), nullptr);
    (void) single;

    // The model-wide switch hides both kinds from hit tests; once it is restored, hiding one
    // stroke hides that stroke alone.
    model.layersVisible = false;
    EXPECT_EQ (layer.measurementAtX ({ x, 0.0f }), nullptr);
    EXPECT_EQ (layer.strokeAt ({ xOf (300.0f), y }), nullptr);
    model.layersVisible = true;
    bent.visible = false;
    EXPECT_EQ (layer.strokeAt ({ xOf (300.0f), y }), nullptr);
}

TEST_F (AnnotationLayerTest, HitTestsForBandsAndTheirEdges)
{
    // value1 is above value2; the span still covers 200 to 1000 Hz.
    auto& span = addBand (Band::Type::frequency, 1000.0f, 200.0f);
    // The two values are 0.005 dB apart, close enough to act as one line.
    auto& line = addBand (Band::Type::volume, -30.0f, -30.005f);

    // hit is what bandAt should return, edgeOf the band given to bandEdgeAt, and edge its expected
    // result: 0 none, 1 the value1 line, 2 the value2 line.
    struct Case { juce::Point<float> p; Band* hit; Band* edgeOf; int edge; };
    // Edge reach is wider than band reach: 7 px past value1 misses the band but finds edge 1;
    // along y, 6.2 px finds only the edge and 8.2 px finds neither.
    const Case cases[] = {
        { { xOf (500.0f), 100.0f }, &span, &span, 0 },              // inside the span
        { { xOf (200.0f) - 5.9f, 100.0f }, &span, &span, 2 },       // just outside the value2 line
        { { xOf (1000.0f) + 7.0f, 100.0f }, nullptr, &span, 1 },    // past the widened span, still near the edge
        { { 10.0f, yOf (-30.0f) - 5.5f }, &line, &line, 1 },        // one line, along y
        { { 10.0f, yOf (-30.0f) - 6.2f }, nullptr, &line, 1 },
        { { 10.0f, yOf (-30.0f) - 8.2f }, nullptr, &line, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (layer.bandAt (c.p), c.hit) << c.p.toString();
        EXPECT_EQ (layer.bandEdgeAt (c.p, c.edgeOf), c.edge) << c.p.toString();
    }

    // A null band has no edges.
    EXPECT_EQ (layer.bandEdgeAt ({ 0.0f, 0.0f }, nullptr), 0);

    // Overlapping candidates: the strictly nearer wins, the first of equals.
    auto& inner = addBand (Band::Type::frequency, 400.0f, 600.0f);
    // At 500 Hz both bands contain the pointer at distance zero, so the earlier span wins.
    EXPECT_EQ (layer.bandAt ({ xOf (500.0f), 0.0f }), &span);
    // 2 px past the span's edge the span is still nearer than inner's 600 Hz line.
    EXPECT_EQ (layer.bandAt ({ xOf (1000.0f) + 2.0f, 0.0f }), &span);
    // Narrowing the span to 200–450 Hz leaves 550 Hz inside inner only, so inner wins.
    span.value1 = 450.0f;
    EXPECT_EQ (layer.bandAt ({ xOf (550.0f), 0.0f }), &inner);
}

TEST_F (AnnotationLayerTest, AddedModificationsCarryTheirOffsetsAndAreFoundByTheirHandles)
{
    // A band with lines at 100 and 1000 Hz and a single line at -40 dB.
    auto& twoLines = addBand (Band::Type::frequency, 1000.0f, 100.0f);
    auto& oneLine = addBand (Band::Type::volume, -40.0f, -40.0f);
    CountingListener listener;
    model.addListener (&listener);

    // 1200 Hz is nearest the 1000 Hz line (value1), giving +200 Hz; -37.5 dB is 2.5 dB above -40
    // dB; 80 Hz is nearest the 100 Hz line (value2), giving -20 Hz.
    layer.addModificationAt (twoLines, { xOf (1200.0f), 50.0f });
    layer.addModificationAt (oneLine, { 50.0f, yOf (-37.5f) });
    layer.addModificationAt (twoLines, { xOf (80.0f), 50.0f });

    ASSERT_EQ (model.modifications.size(), 3);
    const auto* a = model.modifications[0];
    const auto* b = model.modifications[1];
    const auto* c = model.modifications[2];
    EXPECT_EQ (a->bandId, twoLines.id);
    EXPECT_TRUE (a->nearIsValue1);
    EXPECT_NEAR (a->delta, 200.0f, 0.05f);
    EXPECT_EQ (a->nearText, formatSigned2 (a->delta) + "Hz");
    // The far text shows the opposite offset, as read from the other line.
    EXPECT_EQ (a->farText, formatSigned2 (-a->delta) + "Hz");
    EXPECT_EQ (b->nearText, "+2.50dB");
    // A one-line band has no far side, so its far text is empty.
    EXPECT_EQ (b->farText, "");
    EXPECT_FALSE (c->nearIsValue1);
    EXPECT_NEAR (c->delta, -20.0f, 0.01f);
    EXPECT_EQ (c->nearText, formatSigned2 (c->delta) + "Hz");
    EXPECT_TRUE (c->nearText.startsWith ("-"));
    // Each addition notifies once, pushes no undo state and selects nothing.
    EXPECT_EQ (listener.calls, 3);
    EXPECT_TRUE (model.undoStates.isEmpty());
    EXPECT_FALSE (layer.hasSelection());

    int handle = -1;
    // 7 px right of the near handle still finds a; handle 1 is the near handle, 2 the far one, 0 a
    // miss.
    EXPECT_EQ (layer.modificationAt ({ xOf (1200.0f) + 7.0f, 0.0f }, handle), a);
    EXPECT_EQ (handle, 1);
    EXPECT_EQ (layer.modificationAt ({ 0.0f, yOf (-37.5f) - 7.0f }, handle), b);
    EXPECT_EQ (handle, 1);
    // The far handle of the first modification lies at 100 - 200 Hz, held at 17 Hz.
    EXPECT_EQ (layer.modificationAt ({ xOf (17.0f) + 3.0f, 0.0f }, handle), a);
    EXPECT_EQ (handle, 2);
    // A miss also writes 0 into handle.
    EXPECT_EQ (layer.modificationAt ({ xOf (5000.0f), yOf (0.0f) }, handle), nullptr);
    EXPECT_EQ (handle, 0);

    // A modification whose band is gone is never hit.
    model.bands.removeObject (&oneLine);
    // The band was removed straight from the model, so its modification is never hit, though the
    // record remains.
    EXPECT_EQ (layer.modificationAt ({ 0.0f, yOf (-37.5f) }, handle), nullptr);
    model.removeListener (&listener);

    // On an edge the offset is zero or a hair beside it: both sides read as zero.
    layer.addModificationAt (twoLines, { xOf (1000.0f), 50.0f });
    // At exactly 1000 Hz the delta is zero or a rounding remainder, and both texts print as +0.00.
    ASSERT_EQ (model.modifications.size(), 4);
    EXPECT_EQ (model.modifications[3]->nearText, "+0.00Hz");
    EXPECT_EQ (model.modifications[3]->farText, "+0.00Hz");
}

TEST_F (AnnotationLayerTest, SnapshotHitsFollowTheFftAndBandCurves)
{
    auto* s = model.snapshots.add (new Snapshot());
    s->sampleRate = 48000.0;
    // 48000 / 4800 gives 10 Hz per bin; the 2400 values cover up to 24 kHz, and the first 100 bins
    // (below 1 kHz) are loud.
    s->fftSize = 4800;   // 10 Hz per bin
    for (int i = 0; i < 2400; ++i)
        s->fftMagnitudes.add (i < 100 ? -30.0f : -90.0f);   // loud below 1 kHz
    // Only the FFT curve is tested first.
    s->rtaLayerVisible = false;

    // Low columns span less than a bin and interpolate; high columns take the loudest bin.
    EXPECT_EQ (layer.snapshotAt ({ xOf (300.0f), yOf (-30.0f) + 7.5f }), s);
    // At 300 Hz, 7.5 px below the -30 dB curve hits and 8.5 px above it misses.
    EXPECT_EQ (layer.snapshotAt ({ xOf (300.0f), yOf (-30.0f) - 8.5f }), nullptr);
    // At 10 kHz every bin in the column is -90 dB, so the curve is there and -30 dB is far off.
    EXPECT_EQ (layer.snapshotAt ({ xOf (10000.0f), yOf (-90.0f) }), s);
    EXPECT_EQ (layer.snapshotAt ({ xOf (10000.0f), yOf (-30.0f) }), nullptr);
    // Columns outside 0 to width - 1 are a miss even at the curve's level.
    EXPECT_EQ (layer.snapshotAt ({ -1.5f, yOf (-30.0f) }), nullptr);
    EXPECT_EQ (layer.snapshotAt ({ (float) layerWidth, yOf (-90.0f) }), nullptr);

    // The band curve: a bar from each band's level down to its range minimum.
    s->fftLayerVisible = false;
    // Only the band curve is shown from here on.
    s->rtaLayerVisible = true;
    s->bandCount = 3;
    s->bandMagnitudes = { -20.0f, -40.0f, -60.0f };
    // 632 Hz is the log-scale middle of 200 Hz to 2 kHz, since √(200·2000) ≈ 632.
    const float middle = xOf (632.0f);   // inside band 1 (200 Hz ... 2 kHz)
    // Without range minima the bar is only the level: 7.5 px above -40 dB hits, -50 dB below it
    // misses.
    EXPECT_EQ (layer.snapshotAt ({ middle, yOf (-40.0f) - 7.5f }), s);
    EXPECT_EQ (layer.snapshotAt ({ middle, yOf (-50.0f) }), nullptr);
    // With minima band 1's bar runs from -40 down to -70 dB; 7.5 px below -70 hits, 9 px above -40
    // misses.
    s->bandDrMin = { -50.0f, -70.0f, -90.0f };
    EXPECT_EQ (layer.snapshotAt ({ middle, yOf (-70.0f) + 7.5f }), s);
    EXPECT_EQ (layer.snapshotAt ({ middle, yOf (-40.0f) - 9.0f }), nullptr);

    // Hiding the snapshot, or all snapshots through the model switch, takes the bar out of hit
    // testing.
    s->visible = false;
    EXPECT_EQ (layer.snapshotAt ({ middle, yOf (-50.0f) }), nullptr);
    s->visible = true;
    model.snapshotsVisible = false;
    EXPECT_EQ (layer.snapshotAt ({ middle, yOf (-50.0f) }), nullptr);
}

TEST_F (AnnotationLayerTest, SnapshotHitTestsStayWithinWhatTheDocumentHolds)
{
    // Documents are read as they are: sizes and counts need not agree.
    auto* s = model.snapshots.add (new Snapshot());
    s->rtaLayerVisible = false;
    // One FFT value, with rate and size left at their defaults.
    s->fftMagnitudes = { -25.0f };

    // A single value is read at every column that spans less than a bin.
    EXPECT_EQ (layer.snapshotAt ({ 10.0f, yOf (-25.0f) }), s);       // one value, less than a bin per column
    EXPECT_EQ (layer.snapshotAt ({ 10.0f, yOf (-60.0f) }), nullptr);

    // A zero or negative sample rate, a zero FFT size and a NaN rate each give no curve.
    for (const auto& [rate, size] : { std::pair<double, int> { 0.0, 4096 }, { -44100.0, 4096 },
                                      { 44100.0, 0 }, { std::nan (""), 4096 } })
    {
        s->sampleRate = rate;
        s->fftSize = size;
        EXPECT_EQ (layer.snapshotAt ({ 500.0f, yOf (-25.0f) }), nullptr) << rate << " " << size;
    }

    // Bin positions far past the capture take its last value.
    s->fftMagnitudes = { -25.0f, -60.0f };
    // A tiny sample rate maps every column far past the two held values, and the last one, -60 dB,
    // is used.
    s->sampleRate = 1e-300;
    s->fftSize = 4096;
    EXPECT_EQ (layer.snapshotAt ({ 500.0f, yOf (-60.0f) }), s);

    s->fftLayerVisible = false;
    s->rtaLayerVisible = true;
    // A million bands but only two levels and one minimum; the curve covers only bands the arrays
    // hold.
    s->bandCount = 1000000;
    s->bandMagnitudes = { -20.0f, -20.0f };
    s->bandDrMin = { -50.0f };
    // 20.00005 Hz sits at the very start, in band 0; 1 kHz falls on a band index far beyond the
    // held values, so nothing is hit.
    EXPECT_EQ (layer.snapshotAt ({ xOf (20.00005f), yOf (-20.0f) }), s);
    EXPECT_EQ (layer.snapshotAt ({ xOf (1000.0f), yOf (-20.0f) }), nullptr);
}

//==============================================================================
TEST_F (AnnotationLayerTest, TimerRunsWhileAStrokeIsVisibleOrTheMeasureCrosshairShows)
{
    EXPECT_FALSE (layer.isTimerRunning());

    // In measure mode a hover shows the crosshair, starts the timer and records the hover point.
    layer.mouseMove (event ({ 10.0f, 10.0f }));
    EXPECT_TRUE (layer.isTimerRunning());
    EXPECT_EQ (layer.getHoverPosition(), juce::Point<float> (10.0f, 10.0f));
    // Leaving without a press hides the crosshair, and with no visible stroke the timer stops.
    layer.mouseExit (event ({ -1.0f, 10.0f }));
    EXPECT_FALSE (layer.isCrosshairShown());
    EXPECT_FALSE (layer.isTimerRunning());

    // A stroke of a single point counts.
    auto& s = addStroke ({ { 100.0f, -20.0f } });
    // A model notification refreshes the timer decision; one visible point keeps it running.
    model.notifyListeners();
    EXPECT_TRUE (layer.isTimerRunning());

    layer.setMode (AnnotationLayer::select);
    // In select mode the hover still sets the crosshair but does not keep the timer alive; hiding
    // the only stroke and notifying stops it.
    layer.mouseMove (event ({ 20.0f, 10.0f }));
    s.visible = false;
    model.notifyListeners();
    EXPECT_FALSE (layer.isTimerRunning());   // the crosshair shows, but not in measure mode

    // While a press is in progress the crosshair stays through an exit and follows drags only.
    layer.setMode (AnnotationLayer::measure);
    // During a press, moves leave the hover point alone, drags update it, and an exit keeps both
    // the crosshair and the timer.
    layer.mouseDown (event ({ 30.0f, 30.0f }));
    layer.mouseMove (event ({ 40.0f, 40.0f }));
    EXPECT_EQ (layer.getHoverPosition(), juce::Point<float> (30.0f, 30.0f));
    layer.mouseDrag (event ({ 50.0f, 50.0f }));
    EXPECT_EQ (layer.getHoverPosition(), juce::Point<float> (50.0f, 50.0f));
    layer.mouseExit (event ({ -5.0f, 50.0f }));
    EXPECT_TRUE (layer.isCrosshairShown());
    EXPECT_TRUE (layer.isTimerRunning());

    // The running timer ticks through the message loop.
    int ticks = 0;
    // Each tick asks for the band count, so counting the calls counts ticks.
    layer.getBandCount = [&] { ++ticks; return 0; };
    // Runs the message loop until two ticks arrive, with 5000 as the limit.
    EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return ticks >= 2; }, 5000));
}

TEST_F (AnnotationLayerTest, InfinityScaleStrokesFollowNewBandCountsOnly)
{
    // s has three points and point scale 9; plain keeps the default scale and must never be
    // resampled.
    auto& s = addStroke ({ { 30.0f, -20.0f }, { 300.0f, -40.0f }, { 3000.0f, -20.0f } });
    auto& plain = addStroke ({ { 30.0f, -20.0f }, { 3000.0f, -20.0f } });
    s.pointScale = 9;
    int bands = 0;
    layer.getBandCount = [&] { return bands; };

    // Switching the scale alone resamples nothing.
    model.notifyListeners();
    // With the count still 0, a notification leaves the points as they are.
    EXPECT_EQ (s.points.size(), 3);

    // Resamples a copy, so expected points come from applyPointScale without touching s.
    const auto resampledFor = [&] (int n) { Stroke copy = s; applyPointScale (copy, n); return copy.points; };
    const auto forTen = resampledFor (10);
    // The resampled points differ from the originals, so the equality below proves the layer
    // resampled.
    ASSERT_NE (forTen, s.points);
    bands = 10;
    // A tick with a new count of 10 resamples s in place and remembers the count.
    layer.timerCallback();
    EXPECT_EQ (s.points, forTen);
    EXPECT_EQ (plain.points.size(), 2);
    EXPECT_EQ (layer.getLastBandCount(), 10);

    // The same count again, even after an edit, changes nothing.
    s.points.set (0, { 40.0f, -10.0f });
    // A hand edit survives a tick at the same count: only a changed count resamples.
    layer.timerCallback();
    EXPECT_EQ (s.points[0], juce::Point<float> (40.0f, -10.0f));

    // A negative count is ignored and the remembered count stays 10.
    bands = -3;
    layer.timerCallback();
    EXPECT_EQ (layer.getLastBandCount(), 10);

    bands = 20;
    const auto forTwenty = resampledFor (20);
    // A notification also picks up a new count and resamples; none of this pushes an undo state.
    model.notifyListeners();
    EXPECT_EQ (s.points, forTwenty);
    EXPECT_NE (forTwenty, forTen);
    EXPECT_EQ (model.undoStates.size(), 0);
}

TEST_F (AnnotationLayerTest, LevelCacheEasesTowardTheAnalyserAndFreezes)
{
    auto& s = addStroke ({ { 100.0f, -30.0f }, { 1000.0f, -40.0f } });
    // Only the first point has a cap.
    s.caps = { -50.0f };   // the second point has no cap: its own level stands in
    auto& hidden = addStroke ({ { 100.0f, -30.0f }, { 1000.0f, -40.0f } });
    hidden.visible = false;
    bool live = true;
    // Level -45 dB below 500 Hz and -35 dB above, scale 2, range -80 to -35 dB; live decides
    // whether the analyser answers.
    layer.getLevelAt = [&] (float f, float& level, float& scale, float& lower, float& upper)
    {
        level = f < 500.0f ? -45.0f : -35.0f; scale = 2.0f; lower = -80.0f; upper = -35.0f;
        return live;
    };

    // One tick builds an entry only for the visible stroke; each slot starts at the point's own
    // level and moves 18% of the way to its target per tick.
    layer.timerCallback();
    ASSERT_EQ (layer.getDrCaches().size(), 1u);
    const auto* entry = layer.findDrCache (s);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (layer.findDrCache (hidden), nullptr);
    // Targets: upper max(-35, v), lower min(-80, v), edge v + (level - cap) * scale.
    EXPECT_FLOAT_EQ (entry->drUpper[0], -30.0f);
    // Point 0's upper target max(-35, -30) = -30 is already reached; point 1's is -35, 5 above
    // -40, so it moves 0.9.
    EXPECT_FLOAT_EQ (entry->drUpper[1], -40.0f + 5.0f * 0.18f);
    // Point 0's lower target -80 lies 50 below -30, so it moves down 9.
    EXPECT_FLOAT_EQ (entry->drLower[0], -30.0f - 50.0f * 0.18f);
    // Point 0's edge target is -30 + (-45 + 50)·2 = -20; point 1 has no cap, so -40 stands in: -40
    // + (-35 + 40)·2 = -30. Both gaps are 10.
    EXPECT_FLOAT_EQ (entry->levelEdge[0], -30.0f + 10.0f * 0.18f);
    EXPECT_FLOAT_EQ (entry->levelEdge[1], -40.0f + 10.0f * 0.18f);

    layer.timerCallback();
    // A second tick leaves 0.82 of the remaining gap, 0.82² of the whole.
    EXPECT_NEAR (entry->levelEdge[0], -30.0f + 10.0f * (1.0f - 0.82f * 0.82f), 1e-4f);

    // A longer stroke keeps the first values; the new slot starts at the point's own level.
    s.points.add ({ 5000.0f, -60.0f });
    live = false;
    const float kept = entry->drLower[1];
    // With the analyser off, slots take the point's own level at once: drLower[1] jumps to -40 and
    // the new third slot holds -60.
    layer.timerCallback();
    EXPECT_EQ (entry->drLower.size(), 3u);
    EXPECT_FLOAT_EQ (entry->drLower[1], -40.0f);   // no analyser value: the point's own level
    EXPECT_NE (kept, entry->drLower[1]);
    EXPECT_FLOAT_EQ (entry->levelEdge[2], -60.0f);

    Stroke copy = s;
    // Freezing copies the entry's three arrays into the stroke's frozen arrays.
    layer.freezeStrokeDr (copy);
    EXPECT_EQ (copy.frozenDrUpper, juce::Array<float> (entry->drUpper.data(), 3));
    EXPECT_EQ (copy.frozenDrLower, juce::Array<float> (entry->drLower.data(), 3));
    EXPECT_EQ (copy.frozenLevelEdge, juce::Array<float> (entry->levelEdge.data(), 3));
    // hidden has no entry, so its frozen arrays stay empty.
    layer.freezeStrokeDr (hidden);
    EXPECT_TRUE (hidden.frozenDrUpper.isEmpty());

    // Entries go with their strokes, and all at once without an analyser.
    model.strokes.removeObject (&s);
    // The removed stroke's entry goes; the hidden stroke, once visible, gets one on the next tick,
    // and a null analyser callback clears every entry.
    layer.timerCallback();
    EXPECT_TRUE (layer.getDrCaches().empty());
    hidden.visible = true;
    layer.timerCallback();
    EXPECT_EQ (layer.getDrCaches().size(), 1u);
    layer.getLevelAt = nullptr;
    layer.timerCallback();
    EXPECT_TRUE (layer.getDrCaches().empty());
}

TEST_F (AnnotationLayerTest, ALayerWithoutAreaStoresNoInvalidNumbers)
{
    // A layer of zero width and height must still store finite values when it maps a point to a
    // frequency or an offset.
    layer.setSize (0, 0);
    auto* m = layer.addMeasurementAt ({ 0.0f, 0.0f });
    ASSERT_NE (m, nullptr);
    EXPECT_TRUE (std::isfinite (m->freq));

    auto& band = addBand (Band::Type::volume, -10.0f, -20.0f);
    layer.addModificationAt (band, { 0.0f, 0.0f });
    ASSERT_EQ (model.modifications.size(), 1);
    EXPECT_TRUE (std::isfinite (model.modifications[0]->delta));
}
