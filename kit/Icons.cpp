/*
 * Builds SVG markup for a set of icons in a caller-chosen colour and parses it into JUCE
 * drawables. Small string helpers make attributes, path elements and the root svg element. Four
 * markup builders wrap path bodies as stroked or filled icons on a 24 grid, as filled paths on any
 * square grid with optional even-odd filling, or as layers of the one colour at different
 * opacities. Each builder feeds fromMarkup, and every public icon function takes only a colour and
 * returns a new drawable, matching the IconFactory signature so a widget can rebuild its icon
 * whenever its tint changes. No state is shared; the constants hold only path data.
 */
#include "kit/Icons.h"

namespace Icons
{
namespace
{
    const char* const svgNamespace = "http://www.w3.org/2000/svg";

    // The leading space lets attributes be appended straight after a tag name or after one
    // another; name and value are inserted as given.
    juce::String attribute (const char* name, const juce::String& value)
    {
        return juce::String (" ") + name + "=\"" + value + "\"";
    }

    juce::String svgElement (const juce::String& attributes, const juce::String& content)
    {
        // Every icon's root element carries the SVG namespace, then the caller's attributes, then
        // its path elements.
        return "<svg" + attribute ("xmlns", svgNamespace) + attributes + ">" + content + "</svg>";
    }

    /** A stroke-icon path with round caps and joins. */
    juce::String roundPath (const char* d)
    {
        // No stroke width or colour is set here, so these paths inherit the root's 1.5 width and
        // its colour from strokeIconMarkup.
        return "<path" + attribute ("stroke-linecap", "round") + attribute ("stroke-linejoin", "round")
               + attribute ("d", d) + " />";
    }

    juce::String roundPaths (std::initializer_list<const char*> ds)
    {
        // Each string becomes its own path element, so subpaths in different strings are filled
        // and stroked separately.
        juce::String body;

        for (auto* d : ds)
            body << roundPath (d);

        return body;
    }

    /** The thick, round-capped single stroke of the curve-shape icons. */
    juce::String curvePath (const char* d)
    {
        // The 2.4 width overrides the root's 1.5 for this path only.
        return "<path" + attribute ("stroke-linecap", "round") + attribute ("stroke-width", "2.4")
               + attribute ("d", d) + " />";
    }

    // Relative path data on the 24 grid; gear joins it with a circle in one path.
    const char* const gearOutline =
        "m19.99 12.996c-0.782-0.434-0.782-1.558 0-1.993 1.037-0.576 0.614-2.155-0.572-2.136-0.894 0.015-1.456-0.959"
        "-0.996-1.726 0.61-1.017-0.546-2.174-1.564-1.564-0.767 0.46-1.74-0.102-1.726-0.996 0.02-1.186-1.56-1.609"
        "-2.136-0.572-0.434 0.782-1.558 0.782-1.993 0-0.576-1.037-2.155-0.614-2.136 0.572 0.015 0.894-0.959 1.456"
        "-1.726 0.996-1.017-0.61-2.174 0.546-1.564 1.564 0.46 0.767-0.102 1.74-0.996 1.726-1.186-0.02-1.609 1.56"
        "-0.572 2.136 0.782 0.434 0.782 1.558 0 1.993-1.037 0.576-0.614 2.155 0.572 2.136 0.894-0.015 1.456 0.959"
        " 0.996 1.726-0.61 1.017 0.546 2.174 1.564 1.564 0.767-0.46 1.74 0.102 1.726 0.996-0.02 1.186 1.56 1.609"
        " 2.136 0.572 0.434-0.782 1.558-0.782 1.993 0 0.576 1.037 2.155 0.614 2.136-0.572-0.015-0.894 0.959-1.456"
        " 1.726-0.996 1.017 0.61 2.174-0.546 1.564-1.564-0.46-0.767 0.102-1.74 0.996-1.726 1.186 0.02 1.609-1.56"
        " 0.572-2.136z";

