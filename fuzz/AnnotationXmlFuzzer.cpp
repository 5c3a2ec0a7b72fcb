#include <cstdlib>
#include "kit/Theme.h"
#include "kit/annotations/AnnotationLayer.h"
#include "kit/annotations/MeasurementBubbleLayer.h"
#include "tests/kit/SyntheticMouse.h"

using rackhold::test::mouseAt;

namespace
{
    constexpr int width = 320;
    constexpr int height = 160;

    template <typename Record>
    juce::Uuid firstId (const juce::OwnedArray<Record>& records)
    {
        return records.isEmpty() ? juce::Uuid::null() : records.getFirst()->id;
    }

    /** Every view paints the records as they were read, so whatever numbers they hold must reach
        the framework's geometry only as positions it can take. */
    void paintAndHitTest (AnnotationModel& model)
    {
        ViewportRange viewport;
        AnnotationLayer layer (model, viewport);
        MeasurementBubbleLayer bubbles (model, viewport);
        layer.setBounds (0, 0, width, height);
        bubbles.setBounds (0, 0, width, height / 3);

        // An analyser that answers with levels taken from the document's own numbers, so that
        // the level bands and the following curves are drawn from them too.
        const float level = model.strokes.isEmpty() || model.strokes[0]->points.isEmpty()
                              ? -30.0f : model.strokes[0]->points[0].y;
        layer.getLevelAt = [level] (float, float& l, float& scale, float& lower, float& upper)
        {
            l = level; scale = 1.5f; lower = level - 20.0f; upper = level + 10.0f;
            return true;
        };
        layer.getReadoutAt = [level] (float, float& l, float& from, float& to)
        {
            l = level; from = -level; to = level;
            return true;
        };

        for (int i = 0; i < 3; ++i)
            layer.timerCallback();

        juce::Image image (juce::Image::ARGB, width, height, true);

        for (int mode : { AnnotationLayer::measure, AnnotationLayer::draw, AnnotationLayer::select })
        {
            layer.setMode (mode);
            layer.setSelection (firstId (model.bands), firstId (model.strokes), firstId (model.snapshots),
                                firstId (model.measurements));
            layer.mouseMove (mouseAt (layer, { width * 0.6f, height * 0.4f }));

            if (mode == AnnotationLayer::draw)
            {
                layer.mouseDown (mouseAt (layer, { 10.0f, 20.0f }));
                layer.mouseDrag (mouseAt (layer, { 200.0f, 120.0f }));
            }

            juce::Graphics g (image);
            layer.paintEntireComponent (g, true);
        }

        {
            juce::Graphics g (image);
            bubbles.paintEntireComponent (g, true);
        }

        for (int y = -8; y <= height + 8; y += 24)
        {
            for (int x = -8; x <= width + 8; x += 24)
            {
                const juce::Point<float> p ((float) x, (float) y);
                int handle = 0;
                layer.measurementAtX (p);
                layer.strokeAt (p);
                layer.snapshotAt (p);
                layer.bandEdgeAt (p, layer.bandAt (p));
                layer.modificationAt (p, handle);
                bubbles.hitTest (x, y);
            }
        }
    }
}

// The framework is brought up once and never shut down: its shutdown from the exit handlers
// would meet its own static objects already gone. What the font library then keeps at exit is
// its cache, not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Everything is painted into images: no display is wanted, not even one that happens to run
    // on this machine (the framework falls back to the first one when none is named).
    setenv ("DISPLAY", ":-1", 1);

    // Components, timers and fonts want the framework; the theme must not ask a desktop.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
    Theme::testing::setOsDarkModeReader ([] { return true; });
    return 0;
}

// A stored annotation document is read back from text the host keeps on disk: whatever that text
// holds, reading it must leave a usable model, and the views must paint it.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Read as a host reads a file: bytes that are no valid UTF-8 become text of another encoding,
    // never a string the framework cannot take.
    const auto text = juce::String::createStringFromData (data, (int) size);

    if (auto xml = juce::parseXML (text))
    {
        AnnotationModel model;
        model.fromXml (*xml);
        paintAndHitTest (model);

        // What was read must write out and read back without trouble.
        if (auto again = model.toXml())
            model.fromXml (*again);
    }

    return 0;
}
