/*
 * Tests the sidebar that lists an Updates page followed by one row per product model. It covers
 * the items and the starting selection, row geometry, which mouse releases select a row, the
 * update count and its badge, the painted selection marker, and when the sidebar repaints. Clicks
 * go straight to mouseDown and mouseUp as synthetic events, so the press and release points can
 * differ. The onSelect callback records each id the sidebar reports, which lets tests tell a
 * selection the user makes from one the owner sets.
 */
#include <gtest/gtest.h>
#include "app/SidebarView.h"
#include "kit/SyntheticMouse.h"
#include "ProductStates.h"
#include "ViewPixels.h"

using manager::ProductModel;
using manager::SidebarView;
using rackhold::test::coloursNear;
using rackhold::test::mouseAt;
using rackhold::test::releaseRecord;

namespace
{
    class SidebarViewTest : public rackhold::test::ProductViewFixture
    {
    protected:
        void SetUp() override
        {
            ProductViewFixture::SetUp();
            // Dark mode is set after the base fixture's setup so every test starts from the same
            // theme. It also gives RepaintsOnModelAndThemeChanges a real change to make when it
            // switches to light.
            Theme::setMode (Theme::ThemeMode::dark);
            // 232 is the sidebar width that the page-size constants subtract, and 640 is the
            // window's start height.
            sidebar.setSize (232, 640);
            // Only selections the sidebar reports itself land here; a setSelectedId call from the
            // owner must leave this list untouched.
            sidebar.onSelect = [this] (const juce::String& id) { selections.add (id); };
        }

        /** Press at one point and release at another, as the framework delivers it. */
        void click (juce::Point<float> release, juce::Point<float> press)
        {
            // Press and release arrive as separate events with their own points; the tests below
            // show that the row under the release decides the selection, not the row under the
            // press.
            sidebar.mouseDown (mouseAt (sidebar, press));
            sidebar.mouseUp (mouseAt (sidebar, release, press));
        }

        void click (juce::Point<float> at) { click (at, at); }

        ProductModel self { "manager", "Rackhold", "", "0.2.2" };
        ProductModel plugin { "glintscope", "Glintscope", "Glintscope", "" };
        // Declared after both models, so they exist when the sidebar takes their addresses and
        // they outlive it at teardown; its item order follows this array.
        SidebarView sidebar { juce::Array<ProductModel*> { &self, &plugin } };
        juce::StringArray selections;
    };
}

TEST_F (SidebarViewTest, ListsTheUpdatesPageThenEveryProduct)
{
    const auto& items = sidebar.getItems();
    // One fixed Updates item plus one item per model: 1 + 2 = 3. Only the Updates item carries no
    // model.
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].id, "updates");
    EXPECT_EQ (items[0].label, "Updates");
    EXPECT_EQ (items[0].model, nullptr);
    EXPECT_EQ (items[1].id, "manager");
    EXPECT_EQ (items[1].label, "Rackhold");
    EXPECT_EQ (items[1].model, &self);
    EXPECT_EQ (items[2].id, "glintscope");
    EXPECT_EQ (items[2].label, "Glintscope");
    // Nothing has been clicked yet, so the Updates page is the starting selection.
    EXPECT_EQ (sidebar.getSelectedId(), "updates");
}

TEST_F (SidebarViewTest, RowBoundsAtDefaultAndMinimumHeightAndWhenNarrow)
{
    for (int height : { 640, 520 })
    {
        sidebar.setSize (232, height);
        // Rows sit 10 pixels in from each side (232 - 20 = 212 wide), are 44 high and start 46
        // apart from y = 12, so row 2 starts at 12 + 2 * 46 = 104; the sidebar's height does not
        // move them.
        EXPECT_EQ (sidebar.getRowBounds (0), juce::Rectangle<int> (10, 12, 212, 44));
        EXPECT_EQ (sidebar.getRowBounds (1), juce::Rectangle<int> (10, 58, 212, 44));
        EXPECT_EQ (sidebar.getRowBounds (2), juce::Rectangle<int> (10, 104, 212, 44));
    }

    sidebar.setSize (15, 640);
    // At a width of 15 the row width would be 15 - 20, which is negative, and it is held at 0.
    EXPECT_EQ (sidebar.getRowBounds (1), juce::Rectangle<int> (10, 58, 0, 44));
    // x = 10 is row 1's left edge and y = 70 lies inside its height, yet a zero-width row contains
    // no point, so nothing is selected.
    click ({ 10.0f, 70.0f });
    EXPECT_TRUE (selections.isEmpty());
    EXPECT_EQ (sidebar.getSelectedId(), "updates");
}