    // Read as written: "-20.62558.125" is the two numbers -20.62558 and .125.
    const char* const reloadPath =
        "m1050 675c0 249.38-200.62 450-450 450s-450-200.62-450-450v-18.75c1.875-31.875 28.125-54.375 58.125-54.375"
        "s54.375 28.125 54.375 58.125c-7.5 185.62 136.88 343.12 322.5 350.62s345-135 352.5-320.62c3.75-93.75-31.875"
        "-185.62-99.375-253.12-58.125-58.125-136.88-93.75-219.38-97.5l56.25 50.625c22.5 20.625 24.375 56.25 3.75 78.75"
        "s-56.25 24.375-78.75 3.75l-1.875-1.875-142.5-131.25c-33.75-30-35.625-82.5-5.625-114.38l5.625-5.625 142.5"
        "-131.25c22.5-20.62558.125-18.75 78.75 3.75s18.75 56.25-3.75 78.75l-54.375 54.375c240 11.25 431.25 208.12"
        " 431.25 450z";

    // Everything after the first moveto is relative, so pause can shift the whole bar by changing
    // only that moveto.
    const char* const pauseBar =
        "m350 237.5h100c48.324 0 87.5 48.324 87.5 87.5v550c0 48.324-39.176 87.5-87.5 87.5h-100c-48.324 0-87.5"
        "-48.324-87.5-87.5v-550c0-48.324 39.176-87.5 87.5-87.5z";

    // Three subpaths of one path, filled on the 1200 grid with the non-zero rule.
    const char* const layersPath =
        "M600 150L1050 375L600 600L150 375Z"
        "M150 600l100-50 350 175 350-175 100 50-450 225Z"
        "M150 825l100-50 350 175 350-175 100 50-450 225Z";

    // Drawn as a single path on the 1200 grid.
    const char* const imageCapturePath =
        "M150 150h300v100H250v200H150Z"
        "M1050 150v300H950V250H750V150Z"
        "M150 1050V750h100v200h200v100Z"
        "M1050 1050H750V950h200V750h100Z"
        "M330 870L545 590L665 745L745 655L890 870Z"
        "M820 440a60 60 0 1 1-120 0 60 60 0 0 1 120 0Z";

    // textBox draws these with the even-odd rule: a point inside an odd number of these subpaths
    // is filled, one inside an even number is left empty.
    const char* const textBoxPath =
        "M150 150h900v900H150Z"
        "M250 250h700v700H250Z"
        "M350 350h500v120H660v380H540V470H350Z";

    // rocket passes the window and the body as two separate path elements.
    const char* const rocketWindow =
        "M729.4 546.2A65.6 65.6 0 1 1 598.2 546.2A65.6 65.6 0 1 1 729.4 546.2Z";
    const char* const rocketBody =
        "M878.3 331.7L888.8 353.8L892.9 381.6L891.9 412.9L886.1 446.6L875.6 482L860.3 518.5L840.2 555.7L8"
        "15.3 593.2L785.5 630.7L750.8 668L588.4 830.3L588.4 1004.3L518.8 1073.9L466.6 928.9L408.7 917.3L2"
        "92.7 801.3L281.1 743.4L136.1 691.2L205.7 621.6L379.7 621.6L542 459.2L579.3 424.5L616.8 394.7L654"
        ".3 369.8L691.5 349.7L728 334.4L763.4 323.9L797.1 318.1L828.4 317.1L856.2 321.2ZM765.4 532.8L762."
        "8 519.7L758.5 507L752.5 495L745.1 483.8L736.3 473.7L726.2 464.9L715 457.5L703 451.5L690.3 447.2L"
        "677.2 444.6L663.8 443.7L650.4 444.6L637.3 447.2L624.6 451.5L612.5 457.5L601.4 464.9L591.3 473.7L"
        "582.5 483.8L575 495L569.1 507L564.8 519.7L562.2 532.8L561.3 546.2L562.2 559.6L564.8 572.7L569.1 "
        "585.4L575 597.5L582.5 608.6L591.3 618.7L601.4 627.5L612.5 635L624.6 640.9L637.3 645.2L650.4 647."
        "8L663.8 648.7L677.2 647.8L690.3 645.2L703 640.9L715 635L726.2 627.5L736.3 618.7L745.1 608.6L752."
        "5 597.5L758.5 585.4L762.8 572.7L765.4 559.6L766.3 546.2Z";

