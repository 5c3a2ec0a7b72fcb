/*
 * Wraps a component the caller owns in a visible top-level window at the screen origin, sized to
 * that component, so tests get a real peer; the component must outlive the window.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rackhold::test
{
    /** A real, visible top-level window around a component, for what needs a peer. */
    class TestWindow
    {
    public:
        explicit TestWindow (juce::Component& content)
        {
            window = std::make_unique<juce::DocumentWindow> ("test", juce::Colours::black, 0, true);
            window->setUsingNativeTitleBar (false);
            window->setContentNonOwned (&content, true);
            window->setTopLeftPosition (0, 0);
            window->setVisible (true);
        }

        /* Detaching the content first keeps the window's teardown from acting on the caller's
           component. */
        ~TestWindow() { window->clearContentComponent(); }

        juce::DocumentWindow& get() { return *window; }

    private:
        std::unique_ptr<juce::DocumentWindow> window;
    };
}
