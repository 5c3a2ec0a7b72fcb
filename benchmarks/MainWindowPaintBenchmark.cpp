#include "GuiBenchmarkMain.h"

#include "app/MainComponent.h"
#include "kit/Theme.h"
#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MessageLoop.h"

// One repaint of the whole main window once the glow is cached, as every full-window repaint after
// a theme switch or while a progress bar moves costs. The goal is no more than five plain fills of
// an image of the same size; each run times those fills too and reports "fills_per_paint".

namespace
{
    using rackhold::bench::Clock;
    using rackhold::bench::seconds;

    /** The feed the main component asks at start: every product up to date. */
    void serveFeed (rackhold::test::LoopbackServer& server)
    {
        for (const std::string id : { "manager", "glintscope" })
            server.serve ("/feed/" + id + "/update.json", 200,
                          R"({ "product": ")" + id + R"(", "platforms": { "windows": { "version": "0.2.2" } } })",
                          "application/json");
    }

    void mainWindowPaint (benchmark::State& state)
    {
        const auto w = (int) state.range (0), h = (int) state.range (1);

        rackhold::test::IsolatedEnvironment env;
        rackhold::test::LoopbackServer server;
        serveFeed (server);
        env.set ("CVN_FEED_URL", server.url ("/feed"));
        Theme::setMode (state.range (2) != 0 ? Theme::ThemeMode::dark : Theme::ThemeMode::light);

        manager::MainComponent main;
        const auto checked = rackhold::test::runLoopUntil ([&main]
        {
            for (auto* product : main.getProducts())
                if (product->checking)
                    return false;
            return true;
        }, 20000);

        if (! checked)
        {
            state.SkipWithError ("the update checks did not finish");
            return;
        }

        main.setSize (w, h);
        juce::Image frame (juce::Image::ARGB, w, h, true);
        rackhold::bench::FillYardstick yardstick (w, h);

        {
            // The first paint builds the glow and every other cache.
            juce::Graphics g (frame);
            main.paintEntireComponent (g, true);
        }

        double painting = 0.0;

        for (auto _ : state)
        {
            const auto start = Clock::now();
            {
                juce::Graphics g (frame);
                main.paintEntireComponent (g, true);
            }
            painting += seconds (start);
            benchmark::DoNotOptimize (frame.getPixelData());
            yardstick.fillOnce (state);
        }

        yardstick.report (state, "fills_per_paint", painting);
    }
}

BENCHMARK (mainWindowPaint)->ArgNames ({ "w", "h", "dark" })
    ->Args ({ 940, 640, 1 })->Args ({ 940, 640, 0 })->Args ({ 2400, 1600, 1 })->Args ({ 2400, 1600, 0 })
    ->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return rackhold::bench::runGuiBenchmarks (argc, argv);
}
