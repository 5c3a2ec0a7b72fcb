/*
 * Tests the update client against a loopback HTTP server inside an isolated environment. A check
 * goes out asynchronously and its answer comes back through a callback while the message loop
 * runs. A successful fetch stores the raw manifest and the check time in the settings store, under
 * keys shaped as productId.platform.name. The helpers build manifests, build configs aimed at the
 * server's /feed/ path, and collect answers by pumping the loop. The cases cover URL derivation,
 * answers from the cache within the minimum interval, failure reporting, filter vetoes, skipped
 * versions, the lifetime of a client with work in flight, several clients sharing one settings
 * file, and a settings file rewritten by another program.
 */
#include <gtest/gtest.h>
#include "updates/UpdaterClient.h"
#include "settings/SettingsStore.h"
#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "support/MessageLoop.h"

#include <httplib.h>
#include <condition_variable>

using rackhold::test::IsolatedEnvironment;
using rackhold::test::LoopbackServer;
using rackhold::test::runLoopUntil;

namespace
{
    // The manifest's product field is not the client's id, so a test can see which id the answer
    // carries. Passing another platform gives a manifest with no release for windows.
    juce::String manifest (const juce::String& version, const juce::String& platform = "windows")
    {
        return R"({ "product": "from-feed", "name": "Glintscope", "platforms": { ")" + platform
               + R"(": { "version": ")" + version + R"(", "url": "https://example.test/a.zip" } } })";
    }

    // The base URL ends in a slash, which getFeedUrl drops, so every request lands on
    // feedPath(productId).
    cvn::UpdaterClient::Config config (const LoopbackServer& server, const juce::String& productId = "glintscope",
                                       const juce::String& currentVersion = "1.0")
    {
        cvn::UpdaterClient::Config c;
        c.productId = productId;
        c.platform = "windows";
        c.currentVersion = currentVersion;
        c.feedBaseUrl = server.baseUrl() + "/feed/";
        return c;
    }

    // The request path for a product, used both to serve answers and to count hits.
    std::string feedPath (const juce::String& productId = "glintscope")
    {
        return ("/feed/" + productId + "/update.json").toStdString();
    }

    /** Collects the answers of checks in the order they arrive. */
    struct Answers
    {
        // Filled in arrival order; answers only appear while runLoopUntil pumps the message loop.
        std::vector<cvn::UpdateInfo> received;

        // The callback captures this, so the Answers object must outlive every check it is handed
        // to.
        cvn::UpdaterClient::Callback callback()
        {
            return [this] (const cvn::UpdateInfo& info) { received.push_back (info); };
        }

        /** Runs the message loop until n answers in total have arrived. */
        bool waitFor (size_t n) { return runLoopUntil ([&] { return received.size() >= n; }); }

        // Valid only once at least one answer has arrived; callers check received first.
        const cvn::UpdateInfo& last() const { return received.back(); }
    };

    /** Checks once, waits for the answer and returns it. */
    cvn::UpdateInfo checkAndWait (cvn::UpdaterClient& client, bool force)
    {
        Answers answers;
        client.checkForUpdateAsync (answers.callback(), force);
        // No answer may come synchronously, not even a cached one; it has to come through the
        // message loop.
        EXPECT_TRUE (answers.received.empty()) << "answered from inside the call";
        EXPECT_TRUE (answers.waitFor (1));
        // On a timeout, returns a default record so that back() is never called on an empty
        // vector.
        return answers.received.empty() ? cvn::UpdateInfo() : answers.last();
    }

    // Reads the store directly, not through any client's settings object, so it shows what the
    // file really holds.
    juce::String stored (const juce::String& key) { return SettingsStore::read (key); }

    /** A server path that holds its answer until released. */
    struct Gate
    {
        std::mutex lock;
        std::condition_variable cv;
        // Guarded by lock; each held request waits on cv until this becomes true.
        bool open = false;

        // The flag is set under the lock and the waiters are woken after it is released. Until
        // then every request to this path stays open, which lets a test destroy a client while its
        // fetch is in flight.
        void release() { { std::lock_guard<std::mutex> g (lock); open = true; } cv.notify_all(); }

        LoopbackServer::Handler handler (std::string body)
        {
            return [this, body] (const httplib::Request&, httplib::Response& res)
            {
                // Blocks the server's handler thread after the hit is counted, so a test can see
                // the request arrive before any response leaves.
                std::unique_lock<std::mutex> g (lock);
                cv.wait (g, [this] { return open; });
                res.set_content (body, "application/json");
            };
        }
    };
}