    // Bands of 90 units about the centre, each with round ends: left arcs outer to inner, then
    // the right ones, then the dot.
    const char* const broadcastArcs[] = {
        "M195 964.7A545 545 0 0 1 195 235.3A45 45 0 0 1 261.9 295.5A455 455 0 0 0 261.9 904.5A45 45 0 0 1 195 964.7Z",
        "M306.5 864.3A395 395 0 0 1 306.5 335.7A45 45 0 0 1 373.3 395.9A305 305 0 0 0 373.3 804.1A45 45 0 0 1 306.5 864.3Z",
        "M417.9 763.9A245 245 0 0 1 417.9 436.1A45 45 0 0 1 484.8 496.3A155 155 0 0 0 484.8 703.7A45 45 0 0 1 417.9 763.9Z",
        "M1005 235.3A545 545 0 0 1 1005 964.7A45 45 0 0 1 938.1 904.5A455 455 0 0 0 938.1 295.5A45 45 0 0 1 1005 235.3Z",
        "M893.5 335.7A395 395 0 0 1 893.5 864.3A45 45 0 0 1 826.7 804.1A305 305 0 0 0 826.7 395.9A45 45 0 0 1 893.5 335.7Z",
        "M782.1 436.1A245 245 0 0 1 782.1 763.9A45 45 0 0 1 715.2 703.7A155 155 0 0 0 715.2 496.3A45 45 0 0 1 782.1 436.1Z",
        "M695 600A95 95 0 1 1 505 600A95 95 0 1 1 695 600Z"
    };

    // Drawn as a single path, so the non-zero rule applies across all its subpaths.
    const char* const closeCirclePath =
        "M1060 600A460 460 0 1 1 140 600A460 460 0 1 1 1060 600ZM718.8 393.5L600 512.3L481.2 393.5L393.5 "
        "481.2L512.3 600L393.5 718.8L481.2 806.5L600 687.7L718.8 806.5L806.5 718.8L687.7 600L806.5 481.2Z";

    const char* const infinityPath =
        "M970 600L968.2 621L963 640.9L954.8 658.8L944.3 674.1L932.1 686.4L918.8 695.9L904.8 702.6L890.3 7"
        "06.8L875.4 708.7L860.1 708.5L844.6 706.2L828.9 702L813.2 696L797.7 688.4L782.3 679.3L767.2 668.8"
        "L752.3 657.2L737.7 644.5L723.4 631L709.2 616.8L695.2 601.8L681.1 586.4L667 570.4L652.8 554L638.2"
        " 537.3L623.2 520.3L607.7 503.2L591.4 485.9L574.3 468.6L556.1 451.5L536.6 434.7L515.7 418.4L493.2"
        " 402.9L468.9 388.4L442.5 375.5L414.1 364.7L383.4 356.6L350.7 351.9L316.2 351.5L280.6 356.2L244.7"
        " 366.8L209.6 383.8L176.8 407.3L147.6 437L123.3 472.3L105.1 512.2L93.8 555.3L90 600L93.8 644.7L10"
        "5.1 687.8L123.3 727.7L147.6 763L176.8 792.7L209.6 816.2L244.7 833.2L280.6 843.8L316.2 848.5L350."
        "7 848.1L383.4 843.4L414.1 835.3L442.5 824.5L468.9 811.6L493.2 797.1L515.7 781.6L536.6 765.3L556."
        "1 748.5L574.3 731.4L591.4 714.1L607.7 696.8L623.2 679.7L638.2 662.7L652.8 646L667 629.6L681.1 61"
        "3.6L695.2 598.2L709.2 583.2L723.4 569L737.7 555.5L752.3 542.8L767.2 531.2L782.3 520.7L797.7 511."
        "6L813.2 504L828.9 498L844.6 493.8L860.1 491.5L875.4 491.3L890.3 493.2L904.8 497.4L918.8 504.1L93"
        "2.1 513.6L944.3 525.9L954.8 541.2L963 559.1L968.2 579ZM1106.2 555.3L1094.9 512.2L1076.7 472.3L10"
        "52.4 437L1023.2 407.3L990.4 383.8L955.3 366.8L919.4 356.2L883.8 351.5L849.3 351.9L816.6 356.6L78"
        "5.9 364.7L757.5 375.5L731.1 388.4L706.8 402.9L684.3 418.4L663.4 434.7L643.9 451.5L625.7 468.6L60"
        "8.6 485.9L592.3 503.2L576.8 520.3L561.8 537.3L547.2 554L533 570.4L518.9 586.4L504.8 601.8L490.8 "
        "616.8L476.6 631L462.3 644.5L447.7 657.2L432.8 668.8L417.7 679.3L402.3 688.4L386.8 696L371.1 702L"
        "355.4 706.2L339.9 708.5L324.6 708.7L309.7 706.8L295.2 702.6L281.2 695.9L267.9 686.4L255.7 674.1L"
        "245.2 658.8L237 640.9L231.8 621L230 600L231.8 579L237 559.1L245.2 541.2L255.7 525.9L267.9 513.6L"
        "281.2 504.1L295.2 497.4L309.7 493.2L324.6 491.3L339.9 491.5L355.4 493.8L371.1 498L386.8 504L402."
        "3 511.6L417.7 520.7L432.8 531.2L447.7 542.8L462.3 555.5L476.6 569L490.8 583.2L504.8 598.2L518.9 "
        "613.6L533 629.6L547.2 646L561.8 662.7L576.8 679.7L592.3 696.8L608.6 714.1L625.7 731.4L643.9 748."
        "5L663.4 765.3L684.3 781.6L706.8 797.1L731.1 811.6L757.5 824.5L785.9 835.3L816.6 843.4L849.3 848."
        "1L883.8 848.5L919.4 843.8L955.3 833.2L990.4 816.2L1023.2 792.7L1052.4 763L1076.7 727.7L1094.9 68"
        "7.8L1106.2 644.7L1110 600Z";

