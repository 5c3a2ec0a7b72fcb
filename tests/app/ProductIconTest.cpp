/*
 * Tests product icon drawing. They check the geometry derived from an area, the program's own
 * picture clipped to a rounded square, the fall back to the generic glyph when the picture is
 * empty, the shapes of the generic and analyser glyphs, and the cached updates icon. The fixture
 * switches to dark mode after ThemeFixture's setup and renders icons into 100-pixel squares. Glyph
 * shapes are probed at positions computed from the same geometry the drawing uses, sometimes in an
 * image drawn four times larger and read through at.
 */
#include <gtest/gtest.h>
#include "app/ProductIcon.h"
#include "app/SidebarView.h"
#include "kit/ThemeFixture.h"
#include "ViewPixels.h"

using manager::drawProductIcon;
using manager::ProductIconGeometry;
using rackhold::test::coloursNear;
using rackhold::test::renderWith;

namespace
{
    class ProductIconTest : public rackhold::test::ThemeFixture
    {
    protected:
        void SetUp() override
        {
            ThemeFixture::SetUp();
            // Runs after the base setup, so every expected theme colour below is a dark-mode one.
            Theme::setMode (Theme::ThemeMode::dark);
        }

        static constexpr int size = 100;

        static juce::Image icon (const juce::String& id, const juce::String& name)
        {
            return renderWith (size, size, name, [&] (juce::Graphics& g)
            {
                drawProductIcon (g, id, { 0.0f, 0.0f, (float) size, (float) size });
            });
        }

        /** Drawn four times larger, so that the 1.7-pixel strokes cover whole pixels. */
        static constexpr float zoom = 4.0f;

        static juce::Image zoomedIcon (const juce::String& id, const juce::String& name)
        {
            return renderWith ((int) (size * zoom), (int) (size * zoom), name, [&] (juce::Graphics& g)
            {
                g.addTransform (juce::AffineTransform::scale (zoom));
                drawProductIcon (g, id, { 0.0f, 0.0f, (float) size, (float) size });
            });
        }

        // Maps a point in unzoomed icon coordinates to the zoomed image by scaling and truncating.
        static juce::Colour at (const juce::Image& zoomed, float x, float y)
        {
            return zoomed.getPixelAt ((int) (x * zoom), (int) (y * zoom));
        }

        // Accepts small differences from antialiasing at the stroke edges.
        static bool isAccent (juce::Colour c) { return coloursNear (c, Theme::accent(), 8); }
    };
}

TEST_F (ProductIconTest, GeometryScalesWithTheAreaHeight)
{
    // The numbers fit a corner of 0.22 × height with the inner box inset by the corner on every
    // side. A height of 34 gives a corner of 7.48, an inner x of 12 + 7.48 = 19.48, and an inner
    // width of 34 − 2 × 7.48 = 19.04. A height of 26 gives 5.72. For the 2 × 10 area, 2 − 4.4
    // would be negative, so the width is 0.
    const auto row = ProductIconGeometry::forArea ({ 12.0f, 20.0f, 34.0f, 34.0f });
    EXPECT_NEAR (row.corner, 7.48f, 1e-4f);
    EXPECT_NEAR (row.inner.getX(), 19.48f, 1e-4f);
    EXPECT_NEAR (row.inner.getWidth(), 19.04f, 1e-4f);
    EXPECT_NEAR (row.inner.getHeight(), 19.04f, 1e-4f);

    EXPECT_NEAR (ProductIconGeometry::forArea ({ 0.0f, 0.0f, 26.0f, 26.0f }).corner, 5.72f, 1e-4f);

    // A wide, flat area: the corner follows the height and the inner box never goes negative.
    const auto flat = ProductIconGeometry::forArea ({ 0.0f, 0.0f, 2.0f, 10.0f });
    EXPECT_NEAR (flat.corner, 2.2f, 1e-4f);
    EXPECT_EQ (flat.inner.getWidth(), 0.0f);
}

TEST_F (ProductIconTest, TheProgramItselfShowsItsPictureClippedToARoundedSquare)
{
    const auto& picture = manager::getAppIcon();
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 256);
    EXPECT_EQ (picture.getHeight(), 256);
    // Decoded once: every call hands out the same pixels.
    EXPECT_EQ (manager::getAppIcon().getPixelData(), picture.getPixelData());

    const auto image = icon ("manager", "product_icon_manager");

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);  // outside the rounded corner
    // The picture is stretched over the area: its middle is the icon's middle.
    EXPECT_TRUE (coloursNear (image.getPixelAt (50, 50), picture.getPixelAt (128, 128), 12));
    EXPECT_TRUE (coloursNear (image.getPixelAt (50, 10), picture.getPixelAt (128, 26), 12));
}

TEST_F (ProductIconTest, AProgramPictureThatDidNotDecodeGivesTheGenericGlyph)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) size, (float) size);
    const auto fallback = renderWith (size, size, "product_icon_manager_fallback", [&] (juce::Graphics& g)
    {
        // An empty image passed for the program's own id must draw exactly what an unknown id
        // draws; the ASSERT stops at the first differing pixel.
        drawProductIcon (g, "manager", area, juce::Image());
    });
    const auto generic = icon ("some-plugin", "product_icon_generic");

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            ASSERT_EQ (fallback.getPixelAt (x, y), generic.getPixelAt (x, y)) << x << "," << y;
}

