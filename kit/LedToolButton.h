#pragma once

#include <optional>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Icons.h"
#include "kit/Theme.h"

/** The kit's small square tool button: no frame and no fill, only an icon (or a short text) in an
    LED colour that shows its state, with a soft blurred glow behind it while it is lit.
    The tooltip comes with juce::Button, which is already a juce::SettableTooltipClient. */
class LedToolButton : public juce::Button,
                      public Theme::Listener
{
public:
    /** customColour, when given, replaces the palette's tool LED colours. */
    explicit LedToolButton (const juce::String& buttonName,
                            std::optional<juce::Colour> customColour = std::nullopt);
    ~LedToolButton() override;

    /** Shows the factory's icon; leaves text mode. */
    void setIcon (IconFactory factory);
    /** Shows the text instead of the icon; the factory is kept for clearText(). */
    void setText (const juce::String& newText);
    /** Leaves text mode; the icon is made again at the next paint. */
    void clearText();
    /** Text the tool bar paints as a badge over the button; empty for none. */
    void setBadge (const juce::String& newBadge);
    const juce::String& getBadge() const noexcept { return badge; }
    void setCustomColour (std::optional<juce::Colour> colour);

    /** Draws lit whatever the toggle and press state (a selector lights its trigger this way). */
    void setLit (bool shouldBeLit);
    /** Enabled and (toggled on, held down or forced lit). */
    bool isLit (bool down) const;

    juce::Colour getLedColour (bool highlighted, bool down) const;
    juce::Colour getGlowColour() const;
    /** The centred box the icon or text is drawn in. */
    juce::Rectangle<float> getContentArea() const;
    /** Bold font from 13 down to 6 in half steps, the first whose text fits the area's width. */
    juce::Font getFittedFont (juce::Rectangle<float> area) const;

    /** Set by a selector when a press on the button turns into a drag, so that the release does
        not also click; cleared by the next mouse-down, the click it swallows, or the release. */
    bool suppressNextClick = false;

    const juce::Image& getGlowImage() const noexcept { return glowImage; }
    int getGlowPad() const noexcept { return glowPad; }
    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void themeChanged() override;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void internalClickCallback (const juce::ModifierKeys&) override;

private:
    void drawContent (juce::Graphics&, juce::Colour colour, juce::Rectangle<float> area);
    void drawContentWith (juce::Graphics&, juce::Colour colour, juce::Rectangle<float> area,
                          const juce::Drawable* drawable) const;
    void rebuildIcon();
    void rebuildGlowImage();
    void dropCaches();

    struct FittedFont
    {
        juce::String text;
        float width;
        juce::Font font;
    };

    IconFactory iconFactory;
    juce::String text;
    bool textMode = false;
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour { 0x00000000 };
    int cachedWidth = -1, cachedHeight = -1;
    juce::Image glowImage;
    int glowPad = 0;
    juce::Colour glowColour { 0x00000000 };
    float glowRadius = -1.0f;
    bool forcedLit = false;
    std::optional<juce::Colour> customColour;
    juce::String badge;
    mutable std::optional<FittedFont> lastFit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedToolButton)
};
