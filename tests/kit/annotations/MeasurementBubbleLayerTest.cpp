/*
 * Checks the layer that draws one frequency bubble per visible measurement on a log-frequency
 * track, and turns presses, drags, right clicks and double clicks on those bubbles into edits of
 * the annotation model. A fixture builds a model, a viewport range and the layer, adds
 * measurements with a notification, and sends synthetic mouse events whose down position is kept
 * in pressedAt. The tests cover the bubble geometry against window and size, hit testing with
 * pass-through, label text, band snapping, drag and undo, deletion, the shadow image and paint
 * output. They also cover extreme windows and sizes, and measurements that share or lack ids.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <tuple>
#include "app/ViewPixels.h"
#include "kit/SyntheticMouse.h"
#include "kit/ThemeFixture.h"
#include "kit/annotations/AnnotationNumerics.h"
#include "kit/annotations/MeasurementBubbleLayer.h"

using rackhold::test::mouseAt;

namespace
{
    // Counts model notifications, so a test can show that an edit was dropped without telling any
    // listener.
    struct ModelCounter : AnnotationModel::Listener
    {
        void annotationModelChanged() override { ++calls; }
        int calls = 0;
    };

    /** A layer of 884 x 60 px over 20 Hz ... 20 kHz: its track runs from 42 to 842 px, so a
        pixel x stands for 20 * 1000^((x - 42) / 800) Hz. */
    class MeasurementBubbleLayerTest : public rackhold::test::ThemeFixture
    {
    protected:
        // The base fixture is set up first. The 884 px width with 42 px insets on both sides gives
        // the 800 px track that frequencyAt assumes.
        void SetUp() override
        {
            ThemeFixture::SetUp();
            viewport.setFrequencyRange (20.0f, 20000.0f);
            layer.setBounds (0, 0, 884, 60);
        }

        // The model owns the new measurement, and the returned reference lives until the model
        // removes it. The notification makes the layer rebuild its bubbles at once, so callers can
        // read getBubbles right after.
        Measurement& add (float freq, juce::Colour colour = juce::Colour (0xff00c9db))
        {
            auto* m = model.measurements.add (new Measurement());
            m->freq = freq;
            m->colour = colour;
            model.notifyListeners();
            return *m;
        }

        // The event carries pressedAt as its mouse-down position, so press must store x before any
        // drag or release is built from it.
        juce::MouseEvent at (float x, float y = 30.0f, bool dragged = false,
                             juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
        {
            return mouseAt (layer, { x, y }, { pressedAt, 30.0f }, dragged, mods);
        }

        // pressedAt is set before the down event is built, so the press and every later drag or
        // release of the same gesture share one origin.
        void press (float x, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
        {
            pressedAt = x;
            layer.mouseDown (at (x, 30.0f, false, mods));
        }

        void dragTo (float x)   { layer.mouseDrag (at (x, 30.0f, true)); }
        void release (float x)  { layer.mouseUp (at (x, 30.0f, true)); }

        // Clamps x to the track before mapping it. For example, x = 442 gives 20 * 1000^0.5, about
        // 632.456 Hz; x = -400 gives 20 Hz and x = 2000 gives 20 kHz.
        static float frequencyAt (float x)
        {
            return 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 800.0f, x - 42.0f) / 800.0f);
        }

        AnnotationModel model;
        ViewportRange viewport;
        // Declared after model and viewport, so it is built after them and destroyed before them,
        // while both still accept its listener removal.
        MeasurementBubbleLayer layer { model, viewport };
        float pressedAt = 0.0f;
    };
}

TEST_F (MeasurementBubbleLayerTest, PlacesOneBubblePerVisibleMeasurementOnTheLogTrack)
{
    // 632.456 Hz is 20 * sqrt(1000), the log midpoint of 20 Hz ... 20 kHz, so its bubble is
    // centred at x = 442.
    const auto& middle = add (632.456f);
    add (20.0f);
    add (500.0f).visible = false;
    add (20000.0f);
    model.notifyListeners();

    // The bubbles keep model order and skip the hidden 500 Hz measurement, so index 1 is 20 Hz and
    // index 2 is 20 kHz.
    const auto& bubbles = layer.getBubbles();
    ASSERT_EQ (bubbles.size(), 3u);
    EXPECT_EQ (bubbles[0].measurementId, middle.id);
    // A 77 x 33 pill centred at (442, 30) starts at 442 - 38.5 = 403.5 and 30 - 16.5 = 13.5.
    EXPECT_NEAR (bubbles[0].bounds.getX(), 403.5f, 0.01f);
    EXPECT_NEAR (bubbles[0].bounds.getY(), 13.5f, 0.001f);
    EXPECT_EQ (bubbles[0].bounds.getWidth(), 77.0f);
    EXPECT_EQ (bubbles[0].bounds.getHeight(), 33.0f);
    EXPECT_NEAR (bubbles[1].bounds.getCentreX(), 42.0f, 0.01f);
    EXPECT_NEAR (bubbles[2].bounds.getCentreX(), 842.0f, 0.01f);
}

