/*
 * Converts AnnotationModel to and from an XML tree. toXml writes one child element per record,
 * grouped by kind, and leaves out attributes that hold their reader's default. fromXml clears all
 * five record lists, then reads children in document order. It drops strokes left with fewer than
 * two points, snapshots carrying no data, and modifications whose band was not read before them,
 * and it notifies listeners once at the end. Float arrays travel as base-64 of little-endian IEEE
 * words. Numbers are parsed through UntrustedNumber, and a value that is not finite gets the
 * field's default on both writing and reading.
 */
#include "kit/annotations/AnnotationXml.h"

#include <cmath>
#include <cstring>
#include <limits>
#include "kit/annotations/AnnotationModel.h"
#include "kit/annotations/AnnotationNumerics.h"
#include "settings/UntrustedNumber.h"

//==============================================================================
juce::String floatsToBase64 (const juce::Array<float>& values)
{
    // Four bytes per value. memcpy moves the raw bits without aliasing the float, and
    // swapIfBigEndian stores them little-endian on every host: 1.0f, with bits 0x3f800000, becomes
    // bytes 00 00 80 3f.
    juce::MemoryBlock block ((size_t) values.size() * sizeof (float));
    auto* bytes = static_cast<char*> (block.getData());

    for (int i = 0; i < values.size(); ++i)
    {
        juce::uint32 bits;
        std::memcpy (&bits, values.begin() + i, sizeof (bits));
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (bytes + (size_t) i * sizeof (bits), &bits, sizeof (bits));
    }

    // The encoded text starts with a decimal byte count and a full stop, which floatsFromBase64
    // checks before decoding.
    return block.toBase64Encoding();
}

namespace
{
    // The characters JUCE's base-64 reader turns into six bits each; it skips every other one.
    bool isBase64Character (juce::juce_wchar c)  { return c >= '+' && c <= 'z'; }

    // The byte count before the full stop sizes the decoded block. It is accepted only as a plain
    // decimal number no larger than the characters after the full stop can fill, so a few bytes of
    // text can neither allocate gigabytes nor stand for zeros that were never written.
    bool byteCountIsCarried (const juce::String& text, int dot)
    {
        // An empty prefix or one with any non-digit, such as a sign, is refused.
        const auto prefix = text.substring (0, dot).trimStart();

        if (prefix.isEmpty() || ! prefix.containsOnly ("0123456789"))
            return false;

        juce::uint64 sixBitCharacters = 0;

        // Only characters in the '+' ... 'z' range after the full stop count, because those are
        // the ones that carry six bits each.
        for (auto p = text.getCharPointer() + dot + 1; ! p.isEmpty(); ++p)
            if (isBase64Character (*p))
                ++sixBitCharacters;

        // Example: 8 such characters carry 48 bits, or 6 bytes, so a count of 7 or more is
        // refused.
        const auto carried = sixBitCharacters * 6 / 8;
        juce::uint64 claimed = 0;

        for (auto p = prefix.getCharPointer(); ! p.isEmpty(); ++p)
        {
            // Stops as soon as the running value passes carried, which is bounded by the text
            // length, so claimed cannot overflow however many digits follow.
            claimed = claimed * 10 + (juce::uint64) (*p - '0');

            if (claimed > carried)
                return false;
        }

        return true;
    }
}

juce::Array<float> floatsFromBase64 (const juce::String& text)
{
    // A missing attribute arrives as empty text, has no full stop and gives an empty array.
    const int dot = text.indexOfChar ('.');

    if (dot < 0 || ! byteCountIsCarried (text, dot))
        return {};

    juce::MemoryBlock block;

    if (! block.fromBase64Encoding (text))
        return {};

    // Trailing bytes short of a whole float are dropped: 10 bytes give 2 values.
    const int count = (int) (block.getSize() / sizeof (float));
    juce::Array<float> values;
    values.resize (count);
    const auto* bytes = static_cast<const char*> (block.getData());

    for (int i = 0; i < count; ++i)
    {
        juce::uint32 bits;
        std::memcpy (&bits, bytes + (size_t) i * sizeof (bits), sizeof (bits));
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (values.begin() + i, &bits, sizeof (bits));
    }

    return values;
}

//==============================================================================
namespace
{
    using juce::XmlElement;
    using PointArray = juce::Array<juce::Point<float>>;

    // Tags match whatever their case.
    bool hasTag (const XmlElement& e, const char* tag)  { return e.getTagName().equalsIgnoreCase (tag); }

