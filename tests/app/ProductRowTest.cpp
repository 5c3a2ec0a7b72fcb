/*
 * Tests ProductRow against ProductModel. They cover the texts and button state the row shows for
 * each model state, the disabled button while a feed check runs, the onAction callback, the layout
 * at two page widths, and the card painted under the application's look-and-feel in both theme
 * modes. The fixture's self model is the program at 0.2.2. The release helper builds an update
 * record whose current version is set explicitly.
 */
#include <gtest/gtest.h>
#include "app/AppStyle.h"
#include "app/ProductIcon.h"
#include "app/ProductRow.h"
#include "ProductStates.h"
#include "ViewPixels.h"

using manager::ProductModel;
using manager::ProductRow;
using rackhold::test::coloursNear;
using rackhold::test::releaseRecord;

namespace
{
    class ProductRowTest : public rackhold::test::ProductViewFixture
    {
    protected:
        void SetUp() override
        {
            ProductViewFixture::SetUp();
            // Dark mode is the starting point for the paint test, which then switches to light.
            Theme::setMode (Theme::ThemeMode::dark);
        }

        /** The program itself: always installed, running 0.2.2. */
        ProductModel self { "manager", "Rackhold", "", "0.2.2" };
    };

    // Starts from the shared releaseRecord and overwrites only the current version; an empty
    // current version gives the not-installed text.
    cvn::UpdateInfo release (const juce::String& latest, const juce::String& current, bool update)
    {
        auto info = releaseRecord (latest, update);
        info.currentVersion = current;
        return info;
    }
}

TEST_F (ProductRowTest, ShowsTheModelsTextsPerState)
{
    auto plugin = makeModel ("glintscope", "Glintscope");  // its bundle is not installed here

    struct Case
    {
        ProductModel* model;
        std::function<void()> apply;
        const char* status;
        const char* action;
        bool enabled;
    };

    // The cases run in order on two shared rows, so each one starts from the state the previous
    // one left. The clearProgress case expects "Couldn't reach the feed" because the empty record
    // set two cases earlier is still the latest.
    const Case cases[] = {
        { &self, [&] { self.setLatest (release ("0.3.0", "0.2.2", true)); }, "Update available: 0.3.0", "Update", true },
        { &self, [&] { self.setLatest (release ("0.2.2", "0.2.2", false)); }, "Up to date: 0.2.2", "Reinstall", true },
        { &self, [&] { self.setLatest (rackhold::test::failedRecord ("The feed answered with status 503.")); },
          "The feed answered with status 503.", "Reinstall", true },
        { &self, [&] { self.setLatest ({}); }, "Couldn't reach the feed", "Reinstall", true },
        { &self, [&] { self.setProgress ("Downloading... 40%"); }, "Downloading... 40%", "Working...", false },
        { &self, [&] { self.clearProgress(); }, "Couldn't reach the feed", "Reinstall", true },
        { plugin.get(), [&] { plugin->setLatest (release ("1.4.0", "", true)); }, "Not installed: 1.4.0", "Install", true },
    };

    ProductRow selfRow (self), pluginRow (*plugin);

    for (const auto& c : cases)
    {
        c.apply();  // the model notifies; the row re-reads it at once
        // Each model has its own row, chosen by comparing the model's address.
        auto& row = c.model == &self ? selfRow : pluginRow;

        EXPECT_EQ (row.getNameLabel().getText(), c.model->name);
        EXPECT_EQ (row.getStatusLabel().getText(), c.status);
        EXPECT_EQ (row.getActionButton().getButtonText(), c.action) << c.status;
        EXPECT_EQ (row.getActionButton().isEnabled(), c.enabled) << c.status;
    }
}

TEST_F (ProductRowTest, ButtonIsDisabledWhileTheFeedIsChecked)
{
    // A manifest is served first, so the check started below has something to answer with.
    serveManifest ("glintscope", "1.4.0");
    auto plugin = makeModel ("glintscope", "Glintscope");
    ProductRow row (*plugin);

    plugin->checkForUpdate (true);
    EXPECT_EQ (row.getStatusLabel().getText(), "Checking...");
    EXPECT_FALSE (row.getActionButton().isEnabled());

    // Polls the message loop until the check has finished, then expects the answered state with
    // the button enabled again.
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return ! plugin->checking; }));
    EXPECT_EQ (row.getStatusLabel().getText(), "Not installed: 1.4.0");
    EXPECT_EQ (row.getActionButton().getButtonText(), "Install");
    EXPECT_TRUE (row.getActionButton().isEnabled());
}

