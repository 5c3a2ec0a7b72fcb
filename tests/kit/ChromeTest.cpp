/*
 * Checks the chrome background and panel against the current theme. The background keeps one
 * cached glow image per owner size: update builds it, a theme change drops it and the next paint
 * rebuilds it, and a stale image is drawn stretched to a new size. Its glow is compared byte by
 * byte with a plain double-precision reference built here. Panel tests paint each style through a
 * subclass that counts content paints, and also check corner-radius clamping and theme-listener
 * registration. Each test sets the theme mode it needs.
 */
#include <cmath>
#include <gtest/gtest.h>
#include "kit/ChromeBackground.h"
#include "kit/ChromePanel.h"
#include "support/Snapshot.h"
#include "ThemeFixture.h"

using Theme::ThemeMode;

namespace
{
    class Chrome : public rackhold::test::ThemeFixture {};

    // Paints into a transparent ARGB image of w by h and returns it; unlike renderWith, it writes
    // no snapshot.
    juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    // Renders background.paint at the owner's current size, so a test sees exactly what paint
    // draws, including any cache rebuild that paint makes.
    juce::Image paintBackground (juce::Component& owner, ChromeBackground& background)
    {
        return render (owner.getWidth(), owner.getHeight(), [&] (juce::Graphics& g) { background.paint (g); });
    }

    // Largest alpha of any pixel, read through read-only bitmap data; 0 for a fully transparent
    // image. Used to compare glow strengths between modes.
    int maxAlpha (const juce::Image& image)
    {
        int result = 0;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                result = std::max (result, (int) data.getPixelColour (x, y).getAlpha());

        return result;
    }

    /** The glow exactly as described, one pixel and two exponentials at a time, in doubles. */
    juce::Image straightforwardGlow (int w, int h)
    {
        // Theme values are read on each call, so the reference follows whichever mode the test has
        // just set.
        const auto glow = Theme::backgroundGlow();
        const double s = Theme::backgroundGlowStrength(), k = Theme::glowFalloff(), squash = Theme::glowBottomSquash();
        const double dither = Theme::ditherAmount();
        const double cx = w * 0.5;
        // Radii are clamped to at least one pixel, so a 1 by 1 owner still gives finite
        // reciprocals.
        const double invRx = 1.0 / std::max (w * (double) Theme::glowWidthScale(), 1.0);
        const double invRy = 1.0 / std::max (h * (double) Theme::glowHeightScale(), 1.0);
        // e is the exponential at an ellipse's edge (distance 1). Subtracting it and scaling by
        // norm maps the centre to 1 and the edge to 0. For example, with k = 2, e is about 0.135
        // and norm about 1.157. The 0.0001 floor keeps norm finite when k is 0.
        const double e = std::exp (-k), norm = 1.0 / std::max (1.0 - e, 0.0001);

        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < h; ++y)
        {
            // Squared, normalised distance of the row's centre from the top edge and from the
            // bottom edge. A squash above 1 shortens the bottom lobe by its square root.
            const double top = std::pow ((y + 0.5) * invRy, 2.0);
            const double bottom = std::pow ((h - (y + 0.5)) * invRy, 2.0) * squash;

            // A row outside both lobes stays fully transparent, which the zero-pixel checks below
            // rely on.
            if (top >= 1.0 && bottom >= 1.0)
                continue;

            for (int x = 0; x < w; ++x)
            {
                const double d = std::pow (((x + 0.5) - cx) * invRx, 2.0);
                double m = 0.0;

                // Each lobe adds glow only inside its own ellipse, and the brighter of the two
                // wins. A pixel with no glow is left untouched, so its alpha stays 0.
                if (d + top < 1.0)
                    m = std::max (0.0, (std::exp (-k * (d + top)) - e) * norm);
                if (d + bottom < 1.0)
                    m = std::max (m, (std::exp (-k * (d + bottom)) - e) * norm);
                if (m <= 0.0)
                    continue;

                // Strength scales the peak. The noise is centred on zero by subtracting 0.5 before
                // it is added, and the final alpha is clamped to [0, 1].
                m *= s;
                if (dither > 0.0)
                    m += (ChromeBackground::ditherNoise (x, y) - 0.5) * dither * 0.003921569;

                data.setPixelColour (x, y, juce::Colour::fromFloatRGBA (glow.getFloatRed(), glow.getFloatGreen(),
                                                                        glow.getFloatBlue(), (float) juce::jlimit (0.0, 1.0, m)));
            }
        }

