/*
 * Tests the self-update of the running program: updateSelf downloads the release archive, stages
 * it in a new "<program>.staging-*" folder beside the program, picks the program file out of the
 * extracted tree and passes a helper command to the startHelper option. The fixture's options
 * record that command instead of running it, so the old program must stay as it was. Failure cases
 * check each message and whether the staging folder is kept. Further tests check the PowerShell
 * command and its quoting, which interpreters startUpdateHelper refuses, the real shell helper
 * swapping in or restoring a dummy program, and that updateSelfAsync asks the application to quit
 * only after reporting success.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FileSizeCap.h"
#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MessageLoop.h"
#include "support/TestFiles.h"
#include "support/TestZip.h"
#include "updates/BundleSearch.h"
#include "updates/Installer.h"
#include "updates/SelfUpdate.h"

using namespace manager;
using rackhold::test::TestZip;
using rackhold::test::writeText;

namespace
{
    // A non-recursive search for sibling folders such as rackhold-app.staging-1.
    juce::Array<juce::File> stagingFolders (const juce::File& app)
    {
        return app.getParentDirectory().findChildFiles (juce::File::findDirectories, false,
                                                        app.getFileName() + ".staging-*");
    }

    /** A stand-in for the running program in a folder of its own, a server for the update archive,
        and a helper launcher that records what it was asked to start. */
    struct SelfUpdateTest : ::testing::Test
    {
        rackhold::test::IsolatedEnvironment env;
        rackhold::test::LoopbackServer server;
        // The folder name holds a space and an apostrophe, so the helper command's quoting is
        // exercised.
        juce::File app = env.root().getChildFile ("Program Files/it's Rackhold/rackhold-app");
        juce::StringArray started;
        // Decides what the recording startHelper reports, to reach the failure to start the
        // helper.
        bool helperStarts = true;

        SelfUpdateTest() { writeText (app, "old program"); }

        InstallOptions options()
        {
            InstallOptions o;
            o.runningExecutable = [this] { return app; };
            // Keeps the full command and reports helperStarts in place of really starting
            // anything.
            o.startHelper = [this] (const juce::StringArray& command) { started = command; return helperStarts; };
            return o;
        }

        // Serves the archive with the given status and returns a 0.3.0 release of the program
        // pointing at it.
        cvn::UpdateInfo release (const std::string& archive, int status = 200)
        {
            server.serve ("/rackhold.zip", status, archive);
            cvn::UpdateInfo info;
            info.product = "manager";
            info.name = "Rackhold";
            info.latestVersion = "0.3.0";
            info.url = server.url ("/rackhold.zip");
            return info;
        }

        InstallResult update (const cvn::UpdateInfo& info, std::vector<std::pair<float, juce::String>>* progress = nullptr)
        {
            // Progress steps are collected only when the caller passes a list.
            return updateSelf (info, [progress] (float f, const juce::String& t)
            {
                if (progress != nullptr)
                    progress->emplace_back (f, t);
            }, options());
        }
    };
}

