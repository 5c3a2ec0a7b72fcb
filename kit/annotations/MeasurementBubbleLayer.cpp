#include "kit/annotations/MeasurementBubbleLayer.h"

#include <cmath>
#include "kit/Theme.h"
#include "kit/annotations/AnnotationNumerics.h"

namespace
{
    constexpr int shadowBlurKernelSize = 9;
    constexpr float shadowBlurRadius = 2.5f;
    constexpr float shadowAlpha = 0.15f;
    constexpr float textHeight = 12.0f;
    /** Where the outline's and the gloss's gradients end, above the bubble's bottom. */
    constexpr float gradientEndAboveBottom = 16.0f;
    /** How far the glow's centre lies below the bubble. */
    constexpr float glowDrop = 12.0f;
}

MeasurementBubbleLayer::MeasurementBubbleLayer (AnnotationModel& modelToShow, ViewportRange& viewportToFollow)
    : model (&modelToShow),
      viewport (&viewportToFollow)
{
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (true, false);
    model->addListener (this);
    viewport->addListener (this);
}

MeasurementBubbleLayer::~MeasurementBubbleLayer()
{
    model->removeListener (this);
    viewport->removeListener (this);
}

float MeasurementBubbleLayer::trackLength() const
{
    return (float) juce::jmax (1, getWidth() - 2 * (int) trackInset);
}

void MeasurementBubbleLayer::rebuildBubbles()
{
    bubbles.clear();
    const auto length = trackLength();
    const auto centreY = placeablePixel ((float) getHeight() * 0.5f);
    const auto logSpan = std::log (viewport->freqHigh / viewport->freqLow);

    for (const auto* m : model->measurements)
    {
        if (! m->visible)
            continue;

        const auto x = std::log (m->freq / viewport->freqLow) / logSpan * length + trackInset;

        // A document can hold a frequency of zero or below, which has no place on the track, and
        // a window without width has no place for any frequency.
        if (! std::isfinite (x))
            continue;

        // A window a host narrowed past the setters' limits, or a layer far larger than a screen,
        // puts a bubble further off than the framework can draw.
        const auto centreX = placeablePixel (x);
        bubbles.push_back ({ m->id, { centreX - bubbleWidth * 0.5f, centreY - bubbleHeight * 0.5f, bubbleWidth, bubbleHeight },
                             m, m->instance.getSerial() });
    }

    repaint();
}

void MeasurementBubbleLayer::rebuildShadowImage()
{
    const auto w = (int) bubbleWidth + 2 * shadowMargin;
    const auto h = (int) bubbleHeight + 2 * shadowMargin;

    juce::Image pill (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (pill);
        g.setColour (juce::Colours::black.withAlpha (shadowAlpha));
        g.fillRoundedRectangle ((float) w * 0.5f - bubbleWidth * 0.5f, (float) h * 0.5f - bubbleHeight * 0.5f,
                                bubbleWidth, bubbleHeight, bubbleHeight * 0.5f);
    }

    juce::ImageConvolutionKernel blur (shadowBlurKernelSize);
    blur.createGaussianBlur (shadowBlurRadius);
    juce::Image blurred (juce::Image::ARGB, w, h, true);
    blur.applyToImage (blurred, pill, pill.getBounds());
    shadowImage = blurred;
}

int MeasurementBubbleLayer::bubbleIndexAt (juce::Point<float> point) const
{
    if (! model->layersVisible)
        return -1;

    for (size_t i = 0; i < bubbles.size(); ++i)
        if (bubbles[i].bounds.contains (point))
            return (int) i;

    return -1;
}

float MeasurementBubbleLayer::snapFrequency (float hz) const
{
    const auto c = juce::jlimit (bandGridLowFrequency, bandGridHighFrequency, hz);
    const auto bandCount = getBandCount ? getBandCount() : 0;
    const auto snap = isSnapEnabled ? isSnapEnabled() : false;

    if (bandCount < 1 || ! snap)
        return c;

    return bandCentreFrequency (bandContaining (c, bandCount), bandCount);
}

juce::String MeasurementBubbleLayer::formatFrequency (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, 2) + "k";

    return juce::String (hz, 1);
}

Measurement* MeasurementBubbleLayer::measurementOf (const Bubble& bubble) const
{
    return AnnotationModel::findInstance (model->measurements, bubble.measurement, bubble.serial);
}

//==============================================================================
void MeasurementBubbleLayer::mouseDown (const juce::MouseEvent& e)
{
    const auto index = bubbleIndexAt (e.position);

    if (index < 0)
        return;

    // Copied: the callbacks and the removal below rebuild the bubble list.
    const auto bubble = bubbles[(size_t) index];

    if (e.mods.isRightButtonDown())
    {
        // Exactly the bubble's measurement goes: by id, another one under the same id could.
        model->pushUndoState();
        model->removeInstance (model->measurements, bubble.measurement, bubble.serial);
        return;
    }

    if (onMeasurementSelected)
        onMeasurementSelected (bubble.measurementId);

    // A null id drags nothing, as ever; any other drags exactly the bubble's own measurement.
    draggedId = bubble.measurementId;
    draggedMeasurement = bubble.measurementId.isNull() ? nullptr : bubble.measurement;
    draggedSerial = bubble.serial;
    undoPushedForDrag = false;
}

