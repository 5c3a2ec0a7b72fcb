// Installs a 256 MB release (one bundle of many files) from a loopback server, and times the
// shell pipeline that does the same work (curl, sha256sum, unzip, cp -r) on the same archive.
// Prints the ratio of the two wall times at the end.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/TestZip.h"
#include "updates/InstallLocations.h"
#include "updates/Installer.h"

namespace
{
    constexpr int fileCount = 512;
    constexpr int fileSize = 512 * 1024;   // 512 x 512 KB = 256 MB

    // Built once and shared by both benchmarks: the isolated folders, the loopback server, the
    // archive bytes and the release that points at them.
    struct Fixture
    {
        rackhold::test::IsolatedEnvironment env;
        rackhold::test::LoopbackServer server;
        std::shared_ptr<const std::string> archive;
        cvn::UpdateInfo info;

        Fixture()
        {
            rackhold::test::TestZip zip;
            // A fixed seed gives the same archive on every run, and each file gets fresh bytes, so
            // no two files are alike.
            juce::Random random (42);
            std::string content ((size_t) fileSize, '\0');

            for (int i = 0; i < fileCount; ++i)
            {
                for (auto& c : content)
                    c = (char) random.nextInt (256);
                zip.add ("Glintscope.vst3/Contents/Resources/data" + juce::String (i) + ".bin", content);
            }

            archive = std::make_shared<const std::string> (zip.bytes (0));

            // Served straight from the one buffer, so the server adds no copy of its own.
            auto bytes = archive;
            server.handle ("/glintscope.zip", [bytes] (const httplib::Request&, httplib::Response& res)
            {
                res.set_content_provider (bytes->size(), "application/zip",
                    [bytes] (size_t offset, size_t length, httplib::DataSink& sink)
                    {
                        // Hands out at most 1 << 20 = 1,048,576 bytes from the requested offset
                        // per call; the server calls again for the rest.
                        return sink.write (bytes->data() + offset, std::min<size_t> (length, 1 << 20));
                    });
            });

            info.product = "glintscope";
            info.name = "Glintscope";
            info.latestVersion = "1.4.0";
            info.url = server.url ("/glintscope.zip");
            // Hashed from the exact bytes served, so the installer and sha256sum check the
            // download against the same value.
            info.sha256 = juce::SHA256 (archive->data(), archive->size()).toHexString();
        }
    };

    Fixture& fixture()
    {
        // Built on the first call, which each benchmark makes before its timed loop, so building
        // the 256 MB archive is counted in neither time.
        static Fixture f;
        return f;
    }

    // Summed across iterations apart from the library's own timing, so main can compare the two
    // mean wall times.
    double installerSeconds = 0, pipelineSeconds = 0;
    int installerRuns = 0, pipelineRuns = 0;

    void BM_Installer (benchmark::State& state)
    {
        auto& f = fixture();

        for (auto _ : state)
        {
            state.PauseTiming();
            // Each install starts with an empty first VST3 folder; the clock is paused so the
            // deletion is not counted.
            manager::getVst3Folders().getFirst().deleteRecursively();
            state.ResumeTiming();

            const auto start = std::chrono::steady_clock::now();
            auto result = manager::installPlugin (f.info, {});
            installerSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            ++installerRuns;

            if (! result.success)
                state.SkipWithError (result.message.toRawUTF8());
        }

        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) f.archive->size());
    }

    void BM_ShellPipeline (benchmark::State& state)
    {
        auto& f = fixture();
        const auto work = f.env.temp().getChildFile ("pipeline");
        const auto dest = f.env.root().getChildFile ("pipeline-vst3");

        // With set -e the shell stops at the first failing step and returns a nonzero status; a
        // checksum mismatch makes sha256sum fail too.
        const auto command = juce::String ("set -e; cd '") + work.getFullPathName() + "'; "
                           + "curl -sS -o artifact.zip '" + f.info.url + "'; "
                           + "echo '" + f.info.sha256 + "  artifact.zip' | sha256sum -c --quiet; "
                           + "unzip -q -o artifact.zip -d staging; "
                           + "cp -r staging/Glintscope.vst3 '" + dest.getFullPathName() + "/'";

        for (auto _ : state)
        {
            state.PauseTiming();
            // Both folders are emptied each time so curl, unzip and cp write the whole archive
            // again.
            work.deleteRecursively();
            dest.deleteRecursively();
            work.createDirectory();
            dest.createDirectory();
            state.ResumeTiming();

            const auto start = std::chrono::steady_clock::now();
            const int status = std::system (command.toRawUTF8());
            pipelineSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            ++pipelineRuns;

            if (status != 0)
                state.SkipWithError ("the shell pipeline failed");
        }

        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) f.archive->size());
    }

    // Wall time is measured because the pipeline's work runs in child processes that this
    // process's CPU time would not include; three runs each keep a 256 MB install affordable.
    BENCHMARK (BM_Installer)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
    BENCHMARK (BM_ShellPipeline)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // With a 1.2 s installer mean and a 0.8 s pipeline mean this prints 1.50; the guard skips the
    // line when either benchmark did not run, avoiding a division by zero.
    if (installerRuns > 0 && pipelineRuns > 0)
        std::printf ("installer / shell pipeline wall time: %.2f\n",
                     (installerSeconds / installerRuns) / (pipelineSeconds / pipelineRuns));
    return 0;
}
