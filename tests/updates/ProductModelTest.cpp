/*
 * Tests ProductModel against a loopback feed server whose base URL reaches the model through
 * CVN_FEED_URL in an isolated environment. It covers how the status and action texts follow from
 * the installed bundle and the feed's answer, how feed failures become the status, how checking
 * and install progress take over the status, and how release notes are fetched once per latest
 * version and dropped when they are stale or the model is gone. Checks and notes fetches finish on
 * the message loop, so tests pump it with runLoopUntil until checking ends or notesState leaves
 * loading. The Gate holds chosen server answers back, so a test can act while a request is still
 * in flight.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <future>

#include "settings/SettingsStore.h"
#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MessageLoop.h"
#include "updates/ProductModel.h"
#include "updates/UpdateConstants.h"
#include "TestBundles.h"

using manager::ProductModel;
using Notes = manager::ProductModel::NotesState;
using rackhold::test::IsolatedEnvironment;
using rackhold::test::LoopbackServer;
using rackhold::test::makeBundle;
using rackhold::test::plistWithVersion;
using rackhold::test::runLoopUntil;

namespace
{
    /** Holds back the answers of a loopback path until the test opens it. Handlers keep their
        own copy of the future, so the gate may go before a handler wakes up. */
    class Gate
    {
    public:
        // Opening on destruction wakes any handler still blocked in wait, so the server's threads
        // can finish even when a test fails before it opens the gate itself.
        ~Gate() { open(); }

        void open()
        {
            // The exchange lets open be called any number of times: only the first call sets the
            // promise, because setting a std::promise a second time throws std::future_error.
            if (! opened.exchange (true))
                promise.set_value();
        }

        /** A handler that waits for the gate, then answers 200 with the body. */
        LoopbackServer::Handler answer (std::string body) const
        {
            // The shared_future is captured by value, so each handler holds the shared state
            // itself and can still wait and wake after the Gate has been destroyed.
            return [f = future, body] (const httplib::Request&, httplib::Response& res)
            {
                f.wait();
                // The status is left at its default of 200, so a gated path always answers with
                // success once opened.
                res.set_content (body, "text/plain");
            };
        }

    private:
        std::promise<void> promise;
        // Members are initialised in declaration order, so promise exists before get_future is
        // called on it here; swapping the two lines would call it on an unconstructed promise.
        std::shared_future<void> future = promise.get_future().share();
        std::atomic<bool> opened { false };
    };

    /** Counts the model's notifications and lets a test react to each one. */
    struct Listener : juce::ChangeListener
    {
        // The listener keeps a reference and unregisters in its destructor, so it must be declared
        // after the model it watches and go before it.
        explicit Listener (ProductModel& m) : model (m) { model.addChangeListener (this); }
        ~Listener() override { model.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            // The count goes up before onChange runs, so a callback that reads count sees this
            // notification included.
            ++count;
            if (onChange)
                onChange();
        }

        ProductModel& model;
        int count = 0;
        std::function<void()> onChange;
    };

    /** A manifest naming one windows release; extra members go into the platform block. */
    std::string manifest (const std::string& version, const std::string& extraMembers = {})
    {
        // Version and extra members are pasted in unescaped, so callers pass ready-made JSON. For
        // example manifest ("1.4.0", "\"url\": \"u\"") yields a windows block holding "version":
        // "1.4.0", "url": "u".
        return R"({ "product": "x", "name": "Glintscope", "platforms": { "windows": { "version": ")"
               + version + "\"" + (extraMembers.empty() ? "" : ", " + extraMembers) + " } } }";
    }

    // Builds a release record to hand straight to setLatest, without a feed round trip; every
    // other field keeps its default.
    cvn::UpdateInfo release (const juce::String& version, const juce::String& notesMarkdownUrl,
                             const juce::String& url = {})
    {
        cvn::UpdateInfo info;
        info.latestVersion = version;
        info.notesMarkdownUrl = notesMarkdownUrl;
        info.url = url;
        return info;
    }

    class ProductModelTest : public ::testing::Test
    {
    protected:
        // The base ends in a slash; makeUpdaterConfig strips trailing slashes, so the models ask
        // for /feed/<id>/update.json.
        ProductModelTest() { useFeed (server.url ("/feed/")); }

        void useFeed (const std::string& base) { env.set ("CVN_FEED_URL", base); }

        // The plugin model passes an empty last argument; in the status cases below its current
        // version comes from the installed bundle's plist instead.
        std::unique_ptr<ProductModel> plugin()
        {
            return std::make_unique<ProductModel> ("glintscope", "Glintscope", "Glintscope", "");
        }

        // The program's own model passes 0.2.2 as its running version, which becomes its current
        // version without any bundle on disk.
        std::unique_ptr<ProductModel> self()
        {
            return std::make_unique<ProductModel> ("manager", "Rackhold", "", "0.2.2");
        }

        /** Runs one check to its answer. */
        static void check (ProductModel& model, bool force = true)
        {
            // A forced check; check passes true by default.
            model.checkForUpdate (force);
            // ASSERT in a void helper returns only from the helper, so the calling test carries on
            // after a failure here.
            ASSERT_TRUE (model.checking);
            // runLoopUntil pumps the message loop until the condition holds; a false result means
            // it gave up first.
            ASSERT_TRUE (runLoopUntil ([&] { return ! model.checking; }));
        }

        static void waitForNotes (ProductModel& model)
        {
            // Waits until the fetch ends as loaded, unavailable or dropped back to none.
            ASSERT_TRUE (runLoopUntil ([&] { return model.notesState != Notes::loading; }));
        }

        // The environment is built first and destroyed last, so CVN_FEED_URL, set in the
        // constructor body, stays in place while the server and gate are torn down.
        IsolatedEnvironment env;
        LoopbackServer server;
        Gate gate;  // after the server, so it opens before the server stops
    };
}

