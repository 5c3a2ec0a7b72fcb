/*
 * Tests cvn::fetchUrl against a loopback HTTP server and checks how each answer maps to the ok
 * flag, the error text and the returned body. The answers covered are status codes, body contents,
 * redirect counts, unreachable addresses, local files and response size. Each test creates its own
 * IsolatedEnvironment and LoopbackServer, registers paths with serve or redirect, and then fetches
 * through the fetch helper. Table-driven tests give every case a path of its own, so a hit count
 * or a failure belongs to exactly one case.
 */
#include <gtest/gtest.h>
#include "updates/FeedFetch.h"
#include "updates/UpdateConstants.h"
#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"

using rackhold::test::IsolatedEnvironment;
using rackhold::test::LoopbackServer;

namespace
{
    // Resolves a path against the server's address, so tests name only paths.
    cvn::FetchResult fetch (const LoopbackServer& server, const std::string& path)
    {
        return cvn::fetchUrl (server.url (path));
    }

    // A chain of <hops> redirects from /hop0 to /end.
    void chain (LoopbackServer& server, int hops)
    {
        // With hops = 3 this registers /hop0 to /hop1, /hop1 to /hop2 and /hop2 to /end, so a
        // request to /hop0 takes exactly hops redirects before reaching /end.
        for (int i = 0; i < hops; ++i)
            server.redirect ("/hop" + std::to_string (i), i + 1 < hops ? "/hop" + std::to_string (i + 1) : "/end");
    }
}

TEST (FetchUrl, StatusAndBodyGiveTheOutcome)
{
    IsolatedEnvironment env;
    LoopbackServer server;

    // ok means the body must come back unchanged; error is empty on success.
    struct Case { int status; std::string body; bool ok; const char* error; };
    // 200 and 299 succeed, while 300, 404 and 500 fail with their status. An empty or blank body
    // under a 2xx status fails as empty. 503 with an empty body still reports the status, so the
    // status is judged before the body.
    const Case cases[] = {
        { 200, "  {\"a\": 1}\n", true, "" },
        { 299, "x", true, "" },
        { 404, "not here", false, "Update server returned HTTP 404" },
        { 500, "{\"a\": 1}", false, "Update server returned HTTP 500" },
        { 300, "x", false, "Update server returned HTTP 300" },
        { 200, "", false, "Update server returned an empty response" },
        { 200, " \r\n\t ", false, "Update server returned an empty response" },
        { 204, "", false, "Update server returned an empty response" },
        { 503, "", false, "Update server returned HTTP 503" },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        // A fresh path per case keeps each hit count at exactly one.
        const auto path = "/case" + std::to_string (n++);
        server.serve (path, c.status, c.body, "application/json");

        const auto r = fetch (server, path);
        SCOPED_TRACE (path + " status " + std::to_string (c.status));
        EXPECT_EQ (r.ok, c.ok);
        EXPECT_EQ (r.error, c.error);
        // On success the body keeps its surrounding whitespace, as in the first case; blankness
        // only decides the empty-response failure.
        EXPECT_EQ (r.body, c.ok ? juce::String (c.body) : juce::String());
        // One hit per fetch shows that a failed answer is not retried.
        EXPECT_EQ (server.hits (path), 1);
    }
}

// The shortest answers, with and without a byte-order mark, are read within their own bytes
// (the sanitizer build catches a read past the end of the received block).
TEST (FetchUrl, ShortAnswersAndByteOrderMarksReadWithinTheirBytes)
{
    IsolatedEnvironment env;
    LoopbackServer server;

    // text is the body expected after the byte-order mark, if any, is dropped.
    struct Case { const char* name; std::string body; bool ok; const char* error; juce::String text; };
    // Building the "mark and a zero" body with an explicit length of 4 keeps the zero byte that a
    // C string would end at.
    const Case cases[] = {
        { "empty",              "",                                    false, "Update server returned an empty response", {} },
        { "one byte",           "x",                                   true,  "", "x" },
        { "two bytes",          "\xc3\xa9",                            true,  "", juce::String::fromUTF8 ("\xc3\xa9") },
        { "mark only",          "\xef\xbb\xbf",                        false, "Update server returned an empty response", {} },
        { "mark and a byte",    "\xef\xbb\xbfx",                       true,  "", "x" },
        { "mark and a zero",    std::string ("\xef\xbb\xbf\0", 4),     false, "Update server returned an empty response", {} },
        { "mark and a blank",   "\xef\xbb\xbf ",                       false, "Update server returned an empty response", {} },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = "/short" + std::to_string (n++);
        server.serve (path, 200, c.body, "application/json");

        const auto r = fetch (server, path);
        EXPECT_EQ (r.ok, c.ok);
        EXPECT_EQ (r.error, c.error);
        EXPECT_EQ (r.body, c.text);
    }
}