TEST_F (ProductIconTest, GenericGlyphIsARingOpenToTheLeftWithAStrokeThroughItsTop)
{
    const auto image = zoomedIcon ("some-plugin", "product_icon_ring");
    const auto g = ProductIconGeometry::forArea ({ 0.0f, 0.0f, (float) size, (float) size });
    const auto r = 0.34f * g.inner.getWidth();
    // For a 100-pixel area the inner box is 56 wide, centred at 50, so r = 19.04 and cy = 50 +
    // 0.12 × 19.04 ≈ 52.28.
    const auto cx = g.inner.getCentreX(), cy = g.inner.getCentreY() + 0.12f * r;

    EXPECT_TRUE (coloursNear (at (image, 50.0f, 95.0f), Theme::surface (0.85f), 3));  // the box
    EXPECT_TRUE (isAccent (at (image, cx + r, cy)));                 // three o'clock
    EXPECT_TRUE (isAccent (at (image, cx, cy + r)));                 // six o'clock
    EXPECT_FALSE (isAccent (at (image, cx - r, cy)));                // the opening at nine
    EXPECT_TRUE (isAccent (at (image, cx, cy - r - 2.0f)));          // the stroke above the ring
    EXPECT_TRUE (isAccent (at (image, cx, cy - 0.5f * r)));          // and inside it
    EXPECT_FALSE (isAccent (at (image, cx, cy - r - 4.5f)));         // it ends 2.72 above the ring
    EXPECT_FALSE (isAccent (at (image, cx, cy)));                    // the centre stays clear
}

TEST_F (ProductIconTest, AnalyserGlyphIsFourBarsOnOneBaseline)
{
    const auto image = icon ("glintscope", "product_icon_glintscope");
    const auto inner = ProductIconGeometry::forArea ({ 0.0f, 0.0f, (float) size, (float) size }).inner;
    const float heights[] = { 0.42f, 0.78f, 0.58f, 0.95f };
    // With the inner box 56 wide from x 22, each bar is 7.28 wide with 5.04 gaps, and the baseline
    // sits at 78 − 8.96 = 69.04. The four bars and three gaps are centred, so the first bar starts
    // at 50 − 22.12 = 27.88.
    const auto bar = 0.13f * inner.getWidth(), gap = 0.09f * inner.getWidth();
    const auto baseline = inner.getBottom() - 0.16f * inner.getHeight();
    auto x = inner.getCentreX() - (3.0f * gap + 4.0f * bar) / 2.0f;

    for (auto h : heights)
    {
        const auto mid = (int) (x + bar / 2.0f);
        // Each bar is checked three ways: inked just above the baseline, inked just under its top,
        // and clear just above its top. The middle of the gap to its right must be clear.
        EXPECT_TRUE (isAccent (image.getPixelAt (mid, (int) (baseline - 3.0f))));
        EXPECT_TRUE (isAccent (image.getPixelAt (mid, (int) (baseline - h * inner.getHeight() + 4.0f))));
        EXPECT_FALSE (isAccent (image.getPixelAt (mid, (int) (baseline - h * inner.getHeight() - 3.0f))));
        EXPECT_FALSE (isAccent (image.getPixelAt ((int) (x + bar + gap / 2.0f), (int) (baseline - 3.0f))));
        x += bar + gap;
    }

    // Nothing is drawn below the shared baseline.
    EXPECT_FALSE (isAccent (image.getPixelAt (50, (int) (baseline + 3.0f))));
}

TEST_F (ProductIconTest, UpdatesIconIsKeptUntilAnotherColourIsAsked)
{
    const auto red = juce::Colour (0xffff0000), blue = juce::Colour (0xff0000ff);
    auto* first = manager::getUpdatesIcon (red);
    ASSERT_NE (first, nullptr);
    // Asking again with the same colour gives back the same drawable.
    EXPECT_EQ (manager::getUpdatesIcon (red), first);

    const auto drawn = [] (juce::Drawable* d, const juce::String& name)
    {
        return renderWith (48, 48, name, [&] (juce::Graphics& g)
        {
            d->drawWithin (g, { 0.0f, 0.0f, 48.0f, 48.0f }, juce::RectanglePlacement::centred, 1.0f);
        });
    };
    // Scans every pixel with a tolerance of 2, so an antialiased edge alone can still count as the
    // colour.
    const auto hasColour = [] (const juce::Image& image, juce::Colour c)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (coloursNear (image.getPixelAt (x, y), c, 2))
                    return true;
        return false;
    };

    auto* second = manager::getUpdatesIcon (blue);
    ASSERT_NE (second, nullptr);
    const auto image = drawn (second, "updates_icon_blue");
    EXPECT_TRUE (hasColour (image, blue));
    // The drawable returned for blue carries no trace of the earlier red.
    EXPECT_FALSE (hasColour (image, red));
}
