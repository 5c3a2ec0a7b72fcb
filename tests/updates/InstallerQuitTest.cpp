/*
 * Tests that Installer::cancelAndWaitForRunningJobs stops a download in progress. A loopback
 * handler sends four bytes and then holds the response open, while the install runs through
 * installPluginAsync. Once those bytes are out, the running job is cancelled and waited for. The
 * test then checks that the result reports cancellation, that the previously installed version is
 * still read, and that the job's work folder is gone.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <optional>
#include <thread>

#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MessageLoop.h"
#include "support/TestFiles.h"
#include "updates/InstallLocations.h"
#include "updates/Installer.h"

using namespace manager;

// Quitting while a download runs: the job stops at once, the installed bundle stays as it was
// and nothing of the job is left in the temporary folder.
TEST (InstallerQuit, CancellingStopsARunningDownloadAndKeepsTheInstalledBundle)
{
    rackhold::test::IsolatedEnvironment env;
    rackhold::test::LoopbackServer server;

    // Shared atomics are used because the provider runs on the server's thread and shares these
    // flags with the test.
    auto sentFirstBytes = std::make_shared<std::atomic<bool>> (false);
    auto finished = std::make_shared<std::atomic<bool>> (false);
    server.handle ("/slow.zip", [sentFirstBytes, finished] (const httplib::Request&, httplib::Response& res)
    {
        res.set_chunked_content_provider ("application/zip", [sentFirstBytes, finished] (size_t offset, httplib::DataSink& sink)
        {
            // The first call sends the opening bytes and signals that the download has started.
            if (offset == 0)
            {
                *sentFirstBytes = true;
                return sink.write ("PK\x03\x04", 4);
            }

            // Later calls wait up to 3000 × 10 ms = 30 s, stopping early once finished is set, and
            // then return false to end the response.
            for (int i = 0; i < 3000 && ! *finished; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            return false;
        });
    });

    const auto oldBundle = getVst3Folders().getFirst().getChildFile ("Glintscope.vst3");
    // A module-info version of 1.0.0 marks the bundle that must survive the cancelled install.
    rackhold::test::writeText (oldBundle.getChildFile ("Contents/Resources/moduleinfo.json"), R"({ "Version": "1.0.0" })");

    cvn::UpdateInfo info;
    info.product = "glintscope";
    info.name = "Glintscope";
    info.latestVersion = "1.4.0";
    info.url = server.url ("/slow.zip");

    std::optional<InstallResult> result;
    // No progress callback is given; the completion callback stores the result.
    Installer::installPluginAsync (info, {}, [&result] (const InstallResult& r) { result = r; });
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return sentFirstBytes->load(); }));
    // Exactly one job is running at the moment of cancellation.
    EXPECT_EQ (Installer::getNumRunningJobs(), 1);

    // The 10000 ms timeout bounds the wait; true means every job stopped in time.
    EXPECT_TRUE (Installer::cancelAndWaitForRunningJobs (10000));
    *finished = true;
    EXPECT_EQ (Installer::getNumRunningJobs(), 0);

    // The cancellation result still arrives through the completion callback.
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return result.has_value(); }));
    EXPECT_FALSE (result->success);
    EXPECT_EQ (result->message, "The installation was cancelled.");
    EXPECT_EQ (getInstalledVersion ("Glintscope"), "1.0.0");
    // The cancelled job leaves no work folder behind.
    EXPECT_FALSE (getInstallWorkFolder (info).exists());
}
