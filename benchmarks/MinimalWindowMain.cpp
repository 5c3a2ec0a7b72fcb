#include <juce_gui_basics/juce_gui_basics.h>
#include "app/AppConstants.h"
#include "kit/WindowManagerAtoms.h"
#include "FirstPaintProbe.h"

// The yardstick for Rackhold's start-up: the least a JUCE program can do to show a window of the
// same size, opened the way ManagerApplication opens its own, with a component that only fills
// its background. Built from the same JUCE libraries with the same flags; run by benchmarks/startup.sh.

namespace
{
    const bool windowManagerAtoms = WindowManagerAtoms::ensure();

    class Background : public juce::Component
    {
    public:
        Background() { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };

    class Window : public juce::DocumentWindow
    {
    public:
        Window() : juce::DocumentWindow ("rackhold-minimal-window", juce::Colours::darkgrey, allButtons, true) {}
        void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }
    };

    class MinimalWindowApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override    { return "rackhold-minimal-window"; }
        const juce::String getApplicationVersion() override { return manager::AppConstants::applicationVersion; }
        bool moreThanOneInstanceAllowed() override          { return false; }

        void initialise (const juce::String&) override
        {
            window = std::make_unique<Window>();
            window->setUsingNativeTitleBar (true);
            window->setContentOwned (new Background(), false);
            window->setResizable (true, false);
            window->centreWithSize (manager::AppConstants::defaultWidth, manager::AppConstants::defaultHeight);
            window->setVisible (true);
            probe = FirstPaintProbe::attachIfRequested (*window);
        }

        void shutdown() override
        {
            probe.reset();
            window.reset();
        }

    private:
        std::unique_ptr<Window> window;
        std::unique_ptr<FirstPaintProbe> probe;
    };
}

START_JUCE_APPLICATION (MinimalWindowApplication)