void MeasurementBubbleLayer::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedMeasurement == nullptr)
        return;

    auto* m = AnnotationModel::findInstance (model->measurements, draggedMeasurement, draggedSerial);

    if (m == nullptr)
    {
        draggedId = juce::Uuid::null();
        draggedMeasurement = nullptr;
        return;
    }

    if (! undoPushedForDrag)
    {
        model->pushUndoState();
        undoPushedForDrag = true;
    }

    const auto length = trackLength();
    const auto t = juce::jlimit (0.0f, length, e.position.x - trackInset) / length;
    const auto f = snapFrequency (viewport->freqLow * std::pow (viewport->freqHigh / viewport->freqLow, t));

    if (std::abs (f - m->freq) > minimumFrequencyChange)
    {
        m->freq = f;
        model->notifyListeners();
    }
}

void MeasurementBubbleLayer::mouseUp (const juce::MouseEvent&)
{
    draggedId = juce::Uuid::null();
    draggedMeasurement = nullptr;
    undoPushedForDrag = false;
}

void MeasurementBubbleLayer::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto index = bubbleIndexAt (e.position);

    if (index < 0)
        return;

    auto* m = measurementOf (bubbles[(size_t) index]);

    if (m != nullptr && onMeasurementDoubleClicked)
        onMeasurementDoubleClicked (m, e.position.toInt());
}

bool MeasurementBubbleLayer::hitTest (int x, int y)
{
    return bubbleIndexAt ({ (float) x, (float) y }) >= 0;
}

juce::MouseCursor MeasurementBubbleLayer::getMouseCursor()
{
    return juce::MouseCursor::DraggingHandCursor;
}

//==============================================================================
void MeasurementBubbleLayer::paint (juce::Graphics& g)
{
    if (bubbles.empty() || ! model->layersVisible)
        return;

    const auto dark = Theme::isDark();

    for (const auto& bubble : bubbles)
        if (const auto* m = measurementOf (bubble); m != nullptr && m->visible)
            paintBubble (g, bubble, *m, dark);
}

void MeasurementBubbleLayer::paintBubble (juce::Graphics& g, const Bubble& bubble, const Measurement& m, bool dark) const
{
    const auto x = bubble.bounds.getX(), y = bubble.bounds.getY();
    const auto w = bubble.bounds.getWidth(), h = bubble.bounds.getHeight();
    const auto c = m.colour;

    juce::Path pill;
    pill.addRoundedRectangle (x, y, w, h, h * 0.5f, h * 0.5f);

    // The bubble lies within the framework's reach of the layer's origin (rebuildBubbles); the
    // ints made from it here, and the glow's height, which grows with the bubble's distance from
    // the top, are held too. The framework places an image by a fixed-point offset from what is
    // being painted, which a huge layer seen far from its origin can put out of its reach: a
    // shadow is drawn only where it can show.
    const juce::Rectangle<int> shadowArea ((int) std::lround (placeablePixel (x - (float) shadowMargin)),
                                           (int) std::lround (placeablePixel (y - (float) shadowMargin)),
                                           shadowImage.getWidth(), shadowImage.getHeight());

    if (shadowImage.isValid() && g.clipRegionIntersects (shadowArea))
        g.drawImageAt (shadowImage, shadowArea.getX(), shadowArea.getY());

    const auto bodyBottom = dark ? juce::Colours::black.withAlpha (0.72f) : juce::Colour (0x33ffffff);
    const auto bodyTop = dark ? juce::Colour (0xff1a5c52).withAlpha (0.82f) : juce::Colour (0x59ffffff);
    g.setGradientFill (juce::ColourGradient (bodyBottom, x, y + h, bodyTop, x, y, false));
    g.fillPath (pill);

    g.setGradientFill (juce::ColourGradient (c.withAlpha (0.25f), x + w * 0.5f, y + h + glowDrop,
                                             c.withAlpha (0.0f), x + w, y + h - glowDrop, true));
    g.fillRoundedRectangle (x + 0.08f * w, y + 0.168f * h, 0.84f * w, placeablePixel (y + h), 0.84f * h);

    g.setColour (dark ? juce::Colour (0xff2f8f7d).withAlpha (0.2f) : juce::Colour (0x22000000));
    g.drawVerticalLine ((int) placeablePixel (x + w * 0.5f), y + 3.0f, y + h - 3.0f);

    g.setGradientFill (juce::ColourGradient (c.withAlpha (0.65f), x, y,
                                             c.withAlpha (0.45f), x, y + h - gradientEndAboveBottom, false));
    g.strokePath (pill, juce::PathStrokeType (1.45f), juce::AffineTransform());

    g.setFont (juce::Font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), textHeight, juce::Font::plain)));
    g.setColour (c.withAlpha (0.95f));
    g.drawText (formatFrequency (m.freq), juce::Rectangle<float> (x + 4.0f, y, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h)),
                juce::Justification::centred, false);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.7f), x, y,
                                             juce::Colours::white.withAlpha (0.0f), x, y + h - gradientEndAboveBottom, false));
    g.fillRoundedRectangle (x + 0.08f * w, y + 2.5f, 0.84f * w, 0.378f * h, 0.42f * h);
}

//==============================================================================
void MeasurementBubbleLayer::resized()
{
    rebuildShadowImage();
    rebuildBubbles();
}

void MeasurementBubbleLayer::annotationModelChanged() { rebuildBubbles(); }
void MeasurementBubbleLayer::viewportRangeChanged()   { rebuildBubbles(); }
