#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace manager
{
    /** The program's own picture, decoded once from the PNG built into the program; invalid
        when that PNG does not decode. */
    const juce::Image& getAppIcon();

    /** Sizes of a product icon drawn into an area: the corner size of its rounded box and the
        box the glyph is drawn in. */
    struct ProductIconGeometry
    {
        float corner;
        juce::Rectangle<float> inner;

        static ProductIconGeometry forArea (juce::Rectangle<float> area);
    };

    /** Paints a product's square icon into the area: the program's picture for "manager", a
        bar-chart glyph for "glintscope", a ring-and-stroke glyph for any other product. */
    void drawProductIcon (juce::Graphics& g, const juce::String& productId, juce::Rectangle<float> area);

    /** The same, with the picture to use for the program itself; an invalid picture gives the
        glyph every other product gets. */
    void drawProductIcon (juce::Graphics& g, const juce::String& productId, juce::Rectangle<float> area,
                          const juce::Image& appIcon);
}
