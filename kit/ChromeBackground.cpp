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

    /** Builds the glow. Each lobe falls off as (e^(-k q) - e^(-k)) / (1 - e^(-k)) with q the
        normalised squared distance from its centre; the larger lobe wins where they overlap.

        e^(-k (d + t)) = e^(-k d) e^(-k t), so one exponential per column and two per row replace
        two per pixel; and since the alpha can take only 256 values, each finished premultiplied
        pixel comes from a table instead of going through Colour and BitmapData per pixel. */
    juce::Image buildGlow (int w, int h, const GlowParameters& p)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        const float k = p.falloff;
        const float cx = (float) w * 0.5f;
        const float invRx = 1.0f / std::max ((float) w * p.widthScale, 1.0f);
        const float invRy = 1.0f / std::max ((float) h * p.heightScale, 1.0f);
        const float e = std::exp (-k);
        const float norm = 1.0f / std::max (1.0f - e, 0.0001f);

        std::array<juce::PixelARGB, 256> pixelForAlpha;

        // The glow's own alpha is not used; only its red, green and blue.
        for (int a = 0; a < 256; ++a)
            pixelForAlpha[(size_t) a] = p.colour.withAlpha ((juce::uint8) a).getPixelARGB();

        std::vector<float> columnD ((size_t) w), columnExp ((size_t) w);

        for (int x = 0; x < w; ++x)
        {
            const float dx = ((float) x + 0.5f - cx) * invRx;
            columnD[(size_t) x] = dx * dx;
            columnExp[(size_t) x] = std::exp (-k * columnD[(size_t) x]);
        }

        const float ditherScale = p.dither * oneStep;

        for (int y = 0; y < h; ++y)
        {
            const float ty = ((float) y + 0.5f) * invRy;
            const float by = ((float) h - ((float) y + 0.5f)) * invRy;
            const float top = ty * ty;
            const float bottom = by * by * p.squash;

            if (top >= 1.0f && bottom >= 1.0f)
                continue;

            const float topExp = top < 1.0f ? std::exp (-k * top) : 0.0f;
            const float bottomExp = bottom < 1.0f ? std::exp (-k * bottom) : 0.0f;
            auto* line = data.getLinePointer (y);

            // The inner fraction of the dither noise advances by a constant step along the row.
            float inner = 0.00583715f * (float) y;
            inner -= std::floor (inner);

            for (int x = 0; x < w; ++x, inner += 0.06711056f)
            {
                if (inner >= 1.0f)
                    inner -= 1.0f;

                const float d = columnD[(size_t) x];
                const float c = columnExp[(size_t) x];
                float m = 0.0f;

                if (d + top < 1.0f)
                    m = std::max (0.0f, (c * topExp - e) * norm);

                if (d + bottom < 1.0f)
                    m = std::max (m, (c * bottomExp - e) * norm);

                if (m <= 0.0f)
                    continue;

                m *= p.strength;

                if (ditherScale > 0.0f)
                {
                    const float v = 52.982918f * inner;
                    m += (v - (float) (int) v - 0.5f) * ditherScale;
                }

                const int alpha = m <= 0.0f ? 0 : (m >= 1.0f ? 255 : juce::roundToInt (m * 255.0f));
                reinterpret_cast<juce::PixelARGB*> (line + x * data.pixelStride)->set (pixelForAlpha[(size_t) alpha]);
            }
        }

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

    cache = buildGlow (w, h, GlowParameters::current());
}

void ChromeBackground::paint (juce::Graphics& g)
{
    g.fillAll (Theme::background());

    if (! cache.isValid())
        update();

    if (! cache.isValid())
        return;

    if (cache.getWidth() == owner.getWidth() && cache.getHeight() == owner.getHeight())
        g.drawImageAt (cache, 0, 0);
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
