/*
 * Tests the kit's icon factories and the markup helpers they are built from. A table of every icon
 * with its expected path count drives the factory checks. These check that each factory returns a
 * fresh drawable in the requested colour that stays legible at 24 and 48 px in both palettes. The
 * helpers that write colours, numbers, circles and whole SVG documents are pinned to exact text.
 * Rendering goes through renderIcon, which draws a drawable centred in a square image, and small
 * pixel helpers compare or count the result. Geometry checks flatten each path into straight edges
 * to count crossings, then probe the rendered ends of stroke-like outlines.
 */
#include <gtest/gtest.h>
#include "kit/Icons.h"
#include "kit/Theme.h"
#include "app/ViewPixels.h"

namespace
{
    using Factory = std::unique_ptr<juce::Drawable> (*) (juce::Colour);

    // One row per icon: a name for traces and snapshot file names, its factory, and the number of
    // path elements pathsOf must find in the drawable.
    struct IconRow
    {
        const char* name;
        Factory make;
        int paths;
    };

    // Every icon of the kit with the number of path elements it is drawn from.
    const IconRow allIcons[] = {
        { "plus", Icons::plus, 1 }, { "pencil", Icons::pencil, 1 }, { "pointer", Icons::pointer, 1 },
        { "sidebar", Icons::sidebar, 1 }, { "camera", Icons::camera, 2 }, { "lifebuoy", Icons::lifebuoy, 1 },
        { "inbox", Icons::inbox, 1 }, { "eye", Icons::eye, 2 }, { "eyeSlash", Icons::eyeSlash, 1 },
        { "bookmark", Icons::bookmark, 1 }, { "bookmarkSlash", Icons::bookmarkSlash, 1 }, { "tag", Icons::tag, 2 },
        { "sparkles", Icons::sparkles, 1 }, { "download", Icons::download, 1 }, { "speakerWave", Icons::speakerWave, 1 },
        { "chatBubble", Icons::chatBubble, 1 }, { "barChart", Icons::barChart, 1 },
        { "refreshArrows", Icons::refreshArrows, 1 }, { "halfCircle", Icons::halfCircle, 2 }, { "menu", Icons::menu, 1 },
        { "lineFlat", Icons::lineFlat, 1 }, { "lineRiseGentle", Icons::lineRiseGentle, 1 },
        { "lineRiseSteep", Icons::lineRiseSteep, 1 }, { "lineKnee", Icons::lineKnee, 1 }, { "gear", Icons::gear, 1 },
        { "disc", Icons::disc, 1 }, { "layers", Icons::layers, 1 }, { "imageCapture", Icons::imageCapture, 1 },
        { "textBox", Icons::textBox, 1 }, { "rocket", Icons::rocket, 2 }, { "pause", Icons::pause, 2 },
        { "broadcast", Icons::broadcast, 7 }, { "closeCircle", Icons::closeCircle, 1 }, { "infinity", Icons::infinity, 1 },
        { "reload", Icons::reload, 1 }, { "undo", Icons::undo, 1 }, { "redo", Icons::redo, 1 },
        { "chartAreaLineBand", Icons::chartAreaLineBand, 3 }, { "chartLineBand", Icons::chartLineBand, 2 },
        { "chartLine", Icons::chartLine, 1 }, { "chartLineArrows", Icons::chartLineArrows, 3 },
        { "chartBandArea", Icons::chartBandArea, 2 } };

    /** The colour of an icon's most opaque layer, drawn in the given colour. */
    juce::Colour peakInk (const IconRow& row, juce::Colour colour)
    {
        // chartBandArea's most opaque layer is drawn at 0.330025 of the given alpha, so its
        // darkest pixel is expected there; for every other icon it is the colour itself. Both the
        // colour test and the sheet's ink check use this value.
        return row.make == Icons::chartBandArea ? colour.withMultipliedAlpha (0.330025f) : colour;
    }

    // The namespace attribute that every builder writes straight after <svg.
    const juce::String ns = "xmlns=\"http://www.w3.org/2000/svg\"";

    // The image starts transparent and is filled with the background. The default background is
    // transparent black, so alpha then counts only the icon. drawWithin fits the icon's drawable
    // bounds into the square, centred, at full opacity; a null icon leaves only the background.
    juce::Image renderIcon (const juce::Drawable* icon, int size, juce::Colour background = {})
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        g.fillAll (background);

