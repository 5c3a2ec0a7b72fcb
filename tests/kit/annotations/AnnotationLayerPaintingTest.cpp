/*
 * Renders AnnotationLayer through the shared test helpers and checks painted pixels and hit tests
 * for bands, modifications, strokes, snapshots, the crosshair readout and checkbox labels. The
 * fixture owns a model and a viewport of 20 Hz ... 20 kHz by -100 ... 0 dB and builds the layer
 * over both. Its xOf and yOf map a frequency or level to layer pixels, and alphaFor turns a
 * fraction into an 8-bit alpha, so the expected pixels are worked out the same way in every test.
 * A typical test adds records to the model, may run settleCache to feed the level cache through
 * getLevelAt and timerCallback, renders, then probes chosen pixels. Some tests paint only a region
 * of very large layers, and one feeds NaN, infinities and the largest floats through every draw
 * and hit path, then checks the model's XML is unchanged.
 */
#include <gtest/gtest.h>
#include <limits>
#include "app/ViewPixels.h"
#include "kit/SyntheticMouse.h"
#include "kit/ThemeFixture.h"
#include "kit/annotations/AnnotationLayer.h"

namespace
{
    // With three decades on the frequency axis, each decade takes a third of the 400 px, about 133
    // px.
    constexpr int width = 400;
    constexpr int height = 200;

    /** A layer over a level window of -100 ... 0 dB, so that level y lies at 2 px per dB. */
    class AnnotationLayerPainting : public rackhold::test::ThemeFixture
    {
    protected:
        AnnotationLayerPainting()
        {
            // A 1000:1 range, which xOf relies on by dividing by log 1000.
            viewport.setFrequencyRange (20.0f, 20000.0f);
            viewport.setDbRange (-100.0f, 0.0f);
            layer.setBounds (0, 0, width, height);
        }

        // Log position across the width, for example 1000 Hz: log 50 / log 1000 ≈ 0.566, so x ≈
        // 226.5 px; 100 Hz gives about 93 px.
        float xOf (float f) const { return std::log (f / 20.0f) / std::log (1000.0f) * (float) width; }
        // 0 dB lies at the top and each dB is 2 px down, so -60 dB gives y 120 and -50 dB gives y
        // 100.
        static float yOf (float db) { return -db * (float) height / 100.0f; }

        juce::Image render (const juce::String& name)
        {
            return rackhold::test::renderComponent (layer, "AnnotationLayer" + name);
        }

        /** A flat stroke from 100 Hz to 10 kHz at the level. */
        Stroke& addFlatStroke (float level, int drawingMode)
        {
            // The model's array owns the new stroke; the returned reference lasts until the
            // strokes are cleared or removed.
            auto* s = model.strokes.add (new Stroke());
            for (float f : { 100.0f, 1000.0f, 10000.0f })
                s->points.add ({ f, level });
            // sourcePoints and caps are set to match the points, so the stroke lies flat at the
            // level whichever of them the layer draws from.
            s->sourcePoints = s->points;
            s->caps = { level, level, level };
            s->colour = juce::Colour (0xff00ff00);
            // Tests pass modes 0 ... 4 as plain ints.
            s->drawingMode = drawingMode;
            return *s;
        }

        /** Replaces the bands with one red band of 100 ... 1000 Hz, or -80 ... -20 dB. */
        Band& onlyRedBand (Band::Type type)
        {
            // Clearing first makes the new band the only one, at index 0.
            model.bands.clear();
            auto& band = *model.bands.add (new Band());
            band.type = type;
            // A frequency band spans 100 ... 1000 Hz; any other type spans -80 ... -20 dB.
            band.value1 = type == Band::Type::frequency ? 100.0f : -80.0f;
            band.value2 = type == Band::Type::frequency ? 1000.0f : -20.0f;
            band.colour = juce::Colour (0xffff0000);
            return band;
        }

        /** Runs the level cache until it has settled on the analyser's values. */
        void settleCache (float level, float lower, float upper)
        {
            // Captures by value, so the lambda keeps the numbers after this function returns;
            // every call reports the same level, a scale of 1 and the same range.
            layer.getLevelAt = [=] (float, float& l, float& scale, float& lo, float& hi)
            {
                l = level; scale = 1.0f; lo = lower; hi = upper;
                return true;
            };

            // 200 ticks are run so the cached values match the reported ones closely enough for
            // the ±2 alpha checks.
            for (int i = 0; i < 200; ++i)
                layer.timerCallback();
        }

        static int alphaAt (const juce::Image& image, float x, float y)
        {
            // Coordinates are truncated, so a float position from xOf or yOf picks the pixel it
            // falls in.
            return image.getPixelAt ((int) x, (int) y).getAlpha();
        }

        AnnotationModel model;
        ViewportRange viewport;
        // Built from the model and viewport, so it is declared after them: members are constructed
        // in declaration order and destroyed in reverse.
        AnnotationLayer layer { model, viewport };
    };

    // For example 0.06 → 15, 0.4 → 102, 0.8 → 204.
    int alphaFor (float a) { return juce::roundToInt (a * 255.0f); }
}