TEST_F (SelfUpdateTest, StagesTheShortestMatchingProgramAndStartsTheHelper)
{
    TestZip zip;
    // Candidates are a deeper copy, a top-level one, a copy under __MACOSX and a file whose name
    // only starts like the program; the shortest matching path wins, so the top-level "new
    // program" is chosen.
    zip.add ("bin/rackhold-app", "nested copy")
       .add ("rackhold-app", "new program")
       .add ("__MACOSX/rackhold-app", "resource fork")
       .add ("rackhold-app.txt", "not the program");
    auto info = release (zip.bytes (6));

    // Shared ownership keeps the list alive for the wait below, which holds its own copy of the
    // pointer.
    auto run = std::make_shared<std::vector<std::pair<float, juce::String>>>();
    auto result = update (info, run.get());
    // Waits until the final Restarting... step has been recorded before the sequence is checked.
    rackhold::test::runLoopUntil ([run] { return ! run->empty() && run->back().second == "Restarting..."; });

    ASSERT_TRUE (result.success) << result.message;
    EXPECT_EQ (result.message, "Update 0.3.0 staged - restarting the Rackhold...");
    EXPECT_EQ (result.installedFiles, juce::Array<juce::File> { app });

    auto staging = stagingFolders (app);
    ASSERT_EQ (staging.size(), 1);
    auto chosen = staging[0].getChildFile ("extracted/rackhold-app");
    EXPECT_EQ (chosen.loadFileAsString(), "new program");
    // X_OK confirms the staged program kept its execute permission.
    EXPECT_EQ (::access (chosen.getFullPathName().toRawUTF8(), X_OK), 0) << "unpacking dropped the execute permission";
    // The command is compared with the shell form built for this process id, so the helper waits
    // for this process to end.
    EXPECT_EQ (started, makeShellSelfUpdateCommand (chosen, app, staging[0], (int) ::getpid()));
    // The program in place is untouched; swapping it is left to the helper, which is only recorded
    // here.
    EXPECT_EQ (app.loadFileAsString(), "old program");

    EXPECT_EQ (run->front(), std::make_pair (0.0f, juce::String ("Downloading...")));
    // Only the first step and the last three are fixed: 0.0 Downloading..., then 0.9 Verifying...,
    // 0.93 Extracting... and 0.99 Restarting...; the steps between are not checked.
    const std::vector<std::pair<float, juce::String>> tail (run->end() - 3, run->end());
    const std::vector<std::pair<float, juce::String>> expected { { 0.9f, "Verifying..." }, { 0.93f, "Extracting..." },
                                                                 { 0.99f, "Restarting..." } };
    EXPECT_EQ (tail, expected);
}

TEST_F (SelfUpdateTest, AmongEquallyShortPathsChoosesTheFirstFound)
{
    TestZip zip;
    zip.add ("a/rackhold-app", "a").add ("b/rackhold-app", "b");
    ASSERT_TRUE (update (release (zip.bytes())).success);

    auto extracted = stagingFolders (app)[0].getChildFile ("extracted");
    juce::Array<juce::File> found;
    findBundles (extracted, "rackhold-app", found);
    ASSERT_EQ (found.size(), 2);
    // Argument 5 of the recorded command is the chosen program's path, and with two equally short
    // paths it must be the first that findBundles returns.
    EXPECT_EQ (started[5], found[0].getFullPathName());
}

// Archives often hold the program in a folder named like it; the folder itself is no candidate.
TEST_F (SelfUpdateTest, FindsTheProgramInsideAFolderOfTheSameName)
{
    TestZip zip;
    zip.add ("rackhold-app/rackhold-app", "new program").add ("rackhold-app/readme.txt", "words");
    auto result = update (release (zip.bytes()));

    ASSERT_TRUE (result.success) << result.message;
    // The file inside the folder is chosen, not the folder that shares its name.
    auto chosen = stagingFolders (app)[0].getChildFile ("extracted/rackhold-app/rackhold-app");
    EXPECT_EQ (chosen.loadFileAsString(), "new program");
    EXPECT_EQ (started[5], chosen.getFullPathName());
}