        if (icon != nullptr)
            icon->drawWithin (g, juce::Rectangle<float> ((float) size, (float) size), juce::RectanglePlacement::centred, 1.0f);

        return image;
    }

    // Exact per-pixel equality over a's size; every caller passes two images of the same size.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // Counts every pixel with any coverage, antialiased edges included.
    int coveredPixels (const juce::Image& image)
    {
        int n = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return n;
    }

    /** Every path element of a drawable, depth first. */
    std::vector<juce::Path> pathsOf (const juce::Drawable& d)
    {
        // A DrawablePath adds its own path, and a composite adds its children's paths in child
        // order, recursing; any other drawable kind adds nothing. The resulting count is what each
        // row's paths field is compared with.
        std::vector<juce::Path> paths;

        if (auto* p = dynamic_cast<const juce::DrawablePath*> (&d))
            paths.push_back (p->getPath());

        if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (&d))
            for (int i = 0; i < composite->getNumChildren(); ++i)
                for (auto& path : pathsOf (composite->getChild (i)))
                    paths.push_back (std::move (path));

        return paths;
    }

    /** Whether two segments cross at a point inside both (touching ends and overlaps along one
        line do not count). */
    bool segmentsCross (const juce::Line<float>& a, const juce::Line<float>& b)
    {
        // The sign of the cross product of pq and pr, computed in double: +1 or -1 for the two
        // sides of line pq, 0 when r lies on it.
        const auto side = [] (juce::Point<float> p, juce::Point<float> q, juce::Point<float> r)
        {
            const auto cross = (double) (q.x - p.x) * (r.y - p.y) - (double) (q.y - p.y) * (r.x - p.x);
            return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        };

        // Each segment's ends must lie strictly on opposite sides of the other's line, so a zero
        // factor from a shared end or a collinear pair fails. (0,0)-(2,2) and (0,2)-(2,0) cross,
        // while (0,0)-(2,2) and (2,2)-(3,0) only touch.
        return side (a.getStart(), a.getEnd(), b.getStart()) * side (a.getStart(), a.getEnd(), b.getEnd()) < 0
            && side (b.getStart(), b.getEnd(), a.getStart()) * side (b.getStart(), b.getEnd(), a.getEnd()) < 0;
    }

    /** The number of crossings between the flattened edges of a path, its own and its other
        outlines' alike. */
    int selfCrossings (const juce::Path& path)
    {
        const auto bounds = path.getBounds();
        // The flattening tolerance is 1/4000 of the larger side of the bounds, for example 0.006
        // units for a 24 unit shape; the empty transform keeps the path's own coordinates.
        juce::PathFlatteningIterator it (path, {}, juce::jmax (bounds.getWidth(), bounds.getHeight()) / 4000.0f);
        std::vector<juce::Line<float>> edges;

        // Zero-length edges are dropped before pairing.
        while (it.next())
            if (it.x1 != it.x2 || it.y1 != it.y2)
                edges.emplace_back (it.x1, it.y1, it.x2, it.y2);

        int crossings = 0;

        // Every pair is tested, quadratic in the number of edges; consecutive edges share an end
        // and so never count.
        for (size_t i = 0; i < edges.size(); ++i)
            for (size_t j = i + 1; j < edges.size(); ++j)
                crossings += segmentsCross (edges[i], edges[j]) ? 1 : 0;

        return crossings;
    }
}

TEST (IconMarkup, ColourTextIsRgbaLowerCaseEightDigits)
{
    // svgColour writes red, green, blue and then alpha, two lower-case hex digits each: ARGB
    // 0x80ABCDEF becomes #abcdef80.
    const std::pair<juce::uint32, const char*> rows[] = {
        { 0xff0091b3, "#0091b3ff" }, { 0x0a000000, "#0000000a" }, { 0xff2fe3f5, "#2fe3f5ff" },
        { 0x00000000, "#00000000" }, { 0x80ABCDEF, "#abcdef80" } };

    for (const auto& [argb, text] : rows)
        EXPECT_EQ (Icons::svgColour (juce::Colour (argb)), text);
}