TEST_F (AnnotationLayerPainting, ALayerWithoutAreaDrawsNothing)
{
    // A band and a pointer inside the layer, so a full-sized layer would paint a span and a
    // crosshair.
    auto* band = model.bands.add (new Band());
    band->value1 = 100.0f; band->value2 = 1000.0f;
    layer.mouseMove (rackhold::test::mouseAt (layer, { 5.0f, 5.0f }));

    // First zero width, then zero height.
    for (const auto& size : { juce::Point<int> (0, height), juce::Point<int> (width, 0) })
    {
        layer.setSize (size.x, size.y);
        // The image is full-size even though the layer has no area, so anything painted outside
        // its bounds would show.
        const auto image = rackhold::test::renderWith (width, height, "AnnotationLayerEmpty", [&] (juce::Graphics& g) { layer.paint (g); });

        // Every third pixel in each direction is sampled.
        for (int y = 0; y < height; y += 3)
            for (int x = 0; x < width; x += 3)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }
}

TEST_F (AnnotationLayerPainting, BandsShowTheirSpanLinesAndSelection)
{
    auto& freq = *model.bands.add (new Band());
    freq.value1 = 100.0f; freq.value2 = 1000.0f;
    freq.colour = juce::Colour (0xffff0000);
    auto& level = *model.bands.add (new Band());
    level.type = Band::Type::volume;
    // The two values are 0.005 dB apart, which draws as a single line with no span.
    level.value1 = -80.0f; level.value2 = -80.005f;   // one line
    level.colour = juce::Colour (0xff0000ff);
    // 300 Hz lies inside the 100 ... 1000 Hz band.
    const float inside = xOf (300.0f);

    auto plain = render ("Bands");
    EXPECT_TRUE (rackhold::test::coloursNear (plain.getPixelAt ((int) inside, 20), juce::Colour (0xffff0000).withAlpha (0.06f)));
    EXPECT_EQ (plain.getPixelAt ((int) inside, (int) yOf (-60.0f)).getAlpha(), alphaFor (0.06f));   // no span for one line
    // Column 10 is left of 100 Hz (about 93 px), so only the level line can show there.
    EXPECT_GT (alphaAt (plain, 10, yOf (-80.0f)), 40);   // the level line

    // Selection raises the span's fill from 0.06 to 0.12.
    layer.selectBand (freq);
    auto selected = render ("BandsSelected");
    EXPECT_TRUE (rackhold::test::coloursNear (selected.getPixelAt ((int) inside, 20), juce::Colour (0xffff0000).withAlpha (0.12f)));

    // The edge line: 1 px at 0.4 unselected, 2 px at 0.7 selected, over the span.
    const auto lineCover = [] (const juce::Image& image, float x)
    {
        // Adds up alpha over the seven columns around x in row 100.
        int total = 0;
        for (int dx = -3; dx <= 3; ++dx)
            total += image.getPixelAt ((int) x + dx, 100).getAlpha();
        return total;
    };
    // The span fill of three columns is taken off, leaving roughly the edge line's own share, near
    // 102 for alpha 0.4.
    const int plainLine = lineCover (plain, xOf (1000.0f)) - 3 * alphaFor (0.06f);
    const int selectedLine = lineCover (selected, xOf (1000.0f)) - 3 * alphaFor (0.12f);
    EXPECT_NEAR (plainLine, alphaFor (0.4f), 30);
    // Two pixels at 0.7 would give about 357; the margin of 60 allows for anti-aliasing.
    EXPECT_GT (selectedLine, alphaFor (0.7f) * 2 - 60);

    // Other selections look the same as none.
    auto* stroke = &addFlatStroke (-90.0f, 0);
    // Taken out of the model without deleting it, so a stroke is selected that the model no longer
    // holds; the test deletes it at 414.
    model.strokes.removeObject (stroke, false);
    layer.selectStroke (*stroke);
    auto strokeSelected = render ("BandsStrokeSelected");
    // Equal line cover shows that a stroke selection leaves the bands drawn as unselected.
    EXPECT_EQ (lineCover (strokeSelected, xOf (1000.0f)), lineCover (plain, xOf (1000.0f)));
    delete stroke;
}

TEST_F (AnnotationLayerPainting, BandNotesAreCutAfterTwentyFourCharacters)
{
    auto& band = *model.bands.add (new Band());
    band.type = Band::Type::volume;
    // value1 lies above value2: the band is given in reverse order.
    band.value1 = -40.0f; band.value2 = -60.0f;

    const auto withNote = [&] (int length)
    {
        band.note = juce::String::repeatedString ("i", length);
        return render ("BandNote" + juce::String (length));
    };
    // Counts bright, nearly opaque pixels, which is where the note's text is drawn.
    const auto cover = [] (const juce::Image& image)
    {
        int pixels = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels += image.getPixelAt (x, y).getAlpha() > 150 && image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
        return pixels;
    };

    const int none = cover (withNote (0));
    const int whole = cover (withNote (24));
    const int cut = cover (withNote (25));
    EXPECT_GT (whole, none);
    EXPECT_GT (cut, whole);   // 24 letters and "..."
    // A 40-letter note is cut to the same text as a 25-letter one, so it lights the same pixels.
    EXPECT_EQ (cover (withNote (40)), cut);
}

