#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"

/** A window's backdrop: the palette background with a faint glow at the top and bottom centre.

    The glow is computed once per size and appearance into a cached image and drawn from it
    otherwise. The owner calls update() when its size changes and paint() first in its own paint.
*/
class ChromeBackground : public Theme::Listener
{
public:
    explicit ChromeBackground (juce::Component& owner);
    ~ChromeBackground() override;

    /** Rebuilds the glow image when the owner's size differs from it; drops it for an empty owner. */
    void update();

    /** Fills the background and draws the glow (building it first when there is none). */
    void paint (juce::Graphics& g);

    /** Drops the glow so that the next paint rebuilds it in the new palette. */
    void themeChanged() override;

    /** Interleaved gradient noise in 0..1, which hides the glow's banding. */
    static float ditherNoise (int x, int y);

    /** The glow image as last built (null when none). */
    const juce::Image& getCachedImage() const noexcept { return cache; }

private:
    juce::Component& owner;
    juce::Image cache;
    juce::RectangleList<int> glowRows; // the bands of the cache's rows that hold any glow

    JUCE_DECLARE_NON_COPYABLE (ChromeBackground)
};
