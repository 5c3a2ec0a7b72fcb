#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <juce_graphics/juce_graphics.h>

/** Makes a new drawable in the given colour, owned by the caller; may return null. Widgets keep
    one so they can re-create their icon whenever the colour they draw in changes. */
using IconFactory = std::function<std::unique_ptr<juce::Drawable> (juce::Colour)>;

/** The kit's pictograms, written as SVG markup in the requested colour and read back as drawables.

    Every icon function has the shape of an IconFactory. Icons are rebuilt from text on each call,
    so callers keep the drawable and ask again only when the colour they need changes. A builder
    returns null when the SVG reader rejects the markup.
*/
namespace Icons
{
    /** One layer of a layered icon: SVG path data and the opacity multiplied into the colour. */
    struct Layer
    {
        const char* pathData;
        float alpha;
    };

    /** "#rrggbbaa", lower case, always eight digits. */
    juce::String svgColour (juce::Colour colour);

    /** Fixed-point with exactly three decimals (12 gives "12.000"). */
    juce::String formatNumber (float value);

    /** Path data of a circle that starts at its lowest point and runs through its left, top and
        right points, as four cubic arcs. */
    juce::String circlePath (float centreX, float centreY, float radius);

    //==============================================================================
    /** The markup each builder hands to the SVG reader. */
    juce::String strokeIconMarkup (const juce::String& body, juce::Colour colour);
    juce::String filledIconMarkup (const juce::String& body, juce::Colour colour);
    juce::String pathIconMarkup (const juce::StringArray& paths, juce::Colour colour, int gridSize, bool evenOdd);
    juce::String layeredIconMarkup (const std::vector<Layer>& layers, juce::Colour colour);

    /** What the SVG reader makes of the markup; null when it rejects it. */
    std::unique_ptr<juce::Drawable> fromMarkup (const juce::String& markup);

    /** Outlined icon on the 24 grid, 1.5-unit strokes. */
    std::unique_ptr<juce::Drawable> makeStrokeIcon (const juce::String& body, juce::Colour colour);
    /** Filled icon on the 24 grid. */
    std::unique_ptr<juce::Drawable> makeFilledIcon (const juce::String& body, juce::Colour colour);
    /** Filled icon on an N × N grid, one path element per text. */
    std::unique_ptr<juce::Drawable> makePathIcon (const juce::StringArray& paths, juce::Colour colour,
                                                  int gridSize, bool evenOdd);
    std::unique_ptr<juce::Drawable> makeSinglePathIcon (const juce::String& path, juce::Colour colour,
                                                        int gridSize, bool evenOdd);
    /** Filled layers on the 24 grid, each at its own opacity. */
    std::unique_ptr<juce::Drawable> makeLayeredIcon (const std::vector<Layer>& layers, juce::Colour colour);

    //==============================================================================
    std::unique_ptr<juce::Drawable> plus (juce::Colour);
    std::unique_ptr<juce::Drawable> pencil (juce::Colour);
    std::unique_ptr<juce::Drawable> pointer (juce::Colour);
    std::unique_ptr<juce::Drawable> sidebar (juce::Colour);
    std::unique_ptr<juce::Drawable> camera (juce::Colour);
    std::unique_ptr<juce::Drawable> lifebuoy (juce::Colour);
    std::unique_ptr<juce::Drawable> inbox (juce::Colour);
    std::unique_ptr<juce::Drawable> eye (juce::Colour);
    std::unique_ptr<juce::Drawable> eyeSlash (juce::Colour);
    std::unique_ptr<juce::Drawable> bookmark (juce::Colour);
    std::unique_ptr<juce::Drawable> bookmarkSlash (juce::Colour);
    std::unique_ptr<juce::Drawable> tag (juce::Colour);
    std::unique_ptr<juce::Drawable> sparkles (juce::Colour);
    std::unique_ptr<juce::Drawable> download (juce::Colour);
    std::unique_ptr<juce::Drawable> speakerWave (juce::Colour);
    std::unique_ptr<juce::Drawable> chatBubble (juce::Colour);
    std::unique_ptr<juce::Drawable> barChart (juce::Colour);
    std::unique_ptr<juce::Drawable> refreshArrows (juce::Colour);
    std::unique_ptr<juce::Drawable> halfCircle (juce::Colour);
    std::unique_ptr<juce::Drawable> menu (juce::Colour);
    std::unique_ptr<juce::Drawable> lineFlat (juce::Colour);
    std::unique_ptr<juce::Drawable> lineRiseGentle (juce::Colour);
    std::unique_ptr<juce::Drawable> lineRiseSteep (juce::Colour);
    std::unique_ptr<juce::Drawable> lineKnee (juce::Colour);
    std::unique_ptr<juce::Drawable> gear (juce::Colour);
    std::unique_ptr<juce::Drawable> disc (juce::Colour);
    std::unique_ptr<juce::Drawable> layers (juce::Colour);
    std::unique_ptr<juce::Drawable> imageCapture (juce::Colour);
    std::unique_ptr<juce::Drawable> textBox (juce::Colour);
    std::unique_ptr<juce::Drawable> rocket (juce::Colour);
    std::unique_ptr<juce::Drawable> pause (juce::Colour);
    std::unique_ptr<juce::Drawable> broadcast (juce::Colour);
    std::unique_ptr<juce::Drawable> closeCircle (juce::Colour);
    std::unique_ptr<juce::Drawable> infinity (juce::Colour);
    std::unique_ptr<juce::Drawable> reload (juce::Colour);
    std::unique_ptr<juce::Drawable> undo (juce::Colour);
    std::unique_ptr<juce::Drawable> redo (juce::Colour);
    std::unique_ptr<juce::Drawable> chartAreaLineBand (juce::Colour);
    std::unique_ptr<juce::Drawable> chartLineBand (juce::Colour);
    std::unique_ptr<juce::Drawable> chartLine (juce::Colour);
    std::unique_ptr<juce::Drawable> chartLineArrows (juce::Colour);
    std::unique_ptr<juce::Drawable> chartBandArea (juce::Colour);
}
