#include <gtest/gtest.h>
#include "support/IsolatedEnvironment.h"
#include "support/LoopbackServer.h"
#include "updates/ProductModel.h"

using namespace manager;

namespace
{
    /** An isolated environment whose feed is a closed loopback port, so the checks these tests
        start never leave the machine. */
    struct OfflineEnvironment : rackhold::test::IsolatedEnvironment
    {
        OfflineEnvironment()
        {
            set ("CVN_FEED_URL", "http://127.0.0.1:" + std::to_string (rackhold::test::LoopbackServer::closedPort()) + "/feed");
        }
    };
}

// The model turns busy the moment an install is asked for, and a failed install's message stays
// the status until the next check or install.
TEST (ProductModelInstall, BusyAtOnceAndFailureShownUntilTheNextCheck)
{
    OfflineEnvironment env;
    ProductModel model ("glintscope", "Glintscope", "Glintscope", "");
    model.latest.latestVersion = "1.4.0";
    model.latest.updateAvailable = true;

    int changes = 0;
    struct Counter : juce::ChangeListener { int& n; explicit Counter (int& c) : n (c) {} void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; } } counter (changes);
    model.addChangeListener (&counter);

    ASSERT_TRUE (model.beginInstall());
    EXPECT_TRUE (model.busy);
    EXPECT_EQ (model.getStatusText(), "Working...");
    EXPECT_EQ (model.getActionText(), "Working...");
    EXPECT_FALSE (model.beginInstall());
    EXPECT_GE (changes, 1);

    model.setProgress ("Downloading...");
    InstallResult failed;
    failed.message = "Download failed (HTTP 404).";
    model.finishInstall (failed);
    EXPECT_FALSE (model.busy);
    EXPECT_FALSE (model.checking);
    EXPECT_EQ (model.getStatusText(), "Download failed (HTTP 404).");
    EXPECT_EQ (model.getActionText(), "Install");

    // A new install clears the old failure, and so does a check.
    ASSERT_TRUE (model.beginInstall());
    EXPECT_EQ (model.getStatusText(), "Working...");
    model.finishInstall (failed);
    model.checkForUpdate (false);
    EXPECT_EQ (model.getStatusText(), "Checking...");

    model.removeChangeListener (&counter);
}

TEST (ProductModelInstall, SuccessChecksTheProductAgain)
{
    OfflineEnvironment env;
    ProductModel model ("glintscope", "Glintscope", "Glintscope", "");
    ASSERT_TRUE (model.beginInstall());

    InstallResult ok;
    ok.success = true;
    ok.message = "Glintscope installed (1 bundle).";
    model.finishInstall (ok);

    EXPECT_FALSE (model.busy);
    EXPECT_TRUE (model.checking);
    EXPECT_EQ (model.getStatusText(), "Checking...");
}