/** Every test that talks to the feed gets its own environment and loopback server. */
class UpdaterClientFeed : public ::testing::Test
{
protected:
    // Declared before the server, so the environment is built first and torn down last.
    IsolatedEnvironment env;
    LoopbackServer server;
};

TEST (UpdaterClient, ConfigurationAndDerivedNames)
{
    // 86400000 ms is one day (24 × 3600 × 1000), the default minimum gap between network checks.
    EXPECT_EQ (cvn::UpdaterClient::Config().minCheckIntervalMs, 86400000);

    cvn::UpdaterClient::Config c;
    c.productId = "manager";
    c.platform = "windows";
    cvn::UpdaterClient client (c);
    EXPECT_EQ (client.getKeyPrefix(), "manager.windows.");
    EXPECT_EQ (client.minCheckIntervalMs, 86400000);
    // A client built without a filter has none, and it opens no settings object at construction.
    EXPECT_EQ (client.filter, nullptr);
    EXPECT_EQ (client.settings, nullptr);

    struct Case { const char* base; const char* url; };
    // getFeedUrl trims surrounding spaces and trailing slashes from the base but keeps inner
    // spaces, then appends /productId/update.json. An empty base or an all-slash base leaves only
    // that relative path.
    for (const auto& u : { Case { "https://feed.test/rh", "https://feed.test/rh/manager/update.json" },
                           Case { "  https://feed.test/rh///  ", "https://feed.test/rh/manager/update.json" },
                           Case { "https://feed.test/ rh/", "https://feed.test/ rh/manager/update.json" },
                           Case { "", "/manager/update.json" },
                           Case { "///", "/manager/update.json" } })
    {
        client.feedBaseUrl = u.base;
        EXPECT_EQ (client.getFeedUrl(), juce::String (u.url)) << u.base;
    }

    // The product id goes into the path unescaped, spaces and slashes included.
    client.productId = "a b/c";
    client.feedBaseUrl = "http://h";
    EXPECT_EQ (client.getFeedUrl(), "http://h/a b/c/update.json");
}

TEST_F (UpdaterClientFeed, FetchStoresTheManifestAndAnswersLater)
{
    // The trailing whitespace shows that the stored manifest is the raw body, not a trimmed copy.
    const auto body = manifest ("1.2.0") + "\n  ";
    server.serve (feedPath(), 200, body.toStdString(), "application/json");

    cvn::UpdaterClient client (config (server));
    // The stored check time must fall between this moment and the moment the answer arrived.
    const auto before = juce::Time::currentTimeMillis();
    const auto info = checkAndWait (client, true);

    EXPECT_EQ (info.error, "");
    EXPECT_TRUE (info.isValid());
    EXPECT_TRUE (info.updateAvailable);
    EXPECT_EQ (info.product, "glintscope");         // the client's id, not the manifest's
    EXPECT_EQ (info.name, "Glintscope");
    EXPECT_EQ (info.platform, "windows");
    EXPECT_EQ (info.currentVersion, "1.0");
    EXPECT_EQ (info.latestVersion, "1.2.0");
    EXPECT_EQ (server.hits (feedPath()), 1);

    EXPECT_EQ (stored ("glintscope.windows.lastManifest"), body);
    const auto time = stored ("glintscope.windows.lastCheckTimeMs").getLargeIntValue();
    EXPECT_GE (time, before);
    EXPECT_LE (time, juce::Time::currentTimeMillis());
    EXPECT_TRUE (client.checkedRecently());
}

