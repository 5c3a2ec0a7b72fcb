#include "app/ManagerApplication.h"
#include "app/AppConstants.h"
#include "app/MainComponent.h"
#include "updates/Installer.h"

namespace manager
{
    ManagerApplication::~ManagerApplication()
    {
        mainWindow.reset();
    }

    const juce::String ManagerApplication::getApplicationName()    { return AppConstants::applicationName; }
    const juce::String ManagerApplication::getApplicationVersion() { return AppConstants::applicationVersion; }
    bool ManagerApplication::moreThanOneInstanceAllowed()          { return false; }

    void ManagerApplication::initialise (const juce::String&)
    {
        Theme::setVariant (1);
        Theme::setMode (Theme::loadMode (AppConstants::themeKey));

        auto window = std::make_unique<MainWindow>();
        window->setUsingNativeTitleBar (true);
        window->setContentOwned (new MainComponent(), true);
        window->setResizable (true, false);
        window->setResizeLimits (AppConstants::minWidth, AppConstants::minHeight,
                                 AppConstants::maxWidth, AppConstants::maxHeight);
        window->centreWithSize (AppConstants::defaultWidth, AppConstants::defaultHeight);
        window->setVisible (true);
        Theme::addListener (window.get());

        mainWindow = std::move (window);
    }

    void ManagerApplication::shutdown()
    {
        mainWindow.reset();

        // An install still running would be cut off mid-copy when the process ends: let it reach
        // a point where the plug-in folder holds either the old bundle or the new one.
        Installer::cancelAndWaitForRunningJobs (AppConstants::quitWaitForJobsMs);
    }

    void ManagerApplication::systemRequestedQuit()
    {
        quit();
    }
}