    //------------------------------------------------------------------------------
    // Writing. A value that is not finite would be written as text that reads back as infinity or
    // NaN (and NaN cannot even be formatted safely), so the field's default is written instead.

    void writeNumber (XmlElement& e, const char* name, double value, double fallback)
    {
        // Infinity and NaN are replaced by the fallback, so the file only holds finite numbers.
        e.setAttribute (name, std::isfinite (value) ? value : fallback);
    }

    void writeTimeline (XmlElement& e, double timeline)
    {
        // A negative or non-finite timeline is left out, and readTimeline reads its absence as -1,
        // meaning none.
        if (std::isfinite (timeline) && timeline >= 0.0)
            e.setAttribute ("timeline", timeline);
    }

    void writeIfOff (XmlElement& e, const char* name, bool value)
    {
        // Only false is written, as 0; the readers default to true when the attribute is absent.
        if (! value)
            e.setAttribute (name, 0);
    }

    void writeId (XmlElement& e, const char* name, const juce::Uuid& id)        { e.setAttribute (name, id.toString()); }
    void writeColour (XmlElement& e, juce::Colour colour)                      { e.setAttribute ("colour", colour.toString()); }
    void writeFloats (XmlElement& e, const char* name, const juce::Array<float>& values)
    {
        e.setAttribute (name, floatsToBase64 (values));
    }

    void writePoints (XmlElement& parent, const char* tag, const PointArray& points, const juce::Array<float>& caps)
    {
        for (int i = 0; i < points.size(); ++i)
        {
            // Each point becomes its own child element. A cap that is missing or not finite is
            // left out, and readPoint then uses the point's dB.
            auto* child = parent.createNewChildElement (tag);
            const auto p = points.getUnchecked (i);
            writeNumber (*child, "freq", p.x, 0.0);
            writeNumber (*child, "dB", p.y, 0.0);

            // A missing cap reads back as the point's level.
            if (i < caps.size() && std::isfinite (caps.getUnchecked (i)))
                child->setAttribute ("cap", caps.getUnchecked (i));
        }
    }

    // Exact comparison decides whether SS children are needed. Caps padded by applyPointScale
    // differ in size from sourceCaps, so such a stroke also writes its source.
    bool sourceEqualsDisplay (const Stroke& s)
    {
        if (s.sourcePoints.size() != s.points.size() || s.sourceCaps.size() != s.caps.size())
            return false;

        for (int i = 0; i < s.points.size(); ++i)
        {
            const auto a = s.points.getUnchecked (i), b = s.sourcePoints.getUnchecked (i);

            if (! juce::exactlyEqual (a.x, b.x) || ! juce::exactlyEqual (a.y, b.y))
                return false;
        }

        for (int i = 0; i < s.caps.size(); ++i)
            if (! juce::exactlyEqual (s.caps.getUnchecked (i), s.sourceCaps.getUnchecked (i)))
                return false;

        return true;
    }

    const char* sourceText (SnapshotSource source)
    {
        // mid is returned after the switch, so any value outside the enum is also written as mid.
        switch (source)
        {
            case SnapshotSource::left:   return "left";
            case SnapshotSource::right:  return "right";
            case SnapshotSource::side:   return "side";
            case SnapshotSource::stereo: return "stereo";
            case SnapshotSource::mid:    break;
        }

        return "mid";
    }

    void writeMeasurement (XmlElement& e, const Measurement& m)
    {
        writeId (e, "id", m.id);
        writeNumber (e, "freq", m.freq, Measurement().freq);
        e.setAttribute ("note", m.note);
        writeColour (e, m.colour);
        writeTimeline (e, m.timeline);
        writeIfOff (e, "visible", m.visible);
        writeIfOff (e, "labelVisible", m.labelVisible);
    }

    void writeBand (XmlElement& e, const Band& b)
    {
        writeId (e, "id", b.id);
        // Any type other than volume is written as frequency.
        e.setAttribute ("type", b.type == Band::Type::volume ? "volume" : "frequency");
        writeNumber (e, "value1", b.value1, Band().value1);
        writeNumber (e, "value2", b.value2, Band().value2);
        e.setAttribute ("note", b.note);
        writeColour (e, b.colour);
        writeTimeline (e, b.timeline);
    }