TEST (IconMarkup, NumbersHaveThreeDecimalsAndCirclesFourArcs)
{
    // Three decimals, rounded: -2.65097 gives -2.651.
    EXPECT_EQ (Icons::formatNumber (12.0f), "12.000");
    EXPECT_EQ (Icons::formatNumber (-2.65097f), "-2.651");
    EXPECT_EQ (Icons::formatNumber (0.5f), "0.500");

    // A circle starts at its bottom point (cx, cy + r) and is drawn as four quarter arcs using
    // relative c and s commands. The control offset is r times the usual cubic circle constant,
    // about 0.5523: 4.8 × 0.5523 = 2.651, and 4.8 - 2.651 = 2.149 for the other coordinate.
    EXPECT_EQ (Icons::circlePath (12.0f, 12.0f, 4.8f),
               "M12.000 16.800c-2.651 0 -4.800 -2.149 -4.800 -4.800s2.149 -4.800 4.800 -4.800"
               "c2.651 0 4.800 2.149 4.800 4.800s-2.149 4.800 -4.800 4.800z");
    EXPECT_EQ (Icons::circlePath (12.0f, 12.0f, 8.5f),
               "M12.000 20.500c-4.694 0 -8.500 -3.806 -8.500 -8.500s3.806 -8.500 8.500 -8.500"
               "c4.694 0 8.500 3.806 8.500 8.500s-3.806 8.500 -8.500 8.500z");
}

TEST (IconMarkup, BuildersWriteTheirElementExactly)
{
    const juce::Colour c (0xff0091b3);

    // Stroke icons get fill none, a 24 unit viewBox, stroke width 1.5 and the colour as stroke;
    // the inner element is copied unchanged.
    EXPECT_EQ (Icons::strokeIconMarkup ("<path d=\"M1 1\" />", c),
               "<svg " + ns + " fill=\"none\" viewBox=\"0 0 24 24\" stroke-width=\"1.5\" stroke=\"#0091b3ff\">"
               "<path d=\"M1 1\" /></svg>");

    // Filled icons put the colour on the root fill instead.
    EXPECT_EQ (Icons::filledIconMarkup ("<path d=\"M1 1\" />", c),
               "<svg " + ns + " viewBox=\"0 0 24 24\" fill=\"#0091b3ff\"><path d=\"M1 1\" /></svg>");

    // The size argument sets the square viewBox, and each path string becomes its own element, in
    // order.
    EXPECT_EQ (Icons::pathIconMarkup ({ "M0 0h1v1z", "M2 2h1v1z" }, c, 1200, false),
               "<svg " + ns + " viewBox=\"0 0 1200 1200\" fill=\"#0091b3ff\">"
               "<path d=\"M0 0h1v1z\" /><path d=\"M2 2h1v1z\" /></svg>");

    // With the last argument true, every path element carries fill-rule evenodd.
    EXPECT_EQ (Icons::pathIconMarkup ({ "M0 0h1v1z", "M2 2h1v1z" }, c, 16, true),
               "<svg " + ns + " viewBox=\"0 0 16 16\" fill=\"#0091b3ff\">"
               "<path fill-rule=\"evenodd\" d=\"M0 0h1v1z\" /><path fill-rule=\"evenodd\" d=\"M2 2h1v1z\" /></svg>");

    // Layered icons have no root fill; each path gets the colour with its alpha multiplied by the
    // layer factor. 0.330025 × 255 = 84.2, which rounds to 0x54.
    EXPECT_EQ (Icons::layeredIconMarkup ({ { "M0 0h1z", 1.0f }, { "M1 1h1z", 0.330025f } }, c),
               "<svg " + ns + " viewBox=\"0 0 24 24\">"
               "<path fill=\"#0091b3ff\" d=\"M0 0h1z\" />"
               "<path fill=\"" + Icons::svgColour (c.withMultipliedAlpha (0.330025f)) + "\" d=\"M1 1h1z\" /></svg>");
    EXPECT_EQ (Icons::svgColour (c.withMultipliedAlpha (0.330025f)), "#0091b354");
}

TEST (IconMarkup, RejectedMarkupGivesNoDrawable)
{
    // Text the SVG parser rejects yields nullptr rather than an empty drawable.
    EXPECT_EQ (Icons::fromMarkup ("<svg this is not markup"), nullptr);
    EXPECT_NE (Icons::makeSinglePathIcon ("M0 0h10v10H0z", juce::Colours::black, 10, false), nullptr);
}

