#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"

namespace manager
{
    /** The one main window: themed background, native title bar, quits when closed. */
    class MainWindow : public juce::DocumentWindow,
                       public Theme::Listener
    {
    public:
        MainWindow();
        ~MainWindow() override;

        void closeButtonPressed() override;
        void themeChanged() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };
}