        return image;
    }

    // Counts paintContent calls and marks pixel (4, 4) red, so tests can see that content is drawn
    // over whatever background the panel style fills.
    struct PanelWithContent : ChromePanel
    {
        using ChromePanel::ChromePanel;
        void paintContent (juce::Graphics& g) override
        {
            ++contentPaints;
            g.setColour (juce::Colours::red);
            g.fillRect (4, 4, 1, 1);
        }
        int contentPaints = 0;
    };
}

// ditherNoise is recomputed in doubles from the formula and must match it within 1e-3 and stay in
// [0, 1). The case (-5, -9) shows that negative coordinates also give a non-negative fraction.
TEST_F (Chrome, DitherNoiseIsInterleavedGradientNoise)
{
    for (auto [x, y] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 17, 301 }, { 939, 639 }, { -5, -9 } })
    {
        const double inner = 0.06711056 * x + 0.00583715 * y;
        const double outer = 52.982918 * (inner - std::floor (inner));
        const auto n = ChromeBackground::ditherNoise (x, y);
        EXPECT_NEAR (n, outer - std::floor (outer), 1e-3) << x << "," << y;
        EXPECT_GE (n, 0.0f);
        EXPECT_LT (n, 1.0f);
    }
}

// With zero width or zero height, neither update nor paint builds an image. The 8 by 8 render,
// larger than the owner, still shows the background colour at (3, 3).
TEST_F (Chrome, EmptyOwnerKeepsNoImageAndPaintsOnlyTheBackground)
{
    Theme::setMode (ThemeMode::light);

    for (auto [w, h] : { std::pair { 0, 40 }, { 40, 0 } })
    {
        juce::Component owner;
        owner.setSize (w, h);
        ChromeBackground background (owner);
        background.update();
        EXPECT_FALSE (background.getCachedImage().isValid());

        const auto image = render (8, 8, [&] (juce::Graphics& g) { background.paint (g); });
        EXPECT_FALSE (background.getCachedImage().isValid());
        EXPECT_EQ (image.getPixelAt (3, 3), Theme::background());
    }
}

// Equal pixel-data pointers show that a second update at the same size reuses the image instead of
// rebuilding it.
TEST_F (Chrome, UpdateBuildsOncePerSizeAndShrinkingToNothingDropsTheImage)
{
    juce::Component owner;
    owner.setSize (120, 80);
    ChromeBackground background (owner);

    background.update();
    const auto* first = background.getCachedImage().getPixelData().get();
    ASSERT_NE (first, nullptr);
    background.update();
    EXPECT_EQ (background.getCachedImage().getPixelData().get(), first);

    owner.setSize (121, 80);
    background.update();
    EXPECT_EQ (background.getCachedImage().getWidth(), 121);

    owner.setSize (0, 80);
    background.update();
    EXPECT_FALSE (background.getCachedImage().isValid());
}

// The cache is already invalid right after the mode switch, before any paint. Resizing before the
// paint shows that the rebuild takes the size current at paint time.
TEST_F (Chrome, ThemeChangeDropsTheGlowAndTheNextPaintRebuildsIt)
{
    Theme::setMode (ThemeMode::dark);
    juce::Component owner;
    owner.setSize (200, 120);
    ChromeBackground background (owner);
    background.update();
    const auto darkPeak = maxAlpha (background.getCachedImage());

    Theme::setMode (ThemeMode::light);
    EXPECT_FALSE (background.getCachedImage().isValid());

    owner.setSize (210, 130);
    paintBackground (owner, background);
    ASSERT_TRUE (background.getCachedImage().isValid());
    EXPECT_EQ (background.getCachedImage().getBounds(), owner.getLocalBounds());
    EXPECT_GT (maxAlpha (background.getCachedImage()), darkPeak);
    // Alpha is forced to 255 and only the high four bits of each colour channel are compared, so
    // rounding at the faint top-centre pixel cannot fail the check.
    EXPECT_EQ (background.getCachedImage().getPixelAt (105, 0).withAlpha ((juce::uint8) 255).getARGB() & 0xf0f0f0,
               Theme::backgroundGlow().getARGB() & 0xf0f0f0);
}