TEST_F (ProductModelTest, FeedBaseComesFromEnvironmentElseTheBuiltInDefault)
{
    // The built-in feed base is fixed at compile time; the cases only check that it is an https
    // URL used as the fallback.
    const juce::String builtIn (RACKHOLD_DEFAULT_FEED_BASE);
    EXPECT_TRUE (builtIn.startsWith ("https://"));

    struct Case { std::optional<std::string> value; juce::String base; };
    const Case cases[] = {
        { std::nullopt, builtIn },
        { "", builtIn },
        { " \t\n", builtIn },
        { " /// ", builtIn },
        { "/ / \t/", builtIn },
        { "  http://127.0.0.1:9/feed  ", "http://127.0.0.1:9/feed" },
        { "http://127.0.0.1:9/feed//", "http://127.0.0.1:9/feed" },
        { "http://127.0.0.1:9/feed/ / ", "http://127.0.0.1:9/feed" },
    };

    for (const auto& c : cases)
    {
        // The trace labels each case's failures with its raw value, showing <unset> for the empty
        // optional.
        SCOPED_TRACE (c.value.value_or ("<unset>"));
        // Passing the empty optional clears the variable for the unset case.
        env.set ("CVN_FEED_URL", c.value);

        const auto config = manager::makeUpdaterConfig ("glintscope", "1.2.0");
        EXPECT_EQ (config.feedBaseUrl, c.base);
        EXPECT_EQ (config.productId, "glintscope");
        EXPECT_EQ (config.currentVersion, "1.2.0");
        EXPECT_EQ (config.platform, "windows");
        // 86400000 ms is 24 hours (24 * 60 * 60 * 1000).
        EXPECT_EQ (config.minCheckIntervalMs, 86400000);
    }

    // The model's own client is built the same way, for its id and running version.
    env.set ("CVN_FEED_URL", " http://127.0.0.1:9/feed/ ");
    const auto model = self();
    // The feed URL is the trimmed base, then the product id, then update.json, each joined by one
    // slash.
    EXPECT_EQ (model->updater.getFeedUrl(), "http://127.0.0.1:9/feed/manager/update.json");
    EXPECT_EQ (model->updater.currentVersion, "0.2.2");
    EXPECT_EQ (model->updater.platform, "windows");
}