// Every failure of the self-update, with whether the staging folder stays. A full disk is a cap
// on every file's size that the archive fits under and the unpacked program does not.
TEST_F (SelfUpdateTest, ReportsEachFailureAndLeavesTheProgramUntouched)
{
    TestZip good, linked, noProgram, large;
    // The archives: a good one, one whose entry is a link out to the environment root, one with no
    // file named exactly like the program (the ._ copy does not count), and one whose program is 4
    // << 20 = 4194304 bytes.
    good.add ("rackhold-app", "new program");
    linked.addSymlink ("rackhold-app", env.root().getFullPathName());
    noProgram.add ("readme.txt", "nothing").add ("._rackhold-app", "apple double");
    large.add ("rackhold-app", std::string (4 << 20, 'r'));

    struct Case { const char* name; std::string body; int status; bool starts; std::optional<rlim_t> fileSizeCap;
                  juce::String message; bool stagingKept; };
    // Failures before the archive is opened, the HTTP error and the helper that cannot start,
    // remove the staging folder; bad archives, failed extraction and no program found keep it. The
    // full-disk cap is 1 << 20 = 1048576 bytes.
    const std::vector<Case> cases {
        { "http error",  "gone", 410, true, {}, "Download failed (HTTP 410).", false },
        { "not a zip",   "text", 200, true, {}, "The update archive was empty or not a valid zip.", true },
        { "link entry",  linked.bytes(), 200, true, {}, "Couldn't extract the update archive.", true },
        { "no program",  noProgram.bytes(), 200, true, {}, "No application was found inside the update archive.", true },
        { "no helper",   good.bytes(), 200, false, {}, "Couldn't start the update helper.", false },
        { "full disk",   large.bytes (6), 200, true, 1 << 20, "Couldn't extract the update archive.", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        helperStarts = c.starts;
        // Cleared so a case cannot pass on a command recorded by an earlier case.
        started.clear();
        auto info = release (c.body, c.status);

        bool capped = false;
        auto result = rackhold::test::whileFileSizesAreCapped (c.fileSizeCap, capped, [&] { return update (info); });

        // capped must come back true for every case, including those with no cap, which shows the
        // update ran inside the capped call.
        ASSERT_TRUE (capped);
        EXPECT_FALSE (result.success);
        EXPECT_EQ (result.message, c.message);
        EXPECT_TRUE (result.installedFiles.isEmpty());
        EXPECT_EQ (stagingFolders (app).size(), c.stagingKept ? 1 : 0);
        EXPECT_EQ (app.loadFileAsString(), "old program");
        // Nothing named like the program appeared one level up, outside its own folder.
        EXPECT_FALSE (env.root().getChildFile ("Program Files/rackhold-app").exists());

        // Nothing is left in the staging folder that looks like a program but is not whole.
        for (auto& folder : stagingFolders (app))
        {
            // Any file named like the program left in staging is a failure, which catches a
            // program only partly written by a failed extraction.
            for (auto& file : folder.findChildFiles (juce::File::findFiles, true, "rackhold-app"))
                ADD_FAILURE() << "left behind: " << file.getFullPathName() << ", " << file.getSize() << " bytes";

            // Removed so the next case counts its staging folders from zero.
            folder.deleteRecursively();
        }
    }
}

// The self-update saves its download the same way as an install: a disk that fills up on the
// way fails it, and the staging folder goes.
TEST_F (SelfUpdateTest, FailsADownloadThatCannotBeSavedWhole)
{
    TestZip zip;
    // The program is 300 * 1024 bytes and the cap below is 100 * 1024.
    auto info = release (zip.add ("rackhold-app", std::string (300 * 1024, 'x')).bytes());

    bool capped = false;
    const auto result = rackhold::test::whileFileSizesAreCapped (100 * 1024, capped, [&] { return update (info); });

    ASSERT_TRUE (capped);
    EXPECT_FALSE (result.success);
    EXPECT_EQ (result.message, "Couldn't save the download (is the disk full?).");
    EXPECT_TRUE (result.installedFiles.isEmpty());
    // A download that cannot be saved whole removes its staging folder and never reaches the
    // helper.
    EXPECT_EQ (stagingFolders (app).size(), 0);
    EXPECT_TRUE (started.isEmpty());
    EXPECT_EQ (app.loadFileAsString(), "old program");
}

TEST_F (SelfUpdateTest, ReportsWhatStopsItBeforeTheDownload)
{
    TestZip zip;
    auto info = release (zip.add ("rackhold-app", "new").bytes());

    auto noUrl = info;
    noUrl.url = {};
    // An empty download URL stops the update with its own message.
    EXPECT_EQ (update (noUrl).message, "The feed has no self-update download for this platform.");

    auto unknown = options();
    unknown.runningExecutable = [] { return juce::File(); };
    // An empty File from runningExecutable means the program could not be found.
    EXPECT_EQ (updateSelf (info, {}, unknown).message, "Couldn't locate the running application to update.");

    // The program's folder is a file, so nothing can be written beside it.
    app.getParentDirectory().deleteRecursively();
    writeText (app.getParentDirectory(), "not a folder");
    // With a file where the program's folder should be, no staging folder can be made beside the
    // program.
    EXPECT_EQ (update (info).message, "Couldn't write beside the app to stage the update (permissions?).");
    // No request shows all three problems are caught before the download starts.
    EXPECT_EQ (server.hits ("/rackhold.zip"), 0);
}

TEST_F (SelfUpdateTest, ReportsAnExtractionFolderThatCannotBeCreated)
{
    TestZip zip;
    const auto archive = zip.add ("rackhold-app", "new").bytes();
    auto info = release (archive);
    // While the download is served, the staging folder already exists; a file named extracted is
    // put inside it, so the extraction folder cannot be created.
    server.handle ("/rackhold.zip", [this, archive] (const httplib::Request&, httplib::Response& res)
    {
        for (auto& staging : stagingFolders (app))
            writeText (staging.getChildFile ("extracted"), "in the way");
        res.set_content (archive, "application/zip");
    });

    EXPECT_EQ (update (info).message, "Couldn't create an extraction directory.");
    // This failure keeps the staging folder, as the other extraction failures do.
    EXPECT_EQ (stagingFolders (app).size(), 1);
}

TEST_F (SelfUpdateTest, EachAttemptStagesInANewFolder)
{
    TestZip zip;
    auto info = release (zip.add ("rackhold-app", "new").bytes());
    // The helper fails, so each attempt's staging folder is removed, yet the next attempt must
    // still pick a fresh name.
    helperStarts = false;

    update (info);
    // Argument 6 of the recorded command is the staging folder.
    const auto first = started[6];
    update (info);
    EXPECT_NE (started[6], first);
    EXPECT_TRUE (started[6].startsWith (app.getFullPathName() + ".staging-"));
}

//==================================================================================================
TEST (SelfUpdateCommand, BuildsThePowerShellHelperWithQuotedPaths)
{
    // The path holds an apostrophe and a second quote character given as UTF-8 bytes; both appear
    // doubled in the expected text below.
    const juce::File app (juce::CharPointer_UTF8 ("/Users/O'Brien/Rack\xe2\x80\x99hold.exe"));
    const juce::File fresh (app.getFullPathName() + ".staging-1/extracted/Rackhold.exe");
    const juce::File staging (app.getFullPathName() + ".staging-1");

    // This form takes no process id, unlike the shell command above.
    auto command = makeSelfUpdateCommand (fresh, app, staging);

    ASSERT_EQ (command.size(), 6);
    // The first five arguments are the fixed interpreter call; the script is the sixth and last.
    EXPECT_EQ (command.joinIntoString ("|", 0, 5), "powershell|-NoProfile|-ExecutionPolicy|Bypass|-Command");

    // Inside single-quoted PowerShell strings each quote is written twice, so a is the quoted
    // program path.
    const juce::String a = juce::CharPointer_UTF8 ("/Users/O''Brien/Rack\xe2\x80\x99\xe2\x80\x99hold.exe");
    const juce::String n = a + ".staging-1/extracted/Rackhold.exe";
    const juce::String s = a + ".staging-1";
    // The old program's backup goes inside the staging folder as previous- followed by the
    // program's file name.
    const juce::String b = s + "/previous-" + juce::String (juce::CharPointer_UTF8 ("Rack\xe2\x80\x99\xe2\x80\x99hold.exe"));

    // The old program is moved aside, not deleted; the staging folder (holding the old program)
    // goes only once the new one is in place; otherwise the old one is moved back. A running
    // program can be renamed but not deleted, so removing the staging folder is retried like the
    // original deletion: the new program starts only after the old one has ended.
    EXPECT_EQ (command[5],
               "$ErrorActionPreference='SilentlyContinue';Start-Sleep -Seconds 1;"
               "for($i=0;$i -lt 20;$i++){Move-Item -LiteralPath '" + a + "' -Destination '" + b + "';"
               "if(-not (Test-Path -LiteralPath '" + a + "')){break};Start-Sleep -Milliseconds 500};"
               "if(-not (Test-Path -LiteralPath '" + a + "')){Move-Item -LiteralPath '" + n + "' -Destination '" + a + "'};"
               "if((Test-Path -LiteralPath '" + a + "') -and -not (Test-Path -LiteralPath '" + n + "')){"
               "for($i=0;$i -lt 20;$i++){Remove-Item -LiteralPath '" + s + "' -Recurse -Force;"
               "if(-not (Test-Path -LiteralPath '" + s + "')){break};Start-Sleep -Milliseconds 500}}"
               "elseif(-not (Test-Path -LiteralPath '" + a + "')){Move-Item -LiteralPath '" + b + "' -Destination '" + a + "'};"
               "Start-Process -FilePath '" + a + "'");

    // Each of these characters is also treated as a quote and doubled in the script.
    for (auto quote : { 0x2018, 0x201A, 0x201B })
    {
        auto odd = juce::File ("/x" + juce::String::charToString ((juce::juce_wchar) quote) + "y.exe");
        EXPECT_TRUE (makeSelfUpdateCommand (odd, odd, odd)[5].contains (
            "x" + juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) quote), 2) + "y"));
    }
}