TEST_F (AnnotationLayerPainting, ModificationsDrawGuidesAndArrowsPerSide)
{
    auto& twoLines = *model.bands.add (new Band());
    twoLines.value1 = 100.0f; twoLines.value2 = 1000.0f;
    twoLines.colour = juce::Colours::transparentBlack;
    auto* mod = model.modifications.add (new Modification());
    mod->bandId = twoLines.id;
    mod->delta = 100.0f;   // near side 100 -> 200 Hz, far side 1000 -> 900 Hz

    // The red of an arrow shaft along the middle, and the cyan of a guide in the dashes' first run.
    const auto shaftAt = [] (const juce::Image& image, float x) { return image.getPixelAt ((int) x, height / 2).getRed(); };
    // Takes the strongest alpha of three columns at row 2, near the top, where the first dash of a
    // guide lies.
    const auto guideAt = [] (const juce::Image& image, float x)
    {
        int best = 0;
        for (int dx = -1; dx <= 1; ++dx)
            best = juce::jmax (best, (int) image.getPixelAt ((int) x + dx, 2).getAlpha());
        return best;
    };

    auto both = render ("Modification");
    // Probes halfway between the old and the new edge on each side.
    EXPECT_GT (shaftAt (both, (xOf (100.0f) + xOf (200.0f)) / 2.0f), 200);
    EXPECT_GT (shaftAt (both, (xOf (1000.0f) + xOf (900.0f)) / 2.0f), 200);
    EXPECT_GT (guideAt (both, xOf (200.0f)), 20);
    EXPECT_GT (guideAt (both, xOf (900.0f)), 20);
    // Row 6 falls between two dashes, where only the span's 0.06 shows.
    EXPECT_EQ (both.getPixelAt ((int) xOf (200.0f), 6).getAlpha(), alphaFor (0.06f));   // between dashes: the span only

    // Both values equal, so the band is one line, and only the near side gets a guide and an
    // arrow.
    twoLines.value2 = 100.0f;
    auto one = render ("ModificationOneLine");
    EXPECT_GT (shaftAt (one, (xOf (100.0f) + xOf (200.0f)) / 2.0f), 200);
    EXPECT_GT (guideAt (one, xOf (200.0f)), 20);
    EXPECT_EQ (guideAt (one, xOf (900.0f)), 0);
    EXPECT_EQ (shaftAt (one, (xOf (1000.0f) + xOf (900.0f)) / 2.0f), 0);
}

namespace
{
    /** Paints as the framework does into an image, and notes where every path filled in one colour
        lies (in the painted component's coordinates) and how many elements it holds. */
    struct PathRecorder : juce::LowLevelGraphicsSoftwareRenderer
    {
        PathRecorder (const juce::Image& image, juce::Colour colourToWatch)
            : juce::LowLevelGraphicsSoftwareRenderer (image), watched (colourToWatch) {}

        // Non-colour fills are recorded as a default Colour, which is transparent and so never
        // equals a watched colour that has any alpha.
        void setFill (const juce::FillType& fill) override
        {
            filling = fill.isColour() ? fill.colour : juce::Colour();
            juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
        }

        // For each path filled in the watched colour, stores its transformed bounds and the number
        // of elements Path::Iterator visits.
        void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
        {
            if (filling == watched)
            {
                bounds.push_back (path.getBoundsTransformed (transform));
                int count = 0;

                for (juce::Path::Iterator i (path); i.next();)
                    ++count;

                elements.push_back (count);
            }

            // Every path is still passed on, so the image is painted as usual.
            juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
        }

        juce::Colour watched, filling;
        std::vector<juce::Rectangle<float>> bounds;
        std::vector<int> elements;
    };
}

