/*
 * Paints an icon or a short text in an LED colour picked from Theme by enabled, lit and hover
 * state, and while lit draws a blurred glow image behind it. paintButton is the one place both
 * caches are refreshed: it rebuilds the icon drawable when the LED colour changes, and the glow
 * image when size, glow colour or radius changes. The setters only reset state and call
 * dropCaches, so each new look appears at the next paint. The glow comes from drawing the content
 * into a padded offscreen image and running a separable Gaussian blur over it. The mouse overrides
 * let a selector swallow exactly one click after a press that turned into a drag.
 */
#include "kit/LedToolButton.h"

#include <cmath>
#include "kit/TextWidth.h"

namespace
{
    // Going from 13 down to 6 in steps of 0.5 gives fifteen sizes, so fitting lays the text out at
    // most fifteen times.
    constexpr float fittedFontStartHeight = 13.0f;
    constexpr float fittedFontMinHeight = 6.0f;
    constexpr float fittedFontStep = 0.5f;

    juce::Font boldFont (float height)
    {
        return juce::Font (juce::FontOptions (height, juce::Font::bold));
    }

    /** A Gaussian blur of an ARGB image, with the weights of juce::ImageConvolutionKernel's
        createGaussianBlur for a kernel of the given size and pixels outside counted as
        transparent. That kernel is the product of a row and a column kernel, so it is applied as
        one pass along the rows and one down the columns: 2 n instead of n² taps per pixel. The
        sums come out the same up to float rounding, so a channel differs by at most one level. */
    juce::Image gaussianBlur (const juce::Image& source, float radius, int kernelSize)
    {
        // centre is the tap that falls on the pixel itself; a kernel of 7 gives centre 3, so taps
        // reach from x - 3 to x + 3.
        const auto w = source.getWidth(), h = source.getHeight(), centre = kernelSize / 2;
        // Weight i is exp(-(i - centre)² / (2 r²)), so the centre tap is 1 before normalising and
        // the outer taps shrink with distance.
        const double radiusFactor = -1.0 / (radius * radius * 2);

        std::vector<float> weights ((size_t) kernelSize);
        float total = 0.0f;

        for (int i = 0; i < kernelSize; ++i)
            total += weights[(size_t) i] = (float) std::exp (radiusFactor * (i - centre) * (i - centre));

        // Normalising to a sum of 1 keeps the level of an area that is uniform across the whole
        // kernel; near the edges the taps outside the image are dropped, so the result fades
        // there.
        for (auto& weight : weights)
            weight /= total;

        constexpr int channels = 4;
        const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
        jassert (src.pixelStride == channels);
        // The row pass is kept in floats and never rounded, so the column pass sums exact values
        // and rounding happens only once per channel.
        std::vector<float> rows ((size_t) (w * h * channels), 0.0f);

        for (int y = 0; y < h; ++y)
        {
            const auto* line = src.getLinePointer (y);
            auto* out = rows.data() + (size_t) (y * w * channels);

            // The k range skips taps outside the row: with centre 3 and x = 0, k starts at 3, and
            // the upper bound keeps x + k - centre below w.
            for (int x = 0; x < w; ++x)
                for (int k = std::max (0, centre - x); k < std::min (kernelSize, w + centre - x); ++k)
                    for (int c = 0; c < channels; ++c)
                        out[x * channels + c] += weights[(size_t) k] * line[(x + k - centre) * channels + c];
        }

        juce::Image result (juce::Image::ARGB, w, h, false);
        const juce::Image::BitmapData dest (result, juce::Image::BitmapData::writeOnly);
        jassert (dest.pixelStride == channels);

        for (int y = 0; y < h; ++y)
        {
            auto* line = dest.getLinePointer (y);

            // x steps over bytes rather than pixels, so each of the four channels is blurred on
            // its own from the same byte offset.
            for (int x = 0; x < w * channels; ++x)
            {
                float sum = 0.0f;

                for (int k = std::max (0, centre - y); k < std::min (kernelSize, h + centre - y); ++k)
                    sum += weights[(size_t) k] * rows[(size_t) ((y + k - centre) * w * channels + x)];

                // Float rounding can push a sum just past 255, so it is clamped before the
                // narrowing cast.
                line[x] = (juce::uint8) std::min (0xff, juce::roundToInt (sum));
            }
        }

        return result;
    }
}