    void writeModification (XmlElement& e, const Modification& m)
    {
        writeId (e, "id", m.id);
        writeId (e, "bandId", m.bandId);
        writeNumber (e, "delta", m.delta, 0.0);
        // Written as 1 or 0 in both cases; the reader defaults to true when the attribute is
        // absent.
        e.setAttribute ("nearIsValue1", m.nearIsValue1 ? 1 : 0);
        e.setAttribute ("nearText", m.nearText);
        e.setAttribute ("farText", m.farText);
    }

    void writeStroke (XmlElement& e, const Stroke& s)
    {
        // A default-constructed stroke supplies the values that are left out.
        const Stroke defaults;
        writeId (e, "id", s.id);
        e.setAttribute ("note", s.note);
        writeColour (e, s.colour);
        writeTimeline (e, s.timeline);

        if (s.completed)
            e.setAttribute ("completed", 1);

        writeIfOff (e, "visible", s.visible);
        writeIfOff (e, "labelVisible", s.labelVisible);

        if (s.pointScale != defaults.pointScale)
            e.setAttribute ("pointScale", s.pointScale);

        if (s.drawingMode != defaults.drawingMode)
            e.setAttribute ("drawingMode", s.drawingMode);

        // Displayed points are always written. Source points are written only when they differ,
        // since readStroke copies the displayed points into the source when no SS child is
        // present.
        writePoints (e, "SP", s.points, s.caps);

        if (! sourceEqualsDisplay (s))
            writePoints (e, "SS", s.sourcePoints, s.sourceCaps);
    }

    void writeMeter (XmlElement& e, const SnapshotMeter& m)
    {
        writeNumber (e, "freq", m.freq, SnapshotMeter().freq);
        writeNumber (e, "level", m.level, 0.0);
        writeNumber (e, "drMin", m.drMin, 0.0);
        writeNumber (e, "drMax", m.drMax, 0.0);
        e.setAttribute ("note", m.note);
        writeColour (e, m.colour);
        writeIfOff (e, "visible", m.visible);
    }

    // A snapshot stroke has no id, point scale or SS children, and readSnapshotStroke rebuilds its
    // source from its displayed points.
    void writeSnapshotStroke (XmlElement& e, const Stroke& s)
    {
        e.setAttribute ("note", s.note);
        writeColour (e, s.colour);
        writeTimeline (e, s.timeline);
        writeIfOff (e, "visible", s.visible);

        if (s.drawingMode != Stroke().drawingMode)
            e.setAttribute ("drawingMode", s.drawingMode);

        // The three frozen arrays are written together, and only when frozenDrUpper has entries.
        if (! s.frozenDrUpper.isEmpty())
        {
            writeFloats (e, "frozenDrUpper", s.frozenDrUpper);
            writeFloats (e, "frozenDrLower", s.frozenDrLower);
            writeFloats (e, "frozenLevelEdge", s.frozenLevelEdge);
        }

        writePoints (e, "SP", s.points, s.caps);
    }

    void writeSnapshot (XmlElement& e, const Snapshot& s)
    {
        const Snapshot defaults;
        writeId (e, "id", s.id);
        // bandCount and fftSize are always written, even at their defaults.
        e.setAttribute ("bandCount", s.bandCount);
        writeNumber (e, "sampleRate", s.sampleRate, defaults.sampleRate);
        e.setAttribute ("fftSize", s.fftSize);
        e.setAttribute ("note", s.note);

        // mid is left out because readSource falls back to it.
        if (s.source != SnapshotSource::mid)
            e.setAttribute ("source", sourceText (s.source));

        writeTimeline (e, s.timeline);
        writeIfOff (e, "visible", s.visible);
        writeIfOff (e, "fftLayerVisible", s.fftLayerVisible);
        writeIfOff (e, "rtaLayerVisible", s.rtaLayerVisible);

        if (s.opacity != defaults.opacity)
            e.setAttribute ("opacity", s.opacity);

        // Unlike other records, a snapshot writes its colour only when it differs from the
        // default.
        if (s.colour != defaults.colour)
            writeColour (e, s.colour);

        if (! s.fftMagnitudes.isEmpty())   writeFloats (e, "fftMagnitudes", s.fftMagnitudes);
        if (! s.bandMagnitudes.isEmpty())  writeFloats (e, "bandMagnitudes", s.bandMagnitudes);
        if (! s.bandDrMin.isEmpty())       writeFloats (e, "bandDrMin", s.bandDrMin);

        for (const auto& meter : s.meters)
            writeMeter (*e.createNewChildElement ("M"), meter);

        for (const auto& stroke : s.strokes)
            writeSnapshotStroke (*e.createNewChildElement ("S"), stroke);
    }

