#pragma once

#include <memory>
#include <juce_gui_basics/juce_gui_basics.h>

/** Start-up measurement for the benchmark builds of a program. When RACKHOLD_BENCH_FIRST_PAINT
    names a file, the probe lies over a window, transparent and deaf to the mouse, and writes the
    wall-clock time (nanoseconds since the epoch, as `date +%s%N`) at which the window's first frame
    was painted as "first_paint_ns <n>". When RACKHOLD_BENCH_QUIT_AFTER_MS is set too, it adds the
    process's resident memory that many milliseconds later ("vmrss_kb <n>", "vmhwm_kb <n>") and
    asks the application to quit. */
class FirstPaintProbe : private juce::Component,
                        private juce::Timer
{
public:
    /** A probe on top of the window, or nullptr when RACKHOLD_BENCH_FIRST_PAINT is unset. */
    static std::unique_ptr<FirstPaintProbe> attachIfRequested (juce::Component& window);

    ~FirstPaintProbe() override;

private:
    FirstPaintProbe (juce::Component& window, juce::File report, int quitAfterMs);

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    juce::File report;
    int quitAfterMs = 0;
    bool painted = false;

    JUCE_DECLARE_NON_COPYABLE (FirstPaintProbe)
};