LedToolButton::LedToolButton (const juce::String& buttonName, std::optional<juce::Colour> colour)
    : juce::Button (buttonName),
      customColour (colour)
{
    setWantsKeyboardFocus (false);
    // Registered for the button's whole life and removed in the destructor, so Theme never calls a
    // destroyed button.
    Theme::addListener (this);
}

LedToolButton::~LedToolButton()
{
    Theme::removeListener (this);
}

void LedToolButton::dropCaches()
{
    // A transparent iconColour will not match the next LED colour, and an invalid glowImage fails
    // its check, so the next paint rebuilds both.
    iconColour = juce::Colour (0x00000000);
    glowImage = juce::Image();
    repaint();
}

void LedToolButton::setIcon (IconFactory factory)
{
    iconFactory = std::move (factory);
    textMode = false;
    text.clear();
    icon.reset();
    dropCaches();
}

void LedToolButton::setText (const juce::String& newText)
{
    text = newText;
    textMode = true;
    // The factory is kept, so clearText() can bring the icon back.
    icon.reset();
    dropCaches();
}

void LedToolButton::clearText()
{
    text.clear();
    textMode = false;
    // icon is not reset here; the colour reset in dropCaches makes paintButton call rebuildIcon,
    // which makes the icon again now that text mode is off.
    dropCaches();
}

void LedToolButton::setBadge (const juce::String& newBadge)
{
    if (newBadge == badge)
        return;

    badge = newBadge;
    repaint();
}

void LedToolButton::setCustomColour (std::optional<juce::Colour> colour)
{
    if (colour == customColour)
        return;

    customColour = colour;
    repaint();
}

void LedToolButton::setLit (bool shouldBeLit)
{
    if (forcedLit == shouldBeLit)
        return;

    forcedLit = shouldBeLit;
    repaint();
}

bool LedToolButton::isLit (bool down) const
{
    return isEnabled() && (getToggleState() || down || forcedLit);
}

juce::Colour LedToolButton::getLedColour (bool highlighted, bool down) const
{
    // Disabled wins over lit: a disabled button never shows as on.
    if (customColour.has_value())
    {
        const auto c = *customColour;

        if (! isEnabled())     return Theme::customLedDisabled (c);
        if (isLit (down))      return Theme::customLedLit (c);
        // Hover is checked only after lit, so hovering over a lit button still shows the lit
        // colour.
        if (highlighted)       return Theme::customLedHover (c);
        return Theme::customLedNormal (c);
    }

    if (! isEnabled())     return Theme::toolLedDisabled();
    if (isLit (down))      return Theme::toolLedLit();
    if (highlighted)       return Theme::toolLedHover();
    return Theme::toolLedNormal();
}

juce::Colour LedToolButton::getGlowColour() const
{
    // Without a custom colour, the glow is based on the palette's lit LED colour.
    return Theme::ledGlow (customColour.value_or (Theme::toolLedLit()));
}

juce::Rectangle<float> LedToolButton::getContentArea() const
{
    // For a 24 × 24 button and a scale of 0.75 the box is 18 × 18 at (3, 3).
    const auto scale = textMode ? Theme::textScale() : Theme::iconScale();
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth(), h = bounds.getHeight();

    return { bounds.getX() + (w - scale * w) / 2.0f, bounds.getY() + (h - scale * h) / 2.0f,
             scale * w, scale * h };
}

juce::Font LedToolButton::getFittedFont (juce::Rectangle<float> area) const
{
    // Fitting lays the text out up to fifteen times; every paint of the same text asks again.
    if (lastFit.has_value() && lastFit->text == text && juce::exactlyEqual (lastFit->width, area.getWidth()))
        return lastFit->font;

    auto height = fittedFontStartHeight;
    auto font = boldFont (height);

    // The smallest size is taken without measuring: the text may overflow at 6.
    while (textLineWidth (font, text) > area.getWidth())
    {
        height -= fittedFontStep;
        font = boldFont (height);

        if (! (height > fittedFontMinHeight))
            break;
    }

    // lastFit is mutable so this const method can still store its result.
    lastFit = FittedFont { text, area.getWidth(), font };
    return font;
}

void LedToolButton::drawContentWith (juce::Graphics& g, juce::Colour colour,
                                     juce::Rectangle<float> area, const juce::Drawable* drawable) const
{
    if (textMode)
    {
        g.setFont (getFittedFont (area));
        g.setColour (colour);
        g.drawText (text, area, juce::Justification::centred, false);
    }
    else if (drawable != nullptr)
    {
        drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
    }
}