// A manifest saved by an editor that starts files with a byte-order mark.
TEST_F (UpdaterClientFeed, AByteOrderMarkIsNotPartOfTheManifest)
{
    // The mark is removed before parsing and before caching, so the stored text equals the plain
    // manifest.
    server.serve (feedPath(), 200, "\xef\xbb\xbf" + manifest ("1.2.0").toStdString(), "application/json");

    cvn::UpdaterClient client (config (server));
    const auto info = checkAndWait (client, true);

    EXPECT_EQ (info.error, "");
    EXPECT_EQ (info.latestVersion, "1.2.0");
    EXPECT_EQ (stored ("glintscope.windows.lastManifest"), manifest ("1.2.0"));
}

TEST_F (UpdaterClientFeed, FailuresReachTheCallbackAndWriteNothing)
{
    server.serve ("/feed/missing/update.json", 404, "gone");
    server.serve ("/feed/broken/update.json", 502, "");
    server.serve ("/feed/blank/update.json", 200, " \n");
    server.serve ("/feed/marked/update.json", 200, "\xef\xbb\xbf");
    // Ten bytes over the client's limit; this must fail with the size error, not a parse error.
    server.serve ("/feed/huge/update.json", 200, std::string ((size_t) cvn::UpdateConstants::maxResponseBytes + 10, '{'));
    // Not UTF-8: never reaches the string functions, nor the settings file it would make unreadable.
    server.serve ("/feed/garbled/update.json", 200, "{ \"platforms\": { \"windows\": { \"version\": \"\t\x85\" } } }");

    struct Case { juce::String productId; juce::String feedBase; const char* error; };
    // The last case aims at a port with nothing listening, which gives a contact failure instead
    // of an HTTP status.
    const Case cases[] = {
        { "missing", {}, "Update server returned HTTP 404" },
        { "broken", {}, "Update server returned HTTP 502" },
        { "blank", {}, "Update server returned an empty response" },
        { "marked", {}, "Update server returned an empty response" },
        { "huge", {}, "Update server returned a response that is too large" },
        { "garbled", {}, "Could not parse the update manifest" },
        { "closed", "http://127.0.0.1:" + juce::String (LoopbackServer::closedPort()), "Could not contact the update server" },
    };

    // Each case uses its own product id, so keys left by one case cannot mask another.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.productId.toStdString());
        auto cfg = config (server, c.productId, "2.0");
        if (c.feedBase.isNotEmpty())
            cfg.feedBaseUrl = c.feedBase;

        cvn::UpdaterClient client (cfg);
        // An unforced check is enough here, since nothing is cached for these ids and each check
        // must fetch.
        const auto info = checkAndWait (client, false);

        EXPECT_EQ (info.error, c.error);
        EXPECT_FALSE (info.isValid());
        EXPECT_FALSE (info.updateAvailable);
        EXPECT_EQ (info.product, c.productId);
        EXPECT_EQ (info.platform, "windows");
        EXPECT_EQ (info.currentVersion, "2.0");
        // Neither a manifest nor a check time is stored, so checkedRecently stays false and the
        // next check retries.
        EXPECT_EQ (stored (c.productId + ".windows.lastManifest"), "");
        EXPECT_EQ (stored (c.productId + ".windows.lastCheckTimeMs"), "");
        EXPECT_FALSE (client.checkedRecently());
    }
}