TEST_F (MeasurementBubbleLayerTest, FollowsTheModelTheWindowAndItsSize)
{
    add (632.456f);
    // No model notification follows: a change of the viewport alone must move the bubble. 632.456
    // is 200 * sqrt(10), halfway across 200 ... 2000 Hz, so the bubble is still at 442.
    viewport.setFrequencyRange (200.0f, 2000.0f);
    ASSERT_EQ (layer.getBubbles().size(), 1u);
    EXPECT_NEAR (layer.getBubbles()[0].bounds.getCentreX(), 442.0f, 0.01f);

    layer.setSize (484, 40);   // a 400 px track
    // The track now runs from 42 to 442, so its midpoint is 42 + 200 = 242, and the centre Y
    // follows the new height of 40.
    EXPECT_NEAR (layer.getBubbles()[0].bounds.getCentreX(), 242.0f, 0.01f);
    EXPECT_NEAR (layer.getBubbles()[0].bounds.getCentreY(), 20.0f, 0.001f);

    // Off the window: a bubble outside the track, clipped by the layer.
    viewport.setFrequencyRange (1000.0f, 10000.0f);
    // 632.456 Hz lies below the 1000 Hz low edge. log10(0.632) is about -0.2 of the 400 px track,
    // which places the centre near 42 - 80 = -38.
    EXPECT_LT (layer.getBubbles()[0].bounds.getCentreX(), 0.0f);

    model.measurements.clear();
    model.notifyListeners();
    EXPECT_TRUE (layer.getBubbles().empty());

    // A layer narrower than both insets still has a track of one pixel.
    layer.setSize (50, 40);
    add (1000.0f);
    // 1000 Hz is the low edge of the window, so it sits at the left inset even though the layer is
    // narrower than both insets together.
    EXPECT_NEAR (layer.getBubbles()[0].bounds.getCentreX(), 42.0f, 0.001f);
}

TEST_F (MeasurementBubbleLayerTest, MeasurementsWithoutAPlaceOnTheTrackGetNoBubble)
{
    // Zero, negative, NaN and infinite frequencies have no finite logarithm, so none of them may
    // produce a bubble.
    for (float f : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity() })
        add (f);

    const auto& kept = add (1000.0f);
    ASSERT_EQ (layer.getBubbles().size(), 1u);
    EXPECT_EQ (layer.getBubbles()[0].measurementId, kept.id);

    // Painting and a far-off double-click run with the unplaceable measurements still in the
    // model.
    rackhold::test::renderComponent (layer, "bubble-layer-unplaceable");
    layer.mouseDoubleClick (at (-1.0e9f));

    // The largest float and a tiny one do have a place, far off the narrowest window.
    viewport.setFrequencyRange (12000.0f, 24000.0f);
    add (std::numeric_limits<float>::max());
    add (1.0e-30f);
    // The order is 1000 Hz, the largest float, then 1e-30 Hz. The two extreme values land far
    // right and far left of the 12 ... 24 kHz window.
    ASSERT_EQ (layer.getBubbles().size(), 3u);
    EXPECT_GT (layer.getBubbles()[1].bounds.getX(), 884.0f);
    EXPECT_LT (layer.getBubbles()[2].bounds.getRight(), 0.0f);
    // Even a position billions of octaves below the window is held within farthestPixel rather
    // than passed on unbounded.
    EXPECT_TRUE (layer.getBubbles()[2].bounds.getX() > -farthestPixel);
    rackhold::test::renderComponent (layer, "bubble-layer-far-off");
}