TEST_F (ProductRowTest, ActionButtonReportsTheRowsModel)
{
    ProductRow row (self);
    row.setSize (616, 74);

    row.getActionButton().triggerClick();  // nobody listens yet: nothing to call
    ProductModel* reported = nullptr;
    row.onAction = [&] (ProductModel& m) { reported = &m; };
    row.getActionButton().triggerClick();

    // The report is awaited on the message loop, for up to 5000, rather than being required at
    // once.
    ASSERT_TRUE (rackhold::test::runLoopUntil ([&] { return reported != nullptr; }, 5000));
    EXPECT_EQ (reported, &self);
}

TEST_F (ProductRowTest, LayoutAtTheDefaultAndMinimumPageWidths)
{
    ProductRow row (self);

    // The updates view gives each row the page width less 56 and a height of 74: 616 in the
    // 940-pixel window, 496 in the 820-pixel one.
    struct Case { int width; juce::Rectangle<int> button, name, status; };
    // At 616 the button spans 484 to 604 and the texts span 58 to 470. At 496 the button spans 364
    // to 484 and the texts span 58 to 350. In both cases the button ends 12 from the right edge
    // and the texts stop 14 before the button. The icon box stays at the same place and size.
    const Case cases[] = { { 616, { 484, 21, 120, 32 }, { 58, 10, 412, 20 }, { 58, 32, 412, 32 } },
                           { 496, { 364, 21, 120, 32 }, { 58, 10, 292, 20 }, { 58, 32, 292, 32 } } };

    for (const auto& c : cases)
    {
        row.setSize (c.width, 74);
        EXPECT_EQ (row.getActionButton().getBounds(), c.button);
        EXPECT_EQ (row.getNameLabel().getBounds(), c.name);
        EXPECT_EQ (row.getStatusLabel().getBounds(), c.status);
        EXPECT_EQ (row.getIconArea(), juce::Rectangle<int> (12, 20, 34, 34));
    }

    EXPECT_EQ (row.getNameLabel().getFont().getHeight(), 15.0f);
    EXPECT_TRUE (row.getNameLabel().getFont().isBold());
    EXPECT_EQ (row.getStatusLabel().getFont().getHeight(), 12.0f);
    EXPECT_FALSE (row.getStatusLabel().getFont().isBold());
    EXPECT_EQ (row.getNameLabel().getJustificationType(), juce::Justification::centredLeft);
}

TEST_F (ProductRowTest, PaintsACardWithTheProductIconAndFollowsTheTheme)
{
    manager::AppStyle style;
    const rackhold::test::ScopedDefaultLookAndFeel drawnAsTheApplication (style);
    self.setLatest (release ("0.3.0", "0.2.2", true));
    ProductRow row (self);
    row.setSize (616, 74);

    // The corner pixel is transparent because the card is rounded; a point near the top edge shows
    // the card's surface colour.
    const auto dark = rackhold::test::renderComponent (row, "product_row_dark");
    EXPECT_EQ (dark.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_TRUE (coloursNear (dark.getPixelAt (300, 3), Theme::surface (0.65f)));
    // The icon sits in its box: the program's picture, stretched from 256 to 34 pixels (its
    // lit middle unit lands left of the box's centre).
    EXPECT_TRUE (coloursNear (dark.getPixelAt (22, 35), manager::getAppIcon().getPixelAt (78, 110), 40));
    // The icon box's own corner matches a pixel of bare card, so the icon is clipped to its
    // rounded square.
    EXPECT_EQ (dark.getPixelAt (12, 20), dark.getPixelAt (6, 20));  // outside the rounded corner: card only
    EXPECT_EQ (row.getNameLabel().findColour (juce::Label::textColourId), Theme::textPrimary());

    // After the switch, the label colours must be re-read from the light theme, and the card must
    // repaint in the light surface colour.
    Theme::setMode (Theme::ThemeMode::light);
    EXPECT_EQ (row.getNameLabel().findColour (juce::Label::textColourId), Theme::textPrimary());
    EXPECT_EQ (row.getStatusLabel().findColour (juce::Label::textColourId), Theme::textSecondary());
    const auto light = rackhold::test::renderComponent (row, "product_row_light");
    EXPECT_TRUE (coloursNear (light.getPixelAt (300, 3), Theme::surface (0.65f)));
}