TEST_F (AnnotationLayerPainting, ModificationGuidesAreDashedOnlyWhereTheLayerIsPainted)
{
    // A guide spans the whole layer; dashed over all of it, a layer 2^26 px high built a path of
    // millions of dashes for every paint, however little of it was shown.
    const juce::Colour guideColour = juce::Colour (0xff00c9db).withAlpha (0.25f);
    // 2^20 px along the guide's direction.
    constexpr int huge = 1 << 20;
    constexpr float dashPeriod = 8.0f;

    struct Case
    {
        const char* name;
        Band::Type type;
        int width, height;
        juce::Rectangle<int> region;
    };

    // In each case the region lies far inside the layer, 150 px tall or 300 px wide.
    const Case cases[] = {
        { "a tall layer", Band::Type::frequency, width, huge, { 0, 500003, width, 150 } },
        { "a wide layer", Band::Type::volume, huge, height, { 700005, 0, 300, height } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        model.modifications.clear();
        const auto& band = onlyRedBand (c.type);
        auto* mod = model.modifications.add (new Modification());
        mod->bandId = band.id;
        mod->delta = c.type == Band::Type::frequency ? 100.0f : 10.0f;
        layer.setBounds (0, 0, c.width, c.height);

        // The image is only the region's size and starts transparent.
        juce::Image image (juce::Image::ARGB, c.region.getWidth(), c.region.getHeight(), true);
        PathRecorder recorder (image, guideColour);
        {
            juce::Graphics g (recorder);
            // Shifting the origin by minus the region's position puts its top-left at the image's
            // 0, 0, so everything else is clipped.
            g.setOrigin (-c.region.getPosition());
            layer.paintEntireComponent (g, true);
        }

        // One guide for each side of the band.
        ASSERT_EQ (recorder.bounds.size(), 2u) << "both sides' guides";
        // Frequency guides run vertically, so one dash period of slack is allowed above and below
        // the region; volume guides get it to the left and right.
        const auto along = c.type == Band::Type::frequency ? c.region.toFloat().expanded (0.0f, dashPeriod)
                                                            : c.region.toFloat().expanded (dashPeriod, 0.0f);

        // A dash is a closed outline of a few elements; a run over the painted part holds a few dozen.
        const auto shown = c.type == Band::Type::frequency ? c.region.getHeight() : c.region.getWidth();
        // For the tall case: 150 / 8 = 18, plus 3, gives 21 dashes, so 566 allows at most 126
        // elements per guide.
        const int dashesShown = shown / (int) dashPeriod + 3;

        for (size_t i = 0; i < recorder.bounds.size(); ++i)
        {
            EXPECT_TRUE (along.contains (recorder.bounds[i])) << recorder.bounds[i].toString();
            EXPECT_LE (recorder.elements[i], 6 * dashesShown);
        }
    }

    // Over an ordinary layer, a painted part looks exactly as that part of the whole: the dashes
    // keep their places.
    model.bands.clear();
    model.modifications.clear();
    auto& band = *model.bands.add (new Band());
    band.value1 = 100.0f; band.value2 = 1000.0f;
    auto* mod = model.modifications.add (new Modification());
    mod->bandId = band.id;
    mod->delta = 100.0f;
    layer.setBounds (0, 0, width, height);
    // The guide painted over the whole normal-sized layer, to compare with a part painted on its
    // own.
    const auto whole = render ("GuideWhole");
    // Rows 37 ... 81, a band that starts partway through a dash period.
    const juce::Rectangle<int> part (0, 37, width, 45);
    const auto painted = rackhold::test::renderRegion (layer, part, "AnnotationLayerGuidePart");

    for (int y = 0; y < part.getHeight(); ++y)
        for (int x = 0; x < part.getWidth(); ++x)
            ASSERT_EQ (painted.getPixelAt (x, y), whole.getPixelAt (x + part.getX(), y + part.getY())) << x << ", " << y;
}

TEST_F (AnnotationLayerPainting, SpansAndCrosshairShowWhereAHugeLayerIsPainted)
{
    // The framework fills a rectangle in fixed point: one over the whole length of a layer 2^24 px
    // long came out as nothing at all, wherever the layer was seen.
    constexpr int huge = 1 << 24;
    // 2^23, the layer's middle, where each region starts.
    constexpr int middle = huge / 2;

    struct Case
    {
        const char* name;
        Band::Type type;
        int width, height;
        juce::Rectangle<int> region;
        juce::Point<float> pointer, spanAt, verticalLineAt, horizontalLineAt;   // the last three in the region
    };

    // In the tall case the pointer sits 50 px into the region, so the horizontal crosshair line is
    // probed at region y 50. In the wide case it sits 350 px into the region at y 180.
    const Case cases[] = {
        { "a tall layer", Band::Type::frequency, width, huge, { 0, middle, width, 100 },
          { xOf (3000.0f), middle + 50.0f }, { xOf (300.0f), 20.0f }, { xOf (3000.0f), 10.0f }, { 10.0f, 50.0f } },
        { "a wide layer", Band::Type::volume, huge, height, { middle, 0, 400, height },
          { middle + 350.0f, 180.0f }, { 100.0f, yOf (-50.0f) }, { 350.0f, 20.0f }, { 100.0f, 180.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        onlyRedBand (c.type);
        layer.setBounds (0, 0, c.width, c.height);
        // Moves the pointer so that a crosshair is drawn inside the region.
        layer.mouseMove (rackhold::test::mouseAt (layer, c.pointer));

        const auto image = rackhold::test::renderRegion (layer, c.region, juce::String ("AnnotationLayerHuge ") + c.name);
        // 300 Hz lies inside the frequency band, and -50 dB (y 100) inside the -80 ... -20 dB
        // band.
        EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt ((int) c.spanAt.x, (int) c.spanAt.y),
                                                  juce::Colour (0xffff0000).withAlpha (0.06f)));
        // More than the span's alpha at these points shows that the crosshair lines themselves
        // were painted.
        EXPECT_GT ((int) image.getPixelAt ((int) c.verticalLineAt.x, (int) c.verticalLineAt.y).getAlpha(), alphaFor (0.06f));
        EXPECT_GT ((int) image.getPixelAt ((int) c.horizontalLineAt.x, (int) c.horizontalLineAt.y).getAlpha(), alphaFor (0.06f));
    }
}

TEST_F (AnnotationLayerPainting, StrokeStylesChooseBandsAndCurve)
{
    // Level at -50 dB, range -30 ... -70, level edge at -40.
    const float x = xOf (3000.0f);
    // inRangeOnly is the alpha expected at -60 dB, inside the range but below the level;
    // inEdgeBand is the alpha at -45 dB, between the level and its edge; curve tells whether the
    // stroke is drawn at -50 dB.
    struct Case { int mode; bool cache; bool labelVisible; int inRangeOnly; int inEdgeBand; bool curve; };
    // 0.18 gives 46; two layers of 0.18 and 0.12 combine to 1 - 0.82 × 0.88 ≈ 0.278, or 71. Rows
    // without a cache expect no bands at all.
    const Case cases[] = {
        { 0, true,  true,  alphaFor (0.18f), alphaFor (1.0f - 0.82f * 0.88f), true },
        { 1, true,  true,  0,                alphaFor (0.12f),                true },
        { 4, true,  true,  alphaFor (0.18f), alphaFor (1.0f - 0.82f * 0.88f), false },
        { 0, true,  false, alphaFor (0.18f), alphaFor (1.0f - 0.82f * 0.88f), false },
        { 0, false, true,  0,                0,                               true },
        { 4, false, true,  0,                0,                               false },
    };

    for (const auto& c : cases)
    {
        model.strokes.clear();
        auto& s = addFlatStroke (-50.0f, c.mode);
        s.labelVisible = c.labelVisible;
        // Clearing the source and ticking once must leave no cached values from the previous case,
        // since rows without a cache expect nothing but the curve.
        layer.getLevelAt = nullptr;
        layer.timerCallback();

        if (c.cache)
            settleCache (-40.0f, -70.0f, -30.0f);

        const auto image = render ("Style" + juce::String (c.mode) + (c.cache ? "Cached" : ""));
        const juce::String where = "mode " + juce::String (c.mode) + (c.cache ? " cached" : "") + (c.labelVisible ? "" : " no label");
        EXPECT_NEAR (alphaAt (image, x, yOf (-60.0f)), c.inRangeOnly, 2) << where;
        EXPECT_NEAR (alphaAt (image, x, yOf (-45.0f)), c.inEdgeBand, 2) << where;
        // The curve counts as drawn when its pixel reaches 0.8 alpha (204).
        EXPECT_EQ (alphaAt (image, x, yOf (-50.0f)) >= alphaFor (0.8f), c.curve) << where;
    }

    // A hidden stroke shows nothing.
    model.strokes[0]->visible = false;
    const auto hidden = render ("StyleHidden");
    EXPECT_EQ (alphaAt (hidden, x, yOf (-45.0f)), 0);
}

TEST_F (AnnotationLayerPainting, FollowingStrokesTakeTheLevelEdgeOnlyWithACache)
{
    const float x = xOf (3000.0f);
    // Mode 2 draws a stroke that follows the level edge.
    addFlatStroke (-50.0f, 2);

    const auto plain = render ("FollowWithoutCache");
    // Without a cache the stroke stays at its own -50 dB.
    EXPECT_GE (alphaAt (plain, x, yOf (-50.0f)), alphaFor (0.8f));

    settleCache (-40.0f, -70.0f, -30.0f);
    const auto following = render ("Follow");
    // With the cache settled, the curve moves to the -40 dB edge and leaves -50 dB empty.
    EXPECT_GE (alphaAt (following, x, yOf (-40.0f)), alphaFor (0.8f));
    EXPECT_EQ (alphaAt (following, x, yOf (-50.0f)), 0);

    // Without the layers, no stroke at all.
    model.layersVisible = false;
    EXPECT_EQ (alphaAt (render ("FollowHidden"), x, yOf (-40.0f)), 0);
}

TEST_F (AnnotationLayerPainting, SnapshotStrokesFadeByTheirSnapshotsOpacity)
{
    auto* snapshot = model.snapshots.add (new Snapshot());
    Stroke stroke;
    for (float f : { 100.0f, 10000.0f })
        stroke.points.add ({ f, -50.0f });
    stroke.colour = juce::Colour (0xff00ff00);
    // Two frozen values per point, flat at the upper, lower and edge levels.
    stroke.frozenDrUpper = { -30.0f, -30.0f };
    stroke.frozenDrLower = { -70.0f, -70.0f };
    stroke.frozenLevelEdge = { -40.0f, -40.0f };
    snapshot->strokes.add (stroke);
    const float x = xOf (1000.0f);

    // Each pair is a snapshot opacity and the strength it should draw at; -2 draws like 0.
    for (const auto& [opacity, alpha] : { std::pair<int, float> { 0, 0.9f }, { 3, 0.25f }, { 9, 0.05f }, { -2, 0.9f } })
    {
        snapshot->opacity = opacity;
        const auto image = render ("SnapshotOpacity" + juce::String (opacity));
        // The curve lies over the range band.
        EXPECT_NEAR (alphaAt (image, x, yOf (-50.0f)), alphaFor ((1.0f - 0.4f * 0.82f) * alpha), 2) << opacity;
        EXPECT_NEAR (alphaAt (image, x, yOf (-60.0f)), alphaFor (0.18f * alpha), 2) << opacity;
    }

    snapshot->opacity = 0;
    snapshot->strokes.getReference (0).visible = false;
    EXPECT_EQ (alphaAt (render ("SnapshotStrokeHidden"), x, yOf (-60.0f)), 0);
    snapshot->strokes.getReference (0).visible = true;
    model.snapshotsVisible = false;
    EXPECT_EQ (alphaAt (render ("SnapshotsHidden"), x, yOf (-60.0f)), 0);
}

TEST_F (AnnotationLayerPainting, TheStrokeBeingDrawnShowsEvenWithLayersHidden)
{
    model.layersVisible = false;
    // In draw mode the drag from x 50 to x 350 at y 100 lays down a stroke.
    layer.setMode (AnnotationLayer::draw);
    layer.mouseDown (rackhold::test::mouseAt (layer, { 50.0f, 100.0f }));
    layer.mouseDrag (rackhold::test::mouseAt (layer, { 350.0f, 100.0f }));
    // Leaving the layer removes the crosshair, so the probed pixels show only the stroke.
    layer.mouseExit (rackhold::test::mouseAt (layer, { 350.0f, 100.0f }));

    const auto image = render ("Drawing");
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (200, 99), juce::Colour (0x99ff6b6b)));
    // Two rows above the line nothing is painted, so the line is thin.
    EXPECT_EQ (image.getPixelAt (200, 97).getAlpha(), 0);
}