    // A band of 116 units about (620, 660) from a round tail at the lower right over the top to a
    // pointed head at the left; redo is its mirror image.
    const char* const undoPath =
        "M971.6 824A388 388 0 1 0 232 660H125L290 810 455 660H348A272 272 0 1 1 866.5 775A58 58 0 0 0 971.6 824Z";

    const char* const redoPath =
        "M228.4 824A388 388 0 1 1 968 660H1075L910 810 745 660H852A272 272 0 1 0 333.5 775A58 58 0 0 1 228.4 824Z";

    // Shapes of the chart icons on the 24 grid.
    const char* const chartLineShape =
        "M1.88 10.18L4.81 11.59L11 6.39L16.65 9.27L22.31 5.53A0.75 0.75 0 0 0 21.49 4.27L16.55 7.53L10.8 4.61"
        "L4.59 9.81L2.52 8.82A0.75 0.75 0 0 0 1.88 10.18Z";
    // These shapes become layers with their own opacity in the chart icons.
    const char* const chartBandShape =
        "M1.2 10.22L2.2 10.7L4.7 11.9L10.9 6.7L16.6 9.6L21.9 6.1L22.9 5.44L22.9 8.74L21.9 9.4L16.6 12.9L1"
        "0.9 10L4.7 15.2L2.2 14L1.2 13.52Z";
    const char* const chartAreaShape =
        "M1.2 13.52L2.2 14L4.7 15.2L10.9 10L16.6 12.9L21.9 9.4L22.9 8.74L22.9 19L22.79 19.57L22.46 20.06L"
        "21.97 20.39L21.4 20.5L2.7 20.5L2.13 20.39L1.64 20.06L1.31 19.57L1.2 19Z";
    const char* const chartDownArrow =
        "M9.45 13.7L10.15 13.7L10.15 14.8L10.75 14.8L9.8 15.75L8.85 14.8L9.45 14.8Z";
    const char* const chartUpArrow =
        "M12.65 14.8L13.35 14.8L13.35 13.7L13.95 13.7L13 12.75L12.05 13.7L12.65 13.7Z";

