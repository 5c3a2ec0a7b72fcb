#pragma once

#include <chrono>
#include <benchmark/benchmark.h>
#include <juce_graphics/juce_graphics.h>

/** Shared by the benchmarks that paint: a seconds-since helper, the plain fill they measure
    against, and a main that sets the framework up before Google Benchmark runs. */
namespace rackhold::bench
{
    using Clock = std::chrono::steady_clock;

    inline double seconds (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    /** The yardstick: plain fills of an image of the size the work covers, each timed in the
        same loop as the work, so under the same load, with the benchmark's own clock paused. */
    class FillYardstick
    {
    public:
        FillYardstick (int width, int height)
            : image (juce::Image::ARGB, width, height, true), graphics (image) {}

        /** One fill, in a shade other than the last one's. */
        void fillOnce (benchmark::State& state)
        {
            state.PauseTiming();
            const auto start = Clock::now();
            graphics.fillAll (juce::Colour (0xff000000 | (++shade & 0xff) * 0x010101));
            benchmark::DoNotOptimize (image.getPixelData());
            filling += seconds (start);
            state.ResumeTiming();
        }

        /** Reports the mean fill as "fill_ms" and the work's time in fills as ratioName. */
        void report (benchmark::State& state, const char* ratioName, double workSeconds) const
        {
            state.counters["fill_ms"] = filling / (double) state.iterations() * 1000.0;
            state.counters[ratioName] = workSeconds / filling;
        }

    private:
        juce::Image image;
        juce::Graphics graphics;
        juce::uint32 shade = 0;
        double filling = 0.0;
    };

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
