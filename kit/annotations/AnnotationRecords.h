#pragma once

#include <array>
#include <atomic>
#include <juce_graphics/juce_graphics.h>

/** The record kinds of an annotation document. They are plain data: the views read the fields
    directly, edit them in place and announce the change through the model. Every record created
    in memory gets a fresh random id; the XML form preserves ids.
*/

/** Tells one record object from every other, which its id cannot: records read without ids all
    carry the null id, a copy keeps its original's id, and a record built later may take a freed
    record's address. A view that keeps a pointer to a record keeps the serial with it.

    Every new record and every copy draws the next serial of the process; an assignment leaves the
    target its own. It is no part of the document's content and the XML form leaves it out.
*/
class RecordInstance
{
public:
    RecordInstance() noexcept : serial (nextSerial()) {}
    RecordInstance (const RecordInstance&) noexcept : serial (nextSerial()) {}
    RecordInstance& operator= (const RecordInstance&) noexcept { return *this; }

    juce::uint64 getSerial() const noexcept { return serial; }

    bool operator== (const RecordInstance& other) const noexcept { return serial == other.serial; }
    bool operator!= (const RecordInstance& other) const noexcept { return serial != other.serial; }

private:
    static juce::uint64 nextSerial() noexcept
    {
        // Records are plain data that any thread may build.
        static std::atomic<juce::uint64> counter { 0 };
        return ++counter;
    }

    juce::uint64 serial;
};

/** A frequency marker. */
struct Measurement
{
    juce::Uuid id;
    float freq = 1000.0f;                 ///< Hz
    juce::String note;
    juce::Colour colour { 0xff00c9db };
    double timeline = -1.0;               ///< position on the host's timeline; -1 means none
    bool visible = true;                  ///< drawn and hit-testable
    bool labelVisible = true;
    RecordInstance instance;              ///< this object, not its content: a copy gets its own
};

/** A frequency band (edges in Hz) or a level band (edges in dB). The edges are not ordered. */
struct Band
{
    enum class Type : juce::int32
    {
        frequency = 0,
        volume = 1
    };

    juce::Uuid id;
    Type type = Type::frequency;
    float value1 = 100.0f;
    float value2 = 200.0f;
    juce::String note;
    double timeline = -1.0;
    juce::Colour colour { 0xff00c9db };
    RecordInstance instance;              ///< this object, not its content: a copy gets its own
};

/** A labelled offset attached to one band. */
struct Modification
{
    juce::Uuid id;
    juce::Uuid bandId;                    ///< the band it belongs to
    float delta = 0.0f;                   ///< signed offset from the nearer edge, in the band's unit
    bool nearIsValue1 = true;             ///< the nearer edge is value1 (else value2)
    juce::String nearText;
    juce::String farText;
};

/** A free-hand curve on the frequency/level plane (x = Hz, y = dB). The displayed points are
    rebuilt from the source points by applyPointScale. */
struct Stroke
{
    juce::Uuid id;
    juce::Array<juce::Point<float>> points;   ///< displayed points
    juce::Array<float> caps;                  ///< per displayed point, the analyser level in dB; a missing entry stands for the point's own level
    double timeline = -1.0;
    juce::String note;
    juce::Colour colour { 0xffff6b6b };
    bool completed = false;                   ///< done mark
    bool visible = true;
    bool labelVisible = true;
    juce::Array<juce::Point<float>> sourcePoints; ///< the curve as drawn (after simplification)
    juce::Array<float> sourceCaps;
    int pointScale = 4;                       ///< row of pointScaleOptions; 4 shows the source unchanged
    int drawingMode = 0;                      ///< row of the stroke style table
    juce::Array<float> frozenDrUpper;         ///< per displayed point, upper dB of the frozen range band
    juce::Array<float> frozenDrLower;         ///< per displayed point, lower dB of that band
    juce::Array<float> frozenLevelEdge;       ///< per displayed point, frozen level-edge dB
    RecordInstance instance;                  ///< this object, not its content: a copy gets its own
};

/** The channel a snapshot was captured from. */
enum class SnapshotSource : int
{
    left = 0,
    right = 1,
    mid = 2,
    side = 3,
    stereo = 4
};

/** A level meter frozen in a snapshot (it has no id). */
struct SnapshotMeter
{
    float freq = 1000.0f;                 ///< Hz
    float level = 0.0f;                   ///< dB
    float drMin = 0.0f;                   ///< dB
    float drMax = 0.0f;                   ///< dB
    juce::String note;
    juce::Colour colour { 0xff00c9db };
    bool visible = true;
};

/** A frozen analyser capture with its own meters and strokes. */
struct Snapshot
{
    static constexpr int maxOpacity = 5;

    juce::Uuid id;
    juce::Array<float> fftMagnitudes;     ///< dB per FFT bin; bin k lies at k * sampleRate / fftSize Hz
    juce::Array<float> bandMagnitudes;    ///< dB per analyser band
    juce::Array<float> bandDrMin;         ///< per band, the lower dB end of its range bar
    int bandCount = 0;
    double sampleRate = 44100.0;
    int fftSize = 32768;
    SnapshotSource source = SnapshotSource::mid;
    double timeline = -1.0;
    juce::String note;
    bool visible = true;
    bool fftLayerVisible = true;
    bool rtaLayerVisible = true;
    int opacity = 0;                      ///< row 0 to maxOpacity of the snapshot opacity levels
    juce::Colour colour { 0xffffffff };
    juce::Array<SnapshotMeter> meters;
    juce::Array<Stroke> strokes;
    RecordInstance instance;              ///< this object, not its content: a copy gets its own
};

/** The ten colours handed out in turn to new measurements and strokes (built on first use). */
const std::array<juce::Colour, 10>& annotationPalette();
