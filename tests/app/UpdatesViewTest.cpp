/*
 * Tests the updates page built over a list of product models. It checks the summary, the detail
 * line, the check button's state and which product rows show for each mix of model states. It also
 * covers layout at the default and minimum page sizes, how rows shrink when height runs out,
 * callbacks, real checks against the loopback feed, theme colours, and how an install failure
 * reason fits a row's status label. Most tests push states through applyState, which announces
 * each change synchronously, so the view can be read at once; only the feed test waits on the
 * message loop.
 */
#include <gtest/gtest.h>
#include "app/AppStyle.h"
#include "app/UpdatesView.h"
#include "ProductStates.h"
#include "ViewPixels.h"

using manager::ProductModel;
using manager::UpdatesView;
using rackhold::test::ProductState;
using rackhold::test::applyState;
using rackhold::test::runLoopUntil;

namespace
{
    using namespace rackhold::test;
    // The page sizes beside the sidebar and tool bar are 940 - 232 - 36 = 672 by 640 at the start
    // and 820 - 268 = 552 by 520 at the minimum.
    constexpr int defaultWidth = defaultPageWidth, defaultHeight = defaultPageHeight;
    constexpr int minimumWidth = minimumPageWidth, minimumHeight = minimumPageHeight;

    class UpdatesViewTest : public rackhold::test::ProductViewFixture
    {
    protected:
        // Creates models product0, product1 and so on, named Product 0 and onward; the owned array
        // keeps them alive and pointers is what the view receives. Call it once per test, because
        // a second call would add the earlier models to pointers again.
        void makeModels (int count)
        {
            for (int i = 0; i < count; ++i)
                models.add (makeModel ("product" + juce::String (i), "Product " + juce::String (i)));

            for (auto* m : models)
                pointers.add (m);
        }

        // Collects the bounds of visible rows in row order; hidden rows leave no entry, so an
        // index in the result is not a model index.
        std::vector<juce::Rectangle<int>> visibleRowBounds (const UpdatesView& view) const
        {
            std::vector<juce::Rectangle<int>> result;
            for (auto* row : view.getRows())
                if (row->isVisible())
                    result.push_back (row->getBounds());
            return result;
        }


        // These are fixture members, so the models outlive each view that a test creates as a
        // local.
        juce::OwnedArray<ProductModel> models;
        juce::Array<ProductModel*> pointers;
    };
}

TEST_F (UpdatesViewTest, TextsFollowTheModels)
{
    struct Case
    {
        const char* name;
        std::vector<ProductState> states;
        const char* summary;
        const char* detail;   // nullptr: hidden
        bool checking;
        // Indexes of the rows expected to be visible, by model position.
        std::vector<int> rows;
    };

    const auto checking = ProductState::checkingFirst(), upToDate = ProductState::upToDate();
    const auto update = ProductState::withUpdate(), failed = ProductState::failed();
    const auto installing = ProductState::installing();

    // The cases run in order on one view, so each also checks the step from the state the previous
    // case left. Together they give the rules. Any running check puts the summary on checking and
    // disables the button. Otherwise known updates are counted first, then failed checks, in the
    // singular for one. The detail line shows only while checking with no update known, or when
    // everything is up to date. A row shows for a known update or a running job, never for a
    // failed check.
    const std::vector<Case> cases {
        { "first checks running", { checking, checking, checking },
          "Checking the release feed...", "Checking for updates...", true, {} },
        { "all up to date", { upToDate, upToDate, upToDate },
          "Everything is up to date.", "You're all set - nothing needs updating right now.", false, {} },
        { "one update", { upToDate, update, upToDate },
          "1 product has an update available.", nullptr, false, { 1 } },
        { "two updates", { update, upToDate, update },
          "2 products have updates available.", nullptr, false, { 0, 2 } },
        { "a check still running while an update is known", { update, checking, upToDate },
          "Checking the release feed...", nullptr, true, { 0 } },
        { "a job keeps its row without an update", { upToDate, installing, upToDate },
          "Everything is up to date.", "You're all set - nothing needs updating right now.", false, { 1 } },
        { "a failed check has no row", { failed, update, upToDate },
          "1 product has an update available.", nullptr, false, { 1 } },
        // Failed checks are not reported as success.
        { "one failed check", { failed, upToDate, upToDate },
          "1 product could not be checked.", nullptr, false, {} },
        { "every check failed", { failed, failed, failed },
          "3 products could not be checked.", nullptr, false, {} },
        { "a failed product while others still check", { failed, checking, upToDate },
          "Checking the release feed...", "Checking for updates...", true, {} },
    };

    makeModels (3);
    UpdatesView view (pointers);
    view.setSize (defaultWidth, defaultHeight);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Each applyState sends its change message synchronously, so the view has seen all three
        // states before the checks below.
        for (int i = 0; i < 3; ++i)
            applyState (*models[i], c.states[(size_t) i]);

        EXPECT_EQ (view.getSummaryLabel().getText(), c.summary);
        EXPECT_EQ (view.getDetailLabel().isVisible(), c.detail != nullptr);
        if (c.detail != nullptr)
        {
            EXPECT_EQ (view.getDetailLabel().getText(), c.detail);
        }
        // The button carries the checking label and is disabled exactly while the case expects a
        // check to be running.
        EXPECT_EQ (view.getCheckButton().getButtonText(), c.checking ? "Checking..." : "Check for Updates");
        EXPECT_EQ (view.getCheckButton().isEnabled(), ! c.checking);

        std::vector<int> shown;
        for (int i = 0; i < view.getRows().size(); ++i)
            if (view.getRows()[i]->isVisible())
                shown.push_back (i);
        EXPECT_EQ (shown, c.rows);
    }

    // The title stays the same in every state.
    EXPECT_EQ (view.getTitleLabel().getText(), "Updates");
}