TEST_F (MeasurementBubbleLayerTest, HitsOnlyBubblesAndTheEarlierOfTwoOverlapping)
{
    const auto& first = add (632.456f);    // about 403.5 ... 480.5 x 13.5 ... 46.5
    add (700.0f);                          // about 12 px further right, over the first
    const auto a = layer.getBubbles()[0].bounds, b = layer.getBubbles()[1].bounds;
    ASSERT_TRUE (a.intersects (b));

    // An index of -1 means the point hits no bubble.
    struct Case { float x, y; int index; };
    // The cases show half-open bounds: the left and top edges hit, the right and bottom edges do
    // not. Where a and b overlap, the earlier bubble (index 0) wins; at a.getRight() only b
    // remains.
    for (const auto& c : { Case { a.getX(), a.getY(), 0 }, Case { a.getX() - 0.01f, 30.0f, -1 },
                           Case { 410.0f, a.getY() - 0.01f, -1 }, Case { 410.0f, a.getBottom(), -1 },
                           Case { 410.0f, a.getBottom() - 0.01f, 0 }, Case { a.getRight() - 0.01f, 30.0f, 0 },
                           Case { a.getRight(), 30.0f, 1 }, Case { b.getRight() - 0.01f, 30.0f, 1 },
                           Case { b.getRight(), 30.0f, -1 }, Case { 100.0f, 30.0f, -1 } })
        EXPECT_EQ (layer.bubbleIndexAt ({ c.x, c.y }), c.index) << c.x << ", " << c.y;

    // hitTest answers true only over a bubble, which lets the framework pass presses elsewhere to
    // the component underneath.
    EXPECT_TRUE (layer.hitTest (442, 30));
    EXPECT_FALSE (layer.hitTest (100, 30));

    juce::Component parent;
    parent.setBounds (0, 0, 884, 60);
    parent.setVisible (true);
    parent.addAndMakeVisible (layer);
    EXPECT_EQ (parent.getComponentAt (442, 30), &layer);
    EXPECT_EQ (parent.getComponentAt (100, 30), &parent) << "presses beside the bubbles pass through";

    // Hidden layers take no press anywhere.
    model.layersVisible = false;
    // With layersVisible off, neither bubbleIndexAt nor component lookup finds the bubble, and the
    // press below selects and drags nothing.
    EXPECT_EQ (layer.bubbleIndexAt ({ 442.0f, 30.0f }), -1);
    EXPECT_EQ (parent.getComponentAt (442, 30), &parent);

    int selections = 0;
    layer.onMeasurementSelected = [&] (juce::Uuid) { ++selections; };
    press (442.0f);
    EXPECT_EQ (selections, 0);
    EXPECT_NE (layer.getDraggedId(), first.id);
    parent.removeChildComponent (&layer);
}

TEST_F (MeasurementBubbleLayerTest, SetsUpAsATransparentDragTarget)
{
    // The layer takes no keyboard focus and catches clicks only for itself, not for children, and
    // shows the dragging-hand cursor.
    EXPECT_FALSE (layer.getWantsKeyboardFocus());
    bool self = false, children = true;
    layer.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);
    EXPECT_TRUE (layer.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);
    EXPECT_TRUE (layer.getDraggedId().isNull());

    {
        // Each layer registers with both the model and the viewport on construction and
        // unregisters on destruction, so the counts go 2 and back to 1.
        MeasurementBubbleLayer other (model, viewport);
        EXPECT_EQ (model.listeners.size(), 2);
        EXPECT_EQ (viewport.listeners.size(), 2);
    }
    EXPECT_EQ (model.listeners.size(), 1);
    EXPECT_EQ (viewport.listeners.size(), 1);
}

TEST_F (MeasurementBubbleLayerTest, FormatsFrequenciesWithoutUnit)
{
    // Values under 1000 Hz print with one decimal, and 999.99 rounds to "1000.0" while staying in
    // hertz. From 1000 Hz up the value is shown in kilohertz with two decimals and a "k" suffix,
    // for example 12345 as "12.35k".
    const std::pair<float, const char*> cases[] = {
        { 440.0f, "440.0" }, { 999.9f, "999.9" }, { 999.99f, "1000.0" }, { 20.0f, "20.0" },
        { 1000.0f, "1.00k" }, { 12345.0f, "12.35k" }, { 20000.0f, "20.00k" },
    };

    for (const auto& [hz, text] : cases)
        EXPECT_EQ (MeasurementBubbleLayer::formatFrequency (hz), juce::String (text)) << hz;
}