TEST_F (SidebarViewTest, ReleaseOverAnotherRowSelectsIt)
{
    click ({ 100.0f, 80.0f });  // the program's row
    // Row 1 spans y 58 to 102, so y = 80 selects the program's row and reports it once.
    EXPECT_EQ (selections, juce::StringArray ("manager"));
    EXPECT_EQ (sidebar.getSelectedId(), "manager");

    click ({ 100.0f, 80.0f });  // the selected row again: nothing to report
    EXPECT_EQ (selections.size(), 1);

    click ({ 100.0f, 120.0f }, { 100.0f, 30.0f });  // pressed on "Updates", released on the plug-in
    EXPECT_EQ (selections, juce::StringArray ("manager", "glintscope"));
    EXPECT_EQ (sidebar.getSelectedId(), "glintscope");

    // Going back to the Updates page is reported like any other row and becomes the third entry.
    click ({ 100.0f, 30.0f });
    EXPECT_EQ (selections[2], "updates");
}

TEST_F (SidebarViewTest, ReleaseOutsideEveryRowSelectsNothing)
{
    // Each miss is pressed inside row 1 at y = 80 and released outside every row, which shows that
    // a press alone never selects. Rows end at y 56, 102 and 148 and span x 10 to 222.
    const juce::Point<float> misses[] = { { 100.0f, 57.0f },   // the gap below the first row
                                          { 100.0f, 102.5f },  // the gap below the second
                                          { 100.0f, 160.0f },  // below the last row
                                          { 5.0f, 80.0f },     // left of the rows
                                          { 225.0f, 80.0f } }; // right of them

    for (auto p : misses)
        click (p, { 100.0f, 80.0f });

    EXPECT_TRUE (selections.isEmpty());
    EXPECT_EQ (sidebar.getSelectedId(), "updates");

    click ({ 100.0f, 56.0f - 0.01f });  // the last pixel row of "Updates" still belongs to it: already selected
    click ({ 100.0f, 58.0f });          // the first of the program's row
    // Only the second of these two clicks is reported, because the first lands on the row that is
    // already selected.
    EXPECT_EQ (selections, juce::StringArray ("manager"));
}

TEST_F (SidebarViewTest, CountsValidReleasesWithAnUpdate)
{
    // Only models whose latest release says an update is available and carries no error are
    // counted; with no release set yet the count is 0.
    EXPECT_EQ (sidebar.countUpdates(), 0);

    self.setLatest (releaseRecord ("0.3.0", true));
    EXPECT_EQ (sidebar.countUpdates(), 1);

    auto broken = releaseRecord ("2.0.0", true);
    broken.error = "The feed answered with status 500.";
    plugin.setLatest (broken);
    // An update flag on a record that also holds an error is not counted, so the total stays at 1.
    EXPECT_EQ (sidebar.countUpdates(), 1);

    plugin.setLatest (releaseRecord ("2.0.0", true));
    EXPECT_EQ (sidebar.countUpdates(), 2);
}

