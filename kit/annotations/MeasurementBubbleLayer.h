#pragma once

#include <functional>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/annotations/AnnotationModel.h"
#include "kit/annotations/ViewportRange.h"

/** A horizontal strip with one pill-shaped bubble per visible frequency measurement, placed on a
    logarithmic track that follows the visible frequency window and labelled with the measurement's
    frequency in its colour. Pressing a bubble selects its measurement, dragging moves it (snapping
    to band centres when the host asks), a right click deletes it and a double-click lets the host
    open a note editor. Everywhere but over its bubbles the layer lets the mouse through.

    Every bubble acts on, and paints, the measurement it was made for, whatever its id: ids may
    be null (a document read without them) or shared (a host's copy). A bubble whose measurement
    the document no longer holds, as after a host removed it without notifying, does nothing.

    It reads the theme's appearance on every paint instead of listening to it. */
class MeasurementBubbleLayer : public juce::Component,
                               public AnnotationModel::Listener,
                               public ViewportRange::Listener
{
public:
    /** One bubble, in layer coordinates. */
    struct Bubble
    {
        juce::Uuid measurementId;
        juce::Rectangle<float> bounds;
        /** The measurement shown; only compared with the document's own (AnnotationModel::findInstance),
            as the host may have removed it since the list was built. */
        const void* measurement = nullptr;
        juce::uint64 serial = 0;              ///< its RecordInstance serial
    };

    static constexpr float bubbleWidth = 77.0f;
    static constexpr float bubbleHeight = 33.0f;
    /** Room around a bubble in the shadow image. */
    static constexpr int shadowMargin = 4;
    /** Distance of the track's ends from the layer's left and right edges. */
    static constexpr float trackInset = (float) shadowMargin + 38.0f;
    /** Drag changes smaller than this (Hz) are dropped. */
    static constexpr float minimumFrequencyChange = 0.001f;

    /** Called on a double-click on a bubble with its measurement and the pointer position. */
    std::function<void (Measurement*, juce::Point<int>)> onMeasurementDoubleClicked;
    /** Called when a bubble is pressed with any button but the right. */
    std::function<void (juce::Uuid)> onMeasurementSelected;
    /** The analyser's current number of bands; unset means none. */
    std::function<int()> getBandCount;
    /** Whether dragging snaps to band centres; unset means no. */
    std::function<bool()> isSnapEnabled;

    /** Registers with the model, then with the viewport. No bubbles until the first rebuild. */
    MeasurementBubbleLayer (AnnotationModel& model, ViewportRange& viewport);
    ~MeasurementBubbleLayer() override;

    /** One bubble per visible measurement, in the model's order; repaints. */
    void rebuildBubbles();
    /** The soft shadow drawn under every bubble. */
    void rebuildShadowImage();

    /** Index of the first bubble containing the point; -1 for none or while layers are hidden. */
    int bubbleIndexAt (juce::Point<float> point) const;

    /** Limits to the band grid's range and, when snapping is on and there are bands, moves to the
        centre of the band that holds the frequency. */
    float snapFrequency (float hz) const;

    /** "440.0", "1.00k": one decimal below 1 kHz, kilohertz with two decimals from there; no unit. */
    static juce::String formatFrequency (float hz);

    const std::vector<Bubble>& getBubbles() const noexcept   { return bubbles; }
    const juce::Image& getShadowImage() const noexcept       { return shadowImage; }
    const juce::Uuid& getDraggedId() const noexcept          { return draggedId; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void annotationModelChanged() override;
    void viewportRangeChanged() override;

private:
    float trackLength() const;
    /** The bubble's measurement, or nullptr when the document no longer holds it. */
    Measurement* measurementOf (const Bubble&) const;
    void paintBubble (juce::Graphics&, const Bubble&, const Measurement&, bool dark) const;

    AnnotationModel* model;
    ViewportRange* viewport;
    std::vector<Bubble> bubbles;
    juce::Image shadowImage;
    juce::Uuid draggedId = juce::Uuid::null();
    const void* draggedMeasurement = nullptr;   ///< the pressed bubble's measurement, only compared; null when no drag
    juce::uint64 draggedSerial = 0;             ///< its RecordInstance serial
    bool undoPushedForDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeasurementBubbleLayer)
};