//==============================================================================
TEST_F (AnnotationLayerPainting, ReadoutStatesFrequencyAndLevel)
{
    // x 0 is now 1500 Hz, and y 50 is -25 dB.
    viewport.setFrequencyRange (1500.0f, 3000.0f);
    layer.mouseMove (rackhold::test::mouseAt (layer, { 0.0f, 50.0f }));
    int calls = 0;
    layer.getReadoutAt = [&] (float, float& level, float& from, float& to)
    {
        ++calls; level = -12.345f; from = -30.0f; to = 3.5f;
        return true;
    };

    // The first line gives the frequency in kHz and signed levels with two decimals, so -12.345
    // shows as -12.35; the second line gives the pointer's place.
    EXPECT_EQ (layer.getReadoutLines(), juce::StringArray ({ "1.50 kHz   Lvl -12.35 dB   DR -30.00 to +3.50 dB",
                                                              "1500.00 Hz   -25.00 dB" }));
    calls = 0;
    render ("Readout");
    // Painting asks for the readout exactly once.
    EXPECT_EQ (calls, 1);

    layer.getReadoutAt = [] (float, float&, float&, float&) { return false; };
    // When the source answers false, only the place line remains.
    EXPECT_EQ (layer.getReadoutLines(), juce::StringArray ({ "1500.00 Hz   -25.00 dB" }));

    viewport.setFrequencyRange (200.0f, 3000.0f);
    layer.getReadoutAt = [] (float, float& level, float& from, float& to) { level = 1.0f; from = 0.0f; to = 0.0f; return true; };
    // At 200 Hz the first line shows Hz instead of kHz.
    EXPECT_TRUE (layer.getReadoutLines()[0].startsWith ("200.00 Hz   Lvl +1.00 dB"));

    layer.setMode (AnnotationLayer::select);
    layer.mouseMove (rackhold::test::mouseAt (layer, { 0.0f, 50.0f }));
    // In select mode no level line is shown.
    EXPECT_EQ (layer.getReadoutLines(), juce::StringArray ({ "200.00 Hz   -25.00 dB" }));
}