TEST (Icons, GivenIconsDrawExactlyTheirPublishedMarkup)
{
    // Each row pairs a factory with the full markup it must match. The string prefixes rebuild the
    // root elements the builders write, and pause shares one bar outline that starts at two
    // different offsets.
    const juce::Colour c (0xff2fe3f5);
    const auto colour = Icons::svgColour (c);
    const juce::String stroke = "<svg " + ns + " fill=\"none\" viewBox=\"0 0 24 24\" stroke-width=\"1.5\" stroke=\"" + colour + "\">";
    const juce::String filled = "<svg " + ns + " viewBox=\"0 0 24 24\" fill=\"" + colour + "\">";
    const juce::String grid = "<svg " + ns + " viewBox=\"0 0 1200 1200\" fill=\"" + colour + "\">";
    const juce::String round = "<path stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"";
    const juce::String line = "<path stroke-linecap=\"round\" stroke-width=\"2.4\" d=\"";
    const juce::String pause = "237.5h100c48.324 0 87.5 48.324 87.5 87.5v550c0 48.324-39.176 87.5-87.5 87.5h-100c-48.324 0-87.5-48.324-87.5-87.5v-550c0-48.324 39.176-87.5 87.5-87.5z";

    const std::pair<Factory, juce::String> rows[] = {
        { Icons::plus, stroke + round + "M12 4.5v15m7.5-7.5h-15\" /></svg>" },
        { Icons::pointer, stroke + round + "M6 3.5v15l3.9-3.5 2.9 5.5 2.2-1.1-2.9-5.4 5.9-.4L6 3.5Z\" /></svg>" },
        { Icons::sidebar, stroke + round + "M5 4.5 H19 A2 2 0 0 1 21 6.5 V17.5 A2 2 0 0 1 19 19.5 H5 A2 2 0 0 1 3 17.5 V6.5 A2 2 0 0 1 5 4.5 Z M9 4.5 V19.5\" /></svg>" },
        { Icons::halfCircle, stroke + round + "M21 12a9 9 0 1 1-18 0 9 9 0 0 1 18 0Z\" /><path stroke=\"none\" fill=\"" + colour + "\" d=\"M12 3.75a8.25 8.25 0 0 1 0 16.5Z\" /></svg>" },
        { Icons::menu, stroke + "<path stroke-linecap=\"round\" d=\"M5 8h14M5 12h14M5 16h14\" /></svg>" },
        { Icons::lineFlat, stroke + line + "M3.6 12 L20.4 12\" /></svg>" },
        { Icons::lineRiseGentle, stroke + line + "M3.6 15.6 L20.4 8.4\" /></svg>" },
        { Icons::lineRiseSteep, stroke + line + "M3.6 18 L20.4 6\" /></svg>" },
        { Icons::lineKnee, stroke + line + "M3.6 7.5 L11 7.5 Q12.1 7.5 13 8.5 L20.4 16.5\" /></svg>" },
        { Icons::gear, filled + "<path d=\"m19.99 12.996c-0.782-0.434-0.782-1.558 0-1.993 1.037-0.576 0.614-2.155-0.572-2.136-0.894 0.015-1.456-0.959-0.996-1.726 0.61-1.017-0.546-2.174-1.564-1.564-0.767 0.46-1.74-0.102-1.726-0.996 0.02-1.186-1.56-1.609-2.136-0.572-0.434 0.782-1.558 0.782-1.993 0-0.576-1.037-2.155-0.614-2.136 0.572 0.015 0.894-0.959 1.456-1.726 0.996-1.017-0.61-2.174 0.546-1.564 1.564 0.46 0.767-0.102 1.74-0.996 1.726-1.186-0.02-1.609 1.56-0.572 2.136 0.782 0.434 0.782 1.558 0 1.993-1.037 0.576-0.614 2.155 0.572 2.136 0.894-0.015 1.456 0.959 0.996 1.726-0.61 1.017 0.546 2.174 1.564 1.564 0.767-0.46 1.74 0.102 1.726 0.996-0.02 1.186 1.56 1.609 2.136 0.572 0.434-0.782 1.558-0.782 1.993 0 0.576 1.037 2.155 0.614 2.136-0.572-0.015-0.894 0.959-1.456 1.726-0.996 1.017 0.61 2.174-0.546 1.564-1.564-0.46-0.767 0.102-1.74 0.996-1.726 1.186 0.02 1.609-1.56 0.572-2.136z"
                                  "M12.000 16.800c-2.651 0 -4.800 -2.149 -4.800 -4.800s2.149 -4.800 4.800 -4.800c2.651 0 4.800 2.149 4.800 4.800s-2.149 4.800 -4.800 4.800z\" /></svg>" },
        { Icons::disc, filled + "<path d=\"M12.000 20.500c-4.694 0 -8.500 -3.806 -8.500 -8.500s3.806 -8.500 8.500 -8.500c4.694 0 8.500 3.806 8.500 8.500s-3.806 8.500 -8.500 8.500z\" /></svg>" },
        { Icons::pause, grid + "<path d=\"m350 " + pause + "\" /><path d=\"m750 " + pause + "\" /></svg>" },
        { Icons::reload, grid + "<path d=\"m1050 675c0 249.38-200.62 450-450 450s-450-200.62-450-450v-18.75c1.875-31.875 28.125-54.375 58.125-54.375s54.375 28.125 54.375 58.125c-7.5 185.62 136.88 343.12 322.5 350.62s345-135 352.5-320.62c3.75-93.75-31.875-185.62-99.375-253.12-58.125-58.125-136.88-93.75-219.38-97.5l56.25 50.625c22.5 20.625 24.375 56.25 3.75 78.75s-56.25 24.375-78.75 3.75l-1.875-1.875-142.5-131.25c-33.75-30-35.625-82.5-5.625-114.38l5.625-5.625 142.5-131.25c22.5-20.62558.125-18.75 78.75 3.75s18.75 56.25-3.75 78.75l-54.375 54.375c240 11.25 431.25 208.12 431.25 450z\" /></svg>" } };

    for (const auto& [make, markup] : rows)
    {
        // Factory output and reference are rendered at 24 and 48 px and must be pixel-identical,
        // so any change of geometry, attributes or colour shows.
        const auto icon = make (c);
        const auto reference = Icons::fromMarkup (markup);
        ASSERT_NE (icon, nullptr);
        ASSERT_NE (reference, nullptr);

        for (int size : { 24, 48 })
            EXPECT_TRUE (sameImage (renderIcon (icon.get(), size), renderIcon (reference.get(), size))) << markup;
    }
}