TEST_F (UpdatesViewTest, DetailLineReassuresOnlyWhenNothingNeedsUpdating)
{
    makeModels (2);
    UpdatesView view (pointers);
    view.setSize (defaultWidth, defaultHeight);

    applyState (*models[0], ProductState::upToDate());
    applyState (*models[1], ProductState::upToDate());
    EXPECT_EQ (view.getDetailLabel().getText(), "You're all set - nothing needs updating right now.");

    // With an update known the line is hidden and never claims that all is set.
    applyState (*models[1], ProductState::withUpdate());
    EXPECT_FALSE (view.getDetailLabel().isVisible());
    // Once hidden, the line holds the checking text rather than the reassurance, so even its text
    // never claims everything is set while an update is known.
    EXPECT_EQ (view.getDetailLabel().getText(), "Checking for updates...");
}

TEST_F (UpdatesViewTest, LayoutAtDefaultAndMinimumSize)
{
    makeModels (3);
    UpdatesView view (pointers);

    applyState (*models[0], ProductState::upToDate());
    applyState (*models[1], ProductState::upToDate());
    applyState (*models[2], ProductState::upToDate());

    view.setSize (defaultWidth, defaultHeight);
    // At 672 wide the button's right edge is 464 + 180 = 644, which is 28 in from the right. The
    // title runs from 28 to 448, stopping 16 short of the button, and the summary spans 672 - 56 =
    // 616.
    EXPECT_EQ (view.getCheckButton().getBounds(), juce::Rectangle<int> (464, 24, 180, 34));
    EXPECT_EQ (view.getTitleLabel().getBounds(), juce::Rectangle<int> (28, 24, 420, 34));
    EXPECT_EQ (view.getSummaryLabel().getBounds(), juce::Rectangle<int> (28, 64, 616, 20));
    EXPECT_EQ (view.getDetailLabel().getBounds(), juce::Rectangle<int> (28, 108, 616, 40));
    // Justification flags 12 are horizontallyCentred (4) plus top (8), that is centredTop.
    EXPECT_EQ (view.getDetailLabel().getJustificationType().getFlags(), 12);
    EXPECT_FLOAT_EQ (view.getTitleLabel().getFont().getHeight(), 24.0f);
    EXPECT_TRUE (view.getTitleLabel().getFont().isBold());
    EXPECT_FLOAT_EQ (view.getSummaryLabel().getFont().getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (view.getDetailLabel().getFont().getHeight(), 13.0f);

    applyState (*models[0], ProductState::withUpdate());
    applyState (*models[2], ProductState::withUpdate());
    // Only models 0 and 2 have updates, and their rows take the first two slots: 74 high and 84
    // apart from y = 102. Model 1's hidden row leaves no gap.
    EXPECT_EQ (visibleRowBounds (view), (std::vector<juce::Rectangle<int>> { { 28, 102, 616, 74 }, { 28, 186, 616, 74 } }));
    rackhold::test::renderComponent (view, "updates-view-default");

    // At 552 wide the same margins give button x = 552 - 28 - 180 = 344, title width 344 - 16 - 28
    // = 300 and row width 552 - 56 = 496. Vertical positions do not change.
    view.setSize (minimumWidth, minimumHeight);
    EXPECT_EQ (view.getCheckButton().getBounds(), juce::Rectangle<int> (344, 24, 180, 34));
    EXPECT_EQ (view.getTitleLabel().getBounds(), juce::Rectangle<int> (28, 24, 300, 34));
    EXPECT_EQ (view.getSummaryLabel().getBounds(), juce::Rectangle<int> (28, 64, 496, 20));
    EXPECT_EQ (visibleRowBounds (view), (std::vector<juce::Rectangle<int>> { { 28, 102, 496, 74 }, { 28, 186, 496, 74 } }));
    rackhold::test::renderComponent (view, "updates-view-minimum");
}

TEST_F (UpdatesViewTest, RowsThatDoNotFitShrinkToNothing)
{
    makeModels (4);
    UpdatesView view (pointers);
    view.setSize (minimumWidth, 300);

    // All four rows are visible and stacked at the 84 pitch, with slots starting at 102, 186, 270
    // and 354. The third row is cut at the area's end to 276 - 270 = 6 pixels. The fourth moves up
    // to 276 with height 0 and still counts as visible.
    for (auto* m : models)
        applyState (*m, ProductState::withUpdate());

    // The area ends at 300 - 24 = 276.
    EXPECT_EQ (visibleRowBounds (view), (std::vector<juce::Rectangle<int>> {
                   { 28, 102, 496, 74 }, { 28, 186, 496, 74 }, { 28, 270, 496, 6 }, { 28, 276, 496, 0 } }));
}

TEST_F (UpdatesViewTest, ButtonsReportToTheOwner)
{
    makeModels (2);
    UpdatesView view (pointers);
    view.setSize (defaultWidth, defaultHeight);
    applyState (*models[0], ProductState::upToDate());
    applyState (*models[1], ProductState::withUpdate());

    clickAndWait (view.getCheckButton());   // no callback set yet: nothing happens

    int checks = 0;
    ProductModel* acted = nullptr;
    view.onCheckAll = [&] { ++checks; };
    view.onAction = [&] (ProductModel& m) { acted = &m; };

    clickAndWait (view.getCheckButton());
    EXPECT_EQ (checks, 1);

    // Rows are indexed by model, so row 1 belongs to models[1], the model with the update, and its
    // action button passes that model to onAction.
    clickAndWait (view.getRows()[1]->getActionButton());
    EXPECT_EQ (acted, models[1]);
}

TEST_F (UpdatesViewTest, FollowsRealChecksAndTheTheme)
{
    // product0's feed offers 3.0.0 and product1's feed answers 500, so one check succeeds and the
    // other fails.
    serveManifest ("product0", "3.0.0");
    server.serve ("/feed/product1/update.json", 500, "down");

    makeModels (2);
    UpdatesView view (pointers);
    view.setSize (defaultWidth, defaultHeight);

    for (auto* m : models)
        m->checkForUpdate (true);

    // This is read straight after both checks start: the view already reports checking before any
    // reply arrives.
    EXPECT_EQ (view.getSummaryLabel().getText(), "Checking the release feed...");
    // Replies arrive through the message loop, so the loop runs until neither model is checking.
    ASSERT_TRUE (runLoopUntil ([&] { return ! models[0]->checking && ! models[1]->checking; }));

    // product0 is not installed, so its release is an update; product1's check failed.
    EXPECT_EQ (view.getSummaryLabel().getText(), "1 product has an update available.");
    EXPECT_TRUE (view.getRows()[0]->isVisible());
    EXPECT_FALSE (view.getRows()[1]->isVisible());

    // product0's feed now fails as well. With both checks failed and none running, the summary
    // counts 2 failures and the detail line stays hidden.
    server.serve ("/feed/product0/update.json", 500, "down");
    checkAndWait (*models[0]);
    EXPECT_EQ (view.getSummaryLabel().getText(), "2 products could not be checked.");
    EXPECT_FALSE (view.getDetailLabel().isVisible());

    // Switching to dark and then to light ensures a change to light is announced whatever mode the
    // fixture left, and the label colours must then follow the light theme.
    Theme::setMode (Theme::ThemeMode::dark);
    Theme::setMode (Theme::ThemeMode::light);
    EXPECT_EQ (view.getTitleLabel().findColour (juce::Label::textColourId), Theme::textPrimary());
    EXPECT_EQ (view.getSummaryLabel().findColour (juce::Label::textColourId), Theme::textSecondary());
    EXPECT_EQ (view.getDetailLabel().findColour (juce::Label::textColourId), Theme::textSecondary());
    rackhold::test::renderComponent (view, "updates-view-light-failed");
}

TEST_F (UpdatesViewTest, AFailedInstallsReasonReadsWholeInItsRow)
{
    // The app's look and feel is the default for this test, so the status label is measured and
    // drawn as it is in the program.
    manager::AppStyle style;
    const ScopedDefaultLookAndFeel lookAndFeel (style);

    makeModels (2);
    UpdatesView view (pointers);
    applyState (*models[0], ProductState::withUpdate());
    applyState (*models[1], ProductState::withUpdate());

    // Both models have updates, so row 0 is visible, and a failed install must keep it visible.
    auto& row = *view.getRows()[0];
    auto& status = row.getStatusLabel();

    struct Case
    {
        int width, height;
        juce::String reason, name;
        int lines;   // what it takes at the status font; 0: more than the label holds
    };

    // The row's status line has room for two lines below the name. What needs more (a long
    // folder path) is cut with an ellipsis, still at its own font, and the tooltip carries it.
    const Case cases[] = {
        { defaultWidth, defaultHeight, InstallFailure::extract, "extract", 1 },
        { defaultWidth, defaultHeight, InstallFailure::checksum, "checksum", 1 },
        { defaultWidth, defaultHeight, InstallFailure::inUse, "in-use", 2 },
        { defaultWidth, defaultHeight, InstallFailure::copy, "copy", 2 },
        { minimumWidth, minimumHeight, InstallFailure::httpError, "download", 1 },
        { minimumWidth, minimumHeight, InstallFailure::checksum, "checksum", 2 },
        { minimumWidth, minimumHeight, InstallFailure::onlyAudioUnits, "only-audio-units", 2 },
        { minimumWidth, minimumHeight, InstallFailure::copy, "copy", 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reason + " at " + juce::String (c.width));
        // The view is sized first. Then model 0's install is finished with a failed result that
        // carries the case's reason.
        view.setSize (c.width, c.height);
        models[0]->finishInstall ({ false, c.reason, {} });

        EXPECT_TRUE (row.isVisible());
        EXPECT_TRUE (showsUnnarrowedWithTooltip (status, c.reason));

        // It stays in the row's layout: below the name, clear of the button, inside the card.
        EXPECT_GE (status.getY(), row.getNameLabel().getBottom());
        EXPECT_LE (status.getRight(), row.getActionButton().getX());
        EXPECT_LE (status.getBottom(), row.getHeight());

        // Laid out at its font in the label's text area, the reason takes the expected lines.
        const auto area = labelTextArea (status);
        // The expected count depends on width. The checksum reason fits one line at 672 but wraps
        // to two at 552, and the copy reason needs more than two lines at 552, which gives 0.
        EXPECT_EQ (linesHeldWhole (status), c.lines);

        // The text is centred in the label's height: one line keeps to half a font height
        // about the middle, and ink below that is a second line.
        const auto image = rackhold::test::renderComponent (view, "updates-view-install-failed-"
                                                                  + juce::String (c.width + 232 + 36) + "-" + c.name);
        // Status bounds are relative to the row, so adding the row's position puts them in the
        // view's coordinates, which the rendered image uses. The image name carries the window
        // width, c.width + 268, which is 940 or 820.
        const auto label = status.getBounds() + row.getPosition();
        // A single centred line ends half a font height, rounded, below the area's centre. The
        // probe region starts one pixel below that and runs to the bottom of the text area.
        const auto oneLineBottom = label.getY() + area.getCentreY() + juce::roundToInt (status.getFont().getHeight() / 2) + 1;
        const auto secondLineInk = countInk (image, { label.getX() + area.getX(), oneLineBottom,
                                                      area.getWidth(), label.getY() + area.getBottom() - oneLineBottom },
                                             label.getX());

        if (c.lines == 1)
            EXPECT_EQ (secondLineInk, 0);
        else
            EXPECT_GT (secondLineInk, 20);

        // Nothing spills into the gap before the button.
        EXPECT_EQ (countInk (image, { label.getRight(), label.getY(), row.getActionButton().getX() - status.getRight(),
                                      label.getHeight() },
                            label.getX()),
                   0);
    }
}