TEST_F (Chrome, DarkGlowPeaksAtItsStrengthAndIsTransparentOutsideBothLobes)
{
    Theme::setMode (ThemeMode::dark);
    juce::Component owner;
    owner.setSize (940, 640);
    ChromeBackground background (owner);
    background.update();
    const auto& glow = background.getCachedImage();

    // 0.02 plus at most half a step of dither.
    const auto peak = maxAlpha (glow);
    // 5 of 255 is a little under the 0.02 strength, which leaves room for the dither to pull the
    // peak down.
    EXPECT_GE (peak, 5);
    EXPECT_LE (peak, (int) std::ceil ((0.02 + 0.5 / 255.0) * 255.0));
    // The top-centre and bottom-centre pixels lie at the heart of their lobes, so both must be
    // lit.
    EXPECT_GE (glow.getPixelAt (470, 0).getAlpha(), 4);
    EXPECT_GE (glow.getPixelAt (470, 639).getAlpha(), 4);

    // Between the lobes (top radius 0.32 H, bottom 0.32 H / sqrt 4.1) every row is untouched.
    for (int y : { 210, 320, 530 })
        for (int x = 0; x < 940; x += 7)
            ASSERT_EQ (glow.getPixelAt (x, y).getARGB(), 0u) << x << "," << y;

    // Beside the top lobe's ellipse, in a row it crosses.
    EXPECT_EQ (glow.getPixelAt (0, 200).getARGB(), 0u);
    EXPECT_GE (glow.getPixelAt (470, 100).getAlpha(), 1);

    // The light snapshot is drawn after the mode switch, so paint rebuilds the glow for it.
    rackhold::test::writeSnapshot (paintBackground (owner, background), "chrome-background-dark");
    Theme::setMode (ThemeMode::light);
    rackhold::test::writeSnapshot (paintBackground (owner, background), "chrome-background-light");
}

