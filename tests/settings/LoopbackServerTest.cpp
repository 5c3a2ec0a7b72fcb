/*
 * Tests the loopback HTTP server that other tests use. It serves fixed answers per path, follows a
 * redirect, counts hits per path, answers 404 for unknown paths, and offers a port that refuses
 * connections.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "support/LoopbackServer.h"

// The fixture every HTTP test stands on: per-path answers, redirects and a closed port.
TEST (LoopbackServer, ServesPerPathAndCountsHits)
{
    rackhold::test::LoopbackServer server;
    server.serve ("/a", 200, "hello");
    server.redirect ("/r", "/a");

    EXPECT_EQ (juce::URL (server.url ("/a")).readEntireTextStream(), "hello");
    EXPECT_EQ (juce::URL (server.url ("/r")).readEntireTextStream(), "hello");
    // The redirected request ends on "/a", so "/a" counts two hits.
    EXPECT_EQ (server.hits ("/a"), 2);

    int status = 0;
    auto stream = juce::URL (server.url ("/none")).createInputStream (
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withStatusCode (&status));
    // The status comes back through withStatusCode even for an unserved path.
    EXPECT_EQ (status, 404);

    auto closed = juce::URL ("http://127.0.0.1:" + juce::String (rackhold::test::LoopbackServer::closedPort()) + "/")
                      .createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                              .withConnectionTimeoutMs (2000));
    // Nothing listens on closedPort, so no stream is created; the 2000 ms timeout bounds the wait.
    EXPECT_EQ (closed, nullptr);
}