TEST_F (SidebarViewTest, PaintsSelectionMarkerAndBadge)
{
    const auto row0 = sidebar.getRowBounds (0), row1 = sidebar.getRowBounds (1);

    const auto none = rackhold::test::renderComponent (sidebar, "sidebar_no_updates");
    // The selected row is filled with Theme::surface (1.0f) near its top. Its selection marker,
    // probed two pixels in from the left edge at the row's vertical middle (44 / 2 = 22), is
    // accent-coloured.
    EXPECT_TRUE (coloursNear (none.getPixelAt (row0.getX() + 150, row0.getY() + 3), Theme::surface (1.0f)));
    EXPECT_TRUE (coloursNear (none.getPixelAt (row0.getX() + 2, row0.getY() + 22), Theme::accent(), 8));
    EXPECT_EQ (none.getPixelAt (row1.getX() + 150, row1.getY() + 3).getAlpha(), 0);  // unselected: no fill
    // The argument matches the number the badge shows, 1, whose glyph width is measured below. The
    // probe sits 4 pixels inside the badge's left edge, where nothing accent-coloured is painted
    // while there are no updates.
    const auto badgeProbe = sidebar.getBadgeBounds (1);
    const juce::Point<int> probe ((int) badgeProbe.getX() + 4, (int) badgeProbe.getCentreY());
    EXPECT_FALSE (coloursNear (none.getPixelAt (probe.x, probe.y), Theme::accent(), 8));

    self.setLatest (releaseRecord ("0.3.0", true));
    const auto one = rackhold::test::renderComponent (sidebar, "sidebar_one_update");
    EXPECT_TRUE (coloursNear (one.getPixelAt (probe.x, probe.y), Theme::accent(), 8));

    // The badge ends at the text box's right edge (row right less 9) and is centred on the row.
    const auto badge = sidebar.getBadgeBounds (1);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (juce::FontOptions (14.5f, juce::Font::bold)), "1", 0.0f, 0.0f);
    // Worked numbers: the right edge is 222 - 9 = 213 and the top is 12 + 13 = 25. A height of 18
    // centres the badge in the 44-high row, since (44 - 18) / 2 = 13.
    EXPECT_FLOAT_EQ (badge.getWidth(), glyphs.getBoundingBox (0, -1, true).getWidth() + 16.0f);
    EXPECT_FLOAT_EQ (badge.getRight(), (float) row0.getRight() - 9.0f);
    EXPECT_FLOAT_EQ (badge.getY(), (float) row0.getY() + 13.0f);
    EXPECT_FLOAT_EQ (badge.getHeight(), 18.0f);

    // Selecting another row moves the marker; the badge stays on "Updates".
    click ({ 100.0f, 80.0f });
    const auto moved = rackhold::test::renderComponent (sidebar, "sidebar_product_selected");
    // Row 0 loses its fill once row 1 is selected, while the badge keeps its accent fill on the
    // unselected Updates row.
    EXPECT_EQ (moved.getPixelAt (row0.getX() + 150, row0.getY() + 3).getAlpha(), 0);
    EXPECT_TRUE (coloursNear (moved.getPixelAt (row1.getX() + 2, row1.getY() + 22), Theme::accent(), 8));
    const auto plainBadge = sidebar.getBadgeBounds (1);
    EXPECT_TRUE (coloursNear (moved.getPixelAt ((int) plainBadge.getX() + 4, (int) plainBadge.getCentreY()),
                              Theme::accent(), 8));
}

TEST_F (SidebarViewTest, RepaintsOnModelAndThemeChanges)
{
    // The sidebar is made visible so its repaint requests register; the counter then sees one
    // repaint per model change, theme change or actual selection change.
    sidebar.setVisible (true);
    auto& counter = rackhold::test::countRepaints (sidebar);

    plugin.setLatest (releaseRecord ("2.0.0", true));
    EXPECT_EQ (counter.repaints, 1);

    Theme::setMode (Theme::ThemeMode::light);
    EXPECT_EQ (counter.repaints, 2);

    sidebar.setSelectedId ("manager");
    // Setting the same id again is ignored, so the two calls add one repaint, not two.
    sidebar.setSelectedId ("manager");
    EXPECT_EQ (counter.repaints, 3);
    EXPECT_TRUE (selections.isEmpty());  // a selection made by the owner is not reported back

    const auto light = rackhold::test::renderComponent (sidebar, "sidebar_light");
    const auto row1 = sidebar.getRowBounds (1);
    // In light mode the newly selected row 1 is filled with that theme's surface colour.
    EXPECT_TRUE (coloursNear (light.getPixelAt (row1.getX() + 150, row1.getY() + 3), Theme::surface (1.0f)));
    sidebar.setCachedComponentImage (nullptr);
}
