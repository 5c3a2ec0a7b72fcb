#include "kit/LedToolButton.h"

#include <cmath>

namespace
{
    constexpr float fittedFontStartHeight = 13.0f;
    constexpr float fittedFontMinHeight = 6.0f;
    constexpr float fittedFontStep = 0.5f;

    juce::Font boldFont (float height)
    {
        return juce::Font (juce::FontOptions (height, juce::Font::bold));
    }

    float lineWidth (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }
}

LedToolButton::LedToolButton (const juce::String& buttonName, std::optional<juce::Colour> colour)
    : juce::Button (buttonName),
      customColour (colour)
{
    setWantsKeyboardFocus (false);
    Theme::addListener (this);
}

LedToolButton::~LedToolButton()
{
    Theme::removeListener (this);
}

void LedToolButton::dropCaches()
{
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
    icon.reset();
    dropCaches();
}

void LedToolButton::clearText()
{
    text.clear();
    textMode = false;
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
    return Theme::ledGlow (customColour.value_or (Theme::toolLedLit()));
}

juce::Rectangle<float> LedToolButton::getContentArea() const
{
    const auto scale = textMode ? Theme::textScale() : Theme::iconScale();
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth(), h = bounds.getHeight();

    return { bounds.getX() + (w - scale * w) / 2.0f, bounds.getY() + (h - scale * h) / 2.0f,
             scale * w, scale * h };
}

juce::Font LedToolButton::getFittedFont (juce::Rectangle<float> area) const
{
    auto height = fittedFontStartHeight;
    auto font = boldFont (height);

    // The smallest size is taken without measuring: the text may overflow at 6.
    while (lineWidth (font, text) > area.getWidth())
    {
        height -= fittedFontStep;
        font = boldFont (height);

        if (! (height > fittedFontMinHeight))
            break;
    }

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
    glowPad = std::max (2, (int) std::ceil (2.0f * r));

    const auto imageWidth = w + 2 * glowPad, imageHeight = h + 2 * glowPad;
    juce::Image drawn (juce::Image::ARGB, imageWidth, imageHeight, true);

    {
        juce::Graphics g (drawn);
        const auto box = getContentArea().translated ((float) glowPad, (float) glowPad);
        std::unique_ptr<juce::Drawable> drawable;

        if (! textMode && iconFactory != nullptr)
            drawable = iconFactory (glowColour);

        drawContentWith (g, glowColour, box, drawable.get());
    }

    const auto kernelSize = std::max (3, (int) std::ceil (3.0f * r) | 1);
    juce::ImageConvolutionKernel kernel (kernelSize);
    kernel.createGaussianBlur (r);

    glowImage = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);
    kernel.applyToImage (glowImage, drawn, glowImage.getBounds());
}

void LedToolButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto colour = getLedColour (highlighted, down);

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

    if (isLit (isDown()) && glowImage.isValid())
        g.drawImageAt (glowImage, -glowPad, -glowPad);

    drawContent (g, colour, area);
}

void LedToolButton::mouseDown (const juce::MouseEvent& e)
{
    suppressNextClick = false;
    juce::Button::mouseDown (e);
}

void LedToolButton::mouseUp (const juce::MouseEvent& e)
{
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
        suppressNextClick = false;
        return;
    }

    juce::Button::internalClickCallback (modifiers);
}

void LedToolButton::themeChanged()
{
    repaint();
}