    // Opacity multipliers for the band and area layers; line and arrow layers use 1.
    constexpr float bandAlpha = 0.330025f;
    constexpr float areaAlpha = 0.235732f;
}

//==============================================================================
juce::String svgColour (juce::Colour colour)
{
    // getARGB packs AARRGGBB; shifting left by 8 drops alpha off the top of the 32-bit value and
    // the right shift by 24 brings it to the bottom, giving RRGGBBAA.
    const auto argb = colour.getARGB();
    const auto rgba = (argb << 8) | (argb >> 24);
    // Example: opaque blue 0xFF0000FF becomes 0x0000FFFF, whose hex "ffff" is padded to
    // "#0000ffff"; the padding keeps leading zero channels.
    return "#" + juce::String::toHexString ((juce::int64) rgba).paddedLeft ('0', 8);
}

juce::String formatNumber (float value)
{
    // Three decimal places, e.g. 2.65097 becomes "2.651".
    return juce::String (value, 3);
}

juce::String circlePath (float cx, float cy, float r)
{
    // 0.5522848 is the usual factor for approximating a quarter circle with one cubic Bézier
    // curve: each control point sits k from its end point along the tangent.
    const float k = r * 0.5522848f;
    // Relative to a quarter's start, its second control point lies q = r − k along the second
    // axis, which puts it k from the quarter's end.
    const float q = r - k;
    const auto n = [] (float v) { return formatNumber (v); };

    // Starts at the bottom point and goes bottom, left, top, right with relative commands; each s
    // mirrors the previous control point. For r = 4.8, k is 2.651 and q is 2.149.
    return "M" + n (cx) + " " + n (cy + r)
         + "c" + n (-k) + " 0 " + n (-r) + " " + n (-q) + " " + n (-r) + " " + n (-r)
         + "s" + n (q) + " " + n (-r) + " " + n (r) + " " + n (-r)
         + "c" + n (k) + " 0 " + n (r) + " " + n (q) + " " + n (r) + " " + n (r)
         + "s" + n (-q) + " " + n (r) + " " + n (-r) + " " + n (r)
         + "z";
}

//==============================================================================
juce::String strokeIconMarkup (const juce::String& body, juce::Colour colour)
{
    // fill none stops closed stroke paths from being filled; stroke width and colour are inherited
    // by every path in the body.
    return svgElement (attribute ("fill", "none") + attribute ("viewBox", "0 0 24 24")
                       + attribute ("stroke-width", "1.5") + attribute ("stroke", svgColour (colour)),
                       body);
}

juce::String filledIconMarkup (const juce::String& body, juce::Colour colour)
{
    // Paths inherit the root fill, so bodies need no colour of their own.
    return svgElement (attribute ("viewBox", "0 0 24 24") + attribute ("fill", svgColour (colour)), body);
}

juce::String pathIconMarkup (const juce::StringArray& paths, juce::Colour colour, int gridSize, bool evenOdd)
{
    juce::String content;

    // Every path gets the even-odd rule when asked; otherwise the default non-zero rule applies.
    for (const auto& d : paths)
        content << "<path" << (evenOdd ? attribute ("fill-rule", "evenodd") : juce::String())
                << attribute ("d", d) << " />";

    // The viewBox is square, e.g. "0 0 1200 1200" for gridSize 1200, so path coordinates run from
    // 0 to gridSize.
    const auto grid = juce::String (gridSize);
    return svgElement (attribute ("viewBox", "0 0 " + grid + " " + grid) + attribute ("fill", svgColour (colour)),
                       content);
}

juce::String layeredIconMarkup (const std::vector<Layer>& layerList, juce::Colour colour)
{
    juce::String content;

    // Later layers paint over earlier ones. Each fill is the colour with its alpha multiplied by
    // the layer's, so an opaque colour at bandAlpha ends at about 0.33, and a colour already at
    // half alpha at about 0.165.
    for (const auto& layer : layerList)
        content << "<path" << attribute ("fill", svgColour (colour.withMultipliedAlpha (layer.alpha)))
                << attribute ("d", layer.pathData) << " />";

    // There is no root fill, so only the per-path fills colour the icon.
    return svgElement (attribute ("viewBox", "0 0 24 24"), content);
}

std::unique_ptr<juce::Drawable> fromMarkup (const juce::String& markup)
{
    // JUCE returns null when the markup cannot be parsed, which IconFactory allows and CogWheel's
    // paint handles by drawing nothing.
    return juce::Drawable::createFromSVGString (markup);
}

std::unique_ptr<juce::Drawable> makeStrokeIcon (const juce::String& body, juce::Colour colour)
{
    return fromMarkup (strokeIconMarkup (body, colour));
}

std::unique_ptr<juce::Drawable> makeFilledIcon (const juce::String& body, juce::Colour colour)
{
    return fromMarkup (filledIconMarkup (body, colour));
}

std::unique_ptr<juce::Drawable> makePathIcon (const juce::StringArray& paths, juce::Colour colour,
                                              int gridSize, bool evenOdd)
{
    return fromMarkup (pathIconMarkup (paths, colour, gridSize, evenOdd));
}

std::unique_ptr<juce::Drawable> makeSinglePathIcon (const juce::String& path, juce::Colour colour,
                                                    int gridSize, bool evenOdd)
{
    // Wraps the one path into a single-element array.
    return makePathIcon (juce::StringArray (path), colour, gridSize, evenOdd);
}

std::unique_ptr<juce::Drawable> makeLayeredIcon (const std::vector<Layer>& layerList, juce::Colour colour)
{
    return fromMarkup (layeredIconMarkup (layerList, colour));
}

//==============================================================================
std::unique_ptr<juce::Drawable> plus (juce::Colour c)
{
    // A 24-grid stroke icon: root width 1.5, the colour as stroke, round caps and joins from
    // roundPath.
    return makeStrokeIcon (roundPath ("M12 4.5v15m7.5-7.5h-15"), c);
}

std::unique_ptr<juce::Drawable> pencil (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M4.5 19.5l1-4 10.3-10.3a1.8 1.8 0 0 1 2.5 0l.5.5a1.8 1.8 0 0 1 0 2.5L8.5 18.5"
                                      "l-4 1ZM14 7l3 3"), c);
}

