#include <benchmark/benchmark.h>

#include "app/DetailView.h"

// Laying the release notes out again, as the detail page does on every width change while the
// window is resized and on every theme change, for a long changelog of the usual shape.

namespace
{
    /** About 3000 lines (some 210 KB) of release notes: per release a heading, an introduction,
        bullets with bold and code runs, numbered steps and blank lines between the parts. */
    juce::String changelog()
    {
        juce::String notes;
        notes.preallocateBytes (220 * 1024);

        for (int release = 58; release > 0; --release)
        {
            notes << "## Version 2." << release / 10 << "." << release % 10 << "\n\n"
                  << "This release brings **faster** scans, steadier meters and a number of fixes; "
                     "read the `upgrade` notes below before you install it over an older version.\n\n"
                  << "### Fixes\n\n";

            for (int item = 0; item < 36; ++item)
                notes << "- Fixed **crash** when `module " << item << "` was loaded twice while the "
                      << "analyser ran (seen " << release + item << " times)\n";

            notes << "\n### Upgrade\n\n";

            for (int step = 1; step <= 6; ++step)
                notes << step << ". Close every host, then run the `installer` step " << step << "\n";

            notes << "\n";
        }

        return notes;
    }

    void markdownPaneRebuild (benchmark::State& state)
    {
        const auto notes = changelog();
        manager::DetailView::MarkdownPane pane;
        pane.setLayoutWidth ((int) state.range (0));
        pane.setMarkdown (notes);

        for (auto _ : state)
        {
            pane.rebuild();
            benchmark::DoNotOptimize (pane.getLayout().getHeight());
        }

        state.counters["lines"] = juce::StringArray::fromLines (notes).size();
        state.counters["kb"] = (double) notes.getNumBytesAsUTF8() / 1024.0;
    }
}

BENCHMARK (markdownPaneRebuild)->ArgName ("width")->Arg (480)->Unit (benchmark::kMillisecond);
