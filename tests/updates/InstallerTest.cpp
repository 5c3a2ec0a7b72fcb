#include <gtest/gtest.h>
#include <httplib.h>
#include <juce_cryptography/juce_cryptography.h>
#include <map>
#include <optional>
#include <thread>

#include "support/FileSizeCap.h"
#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MessageLoop.h"
#include "support/TestFiles.h"
#include "support/TestZip.h"
#include "updates/ArchiveUnpacking.h"
#include "updates/ArtifactDownload.h"
#include "updates/BundlePlacement.h"
#include "updates/BundleSearch.h"
#include "updates/InstallLocations.h"
#include "updates/Installer.h"

using namespace manager;
using rackhold::test::TestZip;
using rackhold::test::writeText;

namespace
{
    std::string sha256Of (const std::string& bytes)
    {
        return juce::SHA256 (bytes.data(), bytes.size()).toHexString().toStdString();
    }

    /** A bundle with a binary and a property list, as a plug-in maker ships it. */
    TestZip& addBundle (TestZip& zip, const juce::String& prefix, const std::string& payload = "binary")
    {
        return zip.add (prefix + "/Contents/x86_64-linux/plugin.so", payload)
                  .add (prefix + "/Contents/Info.plist", "<plist/>");
    }

    /** Every file under the folder with its size and digest, by path relative to the folder. */
    std::map<juce::String, juce::String> filesUnder (const juce::File& folder)
    {
        std::map<juce::String, juce::String> files;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            files[file.getRelativePathFrom (folder)] = juce::String (file.getSize()) + " bytes, "
                                                       + juce::SHA256 (file).toHexString();

        return files;
    }

    /** Bytes that deflate well, so an archive of a large file stays small. */
    std::string compressibleBytes (size_t size)
    {
        std::string bytes (size, '\0');

        for (size_t i = 0; i < size; ++i)
            bytes[i] = (char) ((i * 7) % 251);

        return bytes;
    }

    struct InstallRun
    {
        std::vector<std::pair<float, juce::String>> progress;
        std::optional<InstallResult> result;
    };

    /** An isolated machine with a loopback server that serves the release archive. */
    struct InstallerTest : ::testing::Test
    {
        rackhold::test::IsolatedEnvironment env;
        rackhold::test::LoopbackServer server;

        juce::File vst3() const { return getVst3Folders().getFirst(); }
        juce::File tempRoot() const { return env.temp().getChildFile ("CVNRackhold"); }

        cvn::UpdateInfo release (const std::string& archive, bool withDigest = true)
        {
            server.serve ("/glintscope.zip", 200, archive);
            cvn::UpdateInfo info;
            info.product = "glintscope";
            info.name = "Glintscope";
            info.latestVersion = "1.4.0";
            info.url = server.url ("/glintscope.zip");
            if (withDigest)
                info.sha256 = sha256Of (archive);
            return info;
        }

        /** Installs and waits for the result; with a file-size cap, files cannot grow past it
            while the job runs, as on a disk that fills up on the way. */
        InstallRun install (const cvn::UpdateInfo& info, InstallOptions options = {},
                            std::optional<rlim_t> fileSizeCap = {})
        {
            auto run = std::make_shared<InstallRun>();
            bool capped = false;
            const bool finished = rackhold::test::whileFileSizesAreCapped (fileSizeCap, capped, [&]
            {
                Installer::installPluginAsync (info,
                                               [run] (float f, const juce::String& t) { run->progress.emplace_back (f, t); },
                                               [run] (const InstallResult& r) { run->result = r; },
                                               options);
                return rackhold::test::runLoopUntil ([run] { return run->result.has_value(); }, 60000);
            });

            // Reported only once files may grow again: the test runner's output is a file too.
            EXPECT_TRUE (capped);
            EXPECT_TRUE (finished);
            if (! run->result)
                run->result = makeFailedResult ("no result");
            return *run;
        }
    };
}