std::unique_ptr<juce::Drawable> pointer (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M6 3.5v15l3.9-3.5 2.9 5.5 2.2-1.1-2.9-5.4 5.9-.4L6 3.5Z"), c);
}

std::unique_ptr<juce::Drawable> sidebar (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M5 4.5 H19 A2 2 0 0 1 21 6.5 V17.5 A2 2 0 0 1 19 19.5 H5 A2 2 0 0 1 3 17.5"
                                      " V6.5 A2 2 0 0 1 5 4.5 Z M9 4.5 V19.5"), c);
}

std::unique_ptr<juce::Drawable> camera (juce::Colour c)
{
    // Two separate path elements in one stroked body.
    return makeStrokeIcon (roundPaths ({ "M3 8.5A1.5 1.5 0 0 1 4.5 7h2.7l1.3-2h7l1.3 2h2.7A1.5 1.5 0 0 1 21 8.5v9"
                                         "a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 17.5Z",
                                         "M15.5 12.5a3.5 3.5 0 1 1-7 0 3.5 3.5 0 0 1 7 0Z" }), c);
}

std::unique_ptr<juce::Drawable> lifebuoy (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M21 12a9 9 0 1 1-18 0 9 9 0 0 1 18 0ZM16 12a4 4 0 1 1-8 0 4 4 0 0 1 8 0Z"
                                      "M14.83 9.17l3.53-3.53M9.17 9.17 5.64 5.64M9.17 14.83l-3.53 3.53"
                                      "M14.83 14.83l3.53 3.53"), c);
}

std::unique_ptr<juce::Drawable> inbox (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M3 13.5h4.5l1.5 2.5h6l1.5-2.5H21M3 13.5V18a1.5 1.5 0 0 0 1.5 1.5h15"
                                      "A1.5 1.5 0 0 0 21 18v-4.5M3 13.5 5.6 5.9A1.5 1.5 0 0 1 7 4.5h10"
                                      "a1.5 1.5 0 0 1 1.4 1.4L21 13.5"), c);
}

std::unique_ptr<juce::Drawable> eye (juce::Colour c)
{
    return makeStrokeIcon (roundPaths ({ "M2.5 12C4.5 7.8 8 5.5 12 5.5s7.5 2.3 9.5 6.5c-2 4.2-5.5 6.5-9.5 6.5"
                                         "s-7.5-2.3-9.5-6.5Z",
                                         "M15 12a3 3 0 1 1-6 0 3 3 0 0 1 6 0Z" }), c);
}

std::unique_ptr<juce::Drawable> eyeSlash (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M2.5 12C4.5 7.8 8 5.5 12 5.5s7.5 2.3 9.5 6.5c-2 4.2-5.5 6.5-9.5 6.5"
                                      "s-7.5-2.3-9.5-6.5ZM14.1 14.1a3 3 0 0 1-4.2-4.2M4 4l16 16"), c);
}

std::unique_ptr<juce::Drawable> bookmark (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M6.5 3.5h11a1 1 0 0 1 1 1v16l-6.5-4.5-6.5 4.5v-16a1 1 0 0 1 1-1Z"), c);
}

std::unique_ptr<juce::Drawable> bookmarkSlash (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M6.5 3.5h11a1 1 0 0 1 1 1v16l-6.5-4.5-6.5 4.5v-16a1 1 0 0 1 1-1Z"
                                      "M3.5 3.5l17 17"), c);
}

