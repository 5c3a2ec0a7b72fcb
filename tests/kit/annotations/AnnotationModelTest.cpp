/*
 * Checks AnnotationModel and its record types: the state of a fresh model and of each default
 * record, the ten-colour cycle behind nextColour, lookup and removal by id or by instance serial,
 * and listener notification. CountingListener, once added to a model, counts
 * annotationModelChanged calls, so tests can check that an effective removal notifies once and a
 * removal that matches nothing does not notify. Every test that adds a listener removes it again
 * before the test ends.
 */
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include "kit/annotations/AnnotationModel.h"

namespace
{
    // Counts notifications only, so a test can compare calls with the number of changes it
    // expects.
    struct CountingListener : AnnotationModel::Listener
    {
        int calls = 0;
        void annotationModelChanged() override { ++calls; }
    };
}

TEST (AnnotationModel, StartsEmptyWithBothFlagsOn)
{
    AnnotationModel model;
    // All five record collections begin empty.
    EXPECT_TRUE (model.measurements.isEmpty() && model.bands.isEmpty() && model.modifications.isEmpty()
                 && model.strokes.isEmpty() && model.snapshots.isEmpty());
    EXPECT_TRUE (model.snapshotsVisible);
    EXPECT_TRUE (model.layersVisible);
    // Undo history starts empty with its position at zero, and the colour counter at zero, so the
    // colour cycle begins at its first entry.
    EXPECT_TRUE (model.undoStates.isEmpty());
    EXPECT_EQ (model.undoPosition, 0);
    EXPECT_EQ (model.colourCounter, 0);
}

TEST (AnnotationModel, RecordsStartWithTheirDefaults)
{
    const Measurement m;
    // A default Measurement already carries a non-null id.
    EXPECT_FALSE (m.id.isNull());
    EXPECT_EQ (m.freq, 1000.0f);
    EXPECT_EQ (m.colour.getARGB(), 0xff00c9dbu);
    // Measurements, bands and strokes all default to timeline -1.0.
    EXPECT_EQ (m.timeline, -1.0);
    EXPECT_TRUE (m.note.isEmpty() && m.visible && m.labelVisible);

    const Band b;
    EXPECT_EQ (b.type, Band::Type::frequency);
    // Pins the numeric values of the enumerators, so reordering Band::Type or SnapshotSource fails
    // here.
    EXPECT_EQ ((int) Band::Type::volume, 1);
    EXPECT_EQ (b.value1, 100.0f);
    EXPECT_EQ (b.value2, 200.0f);
    EXPECT_EQ (b.timeline, -1.0);
    EXPECT_EQ (b.colour.getARGB(), 0xff00c9dbu);

    const Modification mod;
    EXPECT_FALSE (mod.bandId.isNull());
    // A default Modification gets its own id and a separate non-null bandId, and the two must
    // differ.
    EXPECT_NE (mod.id, mod.bandId);
    EXPECT_EQ (mod.delta, 0.0f);
    EXPECT_TRUE (mod.nearIsValue1);

    const Stroke s;
    EXPECT_EQ (s.colour.getARGB(), 0xffff6b6bu);
    // The default pointScale of 4 selects the point-scale row whose factor is 1.0.
    EXPECT_EQ (s.pointScale, 4);
    EXPECT_EQ (s.drawingMode, 0);
    EXPECT_EQ (s.timeline, -1.0);
    EXPECT_TRUE (! s.completed && s.visible && s.labelVisible);
    EXPECT_TRUE (s.points.isEmpty() && s.sourcePoints.isEmpty() && s.frozenDrUpper.isEmpty());

    const Snapshot snap;
    EXPECT_EQ (snap.bandCount, 0);
    // A default snapshot has no bands, a 44100 Hz rate, an FFT size of 32768, the mid source and
    // opacity 0.
    EXPECT_EQ (snap.sampleRate, 44100.0);
    EXPECT_EQ (snap.fftSize, 32768);
    EXPECT_EQ (snap.source, SnapshotSource::mid);
    EXPECT_EQ (snap.opacity, 0);
    EXPECT_EQ (snap.colour.getARGB(), 0xffffffffu);
    EXPECT_TRUE (snap.visible && snap.fftLayerVisible && snap.rtaLayerVisible);
    EXPECT_EQ ((int) SnapshotSource::left, 0);
    EXPECT_EQ ((int) SnapshotSource::stereo, 4);

    const SnapshotMeter meter;
    EXPECT_EQ (meter.freq, 1000.0f);
    EXPECT_EQ (meter.level, 0.0f);
    EXPECT_EQ (meter.colour.getARGB(), 0xff00c9dbu);
    EXPECT_TRUE (meter.visible);
}

