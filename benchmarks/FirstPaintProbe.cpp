/*
 * Records when a window first paints, into the file named by an environment variable, and
 * optionally the process's memory a set delay later before asking the application to quit.
 * attachIfRequested builds a probe only when a path is given; the constructor lays it over the
 * window as its last child and deletes any earlier report. The first paint writes the time and
 * starts the timer, whose single callback appends the memory lines and requests the quit.
 */
#include "FirstPaintProbe.h"

#include <chrono>

namespace
{
    /** "VmRSS:     12345 kB" and the like from /proc/self/status, as "vmrss_kb 12345" lines. */
    juce::String residentMemory()
    {
        juce::String lines;

        // A file that cannot be read yields an empty text, so no lines are added.
        for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString()))
            for (auto key : { "VmRSS", "VmHWM" })
                if (line.startsWith (juce::String (key) + ":"))
                    lines << juce::String (key).toLowerCase() << "_kb "
                          << line.fromFirstOccurrenceOf (":", false, false).trim().upToFirstOccurrenceOf (" ", false, false)
                          << "\n";

        return lines;
    }
}

std::unique_ptr<FirstPaintProbe> FirstPaintProbe::attachIfRequested (juce::Component& window)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("RACKHOLD_BENCH_FIRST_PAINT", {});
    if (path.isEmpty())
        return nullptr;

    // An unset or non-numeric value gives 0, which leaves the timer off and the application
    // running.
    const auto quitAfterMs = juce::SystemStats::getEnvironmentVariable ("RACKHOLD_BENCH_QUIT_AFTER_MS", "0").getIntValue();
    return std::unique_ptr<FirstPaintProbe> (new FirstPaintProbe (window, juce::File (path), quitAfterMs));
}

FirstPaintProbe::FirstPaintProbe (juce::Component& window, juce::File reportFile, int quitAfter)
    : report (std::move (reportFile)), quitAfterMs (quitAfter)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    // Last child, so it is painted at the end of the window's frame, after everything else.
    window.addAndMakeVisible (this);
    setBounds (window.getLocalBounds());
    // Removed so that a report from an earlier run is not left behind if this window never paints.
    report.deleteFile();
}

FirstPaintProbe::~FirstPaintProbe()
{
    stopTimer();
}

void FirstPaintProbe::paint (juce::Graphics&)
{
    // Only the first frame is recorded; later repaints write nothing.
    if (painted)
        return;

    painted = true;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds> (
        std::chrono::system_clock::now().time_since_epoch()).count();
    report.replaceWithText ("first_paint_ns " + juce::String ((juce::int64) now) + "\n");

    if (quitAfterMs > 0)
        startTimer (quitAfterMs);
}

void FirstPaintProbe::timerCallback()
{
    // Stopped first so the memory is appended and the quit requested only once.
    stopTimer();
    report.appendText (residentMemory());

    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
