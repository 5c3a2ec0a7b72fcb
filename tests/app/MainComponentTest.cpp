/*
 * Drives the real MainComponent with the feed on the loopback server and the user's folders in
 * temporary places. start builds the component, optionally shows it in a DocumentWindow, and waits
 * until no product is checking. Tests then use the product list to reach the models: index 0 is
 * this manager and index 1 the plug-in product. selectRow sends real mouse events to the sidebar,
 * where row 0 is the updates page and the products follow it. TearDown takes the component out of
 * the window first, then destroys the window and then the component.
 */
#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include "app/MainComponent.h"
#include "kit/Theme.h"
#include "support/TestZip.h"
#include "updates/InstallLocations.h"
#include "ProductStates.h"
#include "ViewPixels.h"
#include "../kit/SyntheticMouse.h"

using namespace manager;
using rackhold::test::runLoopUntil;

namespace
{
    /** The real main component in a real window, with the feed on loopback and the user's
        folders in temporary places. */
    class MainComponentTest : public rackhold::test::ProductViewFixture
    {
    protected:
        void SetUp() override
        {
            ProductViewFixture::SetUp();
            // Every test serves the manager's own manifest at 0.2.2, the same version the manager
            // reports as running.
            serveManifest ("manager", "0.2.2");
        }

        void TearDown() override
        {
            // The window holds main without owning it, so the content is cleared before either is
            // destroyed.
            if (window != nullptr)
                window->clearContentComponent();
            window.reset();
            main.reset();
            ProductViewFixture::TearDown();
        }

        /** Serves a Glintscope release whose archive holds a real bundle; digest as given or the real one. */
        void serveGlintscope (const std::string& version, juce::String digest = {})
        {
            rackhold::test::TestZip zip;
            zip.add ("Glintscope.vst3/Contents/Resources/moduleinfo.json", R"({ "Version": ")" + version + R"(" })")
               .add ("Glintscope.vst3/Contents/x86_64-linux/Glintscope.so", "binary");
            // The archive bytes are kept so the digest below is computed from exactly what the
            // server sends.
            archive = zip.bytes (6);
            server.serve ("/files/Glintscope.zip", 200, archive);

            // With no digest given, the SHA-256 of the served archive is used, so the install
            // passes its checksum. A 64-zero digest makes it fail.
            if (digest.isEmpty())
                digest = juce::SHA256 (archive.data(), archive.size()).toHexString();

            serveManifest ("glintscope", version, R"("url": ")" + server.url ("/files/Glintscope.zip")
                                                      + R"(", "sha256": ")" + digest.toStdString() + "\"");
        }

        void start (bool inWindow = true)
        {
            main = std::make_unique<MainComponent>();

            // The layout test passes false and sizes the component itself, with no window.
            if (inWindow)
            {
                window = std::make_unique<juce::DocumentWindow> ("Rackhold test", Theme::background(), 0, true);
                window->setUsingNativeTitleBar (false);
                window->setContentNonOwned (main.get(), true);
                window->setVisible (true);
            }

            ASSERT_TRUE (runLoopUntil ([this] { return ! anyChecking(); }));
        }

        bool anyChecking() const
        {
            for (auto* p : main->getProducts())
                if (p->checking)
                    return true;
            return false;
        }

        // Index 1 follows the manager at index 0.
        ProductModel& glintscope() const { return *main->getProducts()[1]; }

        /** Presses and releases the mouse over a sidebar row, as a user selects it. */
        void selectRow (int index)
        {
            // Presses and releases at the centre of the row's bounds, in the sidebar's own
            // coordinates.
            auto& sidebar = *main->getSidebarView();
            const auto at = sidebar.getRowBounds (index).getCentre().toFloat();
            sidebar.mouseDown (rackhold::test::mouseAt (sidebar, at, at));
            sidebar.mouseUp (rackhold::test::mouseAt (sidebar, at, at));
        }

        void snapshotBothThemes (const juce::String& name)
        {
            for (auto mode : { Theme::ThemeMode::light, Theme::ThemeMode::dark })
            {
                // Leaves the theme in dark mode after the snapshots.
                Theme::setMode (mode);
                rackhold::test::renderComponent (*main, name + "-" + Theme::modeToString (mode));
            }
        }

        std::string archive;
        std::unique_ptr<MainComponent> main;
        std::unique_ptr<juce::DocumentWindow> window;
    };
}

