#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>

#include "app/AppConstants.h"
#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MessageLoop.h"

// After every other header: Xlib's macros (None, Bool, Status...) would clash with them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using rackhold::test::runLoopUntil;

namespace
{
    /** Processes running this executable with this HOME, found through /proc, so the count also
        catches a process the program might fork or leave behind, not only the ones we started. */
    int countProcesses (const juce::File& executable, const juce::File& home)
    {
        const auto homeEntry = "HOME=" + home.getFullPathName().toStdString();
        int count = 0;

        for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
        {
            const auto name = entry.path().filename().string();
            if (name.find_first_not_of ("0123456789") != std::string::npos)
                continue;

            std::error_code error;
            if (! std::filesystem::equivalent (entry.path() / "exe", executable.getFullPathName().toStdString(), error))
                continue;

            // NUL-separated variables; a process already gone or a zombie has none.
            std::ifstream file (entry.path() / "environ", std::ios::binary);
            std::string variable;
            while (std::getline (file, variable, '\0'))
                if (variable == homeEntry)
                    ++count;
        }

        return count;
    }

    /** Mapped top-level windows on the test's display whose title is the main window's. */
    int countMainWindows()
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return -1;

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int childCount = 0;
        int count = 0;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &childCount) != 0)
        {
            for (unsigned int i = 0; i < childCount; ++i)
            {
                XWindowAttributes attributes {};
                XTextProperty name {};

                if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                    continue;

                if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
                {
                    if (juce::String::fromUTF8 ((const char*) name.value, (int) name.nitems) == manager::AppConstants::windowTitle)
                        ++count;
                    XFree (name.value);
                }
            }

            if (children != nullptr)
                XFree (children);
        }

        XCloseDisplay (display);
        return count;
    }
}

TEST (SingleInstance, StartingTheProgramWhileItRunsLeavesOneWindowAndOneProcess)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    // The framework keeps one instance per machine through a lock file named after the program in
    // /var/tmp, outside the isolated HOME and TMPDIR: runs of this test elsewhere on the machine
    // share it, so they take turns, and a Rackhold the user has open makes the test meaningless.
    juce::InterProcessLock turn ("rackholdSingleInstanceTest");
    ASSERT_TRUE (turn.enter (120000)) << "another run of this test held the machine for two minutes";
    {
        juce::InterProcessLock appLock (juce::String ("juceAppLock_") + manager::AppConstants::applicationName);
        if (! appLock.enter (0))
            GTEST_SKIP() << "a Rackhold is already running on this machine";
    }

    rackhold::test::IsolatedEnvironment env;
    rackhold::test::LoopbackServer server;
    const std::string manifest = "/feed/manager/update.json";
    server.serve (manifest, 200, R"({ "product": "manager", "platforms": { "windows": { "version": "0.2.2" } } })",
                  "application/json");
    env.set ("CVN_FEED_URL", server.url ("/feed"));

    const juce::File executable (RACKHOLD_APP_PATH);
    ASSERT_TRUE (executable.existsAsFile()) << executable.getFullPathName();

    juce::ChildProcess first;
    ASSERT_TRUE (first.start (executable.getFullPathName(), 0));

    // Up means: it has asked the feed for its own manifest and shows its window.
    EXPECT_TRUE (runLoopUntil ([&] { return server.hits (manifest) >= 1 && countMainWindows() == 1; }, 30000))
        << "hits " << server.hits (manifest) << ", windows " << countMainWindows() << ", running " << first.isRunning();
    ASSERT_TRUE (first.isRunning());
    const auto hitsBefore = server.hits (manifest);

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (executable.getFullPathName(), juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto secondExited = second.waitForProcessToFinish (20000);
    if (! secondExited)
        second.kill();
    const auto secondOutput = second.readAllProcessOutput(); // reads until the process is gone

    EXPECT_TRUE (secondExited) << "the second instance kept running";
    EXPECT_EQ (second.getExitCode(), 0u) << secondOutput;
    // It left before building a window or asking the feed anything.
    EXPECT_EQ (server.hits (manifest), hitsBefore);
    EXPECT_TRUE (first.isRunning());
    EXPECT_EQ (countMainWindows(), 1);
    EXPECT_EQ (countProcesses (executable, env.home()), 1);

    EXPECT_TRUE (first.kill());
    EXPECT_TRUE (first.waitForProcessToFinish (10000));
    EXPECT_EQ (countProcesses (executable, env.home()), 0);
    EXPECT_TRUE (runLoopUntil ([] { return countMainWindows() == 0; }, 10000));
}