TEST_F (MeasurementBubbleLayerTest, SnapsToTheCentreOfTheBandHoldingTheFrequency)
{
    // No callbacks: limited to the band grid only.
    EXPECT_EQ (layer.snapFrequency (10.0f), 20.0f);
    EXPECT_EQ (layer.snapFrequency (30000.0f), 20000.0f);
    EXPECT_EQ (layer.snapFrequency (517.0f), 517.0f);

    // Band count and snap state come from host callbacks that the test changes between calls
    // through the captured locals.
    int bands = 31;
    bool snap = false;
    layer.getBandCount = [&] { return bands; };
    layer.isSnapEnabled = [&] { return snap; };
    EXPECT_EQ (layer.snapFrequency (517.0f), 517.0f) << "snapping off";

    snap = true;
    // With 31 bands, band k spans edge(k) ... edge(k + 1) on the 20 Hz ... 20 kHz grid. Any
    // frequency inside band 5 snaps to the geometric mean sqrt(edge(5) * edge(6)).
    const auto edge = [] (int k) { return 20.0f * std::pow (1000.0f, (float) k / 31.0f); };
    const auto centre5 = std::sqrt (edge (5) * edge (6));
    for (const auto hz : { edge (5) * 1.001f, centre5, edge (6) * 0.999f })
        EXPECT_NEAR (layer.snapFrequency (hz), centre5, 0.01f) << hz;

    // 20 kHz equals edge(31), the top edge, yet it snaps into band 30 rather than past the grid. 5
    // Hz is first clamped to 20 Hz and lands in band 0.
    EXPECT_NEAR (layer.snapFrequency (20000.0f), std::sqrt (edge (30) * edge (31)), 0.5f) << "the top edge is in the last band";
    EXPECT_NEAR (layer.snapFrequency (5.0f), std::sqrt (edge (0) * edge (1)), 0.01f);

    bands = 0;
    EXPECT_EQ (layer.snapFrequency (517.0f), 517.0f) << "no bands";
}

TEST_F (MeasurementBubbleLayerTest, DragMovesTheMeasurementWithOneUndoStatePerDrag)
{
    auto& m = add (632.456f);
    juce::Uuid selected;
    layer.onMeasurementSelected = [&] (juce::Uuid id) { selected = id; };

    // 440 lies inside the bubble (403.5 ... 480.5), so the press selects the measurement and
    // starts a drag of it.
    press (440.0f);
    EXPECT_EQ (selected, m.id);
    EXPECT_EQ (layer.getDraggedId(), m.id);
    release (440.0f);
    EXPECT_EQ (model.undoStates.size(), 0) << "a press without movement saves nothing";

    // One drag may pass many positions, including clamped ones beyond both ends of the track, yet
    // it leaves a single undo state once released.
    press (442.0f);
    dragTo (600.0f);
    dragTo (300.0f);
    EXPECT_FLOAT_EQ (m.freq, frequencyAt (300.0f));
    EXPECT_NEAR (layer.getBubbles()[0].bounds.getCentreX(), 300.0f, 0.01f) << "the bubble follows";
    dragTo (-400.0f);
    EXPECT_FLOAT_EQ (m.freq, 20.0f);
    dragTo (2000.0f);
    EXPECT_FLOAT_EQ (m.freq, 20000.0f);
    release (2000.0f);
    EXPECT_EQ (model.undoStates.size(), 1);
    EXPECT_TRUE (layer.getDraggedId().isNull());

    // The bubble now sits at the top end of the track (842 px), where the second drag starts.
    press (842.0f);
    dragTo (442.0f);
    release (442.0f);
    EXPECT_EQ (model.undoStates.size(), 2);

    // Each undo steps back one whole drag: first to 20 kHz, then to the starting 632.456 Hz.
    model.undo();
    EXPECT_FLOAT_EQ (model.measurements[0]->freq, 20000.0f);
    model.undo();
    EXPECT_FLOAT_EQ (model.measurements[0]->freq, 632.456f);
}

TEST_F (MeasurementBubbleLayerTest, SnappedDragJumpsFromCentreToCentre)
{
    auto& m = add (632.456f);
    layer.getBandCount = [] { return 31; };
    layer.isSnapEnabled = [] { return true; };

    press (442.0f);
    for (float x = 45.3f; x < 842.0f; x += 7.0f)
    {
        dragTo (x);
        // The band index follows from the track position. For example, x = 45.3 gives 3.3 / 800 *
        // 31, about 0.13, which is band 0; jmin keeps x near 842 inside band 30.
        const auto band = juce::jmin (30, (int) std::floor ((x - 42.0f) / 800.0f * 31.0f));
        // The tolerance is relative, a hundred-thousandth of the band centre, because the centres
        // span three decades.
        EXPECT_NEAR (m.freq, bandCentreFrequency (band, 31), bandCentreFrequency (band, 31) * 1.0e-5f) << x;
    }
    release (842.0f);
}

