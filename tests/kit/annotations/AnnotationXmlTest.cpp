/*
 * Checks that the annotation model's toXml and fromXml carry every record kind and field through a
 * round trip, write fixed element and attribute names in a fixed order, and read hand-written or
 * damaged documents without failing. A bad document is handled by taking defaults, holding values
 * to ranges or dropping records. fill builds a model with most fields off their defaults, the
 * expectSame overloads compare records field by field, and read parses text into a model.
 * floatsToBase64 and floatsFromBase64 are checked directly, including byte counts their text
 * cannot carry. A table-driven test closes the file: it reads number texts through four record
 * kinds and compares the results with the framework's own text-to-double conversion.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <vector>
#include "kit/annotations/AnnotationModel.h"
#include "kit/annotations/AnnotationNumerics.h"
#include "kit/annotations/AnnotationXml.h"

namespace
{
    using PointArray = juce::Array<juce::Point<float>>;

    // Counts change notifications; each fromXml call is expected to send exactly one.
    struct CountingListener : AnnotationModel::Listener
    {
        int calls = 0;
        void annotationModelChanged() override { ++calls; }
    };

    // Text that is not XML fails the current test here and still yields null, which callers check
    // before reading.
    std::unique_ptr<juce::XmlElement> parse (const char* text)
    {
        auto xml = juce::parseXML (juce::String (text));
        EXPECT_NE (xml, nullptr) << text;
        return xml;
    }

    // Reads a hand-written document into a fresh model.
    void read (AnnotationModel& model, const char* text)
    {
        // fromXml replaces the whole document, so reading into a model that already holds records
        // leaves only what the text describes.
        if (auto xml = parse (text))
            model.fromXml (*xml);
    }

    // Attribute names in the order the element holds them, so the writer's order is checked as
    // well as its set of names.
    juce::StringArray attributeNames (const juce::XmlElement& e)
    {
        juce::StringArray names;
        for (int i = 0; i < e.getNumAttributes(); ++i)
            names.add (e.getAttributeName (i));
        return names;
    }

    // Builds a point array from a brace list, for comparing point arrays directly.
    PointArray pts (std::initializer_list<juce::Point<float>> list)  { return PointArray (list); }

    //------------------------------------------------------------------------------
    void expectSame (const Measurement& a, const Measurement& b)
    {
        // Compares every field a measurement stores, the id included.
        EXPECT_EQ (a.id, b.id);
        EXPECT_EQ (a.freq, b.freq);
        EXPECT_EQ (a.note, b.note);
        EXPECT_EQ (a.colour, b.colour);
        EXPECT_EQ (a.timeline, b.timeline);
        EXPECT_EQ (a.visible, b.visible);
        EXPECT_EQ (a.labelVisible, b.labelVisible);
    }

    void expectSame (const Band& a, const Band& b)
    {
        EXPECT_EQ (a.id, b.id);
        EXPECT_EQ (a.type, b.type);
        EXPECT_EQ (a.value1, b.value1);
        EXPECT_EQ (a.value2, b.value2);
        EXPECT_EQ (a.note, b.note);
        EXPECT_EQ (a.timeline, b.timeline);
        EXPECT_EQ (a.colour, b.colour);
    }

    // A modification is kept only beside a band with its bandId, so the bandId must round-trip as
    // well as the id.
    void expectSame (const Modification& a, const Modification& b)
    {
        EXPECT_EQ (a.id, b.id);
        EXPECT_EQ (a.bandId, b.bandId);
        EXPECT_EQ (a.delta, b.delta);
        EXPECT_EQ (a.nearIsValue1, b.nearIsValue1);
        EXPECT_EQ (a.nearText, b.nearText);
        EXPECT_EQ (a.farText, b.farText);
    }

    // Everything a stroke stores in the document; the frozen arrays are checked by the caller.
    void expectSameStoredStroke (const Stroke& a, const Stroke& b)
    {
        EXPECT_EQ (a.points, b.points);
        EXPECT_EQ (a.caps, b.caps);
        EXPECT_EQ (a.timeline, b.timeline);
        EXPECT_EQ (a.note, b.note);
        EXPECT_EQ (a.colour, b.colour);
        EXPECT_EQ (a.visible, b.visible);
        EXPECT_EQ (a.drawingMode, b.drawingMode);
    }

    void expectSame (const Stroke& a, const Stroke& b)
    {
        expectSameStoredStroke (a, b);
        EXPECT_EQ (a.id, b.id);
        EXPECT_EQ (a.completed, b.completed);
        EXPECT_EQ (a.labelVisible, b.labelVisible);
        EXPECT_EQ (a.sourcePoints, b.sourcePoints);
        EXPECT_EQ (a.sourceCaps, b.sourceCaps);
        EXPECT_EQ (a.pointScale, b.pointScale);
        // A top-level stroke read back has no frozen arrays; only strokes inside a snapshot store
        // them.
        EXPECT_TRUE (b.frozenDrUpper.isEmpty() && b.frozenDrLower.isEmpty() && b.frozenLevelEdge.isEmpty());
    }

    void expectSame (const SnapshotMeter& a, const SnapshotMeter& b)
    {
        EXPECT_EQ (a.freq, b.freq);
        EXPECT_EQ (a.level, b.level);
        EXPECT_EQ (a.drMin, b.drMin);
        EXPECT_EQ (a.drMax, b.drMax);
        EXPECT_EQ (a.note, b.note);
        EXPECT_EQ (a.colour, b.colour);
        EXPECT_EQ (a.visible, b.visible);
    }

    void expectSame (const Snapshot& a, const Snapshot& b)
    {
        EXPECT_EQ (a.id, b.id);
        EXPECT_EQ (a.fftMagnitudes, b.fftMagnitudes);
        EXPECT_EQ (a.bandMagnitudes, b.bandMagnitudes);
        EXPECT_EQ (a.bandDrMin, b.bandDrMin);
        EXPECT_EQ (a.bandCount, b.bandCount);
        EXPECT_EQ (a.sampleRate, b.sampleRate);
        EXPECT_EQ (a.fftSize, b.fftSize);
        EXPECT_EQ (a.source, b.source);
        EXPECT_EQ (a.timeline, b.timeline);
        EXPECT_EQ (a.note, b.note);
        EXPECT_EQ (a.visible, b.visible);
        EXPECT_EQ (a.fftLayerVisible, b.fftLayerVisible);
        EXPECT_EQ (a.rtaLayerVisible, b.rtaLayerVisible);
        EXPECT_EQ (a.opacity, b.opacity);
        EXPECT_EQ (a.colour, b.colour);

        // The ASSERT stops before indexing when the counts differ.
        ASSERT_EQ (a.meters.size(), b.meters.size());
        for (int i = 0; i < a.meters.size(); ++i)
            expectSame (a.meters.getReference (i), b.meters.getReference (i));

        ASSERT_EQ (a.strokes.size(), b.strokes.size());
        for (int i = 0; i < a.strokes.size(); ++i)
        {
            const auto& written = a.strokes.getReference (i);
            const auto& back = b.strokes.getReference (i);
            expectSameStoredStroke (written, back);
            EXPECT_EQ (written.frozenDrUpper, back.frozenDrUpper);
            EXPECT_EQ (written.frozenDrLower, back.frozenDrLower);
            EXPECT_EQ (written.frozenLevelEdge, back.frozenLevelEdge);

            // What a snapshot stroke does not store comes back fixed.
            EXPECT_NE (back.id, written.id);
            EXPECT_TRUE (back.completed);
            EXPECT_TRUE (back.labelVisible);
            // Each snapshot stroke read back gets point scale 4 and uses its points as its source,
            // whatever was written.
            EXPECT_EQ (back.pointScale, 4);
            EXPECT_EQ (back.sourcePoints, back.points);
            EXPECT_EQ (back.sourceCaps, back.caps);
        }
    }

    // Needs an expectSame overload for Record; the counts are asserted first so the indexing stays
    // in range.
    template <typename Record>
    void expectSameArrays (const juce::OwnedArray<Record>& a, const juce::OwnedArray<Record>& b)
    {
        ASSERT_EQ (a.size(), b.size());
        for (int i = 0; i < a.size(); ++i)
            expectSame (*a[i], *b[i]);
    }

    //------------------------------------------------------------------------------
    // A document with every record kind, most fields away from their defaults.
    void fill (AnnotationModel& model)
    {
        // Both flags default to true, as the cleared document shows, so false checks that they are
        // written and read.
        model.snapshotsVisible = false;
        model.layersVisible = false;

        // The first measurement moves every field off its default; the second keeps the defaults,
        // which the writer leaves out.
        auto* m = model.measurements.add (new Measurement());
        m->freq = 1234.5678f;
        // Angle brackets, an ampersand and quotes must survive XML escaping both ways.
        m->note = "Resonance <here> & \"there\"";
        // An alpha below ff checks that the alpha byte is written and read.
        m->colour = juce::Colour (0x80a1b2c3);
        m->timeline = 12.25;
        m->visible = false;
        m->labelVisible = false;
        model.measurements.add (new Measurement());

        auto* band = model.bands.add (new Band());
        band->type = Band::Type::volume;
        band->value1 = -3.5f;
        band->value2 = -60.125f;
        band->note = "floor";
        // A timeline of 0 differs from the default of -1, so it is written.
        band->timeline = 0.0;
        band->colour = juce::Colour (0xff123456);
        model.bands.add (new Band());

        auto* mod = model.modifications.add (new Modification());
        // The reader keeps a modification only when a band with its bandId came earlier in the
        // document.
        mod->bandId = band->id;
        mod->delta = -1.75f;
        mod->nearIsValue1 = false;
        mod->nearText = "-1.75 dB";
        mod->farText = "+56 dB";

        auto* drawn = model.strokes.add (new Stroke());
        // With pointScale 5, applyPointScale resamples these three source points; the writer test
        // finds six displayed points.
        drawn->sourcePoints = pts ({ { 40.0f, -30.0f }, { 400.0f, -10.0f }, { 4000.0f, -50.0f } });
        drawn->sourceCaps = { -20.0f, -5.0f, -45.0f };
        drawn->pointScale = 5;
        drawn->drawingMode = 3;
        drawn->completed = true;
        drawn->labelVisible = false;
        drawn->visible = false;
        drawn->note = "sweep";
        drawn->timeline = 3.5;
        drawn->colour = juce::Colour (0xff6bcb77);
        applyPointScale (*drawn, 0);

        auto* plain = model.strokes.add (new Stroke());
        plain->sourcePoints = pts ({ { 100.0f, -1.0f }, { 200.0f, -2.0f } });
        plain->sourceCaps = { -1.0f, -2.0f };
        // At the default scale the displayed points match the source, so the writer stores only
        // those.
        applyPointScale (*plain, 0);

        auto* snap = model.snapshots.add (new Snapshot());
        snap->fftMagnitudes = { -90.0f, -60.5f, -3.25f, 0.0f };
        snap->bandMagnitudes = { -10.0f, -20.0f };
        snap->bandDrMin = { -30.0f, -40.0f };
        snap->bandCount = 2;
        snap->sampleRate = 48000.0;
        snap->fftSize = 4096;
        snap->source = SnapshotSource::side;
        snap->timeline = 99.0;
        snap->note = "take 2";
        snap->visible = false;
        snap->fftLayerVisible = false;
        snap->rtaLayerVisible = false;
        // This lies within the 0 to 5 range the reader holds opacity to, so it comes back
        // unchanged.
        snap->opacity = 4;
        snap->colour = juce::Colour (0xffa78bfa);

        SnapshotMeter meter;
        meter.freq = 63.0f;
        meter.level = -12.0f;
        meter.drMin = -30.0f;
        meter.drMax = -6.0f;
        meter.note = "kick";
        meter.colour = juce::Colour (0xffff8c42);
        meter.visible = false;
        snap->meters.add (meter);
        // A default meter beside a full one checks that defaults round-trip too.
        snap->meters.add (SnapshotMeter());

        // A snapshot stroke stores its frozen arrays but not its id; frozenDrLower stays empty
        // here yet is still among the written attributes.
        Stroke frozen;
        frozen.points = pts ({ { 50.0f, -40.0f }, { 500.0f, -20.0f } });
        frozen.caps = { -35.0f, -15.0f };
        frozen.note = "frozen";
        frozen.colour = juce::Colour (0xff38bdf8);
        frozen.timeline = 1.0;
        frozen.drawingMode = 2;
        frozen.frozenDrUpper = { -30.0f, -10.0f };
        frozen.frozenLevelEdge = { -45.0f };
        snap->strokes.add (frozen);

        // Hidden and otherwise default, so only note, colour and visible are written for it.
        Stroke hidden;
        hidden.points = pts ({ { 60.0f, -40.0f }, { 600.0f, -20.0f }, { 6000.0f, -10.0f } });
        hidden.caps = { -1.0f, -2.0f, -3.0f };
        hidden.visible = false;
        snap->strokes.add (hidden);

        // Only a meter: no capture data, but a child keeps it.
        model.snapshots.add (new Snapshot())->meters.add (SnapshotMeter());
    }
}

//==============================================================================
TEST (AnnotationXml, RoundTripKeepsEveryField)
{
    AnnotationModel written;
    fill (written);
    const auto xml = written.toXml();

    AnnotationModel back;
    CountingListener listener;
    back.addListener (&listener);
    back.fromXml (*xml);
    back.removeListener (&listener);

    // One notification for the whole read, not one per record.
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FALSE (back.snapshotsVisible);
    EXPECT_FALSE (back.layersVisible);
    expectSameArrays (written.measurements, back.measurements);
    expectSameArrays (written.bands, back.bands);
    expectSameArrays (written.modifications, back.modifications);
    expectSameArrays (written.strokes, back.strokes);
    expectSameArrays (written.snapshots, back.snapshots);

    // Writing what was read gives the same tree, apart from the fresh ids of snapshot strokes,
    // which are not stored.
    EXPECT_TRUE (back.toXml()->isEquivalentTo (xml.get(), false));
}

TEST (AnnotationXml, WriterUsesTheDocumentNamesInOrder)
{
    AnnotationModel model;
    fill (model);
    const auto xml = model.toXml();

    // The root holds version and the two flags only, in that order; booleans are written as 0 or
    // 1.
    EXPECT_EQ (xml->getTagName(), "Annotations");
    EXPECT_EQ (attributeNames (*xml), juce::StringArray ({ "version", "snapshotsVisible", "layersVisible" }));
    EXPECT_EQ (xml->getStringAttribute ("version"), "6");
    EXPECT_EQ (xml->getStringAttribute ("snapshotsVisible"), "0");

    juce::StringArray tags;
    for (auto* child : xml->getChildIterator())
        tags.add (child->getTagName());
    // Records are grouped by kind, each kind in array order: measurements, bands, modifications,
    // strokes, snapshots.
    EXPECT_EQ (tags, juce::StringArray ({ "Measurement", "Measurement", "Band", "Band", "Modification",
                                          "Stroke", "Stroke", "Snapshot", "Snapshot" }));

    // Children 1, 3, 6 and 8 hold defaults and show what is written anyway: id and note, colour
    // except on a snapshot, a band's type and values, and a snapshot's bandCount, sampleRate and
    // fftSize.
    struct Expected { int child; juce::StringArray names; };
    const Expected cases[] = {
        { 0, { "id", "freq", "note", "colour", "timeline", "visible", "labelVisible" } },
        { 1, { "id", "freq", "note", "colour" } },
        { 2, { "id", "type", "value1", "value2", "note", "colour", "timeline" } },
        { 3, { "id", "type", "value1", "value2", "note", "colour" } },
        { 4, { "id", "bandId", "delta", "nearIsValue1", "nearText", "farText" } },
        { 5, { "id", "note", "colour", "timeline", "completed", "visible", "labelVisible", "pointScale", "drawingMode" } },
        { 6, { "id", "note", "colour" } },
        { 7, { "id", "bandCount", "sampleRate", "fftSize", "note", "source", "timeline", "visible", "fftLayerVisible",
               "rtaLayerVisible", "opacity", "colour", "fftMagnitudes", "bandMagnitudes", "bandDrMin" } },
        { 8, { "id", "bandCount", "sampleRate", "fftSize", "note" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (attributeNames (*xml->getChildElement (c.child)), c.names) << c.child;

    const auto& measurement = *xml->getChildElement (0);
    EXPECT_EQ (measurement.getStringAttribute ("id"), model.measurements[0]->id.toString());
    // The Uuid text is 32 hex digits with no separators.
    EXPECT_EQ (measurement.getStringAttribute ("id").length(), 32);
    // Colours are ARGB hex, alpha first, with no leading #.
    EXPECT_EQ (measurement.getStringAttribute ("colour"), "80a1b2c3");
    EXPECT_EQ (measurement.getStringAttribute ("visible"), "0");
    // The band type is written as text; a default band is a frequency band.
    EXPECT_EQ (xml->getChildElement (2)->getStringAttribute ("type"), "volume");
    EXPECT_EQ (xml->getChildElement (3)->getStringAttribute ("type"), "frequency");
    EXPECT_EQ (xml->getChildElement (4)->getStringAttribute ("nearIsValue1"), "0");
    EXPECT_EQ (xml->getChildElement (5)->getStringAttribute ("completed"), "1");
    EXPECT_EQ (xml->getChildElement (7)->getStringAttribute ("source"), "side");

    // The drawn stroke was resampled, so its source is stored; the plain one shows its source.
    const auto& drawn = *xml->getChildElement (5);
    // The six displayed SP children come first, then three SS children holding the source points.
    EXPECT_EQ (drawn.getNumChildElements(), 6 + 3);
    EXPECT_EQ (drawn.getChildElement (0)->getTagName(), "SP");
    // Each point element carries its frequency, level and cap.
    EXPECT_EQ (attributeNames (*drawn.getChildElement (0)), juce::StringArray ({ "freq", "dB", "cap" }));
    EXPECT_EQ (drawn.getChildElement (6)->getTagName(), "SS");
    // The plain stroke's points equal its source, so no SS children are written for it.
    EXPECT_EQ (xml->getChildElement (6)->getNumChildElements(), 2);

    const auto& snapshot = *xml->getChildElement (7);
    // Inside a snapshot, meters (M) come before strokes (S).
    ASSERT_EQ (snapshot.getNumChildElements(), 4);
    EXPECT_EQ (snapshot.getChildElement (0)->getTagName(), "M");
    EXPECT_EQ (attributeNames (*snapshot.getChildElement (0)),
               juce::StringArray ({ "freq", "level", "drMin", "drMax", "note", "colour", "visible" }));
    EXPECT_EQ (snapshot.getChildElement (2)->getTagName(), "S");
    EXPECT_EQ (attributeNames (*snapshot.getChildElement (2)),
               juce::StringArray ({ "note", "colour", "timeline", "drawingMode", "frozenDrUpper", "frozenDrLower", "frozenLevelEdge" }));
    EXPECT_EQ (snapshot.getChildElement (2)->getChildElement (0)->getTagName(), "SP");
    EXPECT_EQ (attributeNames (*snapshot.getChildElement (3)), juce::StringArray ({ "note", "colour", "visible" }));
}

TEST (AnnotationXml, SnapshotSourceTexts)
{
    // Value 2 writes no source attribute, and a missing attribute reads as mid; 7 and -1 are
    // written as mid.
    const std::pair<int, const char*> written[] = { { 0, "left" }, { 1, "right" }, { 2, nullptr }, { 3, "side" },
                                                     { 4, "stereo" }, { 7, "mid" }, { -1, "mid" } };
    for (auto [value, text] : written)
    {
        AnnotationModel model;
        auto* snap = model.snapshots.add (new Snapshot());
        snap->source = (SnapshotSource) value;
        const auto xml = model.toXml();
        const auto& e = *xml->getChildElement (0);
        EXPECT_EQ (e.hasAttribute ("source"), text != nullptr) << value;
        EXPECT_EQ (e.getStringAttribute ("source"), juce::String (text != nullptr ? text : "")) << value;
    }

    // Only the exact lowercase names match; other case, empty or unknown text reads as mid.
    const std::pair<const char*, SnapshotSource> readBack[] = {
        { "left", SnapshotSource::left }, { "right", SnapshotSource::right }, { "mid", SnapshotSource::mid },
        { "side", SnapshotSource::side }, { "stereo", SnapshotSource::stereo }, { "Stereo", SnapshotSource::mid },
        { "", SnapshotSource::mid }, { "both", SnapshotSource::mid } };

    for (auto [text, expected] : readBack)
    {
        juce::XmlElement root ("Annotations");
        auto* e = root.createNewChildElement ("Snapshot");
        e->setAttribute ("source", text);
        // A one-value fftMagnitudes block keeps the snapshot, which would be dropped with no data
        // and no children.
        e->setAttribute ("fftMagnitudes", floatsToBase64 ({ -1.0f }));
        AnnotationModel model;
        model.fromXml (root);
        ASSERT_EQ (model.snapshots.size(), 1);
        EXPECT_EQ (model.snapshots[0]->source, expected) << text;
    }
}

//==============================================================================
TEST (AnnotationXml, AnyEmptyElementClearsTheDocument)
{
    // The root tag is not checked: any element with no children empties the document.
    for (const char* text : { "<Annotations/>", "<Something version=\"2\"/>" })
    {
        AnnotationModel model;
        fill (model);
        // Undo history and colourCounter are set so that reading can be shown to leave them alone.
        model.undoStates.add (new juce::XmlElement ("Annotations"));
        model.undoPosition = 1;
        model.colourCounter = 7;
        CountingListener listener;
        model.addListener (&listener);
        read (model, text);
        model.removeListener (&listener);

        EXPECT_EQ (listener.calls, 1);
        EXPECT_EQ (model.measurements.size() + model.bands.size() + model.modifications.size()
                       + model.strokes.size() + model.snapshots.size(), 0);
        // Both flags return to their default of true.
        EXPECT_TRUE (model.snapshotsVisible);
        EXPECT_TRUE (model.layersVisible);
        EXPECT_EQ (model.undoStates.size(), 1);
        EXPECT_EQ (model.undoPosition, 1);
        EXPECT_EQ (model.colourCounter, 7);
    }
}

TEST (AnnotationXml, MissingAttributesTakeTheirDefaults)
{
    AnnotationModel model;
    // Every record has no attributes; the snapshot's M child is what keeps it.
    read (model, "<Annotations><Measurement/><Band/><Modification/><Snapshot><M/></Snapshot></Annotations>");

    ASSERT_EQ (model.measurements.size(), 1);
    const auto& m = *model.measurements[0];
    EXPECT_TRUE (m.id.isNull());
    EXPECT_EQ (m.freq, 1000.0f);
    EXPECT_EQ (m.colour.getARGB(), 0xff00c9dbu);
    // A missing timeline reads as -1.
    EXPECT_EQ (m.timeline, -1.0);
    EXPECT_TRUE (m.note.isEmpty() && m.visible && m.labelVisible);

    ASSERT_EQ (model.bands.size(), 1);
    const auto& b = *model.bands[0];
    EXPECT_TRUE (b.id.isNull());
    EXPECT_EQ (b.type, Band::Type::frequency);
    EXPECT_EQ (b.value1, 100.0f);
    EXPECT_EQ (b.value2, 200.0f);
    EXPECT_EQ (b.colour.getARGB(), 0xff00c9dbu);
    EXPECT_EQ (b.timeline, -1.0);

    // Its missing band id is the null id, which the band read before it has too.
    ASSERT_EQ (model.modifications.size(), 1);
    const auto& mod = *model.modifications[0];
    EXPECT_TRUE (mod.id.isNull() && mod.bandId.isNull());
    EXPECT_EQ (mod.delta, 0.0f);
    EXPECT_TRUE (mod.nearIsValue1);
    EXPECT_TRUE (mod.nearText.isEmpty() && mod.farText.isEmpty());

    ASSERT_EQ (model.snapshots.size(), 1);
    const auto& s = *model.snapshots[0];
    EXPECT_TRUE (s.id.isNull());
    EXPECT_EQ (s.bandCount, 0);
    EXPECT_EQ (s.sampleRate, 44100.0);
    EXPECT_EQ (s.fftSize, 32768);
    EXPECT_EQ (s.source, SnapshotSource::mid);
    EXPECT_EQ (s.timeline, -1.0);
    EXPECT_EQ (s.opacity, 0);
    EXPECT_EQ (s.colour.getARGB(), 0xffffffffu);
    EXPECT_TRUE (s.visible && s.fftLayerVisible && s.rtaLayerVisible);
    EXPECT_TRUE (s.fftMagnitudes.isEmpty() && s.bandMagnitudes.isEmpty() && s.bandDrMin.isEmpty());
    ASSERT_EQ (s.meters.size(), 1);
    const auto& meter = s.meters.getReference (0);
    EXPECT_EQ (meter.freq, 1000.0f);
    EXPECT_EQ (meter.level, 0.0f);
    EXPECT_EQ (meter.drMin, 0.0f);
    EXPECT_EQ (meter.drMax, 0.0f);
    EXPECT_EQ (meter.colour.getARGB(), 0xff00c9dbu);
    EXPECT_TRUE (meter.visible);
}

TEST (AnnotationXml, TagsMatchInAnyCaseAndUnknownTagsAreSkipped)
{
    AnnotationModel model;
    // Element tags match in any case, while attribute names must match exactly; Marker and Point
    // are not known tags and are skipped.
    read (model, "<annotations>"
                 "<measurement freq=\"50\"/>"
                 "<Measurement Freq=\"60\"/>"
                 "<Marker freq=\"70\"/>"
                 "<STROKE><sp freq=\"100\" dB=\"-1\"/><Sp freq=\"200\" dB=\"-2\"/><Point freq=\"300\" dB=\"-3\"/></STROKE>"
                 "</annotations>");

    ASSERT_EQ (model.measurements.size(), 2);
    EXPECT_EQ (model.measurements[0]->freq, 50.0f);
    EXPECT_TRUE (model.measurements[0]->id.isNull());
    EXPECT_EQ (model.measurements[1]->freq, 1000.0f); // attribute names are exact
    ASSERT_EQ (model.strokes.size(), 1);
    EXPECT_EQ (model.strokes[0]->points.size(), 2);
}

TEST (AnnotationXml, EnumerationTextsAndLimitsWhenRead)
{
    AnnotationModel model;
    // snapshotsOpacity on the root serves snapshots that have no opacity of their own; "no" reads
    // false, and " yes" with a leading space reads true.
    read (model, "<Annotations snapshotsOpacity=\"3\" snapshotsVisible=\"no\" layersVisible=\" yes\">"
                 "<Band type=\"volume\"/><Band type=\"Volume\"/><Band type=\"level\"/>"
                 "<Snapshot opacity=\"9\"><M/></Snapshot>"
                 "<Snapshot opacity=\"-2\"><M/></Snapshot>"
                 "<Snapshot><M/></Snapshot>"
                 "<Snapshot fftSize=\"-7\" bandCount=\"999\" colour=\"\"><M/></Snapshot>"
                 "<Stroke pointScale=\"42\" drawingMode=\"-5\"><SP freq=\"1\" dB=\"2\"/><SP freq=\"3\" dB=\"4\"/></Stroke>"
                 "</Annotations>");

    EXPECT_FALSE (model.snapshotsVisible);
    EXPECT_TRUE (model.layersVisible);
    ASSERT_EQ (model.bands.size(), 3);
    // Only the exact text volume gives a volume band; Volume and level read as frequency.
    EXPECT_EQ (model.bands[0]->type, Band::Type::volume);
    EXPECT_EQ (model.bands[1]->type, Band::Type::frequency);
    EXPECT_EQ (model.bands[2]->type, Band::Type::frequency);

    ASSERT_EQ (model.snapshots.size(), 4);
    // Opacity is held to 0..5: 9 gives 5, -2 gives 0, and the snapshot with none takes the root's
    // 3.
    EXPECT_EQ (model.snapshots[0]->opacity, 5);
    EXPECT_EQ (model.snapshots[1]->opacity, 0);
    EXPECT_EQ (model.snapshots[2]->opacity, 3);
    EXPECT_EQ (model.snapshots[3]->fftSize, -7);      // stored as read; users limit it
    EXPECT_EQ (model.snapshots[3]->bandCount, 999);
    EXPECT_EQ (model.snapshots[3]->colour.getARGB(), 0u); // present but empty

    // The root's default opacity is written on the snapshot from then on.
    const auto xml = model.toXml();
    // The root opacity is not written back; the third snapshot now carries its 3 itself.
    EXPECT_FALSE (xml->hasAttribute ("snapshotsOpacity"));
    EXPECT_EQ (xml->getChildByName ("Snapshot")->getNextElement()->getNextElement()->getStringAttribute ("opacity"), "3");

    ASSERT_EQ (model.strokes.size(), 1); // a scale past the table is read as is, and used as its last row
    EXPECT_EQ (model.strokes[0]->pointScale, 42);
    EXPECT_EQ (model.strokes[0]->drawingMode, -5);
}

TEST (AnnotationXml, ModificationsNeedAnEarlierBand)
{
    // A default-constructed juce::Uuid is a fresh random id, not the null one.
    const juce::Uuid bandId;
    // 01 comes before the band, 03 has no bandId and 04 names no band that exists, so only 02 is
    // kept.
    const auto doc = juce::String ("<Annotations>"
                                   "<Modification id=\"01\" bandId=\"#\"/>"
                                   "<Band id=\"#\"/>"
                                   "<Modification id=\"02\" bandId=\"#\"/>"
                                   "<Modification id=\"03\"/>"
                                   "<Modification id=\"04\" bandId=\"00ff\"/>"
                                   "</Annotations>").replace ("#", bandId.toString());
    AnnotationModel model;
    model.fromXml (*parse (doc.toRawUTF8()));

    ASSERT_EQ (model.bands.size(), 1);
    EXPECT_EQ (model.bands[0]->id, bandId);
    ASSERT_EQ (model.modifications.size(), 1);
    EXPECT_EQ (model.modifications[0]->bandId, bandId);
    EXPECT_EQ (model.modifications[0]->id, juce::Uuid ("02"));

    // Without an id attribute a modification stays only beside a band that has the null id.
    read (model, "<Annotations><Band/><Modification/></Annotations>");
    EXPECT_EQ (model.modifications.size(), 1);
}

TEST (AnnotationXml, StrokesNeedTwoPoints)
{
    AnnotationModel model;
    // Stroke 1 has one point, stroke 4 none, and stroke 3 with pointScale 9 holds only source
    // points; each is dropped, as is the one-point stroke inside the snapshot.
    read (model, "<Annotations>"
                 "<Stroke id=\"1\"><SP freq=\"100\" dB=\"-1\"/></Stroke>"
                 "<Stroke id=\"2\"><SS freq=\"100\" dB=\"-1\" cap=\"-9\"/><SS freq=\"200\" dB=\"-2\"/></Stroke>"
                 "<Stroke id=\"3\" pointScale=\"9\"><SS freq=\"100\" dB=\"-1\"/><SS freq=\"200\" dB=\"-2\"/></Stroke>"
                 "<Stroke id=\"4\"/>"
                 "<Stroke id=\"5\"><SP freq=\"300\" dB=\"-6\"/><SP freq=\"400\" dB=\"-8\" cap=\"1.5\"/></Stroke>"
                 "<Snapshot><S><SP freq=\"1\" dB=\"1\"/></S><S><SP freq=\"1\" dB=\"1\"/><SP freq=\"2\" dB=\"2\"/></S></Snapshot>"
                 "</Annotations>");

    ASSERT_EQ (model.strokes.size(), 2);
    const auto& fromSource = *model.strokes[0];
    EXPECT_EQ (fromSource.id, juce::Uuid ("2"));
    EXPECT_EQ (fromSource.points, pts ({ { 100.0f, -1.0f }, { 200.0f, -2.0f } }));
    // The second SS has no cap, so its cap is its level, -2.
    EXPECT_EQ (fromSource.caps, (juce::Array<float> { -9.0f, -2.0f }));
    // At the default scale the displayed points equal the source read from SS.
    EXPECT_EQ (fromSource.sourcePoints, fromSource.points);

    // Without "SS" the displayed points are the source; a missing cap is the point's level.
    const auto& displayed = *model.strokes[1];
    EXPECT_EQ (displayed.sourcePoints, pts ({ { 300.0f, -6.0f }, { 400.0f, -8.0f } }));
    // The first SP has no cap and takes its level, -6.
    EXPECT_EQ (displayed.sourceCaps, (juce::Array<float> { -6.0f, 1.5f }));
    EXPECT_EQ (displayed.caps, displayed.sourceCaps);

    ASSERT_EQ (model.snapshots.size(), 1);
    ASSERT_EQ (model.snapshots[0]->strokes.size(), 1);
    EXPECT_EQ (model.snapshots[0]->strokes[0].points.size(), 2);
}

TEST (AnnotationXml, SnapshotsNeedDataOrChildren)
{
    AnnotationModel model;
    const auto block = floatsToBase64 ({ -6.0f });
    // Each snapshot has a note, so the kept ones can be named.
    const auto doc = juce::String ("<Annotations>"
                                   "<Snapshot note=\"empty\"/>"
                                   "<Snapshot note=\"fft\" fftMagnitudes=\"#\"/>"
                                   "<Snapshot note=\"bands\" bandMagnitudes=\"#\"/>"
                                   "<Snapshot note=\"range only\" bandDrMin=\"#\"/>"
                                   "<Snapshot note=\"text\">words</Snapshot>"
                                   "<Snapshot note=\"unknown child\"><X/></Snapshot>"
                                   "<Snapshot note=\"bad block\" fftMagnitudes=\"12\"/>"
                                   "</Annotations>").replace ("#", block);
    model.fromXml (*parse (doc.toRawUTF8()));

    juce::StringArray notes;
    for (auto* s : model.snapshots)
        notes.add (s->note);
    // The empty, range-only and bad-block snapshots are dropped: bandDrMin alone is not capture
    // data, and a block that is not valid counts as none; text content counts as a child.
    EXPECT_EQ (notes, juce::StringArray ({ "fft", "bands", "text", "unknown child" }));
    EXPECT_EQ (model.snapshots[0]->fftMagnitudes, juce::Array<float> { -6.0f });
}

TEST (AnnotationXml, ColoursKeepLowAlpha)
{
    AnnotationModel model;
    // The low alpha checks that a leading zero is not written; the zero colour checks that a
    // stored 0 survives.
    model.measurements.add (new Measurement())->colour = juce::Colour (0x0f123456);
    model.measurements.add (new Measurement())->colour = juce::Colour (0x00000000);
    const auto xml = model.toXml();
    // Hex without leading zeros, so only seven digits here.
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("colour"), "f123456");

    AnnotationModel back;
    back.fromXml (*xml);
    EXPECT_EQ (back.measurements[0]->colour.getARGB(), 0x0f123456u);
    EXPECT_EQ (back.measurements[1]->colour.getARGB(), 0u);

    // An empty colour reads as 0, and the non-hex characters in the stroke's colour are skipped,
    // giving ff00ff00; its two empty SP children still make two points.
    read (back, "<Annotations><Measurement colour=\"\"/><Stroke colour=\"#ff-00-ff-00\"><SP/><SP/></Stroke></Annotations>");
    EXPECT_EQ (back.measurements[0]->colour.getARGB(), 0u);
    EXPECT_EQ (back.strokes[0]->colour.getARGB(), 0xff00ff00u);
}

//==============================================================================
TEST (AnnotationXml, FloatArraysUseJuceBase64OfLittleEndianBytes)
{
    // 1, -2.5 and 1000 as IEEE-754 single precision, least significant byte first.
    const unsigned char bytes[] = { 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x20, 0xc0, 0x00, 0x00, 0x7a, 0x44 };
    // The juce::MemoryBlock base64 text is the byte count, a dot, then the characters; 12 bytes
    // make three floats.
    const auto reference = juce::MemoryBlock (bytes, sizeof (bytes)).toBase64Encoding();
    const juce::Array<float> values { 1.0f, -2.5f, 1000.0f };

    EXPECT_TRUE (reference.startsWith ("12."));
    EXPECT_EQ (floatsToBase64 (values), reference);
    EXPECT_EQ (floatsFromBase64 (reference), values);
    // An empty array is a count of 0 followed by no characters.
    EXPECT_EQ (floatsToBase64 ({}), "0.");
    EXPECT_TRUE (floatsFromBase64 ("0.").isEmpty());

    AnnotationModel model;
    model.snapshots.add (new Snapshot())->fftMagnitudes = values;
    EXPECT_EQ (model.toXml()->getChildElement (0)->getStringAttribute ("fftMagnitudes"), reference);

    // A large array survives exactly, bit patterns included.
    juce::Array<float> many;
    for (int i = 0; i < 5000; ++i)
        many.add ((float) std::sin (i * 0.01) * 100.0f - 50.0f);
    // Negative infinity and the smallest denormal check bit patterns at the edges, not just
    // ordinary values.
    many.add (-std::numeric_limits<float>::infinity());
    many.add (std::numeric_limits<float>::denorm_min());
    const auto decoded = floatsFromBase64 (floatsToBase64 (many));
    ASSERT_EQ (decoded.size(), many.size());
    // memcmp compares raw bytes, so any changed bit pattern fails.
    EXPECT_EQ (std::memcmp (decoded.begin(), many.begin(), (size_t) many.size() * sizeof (float)), 0);
}

TEST (AnnotationXml, FloatArraysKeepOnlyWholeValues)
{
    // Ten zeroed bytes hold two whole floats (bytes 0-3 and 4-7) and two leftover bytes; setting
    // bytes 6 and 7 makes the second float 1, and the leftovers are dropped.
    juce::MemoryBlock tenBytes (10, true);
    tenBytes[6] = (char) 0x80;
    tenBytes[7] = (char) 0x3f;
    EXPECT_EQ (floatsFromBase64 (tenBytes.toBase64Encoding()), (juce::Array<float> { 0.0f, 1.0f }));

    // Three bytes make no whole float; an empty text, and one with no count and dot, also read as
    // nothing.
    EXPECT_TRUE (floatsFromBase64 (juce::MemoryBlock (3, true).toBase64Encoding()).isEmpty());
    EXPECT_TRUE (floatsFromBase64 ("").isEmpty());
    EXPECT_TRUE (floatsFromBase64 ("AAAAAAAA").isEmpty());
}

TEST (AnnotationXml, FloatArrayByteCountMustBeCarriedByItsText)
{
    const auto valid = floatsToBase64 ({ 1.0f, 2.0f });
    // The dot and characters of a valid eight-byte text are kept, so only the count changes below.
    const auto payload = valid.fromFirstOccurrenceOf (".", true, false); // ".<characters>"
    ASSERT_EQ (floatsFromBase64 (valid).size(), 2);

    // A count that is negative, not a number, or more than the characters carry never sizes a
    // block: each of these reads as nothing instead of failing an allocation or inventing zeros.
    for (const auto& prefix : { juce::String ("-4"), juce::String ("-2147483648"), juce::String ("4294967292"),
                                juce::String ("99999999999999999999999"), juce::String ("12"),
                                juce::String ("100000000"), juce::String ("8x"), juce::String ("+8"),
                                juce::String ("0x8"), juce::String ("") })
    {
        EXPECT_TRUE (floatsFromBase64 (prefix + payload).isEmpty()) << prefix;
    }

    // A smaller count reads only what it claims.
    EXPECT_EQ (floatsFromBase64 ("4" + payload), juce::Array<float> { 1.0f });
    // Leading spaces before the count are allowed.
    EXPECT_EQ (floatsFromBase64 ("  8" + payload).size(), 2);

    AnnotationModel model;
    // Bad counts inside a document leave those arrays empty; the M child keeps the snapshot so the
    // arrays can be checked.
    read (model, "<Annotations><Snapshot fftMagnitudes=\"-1.AAAA\" bandMagnitudes=\"2000000000.AAAAAAAA\" "
                 "bandDrMin=\"40.AAAA\"><M/></Snapshot></Annotations>");
    ASSERT_EQ (model.snapshots.size(), 1);
    EXPECT_TRUE (model.snapshots[0]->fftMagnitudes.isEmpty());
    EXPECT_TRUE (model.snapshots[0]->bandMagnitudes.isEmpty());
    EXPECT_TRUE (model.snapshots[0]->bandDrMin.isEmpty());
}

TEST (AnnotationXml, ValuesThatAreNotFiniteComeBackAsDefaults)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    AnnotationModel model;
    auto* m = model.measurements.add (new Measurement());
    m->freq = nan;
    m->timeline = std::numeric_limits<double>::infinity();
    auto* b = model.bands.add (new Band());
    b->value1 = inf;
    b->value2 = -inf;
    b->timeline = std::numeric_limits<double>::quiet_NaN();
    auto* mod = model.modifications.add (new Modification());
    // The matching bandId keeps the modification, so its delta can be checked.
    mod->bandId = b->id;
    mod->delta = nan;
    auto* s = model.strokes.add (new Stroke());
    // A bad coordinate becomes 0, not the record default, and a bad cap becomes its point's level,
    // -1 for the first point.
    s->sourcePoints = pts ({ { nan, -1.0f }, { 200.0f, inf } });
    s->sourceCaps = { nan, -3.0f };
    applyPointScale (*s, 0);
    auto* snap = model.snapshots.add (new Snapshot());
    snap->sampleRate = std::numeric_limits<double>::quiet_NaN();
    SnapshotMeter meter;
    meter.freq = inf;
    meter.level = nan;
    meter.drMin = -inf;
    meter.drMax = nan;
    snap->meters.add (meter);

    AnnotationModel back;
    back.fromXml (*model.toXml());

    EXPECT_EQ (back.measurements[0]->freq, 1000.0f);
    EXPECT_EQ (back.measurements[0]->timeline, -1.0);
    EXPECT_EQ (back.bands[0]->value1, 100.0f);
    EXPECT_EQ (back.bands[0]->value2, 200.0f);
    EXPECT_EQ (back.bands[0]->timeline, -1.0);
    ASSERT_EQ (back.modifications.size(), 1);
    EXPECT_EQ (back.modifications[0]->delta, 0.0f);
    ASSERT_EQ (back.strokes.size(), 1);
    EXPECT_EQ (back.strokes[0]->points, pts ({ { 0.0f, -1.0f }, { 200.0f, 0.0f } }));
    EXPECT_EQ (back.strokes[0]->caps, (juce::Array<float> { -1.0f, -3.0f }));
    EXPECT_EQ (back.snapshots[0]->sampleRate, 44100.0);
    const auto& meterBack = back.snapshots[0]->meters.getReference (0);
    EXPECT_EQ (meterBack.freq, 1000.0f);
    EXPECT_EQ (meterBack.level, 0.0f);
    EXPECT_EQ (meterBack.drMin, 0.0f);
    EXPECT_EQ (meterBack.drMax, 0.0f);

    // Text that reads as infinity or NaN, or as a number beyond a float, is taken as missing.
    read (back, "<Annotations><Measurement freq=\"inf\" timeline=\"nan\"/><Measurement freq=\"-1e300\"/>"
                "<Band value1=\"NaN\" value2=\"1e39\"/><Snapshot sampleRate=\"-inf\"><M level=\"1e400\"/></Snapshot>"
                "<Stroke><SP freq=\"nan\" dB=\"inf\" cap=\"nan\"/><SP freq=\"5\" dB=\"-5\"/></Stroke></Annotations>");
    // The stroke's NaN freq and infinite dB both become 0, and the NaN cap then takes that level,
    // 0; -1e300 and 1e39 fit a double but not a float, so float fields fall back, while 1e400
    // fails even as a double.
    EXPECT_EQ (back.measurements[0]->freq, 1000.0f);
    EXPECT_EQ (back.measurements[0]->timeline, -1.0);
    EXPECT_EQ (back.measurements[1]->freq, 1000.0f);
    EXPECT_EQ (back.bands[0]->value1, 100.0f);
    EXPECT_EQ (back.bands[0]->value2, 200.0f);
    EXPECT_EQ (back.snapshots[0]->sampleRate, 44100.0);
    EXPECT_EQ (back.snapshots[0]->meters[0].level, 0.0f);
    EXPECT_EQ (back.strokes[0]->points[0], juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (back.strokes[0]->caps[0], 0.0f);
}

TEST (AnnotationXml, IntegersBeyondTheirRangeAreHeldAtTheEnds)
{
    AnnotationModel model;
    // Integers are held at the int limits; text after the digits is ignored (12abc is 12) and
    // leading spaces are allowed. Opacity is then held to 0..5, so the root's int minimum gives 0
    // and 4294967297 gives 5.
    read (model, "<Annotations snapshotsOpacity=\"-2147483648\">"
                 "<Snapshot fftSize=\"-2147483648\" bandCount=\"99999999999\"><M/></Snapshot>"
                 "<Snapshot fftSize=\" -99999999999999999999\" bandCount=\"12abc\" opacity=\"4294967297\"><M/></Snapshot>"
                 "<Stroke pointScale=\"-2147483649\" drawingMode=\"2147483647\"><SP/><SP freq=\"1\"/></Stroke>"
                 "</Annotations>");

    ASSERT_EQ (model.snapshots.size(), 2);
    EXPECT_EQ (model.snapshots[0]->fftSize, std::numeric_limits<int>::min());
    EXPECT_EQ (model.snapshots[0]->bandCount, std::numeric_limits<int>::max());
    EXPECT_EQ (model.snapshots[0]->opacity, 0);
    EXPECT_EQ (model.snapshots[1]->fftSize, std::numeric_limits<int>::min());
    EXPECT_EQ (model.snapshots[1]->bandCount, 12);
    EXPECT_EQ (model.snapshots[1]->opacity, 5);
    ASSERT_EQ (model.strokes.size(), 1);
    EXPECT_EQ (model.strokes[0]->pointScale, std::numeric_limits<int>::min());
    EXPECT_EQ (model.strokes[0]->drawingMode, std::numeric_limits<int>::max());
}

namespace
{
    // A number attribute in a document that keeps its record; '#' stands for the attribute's text.
    struct NumberAttribute
    {
        // A document with '#' where the number text goes.
        const char* document;
        // Whether the field is a float, which narrows the range of values kept.
        bool isFloat;
        // The field's default, expected whenever the text is not kept.
        double fallback;
        // Reads the field from the first record kept, or nothing when none was kept.
        std::function<std::optional<double> (const AnnotationModel&)> field;
    };

    // The field of the first record the reader kept, or nothing when it kept none.
    template <typename Record, typename Field>
    std::optional<double> inFirstRecord (const juce::OwnedArray<Record>& records, Field Record::* field)
    {
        // No kept record gives an empty optional, which the caller's ASSERT reports instead of
        // indexing an empty array.
        if (records.isEmpty())
            return {};

        // Reads the field through a pointer to member and widens it to double.
        return (double) (records[0]->*field);
    }

    // A float field keeps a finite value within a float's range, narrowed; a double field keeps
    // any finite value; anything else falls back.
    double kept (const NumberAttribute& attribute, double value)
    {
        // For example, 1e39 is finite but beyond a float's max, so a float field falls back while
        // a double field keeps 1e39; -3.5e38 behaves the same way.
        if (! std::isfinite (value) || (attribute.isFloat && std::abs (value) > std::numeric_limits<float>::max()))
            return attribute.fallback;

        // Float fields are compared with the narrowed value, so 0.000001 is expected as the
        // nearest float.
        return attribute.isFloat ? (double) (float) value : value;
    }
}

TEST (AnnotationXml, NumbersReadAsTheFrameworkReadsThemAndHugeExponentsAsInfinityOrZero)
{
    const std::vector<NumberAttribute> attributes {
        { "<Annotations><Measurement freq='#'/></Annotations>", true, 1000.0,
          [] (const AnnotationModel& m) { return inFirstRecord (m.measurements, &Measurement::freq); } },
        { "<Annotations><Band value1='#'/></Annotations>", true, 100.0,
          [] (const AnnotationModel& m) { return inFirstRecord (m.bands, &Band::value1); } },
        { "<Annotations><Stroke timeline='#'><SP/><SP freq='1'/></Stroke></Annotations>", false, -1.0,
          [] (const AnnotationModel& m) { return inFirstRecord (m.strokes, &Stroke::timeline); } },
        { "<Annotations><Snapshot sampleRate='#'><M/></Snapshot></Annotations>", false, 44100.0,
          [] (const AnnotationModel& m) { return inFirstRecord (m.snapshots, &Snapshot::sampleRate); } },
    };

    // Texts the framework reads soundly: the reader must give what it gives.
    const juce::StringArray ordinary { "440", "-12.5", "1e3", "2.5E-3", " 7", "+3", ".5", "1.", "1e", "1e-",
                                       "12abc", "0x10", "nan", "-NaN", "-inf", "Infinity", "in", "abc", "",
                                       "-", ".", "--1", "1.2.3", "-0.0", "0.000001", "1e+0000000000000000000005",
                                       "123456789012345678", "1e39", "-3.5e38", "1e-50", "1e308", "1e400" };

    // Texts whose exponent the framework cannot hold, and what they stand for.
    const auto nines = juce::String::repeatedString ("9", 400);
    // 9999 zeros after 1 or after '0.' push the exponent far beyond what the framework holds.
    const auto zeros = juce::String::repeatedString ("0", 9999);
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Worked values: 1e-55555555550 underflows to 0, and its negative form to -0.0; -1 followed by
    // 9999 zeros and e-9999 is exactly -1, since the exponents cancel.
    const std::vector<std::pair<juce::String, double>> huge {
        { "1e55555555550", inf },
        { "-1e55555555550", -inf },
        { "1e-55555555550", 0.0 },
        { "-1e-55555555550", -0.0 },
        { "0e99999999999", 0.0 },
        { "1e" + nines, inf },
        { "-2.5e-" + nines, -0.0 },
        { "1" + zeros, inf },
        { "0." + zeros + "1", 0.0 },
        { "-1" + zeros + "e-9999", -1.0 },
    };

    // Ordinary texts expect exactly what juce::String::getDoubleValue gives, so the reader agrees
    // with the framework wherever the framework is sound.
    std::vector<std::pair<juce::String, double>> cases (huge);
    for (const auto& text : ordinary)
        cases.emplace_back (text, text.getDoubleValue());

    // Each attribute is read once for each case, into a fresh model.
    for (const auto& attribute : attributes)
    {
        for (const auto& [text, value] : cases)
        {
            // Only the first 40 characters go into the trace, since some texts are thousands of
            // characters long.
            SCOPED_TRACE (juce::String (attribute.document) + " with " + text.substring (0, 40));
            AnnotationModel model;
            read (model, juce::String (attribute.document).replace ("#", text).toRawUTF8());

            const auto field = attribute.field (model);
            // Every case must keep its record, whatever the number text.
            ASSERT_TRUE (field.has_value());
            // kept turns infinity or NaN into the fallback and narrows float fields.
            const double expected = kept (attribute, value);
            EXPECT_EQ (*field, expected);
            // signbit tells -0.0 from 0.0, which EXPECT_EQ treats as equal.
            EXPECT_EQ (std::signbit (*field), std::signbit (expected));
        }
    }
}
