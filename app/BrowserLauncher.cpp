/*
 * Opens a URL from the feed in the browser only after isOpenable accepts it. commandFor builds the
 * platform's argument list, which goes to a test opener when one is set and otherwise to the real
 * launch. The opener lives in a function-local static, so open and the test setter share the same
 * one.
 */
#include "app/BrowserLauncher.h"

namespace manager
{
    namespace
    {
        // Empty until a test sets one; open checks it before every launch.
        BrowserLauncher::Opener& customOpener()
        {
            static BrowserLauncher::Opener opener;
            return opener;
        }

        bool startOpener (const juce::StringArray& command)
        {
           #if JUCE_LINUX || JUCE_BSD
            // The framework's own browser launch builds a "/bin/sh -c" command line, so the
            // opener is started directly, with the URL as its own argument.
            auto process = std::make_unique<juce::ChildProcess>();

            // Zero stream flags: none of the opener's output is captured.
            if (! process->start (command, 0))
                return false;

            // Reap the opener when it ends, so it leaves no zombie behind.
            juce::Thread::launch ([p = std::shared_ptr<juce::ChildProcess> (std::move (process))]
                                  { p->waitForProcessToFinish (-1); });
            return true;
           #else
            // The URL is the last argument, which commandFor makes the only one on these systems.
            return juce::URL (command[command.size() - 1]).launchInDefaultBrowser();
           #endif
        }
    }

    bool BrowserLauncher::isOpenable (const juce::String& url)
    {
        for (auto c : url)
            if (c <= 0x20 || c == 0x7f)
                return false;

        const auto scheme = url.upToFirstOccurrenceOf (":", false, false).toLowerCase();

        if (scheme != "http" && scheme != "https")
            return false;

        const auto rest = url.fromFirstOccurrenceOf (":", false, false);

        if (! rest.startsWith ("//"))
            return false;

        const auto authority = rest.substring (2).upToFirstOccurrenceOf ("/", false, false)
                                                 .upToFirstOccurrenceOf ("?", false, false)
                                                 .upToFirstOccurrenceOf ("#", false, false);
        // Drop any user part and port; a bracketed IPv6 address keeps its colons.
        const auto hostAndPort = authority.fromLastOccurrenceOf ("@", false, false);
        const auto host = hostAndPort.endsWithChar (']') || ! hostAndPort.containsChar (':')
                              ? hostAndPort
                              : hostAndPort.upToLastOccurrenceOf (":", false, false);

        return host.isNotEmpty();
    }

    juce::StringArray BrowserLauncher::commandFor (const juce::String& url)
    {
       #if JUCE_LINUX || JUCE_BSD
        return { "xdg-open", url };
       #else
        return { url };
       #endif
    }

    bool BrowserLauncher::open (const juce::String& url)
    {
        if (! isOpenable (url))
            return false;

        const auto command = commandFor (url);

        // A set test opener replaces the real launch entirely.
        if (auto& opener = customOpener())
            return opener (command);

        return startOpener (command);
    }

    void BrowserLauncher::setOpenerForTesting (Opener opener)
    {
        customOpener() = std::move (opener);
    }
}