TEST (AnnotationModel, ColourCycleRepeatsAfterTenColours)
{
    // The ten palette entries in order, then the first two again to show the wrap.
    const juce::uint32 expected[] = { 0xffff6b6b, 0xff00c9db, 0xffffd93d, 0xff6bcb77, 0xffff8c42,
                                      0xffa78bfa, 0xffff6bb5, 0xff38bdf8, 0xffffffff, 0xff000000,
                                      0xffff6b6b, 0xff00c9db };
    AnnotationModel model;

    for (auto argb : expected)
        EXPECT_EQ (model.nextColour().getARGB(), argb);

    // The counter counts calls, not the palette index: after 12 calls it reads 12 rather than 2.
    EXPECT_EQ (model.colourCounter, 12);
}

TEST (AnnotationModel, ColourCounterNeverTurnsNegative)
{
    AnnotationModel model;
    model.colourCounter = std::numeric_limits<int>::max(); // 2147483647 is at step 7 of the cycle
    const auto& palette = annotationPalette();

    // From INT_MAX the counter must step on without going negative, and the sequence keeps cycling
    // 7, 8, 9, 0.
    EXPECT_EQ (model.nextColour(), palette[7]);
    EXPECT_GE (model.colourCounter, 0);
    EXPECT_EQ (model.nextColour(), palette[8]);
    EXPECT_EQ (model.nextColour(), palette[9]);
    EXPECT_EQ (model.nextColour(), palette[0]);
    EXPECT_GE (model.colourCounter, 0);
}

TEST (AnnotationModel, FindsTheFirstAndRemovesTheLastOfSharedIds)
{
    AnnotationModel model;
    CountingListener listener;
    model.addListener (&listener);

    // A default juce::Uuid is a fresh random id, given to two records so they share it.
    const juce::Uuid shared;
    auto* first = model.measurements.add (new Measurement());
    auto* second = model.measurements.add (new Measurement());
    auto* other = model.measurements.add (new Measurement());
    first->id = second->id = shared;
    first->freq = 100.0f;
    second->freq = 200.0f;

    // findMeasurement returns the first record in list order with a matching id, and nullptr for
    // an id no record has.
    EXPECT_EQ (model.findMeasurement (shared), first);
    EXPECT_EQ (model.findMeasurement (juce::Uuid()), nullptr);

    // removeMeasurement deletes only the last record with the id, keeps first and other in their
    // order, and notifies once.
    model.removeMeasurement (shared);
    ASSERT_EQ (model.measurements.size(), 2);
    EXPECT_EQ (model.measurements[0], first);
    EXPECT_EQ (model.measurements[1], other);
    EXPECT_EQ (listener.calls, 1);

    auto* band = model.bands.add (new Band());
    EXPECT_EQ (model.findBand (band->id), band);
    // The null id finds nothing, since a new Band's id is non-null.
    EXPECT_EQ (model.findBand (juce::Uuid::null()), nullptr);
    model.removeListener (&listener);
}

