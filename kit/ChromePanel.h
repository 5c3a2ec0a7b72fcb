#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"

/** Base class of the kit's panels: paints the themed panel background, then lets the subclass
    paint its content over it. */
class ChromePanel : public juce::Component,
                    public Theme::Listener
{
public:
    /** What the panel paints behind its content; other non-zero values paint like flat. */
    enum Style : int
    {
        none = 0,  ///< no background
        flat = 1,  ///< the panel fill
        sheen = 2  ///< the panel fill with the sheen over it
    };

    explicit ChromePanel (int style);
    ~ChromePanel() override;

    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }

    /** Rounds the panel's corners; negative values (and NaN) mean square corners. */
    void setCornerRadius (float radius);
    float getCornerRadius() const noexcept { return cornerRadius; }

    void paint (juce::Graphics& g) override;

    /** Draws the subclass's content over the chrome. */
    virtual void paintContent (juce::Graphics& g) = 0;

    /** Repaints; subclasses that override it call it first. */
    void themeChanged() override;

private:
    void updateOpacity();
    /** A square panel with an opaque fill: every pixel of its bounds gets the same background. */
    bool coversEveryPixel() const;

    int style;
    float cornerRadius = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromePanel)
};
