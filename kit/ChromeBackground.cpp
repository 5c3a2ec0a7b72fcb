#include "kit/ChromeBackground.h"

#include <cmath>

namespace
{
    /** Everything one glow image depends on, read from the theme once per build. */
    struct GlowParameters
    {
        juce::Colour colour;
        float strength, falloff, squash, dither, widthScale, heightScale;

        static GlowParameters current()
        {
            const auto& m = Theme::metrics();
            return { Theme::backgroundGlow(), Theme::backgroundGlowStrength(), m.glowFalloff,
                     m.glowBottomSquash, m.ditherAmount, m.glowWidthScale, m.glowHeightScale };
        }
    };

    constexpr float oneStep = 0.003921569f; // 1/255: the dither amplitude's unit

    constexpr size_t chunk = 8; // columns per step of the inner loop, a fixed count the compiler vectorises

    /** One lobe's contribution to a row: m = max(0, (e^(-k d) e^(-k t) - e^(-k)) norm), scaled by
        the strength and dithered, as 8-bit alphas; -1 marks columns outside every lobe. */
    struct RowLobe
    {
        float limit;  // 1 - t: the lobe covers the columns whose d is below it
        float scale;  // e^(-k t) · norm · strength
        float offset; // e^(-k) · norm · strength
    };

    void computeRowAlphas (const RowLobe& lobe, size_t from, size_t to,
                           const float* dCol, const float* eCol, const float* noiseCol,
                           float rowInner, float ditherScale, int* alphas)
    {
        const float halfStep = 0.5f * ditherScale;

        for (size_t base = from; base < to; base += chunk)
        {
            for (size_t i = 0; i < chunk; ++i)
            {
                const auto x = base + i;
                const float raw = eCol[x] * lobe.scale - lobe.offset;

                // Interleaved gradient noise; the row's and the column's inner fractions add up.
                const float sum = noiseCol[x] + rowInner;
                const float inner = sum - (float) (int) sum;
                const float v = 52.982918f * inner;
                const float noise = v - (float) (int) v;

                // Integer selects and masks only, which become vector code: with dither the sign
                // of a faint pixel's value is random, and branches on it would be mispredicted.
                int alpha = (int) ((raw + noise * ditherScale - halfStep) * 255.0f + 0.5f);
                alpha &= ~(alpha >> 31);                          // below 0 → 0
                alpha = std::min (alpha, 255);
                const int inside = (int) (dCol[x] < lobe.limit) & (int) (raw > 0.0f);
                const int mine = (alpha + 1) * inside - 1;        // -1 outside the lobe
                alphas[x] = std::max (mine, alphas[x]);
            }
        }
    }

    /** Builds the glow. Each lobe falls off as (e^(-k q) - e^(-k)) / (1 - e^(-k)) with q the
        normalised squared distance from its centre; the larger lobe wins where they overlap.

        The image is rebuilt on every size change, so this is the hot path of live resizing:
        - e^(-k (d + t)) = e^(-k d) e^(-k t), so one exponential per column and one per row and
          lobe replace two per pixel;
        - a lobe covers one run of columns about the centre; only that run is computed, in fixed
          chunks of plain arrays that the compiler turns into vector code;
        - the alpha can take only 256 values, so each finished premultiplied pixel comes from a
          table instead of going through Colour and BitmapData per pixel.
        The bands of rows that were written are added to writtenRows: the rest stays transparent. */
    juce::Image buildGlow (int w, int h, const GlowParameters& p, juce::RectangleList<int>& writtenRows)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        jassert (data.pixelStride == (int) sizeof (juce::uint32));

        const float k = p.falloff;
        const float cx = (float) w * 0.5f;
        const float invRx = 1.0f / std::max ((float) w * p.widthScale, 1.0f);
        const float invRy = 1.0f / std::max ((float) h * p.heightScale, 1.0f);
        const float e = std::exp (-k);
        const float norm = 1.0f / std::max (1.0f - e, 0.0001f);
        const float ditherScale = std::max (p.dither, 0.0f) * oneStep;

        // The glow's own alpha is not used; only its red, green and blue.
        std::array<juce::uint32, 256> pixelForAlpha;

        for (int a = 0; a < 256; ++a)
            pixelForAlpha[(size_t) a] = p.colour.withAlpha ((juce::uint8) a).getPixelARGB().getNativeARGB();

        // Columns padded to whole chunks; the padding lies beyond every lobe and is never written.
        const auto n = (size_t) w;
        const auto padded = (n + chunk - 1) / chunk * chunk;
        std::vector<float> columnD (padded, 2.0f), columnExp (padded, 0.0f), columnNoise (padded, 0.0f);
        std::vector<int> rowAlpha (padded);