TEST (SelfUpdateCommand, RefusesAnInterpreterThatCannotRun)
{
    rackhold::test::IsolatedEnvironment env;
    auto notExecutable = env.root().getChildFile ("sh");
    writeText (notExecutable, "#!/bin/sh\n");

    // A missing interpreter, one without execute permission and an empty command are all refused;
    // only a runnable interpreter starts.
    EXPECT_FALSE (startUpdateHelper ({ env.root().getChildFile ("missing").getFullPathName(), "-c", "true" }));
    EXPECT_FALSE (startUpdateHelper ({ notExecutable.getFullPathName(), "-c", "true" }));
    EXPECT_FALSE (startUpdateHelper ({}));
    EXPECT_TRUE (startUpdateHelper ({ "/bin/sh", "-c", "true" }));
}

//==================================================================================================
namespace
{
    /** A program that leaves a mark beside itself saying which version ran. The mark is written
        aside and renamed, so it never exists half written for a test that waits for it. */
    std::string dummyProgram (const std::string& version)
    {
        // The program moves into its own folder, writes its version to ran.part and renames it to
        // ran.txt, so a waiting test never reads a half-written mark.
        return "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo " + version + " > ran.part && mv ran.part ran.txt\n";
    }

    /** A process id that certainly belongs to no running process: one that has just ended. */
    int endedProcessId()
    {
        // The child exits at once and waitpid reaps it, so its id is returned after the process
        // has ended and no zombie keeps it.
        const auto pid = ::fork();
        if (pid == 0)
            ::_exit (0);
        ::waitpid (pid, nullptr, 0);
        return (int) pid;
    }
}

