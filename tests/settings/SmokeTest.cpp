/*
 * Checks that a path served by the loopback test server reads back through a framework URL as the
 * same text.
 */
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
#include "support/LoopbackServer.h"
#include "support/MessageLoop.h"

TEST (Smoke, LoopbackFetch)
{
    rackhold::test::LoopbackServer server;
    server.serve ("/a", 200, "hello");
    auto text = juce::URL (server.url ("/a")).readEntireTextStream();
    EXPECT_EQ (text, "hello");
}