TEST (Icons, EveryIconIsDrawnFromItsPathsInTheGivenColour)
{
    // This pins the table's length, so adding or removing a row changes the expected count.
    ASSERT_EQ (std::size (allIcons), 42u);

    for (const auto& row : allIcons)
    {
        SCOPED_TRACE (row.name);
        const juce::Colour colour (0xff0091b3);
        const auto icon = row.make (colour);
        ASSERT_NE (icon, nullptr);
        // The path count separates single-outline icons from layered or multi-part ones.
        EXPECT_EQ ((int) pathsOf (*icon).size(), row.paths);

        // Fully covered pixels carry the requested colour (at the strongest layer's alpha).
        const auto image = renderIcon (icon.get(), 48);
        // The first pixel with the highest alpha wins. It is fully covered, so it must equal the
        // requested colour exactly, or chartBandArea's weaker layer.
        juce::Colour strongest;

        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = image.getPixelAt (x, y);

        EXPECT_EQ (strongest, peakInk (row, colour));

        // Two calls give independent drawables with identical content.
        const auto again = row.make (colour);
        // Each call builds a new drawable, yet both render the same.
        EXPECT_NE (again.get(), icon.get());
        EXPECT_TRUE (sameImage (renderIcon (again.get(), 24), renderIcon (icon.get(), 24)));
    }
}

TEST (Icons, EveryIconIsLegibleAtToolBarAndDoubleSizeInBothPalettes)
{
    // Each icon is drawn in the palette's ink and rendered on a transparent image, so coverage is
    // not confused with the background.
    for (auto dark : { true, false })
    {
        const auto& palette = dark ? Theme::darkPalette() : Theme::lightPalette();
        const auto ink = palette.ink;

        for (const auto& row : allIcons)
        {
            SCOPED_TRACE (row.name);
            const auto icon = row.make (ink);

            for (int size : { 24, 48 })
            {
                const auto image = renderIcon (icon.get(), size);
                const auto covered = coveredPixels (image);

                // Something visible, but not a blot that fills the box.
                EXPECT_GT (covered, size * size / 20) << size;
                EXPECT_LT (covered, size * size * 9 / 10) << size;

                // Only the snapshot is rendered on the palette background; the counts above use
                // the transparent render.
                rackhold::test::writeSnapshot (renderIcon (icon.get(), size, palette.background),
                                               juce::String ("icon-") + row.name + "-" + juce::String (size)
                                                   + (dark ? "-dark" : "-light"));
            }
        }
    }
}