// The whole hand-over on this machine: the real helper waits for this process (which does not
// quit, so it waits out its limit), swaps the programs and starts the new one.
TEST_F (SelfUpdateTest, TheRealHelperReplacesAndRestartsTheProgram)
{
    writeText (app, dummyProgram ("old"));
    app.setExecutePermission (true);

    TestZip zip;
    zip.add ("rackhold-app", dummyProgram ("new"));
    auto info = release (zip.bytes (6));

    auto withRealHelper = options();
    // Clearing startHelper makes updateSelf start the real helper.
    withRealHelper.startHelper = nullptr;

    auto result = updateSelf (info, {}, withRealHelper);
    ASSERT_TRUE (result.success) << result.message;

    auto mark = app.getSiblingFile ("ran.txt");
    // Succeeds only once the new program has run and the staging folder is gone; the 40000 limit
    // leaves room for the helper to wait out this process, which does not quit.
    EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return mark.existsAsFile() && stagingFolders (app).isEmpty(); }, 40000));
    EXPECT_EQ (mark.loadFileAsString().trim(), "new");
    EXPECT_EQ (app.loadFileAsString(), juce::String (dummyProgram ("new")));
    EXPECT_TRUE (stagingFolders (app).isEmpty());
    // Only the program and its mark remain in the folder: no backup or staging folder is left.
    EXPECT_EQ (app.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

// When the new program cannot be moved in, the old one is put back, started, and the staging
// folder (which holds the new program) stays.
TEST_F (SelfUpdateTest, TheRealHelperRestoresTheOldProgramWhenTheSwapFails)
{
    writeText (app, dummyProgram ("old"));
    app.setExecutePermission (true);
    // A staging folder with no extracted program, so the swap has nothing to move in.
    auto staging = app.getSiblingFile ("rackhold-app.staging-1");
    staging.createDirectory();
    const auto missing = staging.getChildFile ("extracted/rackhold-app");

    // The id of an ended process lets the helper go ahead without waiting for a running one.
    ASSERT_TRUE (startUpdateHelper (makeShellSelfUpdateCommand (missing, app, staging, endedProcessId())));

    auto mark = app.getSiblingFile ("ran.txt");
    EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return mark.existsAsFile(); }, 20000));
    EXPECT_EQ (mark.loadFileAsString().trim(), "old");
    EXPECT_EQ (app.loadFileAsString(), juce::String (dummyProgram ("old")));
    EXPECT_TRUE (staging.isDirectory());
    // The backup is gone because the old program was moved back into place.
    EXPECT_FALSE (getSelfUpdateBackup (app, staging).exists());
}