TEST_F (UpdaterClientFeed, BodiesThatAreNotManifestsAreCachedAndReportTheParserError)
{

    // Unlike transport failures, a 200 response within the size limit is stored verbatim together
    // with the check time, even when it cannot be used, and its own error is reported.
    struct Case { juce::String productId; juce::String body; const char* error; };
    const Case cases[] = {
        { "html", "<html>maintenance</html>", "Could not parse the update manifest" },
        { "deep", juce::String::repeatedString ("[", 100000) + juce::String::repeatedString ("]", 100000),
          "Could not parse the update manifest" },
        { "flat", R"({ "product": "x" })", "Update manifest has no platforms block" },
        { "other", manifest ("3.0", "mac"), "No release published for platform: windows" },
        // Kept as text, never read as XML: the settings must stay readable whatever a feed sends.
        { "deepxml", juce::String::repeatedString ("<a>", 50000),
          "Could not parse the update manifest" },
        { "entities", "<!DOCTYPE a [<!ENTITY x \"&xx;\">]><a>&x;</a>", "Could not parse the update manifest" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.productId.toStdString());
        server.serve (feedPath (c.productId), 200, c.body.toStdString());

        cvn::UpdaterClient client (config (server, c.productId, "1.0"));
        const auto info = checkAndWait (client, true);

        EXPECT_EQ (info.error, c.error);
        EXPECT_EQ (info.product, c.productId);
        // Stored exactly as sent, including the deeply nested and entity-bearing texts.
        EXPECT_EQ (stored (c.productId + ".windows.lastManifest"), c.body);
        EXPECT_TRUE (client.checkedRecently());
    }
}

TEST_F (UpdaterClientFeed, UnforcedChecksWithinTheIntervalAnswerFromTheCache)
{
    server.serve (feedPath(), 200, manifest ("1.5").toStdString());

    cvn::UpdaterClient client (config (server));
    // Nothing is cached yet, so even an unforced check fetches.
    EXPECT_EQ (checkAndWait (client, false).latestVersion, "1.5");
    EXPECT_EQ (server.hits (feedPath()), 1);

    // The feed moves on, but the cache still answers unforced checks.
    server.serve (feedPath(), 200, manifest ("1.6").toStdString());
    const auto cached = checkAndWait (client, false);
    EXPECT_EQ (server.hits (feedPath()), 1);
    EXPECT_EQ (cached.latestVersion, "1.5");
    EXPECT_EQ (cached.product, "glintscope");
    EXPECT_TRUE (cached.updateAvailable);

    // A changed current version is compared afresh against the cached release.
    client.currentVersion = "1.5";
    const auto upToDate = checkAndWait (client, false);
    // The cached manifest is compared afresh with the new current version; 1.5 against 1.5 offers
    // nothing.
    EXPECT_EQ (upToDate.currentVersion, "1.5");
    EXPECT_FALSE (upToDate.updateAvailable);
    EXPECT_EQ (server.hits (feedPath()), 1);

    // Forcing goes to the network.
    EXPECT_EQ (checkAndWait (client, true).latestVersion, "1.6");
    EXPECT_EQ (server.hits (feedPath()), 2);

    // A failed fetch keeps the cache, which still answers the next unforced check.
    server.serve (feedPath(), 500, "");
    EXPECT_EQ (checkAndWait (client, true).error, "Update server returned HTTP 500");
    // The failed forced fetch wrote nothing, so the 1.6 manifest and its earlier time still answer
    // this unforced check.
    EXPECT_EQ (checkAndWait (client, false).latestVersion, "1.6");
    EXPECT_EQ (server.hits (feedPath()), 3);
}