TEST (Icons, IconSheetShowsAllIconsInBothPalettes)
{
    // One picture of every icon at tool-bar size and at 48 px, dark half above, light half below,
    // for a person to judge them at a glance.
    constexpr int columns = 7, cell = 84, icon = 48, small = 24;
    // Rows per half, rounded up: 42 icons over 7 columns give 6, so the sheet is 588 × 1008 with
    // the dark half in the top 504 px.
    const int rows = ((int) std::size (allIcons) + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, columns * cell, 2 * rows * cell, true);
    juce::Graphics g (sheet);

    struct Drawn
    {
        const IconRow& row;
        juce::Rectangle<int> box;
        juce::Colour ink;
    };

    std::vector<Drawn> drawn;

    for (auto dark : { true, false })
    {
        const auto& palette = dark ? Theme::darkPalette() : Theme::lightPalette();
        const int top = dark ? 0 : rows * cell;
        g.setColour (palette.background);
        g.fillRect (0, top, columns * cell, rows * cell);

        for (int i = 0; i < (int) std::size (allIcons); ++i)
        {
            // The cell for icon i, filled row by row within the current half.
            auto area = juce::Rectangle<int> ((i % columns) * cell, top + (i / columns) * cell, cell, cell).toFloat();
            const auto drawable = allIcons[i].make (palette.ink);
            ASSERT_NE (drawable, nullptr);

            // The expected colour of a fully inked pixel: the peak ink blended over the palette
            // background, as it lands on the sheet.
            const auto ink = palette.background.overlaidWith (peakInk (allIcons[i], palette.ink));

            // Within the cell, the 48 px box spans x 6..54, y 10..58, and the 24 px box spans x
            // 56..80, y 6..30. Neither overlaps the other or the 16 px name strip at the bottom,
            // so each box's count below sees only its own icon.
            for (auto box : { juce::Rectangle<float> ((float) icon, (float) icon).withCentre ({ area.getCentreX() - 12.0f, area.getCentreY() - 8.0f }),
                              juce::Rectangle<float> ((float) small, (float) small).withPosition (area.getRight() - 28.0f, area.getY() + 6.0f) })
            {
                drawable->drawWithin (g, box, juce::RectanglePlacement::centred, 1.0f);
                // Boxes are stored rounded to whole pixels for the check after all drawing is
                // done.
                drawn.push_back ({ allIcons[i], box.toNearestInt(), ink });
            }

            g.setColour (palette.ink.withAlpha (0.65f));
            g.setFont (juce::FontOptions (10.0f));
            // removeFromBottom trims the name strip off area; both boxes were placed before this.
            g.drawText (allIcons[i].name, area.removeFromBottom (16.0f), juce::Justification::centred);
        }
    }

    // Every icon landed in its own box in its palette's ink (fully inked pixels, not just any
    // that differ from the background).
    for (const auto& d : drawn)
    {
        int inked = 0;

        for (int y = d.box.getY(); y < d.box.getBottom(); ++y)
            for (int x = d.box.getX(); x < d.box.getRight(); ++x)
                inked += rackhold::test::coloursNear (sheet.getPixelAt (x, y), d.ink) ? 1 : 0;

        // At least 1/50 of each box must match the ink per coloursNear: 46 pixels in the 48 px
        // box, 11 in the 24 px one.
        EXPECT_GT (inked, d.box.getWidth() * d.box.getHeight() / 50) << d.row.name << " at " << d.box.getWidth();
    }

    const auto written = rackhold::test::writeSnapshot (sheet, "icon-sheet");

    // The file is required to exist only when RACKHOLD_SNAPSHOT_DIR is set.
    if (juce::SystemStats::getEnvironmentVariable ("RACKHOLD_SNAPSHOT_DIR", {}).isNotEmpty())
    {
        EXPECT_TRUE (written.existsAsFile());
    }
}