        for (size_t x = 0; x < n; ++x)
        {
            const float dx = ((float) x + 0.5f - cx) * invRx;
            columnD[x] = dx * dx;
            columnExp[x] = std::exp (-k * columnD[x]);
            const double inner = 0.06711056 * (double) x;
            columnNoise[x] = (float) (inner - std::floor (inner));
        }

        // The run of columns whose d lies below a limit: d falls towards the centre and rises again.
        const auto runBelow = [&] (float limit)
        {
            size_t first = 0, last = n;

            while (first < n && ! (columnD[first] < limit))
                ++first;

            while (last > first && ! (columnD[last - 1] < limit))
                --last;

            return std::pair<size_t, size_t> { first / chunk * chunk, (last + chunk - 1) / chunk * chunk };
        };

        // Consecutive written rows gather into one band.
        juce::Range<int> band;

        const auto addBand = [&]
        {
            if (! band.isEmpty())
                writtenRows.addWithoutMerging ({ 0, band.getStart(), w, band.getLength() });
        };

        for (int y = 0; y < h; ++y)
        {
            const float ty = ((float) y + 0.5f) * invRy;
            const float by = ((float) h - ((float) y + 0.5f)) * invRy;
            const float qs[] = { ty * ty, by * by * p.squash };

            if (qs[0] >= 1.0f && qs[1] >= 1.0f)
                continue;

            const double rowInnerD = 0.00583715 * (double) y;
            const auto rowInner = (float) (rowInnerD - std::floor (rowInnerD));
            RowLobe lobes[2];
            std::pair<size_t, size_t> runs[2];
            size_t numLobes = 0, from = padded, to = 0;

            for (auto q : qs)
            {
                if (q >= 1.0f)
                    continue;

                lobes[numLobes] = { 1.0f - q, std::exp (-k * q) * norm * p.strength, e * norm * p.strength };
                runs[numLobes] = runBelow (lobes[numLobes].limit);
                from = std::min (from, runs[numLobes].first);
                to = std::max (to, runs[numLobes].second);
                ++numLobes;
            }

            if (from >= to)
                continue;

            std::fill (rowAlpha.begin() + (std::ptrdiff_t) from, rowAlpha.begin() + (std::ptrdiff_t) to, -1);

            for (size_t i = 0; i < numLobes; ++i)
                computeRowAlphas (lobes[i], runs[i].first, runs[i].second, columnD.data(), columnExp.data(),
                                  columnNoise.data(), rowInner, ditherScale, rowAlpha.data());

            if (y != band.getEnd())
            {
                addBand();
                band.setStart (y);
            }

            band.setEnd (y + 1);
            auto* line = reinterpret_cast<juce::uint32*> (data.getLinePointer (y));

            for (size_t x = from; x < std::min (to, n); ++x)
                if (rowAlpha[x] >= 0)
                    line[x] = pixelForAlpha[(size_t) rowAlpha[x]];
        }

        addBand();
        return image;
    }
}

ChromeBackground::ChromeBackground (juce::Component& ownerToPaint)
    : owner (ownerToPaint)
{
    Theme::addListener (this);
}

ChromeBackground::~ChromeBackground()
{
    Theme::removeListener (this);
    cache = {};
}

void ChromeBackground::update()
{
    const auto w = owner.getWidth(), h = owner.getHeight();

    if (w <= 0 || h <= 0)
    {
        cache = {};
        return;
    }

    if (cache.isValid() && cache.getWidth() == w && cache.getHeight() == h)
        return;

    glowRows.clear();
    cache = buildGlow (w, h, GlowParameters::current(), glowRows);
}

void ChromeBackground::paint (juce::Graphics& g)
{
    g.fillAll (Theme::background());

    if (! cache.isValid())
        update();

    if (! cache.isValid())
        return;

    if (cache.getWidth() == owner.getWidth() && cache.getHeight() == owner.getHeight())
    {
        // Between the two lobes the image is transparent: blending it there would change nothing.
        juce::Graphics::ScopedSaveState state (g);

        if (g.reduceClipRegion (glowRows))
            g.drawImageAt (cache, 0, 0);
    }
    else
        g.drawImage (cache, owner.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void ChromeBackground::themeChanged()
{
    cache = {};
    owner.repaint();
}

float ChromeBackground::ditherNoise (int x, int y)
{
    const auto fract = [] (float v) { return v - std::floor (v); };
    return fract (52.982918f * fract (0.06711056f * (float) x + 0.00583715f * (float) y));
}