TEST_F (AnnotationLayerPainting, CrosshairAndReadoutBoxKeepInsideTheLayer)
{
    // The box is the only thing drawn nearly opaque: find its extent.
    const auto boxOf = [] (const juce::Image& image)
    {
        juce::Rectangle<int> box;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() >= 215)
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
        return box;
    };

    layer.mouseMove (rackhold::test::mouseAt (layer, { 100.5f, 60.7f }));
    const auto image = render ("Crosshair");
    const auto box = boxOf (image);
    // The box sits 12 px right of and below the pointer at 100, 60.
    EXPECT_NEAR (box.getX(), 112, 1);
    EXPECT_NEAR (box.getY(), 72, 1);
    EXPECT_NEAR (box.getHeight(), 18, 1);
    EXPECT_GT (alphaAt (image, 100, 10), 0);   // vertical line
    EXPECT_GT (alphaAt (image, 10, 60), 0);    // horizontal line
    // The vertical line is one pixel wide, at the pointer's truncated x.
    EXPECT_EQ (alphaAt (image, 101, 10), 0);

    layer.mouseMove (rackhold::test::mouseAt (layer, { (float) width - 20.0f, (float) height - 10.0f }));
    const auto flipped = boxOf (render ("CrosshairFlipped"));
    // Near the bottom right, at 380, 190, the box flips to the left of and above the pointer,
    // ending 8 px short of it.
    EXPECT_NEAR (flipped.getRight(), width - 20 - 8, 1);
    EXPECT_NEAR (flipped.getBottom(), height - 10 - 8, 1);

    layer.setSize (100, 40);
    layer.mouseMove (rackhold::test::mouseAt (layer, { 50.0f, 20.0f }));
    const auto squeezed = boxOf (render ("CrosshairSqueezed"));
    // A 100 × 40 layer leaves no room on either side, so the box is held 4 px from the left and
    // the top.
    EXPECT_NEAR (squeezed.getX(), 4, 1);
    EXPECT_NEAR (squeezed.getY(), 4, 1);

    // Outside the layer, or after leaving it, nothing is drawn.
    layer.mouseExit (rackhold::test::mouseAt (layer, { 50.0f, 20.0f }));
    EXPECT_TRUE (boxOf (render ("CrosshairGone")).isEmpty());
}