TEST_F (InstallerTest, InstallsTheBundleWithProgressAndRemovesTheWorkFolder)
{
    TestZip zip;
    addBundle (zip, "Glintscope.vst3", "new build");
    addBundle (zip, "__MACOSX/Glintscope.vst3", "resource fork");
    zip.add ("._Glintscope.vst3", "apple double");
    auto info = release (zip.bytes (6));
    info.sha256 = "  " + info.sha256.toUpperCase() + " ";

    auto run = install (info);

    ASSERT_TRUE (run.result->success) << run.result->message;
    EXPECT_EQ (run.result->message, "Installed Glintscope 1.4.0 (1 bundle)");
    ASSERT_EQ (run.result->installedFiles.size(), 1);
    EXPECT_EQ (run.result->installedFiles[0], vst3().getChildFile ("Glintscope.vst3"));
    EXPECT_EQ (vst3().getChildFile ("Glintscope.vst3/Contents/x86_64-linux/plugin.so").loadFileAsString(), "new build");
    EXPECT_EQ (vst3().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_FALSE (getInstallWorkFolder (info).exists());

    ASSERT_GE (run.progress.size(), 5u);
    EXPECT_EQ (run.progress.front(), std::make_pair (0.0f, juce::String ("Downloading...")));
    const std::vector<std::pair<float, juce::String>> tail (run.progress.end() - 4, run.progress.end());
    const std::vector<std::pair<float, juce::String>> expected {
        { 0.9f, "Verifying..." }, { 0.93f, "Extracting..." }, { 0.97f, "Installing..." }, { 1.0f, "Installed" } };
    EXPECT_EQ (tail, expected);
}

TEST_F (InstallerTest, CountsBundlesAndSkipsPluginFilesInsideBundles)
{
    TestZip zip;
    addBundle (zip, "Glintscope.vst3");
    addBundle (zip, "extras/Glintscope Lite.vst3");
    zip.add ("Glintscope.vst3/Contents/Resources/Legacy.vst3", "a file inside the bundle");

    auto run = install (release (zip.bytes()));

    ASSERT_TRUE (run.result->success) << run.result->message;
    EXPECT_EQ (run.result->message, "Installed Glintscope 1.4.0 (2 bundles)");
    EXPECT_TRUE (vst3().getChildFile ("Glintscope Lite.vst3").isDirectory());
    EXPECT_FALSE (vst3().getChildFile ("Legacy.vst3").exists());
}

TEST_F (InstallerTest, ReplacesAnExistingBundleWhole)
{
    vst3().getChildFile ("Glintscope.vst3/Contents/obsolete.txt").create();
    writeText (vst3().getChildFile ("Glintscope.vst3/Contents/obsolete.txt"), "old");

    TestZip zip;
    addBundle (zip, "Glintscope.vst3", "new build");
    auto run = install (release (zip.bytes()));

    ASSERT_TRUE (run.result->success) << run.result->message;
    EXPECT_FALSE (vst3().getChildFile ("Glintscope.vst3/Contents/obsolete.txt").exists());
    EXPECT_EQ (vst3().getChildFile ("Glintscope.vst3/Contents/x86_64-linux/plugin.so").loadFileAsString(), "new build");
    EXPECT_EQ (vst3().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Every failure a served archive can cause, with what the work folder holds afterwards.
TEST_F (InstallerTest, ReportsEachFailureThroughTheServer)
{
    TestZip noBundle;
    noBundle.add ("readme.txt", "nothing to install");
    TestZip auOnly;
    addBundle (auOnly, "Glintscope.component");

    struct Case { const char* name; int status; std::string body; std::string digest; juce::String message; bool workKept; };
    const std::vector<Case> cases {
        { "not found",  404, "<html>missing</html>", "", "Download failed (HTTP 404).", false },
        { "error page", 503, "busy", "", "Download failed (HTTP 503).", false },
        // A redirect status without a Location is the server's answer, whether or not a body comes with it.
        { "302 without Location", 302, "moved", "", "Download failed (HTTP 302).", false },
        { "302 without Location or body", 302, "", "", "Download failed (HTTP 302).", false },
        { "307 without Location", 307, "moved", "", "Download failed (HTTP 307).", false },
        { "301 without Location or body", 301, "", "", "Download failed (HTTP 301).", false },
        { "empty body", 200, "", "", "The download produced no data.", false },
        { "bad digest", 200, noBundle.bytes(), std::string (64, 'a'),
          "Checksum mismatch - the download may be corrupt or tampered with.", false },
        { "blank digest", 200, noBundle.bytes(), " \t ",
          "Checksum mismatch - the download may be corrupt or tampered with.", false },
        { "not a zip",  200, "this is not an archive", "", "The archive was empty or not a valid zip.", true },
        { "no bundle",  200, noBundle.bytes(), "", "No plugin bundle was found inside the archive.", true },
        { "AU only",    200, auOnly.bytes(), "",
          "This archive holds no plugin that can be installed on this platform (only Audio Unit bundles).", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto info = release (c.body, false);
        server.serve ("/glintscope.zip", c.status, c.body);
        info.sha256 = c.digest;

        auto run = install (info);

        EXPECT_FALSE (run.result->success);
        EXPECT_EQ (run.result->message, c.message);
        EXPECT_TRUE (run.result->installedFiles.isEmpty());
        EXPECT_EQ (getInstallWorkFolder (info).isDirectory(), c.workKept);
        // An error page is never kept as if it were the archive.
        EXPECT_FALSE (getInstallWorkFolder (info).getChildFile ("artifact.zip").existsAsFile() && ! c.workKept);
        EXPECT_EQ (vst3().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

// A disk that fills up during the download, in the last write or an earlier one: the archive
// on disk must hold every byte received, or the download fails like any other.
TEST_F (InstallerTest, FailsADownloadThatCannotBeSavedWhole)
{
    constexpr rlim_t kib = 1024;

    struct Case { const char* name; size_t archiveBytes; rlim_t cap; };
    const Case cases[] {
        { "small archive, the one write cut short", 300 * kib, 100 * kib },
        { "small archive, the one write refused",   300 * kib, 0 },
        { "the last megabyte cut short",            1536 * kib, 1280 * kib },
        { "an earlier write cut short",             3072 * kib, 1536 * kib },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestZip zip;
        auto info = release (addBundle (zip, "Glintscope.vst3", std::string (c.archiveBytes, 'x')).bytes());

        auto run = install (info, {}, c.cap);

        EXPECT_FALSE (run.result->success);
        EXPECT_EQ (run.result->message, "Couldn't save the download (is the disk full?).");
        EXPECT_TRUE (run.result->installedFiles.isEmpty());
        EXPECT_FALSE (getInstallWorkFolder (info).exists());
        EXPECT_EQ (vst3().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

TEST_F (InstallerTest, ReportsMissingUrlAndUnreachableServer)
{
    cvn::UpdateInfo info;
    info.product = "glintscope";
    info.latestVersion = "1.4.0";
    EXPECT_EQ (install (info).result->message, "The feed has no download URL for this platform.");
    EXPECT_FALSE (tempRoot().exists());

    // No response at all is not an HTTP status, and neither is a redirect that leads to none.
    const auto closedPort = juce::String (rackhold::test::LoopbackServer::closedPort());
    const auto served = env.temp().getChildFile ("served.zip");
    TestZip zip;
    const auto archive = addBundle (zip, "Glintscope.vst3").bytes();
    ASSERT_TRUE (served.replaceWithData (archive.data(), archive.size()));

    for (const auto& url : { "http://127.0.0.1:" + closedPort + "/a.zip",
                             juce::String ("http://rackhold-downloads.invalid/a.zip"),
                             "ftp://127.0.0.1:" + closedPort + "/a.zip",
                             juce::URL (served).toString (false) })
    {
        server.redirect ("/moved.zip", url.toStdString());
        server.redirect ("/moved-with-page.zip", url.toStdString(), "<html>moved</html>");

        for (const auto& start : { url, juce::String (server.url ("/moved.zip")),
                                   juce::String (server.url ("/moved-with-page.zip")) })
        {
            SCOPED_TRACE (start + " to " + url);
            info.url = start;
            // A stall limit keeps the test from hanging should another process take the port.
            InstallOptions options;
            options.stallLimitMs = 20000;
            EXPECT_EQ (install (info, options).result->message, "Couldn't start the download.");
            EXPECT_FALSE (getInstallWorkFolder (info).exists());
        }
    }

    // A redirect that leads to the archive is followed.
    server.serve ("/a.zip", 200, archive);
    server.redirect ("/moved.zip", "/a.zip");
    info.url = server.url ("/moved.zip");
    const auto followed = install (info);
    EXPECT_TRUE (followed.result->success) << followed.result->message;

    // ...and when it leads to a redirect without a Location, that is the answer reported.
    server.serve ("/a.zip", 302, "moved");
    EXPECT_EQ (install (info).result->message, "Download failed (HTTP 302).");
}

TEST_F (InstallerTest, ReportsADownloadThatCannotStart)
{
    TestZip zip;
    auto info = release (addBundle (zip, "Glintscope.vst3").bytes());
    auto folderInTheWay = env.temp().getChildFile ("artifact.zip");
    folderInTheWay.createDirectory();

    juce::String error;
    EXPECT_FALSE (downloadArtifact (info, folderInTheWay, {}, error));
    EXPECT_EQ (error, "Couldn't start the download.");
}

// A server that stops sending, or accepts the request and never answers it.
TEST_F (InstallerTest, FailsADownloadThatStalls)
{
    auto release = std::make_shared<std::atomic<bool>> (false);
    auto waitForTheEnd = [release]
    {
        for (int i = 0; i < 200 && ! *release; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    };

    server.handle ("/slow.zip", [waitForTheEnd] (const httplib::Request&, httplib::Response& res)
    {
        res.set_chunked_content_provider ("application/zip", [waitForTheEnd] (size_t offset, httplib::DataSink& sink)
        {
            if (offset == 0)
                return sink.write ("PK\x03\x04", 4);

            waitForTheEnd();
            return false;
        });
    });
    server.handle ("/silent.zip", [waitForTheEnd] (const httplib::Request&, httplib::Response&) { waitForTheEnd(); });

    for (auto path : { "/slow.zip", "/silent.zip" })
    {
        SCOPED_TRACE (path);
        cvn::UpdateInfo info;
        info.product = "glintscope";
        info.latestVersion = "1.4.0";
        info.url = server.url (path);
        InstallOptions options;
        options.stallLimitMs = 300;

        auto run = install (info, options);

        EXPECT_FALSE (run.result->success);
        EXPECT_EQ (run.result->message, "The download stopped receiving data. Check your connection and try again.");
        EXPECT_FALSE (getInstallWorkFolder (info).exists());
    }

    *release = true;
    EXPECT_EQ (InstallOptions().stallLimitMs, 60000);
}

// Without a length from the server the fraction stays 0; a length smaller than what arrives
// stops it at 0.85.
TEST_F (InstallerTest, ReportsDownloadProgressWithAndWithoutATotal)
{
    TestZip zip;
    addBundle (zip, "Glintscope.vst3", std::string (1 << 20, 'x'));
    const auto archive = zip.bytes();

    server.handle ("/slow.zip", [archive] (const httplib::Request&, httplib::Response& res)
    {
        res.set_chunked_content_provider ("application/zip", [archive] (size_t offset, httplib::DataSink& sink)
        {
            if (offset >= archive.size())
            {
                sink.done();
                return true;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (60));
            return sink.write (archive.data() + offset, std::min<size_t> (256 * 1024, archive.size() - offset));
        });
    });

    for (juce::int64 size : { (juce::int64) 0, (juce::int64) 1000 })
    {
        SCOPED_TRACE (size);
        cvn::UpdateInfo info;
        info.product = "glintscope";
        info.name = "Glintscope";
        info.latestVersion = "1.4.0";
        info.url = server.url ("/slow.zip");
        info.size = size;

        auto run = install (info);
        ASSERT_TRUE (run.result->success) << run.result->message;

        int downloading = 0;
        for (auto& [fraction, text] : run.progress)
        {
            if (! text.startsWith ("Downloading  "))
                continue;

            ++downloading;
            if (size == 0)
            {
                EXPECT_EQ (fraction, 0.0f);
                EXPECT_TRUE (text.matchesWildcard ("Downloading  *.* MB", false)) << text;
                EXPECT_FALSE (text.contains (" of "));
            }
            else
            {
                EXPECT_LE (fraction, 0.85f);
                EXPECT_TRUE (text.endsWith (" MB of 0.0 MB")) << text;
            }
        }

        EXPECT_GT (downloading, 0);
        if (size > 0)
        {
            EXPECT_EQ (run.progress[(size_t) downloading].first, 0.85f);
        }
    }
}

TEST (InstallerFormat, FormatsDownloadSizes)
{
    EXPECT_EQ (formatDownloadSize (0, 0), "0.0 MB");
    EXPECT_EQ (formatDownloadSize (1572864, -1), "1.5 MB");
    EXPECT_EQ (formatDownloadSize (1048576, 10485760), "1.0 MB of 10.0 MB");
    EXPECT_EQ (formatDownloadSize (52428, 1048576), "0.0 MB of 1.0 MB");
}

TEST (InstallerFindBundles, SkipsArchiveToolLeftoversAndFilesInsideBundles)
{
    rackhold::test::IsolatedEnvironment env;
    auto root = env.temp().getChildFile ("staging");
    for (auto path : { "A.vst3/Contents/inner.vst3", "A.vst3/Contents/Nested.vst3/x", "__MACOSX/B.vst3/x",
                       "._C.vst3", "sub/._hidden/D.vst3", "sub/E.vst3", "F.component/x" })
        root.getChildFile (path).create();

    juce::Array<juce::File> found;
    findBundles (root, ".vst3", found);

    EXPECT_EQ (found.size(), 3);
    EXPECT_TRUE (found.contains (root.getChildFile ("A.vst3")));
    EXPECT_TRUE (found.contains (root.getChildFile ("A.vst3/Contents/Nested.vst3")));
    EXPECT_TRUE (found.contains (root.getChildFile ("sub/E.vst3")));
    EXPECT_TRUE (isInIgnoredFolder (root, root.getChildFile ("sub/._hidden/D.vst3")));
    EXPECT_FALSE (isInIgnoredFolder (root.getChildFile ("__MACOSX"), root.getChildFile ("__MACOSX/B.vst3")));
}

//==================================================================================================
// Hostile product and version names never move the work folder out of "CVNRackhold", and
// nothing outside it is deleted.
TEST_F (InstallerTest, KeepsTheWorkFolderInsideItsTemporaryFolder)
{
    auto sentinel = env.temp().getChildFile ("keep-me.txt");
    writeText (sentinel, "precious");

    cvn::UpdateInfo plain;
    plain.product = "glintscope";
    plain.latestVersion = "1.4.0";
    EXPECT_EQ (getInstallWorkFolder (plain), tempRoot().getChildFile ("glintscope-1.4.0"));

    TestZip zip;
    addBundle (zip, "Glintscope.vst3");
    const auto archive = zip.bytes();

    for (auto [product, version] : { std::pair ("glintscope", "x/../.."), std::pair ("../..", ".."),
                                     std::pair ("a\\..\\..", "1.0"), std::pair ("..", "/") })
    {
        SCOPED_TRACE (std::string (product) + " " + version);
        auto info = release (archive);
        info.product = product;
        info.latestVersion = version;

        EXPECT_EQ (getInstallWorkFolder (info).getParentDirectory(), tempRoot());
        auto run = install (info);
        EXPECT_TRUE (run.result->success) << run.result->message;
        EXPECT_EQ (sentinel.loadFileAsString(), "precious");
    }
}

TEST_F (InstallerTest, RefusesATemporaryFolderThatLeadsElsewhere)
{
    auto elsewhere = env.root().getChildFile ("elsewhere");
    elsewhere.getChildFile ("glintscope-1.4.0/keep-me.txt").create();
    elsewhere.createSymbolicLink (tempRoot(), true);

    TestZip zip;
    auto run = install (release (addBundle (zip, "Glintscope.vst3").bytes()));

    EXPECT_EQ (run.result->message, "Couldn't create a temporary working directory.");
    EXPECT_TRUE (elsewhere.getChildFile ("glintscope-1.4.0/keep-me.txt").existsAsFile());
}

// Entries that climb out of the extraction folder or are links fail the install before
// anything is written; an entry whose compressed data is damaged fails it with nothing left
// unpacked.
TEST_F (InstallerTest, RefusesArchiveEntriesThatEscapeOrLink)
{
    auto secrets = env.root().getChildFile ("secrets");
    writeText (secrets.getChildFile ("Contents/key.txt"), "secret");

    TestZip climbing;
    addBundle (climbing, "Glintscope.vst3").add ("../../../escaped.txt", "outside");
    TestZip linking;
    linking.addSymlink ("Glintscope.vst3", secrets.getFullPathName());
    TestZip linkThenWrite;
    linkThenWrite.addSymlink ("out", env.root().getFullPathName()).add ("out/planted.txt", "outside");
    TestZip deflated;
    auto damaged = addBundle (deflated, "Glintscope.vst3", compressibleBytes (1 << 20)).bytes (6);
    // The first entry's data follows its 30-byte local header, name and extra field.
    const auto dataStart = 30 + (size_t) (juce::uint8) damaged[26] + 256 * (size_t) (juce::uint8) damaged[27]
                              + (size_t) (juce::uint8) damaged[28] + 256 * (size_t) (juce::uint8) damaged[29];
    std::fill (damaged.begin() + (long) dataStart + 16, damaged.begin() + (long) dataStart + 64, '\xff');

    for (const auto& archive : { climbing.bytes(), linking.bytes(), linkThenWrite.bytes(), damaged })
    {
        auto info = release (archive);
        auto run = install (info);

        EXPECT_FALSE (run.result->success);
        EXPECT_EQ (run.result->message, "Couldn't extract the archive.");
        EXPECT_EQ (getInstallWorkFolder (info).getChildFile ("staging")
                       .getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_FALSE (tempRoot().getChildFile ("escaped.txt").exists());
        EXPECT_FALSE (env.temp().getChildFile ("escaped.txt").exists());
        EXPECT_FALSE (env.root().getChildFile ("planted.txt").exists());
        EXPECT_EQ (vst3().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

TEST_F (InstallerTest, ReportsAPluginFolderThatCannotBeCreated)
{
    auto blocker = env.root().getChildFile ("not-a-folder");
    writeText (blocker, "a file where LOCALAPPDATA should be");
    env.set ("LOCALAPPDATA", blocker.getFullPathName().toStdString());

    TestZip zip;
    auto run = install (release (addBundle (zip, "Glintscope.vst3").bytes()));

    EXPECT_EQ (run.result->message, "Couldn't create " + blocker.getChildFile ("Programs/Common/VST3").getFullPathName());
}

TEST_F (InstallerTest, ReportsAnExtractionFolderThatCannotBeCreated)
{
    TestZip zip;
    const auto archive = addBundle (zip, "Glintscope.vst3").bytes();
    auto info = release (archive);
    const auto work = getInstallWorkFolder (info);

    // While the archive is served, something takes the extraction folder's name.
    server.handle ("/glintscope.zip", [archive, work] (const httplib::Request&, httplib::Response& res)
    {
        writeText (work.getChildFile ("staging"), "in the way");
        res.set_content (archive, "application/zip");
    });

    auto run = install (info);
    EXPECT_EQ (run.result->message, "Couldn't create an extraction directory.");
    EXPECT_TRUE (work.getChildFile ("artifact.zip").existsAsFile());
}

//==================================================================================================
// A bundle is never left half-copied or missing: the new copy is built beside the old one and
// swapped in, and the old one stays when anything fails: a link inside the new bundle, or a disk
// that fills up during the copy (every file capped below the new plug-in's size).
TEST_F (InstallerTest, KeepsTheOldBundleWhenTheNewOneCannotBeCopied)
{
    auto secret = env.root().getChildFile ("secret.txt");
    writeText (secret, "secret");

    struct Case { const char* name; bool withLink; std::optional<rlim_t> fileSizeCap; };
    const std::vector<Case> cases { { "link inside", true, {} }, { "full disk", false, 1 << 20 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        vst3().deleteRecursively();
        writeText (vst3().getChildFile ("Glintscope.vst3/Contents/plugin.so"), "old build");
        const auto installedBefore = filesUnder (vst3());

        auto bundle = env.temp().getChildFile (juce::String ("staging-") + c.name + "/Glintscope.vst3");
        const auto plugin = compressibleBytes (4 << 20);
        ASSERT_TRUE (bundle.getChildFile ("Contents/plugin.so").getParentDirectory().createDirectory());
        ASSERT_TRUE (bundle.getChildFile ("Contents/plugin.so").replaceWithData (plugin.data(), plugin.size()));
        if (c.withLink)
            secret.createSymbolicLink (bundle.getChildFile ("Contents/linked.txt"), true);
        const auto bundleBefore = filesUnder (bundle);

        juce::String error;
        bool capped = false;
        const bool installed = rackhold::test::whileFileSizesAreCapped (c.fileSizeCap, capped, [&]
        {
            return installBundle (bundle, vst3(), error);
        });

        ASSERT_TRUE (capped);
        EXPECT_FALSE (installed);
        EXPECT_EQ (error, "Couldn't copy Glintscope.vst3 into " + vst3().getFullPathName());
        EXPECT_EQ (filesUnder (vst3()), installedBefore);
        EXPECT_EQ (vst3().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        EXPECT_EQ (filesUnder (bundle), bundleBefore);
    }
}

// Real file-system failures, reached through a real archive: a bundle name so long that the
// temporary names beside it cannot exist.
TEST_F (InstallerTest, KeepsTheOldBundleWhenCopyOrSwapFails)
{
    struct Case { int nameLength; juce::String expected; };
    const std::vector<Case> cases {
        { 253, "Couldn't copy %N into %F" },
        { 250, "Couldn't replace the existing %N (it may be in use - close your DAW and retry)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.nameLength);
        const auto name = juce::String::repeatedString ("g", c.nameLength - 5) + ".vst3";
        auto old = vst3().getChildFile (name).getChildFile ("plugin.so");
        old.create();
        writeText (old, "old build");

        TestZip zip;
        auto run = install (release (zip.add (name + "/plugin.so", "new build").bytes()));

        EXPECT_FALSE (run.result->success);
        EXPECT_EQ (run.result->message, c.expected.replace ("%N", name).replace ("%F", vst3().getFullPathName()));
        EXPECT_EQ (old.loadFileAsString(), "old build");
        EXPECT_EQ (vst3().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        vst3().deleteRecursively();
    }
}

// What an install cut off half-way leaves is cleared by the next one; an old copy that was set
// aside but never replaced is put back first.
TEST_F (InstallerTest, CleansUpAfterAnInterruptedInstall)
{
    vst3().getChildFile ("Glintscope.vst3.new/Contents/half.so").create();
    writeText (vst3().getChildFile ("Glintscope.vst3.previous/Contents/plugin.so"), "old build");
    writeText (vst3().getChildFile ("Other.vst3.previous/Contents/plugin.so"), "other old build");

    EXPECT_FALSE (isBundleInstalled ("Other"));

    // Even when the next install of it fails, the set-aside copy is back in place.
    auto otherBundle = env.temp().getChildFile ("Other.vst3");
    writeText (otherBundle.getChildFile ("Contents/plugin.so"), "other build");
    env.root().getChildFile ("Contents").createSymbolicLink (otherBundle.getChildFile ("Contents/link"), true);
    juce::String error;
    EXPECT_FALSE (installBundle (otherBundle, vst3(), error));
    EXPECT_EQ (vst3().getChildFile ("Other.vst3/Contents/plugin.so").loadFileAsString(), "other old build");

    TestZip zip;
    addBundle (zip, "Glintscope.vst3", "new build");
    auto run = install (release (zip.bytes()));

    ASSERT_TRUE (run.result->success) << run.result->message;
    EXPECT_EQ (vst3().getChildFile ("Glintscope.vst3/Contents/x86_64-linux/plugin.so").loadFileAsString(), "new build");
    auto left = vst3().findChildFiles (juce::File::findFilesAndDirectories, false);
    EXPECT_EQ (left.size(), 2);
}

//==================================================================================================
// A disk that fills up while the archive is unpacked (every file is capped below the plug-in's
// size, the archive itself fits) fails the install before anything is placed: the installed
// bundle stays as it was, and nothing is left half written.
TEST_F (InstallerTest, FailsAnUnpackingThatRunsOutOfDiskAndKeepsTheInstalledBundle)
{
    writeText (vst3().getChildFile ("Glintscope.vst3/Contents/x86_64-linux/plugin.so"), "old build");
    writeText (vst3().getChildFile ("Glintscope.vst3/Contents/Info.plist"), "<plist>old</plist>");
    const auto installedBefore = filesUnder (vst3());

    TestZip zip;
    auto info = release (addBundle (zip, "Glintscope.vst3", compressibleBytes (4 << 20)).bytes (6));

    auto failed = install (info, {}, 1 << 20);

    EXPECT_FALSE (failed.result->success);
    EXPECT_EQ (failed.result->message, "Couldn't extract the archive.");
    EXPECT_TRUE (failed.result->installedFiles.isEmpty());
    EXPECT_EQ (filesUnder (vst3()), installedBefore);
    EXPECT_EQ (vst3().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // As for an archive refused outright: the archive stays, nothing unpacked does.
    EXPECT_TRUE (getInstallWorkFolder (info).getChildFile ("artifact.zip").existsAsFile());
    EXPECT_EQ (getInstallWorkFolder (info).getChildFile ("staging")
                   .getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // With room on the disk again the same release installs whole.
    auto run = install (info);
    ASSERT_TRUE (run.result->success) << run.result->message;
    EXPECT_EQ (vst3().getChildFile ("Glintscope.vst3/Contents/x86_64-linux/plugin.so").getSize(), 4 << 20);
}

// An unpacking works only in a folder of its own, so that a failed one can take back all it added:
// a folder that already holds anything is refused untouched, even when the archive's entries are
// named like what is there and a write would fail part-way; a folder that is not there yet is
// created, and removed again with its created parents when the unpacking fails.
TEST_F (InstallerTest, UnpacksOnlyIntoAFolderOfItsOwn)
{
    TestZip zip;
    zip.add ("readme.txt", "unpacked text");
    addBundle (zip, "Glintscope.vst3", compressibleBytes (4 << 20));
    const auto archive = env.temp().getChildFile ("archive.zip");
    const auto bytes = zip.bytes (6);
    ASSERT_TRUE (archive.replaceWithData (bytes.data(), bytes.size()));

    const auto holding = env.temp().getChildFile ("holding");
    writeText (holding.getChildFile ("readme.txt"), "kept text");
    writeText (holding.getChildFile ("Glintscope.vst3/Contents/Info.plist"), "<plist>kept</plist>");
    const auto heldFiles = filesUnder (holding);
    const auto heldItems = holding.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    struct Case { const char* name; juce::File folder; std::optional<rlim_t> fileSizeCap; UnpackOutcome outcome; };
    const std::vector<Case> cases {
        { "holding files",                  holding, {},      UnpackOutcome::failed },
        { "holding files, disk fills up",   holding, 1 << 20, UnpackOutcome::failed },
        { "not there yet",                  env.temp().getChildFile ("new"), {}, UnpackOutcome::unpacked },
        { "nor its parent, disk fills up",  env.temp().getChildFile ("new-parent/new"), 1 << 20, UnpackOutcome::failed },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const bool existed = c.folder.exists();
        bool capped = false;
        const auto outcome = rackhold::test::whileFileSizesAreCapped (c.fileSizeCap, capped, [&]
        {
            return unpackArchive (archive, c.folder);
        });

        ASSERT_TRUE (capped);
        EXPECT_EQ (outcome, c.outcome);

        if (existed)
        {
            EXPECT_EQ (filesUnder (c.folder), heldFiles);
            EXPECT_EQ (c.folder.findChildFiles (juce::File::findFilesAndDirectories, true).size(), heldItems);
        }
        else if (c.outcome == UnpackOutcome::unpacked)
        {
            EXPECT_EQ (c.folder.getChildFile ("readme.txt").loadFileAsString(), "unpacked text");
            EXPECT_EQ (c.folder.getChildFile ("Glintscope.vst3/Contents/x86_64-linux/plugin.so").getSize(), 4 << 20);
        }
        else
        {
            EXPECT_FALSE (c.folder.getParentDirectory().exists());
        }
    }
}