TEST_F (MeasurementBubbleLayerTest, TinyChangesAreDroppedSilently)
{
    auto& m = add (632.456f);
    press (442.0f);
    dragTo (500.0f);
    const auto reached = m.freq;
    release (500.0f);

    // The frequency is nudged 0.0005 Hz, so a drag back to x = 500 aims at a value only that far
    // from the current one.
    m.freq = reached + 0.0005f;
    ModelCounter counter;
    model.addListener (&counter);
    press (500.0f);
    dragTo (500.0f);
    release (500.0f);
    EXPECT_EQ (counter.calls, 0);
    EXPECT_FLOAT_EQ (m.freq, reached + 0.0005f);
    // The count includes the first drag's state plus one saved by this drag, even though its only
    // change was dropped.
    EXPECT_EQ (model.undoStates.size(), 2) << "the drag still saved its state before its first change";
    model.removeListener (&counter);
}

TEST_F (MeasurementBubbleLayerTest, DragOfADeletedMeasurementEndsItself)
{
    const auto id = add (632.456f).id;
    press (442.0f);
    // The measurement disappears mid-drag. The next drag event must end the drag instead of
    // editing it, and no undo state is saved.
    model.removeMeasurement (id);
    dragTo (600.0f);
    EXPECT_TRUE (layer.getDraggedId().isNull());
    EXPECT_EQ (model.undoStates.size(), 0);
}

TEST_F (MeasurementBubbleLayerTest, RightClickDeletesWithAnUndoState)
{
    add (100.0f);
    const auto id = add (632.456f).id;
    int selections = 0;
    layer.onMeasurementSelected = [&] (juce::Uuid) { ++selections; };
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    press (100.0f, right);   // beside every bubble
    EXPECT_EQ (model.measurements.size(), 2);
    EXPECT_EQ (model.undoStates.size(), 0);

    // A right click on the bubble removes its measurement through the model, with an undo state.
    // It neither selects the measurement nor starts a drag.
    press (442.0f, right);
    ASSERT_EQ (model.measurements.size(), 1);
    EXPECT_EQ (model.findMeasurement (id), nullptr);
    EXPECT_EQ (model.undoStates.size(), 1);
    EXPECT_EQ (layer.getBubbles().size(), 1u);
    EXPECT_EQ (selections, 0);
    EXPECT_TRUE (layer.getDraggedId().isNull());

    // Undo brings the deleted measurement back under the same id.
    model.undo();
    EXPECT_NE (model.findMeasurement (id), nullptr);
}

TEST_F (MeasurementBubbleLayerTest, DoubleClickHandsTheMeasurementToTheHost)
{
    auto& m = add (632.456f);
    layer.mouseDoubleClick (at (442.7f, 30.9f));   // nobody to tell

    Measurement* clicked = nullptr;
    juce::Point<int> where;
    int calls = 0;
    layer.onMeasurementDoubleClicked = [&] (Measurement* measurement, juce::Point<int> p) { clicked = measurement; where = p; ++calls; };

    layer.mouseDoubleClick (at (442.7f, 30.9f));
    EXPECT_EQ (clicked, &m);
    // The host gets the measurement's address and the click position truncated to whole pixels:
    // (442.7, 30.9) becomes (442, 30).
    EXPECT_EQ (where, juce::Point<int> (442, 30));

    // A double-click beside every bubble does not reach the host, so the count stays at one.
    layer.mouseDoubleClick (at (100.0f));
    EXPECT_EQ (calls, 1);
}

