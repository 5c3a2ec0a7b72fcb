/*
 * The application object: its name and version come from constants, and only one instance may run.
 * initialise builds and shows the main window, and shutdown closes it and then waits for running
 * installs.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "app/MainWindow.h"

namespace manager
{
    /** The application object the framework starts: opens the main window and owns it. */
    class ManagerApplication : public juce::JUCEApplication
    {
    public:
        ManagerApplication() = default;
        ~ManagerApplication() override;

        const juce::String getApplicationName() override;
        const juce::String getApplicationVersion() override;
        bool moreThanOneInstanceAllowed() override;
        void initialise (const juce::String& commandLine) override;
        void shutdown() override;
        void systemRequestedQuit() override;

        MainWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    private:
        /* Reset in both shutdown and the destructor; the second reset does nothing once the window
           is already gone. */
        std::unique_ptr<MainWindow> mainWindow;
    };
}