TEST_F (UpdaterClientFeed, CacheIsBypassedWhenOldOffOrStale)
{
    server.serve (feedPath(), 200, manifest ("3.0").toStdString());
    const auto now = juce::Time::currentTimeMillis();

    struct Case
    {
        const char* what; juce::int64 storedTime; juce::String cachedManifest;
        juce::String currentVersion; juce::int64 interval; bool network; const char* latest;
    };
    // A network check happens on a stale or missing time, on a zero or negative interval, or when
    // the cache cannot answer: no release for the platform, unparsable text, a blank version, or
    // an installed version newer than the cached one. Example: now − 86400001 is 1 ms past one
    // day, so it is stale. A time in the future counts as fresh. With nothing installed, even an
    // unparsable cache answers, and so does an empty one, with an empty latest version.
    const Case cases[] = {
        { "fresh cache", now - 1000, manifest ("2.0"), "1.0", 86400000, false, "2.0" },
        { "cache older than the interval", now - 86400001, manifest ("2.0"), "1.0", 86400000, true, "3.0" },
        { "interval zero", now - 1000, manifest ("2.0"), "1.0", 0, true, "3.0" },
        { "interval negative", now - 1000, manifest ("2.0"), "1.0", -5, true, "3.0" },
        { "never fetched", 0, manifest ("2.0"), "1.0", 86400000, true, "3.0" },
        { "stored time in the future (clock set back)", now + 3600000, manifest ("2.0"), "1.0", 86400000, false, "2.0" },
        { "installed newer than cached", now - 1000, manifest ("2.0"), "2.1", 86400000, true, "3.0" },
        { "installed equal to cached", now - 1000, manifest ("2.0"), "2.0", 86400000, false, "2.0" },
        { "cache names no release for the platform", now - 1000, manifest ("2.0", "mac"), "1.0", 86400000, true, "3.0" },
        { "cache unparsable", now - 1000, "garbage", "1.0", 86400000, true, "3.0" },
        { "cache without a version", now - 1000, manifest (" "), "1.0", 86400000, true, "3.0" },
        { "unparsable cache, nothing installed", now - 1000, "garbage", "", 86400000, false, "" },
        { "no cached manifest", now - 1000, "", "1.0", 86400000, false, "" },
    };

    // Hits accumulate across cases, so each case compares only its own increase.
    int hitsBefore = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // State left as if by an earlier run, written before the client exists.
        SettingsStore::write ("glintscope.windows.lastCheckTimeMs", juce::String (c.storedTime));
        SettingsStore::write ("glintscope.windows.lastManifest", c.cachedManifest);

        auto cfg = config (server, "glintscope", c.currentVersion);
        cfg.minCheckIntervalMs = c.interval;
        cvn::UpdaterClient client (cfg);
        const auto info = checkAndWait (client, false);

        const int hits = server.hits (feedPath());
        EXPECT_EQ (hits - hitsBefore, c.network ? 1 : 0);
        hitsBefore = hits;
        EXPECT_EQ (info.product, "glintscope");
        EXPECT_EQ (info.platform, "windows");
        EXPECT_EQ (info.currentVersion, c.currentVersion);

        EXPECT_EQ (info.latestVersion, c.latest);
    }
}

TEST_F (UpdaterClientFeed, CachedAnswerWithoutManifestIsAnEmptyRecord)
{
    cvn::UpdaterClient client (config (server));
    // Stores a check time but no manifest.
    EXPECT_TRUE (client.markChecked());

    const auto info = checkAndWait (client, false);
    EXPECT_EQ (server.hits (feedPath()), 0);
    // The unforced answer comes from the empty cache: an invalid record that still has no error
    // text.
    EXPECT_FALSE (info.isValid());
    EXPECT_EQ (info.error, "");
    EXPECT_EQ (info.product, "glintscope");
    EXPECT_EQ (info.platform, "windows");
    EXPECT_EQ (info.currentVersion, "1.0");
}

TEST_F (UpdaterClientFeed, CachedAnswerOfAnUnparsableManifestCarriesTheParserError)
{
    SettingsStore::write ("glintscope.windows.lastCheckTimeMs", juce::String (juce::Time::currentTimeMillis()));
    SettingsStore::write ("glintscope.windows.lastManifest", "[]");

    // An empty current version keeps the unparsable cache in use, as the bypass table shows, so
    // the parser error comes from the cache without a request.
    cvn::UpdaterClient client (config (server, "glintscope", ""));
    EXPECT_EQ (checkAndWait (client, false).error, "Could not parse the update manifest");
    EXPECT_EQ (server.hits (feedPath()), 0);
}