TEST_F (MeasurementBubbleLayerTest, ShadowIsABlurredPillWithAnEvenMargin)
{
    EXPECT_TRUE (layer.getShadowImage().isValid()) << "made by the first resize";
    const auto& shadow = layer.getShadowImage();
    // 85 x 41 is the 77 x 33 pill plus 4 px on every side. The centre pixel is black at 15 %
    // alpha.
    EXPECT_EQ (shadow.getWidth(), 85);
    EXPECT_EQ (shadow.getHeight(), 41);
    EXPECT_TRUE (rackhold::test::coloursNear (shadow.getPixelAt (42, 20), juce::Colours::black.withAlpha (0.15f), 2));
    EXPECT_EQ (shadow.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (shadow.getPixelAt (2, 20).getAlpha(), 0) << "the blur spreads into the margin";
    EXPECT_LT (shadow.getPixelAt (2, 20).getAlpha(), shadow.getPixelAt (6, 20).getAlpha());
    // Equal pixels mirrored left-right and top-bottom show that the blur is symmetric around the
    // pill.
    EXPECT_EQ (shadow.getPixelAt (2, 20), shadow.getPixelAt (82, 20));
    EXPECT_EQ (shadow.getPixelAt (42, 2), shadow.getPixelAt (42, 38));
}

TEST_F (MeasurementBubbleLayerTest, PaintsBubblesInTheMeasurementColourOnlyWhileLayersShow)
{
    const auto red = juce::Colour (0xffff2020);
    add (632.456f, red);
    Theme::setMode (Theme::ThemeMode::dark);
    const auto dark = rackhold::test::renderComponent (layer, "bubble-layer-dark");
    Theme::setMode (Theme::ThemeMode::light);
    const auto light = rackhold::test::renderComponent (layer, "bubble-layer-light");

    // Below the text and the gloss, inside the pill: the dark body is dark and nearly opaque, the
    // light one a faint white.
    const auto darkBody = dark.getPixelAt (420, 42), lightBody = light.getPixelAt (420, 42);
    // The dark theme paints the body dark and nearly opaque, and the light theme paints it much
    // brighter and more transparent.
    EXPECT_GT (darkBody.getAlpha(), 180);
    EXPECT_LT (darkBody.getPerceivedBrightness(), 0.35f);
    EXPECT_LT (lightBody.getAlpha(), 140);
    EXPECT_GT (lightBody.getPerceivedBrightness(), darkBody.getPerceivedBrightness() + 0.25f);

    // The label is drawn in the measurement's colour: some pixels in the text box are red.
    int redPixels = 0;
    // Counts strongly red, weakly green pixels inside the label area, where the red text sits.
    for (int y = 20; y < 40; ++y)
        for (int x = 420; x < 465; ++x)
            if (const auto p = dark.getPixelAt (x, y); p.getRed() > 150 && p.getGreen() < 110)
                ++redPixels;
    EXPECT_GT (redPixels, 10);

    // Nothing beyond the shadow's reach sideways, and nothing at all with the layers hidden.
    for (int y = 0; y < 60; ++y)
    {
        // Columns 398 and 486 lie just outside the bubble's 403.5 ... 480.5 span widened by the 4
        // px shadow margin (399.5 ... 484.5).
        EXPECT_EQ (dark.getPixelAt (398, y).getAlpha(), 0) << y;
        EXPECT_EQ (dark.getPixelAt (486, y).getAlpha(), 0) << y;
    }

    // Hiding the layers must leave the whole layer transparent, shadow included. Every third
    // column is sampled to keep the scan short.
    model.layersVisible = false;
    const auto hidden = rackhold::test::renderComponent (layer, "bubble-layer-hidden");
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 884; x += 3)
            ASSERT_EQ (hidden.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST_F (MeasurementBubbleLayerTest, BubblesStayWhereTheFrameworkCanDrawThem)
{
    // A host may set the window's edges directly, past the setters' limits, and may make the layer
    // far larger than any screen: every bubble must still reach the framework's geometry as a
    // position it can take, and the layer is checked where it is seen.
    struct Case
    {
        const char* name;
        float freqLow, freqHigh;
        int width, height;
        float freq;
        juce::Rectangle<int> region;
        int bubbleCount;
        bool drawnInRegion;
    };

    // The cases cover windows 0.01 Hz wide, one float step wide and of zero width, which gives no
    // bubble. They also cover a window wider than the setters allow, a track whose end lies at x =
    // 600042 inside the region 599900 ... 600100, and huge layers viewed far from their origin.
    const Case cases[] = {
        { "a window a hundredth of a hertz wide", 1000.0f, 1000.01f, 320, 60, 440.0f, { 0, 0, 320, 60 }, 1, false },
        { "a window one float step wide", 1000.0f, std::nextafter (1000.0f, 2000.0f), 320, 60, 440.0f, { 0, 0, 320, 60 }, 1, false },
        { "a window without width", 1000.0f, 1000.0f, 320, 60, 440.0f, { 0, 0, 320, 60 }, 0, false },
        { "a window past the limits", 1.0f, 1.0e9f, 884, 60, 1000.0f, { 0, 0, 884, 60 }, 1, true },
        { "the largest frequencies on a million pixels", 20.0f, 20000.0f, 1048576, 60, 3.0e38f, { 0, 0, 884, 60 }, 1, false },
        { "20 kHz at the end of 2^24 pixels", 20.0f, 20000.0f, 16777216, 60, 20000.0f, { 0, 0, 884, 60 }, 1, false },
        { "a layer 2^26 pixels high", 20.0f, 20000.0f, 884, 67108864, 632.456f, { 0, 0, 884, 60 }, 1, false },
        { "the end of a wide layer within reach", 20.0f, 20000.0f, 600084, 60, 20000.0f, { 599900, 0, 200, 60 }, 1, true },
        // Seen far from its origin, as a host scrolls a huge layer: what lies far off the part
        // painted must not reach the framework as a position that far off it.
        { "2^24 pixels seen far from their start", 20.0f, 20000.0f, 16777216, 60, 632.456f, { 12000000, 0, 884, 60 }, 1, false },
        { "2^26 pixels high seen far from their top", 20.0f, 20000.0f, 884, 67108864, 632.456f, { 0, 50000000, 884, 60 }, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        model.measurements.clear();
        // The window edges are written directly, bypassing setFrequencyRange, just as a host may
        // do.
        viewport.freqLow = c.freqLow;
        viewport.freqHigh = c.freqHigh;
        layer.setBounds (0, 0, c.width, c.height);
        add (c.freq, juce::Colour (0xffff2020));

        const auto& bubbles = layer.getBubbles();
        ASSERT_EQ ((int) bubbles.size(), c.bubbleCount);

        for (const auto& bubble : bubbles)
        {
            // Every bubble centre must stay within farthestPixel on both axes, whatever the window
            // or layer size.
            EXPECT_LE (std::abs (bubble.bounds.getCentreX()), farthestPixel);
            EXPECT_LE (std::abs (bubble.bounds.getCentreY()), farthestPixel);
        }

        // Only the given region is rendered, and the test records whether any pixel in it was
        // drawn.
        const auto image = rackhold::test::renderRegion (layer, c.region, juce::String ("bubble-layer-far ") + c.name);
        int drawn = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                drawn += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        EXPECT_EQ (drawn > 0, c.drawnInRegion) << drawn;
    }
}

TEST_F (MeasurementBubbleLayerTest, EveryActionTakesTheMeasurementOfItsBubbleWhateverItsId)
{
    // Three measurements told apart by note, frequency and colour, but not by id; their bubbles
    // (near x 228, 495 and 681) lie far enough apart for a 30-pixel drag and a shadow each.
    static constexpr auto withoutIds = "<Annotations><Measurement freq='100' note='low' colour='ffff2020'/>"
                                       "<Measurement freq='1000' note='mid' colour='ff20ff20'/>"
                                       "<Measurement freq='5000' note='high' colour='ff2020ff'/></Annotations>";
    // The document either keeps the ids read from XML, which are absent, or replaces entries 1 and
    // 2 with copies of entry 0 that share its id.
    const struct { const char* name; bool copied; } documents[] = { { "read without ids", false },
                                                                    { "copies of the host, id and all", true } };
    enum class Action { rightClick, drag, doubleClick, paint };
    const std::pair<Action, const char*> actions[] = { { Action::rightClick, "right click" }, { Action::drag, "drag" },
                                                       { Action::doubleClick, "double-click" }, { Action::paint, "paint" } };

    // Lists each measurement as its note and frequency to one decimal, so changes of order,
    // presence or frequency all show up in one string.
    const auto describe = [this]
    {
        juce::StringArray measurements;

        for (auto* m : model.measurements)
            measurements.add (m->note + " " + juce::String (m->freq, 1));

        return measurements;
    };

    for (const auto& document : documents)
    {
        for (const auto removedUnannounced : { false, true })
        {
            for (const auto& [action, actionName] : actions)
            {
                for (int target = 0; target < 3; ++target)
                {
                    SCOPED_TRACE (juce::String (document.name) + (removedUnannounced ? ", removed by the host unannounced" : "")
                                  + ", " + actionName + ", bubble " + juce::String (target));
                    // Each pass starts from the same three measurements parsed afresh from the
                    // XML.
                    model.fromXml (*juce::parseXML (withoutIds));

                    // A host's copies share the id of the measurement they were made from.
                    model.measurements[0]->id = document.copied ? juce::Uuid() : juce::Uuid::null();

                    // Each copy keeps entry 0's id but takes its own entry's frequency, note and
                    // colour, so only the id is shared.
                    for (int i = 1; document.copied && i < 3; ++i)
                    {
                        const auto* own = model.measurements[i];
                        auto* copy = new Measurement (*model.measurements[0]);
                        std::tie (copy->freq, copy->note, copy->colour) = std::tie (own->freq, own->note, own->colour);
                        model.measurements.set (i, copy);
                    }

                    model.notifyListeners();
                    ASSERT_EQ (layer.getBubbles().size(), 3u);
                    const auto bubble = layer.getBubbles()[(size_t) target].bounds;
                    const auto* pointedAt = model.measurements[target];
                    // The measurement is copied before any removal, so the paint and drag checks
                    // can still use its values.
                    const Measurement alone (*pointedAt);

                    // The measurement is removed without a notification, so the layer still shows
                    // its bubble and must find that nothing stands behind it.
                    if (removedUnannounced)
                        model.measurements.remove (target);

                    auto expected = describe();
                    const Measurement* handedOver = nullptr;
                    layer.onMeasurementDoubleClicked = [&] (Measurement* m, juce::Point<int>) { handedOver = m; };

                    switch (action)
                    {
                        case Action::rightClick:
                            press (bubble.getCentreX(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));

                            // A right click on a removed measurement's bubble must delete nothing
                            // else, so the expected list changes only when the measurement is
                            // still there.
                            if (! removedUnannounced)
                                expected.remove (target);

                            break;

                        case Action::drag:
                            press (bubble.getCentreX());
                            dragTo (bubble.getCentreX() + 30.0f);
                            release (bubble.getCentreX() + 30.0f);

                            // A measurement without an id is not dragged at all.
                            if (! removedUnannounced && document.copied)
                                expected.set (target, alone.note + " " + juce::String (frequencyAt (bubble.getCentreX() + 30.0f), 1));

                            break;

                        case Action::doubleClick:
                            layer.mouseDoubleClick (at (bubble.getCentreX()));
                            // A double-click hands over the exact measurement under the bubble,
                            // and hands over nothing once that measurement is gone.
                            EXPECT_EQ (handedOver, removedUnannounced ? nullptr : pointedAt);
                            break;

                        case Action::paint:
                        {
                            // The bubble looks as it does over a document holding its measurement alone,
                            // and a bubble whose measurement has gone shows nothing.
                            AnnotationModel aloneModel;
                            // A second layer over a model holding only this measurement gives the
                            // reference image for its bubble.
                            aloneModel.measurements.add (new Measurement (alone));
                            MeasurementBubbleLayer aloneLayer (aloneModel, viewport);
                            aloneLayer.setBounds (layer.getBounds());
                            const auto painted = rackhold::test::renderComponent (layer, "bubble-layer-shared-ids");
                            const auto reference = rackhold::test::renderComponent (aloneLayer, "bubble-layer-alone");
                            // The compared area is the bubble widened by the shadow margin and
                            // rounded out to whole pixels.
                            const auto area = bubble.expanded ((float) MeasurementBubbleLayer::shadowMargin).getSmallestIntegerContainer();
                            int differing = 0;

                            // Every pixel must match the reference exactly. If the measurement was
                            // removed, every pixel must be fully transparent.
                            for (int y = area.getY(); y < area.getBottom(); ++y)
                                for (int x = area.getX(); x < area.getRight(); ++x)
                                    differing += painted.getPixelAt (x, y) == (removedUnannounced ? juce::Colour() : reference.getPixelAt (x, y)) ? 0 : 1;

                            EXPECT_EQ (differing, 0);
                            break;
                        }
                    }

                    // The model must end exactly as expected: nothing changed except the hit
                    // measurement, and only by the chosen action.
                    EXPECT_EQ (describe().joinIntoString ("|"), expected.joinIntoString ("|"));
                    // The callback captures locals of this iteration, so it is cleared before they
                    // go out of scope.
                    layer.onMeasurementDoubleClicked = nullptr;
                }
            }
        }
    }
}