TEST (FetchUrl, UnknownPathIsAnHttpFailure)
{
    IsolatedEnvironment env;
    LoopbackServer server;
    // A path the server never registered gets its 404, reported like any other status.
    EXPECT_EQ (fetch (server, "/nothing/update.json").error, "Update server returned HTTP 404");
}

TEST (FetchUrl, FollowsFiveRedirectsButNotSix)
{
    IsolatedEnvironment env;
    LoopbackServer server;
    server.serve ("/end", 200, "{}");

    // Exactly maxRedirects hops still reach /end.
    chain (server, cvn::UpdateConstants::maxRedirects);
    const auto followed = fetch (server, "/hop0");
    EXPECT_TRUE (followed.ok) << followed.error;
    EXPECT_EQ (followed.body, "{}");
    EXPECT_EQ (server.hits ("/end"), 1);

    // Rebuilding the chain one hop longer overwrites the earlier hops. Too many redirects is
    // reported as a contact failure rather than a status, and /end keeps its single earlier hit
    // because it is never reached.
    chain (server, cvn::UpdateConstants::maxRedirects + 1);
    const auto tooMany = fetch (server, "/hop0");
    EXPECT_FALSE (tooMany.ok);
    EXPECT_EQ (tooMany.error, "Could not contact the update server");
    EXPECT_EQ (server.hits ("/end"), 1);
}

TEST (FetchUrl, UnreachableServerCannotBeContacted)
{
    IsolatedEnvironment env;
    // A closed port, an unparseable string and an empty string all fail the same way, with an
    // empty body.
    const juce::String urls[] = {
        "http://127.0.0.1:" + juce::String (LoopbackServer::closedPort()) + "/manager/update.json",
        "not a url",
        "",
    };

    for (const auto& url : urls)
    {
        const auto r = cvn::fetchUrl (url);
        EXPECT_FALSE (r.ok) << url;
        EXPECT_EQ (r.error, "Could not contact the update server") << url;
        EXPECT_EQ (r.body, "") << url;
    }
}

TEST (FetchUrl, NoStatusCountsAsSuccess)
{
    // A local file has no HTTP status at all (it stays 0).
    IsolatedEnvironment env;
    const auto file = env.temp().getChildFile ("update.json");

    ASSERT_TRUE (file.replaceWithText ("{\"x\": 1}"));
    // A file URL never sets an HTTP status, and a status of 0 is treated as success.
    const auto r = cvn::fetchUrl (juce::URL (file).toString (false));
    EXPECT_TRUE (r.ok) << r.error;
    EXPECT_EQ (r.body, "{\"x\": 1}");

    ASSERT_TRUE (file.replaceWithText ("   "));
    EXPECT_EQ (cvn::fetchUrl (juce::URL (file).toString (false)).error, "Update server returned an empty response");
}

TEST (FetchUrl, ResponseSizeIsCapped)
{
    IsolatedEnvironment env;
    LoopbackServer server;
    // The three sizes served are limit, limit + 1 and four times limit.
    const auto limit = (size_t) cvn::UpdateConstants::maxResponseBytes;

    server.serve ("/at-limit", 200, std::string (limit, 'x'));
    server.serve ("/over-limit", 200, std::string (limit + 1, 'x'));
    // Spaces would count as empty, yet this body must fail as too large, so size is checked before
    // blankness.
    server.serve ("/far-over", 200, std::string (limit * 4, ' '));
    server.serve ("/error-over", 500, std::string (limit + 1, 'x'));

    const auto atLimit = fetch (server, "/at-limit");
    EXPECT_TRUE (atLimit.ok) << atLimit.error;
    EXPECT_EQ ((size_t) atLimit.body.length(), limit);

    for (auto path : { "/over-limit", "/far-over" })
    {
        const auto r = fetch (server, path);
        EXPECT_FALSE (r.ok) << path;
        EXPECT_EQ (r.error, "Update server returned a response that is too large") << path;
        EXPECT_EQ (r.body, "") << path;
    }

    // An oversized error page still reports its status, so the status is checked before the size.
    EXPECT_EQ (fetch (server, "/error-over").error, "Update server returned HTTP 500");
}