void LedToolButton::drawContent (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area)
{
    drawContentWith (g, colour, area, icon.get());
}

void LedToolButton::rebuildIcon()
{
    // Text mode and a missing factory both leave the button with no drawable.
    if (textMode || iconFactory == nullptr)
        icon.reset();
    else
        icon = iconFactory (iconColour);
}

void LedToolButton::rebuildGlowImage()
{
    const auto w = getWidth(), h = getHeight();

    if (w <= 0 || h <= 0)
    {
        glowImage = juce::Image();
        glowPad = 0;
        return;
    }

    const auto r = glowRadius;
    // The pad leaves room for the blur to spread past the bounds: with r = 3 it is 6, so a 24-wide
    // button gets a 36-wide image.
    glowPad = std::max (2, (int) std::ceil (2.0f * r));

    const auto imageWidth = w + 2 * glowPad, imageHeight = h + 2 * glowPad;
    juce::Image drawn (juce::Image::ARGB, imageWidth, imageHeight, true);

    {
        juce::Graphics g (drawn);
        // Shifted by the pad so the content sits where it will land once the image is drawn at
        // (-glowPad, -glowPad).
        const auto box = getContentArea().translated ((float) glowPad, (float) glowPad);
        std::unique_ptr<juce::Drawable> drawable;

        // A separate drawable in the glow colour; the cached icon is in the LED colour.
        if (! textMode && iconFactory != nullptr)
            drawable = iconFactory (glowColour);

        drawContentWith (g, glowColour, box, drawable.get());
    }

    // OR-ing with 1 makes the size odd so there is a centre tap: r = 2 gives 6 | 1 = 7, r = 3
    // gives 9, and 3 is the minimum.
    const auto kernelSize = std::max (3, (int) std::ceil (3.0f * r) | 1);
    glowImage = gaussianBlur (drawn, r, kernelSize);
}

void LedToolButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto colour = getLedColour (highlighted, down);

    // The icon is rebuilt only when the LED colour changes, not on every paint.
    if (colour != iconColour)
    {
        iconColour = colour;
        rebuildIcon();
    }

    const auto wantedGlowColour = getGlowColour();
    const auto wantedRadius = Theme::ledGlowRadius();

    // Rebuilt whether lit or not, so that lighting up never waits for a blur.
    if (! glowImage.isValid() || getWidth() != cachedWidth || getHeight() != cachedHeight
        || wantedGlowColour != glowColour || ! juce::exactlyEqual (wantedRadius, glowRadius))
    {
        cachedWidth = getWidth();
        cachedHeight = getHeight();
        glowColour = wantedGlowColour;
        glowRadius = wantedRadius;
        rebuildGlowImage();
    }

    const auto area = getContentArea();

    // Drawn before the content so the glow sits underneath it, offset by the pad so the blurred
    // shape lines up with the icon.
    if (isLit (isDown()) && glowImage.isValid())
        g.drawImageAt (glowImage, -glowPad, -glowPad);

    drawContent (g, colour, area);
}

void LedToolButton::mouseDown (const juce::MouseEvent& e)
{
    // A flag left over from an earlier press must not eat the click of this one.
    suppressNextClick = false;
    juce::Button::mouseDown (e);
}

void LedToolButton::mouseUp (const juce::MouseEvent& e)
{
    // The click that Button::mouseUp may trigger can delete this button, so the flag is written
    // only if the button still exists.
    juce::Component::SafePointer<LedToolButton> alive (this);
    juce::Button::mouseUp (e);

    // A press that turned into a drag and ended off the button produced no click to swallow;
    // the flag must not outlive the press and eat a later click that comes without a press.
    if (alive != nullptr)
        suppressNextClick = false;
}

void LedToolButton::internalClickCallback (const juce::ModifierKeys& modifiers)
{
    if (suppressNextClick)
    {
        // Exactly one click is swallowed, then clicks go through again.
        suppressNextClick = false;
        return;
    }

    juce::Button::internalClickCallback (modifiers);
}

void LedToolButton::themeChanged()
{
    // The new Theme values reach the button through repaint alone: paintButton compares them
    // against the cached colour and radius and rebuilds whatever changed.
    repaint();
}
