#pragma once

#include <array>
#include <functional>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"
#include "kit/annotations/AnnotationModel.h"
#include "kit/annotations/ViewportRange.h"

/** "+" for values from zero up (a negative value carries its own sign), then two decimals; a
    value that rounds to zero reads "+0.00". */
juce::String formatSigned2 (float value);

/** A transparent layer laid over an analyser display. It draws the bands, modifications and
    strokes of one annotation model inside one viewport, and turns mouse and keyboard input into
    edits of that model: measurements are placed by clicks, strokes drawn by drags, records
    selected, and Ctrl+Z / Ctrl+Shift+Z step the undo history.

    The analyser is the host's: it supplies levels, bounds, band counts and the timeline position
    through the callback members, which all start empty (an empty one counts as off). While any
    stroke is visible, or the measure crosshair is shown, a 30 Hz timer keeps a smoothed cache of
    analyser levels along every visible stroke, which the painting reads.

    Model and viewport must outlive the layer. Everything runs on the message thread.
*/
class AnnotationLayer : public juce::Component,
                        public AnnotationModel::Listener,
                        public ViewportRange::Listener,
                        public juce::Timer,
                        public Theme::Listener
{
public:
    /** What a left press does; any other value makes left presses do nothing. */
    enum Mode : int
    {
        measure = 0,   ///< a click adds a measurement
        draw = 1,      ///< a drag draws a stroke
        select = 2     ///< a click selects a measurement or a stroke
    };

    /** Smoothed analyser values along one stroke, one value per displayed point. */
    struct StrokeDrCache
    {
        juce::Uuid strokeId;
        std::vector<float> drUpper;    ///< upper dynamic-range bound, dB
        std::vector<float> drLower;    ///< lower dynamic-range bound, dB
        std::vector<float> levelEdge;  ///< point level moved by the live level's distance from the cap, dB
    };

    /** One row of the stroke style table, chosen by Stroke::drawingMode (clamped to 0 ... 4). */
    struct StrokeStyle
    {
        int lineKind;       ///< 0 no curve, 1 the stroke's own levels, 2 and 3 pulled toward the level edge
        bool fillDr;        ///< fill the band between the dynamic-range bounds
        bool drawEdge;      ///< fill the band between the level edge and the stroke's levels
        float edgeFollow;   ///< how far a kind 2 or 3 curve goes toward the level edge
        float edgeJitter;   ///< flicker amplitude of a kind 2 or 3 curve
    };

    static constexpr std::array<StrokeStyle, 5> strokeStyles { {
        { 1, true,  true,  0.0f, 0.0f },
        { 1, false, true,  0.0f, 0.0f },
        { 2, false, false, 1.0f, 0.0f },
        { 3, false, false, 2.2f, 1.5f },
        { 0, true,  true,  0.0f, 0.0f },
    } };

    /** One row of the snapshot opacity table, chosen by Snapshot::opacity (clamped to 0 ... 5). */
    struct SnapshotOpacityLevel
    {
        float alpha;
        const char* label;
        const char* shortLabel;
    };

    static constexpr std::array<SnapshotOpacityLevel, 6> snapshotOpacityLevels { {
        { 0.9f,  "100% - full",   "100" },
        { 0.75f, "75%",           "75" },
        { 0.5f,  "50%",           "50" },
        { 0.25f, "25%",           "25" },
        { 0.1f,  "10%",           "10" },
        { 0.05f, "5% - very dim", "5" },
    } };

    /** Refresh rate of the level cache and of the crosshair. */
    static constexpr int refreshHz = 30;

    //==============================================================================
    /** Host hooks; each starts empty and an empty one is skipped. */
    std::function<void (Measurement*, juce::Point<int>)> onMeasurementDoubleClicked;
    /** Every press, before the layer handles it. */
    std::function<void (const juce::MouseEvent&)> onMouseDown;
    std::function<void (Stroke*, juce::Point<int>)> onStrokeDoubleClicked;
    std::function<void (Snapshot*, juce::Point<int>)> onSnapshotDoubleClicked;
    /** Any change of the four selected ids. */
    std::function<void()> onSelectionChanged;
    /** The host's timeline position, stored in new measurements and strokes. */
    std::function<double()> getTimelinePosition;
    /** Analyser readout at a frequency: level, dynamic range from, to; false for none. */
    std::function<bool (float freq, float& level, float& drFrom, float& drTo)> getReadoutAt;
    /** Analyser values at a frequency: level, level scale, dynamic range lower and upper bound;
        false when there are none. */
    std::function<bool (float freq, float& level, float& scale, float& drLower, float& drUpper)> getLevelAt;
    /** N > 0 snaps new measurements to the centres of an N-band grid. */
    std::function<int()> getMeasurementSnapBands;
    /** The analyser's band count, applied to strokes at the one-point-per-band scale. */
    std::function<int()> getBandCount;

    /** Stroke::drawingMode given to every stroke this layer creates; the host sets it. */
    int newStrokeDrawingMode = 0;

    //==============================================================================
    AnnotationLayer (AnnotationModel& model, ViewportRange& viewport);
    ~AnnotationLayer() override;

    void setMode (int newMode);
    int getMode() const noexcept { return mode; }

    void selectMeasurement (const Measurement& measurement);
    void selectStroke (const Stroke& stroke);
    void selectBand (const Band& band);
    void selectSnapshot (const Snapshot& snapshot);
    void clearSelection();
    bool hasSelection() const;
    /** Stores the four ids; tells onSelectionChanged and repaints only when any differs. */
    void setSelection (const juce::Uuid& bandId, const juce::Uuid& strokeId,
                       const juce::Uuid& snapshotId, const juce::Uuid& measurementId);

    const juce::Uuid& getSelectedBandId() const noexcept        { return selectedBandId; }
    const juce::Uuid& getSelectedStrokeId() const noexcept      { return selectedStrokeId; }
    const juce::Uuid& getSelectedSnapshotId() const noexcept    { return selectedSnapshotId; }
    const juce::Uuid& getSelectedMeasurementId() const noexcept { return selectedMeasurementId; }

    /** Hit tests in component pixels; null (or handle 0) when nothing is there. */
    Measurement* measurementAtX (juce::Point<float> p) const;
    Stroke* strokeAt (juce::Point<float> p) const;
    Snapshot* snapshotAt (juce::Point<float> p) const;
    Band* bandAt (juce::Point<float> p) const;
    /** 1 near the value1 line, 2 near the value2 line, 0 near neither or for a null band. */
    int bandEdgeAt (juce::Point<float> p, const Band* band) const;
    /** handle: 1 for the near-side arrow, 2 for the far-side one, 0 when nothing is hit. */
    Modification* modificationAt (juce::Point<float> p, int& handle) const;

    /** Adds a measurement at the pointer's frequency (snapped when the host asks for it); null
        when one already lies within the tolerance, and then nothing changes. */
    Measurement* addMeasurementAt (juce::Point<float> p);
    /** Adds a modification of the band moved to the pointer; not undoable on its own. */
    void addModificationAt (const Band& band, juce::Point<float> p);
    /** Copies the stroke's cached level bands into its frozen arrays (for a snapshot). */
    void freezeStrokeDr (Stroke& stroke);

    //==============================================================================
    bool isDrawing() const noexcept                                { return drawing; }
    const std::vector<juce::Point<float>>& getDrawnPoints() const noexcept { return drawnPoints; }
    const std::vector<StrokeDrCache>& getDrCaches() const noexcept { return drCaches; }
    /** The cache entry of the stroke, or null. */
    const StrokeDrCache* findDrCache (const Stroke& stroke) const;
    juce::Point<float> getHoverPosition() const noexcept           { return { hoverX, hoverY }; }
    bool isPressed() const noexcept                                { return pressed; }
    bool isCrosshairShown() const noexcept                         { return crosshairShown; }
    int getLastBandCount() const noexcept                          { return lastBandCount; }

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void annotationModelChanged() override;
    void viewportRangeChanged() override;
    void timerCallback() override;
    void themeChanged() override;

    //==============================================================================
    // Painting (AnnotationLayerPainting.cpp).
    void paintBands (juce::Graphics&);
    void paintModifications (juce::Graphics&);
    void paintStrokes (juce::Graphics&);
    void paintSnapshotStrokes (juce::Graphics&);
    void paintStrokeDr (juce::Graphics&, const Stroke&, juce::Span<const float> a,
                        juce::Span<const float> b, float alpha, float width, float height);
    void paintCrosshair (juce::Graphics&);
    /** The crosshair readout's lines at the pointer: the analyser's readout (measure mode only,
        when the host gives one), then the pointer's own frequency and level. */
    juce::StringArray getReadoutLines() const;

    /** A snapshot's stroke: frozen level bands and the curve through its own levels. */
    static void drawStroke (juce::Graphics&, const Stroke&, const ViewportRange&, float width, float height);
    /** Fills the band between two per-point level arrays (in dB) along the stroke; nothing unless
        both hold one value per point. */
    static void paintDrBand (juce::Graphics&, const Stroke&, juce::Span<const float> a,
                             juce::Span<const float> b, float alpha, const ViewportRange&,
                             float width, float height);
    /** A ticked or open check-box label: tinted box, left bar, bold lines, struck through when ticked. */
    static void checkboxLabel (juce::Graphics&, const juce::String& label, juce::Rectangle<float> bounds,
                               juce::Colour colour, bool ticked);


private:
    void validateSelection();
    void updateTimer();
    void applyBandCountToStrokes();
    void updateStrokeDrCache();
    StrokeDrCache& getOrCreateDrCache (const Stroke& stroke);
    void pruneStrokeDrCaches();
    void finishStroke();

    AnnotationModel& model;
    ViewportRange& viewport;
    int mode = measure;
    juce::Uuid selectedBandId { juce::Uuid::null() };
    juce::Uuid selectedStrokeId { juce::Uuid::null() };
    juce::Uuid selectedSnapshotId { juce::Uuid::null() };
    juce::Uuid selectedMeasurementId { juce::Uuid::null() };
    bool drawing = false;
    std::vector<juce::Point<float>> drawnPoints;
    std::vector<StrokeDrCache> drCaches;
    int lastBandCount = 0;
    float hoverX = -1.0f, hoverY = -1.0f;
    bool pressed = false;
    bool crosshairShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnotationLayer)
};