std::unique_ptr<juce::Drawable> tag (juce::Colour c)
{
    return makeStrokeIcon (roundPaths ({ "M3.5 4.5v6.1a1.5 1.5 0 0 0 .44 1.06l8.4 8.4a1.5 1.5 0 0 0 2.12 0l5.6-5.6"
                                         "a1.5 1.5 0 0 0 0-2.12l-8.4-8.4A1.5 1.5 0 0 0 10.6 3.5H4.5a1 1 0 0 0-1 1Z",
                                         "M8.5 7.25a1.25 1.25 0 1 1-2.5 0 1.25 1.25 0 0 1 2.5 0Z" }), c);
}

std::unique_ptr<juce::Drawable> sparkles (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M10 7Q10.8 12.2 16 13Q10.8 13.8 10 19Q9.2 13.8 4 13Q9.2 12.2 10 7Z"
                                      "M17.5 3.5Q17.9 5.6 20 6Q17.9 6.4 17.5 8.5Q17.1 6.4 15 6Q17.1 5.6 17.5 3.5Z"
                                      "M18 15Q18.3 16.7 20 17Q18.3 17.3 18 19Q17.7 17.3 16 17Q17.7 16.7 18 15Z"), c);
}

std::unique_ptr<juce::Drawable> download (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M12 4v11m0 0-4-4m4 4 4-4M4 15.5v2.5A1.5 1.5 0 0 0 5.5 19.5h13"
                                      "a1.5 1.5 0 0 0 1.5-1.5v-2.5"), c);
}

std::unique_ptr<juce::Drawable> speakerWave (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M4 9.5h3l5-4v13l-5-4H4a1 1 0 0 1-1-1v-3a1 1 0 0 1 1-1Z"
                                      "M15.5 9a4.2 4.2 0 0 1 0 6M18.2 6.5a7.8 7.8 0 0 1 0 11"), c);
}

std::unique_ptr<juce::Drawable> chatBubble (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M4.5 5h15A1.5 1.5 0 0 1 21 6.5v9a1.5 1.5 0 0 1-1.5 1.5H10l-4.5 3.5V17h-1"
                                      "A1.5 1.5 0 0 1 3 15.5v-9A1.5 1.5 0 0 1 4.5 5Z"), c);
}

std::unique_ptr<juce::Drawable> barChart (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M4.5 14h3v6h-3ZM10.5 9h3v11h-3ZM16.5 4h3v16h-3Z"), c);
}

std::unique_ptr<juce::Drawable> refreshArrows (juce::Colour c)
{
    return makeStrokeIcon (roundPath ("M5 12a7 7 0 0 1 13.06-3.5M18.06 8.5h-3.5M18.06 8.5V5"
                                      "M19 12a7 7 0 0 1-13.06 3.5M5.94 15.5h3.5M5.94 15.5V19"), c);
}

std::unique_ptr<juce::Drawable> halfCircle (juce::Colour c)
{
    // The second path turns off the inherited stroke and fills with the colour, so its region is
    // drawn solid inside the outline.
    return makeStrokeIcon (roundPath ("M21 12a9 9 0 1 1-18 0 9 9 0 0 1 18 0Z")
                           + "<path" + attribute ("stroke", "none") + attribute ("fill", svgColour (c))
                           + attribute ("d", "M12 3.75a8.25 8.25 0 0 1 0 16.5Z") + " />", c);
}

std::unique_ptr<juce::Drawable> menu (juce::Colour c)
{
    // Round caps but no round joins, unlike roundPath.
    return makeStrokeIcon ("<path" + attribute ("stroke-linecap", "round")
                           + attribute ("d", "M5 8h14M5 12h14M5 16h14") + " />", c);
}

// The curve icons use curvePath's thicker 2.4 stroke on the 24 grid.
std::unique_ptr<juce::Drawable> lineFlat (juce::Colour c)       { return makeStrokeIcon (curvePath ("M3.6 12 L20.4 12"), c); }
std::unique_ptr<juce::Drawable> lineRiseGentle (juce::Colour c) { return makeStrokeIcon (curvePath ("M3.6 15.6 L20.4 8.4"), c); }
std::unique_ptr<juce::Drawable> lineRiseSteep (juce::Colour c)  { return makeStrokeIcon (curvePath ("M3.6 18 L20.4 6"), c); }
std::unique_ptr<juce::Drawable> lineKnee (juce::Colour c)
{
    return makeStrokeIcon (curvePath ("M3.6 7.5 L11 7.5 Q12.1 7.5 13 8.5 L20.4 16.5"), c);
}

