/*
 * A themed main window: it opens with the theme's background colour, takes the new colour on each
 * theme change, and asks the application to quit when its close button is pressed.
 */
#include "app/MainWindow.h"
#include "app/AppConstants.h"

namespace manager
{
    MainWindow::MainWindow()
        : juce::DocumentWindow (AppConstants::windowTitle, Theme::background(), juce::DocumentWindow::allButtons, true)
    {
    }

    MainWindow::~MainWindow()
    {
        // Undoes the Theme::addListener call in ManagerApplication::initialise.
        Theme::removeListener (this);
    }

    void MainWindow::closeButtonPressed()
    {
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
    }

    void MainWindow::themeChanged()
    {
        setBackgroundColour (Theme::background());
    }
}