TEST (Icons, StrokeLikeOutlinesAreSimpleAndEndRound)
{
    // Where a stroke drawn as a filled outline ends round: the end of its centre line, the
    // direction it leaves in, and half its width, on the icon's grid.
    struct RoundEnd
    {
        juce::Point<float> centre, outward;
        float radius;
    };

    // Both ends of an arc band about a centre, from one angle to a larger one (degrees, y down).
    const auto arcEnds = [] (juce::Point<float> centre, float radius, float halfWidth, float from, float to)
    {
        // getPointOnCircumference measures clockwise from straight up. Adding 90 degrees turns
        // that into an angle from +x towards +y, so at(d) is centre + radius · (cos d, sin d).
        const auto at = [&] (float degrees) { return centre.getPointOnCircumference (radius, juce::degreesToRadians (degrees + 90.0f)); };
        // heading(d) is the unit tangent in the direction of growing angle; the start end points
        // back along it and the finish end forwards.
        const auto heading = [] (float degrees) { const auto r = juce::degreesToRadians (degrees); return juce::Point<float> (-std::sin (r), std::cos (r)); };
        return std::vector<RoundEnd> { { at (from), -heading (from), halfWidth }, { at (to), heading (to), halfWidth } };
    };

    std::vector<RoundEnd> broadcastEnds;
    // Three radii times two arcs (left, 138..222, and right, -42..42) times two ends give 12
    // broadcast ends, each with half width 45.
    for (float radius : { 500.0f, 350.0f, 200.0f })
        for (auto [from, to] : { std::pair { 138.0f, 222.0f }, std::pair { -42.0f, 42.0f } })
            for (const auto& end : arcEnds ({ 600.0f, 600.0f }, radius, 45.0f, from, to))
                broadcastEnds.push_back (end);

    struct Row
    {
        const char* name;
        Factory make;
        std::vector<RoundEnd> ends;
    };

    // The arrows' tails (their heads are pointed), both ends of the chart line and of every
    // broadcast arc.
    const Row rows[] = {
        { "undo", Icons::undo, { { { 919.05f, 799.5f }, { -0.422f, 0.906f }, 58.0f } } },
        { "redo", Icons::redo, { { { 280.95f, 799.5f }, { 0.422f, 0.906f }, 58.0f } } },
        { "chartLine", Icons::chartLine, { { { 2.2f, 9.5f }, { -0.9015f, -0.4327f }, 0.75f },
                                                  { { 21.9f, 4.9f }, { 0.834f, -0.551f }, 0.75f } } },
        { "broadcast", Icons::broadcast, broadcastEnds } };

    constexpr int size = 96;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto icon = row.make (juce::Colours::black);
        ASSERT_NE (icon, nullptr);

        const auto paths = pathsOf (*icon);
        ASSERT_FALSE (paths.empty());

        // Each path element must have no crossing edges, so a stroke turned into an outline does
        // not fold over itself.
        for (const auto& path : paths)
            EXPECT_EQ (selfCrossings (path), 0);

        // A round end is inked on both sides of its centre along the stroke: neither cut short
        // nor hollowed into the stroke.
        const auto image = renderIcon (icon.get(), size);
        // The snapshot is drawn on white; the probes below read the transparent render.
        rackhold::test::writeSnapshot (renderIcon (icon.get(), size, juce::Colours::white),
                                       juce::String ("icon-outline-") + row.name + "-" + juce::String (size));
        // This is the same centred fit of the drawable bounds into the square that drawWithin
        // applies. It maps icon coordinates to image pixels.
        const auto toImage = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                 .getTransformToFit (icon->getDrawableBounds(), { (float) size, (float) size });

        for (const auto& end : row.ends)
        {
            // The outward direction turned a quarter, pointing across the stroke.
            const juce::Point<float> across (-end.outward.y, end.outward.x);

            for (auto offset : { end.outward, -end.outward, across, -across })
            {
                // Each probe sits half the end's radius from its centre point, ahead, behind and
                // to both sides, and must be almost fully inked (alpha above 230). For undo that
                // is 29 units from the tail's centre.
                const auto p = (end.centre + offset * (end.radius * 0.5f)).transformedBy (toImage);
                EXPECT_GT (image.getPixelAt ((int) p.x, (int) p.y).getAlpha(), 230)
                    << "end at " << end.centre.toString() << ", half its radius towards " << offset.toString();
            }
        }
    }
}
