#include "GuiBenchmarkMain.h"
#include "kit/ChromeBackground.h"

// The glow is rebuilt on every size change, so live resizing pays for it each frame. The goal is a
// rebuild that costs no more than four plain fills of an image of the same size; each run times
// those fills too and reports the ratio as "fills_per_rebuild".

namespace
{
    using rackhold::bench::Clock;
    using rackhold::bench::seconds;

    void chromeBackgroundUpdate (benchmark::State& state)
    {
        const auto w = (int) state.range (0), h = (int) state.range (1);
        Theme::setMode (state.range (2) != 0 ? Theme::ThemeMode::dark : Theme::ThemeMode::light);

        juce::Component owner;
        owner.setSize (w, h);
        ChromeBackground background (owner);

        rackhold::bench::FillYardstick yardstick (w, h);
        double rebuilding = 0.0;

        for (auto _ : state)
        {
            background.themeChanged(); // drops the glow, as a size or theme change does
            const auto start = Clock::now();
            background.update();
            rebuilding += seconds (start);
            benchmark::DoNotOptimize (background.getCachedImage().getPixelData());
            yardstick.fillOnce (state);
        }

        yardstick.report (state, "fills_per_rebuild", rebuilding);
    }

    void fillAll (benchmark::State& state)
    {
        juce::Image image (juce::Image::ARGB, (int) state.range (0), (int) state.range (1), true);
        juce::Graphics g (image);

        for (auto _ : state)
        {
            g.fillAll (juce::Colours::darkgrey);
            benchmark::DoNotOptimize (image.getPixelData());
        }
    }
}

BENCHMARK (chromeBackgroundUpdate)->ArgNames ({ "w", "h", "dark" })
    ->Args ({ 940, 640, 1 })->Args ({ 940, 640, 0 })->Args ({ 2400, 1600, 1 })->Args ({ 2400, 1600, 0 })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (fillAll)->ArgNames ({ "w", "h" })->Args ({ 940, 640 })->Args ({ 2400, 1600 })
    ->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return rackhold::bench::runGuiBenchmarks (argc, argv);
}