TEST_F (UpdaterClientFeed, EmptyCallbackDoesNothing)
{
    server.serve (feedPath(), 200, manifest ("2.0").toStdString());

    cvn::UpdaterClient client (config (server));
    // A default-constructed callback and a null callback are both ignored, forced or not.
    client.checkForUpdateAsync ({}, false);
    client.checkForUpdateAsync (nullptr, true);
    // Ignored calls do not even open the client's settings object.
    EXPECT_EQ (client.settings, nullptr);

    // A real check made afterwards is the only request the server sees.
    checkAndWait (client, true);
    EXPECT_EQ (server.hits (feedPath()), 1);
}

TEST_F (UpdaterClientFeed, ConcurrentChecksEachGetAnAnswer)
{
    server.serve (feedPath(), 200, manifest ("2.0").toStdString());

    cvn::UpdaterClient client (config (server));
    Answers answers;
    // Two forced checks in flight are not merged: each makes its own request and gets its own
    // answer.
    client.checkForUpdateAsync (answers.callback(), true);
    client.checkForUpdateAsync (answers.callback(), true);
    ASSERT_TRUE (answers.waitFor (2));
    EXPECT_EQ (server.hits (feedPath()), 2);
    for (auto& a : answers.received)
        EXPECT_EQ (a.latestVersion, "2.0");
}

TEST_F (UpdaterClientFeed, ResultForADestroyedClientIsDropped)
{
    Gate gate;
    server.handle (feedPath(), gate.handler (manifest ("2.0").toStdString()));

    bool called = false;
    // The token rides in the callback's captures; job expires only once every copy of the callback
    // has been destroyed.
    auto token = std::make_shared<int> (0);
    std::weak_ptr<int> job (token);

    {
        cvn::UpdaterClient client (config (server));
        client.checkForUpdateAsync ([&called, token] (const cvn::UpdateInfo&) { called = true; }, true);
        // From here the callback's copies hold the only references to the token.
        token.reset();
        // The request is now held at the gate, so the client is destroyed with its fetch still
        // open.
        ASSERT_TRUE (runLoopUntil ([&] { return server.hits (feedPath()) == 1; }));
    }

    gate.release();

    // Every copy of the callback is gone once the posted result has been handled (and dropped).
    EXPECT_TRUE (runLoopUntil ([&] { return job.expired(); }));
    EXPECT_FALSE (called);
    // A result that arrives after its client is gone is neither delivered nor stored.
    EXPECT_EQ (stored ("glintscope.windows.lastManifest"), "");
}

TEST_F (UpdaterClientFeed, CachedAnswerStillArrivesAfterTheClientIsGone)
{
    Answers answers;

    {
        cvn::UpdaterClient client (config (server));
        // A fresh check time with no manifest makes the unforced answer come from the cache. That
        // answer still arrives although the client is destroyed right after the call.
        client.markChecked();
        client.checkForUpdateAsync (answers.callback(), false);
    }

    EXPECT_TRUE (answers.waitFor (1));
    EXPECT_EQ (answers.last().product, "glintscope");
    EXPECT_EQ (server.hits (feedPath()), 0);
}

namespace
{
    // Records every version it is asked about and returns whatever answer currently holds.
    struct Veto : cvn::UpdaterClient::UpdateFilter
    {
        bool answer = false;
        std::vector<juce::String> asked;
        bool accept (const cvn::UpdateInfo& info) override { asked.push_back (info.latestVersion); return answer; }
    };
}

