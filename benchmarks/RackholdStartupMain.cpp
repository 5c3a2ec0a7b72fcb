#include "app/ManagerApplication.h"
#include "kit/WindowManagerAtoms.h"
#include "FirstPaintProbe.h"

// Rackhold exactly as shipped, with a FirstPaintProbe laid over its main window, so the shipped
// program carries no measuring code. Run by benchmarks/startup.sh.

namespace
{
    const bool windowManagerAtoms = WindowManagerAtoms::ensure();

    class MeasuredApplication : public manager::ManagerApplication
    {
    public:
        void initialise (const juce::String& commandLine) override
        {
            ManagerApplication::initialise (commandLine);

            if (auto* window = getMainWindow())
                probe = FirstPaintProbe::attachIfRequested (*window);
        }

        void shutdown() override
        {
            probe.reset();
            ManagerApplication::shutdown();
        }

    private:
        std::unique_ptr<FirstPaintProbe> probe;
    };
}

START_JUCE_APPLICATION (MeasuredApplication)