// The cached glow may differ from straightforwardGlow by at most one in any stored byte. Sizes
// include 1 by 1 and a wide, short 2400 by 37 to exercise the radius clamps, and lit > 0 stops two
// empty images from passing.
TEST_F (Chrome, GlowMatchesTheStraightforwardFormulaWithinOneStep)
{
    for (auto mode : { ThemeMode::dark, ThemeMode::light })
    {
        Theme::setMode (mode);

        for (auto [w, h] : { std::pair { 940, 640 }, { 333, 217 }, { 1, 1 }, { 2400, 37 } })
        {
            SCOPED_TRACE (juce::String (w) + "x" + juce::String (h) + " " + Theme::modeToString (mode));
            juce::Component owner;
            owner.setSize (w, h);
            ChromeBackground background (owner);
            background.update();

            const auto expected = straightforwardGlow (w, h);
            const juce::Image::BitmapData got (background.getCachedImage(), juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData want (expected, juce::Image::BitmapData::readOnly);
            int worst = 0, lit = 0;

            for (int y = 0; y < h; ++y)
            {
                for (int x = 0; x < w; ++x)
                {
                    // Raw pixel bytes are compared, so the check holds whatever channel order the
                    // image format stores.
                    const auto* a = got.getPixelPointer (x, y);
                    const auto* b = want.getPixelPointer (x, y);

                    for (int c = 0; c < 4; ++c)
                        worst = std::max (worst, std::abs ((int) a[c] - (int) b[c]));

                    lit += b[3] != 0 ? 1 : 0;
                }
            }

            EXPECT_LE (worst, 1);
            EXPECT_GT (lit, 0);
        }
    }
}

// paint keeps the 100 by 60 image when the owner becomes 300 by 200 and stretches it. The expected
// image is drawn the same way, and sample pixels at the edges and middle must match exactly.
TEST_F (Chrome, ResizedOwnerWithoutUpdateIsDrawnStretched)
{
    Theme::setMode (ThemeMode::light);
    juce::Component owner;
    owner.setSize (100, 60);
    ChromeBackground background (owner);
    background.update();
    const auto small = background.getCachedImage();

    owner.setSize (300, 200);
    const auto painted = paintBackground (owner, background);
    EXPECT_EQ (background.getCachedImage().getWidth(), 100) << "paint must not rebuild for a new size";

    const auto expected = render (300, 200, [&] (juce::Graphics& g)
    {
        g.fillAll (Theme::background());
        g.drawImage (small, juce::Rectangle<float> (300.0f, 200.0f), juce::RectanglePlacement::stretchToFit);
    });

    for (auto [x, y] : { std::pair { 150, 2 }, { 280, 10 }, { 150, 197 }, { 20, 100 } })
        EXPECT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;

    EXPECT_NE (painted.getPixelAt (150, 2), Theme::background()) << "the glow must show";
}

TEST_F (Chrome, PanelStylesPaintFillSheenOrNothingThenTheContent)
{
    for (auto mode : { ThemeMode::dark, ThemeMode::light })
    {
        Theme::setMode (mode);
        const auto fill = Theme::panelFill();
        // The colour a sheen panel's interior should show: a 1 by 1 rectangle filled with the
        // panel fill and then the sheen.
        const auto withSheen = render (1, 1, [] (juce::Graphics& g)
        {
            juce::Path p;
            p.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
            Theme::fillPanel (g, p);
            Theme::fillSheen (g, p);
        }).getPixelAt (0, 0);

        // Style 3, outside the named styles, is expected to paint like flat; none leaves the panel
        // transparent.
        const std::pair<int, std::optional<juce::Colour>> rows[] = {
            { ChromePanel::none, std::nullopt }, { ChromePanel::flat, fill },
            { ChromePanel::sheen, withSheen }, { 3, fill } };

        for (const auto& [style, background] : rows)
        {
            PanelWithContent panel (style);
            panel.setSize (40, 30);
            const auto image = render (40, 30, [&] (juce::Graphics& g) { panel.paint (g); });

            EXPECT_EQ (panel.contentPaints, 1) << style;
            EXPECT_EQ (image.getPixelAt (4, 4), juce::Colours::red) << style;

            if (background)
                EXPECT_EQ (image.getPixelAt (20, 15), *background) << style;
            else
                EXPECT_EQ (image.getPixelAt (20, 15).getAlpha(), 0) << style;

            rackhold::test::writeSnapshot (image, "chrome-panel-style" + juce::String (style) + "-" + Theme::modeToString (mode));
        }
    }
}

// The radius starts at 0. Negative and NaN values are stored as 0, and 8 is kept. Only a positive
// radius leaves corner pixel (0, 0) transparent, while the top-edge midpoint (20, 0) is filled
// either way.
TEST_F (Chrome, PanelCornerRadiusRoundsOnlyWhenPositive)
{
    Theme::setMode (ThemeMode::light);
    PanelWithContent panel (ChromePanel::flat);
    panel.setSize (40, 30);
    EXPECT_EQ (panel.getCornerRadius(), 0.0f);

    const std::pair<float, float> rows[] = { { -4.0f, 0.0f }, { std::nanf (""), 0.0f }, { 8.0f, 8.0f }, { 0.0f, 0.0f } };

    for (const auto& [given, stored] : rows)
    {
        panel.setCornerRadius (given);
        EXPECT_EQ (panel.getCornerRadius(), stored);

        const auto image = render (40, 30, [&] (juce::Graphics& g) { panel.paint (g); });
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), stored > 0.0f ? 0 : 255) << given;
        EXPECT_EQ (image.getPixelAt (20, 0), Theme::panelFill());
    }

    panel.setStyle (ChromePanel::sheen);
    EXPECT_EQ (panel.getStyle(), ChromePanel::sheen);
}

// While the background and the panel exist, two more theme listeners are registered; after the
// scope closes, the count is back where it was.
TEST_F (Chrome, ThemedObjectsRegisterForTheirLifetime)
{
    const auto before = Theme::getState().listeners.size();
    {
        juce::Component owner;
        ChromeBackground background (owner);
        PanelWithContent panel (ChromePanel::flat);
        EXPECT_EQ (Theme::getState().listeners.size(), before + 2);
    }
    EXPECT_EQ (Theme::getState().listeners.size(), before);
}