TEST (AnnotationModel, FindsAndRemovesARecordInstanceWhateverItsId)
{
    // Read without ids, every record carries the null id.
    AnnotationModel model;
    model.fromXml (*juce::parseXML ("<Annotations><Measurement/><Measurement/><Measurement/></Annotations>"));
    auto* first = model.measurements[0];
    auto* second = model.measurements[1];
    auto* reused = model.measurements[2];
    // Serials are taken before the third record is replaced, and they tell apart records that
    // share an id or an address.
    const auto firstSerial = first->instance.getSerial(), secondSerial = second->instance.getSerial();
    const auto reusedSerial = reused->instance.getSerial();

    // The third one's memory goes to a new record, as an allocator may hand it out after a removal.
    reused->~Measurement();
    new (reused) Measurement();

    // findInstance needs both pointer and serial to match: the wrong serial, or an address now
    // holding a newer record, yields nullptr.
    EXPECT_EQ (AnnotationModel::findInstance (model.measurements, first, firstSerial), first);
    EXPECT_EQ (AnnotationModel::findInstance (model.measurements, second, secondSerial), second);
    EXPECT_EQ (AnnotationModel::findInstance (model.measurements, first, secondSerial), nullptr);
    EXPECT_EQ (AnnotationModel::findInstance (model.measurements, reused, reusedSerial), nullptr);

    CountingListener listener;
    model.addListener (&listener);
    const Measurement outside;
    // A record outside the list, or a stale serial, removes nothing and sends no notification.
    model.removeInstance (model.measurements, &outside, outside.instance.getSerial());
    model.removeInstance (model.measurements, reused, reusedSerial);
    EXPECT_EQ (model.measurements.size(), 3);
    EXPECT_EQ (listener.calls, 0);

    // A matching pointer and serial removes just that record, keeps the rest in order and notifies
    // once.
    model.removeInstance (model.measurements, first, firstSerial);
    ASSERT_EQ (model.measurements.size(), 2);
    EXPECT_EQ (model.measurements[0], second);
    EXPECT_EQ (model.measurements[1], reused);
    EXPECT_EQ (listener.calls, 1);
    model.removeListener (&listener);
}

TEST (AnnotationModel, RemovalNotifiesOnlyWhenSomethingWasRemoved)
{
    AnnotationModel model;
    CountingListener listener;
    model.addListener (&listener);

    auto* stroke = model.strokes.add (new Stroke());
    auto* snapshot = model.snapshots.add (new Snapshot());
    auto* measurement = model.measurements.add (new Measurement());
    const auto strokeId = stroke->id, snapshotId = snapshot->id, measurementId = measurement->id;

    // Fresh random ids match no record, so these removals do nothing and must not notify.
    model.removeStroke (juce::Uuid());
    model.removeSnapshot (juce::Uuid());
    model.removeMeasurement (juce::Uuid());
    EXPECT_EQ (listener.calls, 0);
    EXPECT_EQ (model.strokes.size() + model.snapshots.size() + model.measurements.size(), 3);

    // Each successful removal notifies exactly once.
    model.removeStroke (strokeId);
    EXPECT_EQ (listener.calls, 1);
    model.removeSnapshot (snapshotId);
    EXPECT_EQ (listener.calls, 2);
    model.removeMeasurement (measurementId);
    EXPECT_EQ (listener.calls, 3);
    EXPECT_EQ (model.strokes.size() + model.snapshots.size() + model.measurements.size(), 0);
    model.removeListener (&listener);
}

TEST (AnnotationModel, NotifiesListenersInRegistrationOrder)
{
    // Appends its tag to a shared log on each notification, which exposes the call order.
    struct OrderListener : AnnotationModel::Listener
    {
        std::vector<int>& log;
        int tag;
        OrderListener (std::vector<int>& l, int t) : log (l), tag (t) {}
        void annotationModelChanged() override { log.push_back (tag); }
    };

    std::vector<int> log;
    OrderListener a (log, 1), b (log, 2);
    AnnotationModel model;
    model.addListener (&a);
    model.addListener (&b);
    // Both listeners are called in the order they were added; once a is removed only b hears the
    // second call, giving 1, 2, 2.
    model.notifyListeners();
    model.removeListener (&a);
    model.notifyListeners();
    EXPECT_EQ (log, (std::vector<int> { 1, 2, 2 }));
    model.removeListener (&b);
}