TEST (UpdaterClient, FilterVetoesOnlyOfferedUpdates)
{
    Veto veto;
    cvn::UpdaterClient::Config c;
    c.productId = "glintscope";
    c.platform = "windows";
    c.currentVersion = "1.0";
    // The client keeps a pointer to veto; veto is declared first, so it outlives the client.
    cvn::UpdaterClient client (c, &veto);

    // 0.9 is older than 1.0, so no update exists and the filter is never asked; only 2.0 reaches
    // it.
    EXPECT_FALSE (client.parseForClient (manifest ("2.0")).updateAvailable);
    EXPECT_FALSE (client.parseForClient (manifest ("0.9")).updateAvailable);
    EXPECT_EQ (veto.asked, std::vector<juce::String> ({ "2.0" }));

    veto.answer = true;
    // parseForClient works on a manifest string alone, with no network and no settings involved.
    const auto accepted = client.parseForClient (manifest ("2.0"));
    EXPECT_TRUE (accepted.updateAvailable);
    EXPECT_EQ (accepted.product, "glintscope");
    EXPECT_EQ (veto.asked.size(), 2u);
}

TEST (UpdaterClient, SkippedVersionAndCheckTime)
{
    // A plain TEST gets its own isolated environment here, because these calls touch the settings
    // store.
    IsolatedEnvironment env;
    cvn::UpdaterClient::Config c;
    c.productId = "manager";
    c.platform = "windows";
    cvn::UpdaterClient client (c);

    EXPECT_TRUE (client.shouldOffer ("1.1"));
    EXPECT_TRUE (client.skipVersion ("1.1"));
    EXPECT_EQ (stored ("manager.windows.lastSkippedVersion"), "1.1");
    EXPECT_FALSE (client.shouldOffer ("1.1"));
    // Versions are matched as exact text: 1.1.0 and 1.1 with a trailing space both differ from the
    // skipped 1.1.
    EXPECT_TRUE (client.shouldOffer ("1.1.0"));
    EXPECT_TRUE (client.shouldOffer ("1.1 "));
    EXPECT_TRUE (client.clearSkippedVersion());
    EXPECT_TRUE (client.shouldOffer ("1.1"));

    EXPECT_FALSE (client.checkedRecently());
    EXPECT_TRUE (client.markChecked());
    EXPECT_TRUE (client.checkedRecently());
    // A zero interval makes any stored time stale.
    client.minCheckIntervalMs = 0;
    EXPECT_FALSE (client.checkedRecently());
    client.minCheckIntervalMs = 86400000;

    // An empty value, text, a negative number, zero, a number too large for 64 bits and the 64-bit
    // minimum are all read as never checked.
    for (auto unreadable : { "", "soon", "-5", "0", "99999999999999999999999", "-9223372036854775808" })
    {
        SettingsStore::write ("manager.windows.lastCheckTimeMs", unreadable);
        EXPECT_FALSE (client.checkedRecently()) << unreadable;
    }
}

TEST_F (UpdaterClientFeed, WritersKeepEachOthersKeys)
{
    server.serve (feedPath ("manager"), 200, manifest ("0.3.0").toStdString());
    server.serve (feedPath ("glintscope"), 200, manifest ("1.4").toStdString());

    {
        cvn::UpdaterClient manager (config (server, "manager", "0.2.2"));
        cvn::UpdaterClient glintscope (config (server, "glintscope", "1.0"));

        // Both open their settings objects at their first (unforced) check, as at start-up.
        Answers answers;
        // Unforced first checks open each client's settings object before they return.
        manager.checkForUpdateAsync (answers.callback(), false);
        glintscope.checkForUpdateAsync (answers.callback(), false);
        ASSERT_NE (manager.settings, nullptr);
        ASSERT_NE (glintscope.settings, nullptr);

        // Another writer changes a key before the answers arrive and again after them; later saves
        // by the clients must not undo either write.
        SettingsStore::write ("manager.themeMode", "dark");
        ASSERT_TRUE (answers.waitFor (2));
        SettingsStore::write ("manager.themeMode", "light");

        EXPECT_EQ (checkAndWait (manager, true).latestVersion, "0.3.0");
        EXPECT_TRUE (manager.skipVersion ("0.3.0"));
        EXPECT_EQ (checkAndWait (glintscope, true).latestVersion, "1.4");

        // Each client's own object reads what the others stored after it was opened.
        EXPECT_EQ (manager.getSettings().getValue ("manager.themeMode"), "light");
        EXPECT_EQ (manager.getSettings().getValue ("glintscope.windows.lastManifest"), manifest ("1.4"));
        EXPECT_EQ (glintscope.getSettings().getValue ("manager.windows.lastSkippedVersion"), "0.3.0");
    }

    // The clients are gone (anything pending would have been saved) and every key survived.
    EXPECT_EQ (stored ("manager.themeMode"), "light");
    EXPECT_EQ (stored ("manager.windows.lastManifest"), manifest ("0.3.0"));
    EXPECT_EQ (stored ("glintscope.windows.lastManifest"), manifest ("1.4"));
    EXPECT_EQ (stored ("manager.windows.lastSkippedVersion"), "0.3.0");
    EXPECT_GT (stored ("manager.windows.lastCheckTimeMs").getLargeIntValue(), 0);
    EXPECT_GT (stored ("glintscope.windows.lastCheckTimeMs").getLargeIntValue(), 0);
}