    //------------------------------------------------------------------------------
    // Reading. Every value is taken as it stands, except that one which is not a finite number of
    // its type falls back to the attribute's default.

    double readNumber (const XmlElement& e, const char* name, double fallback)
    {
        // An absent attribute gives the fallback; present text goes through UntrustedNumber::read,
        // and callers check that the result is finite.
        return e.hasAttribute (name) ? UntrustedNumber::read (e.getStringAttribute (name)) : fallback;
    }

    double readDouble (const XmlElement& e, const char* name, double fallback)
    {
        const double value = readNumber (e, name, fallback);
        return std::isfinite (value) ? value : fallback;
    }

    float readFloat (const XmlElement& e, const char* name, float fallback)
    {
        const double value = readNumber (e, name, fallback);
        // A value outside float range, such as 1e39, gives the fallback instead of turning into
        // infinity.
        return std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max()
                   ? (float) value
                   : fallback;
    }

    // The same digits as XmlElement::getIntAttribute reads (leading blanks, an optional minus,
    // decimal digits up to the first other character), but a number beyond the range of int is
    // held at the nearest end instead of overflowing.
    int readInt (const XmlElement& e, const char* name, int fallback)
    {
        if (! e.hasAttribute (name))
            return fallback;

        const auto text = e.getStringAttribute (name);
        auto p = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *p == '-';

        if (negative)
            ++p;

        // limit is INT_MAX + 1 so that "-2147483648" reaches INT_MIN exactly. Holding value at
        // limit stops a long run of digits from overflowing int64: "99999999999" becomes INT_MAX.
        // Text with no digits gives 0, not the fallback.
        constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
        juce::int64 value = 0;

        for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
            value = juce::jmin (limit, value * 10 + (c - '0'));

        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(),
                                   negative ? -value : value);
    }

    juce::Uuid readId (const XmlElement& e, const char* name)  { return juce::Uuid (e.getStringAttribute (name)); }

    juce::Colour readColour (const XmlElement& e, juce::Colour fallback)
    {
        // An absent colour goes through the fallback's own text, so it comes back as the fallback.
        return juce::Colour::fromString (e.getStringAttribute ("colour", fallback.toString()));
    }

    double readTimeline (const XmlElement& e)  { return readDouble (e, "timeline", -1.0); }

    int readOpacity (const XmlElement& e, const char* name, int fallback)
    {
        // Out-of-range opacities are held at 0 or maxOpacity.
        return juce::jlimit (0, Snapshot::maxOpacity, readInt (e, name, fallback));
    }

    void readPoint (const XmlElement& e, PointArray& points, juce::Array<float>& caps)
    {
        // dB is read first so that a missing cap defaults to the point's own level.
        const float db = readFloat (e, "dB", 0.0f);
        points.add ({ readFloat (e, "freq", 0.0f), db });
        caps.add (readFloat (e, "cap", db));
    }

    std::unique_ptr<Measurement> readMeasurement (const XmlElement& e)
    {
        auto m = std::make_unique<Measurement>();
        m->id = readId (e, "id");
        m->freq = readFloat (e, "freq", m->freq);
        m->note = e.getStringAttribute ("note");
        m->colour = readColour (e, m->colour);
        m->timeline = readTimeline (e);
        m->visible = e.getBoolAttribute ("visible", true);
        m->labelVisible = e.getBoolAttribute ("labelVisible", true);
        return m;
    }

    std::unique_ptr<Band> readBand (const XmlElement& e)
    {
        auto b = std::make_unique<Band>();
        b->id = readId (e, "id");
        // Only the exact text volume selects a level band; unlike tags, this match is
        // case-sensitive.
        b->type = e.getStringAttribute ("type") == "volume" ? Band::Type::volume : Band::Type::frequency;
        b->value1 = readFloat (e, "value1", b->value1);
        b->value2 = readFloat (e, "value2", b->value2);
        b->note = e.getStringAttribute ("note");
        b->colour = readColour (e, b->colour);
        b->timeline = readTimeline (e);
        return b;
    }

    std::unique_ptr<Modification> readModification (const XmlElement& e)
    {
        auto m = std::make_unique<Modification>();
        m->id = readId (e, "id");
        m->bandId = readId (e, "bandId");
        m->delta = readFloat (e, "delta", 0.0f);
        m->nearIsValue1 = e.getBoolAttribute ("nearIsValue1", true);
        m->nearText = e.getStringAttribute ("nearText");
        m->farText = e.getStringAttribute ("farText");
        return m;
    }

    std::unique_ptr<Stroke> readStroke (const XmlElement& e)
    {
        auto s = std::make_unique<Stroke>();
        s->id = readId (e, "id");
        s->note = e.getStringAttribute ("note");
        s->colour = readColour (e, s->colour);
        s->timeline = readTimeline (e);
        s->completed = e.getBoolAttribute ("completed", false);
        s->visible = e.getBoolAttribute ("visible", true);
        s->labelVisible = e.getBoolAttribute ("labelVisible", true);
        // pointScale is kept unclamped; pointScaleOf clamps it when the table is used.
        s->pointScale = readInt (e, "pointScale", s->pointScale);
        s->drawingMode = readInt (e, "drawingMode", s->drawingMode);

        // Children are read in order, with SP going to the displayed arrays, SS to the source
        // arrays, and other tags ignored.
        for (auto* child : e.getChildIterator())
        {
            if (hasTag (*child, "SP"))
                readPoint (*child, s->points, s->caps);
            else if (hasTag (*child, "SS"))
                readPoint (*child, s->sourcePoints, s->sourceCaps);
        }

        // No SS child means the source equalled the display when written, which mirrors
        // writeStroke.
        if (s->sourcePoints.isEmpty())
        {
            s->sourcePoints = s->points;
            s->sourceCaps = s->caps;
        }

        // Rebuilds the display from the source by the point scale. With band count 0, band-centre
        // mode keeps the points as read.
        applyPointScale (*s, 0);

        // A stroke left with fewer than two displayed points is dropped by fromXml.
        if (s->points.size() < 2)
            return nullptr;

        return s;
    }

    SnapshotMeter readMeter (const XmlElement& e)
    {
        SnapshotMeter m;
        m.freq = readFloat (e, "freq", m.freq);
        m.level = readFloat (e, "level", 0.0f);
        m.drMin = readFloat (e, "drMin", 0.0f);
        m.drMax = readFloat (e, "drMax", 0.0f);
        m.note = e.getStringAttribute ("note");
        m.colour = readColour (e, m.colour);
        m.visible = e.getBoolAttribute ("visible", true);
        return m;
    }

    // A frozen stroke of a snapshot: always done, its source the same as its display.
    bool readSnapshotStroke (const XmlElement& e, Stroke& s)
    {
        s.note = e.getStringAttribute ("note");
        s.colour = readColour (e, s.colour);
        s.timeline = readTimeline (e);
        s.visible = e.getBoolAttribute ("visible", true);
        s.drawingMode = readInt (e, "drawingMode", s.drawingMode);
        // Frozen snapshot strokes are always marked done, whatever the file says.
        s.completed = true;

        for (auto* child : e.getChildIterator())
            if (hasTag (*child, "SP"))
                readPoint (*child, s.points, s.caps);

        // A stroke with fewer than two points is refused before its frozen arrays are decoded.
        if (s.points.size() < 2)
            return false;

        s.sourcePoints = s.points;
        s.sourceCaps = s.caps;
        // Each frozen array decodes on its own; a missing one is empty, and each length is kept as
        // decoded.
        s.frozenDrUpper = floatsFromBase64 (e.getStringAttribute ("frozenDrUpper"));
        s.frozenDrLower = floatsFromBase64 (e.getStringAttribute ("frozenDrLower"));
        s.frozenLevelEdge = floatsFromBase64 (e.getStringAttribute ("frozenLevelEdge"));
        return true;
    }

    SnapshotSource readSource (const XmlElement& e)
    {
        const auto text = e.getStringAttribute ("source");

        // Reading uses sourceText, the same spelling table as writing. Unknown or absent text
        // gives mid, and the match is case-sensitive.
        for (auto source : { SnapshotSource::left, SnapshotSource::right, SnapshotSource::mid,
                             SnapshotSource::side, SnapshotSource::stereo })
            if (text == sourceText (source))
                return source;

        return SnapshotSource::mid;
    }

    std::unique_ptr<Snapshot> readSnapshot (const XmlElement& e, int defaultOpacity)
    {
        auto s = std::make_unique<Snapshot>();
        s->id = readId (e, "id");
        // bandCount and fftSize are taken as read, without limits beyond the range of int.
        s->bandCount = readInt (e, "bandCount", s->bandCount);
        s->sampleRate = readDouble (e, "sampleRate", s->sampleRate);
        s->fftSize = readInt (e, "fftSize", s->fftSize);
        s->note = e.getStringAttribute ("note");
        s->source = readSource (e);
        s->timeline = readTimeline (e);
        s->visible = e.getBoolAttribute ("visible", true);
        s->fftLayerVisible = e.getBoolAttribute ("fftLayerVisible", true);
        s->rtaLayerVisible = e.getBoolAttribute ("rtaLayerVisible", true);
        // The root's snapshotsOpacity supplies the default, and a snapshot's own opacity attribute
        // overrides it.
        s->opacity = readOpacity (e, "opacity", defaultOpacity);
        s->colour = readColour (e, s->colour);
        s->fftMagnitudes = floatsFromBase64 (e.getStringAttribute ("fftMagnitudes"));
        s->bandMagnitudes = floatsFromBase64 (e.getStringAttribute ("bandMagnitudes"));
        s->bandDrMin = floatsFromBase64 (e.getStringAttribute ("bandDrMin"));

        // A snapshot is dropped only when both magnitude arrays are empty and it has no child
        // element at all; any child, even one with an unknown tag, keeps it.
        if (s->fftMagnitudes.isEmpty() && s->bandMagnitudes.isEmpty() && e.getFirstChildElement() == nullptr)
            return nullptr;

        for (auto* child : e.getChildIterator())
        {
            if (hasTag (*child, "M"))
            {
                s->meters.add (readMeter (*child));
            }
            else if (hasTag (*child, "S"))
            {
                Stroke stroke;

                // Meters are always added, but a stroke with fewer than two points is skipped.
                if (readSnapshotStroke (*child, stroke))
                    s->strokes.add (std::move (stroke));
            }
        }

        return s;
    }
}

