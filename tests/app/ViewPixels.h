#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/Snapshot.h"

namespace rackhold::test
{
    /** Runs a painter into a transparent image of the given size, and writes the image as a
        snapshot when RACKHOLD_SNAPSHOT_DIR is set. */
    template <typename Painter>
    juce::Image renderWith (int width, int height, const juce::String& snapshotName, Painter&& painter)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (image);
            painter (g);
        }
        writeSnapshot (image, snapshotName);
        return image;
    }

    /** Paints one area of a component (and its children), in the component's coordinates, into a
        transparent image of the area's size, with a snapshot as above: how a view far larger than
        any image is checked where it is seen. */
    inline juce::Image renderRegion (juce::Component& component, juce::Rectangle<int> area, const juce::String& snapshotName)
    {
        return renderWith (juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), snapshotName,
                           [&] (juce::Graphics& g)
                           {
                               g.setOrigin (-area.getPosition());
                               component.paintEntireComponent (g, true);
                           });
    }

    /** Paints a whole component (and its children) into a transparent image of its size, with a
        snapshot as above. */
    inline juce::Image renderComponent (juce::Component& component, const juce::String& snapshotName)
    {
        return renderRegion (component, component.getLocalBounds(), snapshotName);
    }

    /** Colours equal within a small rounding allowance per channel (anti-aliasing and
        premultiplication move the last bits). */
    inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

        if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed())
            && close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true)
                                             << ", expected " << expected.toDisplayString (true);
    }

    /** Pixels of the region, in the image's coordinates, that stand out from the background:
        each is compared with the pixel at referenceX on its own row, which must be bare. */
    inline int countInk (const juce::Image& image, juce::Rectangle<int> region, int referenceX)
    {
        int ink = 0;

        for (int y = region.getY(); y < region.getBottom(); ++y)
            for (int x = region.getX(); x < region.getRight(); ++x)
                ink += coloursNear (image.getPixelAt (x, y), image.getPixelAt (referenceX, y), 24) ? 0 : 1;

        return ink;
    }

    /** Where a label draws its text: its bounds, in its own coordinates, less its border. */
    inline juce::Rectangle<int> labelTextArea (const juce::Label& label)
    {
        return label.getBorderSize().subtractedFrom (label.getLocalBounds());
    }

    /** The label shows the text at its own font, which the framework may not narrow to make it
        fit, and carries the whole text as its tooltip. */
    inline ::testing::AssertionResult showsUnnarrowedWithTooltip (juce::Label& label, const juce::String& text)
    {
        if (label.getText() != text)
            return ::testing::AssertionFailure() << "shows \"" << label.getText() << "\"";

        if (label.getTooltip() != text)
            return ::testing::AssertionFailure() << "tooltip \"" << label.getTooltip() << "\"";

        if (label.getMinimumHorizontalScale() != 1.0f || label.getFont().getHorizontalScale() != 1.0f)
            return ::testing::AssertionFailure() << "may be narrowed to " << label.getMinimumHorizontalScale()
                                                 << " of a font at horizontal scale " << label.getFont().getHorizontalScale();

        return ::testing::AssertionSuccess();
    }

    /** The lines the label's text takes at its own font, unnarrowed, wrapping at its text area's
        width; 0 when that area cannot hold it whole: too many lines, or a word wider than a line
        (the layout then leaves the word's end out). */
    inline int linesHeldWhole (const juce::Label& label)
    {
        const auto area = labelTextArea (label);
        juce::AttributedString text;
        text.append (label.getText(), label.getFont());
        juce::TextLayout layout;
        layout.createLayout (text, (float) area.getWidth());

        int laidOut = 0;

        for (const auto& line : layout)
            for (const auto* run : line.runs)
                laidOut += run->stringRange.getLength();

        if (laidOut < label.getText().length() || layout.getHeight() > (float) area.getHeight())
            return 0;

        return layout.getNumLines();
    }

    /** Makes a look-and-feel the default for as long as it lives, so that views are drawn as
        the application draws them; declare it after the look-and-feel it names. */
    struct ScopedDefaultLookAndFeel
    {
        explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& lookAndFeel) { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
        ~ScopedDefaultLookAndFeel()                                       { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

        JUCE_DECLARE_NON_COPYABLE (ScopedDefaultLookAndFeel)
    };

    /** Notes every repaint request of the component it caches for, without a desktop window:
        the framework hands each repaint of a visible component to its cached image first. */
    struct RepaintCounter : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override                    { ++repaints; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++repaints; return false; }
        void releaseResources() override {}

        int repaints = 0;
    };

    /** Counts the repaints of a component from now on; the component must be visible. */
    inline RepaintCounter& countRepaints (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage (counter);  // the component owns it
        counter->repaints = 0;                        // installing it repaints once
        return *counter;
    }
}