//==================================================================================================
namespace
{
    /** Records, in order, what the self-update's completion does to the application. */
    struct RecordingApplication : juce::JUCEApplicationBase
    {
        juce::StringArray* events;
        explicit RecordingApplication (juce::StringArray& e) : events (&e) {}

        const juce::String getApplicationName() override { return "Rackhold"; }
        const juce::String getApplicationVersion() override { return "0.2.2"; }
        bool moreThanOneInstanceAllowed() override { return true; }
        void initialise (const juce::String&) override {}
        void shutdown() override {}
        void anotherInstanceStarted (const juce::String&) override {}
        // Records the quit request the self-update's completion makes.
        void systemRequestedQuit() override { events->add ("quit"); }
        void suspended() override {}
        void resumed() override {}
        void unhandledException (const std::exception*, const juce::String&, int) override {}
    };

    juce::JUCEApplicationBase* createNothing() { return nullptr; }
}

TEST_F (SelfUpdateTest, AsksTheApplicationToQuitOnlyAfterASuccessIsReported)
{
    // createInstance is set for this test and reset to nullptr at its end.
    juce::JUCEApplicationBase::createInstance = createNothing;
    juce::StringArray events;
    RecordingApplication application (events);

    TestZip good;
    good.add ("rackhold-app", "new");
    // A run whose helper fails to start comes first, then one whose helper starts.
    for (bool helperRuns : { false, true })
    {
        helperStarts = helperRuns;
        Installer::updateSelfAsync (release (good.bytes()), {},
                                    [&events] (const InstallResult& r) { events.add (r.success ? "success" : "failure"); },
                                    options());
        // Each run's result is awaited before the next begins, so events keep their order.
        EXPECT_TRUE (rackhold::test::runLoopUntil ([&] { return events.contains (helperRuns ? "success" : "failure"); }));
    }

    // Quit follows only the success: the failed run asked nothing of the application, and quit
    // comes after the success was reported.
    EXPECT_EQ (events.joinIntoString (","), "failure,success,quit");
    juce::JUCEApplicationBase::createInstance = nullptr;
}
