#pragma once

#include <juce_core/juce_core.h>

/** The application's fixed texts and numbers, in one place. */
namespace manager::AppConstants
{
    inline constexpr const char* applicationName = "Rackhold";
    inline constexpr const char* applicationVersion = "0.2.2";
    /** Key under which the theme mode is saved ("manager.themeMode"). */
    inline constexpr const char* themeKey = "manager";
    inline constexpr const char* windowTitle = "Corvane Rackhold";

    inline constexpr int defaultWidth = 940, defaultHeight = 640;
    inline constexpr int minWidth = 820, minHeight = 520;
    inline constexpr int maxWidth = 2400, maxHeight = 1600;
    inline constexpr int tooltipDelayMs = 700;
    inline constexpr int sidebarWidth = 232;

    /** The program's own product. */
    inline constexpr const char* selfId = "manager";
    inline constexpr const char* selfName = "Rackhold";

    inline constexpr const char* updatesPageId = "updates";

    inline constexpr const char* sidebarButtonName = "Sidebar";
    inline constexpr const char* appearanceButtonName = "Appearance";
    inline constexpr const char* hideSidebarTip = "Hide the product list";
    inline constexpr const char* showSidebarTip = "Show the product list";
    inline constexpr const char* appearanceTip = "Light, dark, or follow the system";

    /** Shown while the release feed is being fetched, by every view that waits for it. */
    inline constexpr const char* checkingFeedText = "Checking the release feed...";

    /** How long quitting waits for a running install to reach a safe point. */
    inline constexpr int quitWaitForJobsMs = 10000;
}