TEST_F (MainComponentTest, LaysOutSidebarToolbarAndPageAtDefaultAndMinimumSize)
{
    serveGlintscope ("1.4.0");
    start (false);

    struct Case { int width, height; };
    // The sidebar is 232 wide and the toolbar 36, and the page takes the rest from 268. Each pass
    // ends with the sidebar shown again, so the second size starts from the same state.
    for (const auto& c : { Case { 940, 640 }, Case { 820, 520 } })
    {
        main->setSize (c.width, c.height);
        EXPECT_EQ (main->getSidebarView()->getBounds(), juce::Rectangle<int> (0, 0, 232, c.height));
        EXPECT_EQ (main->getToolbar().getBounds(), juce::Rectangle<int> (232, 0, 36, c.height));
        EXPECT_EQ (main->getUpdatesView()->getBounds(), juce::Rectangle<int> (268, 0, c.width - 268, c.height));

        main->setSidebarVisible (false);
        EXPECT_FALSE (main->getSidebarView()->isVisible());
        EXPECT_EQ (main->getSidebarButton()->getTooltip(), "Show the product list");
        EXPECT_FALSE (main->getSidebarButton()->getToggleState());
        EXPECT_EQ (main->getToolbar().getBounds(), juce::Rectangle<int> (0, 0, 36, c.height));
        EXPECT_EQ (main->getUpdatesView()->getBounds(), juce::Rectangle<int> (36, 0, c.width - 36, c.height));

        rackhold::test::clickAndWait (*main->getSidebarButton());
        EXPECT_TRUE (main->isSidebarVisible());
        EXPECT_EQ (main->getSidebarButton()->getTooltip(), "Hide the product list");
        EXPECT_EQ (main->getUpdatesView()->getBounds().getX(), 268);
    }

    EXPECT_EQ (main->getAppearanceButton()->getName(), "Appearance");
    EXPECT_EQ (main->getAppearanceButton()->getTooltip(), "Light, dark, or follow the system");
    EXPECT_EQ (main->getProducts()[0]->id, "manager");
    EXPECT_EQ (main->getProducts()[0]->runningVersion, "0.2.2");
}

TEST_F (MainComponentTest, InstallsGlintscopeThroughTheWindow)
{
    serveGlintscope ("1.4.0");
    start();
    EXPECT_EQ (glintscope().getStatusText(), "Not installed: 1.4.0");
    snapshotBothThemes ("main-window-updates");

    // Row 2 is the plug-in product. Its detail page replaces the updates view at 268, 672 wide in
    // the 940-wide window.
    selectRow (2);  // "Updates", Rackhold, Glintscope
    auto* detail = main->getDetailView();
    ASSERT_NE (detail, nullptr);
    EXPECT_EQ (&detail->getModel(), &glintscope());
    EXPECT_FALSE (main->getUpdatesView()->isVisible());
    EXPECT_EQ (detail->getBounds(), juce::Rectangle<int> (268, 0, 672, 640));

    // A second press before the first job reports must not start a second job.
    detail->getActionButton().triggerClick();
    detail->getActionButton().triggerClick();

    // The install is real: download, check and unpack, hence the 30000 limit. A single archive hit
    // afterwards shows the double press started one job.
    ASSERT_TRUE (runLoopUntil ([this] { return glintscope().getStatusText() == "Up to date: 1.4.0"; }, 30000))
        << glintscope().getStatusText();
    EXPECT_EQ (glintscope().getActionText(), "Reinstall");
    EXPECT_EQ (detail->getActionButton().getButtonText(), "Reinstall");
    EXPECT_TRUE (getVst3Folders().getFirst().getChildFile ("Glintscope.vst3/Contents/x86_64-linux/Glintscope.so").existsAsFile());
    EXPECT_EQ (server.hits ("/files/Glintscope.zip"), 1);
    snapshotBothThemes ("main-window-installed");

    // Going back to the updates row destroys the detail page.
    selectRow (0);
    EXPECT_EQ (main->getDetailView(), nullptr);
    EXPECT_TRUE (main->getUpdatesView()->isVisible());
}

TEST_F (MainComponentTest, AFailedInstallSaysWhyUntilTheNextCheck)
{
    // 64 zeros never match the archive's SHA-256, so the install fails its checksum and nothing is
    // installed.
    serveGlintscope ("1.4.0", juce::String::repeatedString ("0", 64));
    start();

    selectRow (2);
    main->getDetailView()->getActionButton().triggerClick();

    const juce::String failure = "Checksum mismatch - the download may be corrupt or tampered with.";
    ASSERT_TRUE (runLoopUntil ([this] { return ! glintscope().busy && glintscope().installFailure.isNotEmpty(); }, 30000));
    EXPECT_EQ (glintscope().getStatusText(), failure);
    EXPECT_EQ (main->getDetailView()->getStatusLabel().getText(), failure);
    EXPECT_FALSE (getVst3Folders().getFirst().getChildFile ("Glintscope.vst3").exists());

    // A new check replaces the failure message with the plain status.
    main->checkForUpdates (true);
    ASSERT_TRUE (runLoopUntil ([this] { return ! anyChecking(); }));
    EXPECT_EQ (glintscope().getStatusText(), "Not installed: 1.4.0");
}

TEST_F (MainComponentTest, AnUnreachableFeedIsReportedAsSuch)
{
    // Points the feed at a loopback port reported as closed, so every product's check fails to
    // connect. The summary then counts both products.
    env.set ("CVN_FEED_URL", "http://127.0.0.1:" + std::to_string (rackhold::test::LoopbackServer::closedPort()));
    start();

    for (auto* p : main->getProducts())
        EXPECT_EQ (p->getStatusText(), "Could not contact the update server");

    EXPECT_EQ (main->getUpdatesView()->getSummaryLabel().getText(), "2 products could not be checked.");
    snapshotBothThemes ("main-window-unreachable");
}