// Another program can rewrite the settings file while this one runs: every later read of it is
// outside input as much as the first, and must neither crash nor read a file the document names.
TEST_F (UpdaterClientFeed, EveryReadOfTheSettingsFileIsGuarded)
{
    // An outside file that the second replacement's DOCTYPE names; the client must never read it.
    const auto elsewhere = env.temp().getChildFile ("elsewhere.dtd");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory());
    ASSERT_TRUE (elsewhere.replaceWithText ("<!ENTITY v \"1.9\">"));
    const auto key = juce::String ("glintscope.windows.lastSkippedVersion");

    // Either text would make the key read 1.9 if it were accepted. The first nests 200000 elements
    // inside a value; the second takes 1.9 from the outside file through an entity.
    const juce::String replacements[] = {
        "<PROPERTIES><VALUE name=\"" + key + "\" val=\"1.9\"/><VALUE name=\"x\">"
            + juce::String::repeatedString ("<a>", 200000) + "</VALUE></PROPERTIES>",
        "<!DOCTYPE PROPERTIES <x> SYSTEM \"" + elsewhere.getFullPathName() + "\"><PROPERTIES><VALUE name=\""
            + key + "\" val=\"&v;\"/></PROPERTIES>",
    };

    for (const auto& text : replacements)
    {
        // Each round starts from a good file that holds 1.2 under the key.
        ASSERT_TRUE (SettingsStore::write (key, "1.2"));
        cvn::UpdaterClient client (config (server));
        ASSERT_EQ (client.getSettings().getValue (key), "1.2");

        // Rewritten behind the client's back, after its object has already been opened.
        ASSERT_TRUE (SettingsStore::file().replaceWithText (text));
        // The client's next read rejects the file, moves it aside unchanged and then sees an empty
        // store.
        EXPECT_EQ (client.getSettings().getValue (key), "");
        EXPECT_TRUE (SettingsStore::lastKeptAside().loadFileAsString() == text);
        EXPECT_FALSE (SettingsStore::file().exists());
    }
}

TEST_F (UpdaterClientFeed, SecondClientOfTheSameProductAnswersFromTheFirstOnesFetch)
{
    server.serve (feedPath(), 200, manifest ("1.7").toStdString());

    cvn::UpdaterClient first (config (server));
    cvn::UpdaterClient second (config (server));
    EXPECT_EQ (checkAndWait (second, false).latestVersion, "1.7");   // opens second's object early
    server.serve (feedPath(), 200, manifest ("1.8").toStdString());
    // The forced fetch by first stores 1.8 and a new check time in the shared file.
    EXPECT_EQ (checkAndWait (first, true).latestVersion, "1.8");

    // second opened its object earlier, yet it reads what first stored and answers 1.8 from the
    // cache without making a third request.
    EXPECT_EQ (checkAndWait (second, false).latestVersion, "1.8");
    EXPECT_EQ (server.hits (feedPath()), 2);
}
