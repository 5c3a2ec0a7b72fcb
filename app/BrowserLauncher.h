#pragma once

#include <functional>
#include <juce_core/juce_core.h>

namespace manager
{
    /** Opens web pages named by the update feed in the user's browser.

        The feed is outside the program's control, so only absolute http and https URLs with a
        host are opened, and the URL travels as one argument to the opener: never through a
        shell, where quotes or "$(...)" in it could run commands.
    */
    class BrowserLauncher
    {
    public:
        /** What starts the browser: receives the argument list of commandFor and says whether
            the start succeeded. */
        using Opener = std::function<bool (const juce::StringArray& command)>;

        /** An absolute http or https URL with a host, free of blanks and control characters. */
        static bool isOpenable (const juce::String& url);

        /** How the URL is handed over: on Linux the program "xdg-open" followed by the URL; on
            other systems the URL alone, which the framework passes to the system's own
            URL-opening call. */
        static juce::StringArray commandFor (const juce::String& url);

        /** Opens the URL when it is openable; false when it is not or the start failed. */
        static bool open (const juce::String& url);

        /** Replaces the opener (tests check what would be launched without starting a browser);
            an empty function restores the real one. */
        static void setOpenerForTesting (Opener opener);

    private:
        BrowserLauncher() = delete;
    };
}