//==============================================================================
std::unique_ptr<juce::XmlElement> AnnotationModel::toXml() const
{
    auto root = std::make_unique<XmlElement> ("Annotations");
    // fromXml does not read the version attribute.
    root->setAttribute ("version", annotationXmlVersion);
    writeIfOff (*root, "snapshotsVisible", snapshotsVisible);
    writeIfOff (*root, "layersVisible", layersVisible);

    // Bands are written before modifications, so every modification follows its band and survives
    // the order check in fromXml.
    for (auto* m : measurements)    writeMeasurement (*root->createNewChildElement ("Measurement"), *m);
    for (auto* b : bands)           writeBand (*root->createNewChildElement ("Band"), *b);
    for (auto* m : modifications)   writeModification (*root->createNewChildElement ("Modification"), *m);
    for (auto* s : strokes)         writeStroke (*root->createNewChildElement ("Stroke"), *s);
    for (auto* s : snapshots)       writeSnapshot (*root->createNewChildElement ("Snapshot"), *s);

    return root;
}

void AnnotationModel::fromXml (const juce::XmlElement& element)
{
    // The model is replaced, not merged: every existing record is discarded before any child is
    // read.
    measurements.clear();
    bands.clear();
    modifications.clear();
    strokes.clear();
    snapshots.clear();

    snapshotsVisible = element.getBoolAttribute ("snapshotsVisible", true);
    layersVisible = element.getBoolAttribute ("layersVisible", true);
    const int defaultOpacity = readOpacity (element, "snapshotsOpacity", 0);

    for (auto* child : element.getChildIterator())
    {
        if (hasTag (*child, "Measurement"))
        {
            measurements.add (readMeasurement (*child).release());
        }
        else if (hasTag (*child, "Band"))
        {
            bands.add (readBand (*child).release());
        }
        else if (hasTag (*child, "Modification"))
        {
            // Only a band read earlier can own it.
            auto modification = readModification (*child);

            // Example: a Modification element placed before its Band in the file is dropped, even
            // though that band is added later.
            if (findBand (modification->bandId) != nullptr)
                modifications.add (modification.release());
        }
        else if (hasTag (*child, "Stroke"))
        {
            if (auto stroke = readStroke (*child))
                strokes.add (stroke.release());
        }
        else if (hasTag (*child, "Snapshot"))
        {
            if (auto snapshot = readSnapshot (*child, defaultOpacity))
                snapshots.add (snapshot.release());
        }
    }

    // Listeners hear one change after all records are read, not one per record.
    notifyListeners();
}