TEST_F (ProductModelTest, StatusAndActionFollowTheInstalledVersionAndTheFeed)
{
    struct Case
    {
        const char* what;
        bool isSelf;
        juce::String plist;     // empty: no bundle; "file": a single file named like the bundle
        std::string latest;
        juce::String current, status, action;
    };
    // The plugin's current version is read from its bundle's plist; a plain file named like the
    // bundle counts as installed with no version, so current stays empty and Update is still
    // offered. An installed version equal to or newer than the feed's shows the installed one, so
    // 1.5.0 against 1.4.0 reads "Up to date: 1.5.0" with Reinstall.
    const Case cases[] = {
        { "not installed", false, {}, "1.4.0", "", "Not installed: 1.4.0", "Install" },
        { "older installed", false, plistWithVersion ("1.3.0"), "1.4.0", "1.3.0", "Update available: 1.4.0", "Update" },
        { "same installed", false, plistWithVersion ("1.4.0"), "1.4.0", "1.4.0", "Up to date: 1.4.0", "Reinstall" },
        { "newer installed", false, plistWithVersion ("1.5.0"), "1.4.0", "1.5.0", "Up to date: 1.5.0", "Reinstall" },
        { "installed without version", false, "file", "1.4.0", "", "Update available: 1.4.0", "Update" },
        { "program up to date", true, {}, "0.2.2", "0.2.2", "Up to date: 0.2.2", "Reinstall" },
        { "program behind", true, {}, "0.3.0", "0.2.2", "Update available: 0.3.0", "Update" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = manager::getVst3Folders().getFirst();
        // Clearing the first VST3 folder keeps a bundle made by one case from leaking into the
        // next.
        folder.deleteRecursively();

        if (c.plist == "file")
            ASSERT_TRUE (folder.getChildFile ("Glintscope.vst3").create().wasOk());
        else if (c.plist.isNotEmpty())
            makeBundle ("Glintscope", c.plist);

        // Only the path the case's model requests is served its manifest.
        server.serve (c.isSelf ? "/feed/manager/update.json" : "/feed/glintscope/update.json", 200, manifest (c.latest));

        const auto model = c.isSelf ? self() : plugin();
        check (*model);

        // A successful check makes the record valid even when nothing is installed.
        EXPECT_TRUE (model->latest.isValid());
        EXPECT_EQ (model->latest.currentVersion, c.current);
        EXPECT_EQ (model->getStatusText(), c.status);
        EXPECT_EQ (model->getActionText(), c.action);
    }
}

TEST_F (ProductModelTest, RemovedBundleShowsNotInstalledWithoutANewCheck)
{
    const auto bundle = makeBundle ("Glintscope", plistWithVersion ("1.4.0"));
    server.serve ("/feed/glintscope/update.json", 200, manifest ("1.4.0"));

    const auto model = plugin();
    check (*model);
    EXPECT_EQ (model->getStatusText(), "Up to date: 1.4.0");
    EXPECT_TRUE (model->isInstalled());

    ASSERT_TRUE (bundle.deleteRecursively());
    // The texts follow what is on disk when they are asked for, not what the last check saw; the
    // not-installed wording here differs from the one a check produces.
    EXPECT_FALSE (model->isInstalled());
    EXPECT_EQ (model->getStatusText(), "Not installed, latest 1.4.0");
    EXPECT_EQ (model->getActionText(), "Install");
    // One hit shows the change came without a second feed request.
    EXPECT_EQ (server.hits ("/feed/glintscope/update.json"), 1);
}

TEST_F (ProductModelTest, FeedFailuresBecomeTheStatus)
{
    struct Case { const char* what; int status; std::string body; juce::String text; };
    // Status 0 stands for the server being unreachable. A 500 carrying a valid manifest still
    // fails, and whitespace-only bodies count as empty; a windows block without a version reports
    // "Couldn't reach the feed".
    const Case cases[] = {
        { "server down", 0, {}, "Could not contact the update server" },
        { "not found", 404, "missing", "Update server returned HTTP 404" },
        { "server error", 500, manifest ("1.4.0"), "Update server returned HTTP 500" },
        { "blank body", 200, " \n\t ", "Update server returned an empty response" },
        { "not JSON", 200, "<html>maintenance</html>", "Could not parse the update manifest" },
        { "no platforms", 200, R"({ "product": "glintscope" })", "Update manifest has no platforms block" },
        { "other platform only", 200, R"({ "platforms": { "mac": { "version": "1.4.0" } } })",
          "No release published for platform: windows" },
        { "release without version", 200, R"({ "platforms": { "windows": { "url": "x.zip" } } })",
          "Couldn't reach the feed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Pointing the feed at a closed loopback port makes the connection itself fail.
        if (c.status == 0)
            useFeed ("http://127.0.0.1:" + std::to_string (LoopbackServer::closedPort()) + "/feed");
        else
            useFeed (server.url ("/feed"));

        // Both products' paths get the same answer, because the inner loop runs a plugin model and
        // the program's own model.
        server.serve ("/feed/glintscope/update.json", c.status, c.body);
        server.serve ("/feed/manager/update.json", c.status, c.body);

        // The failure shows the same way whether the product is installed or not; only the
        // action differs.
        for (const bool isSelf : { false, true })
        {
            const auto model = isSelf ? self() : plugin();
            check (*model);
            EXPECT_FALSE (model->latest.isValid());
            EXPECT_EQ (model->getStatusText(), c.text);
            // A failed check leaves no valid release, so the action depends only on whether the
            // product is installed.
            EXPECT_EQ (model->getActionText(), model->isInstalled() ? "Reinstall" : "Install");
        }
    }
}

TEST_F (ProductModelTest, CheckingAndInstallProgressTakeOverTheStatus)
{
    server.serve ("/feed/glintscope/update.json", 200, manifest ("1.4.0"));
    const auto model = plugin();
    Listener listener (*model);

    // Starting a check notifies once, synchronously, and sets checking before any answer.
    model->checkForUpdate (true);
    EXPECT_EQ (listener.count, 1);
    EXPECT_EQ (model->getStatusText(), "Checking...");
    // Checking alone does not make the model busy, so the action is still the one for a missing
    // product.
    EXPECT_EQ (model->getActionText(), "Install");

    // An install's progress wins over the check, and its end hands the status back.
    model->setProgress ("Downloading... 40%");
    // setProgress marks the model busy and notifies.
    EXPECT_EQ (listener.count, 2);
    EXPECT_TRUE (model->busy);
    EXPECT_EQ (model->getStatusText(), "Downloading... 40%");
    EXPECT_EQ (model->getActionText(), "Working...");

    // clearProgress ends busy and empties the progress text; the status falls back to Checking...
    // because the check is still running.
    model->clearProgress();
    EXPECT_EQ (listener.count, 3);
    EXPECT_FALSE (model->busy);
    EXPECT_EQ (model->progressText, "");
    EXPECT_EQ (model->getStatusText(), "Checking...");

    ASSERT_TRUE (runLoopUntil ([&] { return ! model->checking; }));
    // The check's answer is the fourth notification.
    EXPECT_EQ (listener.count, 4);
    EXPECT_EQ (model->getStatusText(), "Not installed: 1.4.0");

    model->setProgress ("Installing...");
    EXPECT_EQ (model->getStatusText(), "Installing...");
    model->setProgress ("Verifying...");
    EXPECT_EQ (model->getStatusText(), "Verifying...");
    model->clearProgress();
    EXPECT_EQ (model->getStatusText(), "Not installed: 1.4.0");
    EXPECT_EQ (model->getActionText(), "Install");
    // Each setProgress and clearProgress notifies once: 4 before this block plus 3 in it gives 7.
    EXPECT_EQ (listener.count, 7);
}

TEST_F (ProductModelTest, BackToBackChecksApplyEachAnswerAsItArrives)
{
    // The first request to arrive is held back and will name 1.4.0; the second names 1.5.0
    // at once.
    std::atomic<int> requests { 0 };
    auto held = gate.answer (manifest ("1.4.0"));
    // The handler runs on server threads, hence the atomic counter; held is copied in while
    // requests is shared by reference.
    server.handle ("/feed/glintscope/update.json", [&, held] (const httplib::Request& req, httplib::Response& res)
    {
        // Post-increment means the first request to arrive sees 0 and waits at the gate; the other
        // sees 1 and answers 1.5.0 at once.
        if (requests++ == 0)
            held (req, res);
        else
            res.set_content (manifest ("1.5.0"), "application/json");
    });

    const auto model = plugin();
    // Two forced checks back to back, without waiting: neither request is dropped.
    model->checkForUpdate (true);
    model->checkForUpdate (true);

    // The quicker 1.5.0 answer is applied first and ends checking although another request is
    // still out.
    ASSERT_TRUE (runLoopUntil ([&] { return model->latest.latestVersion == "1.5.0"; }));
    EXPECT_FALSE (model->checking);  // the first answer ends the checking state
    EXPECT_EQ (model->getStatusText(), "Not installed: 1.5.0");

    gate.open();
    // Once released, the older request's 1.4.0 replaces 1.5.0: answers are applied in the order
    // they arrive, not the order they were asked.
    ASSERT_TRUE (runLoopUntil ([&] { return model->latest.latestVersion == "1.4.0"; }));
    EXPECT_FALSE (model->checking);
    EXPECT_EQ (model->getStatusText(), "Not installed: 1.4.0");
    EXPECT_EQ (requests.load(), 2);
}

TEST_F (ProductModelTest, NotesUrlIsTheMarkdownUrlElseBesideTheDownload)
{
    const auto model = plugin();

    struct Case { juce::String markdown, download, expected; };
    // A markdown URL wins; otherwise the download URL is cut after its last slash and
    // release-notes.md appended. With no slash at all, "Glintscope.zip" becomes
    // "Glintscope.ziprelease-notes.md"; with neither URL the result is empty.
    const Case cases[] = {
        { "https://h/notes/1.4.0.md", "https://h/dl/Glintscope-1.4.0.zip", "https://h/notes/1.4.0.md" },
        { "", "https://h/dl/Glintscope-1.4.0.zip", "https://h/dl/release-notes.md" },
        { "", "https://h/dl/", "https://h/dl/release-notes.md" },
        { "", "Glintscope.zip", "Glintscope.ziprelease-notes.md" },
        { "", "", "" },
    };

    for (const auto& c : cases)
    {
        model->setLatest (release ("1.4.0", c.markdown, c.download));
        // The download URL is streamed into the failure message to tell the cases apart.
        EXPECT_EQ (model->getNotesMarkdownUrl(), c.expected) << c.download;
    }
}

TEST_F (ProductModelTest, NotesLoadOncePerLatestVersion)
{
    // With no markdown URL in the manifest, the notes are expected beside the download, at
    // /dl/release-notes.md.
    server.serve ("/feed/glintscope/update.json", 200,
                  manifest ("1.4.0", "\"url\": \"" + server.url ("/dl/Glintscope-1.4.0.zip") + "\""));
    server.serve ("/dl/release-notes.md", 200, "# 1.4.0\n- Sharper peaks", "text/markdown");
    server.serve ("/notes/1.5.0.md", 200, "# 1.5.0", "text/markdown");

    const auto model = plugin();
    check (*model);
    // A check on its own never fetches notes; they stay none until asked for.
    ASSERT_EQ (model->notesState, Notes::none);

    Listener listener (*model);
    model->fetchNotesAsync();
    // The state turns loading synchronously, with one notification, before the request goes out.
    EXPECT_EQ (model->notesState, Notes::loading);
    EXPECT_EQ (listener.count, 1);

    waitForNotes (*model);
    EXPECT_EQ (model->notesState, Notes::loaded);
    EXPECT_EQ (model->notesText, "# 1.4.0\n- Sharper peaks");
    EXPECT_EQ (model->notesVersion, "1.4.0");
    EXPECT_EQ (listener.count, 2);

    // In memory now: asking again, or a check that brings the same release, fetches nothing.
    model->fetchNotesAsync();
    check (*model);
    model->fetchNotesAsync();
    EXPECT_EQ (model->notesState, Notes::loaded);
    // One hit in total proves neither the repeated call nor the check that brought the same
    // release fetched again.
    EXPECT_EQ (server.hits ("/dl/release-notes.md"), 1);

    // Another release: the notes are due again; the old text stays until the new one arrives.
    model->setLatest (release ("1.5.0", server.url ("/notes/1.5.0.md")));
    // A different latest version makes the notes due again while the old text is kept for display.
    EXPECT_EQ (model->notesState, Notes::none);
    EXPECT_EQ (model->notesText, "# 1.4.0\n- Sharper peaks");

    model->fetchNotesAsync();
    waitForNotes (*model);
    EXPECT_EQ (model->notesState, Notes::loaded);
    EXPECT_EQ (model->notesText, "# 1.5.0");
    EXPECT_EQ (model->notesVersion, "1.5.0");
}

TEST_F (ProductModelTest, NotesNeedAStatus200WithText)
{
    server.serve ("/notes/blank.md", 200, "   ");
    server.serve ("/notes/final.md", 200, "# Final");
    server.redirect ("/notes/moved.md", "/notes/final.md");
    server.serve ("/notes/utf8.md", 200, "# Caf\xc3\xa9 \xe2\x80\x94 r\xc3\xa9sum\xc3\xa9");
    server.serve ("/notes/missing.md", 404, "not here");
    server.serve ("/notes/error.md", 500, "# Notes");
    server.serve ("/notes/created.md", 201, "# Notes");
    server.serve ("/notes/empty.md", 200, "");
    // One byte over maxResponseBytes, so the limit itself is what fails the fetch.
    server.serve ("/notes/huge.md", 200, std::string ((size_t) cvn::UpdateConstants::maxResponseBytes + 1, '#'));
    server.serve ("/notes/garbled.md", 200, "# Notes \x85\xff");
    server.serve ("/notes/marked.md", 200, "\xef\xbb\xbf# Notes");
    server.serve ("/notes/mark-only.md", 200, "\xef\xbb\xbf");
    server.serve ("/notes/mark-and-blank.md", 200, "\xef\xbb\xbf ");

    struct Case { std::string url; Notes state; juce::String text; };
    // Whitespace-only text counts as loaded, redirects are followed and UTF-8 is decoded. Any
    // status other than 200 (201 included), an empty body, a body over the size limit, the garbled
    // body or an unreachable server makes the notes unavailable. The leading mark bytes are
    // stripped; if nothing is left the notes are unavailable, but a remaining space still counts
    // as loaded.
    const Case cases[] = {
        { server.url ("/notes/blank.md"), Notes::loaded, "   " },
        { server.url ("/notes/moved.md"), Notes::loaded, "# Final" },
        { server.url ("/notes/utf8.md"), Notes::loaded, juce::String::fromUTF8 ("# Caf\xc3\xa9 \xe2\x80\x94 r\xc3\xa9sum\xc3\xa9") },
        { server.url ("/notes/missing.md"), Notes::unavailable, "" },
        { server.url ("/notes/error.md"), Notes::unavailable, "" },
        { server.url ("/notes/created.md"), Notes::unavailable, "" },
        { server.url ("/notes/empty.md"), Notes::unavailable, "" },
        { server.url ("/notes/huge.md"), Notes::unavailable, "" },
        { server.url ("/notes/garbled.md"), Notes::unavailable, "" },
        { server.url ("/notes/marked.md"), Notes::loaded, "# Notes" },
        { server.url ("/notes/mark-only.md"), Notes::unavailable, "" },
        { server.url ("/notes/mark-and-blank.md"), Notes::loaded, " " },
        { "http://127.0.0.1:" + std::to_string (LoopbackServer::closedPort()) + "/notes.md", Notes::unavailable, "" },
    };

    int version = 0;
    const auto model = plugin();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        // Each case names a new version, 1.0.1, 1.0.2 and so on, so setLatest always makes the
        // notes due again; a repeated version would not fetch after a loaded or unavailable
        // result.
        const auto latest = "1.0." + juce::String (++version);
        model->setLatest (release (latest, c.url));
        model->fetchNotesAsync();
        waitForNotes (*model);

        EXPECT_EQ (model->notesState, c.state);
        EXPECT_EQ (model->notesText, c.text);
        // notesVersion records the release the result belongs to, unavailable results included.
        EXPECT_EQ (model->notesVersion, latest);
    }
}

TEST_F (ProductModelTest, NotesWithoutReleaseOrUrlAreUnavailable)
{
    const auto model = plugin();
    Listener listener (*model);

    // No answer yet, then a failed check, then a release with nowhere to read notes from.
    const cvn::UpdateInfo records[] = { {}, [] { cvn::UpdateInfo failed; failed.error = "Update server returned HTTP 404"; return failed; }(),
                                        release ("1.4.0", {}, {}) };
    for (const auto& record : records)
    {
        model->setLatest (record);
        model->fetchNotesAsync();
        // With no valid release or nowhere to read from, the state becomes unavailable at once,
        // without passing through loading or touching the network.
        EXPECT_EQ (model->notesState, Notes::unavailable);
    }

    // Asking again changes nothing and tells nobody.
    const auto before = listener.count;
    model->fetchNotesAsync();
    // A call that leaves the state as it is sends no notification.
    EXPECT_EQ (listener.count, before);
    EXPECT_EQ (model->notesState, Notes::unavailable);
}

TEST_F (ProductModelTest, NotesOfAReleaseThatMovedOnAreDroppedAndAskedForAgain)
{
    server.handle ("/notes/1.4.0.md", gate.answer ("# 1.4.0"));
    server.serve ("/notes/1.5.0.md", 200, "# 1.5.0");
    server.serve ("/feed/glintscope/update.json", 200,
                  manifest ("1.4.0", "\"notes_markdown_url\": \"" + server.url ("/notes/1.4.0.md") + "\""));

    const auto model = plugin();
    check (*model);
    model->fetchNotesAsync();
    // The 1.4.0 notes request is now held at the gate.
    ASSERT_EQ (model->notesState, Notes::loading);

    // A new release arrives while the old notes are still on their way.
    server.serve ("/feed/glintscope/update.json", 200,
                  manifest ("1.5.0", "\"notes_markdown_url\": \"" + server.url ("/notes/1.5.0.md") + "\""));
    // This check brings 1.5.0 while the 1.4.0 notes are still in flight.
    check (*model);
    model->fetchNotesAsync();  // still loading: nothing new starts
    EXPECT_EQ (server.hits ("/notes/1.5.0.md"), 0);

    bool sawOldNotes = false;
    Listener listener (*model);
    // Records whether any notification ever showed text from the 1.4.0 notes.
    listener.onChange = [&] { sawOldNotes = sawOldNotes || model->notesText.contains ("1.4.0"); };

    gate.open();
    ASSERT_TRUE (runLoopUntil ([&] { return model->notesState != Notes::loading; }));
    // The late 1.4.0 answer belongs to a release that is no longer latest, so it is discarded: the
    // state goes back to none with one notification, and the text stays empty because nothing had
    // loaded before.
    EXPECT_EQ (model->notesState, Notes::none);
    EXPECT_EQ (model->notesText, "");
    EXPECT_EQ (listener.count, 1);
    EXPECT_FALSE (sawOldNotes);

    // The notes for the current release must be asked for again.
    model->fetchNotesAsync();
    waitForNotes (*model);
    EXPECT_EQ (model->notesState, Notes::loaded);
    EXPECT_EQ (model->notesText, "# 1.5.0");
    EXPECT_EQ (model->notesVersion, "1.5.0");
}

TEST_F (ProductModelTest, UnavailableNotesAreAskedForAgainOnlyForANewRelease)
{
    // Serves a manifest for one version whose notes live at the given path.
    const auto feedWith = [this] (const std::string& version, const std::string& notesPath)
    {
        server.serve ("/feed/glintscope/update.json", 200,
                      manifest (version, "\"notes_markdown_url\": \"" + server.url (notesPath) + "\""));
    };
    server.serve ("/notes/broken.md", 404, "");
    server.serve ("/notes/good.md", 200, "# 1.6.0");

    const auto model = plugin();

    // Like the detail view: whenever the notes are due for a valid release, ask for them.
    Listener detailView (*model);
    // Fetching from inside a notification means every check that resets the notes to none starts a
    // fetch by itself.
    detailView.onChange = [&]
    {
        if (model->notesState == Notes::none && model->latest.isValid())
            model->fetchNotesAsync();
    };

    feedWith ("1.4.0", "/notes/broken.md");
    check (*model);
    waitForNotes (*model);
    EXPECT_EQ (model->notesState, Notes::unavailable);
    EXPECT_EQ (server.hits ("/notes/broken.md"), 1);

    // The same release again: a URL that keeps failing is not asked again.
    check (*model);
    check (*model);
    // Checks that bring the same version keep the unavailable state, so the listener does not
    // fetch again.
    EXPECT_EQ (model->notesState, Notes::unavailable);
    EXPECT_EQ (server.hits ("/notes/broken.md"), 1);

    // A new release is asked once, even with the same broken URL.
    feedWith ("1.5.0", "/notes/broken.md");
    // A new version resets the notes to none, so the listener fetches once; the following check
    // with the same version adds no request, giving two hits in total.
    check (*model);
    waitForNotes (*model);
    check (*model);
    EXPECT_EQ (model->notesState, Notes::unavailable);
    EXPECT_EQ (server.hits ("/notes/broken.md"), 2);

    // And a new release with working notes gets them.
    feedWith ("1.6.0", "/notes/good.md");
    check (*model);
    waitForNotes (*model);
    EXPECT_EQ (model->notesState, Notes::loaded);
    EXPECT_EQ (model->notesText, "# 1.6.0");
}

TEST_F (ProductModelTest, ResultsForAModelThatIsGoneAreDropped)
{
    // A cached answer is posted even though the client dies with the model.
    ASSERT_TRUE (SettingsStore::write ("glintscope.windows.lastCheckTimeMs", juce::String (juce::Time::currentTimeMillis())));
    ASSERT_TRUE (SettingsStore::write ("glintscope.windows.lastManifest", juce::String (manifest ("1.4.0"))));

    auto cached = plugin();
    cached->checkForUpdate (false);
    // The model goes before the posted cached answer gets to run.
    cached.reset();

    // Posted messages run in order, so once this one has run the cached answer has been handled.
    bool sentinel = false;
    juce::MessageManager::callAsync ([&] { sentinel = true; });
    ASSERT_TRUE (runLoopUntil ([&] { return sentinel; }));
    // No feed request shows the answer came from the cache and was handled, and dropped, with the
    // model already gone.
    EXPECT_EQ (server.hits ("/feed/glintscope/update.json"), 0);

    // A notes fetch and a feed fetch still running when the model goes.
    server.handle ("/notes/slow.md", gate.answer ("# slow"));
    server.handle ("/feed/manager/update.json", gate.answer (manifest ("0.3.0")));

    auto model = self();
    model->setLatest (release ("0.3.0", server.url ("/notes/slow.md")));
    model->fetchNotesAsync();
    model->checkForUpdate (true);
    // Waits until both requests have reached the server, so both are truly in flight when the
    // model goes.
    ASSERT_TRUE (runLoopUntil ([&] { return server.hits ("/notes/slow.md") == 1 && server.hits ("/feed/manager/update.json") == 1; }));
    // The model is destroyed first and only then are the answers released, so both arrive for a
    // model that no longer exists.
    model.reset();
    gate.open();

    // Let both answers come back and be dropped, then show that another model still works.
    server.serve ("/notes/fast.md", 200, "# fast");
    server.serve ("/feed/glintscope/update.json", 200, manifest ("1.4.0"));
    // A new model must still check and load notes normally after the dropped answers.
    const auto other = plugin();
    check (*other);
    other->setLatest (release ("1.4.0", server.url ("/notes/fast.md")));
    other->fetchNotesAsync();
    waitForNotes (*other);
    EXPECT_EQ (other->notesText, "# fast");
}