// gearOutline and the circle are concatenated into one d attribute, so they are subpaths of a
// single path and its fill rule works across both.
std::unique_ptr<juce::Drawable> gear (juce::Colour c)
{
    // The circle runs against the cog outline, so the non-zero rule cuts the hole.
    return makeFilledIcon ("<path" + attribute ("d", gearOutline + circlePath (12.0f, 12.0f, 4.8f)) + " />", c);
}

std::unique_ptr<juce::Drawable> disc (juce::Colour c)
{
    // A filled circle of radius 8.5 about the grid centre (12, 12).
    return makeFilledIcon ("<path" + attribute ("d", circlePath (12.0f, 12.0f, 8.5f)) + " />", c);
}

// These shapes are on the 1200 grid; only textBox uses the even-odd rule.
std::unique_ptr<juce::Drawable> layers (juce::Colour c)       { return makeSinglePathIcon (layersPath, c, 1200, false); }
std::unique_ptr<juce::Drawable> imageCapture (juce::Colour c) { return makeSinglePathIcon (imageCapturePath, c, 1200, false); }
std::unique_ptr<juce::Drawable> textBox (juce::Colour c)      { return makeSinglePathIcon (textBoxPath, c, 1200, true); }

std::unique_ptr<juce::Drawable> rocket (juce::Colour c)
{
    // Window first, then body, in paint order.
    return makePathIcon ({ rocketWindow, rocketBody }, c, 1200, false);
}

std::unique_ptr<juce::Drawable> pause (juce::Colour c)
{
    // The second bar is the first with its leading "m350" replaced by "m750"; as the rest is
    // relative, it is the same bar shifted 400 units right.
    const juce::String left (pauseBar);
    return makePathIcon ({ left, "m750" + left.fromFirstOccurrenceOf ("m350", false, false) }, c, 1200, false);
}

std::unique_ptr<juce::Drawable> broadcast (juce::Colour c)
{
    // Each array entry becomes its own path element; std::size passes the entry count.
    return makePathIcon (juce::StringArray (broadcastArcs, (int) std::size (broadcastArcs)), c, 1200, false);
}

std::unique_ptr<juce::Drawable> closeCircle (juce::Colour c) { return makeSinglePathIcon (closeCirclePath, c, 1200, false); }
std::unique_ptr<juce::Drawable> infinity (juce::Colour c)    { return makeSinglePathIcon (infinityPath, c, 1200, false); }
std::unique_ptr<juce::Drawable> reload (juce::Colour c)      { return makeSinglePathIcon (reloadPath, c, 1200, false); }
std::unique_ptr<juce::Drawable> undo (juce::Colour c)        { return makeSinglePathIcon (undoPath, c, 1200, false); }
std::unique_ptr<juce::Drawable> redo (juce::Colour c)        { return makeSinglePathIcon (redoPath, c, 1200, false); }

std::unique_ptr<juce::Drawable> chartAreaLineBand (juce::Colour c)
{
    // Area at the bottom, then the line, then the band over it.
    return makeLayeredIcon ({ { chartAreaShape, areaAlpha }, { chartLineShape, 1.0f }, { chartBandShape, bandAlpha } }, c);
}

std::unique_ptr<juce::Drawable> chartLineBand (juce::Colour c)
{
    // The line first, with the band painted over it.
    return makeLayeredIcon ({ { chartLineShape, 1.0f }, { chartBandShape, bandAlpha } }, c);
}

std::unique_ptr<juce::Drawable> chartLine (juce::Colour c)
{
    return makeLayeredIcon ({ { chartLineShape, 1.0f } }, c);
}

std::unique_ptr<juce::Drawable> chartLineArrows (juce::Colour c)
{
    // Line and both arrows at full opacity.
    return makeLayeredIcon ({ { chartLineShape, 1.0f }, { chartDownArrow, 1.0f }, { chartUpArrow, 1.0f } }, c);
}

std::unique_ptr<juce::Drawable> chartBandArea (juce::Colour c)
{
    // Band first, area painted over it.
    return makeLayeredIcon ({ { chartBandShape, bandAlpha }, { chartAreaShape, areaAlpha } }, c);
}
}