//==============================================================================
TEST_F (AnnotationLayerPainting, NumbersWithoutAPlaceAreHeldOffTheLayerAndLeftInTheDocument)
{
    // A document read from a file or handed over by the host may hold any float: edges at or
    // below 0 Hz (a missing frequency reads as 0), infinities, NaN and the largest floats.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float huge = std::numeric_limits<float>::max();
    const juce::Colour red (0xffff0000);

    const auto addBand = [&] (Band::Type type, float v1, float v2) -> Band&
    {
        auto* b = model.bands.add (new Band());
        b->type = type;
        b->value1 = v1;
        b->value2 = v2;
        b->colour = red;
        b->note = "band note";
        return *b;
    };
    const auto addModification = [&] (const Band& band, float delta, bool nearIsValue1)
    {
        auto* m = model.modifications.add (new Modification());
        m->bandId = band.id;
        m->delta = delta;
        m->nearIsValue1 = nearIsValue1;
        m->nearText = "+1.00Hz";
        m->farText = "-1.00Hz";
    };
    // The caps hold NaN, the largest float and -inf, so every cap path meets unplaceable numbers.
    const auto strokeThrough = [] (std::initializer_list<juce::Point<float>> points, int drawingMode)
    {
        Stroke s;
        for (auto p : points)
            s.points.add (p);
        s.sourcePoints = s.points;
        s.caps = { nan, huge, -inf };
        s.drawingMode = drawingMode;
        s.colour = juce::Colour (0xff00ff00);
        return s;
    };
    // A band's span, selected (the last band is) or not.
    const auto fillAt = [&] (const juce::Image& image, float x, float y)
    {
        const auto pixel = image.getPixelAt ((int) x, (int) y);
        return rackhold::test::coloursNear (pixel, red.withAlpha (0.06f), 4)
            || rackhold::test::coloursNear (pixel, red.withAlpha (0.12f), 4);
    };

    struct Case
    {
        const char* name;
        std::function<void()> fill;
        std::function<void (const juce::Image&)> check;
    };

    const Case cases[] = {
        { "a band from 0 Hz", [&] { addBand (Band::Type::frequency, 0.0f, 1000.0f); },
          [&] (const juce::Image& image)
          {
              // 0 Hz lies endlessly far to the left: the span reaches the layer's left edge.
              EXPECT_TRUE (fillAt (image, 3.0f, 100.0f));
              EXPECT_TRUE (fillAt (image, xOf (300.0f), 100.0f));
              // 3000 Hz lies past the band's 1000 Hz end.
              EXPECT_EQ (image.getPixelAt ((int) xOf (3000.0f), 100).getAlpha(), 0);
              EXPECT_EQ (layer.bandAt ({ 3.0f, 100.0f }), model.bands[0]);
              EXPECT_EQ (layer.bandAt ({ xOf (3000.0f), 100.0f }), nullptr);
          } },
        { "a band from below 0 Hz", [&] { addBand (Band::Type::frequency, 1000.0f, -50.0f); },
          [&] (const juce::Image& image)
          {
              EXPECT_TRUE (fillAt (image, 3.0f, 100.0f));
              EXPECT_EQ (layer.bandAt ({ 3.0f, 100.0f }), model.bands[0]);
              // The band's 1000 Hz edge is still found, as edge 1.
              EXPECT_EQ (layer.bandEdgeAt ({ xOf (1000.0f), 100.0f }, model.bands[0]), 1);
          } },
        { "bands without a number", [&] { addBand (Band::Type::frequency, nan, nan); addBand (Band::Type::volume, nan, -50.0f); },
          [&] (const juce::Image&) { EXPECT_EQ (layer.bandAt ({ 200.0f, yOf (-80.0f) }), nullptr); } },
        { "endless and largest band edges",
          [&] { addBand (Band::Type::frequency, -inf, inf); addBand (Band::Type::volume, huge, -huge); },
          [&] (const juce::Image& image)
          {
              EXPECT_GT (alphaAt (image, 3.0f, 3.0f), 0);
              EXPECT_GT (alphaAt (image, width - 3.0f, height - 3.0f), 0);
              EXPECT_NE (layer.bandAt ({ 200.0f, 100.0f }), nullptr);
          } },
        { "modifications without a number",
          [&]
          {
              const auto& frequency = addBand (Band::Type::frequency, 100.0f, 1000.0f);
              const auto& level = addBand (Band::Type::volume, -80.0f, -20.0f);
              addModification (frequency, nan, true);
              addModification (level, nan, false);
              addModification (frequency, inf, false);
              addModification (level, -huge, true);
          },
          [&] (const juce::Image& image) { EXPECT_TRUE (fillAt (image, xOf (300.0f), yOf (-90.0f))); } },
        { "modifications of bands without a place",
          [&]
          {
              addModification (addBand (Band::Type::frequency, nan, -inf), 10.0f, true);
              addModification (addBand (Band::Type::volume, huge, nan), -10.0f, false);
              addModification (addBand (Band::Type::frequency, 0.0f, 0.0f), nan, true);
          },
          [&] (const juce::Image&)
          {
              int handle = -1;
              // Nothing is checked here; the call only has to return.
              layer.modificationAt ({ 200.0f, 100.0f }, handle);
          } },
        { "a stroke from 0 Hz",
          [&] { model.strokes.add (new Stroke (strokeThrough ({ { 0.0f, -50.0f }, { 1000.0f, -50.0f }, { 10000.0f, -50.0f } }, 1))); },
          [&] (const juce::Image& image)
          {
              EXPECT_GE (alphaAt (image, 3.0f, yOf (-50.0f)), alphaFor (0.8f));
              EXPECT_GE (alphaAt (image, xOf (300.0f), yOf (-50.0f)), alphaFor (0.8f));
              EXPECT_EQ (layer.strokeAt ({ 3.0f, yOf (-50.0f) }), model.strokes[0]);
          } },
        { "strokes without a place",
          [&]
          {
              for (int mode = 0; mode < 5; ++mode)
                  model.strokes.add (new Stroke (strokeThrough ({ { nan, nan }, { 1000.0f, huge }, { -inf, -50.0f },
                                                                  { 2000.0f, -inf }, { huge, nan } }, mode)));
          },
          [&] (const juce::Image&) { EXPECT_EQ (layer.strokeAt ({ 200.0f, yOf (-80.0f) }), nullptr); } },
        { "snapshots without a place",
          [&]
          {
              auto* snapshot = model.snapshots.add (new Snapshot());
              auto frozen = strokeThrough ({ { 100.0f, nan }, { 0.0f, huge }, { 1000.0f, -50.0f } }, 0);
              frozen.frozenDrUpper = { huge, nan, inf };
              frozen.frozenDrLower = { -huge, -inf, nan };
              frozen.frozenLevelEdge = { nan, huge, -huge };
              snapshot->strokes.add (frozen);
              // A snapshot whose stored magnitudes and ranges hold the same kinds of numbers.
              snapshot->fftMagnitudes = { nan, inf, -huge, huge };
              snapshot->bandMagnitudes = { inf, nan };
              snapshot->bandDrMin = { nan, -inf };
              snapshot->bandCount = 2;
          },
          [&] (const juce::Image&) { layer.snapshotAt ({ 200.0f, 100.0f }); } },
        { "measurements without a place",
          [&]
          {
              // Six frequencies, none of which has a place on the axis.
              for (float f : { 0.0f, -5.0f, nan, inf, -inf, huge })
                  model.measurements.add (new Measurement())->freq = f;
          },
          [&] (const juce::Image&)
          {
              // No column of the layer may pick any of them.
              for (float x = 0.0f; x <= (float) width; x += 1.0f)
                  ASSERT_EQ (layer.measurementAtX ({ x, 100.0f }), nullptr) << x;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty model, no level source and measure mode.
        model.measurements.clear();
        model.bands.clear();
        model.modifications.clear();
        model.strokes.clear();
        model.snapshots.clear();
        layer.getLevelAt = nullptr;
        layer.setMode (AnnotationLayer::measure);
        c.fill();

        // The host's analyser may answer with the same numbers.
        settleCache (nan, -huge, inf);
        layer.getReadoutAt = [&] (float, float& level, float& from, float& to) { level = nan; from = -inf; to = huge; return true; };
        // The XML taken before painting and hit testing must still match at 989.
        const auto before = model.toXml()->toString();

        // Every case is drawn and hit-tested in all three modes.
        for (int mode : { AnnotationLayer::select, AnnotationLayer::draw, AnnotationLayer::measure })
        {
            layer.setMode (mode);

            if (! model.bands.isEmpty())
                layer.selectBand (*model.bands.getLast());

            layer.mouseMove (rackhold::test::mouseAt (layer, { 300.0f, 170.0f }));   // crosshair clear of the checks
            const auto image = render (juce::String ("Unplaceable") + c.name);

            // Every hit test, all over the layer and beyond it.
            for (float y = -50.0f; y <= (float) height + 50.0f; y += 10.0f)
            {
                for (float x = -50.0f; x <= (float) width + 50.0f; x += 10.0f)
                {
                    int handle = 0;
                    layer.measurementAtX ({ x, y });
                    layer.strokeAt ({ x, y });
                    layer.snapshotAt ({ x, y });
                    layer.bandEdgeAt ({ x, y }, layer.bandAt ({ x, y }));
                    layer.modificationAt ({ x, y }, handle);
                }
            }

            c.check (image);
        }

        EXPECT_EQ (model.toXml()->toString(), before);
    }

    // Nothing was mended in the records themselves.
    EXPECT_EQ (model.measurements.size(), 6);
    EXPECT_TRUE (std::isnan (model.measurements[2]->freq));
}

//==============================================================================
TEST_F (AnnotationLayerPainting, CheckboxLabelsStrikeThroughWhenTicked)
{
    const juce::Rectangle<float> bounds (10.0f, 10.0f, 200.0f, 40.0f);
    const auto draw = [&] (const juce::String& label, bool ticked)
    {
        return rackhold::test::renderWith (220, 60, ticked ? "CheckboxTicked" : "CheckboxOpen", [&] (juce::Graphics& g)
        {
            AnnotationLayer::checkboxLabel (g, label, bounds, juce::Colours::white, ticked);
        });
    };

    const auto open = draw ("Layer one\nsecond", false);
    const auto ticked = draw ("Layer one\nsecond", true);
    // The bar at 0.5 over the 0.1 background: 0.1 + 0.5 × 0.9 = 0.55, or 140. Ticked, 0.25 gives
    // 0.325, or 83.
    EXPECT_NEAR (open.getPixelAt (11, 30).getAlpha(), alphaFor (0.1f + 0.5f * 0.9f), 2);   // bar over the background
    EXPECT_NEAR (ticked.getPixelAt (11, 30).getAlpha(), alphaFor (0.1f + 0.25f * 0.9f), 2);
    // Inside the bounds but away from the bar and the text, only the background shows.
    EXPECT_NEAR (open.getPixelAt (205, 45).getAlpha(), alphaFor (0.1f), 1);

    // The strike runs through each row's middle (rows at 15 and 31, strikes at 23 and 39).
    const auto struck = [] (const juce::Image& image, int y)
    {
        int columns = 0;
        // Columns 19 ... 59, 41 in all.
        for (int x = 19; x < 60; ++x)
            columns += juce::jmax (image.getPixelAt (x, y - 1).getAlpha(), image.getPixelAt (x, y).getAlpha()) >= 50 ? 1 : 0;
        return columns;
    };
    EXPECT_EQ (struck (ticked, 23), 41);
    // Every column in both rows is struck.
    EXPECT_EQ (struck (ticked, 39), 41);
    EXPECT_LT (struck (open, 23), 41);

    // An empty label still has its box and its mark.
    const auto empty = draw ({}, false);
    int marked = 0;
    // Row 22 across columns 18 ... 33, where the box's mark is expected.
    for (int x = 18; x < 34; ++x)
        marked += empty.getPixelAt (x, 22).getAlpha() > 100 ? 1 : 0;
    EXPECT_GT (marked, 0);
}
