#pragma once

#include <chrono>
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

/** Shared by the benchmarks that paint: a seconds-since helper for the timed yardsticks, and a
    main that sets the framework up before Google Benchmark runs. */
namespace rackhold::bench
{
    using Clock = std::chrono::steady_clock;

    inline double seconds (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    inline int runGuiBenchmarks (int argc, char** argv)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            return 1;

        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
}
