#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include "settings/OutsideText.h"
#include "settings/UntrustedXml.h"
#include "kit/Theme.h"
#include "kit/annotations/AnnotationLayer.h"
#include "kit/annotations/MeasurementBubbleLayer.h"
#include "tests/kit/SyntheticMouse.h"

using rackhold::test::mouseAt;

// The views paint a document as it was read, over whatever window and size the host gives them.
// An input is a fixed header that chooses the window and the layers' size, then the document's
// XML text:
//
//   byte 0        how the frequency window is set (bits 0-1) and the level window (bits 2-3):
//                 0 through the setter, 1 directly as given, 2 directly without width,
//                 3 directly one float step wide
//   bytes 1-8     frequency window low and high (floats as stored in memory)
//   bytes 9-16    level window low and high
//   bytes 17-20   width and height, each an exponent byte and a fraction byte:
//                 (256 + fraction) * 2^(exponent mod 31) / 256 px, at most 2^30
//   bytes 21-22   where along the layers the painted part lies (fractions of 255)
//   byte 23       where in the painted part the pointer stands (high and low nibbles)
//
// Only a small part of the layers is painted, as a window shows a part of a huge view, so every
// run stays quick however large the layers are.

namespace
{
    constexpr size_t headerSize = 24;
    constexpr int shownWidth = 96;
    constexpr int shownHeight = 64;
    constexpr juce::int64 largestSide = 1 << 30;

    struct Header
    {
        explicit Header (const uint8_t* data, size_t size)
        {
            std::memcpy (bytes, data, std::min (size, headerSize));
        }

        float floatAt (size_t offset) const
        {
            float value;
            std::memcpy (&value, bytes + offset, sizeof (float));
            return value;
        }

        int sideAt (size_t offset) const
        {
            const auto exponent = bytes[offset] % 31;
            const auto side = ((juce::int64) (256 + bytes[offset + 1]) << exponent) >> 8;
            return (int) std::min (side, largestSide);
        }

        uint8_t bytes[headerSize] {};
    };

    /** The window as a host may set it: through the setter, or straight into the edges. */
    void setWindow (float& low, float& high, int how, float a, float b, const std::function<void (float, float)>& setter)
    {
        switch (how)
        {
            case 0:  setter (a, b); break;
            case 1:  low = a; high = b; break;
            case 2:  low = a; high = a; break;
            default: low = a; high = std::nextafter (a, std::numeric_limits<float>::infinity()); break;
        }
    }

    template <typename Record>
    juce::Uuid firstId (const juce::OwnedArray<Record>& records)
    {
        return records.isEmpty() ? juce::Uuid::null() : records.getFirst()->id;
    }

    /** The part of a side of the given length that is shown, placed by a fraction of 255. */
    int shownStart (int side, int shown, uint8_t fraction)
    {
        return side > shown ? (int) ((juce::int64) (side - shown) * fraction / 255) : 0;
    }

    void paintPart (juce::Component& component, juce::Image& image, juce::Point<int> origin)
    {
        juce::Graphics g (image);
        g.setOrigin (-origin);
        component.paintEntireComponent (g, true);
    }

    void paintAndHitTest (AnnotationModel& model, const Header& header)
    {
        ViewportRange viewport;
        const auto how = header.bytes[0];
        setWindow (viewport.freqLow, viewport.freqHigh, how & 3, header.floatAt (1), header.floatAt (5),
                   [&] (float low, float high) { viewport.setFrequencyRange (low, high); });
        setWindow (viewport.dbLow, viewport.dbHigh, (how >> 2) & 3, header.floatAt (9), header.floatAt (13),
                   [&] (float low, float high) { viewport.setDbRange (low, high); });

        const int width = header.sideAt (17), height = header.sideAt (19);
        const juce::Point<int> origin (shownStart (width, shownWidth, header.bytes[21]),
                                       shownStart (height, shownHeight, header.bytes[22]));
        const auto pointer = origin.toFloat() + juce::Point<float> ((float) (header.bytes[23] >> 4) * shownWidth / 16.0f,
                                                                    (float) (header.bytes[23] & 15) * shownHeight / 16.0f);

        AnnotationLayer layer (model, viewport);
        MeasurementBubbleLayer bubbles (model, viewport);
        layer.setBounds (0, 0, width, height);
        bubbles.setBounds (0, 0, width, height);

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

        juce::Image image (juce::Image::ARGB, shownWidth, shownHeight, true);

        for (int mode : { AnnotationLayer::measure, AnnotationLayer::draw, AnnotationLayer::select })
        {
            layer.setMode (mode);
            layer.setSelection (firstId (model.bands), firstId (model.strokes), firstId (model.snapshots),
                                firstId (model.measurements));
            layer.mouseMove (mouseAt (layer, pointer));

            if (mode == AnnotationLayer::draw)
            {
                layer.mouseDown (mouseAt (layer, origin.toFloat() + juce::Point<float> (10.0f, 20.0f)));
                layer.mouseDrag (mouseAt (layer, pointer));
            }

            paintPart (layer, image, origin);
        }

        paintPart (bubbles, image, origin);

        for (int y = -8; y <= shownHeight + 8; y += 24)
        {
            for (int x = -8; x <= shownWidth + 8; x += 24)
            {
                const auto p = origin.toFloat() + juce::Point<float> ((float) x, (float) y);
                int handle = 0;
                layer.measurementAtX (p);
                layer.strokeAt (p);
                layer.snapshotAt (p);
                layer.bandEdgeAt (p, layer.bandAt (p));
                layer.modificationAt (p, handle);
                bubbles.hitTest (origin.x + x, origin.y + y);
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

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const Header header (data, size);
    const auto textSize = size > headerSize ? size - headerSize : 0;

    const auto text = OutsideText::decode (data + (size - textSize), textSize);

    if (auto xml = UntrustedXml::parse (text))
    {
        AnnotationModel model;
        model.fromXml (*xml);
        paintAndHitTest (model, header);
    }

    return 0;
}
