#pragma once

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/Snapshot.h"

namespace rackhold::test
{
    /** Paints a component (and its children) into a transparent image of its size, and writes
        it as a snapshot when RACKHOLD_SNAPSHOT_DIR is set. */
    inline juce::Image renderComponent (juce::Component& component, const juce::String& snapshotName)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()),
                           juce::jmax (1, component.getHeight()), true);
        {
            juce::Graphics g (image);
            component.paintEntireComponent (g, true);
        }
        writeSnapshot (image, snapshotName);
        return image;
    }

    /** Paints one area of a component (and its children), in the component's coordinates, into a
        transparent image of the area's size, with a snapshot as above: how a view far larger than
        any image is checked where it is seen. */
    inline juce::Image renderRegion (juce::Component& component, juce::Rectangle<int> area, const juce::String& snapshotName)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true);
        {
            juce::Graphics g (image);
            g.setOrigin (-area.getPosition());
            component.paintEntireComponent (g, true);
        }
        writeSnapshot (image, snapshotName);
        return image;
    }

    /** Runs a painter into a transparent image of the given size, with a snapshot as above. */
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
