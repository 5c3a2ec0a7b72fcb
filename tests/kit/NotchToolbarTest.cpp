/*
 * Checks NotchToolbar's pure planner, Notch's own geometry, the component layout it produces and
 * the painted result. Items belong to group 0 (start), 1 (middle) or 2 (end). getGroupLength joins
 * item lengths with a 9-pixel gap, and planGroups decides which items fit and where each group
 * starts, with an 8-pixel margin at both ends. Layout cases build real bars with buttons and
 * notches and read back the component bounds and visibility after setBounds, setSize or a
 * visibility call. The scene cases paint the bar with badges and an open theme selector in both
 * palettes, write snapshots and sample pixels at positions derived from that layout.
 */
#include <gtest/gtest.h>
#include "kit/Icons.h"
#include "kit/NotchToolbar.h"
#include "kit/ThemeSelect.h"
#include "support/Snapshot.h"
#include "SyntheticMouse.h"
#include "ThemeFixture.h"

using rackhold::test::mouseAt;

namespace
{
    using Item = NotchToolbar::Item;

    // Builds an Item carrying only a group and a visibility flag, with no components attached, for
    // the planner cases.
    Item item (int group, bool visible = true)
    {
        return { nullptr, nullptr, group, visible, true };
    }

    class NotchToolbarLayout : public rackhold::test::ThemeFixture {};
}

TEST (NotchToolbarPlan, GroupLengthJoinsItemsWithTheGap)
{
    EXPECT_EQ (NotchToolbar::getGroupLength ({}), 0);
    EXPECT_EQ (NotchToolbar::getGroupLength ({ 24 }), 24);
    // 24 + 9 + 64 + 9 + 24 = 130: one gap between each pair of neighbours and none at the ends.
    EXPECT_EQ (NotchToolbar::getGroupLength ({ 24, 64, 24 }), 24 + 9 + 64 + 9 + 24);
}

TEST (NotchToolbarPlan, PlacesTheThreeGroupsWhenThereIsRoom)
{
    // Start: a button and a two-button notch (97 long); middle and end: one button each.
    const std::vector<Item> items { item (0), item (0), item (1), item (2) };
    const std::vector<int> lengths { 24, 64, 24, 24 };

    struct Row { int length; std::vector<bool> fits; int start1; };
    const Row rows[] = {
        // Middle centred on the whole length: (300 - 24) / 2.
        { 300, { true, true, true, true }, 138 },
        // Centred would be 77, inside the start group (which ends at 105): pushed to 114.
        { 179, { true, true, true, true }, 114 },
    };

    for (const auto& r : rows)
    {
        // At 179 the middle button spans 114 to 138, and the end group starts at 179 − 8 − 24 =
        // 147, leaving exactly the 9 gap.
        const auto plan = NotchToolbar::planGroups (items, lengths, r.length);
        EXPECT_EQ (plan.fits, r.fits) << r.length;
        EXPECT_EQ (plan.starts[0], 8);
        EXPECT_EQ (plan.lists[0], (std::vector<size_t> { 0, 1 }));
        EXPECT_EQ (plan.starts[2], r.length - 8 - 24) << r.length;
        EXPECT_EQ (plan.starts[1], r.start1) << r.length;
    }
}

// Middle item 24 long, end item 100 long, bar 150: the end group starts at 150 − 8 − 100 = 42. The
// centred start 63 would end past 42 − 9 = 33, so the middle is moved to 33 − 24 = 9.
TEST (NotchToolbarPlan, MiddleGroupIsPulledBackBeforeTheEndGroup)
{
    const std::vector<Item> items { item (1), item (2) };

    // End group from 42; centred (63) would run past 42 - 9, so the middle starts at 33 - 24.
    const auto plan = NotchToolbar::planGroups (items, { 24, 100 }, 150);
    EXPECT_EQ (plan.fits, (std::vector<bool> { true, true }));
    EXPECT_EQ (plan.starts[2], 42);
    EXPECT_EQ (plan.starts[1], 9);
}

// Start items are dropped from the back of the group one at a time, while the middle and end
// groups are kept or dropped whole. When no end item fits, the reported end start is L − 8: 32 at
// 40 and 22 at 30.
TEST (NotchToolbarPlan, ShortBarsGiveUpStartItemsFromTheEndAndWholeOtherGroups)
{
    const std::vector<Item> items { item (0), item (0), item (1), item (2) };
    const std::vector<int> lengths { 24, 64, 24, 24 };

    struct Row { int length; std::vector<bool> fits; int start2; };
    const Row rows[] = {
        // 97 + 8 > 150 - 8 is false at 150 but true at 100: the notch goes; the end button stays
        // at 68; the middle would need 41..59 and is hidden whole.
        { 100, { true, false, false, true }, 68 },
        // Only the first start button fits (24 + 8 <= 32); the end group cannot start at 41.
        { 40, { true, false, false, false }, 32 },
        // Not even the first start button: no start group; end needs to start at 8 but gets -2.
        { 30, { false, false, false, false }, 22 },
    };

    for (const auto& r : rows)
    {
        // At 100 the start group keeps only its first button (8 to 32). The middle would have to
        // fit between 32 + 9 = 41 and 68 − 9 = 59, only 18 long, so it is hidden.
        const auto plan = NotchToolbar::planGroups (items, lengths, r.length);
        EXPECT_EQ (plan.fits, r.fits) << r.length;
        EXPECT_EQ (plan.starts[2], r.start2) << r.length;

        // Every index listed in a group must also be marked as fitting.
        for (size_t g = 0; g < 3; ++g)
            for (auto i : plan.lists[g])
                EXPECT_TRUE (plan.fits[i]) << r.length;
    }
}

// With no start or end group in place, the middle group is only kept before L − 8 and may reach
// into the start margin.
TEST (NotchToolbarPlan, MiddleGroupMayUseTheMarginsWhenTheOtherGroupsAreEmpty)
{
    const std::vector<Item> items { item (0, false), item (1) };
    const std::vector<int> lengths { 24, 24 };

    // Centred at 6, pulled back before 36 - 8 = 28: starts at 4, inside the start margin.
    auto plan = NotchToolbar::planGroups (items, lengths, 36);
    EXPECT_EQ (plan.fits, (std::vector<bool> { false, true }));
    EXPECT_EQ (plan.starts[1], 4);

    // A start item that does not fit frees the same room.
    const std::vector<Item> withStart { item (0), item (1) };
    plan = NotchToolbar::planGroups (withStart, { 64, 24 }, 36);
    EXPECT_EQ (plan.fits, (std::vector<bool> { false, true }));
    EXPECT_EQ (plan.starts[1], 4);

    // An end group that was hidden leaves the middle group room up to L - 8.
    const std::vector<Item> withEnd { item (0), item (1), item (2) };
    // The end item would need to start at 80 − 8 − 64 = 8, before the start group ends at 32, so
    // it is hidden. The middle, centred at 28, lies inside the start group and moves to 32 + 9 =
    // 41, which still ends before 72.
    plan = NotchToolbar::planGroups (withEnd, { 24, 24, 64 }, 80);
    EXPECT_EQ (plan.fits, (std::vector<bool> { true, true, false }));
    EXPECT_EQ (plan.starts[1], 41);
}

// A notch is 12 long when empty, 36 with one visible button and 28 more for each further one: 36 +
// 28 + 28 = 92. A hidden button stops counting.
TEST_F (NotchToolbarLayout, NotchLengthAndAreaFollowItsButtonsAndEdge)
{
    Notch notch (0, false);
    EXPECT_EQ (notch.getLength(), 12);

    notch.addButton ("a");
    EXPECT_EQ (notch.getLength(), 36);
    notch.addButton ("b");
    notch.addButton ("c");
    EXPECT_EQ (notch.getLength(), 92);
    notch.buttons[1]->setVisible (false);
    EXPECT_EQ (notch.getLength(), 64);
    EXPECT_EQ (notch.getNumVisibleButtons(), 2);

    notch.setBounds (0, 0, 36, 64);
    // The pocket is 30 deep from the notch's open side and runs its full length. On the right or
    // bottom it starts at thickness − 30 = 6, or at length − 30 = 34 on the bottom of a 64-tall
    // notch.
    struct Row { Notch::Edge edge; juce::Rectangle<float> area; };
    const Row rows[] = { { Notch::left, { 0, 0, 30, 64 } }, { Notch::right, { 6, 0, 30, 64 } },
                         { Notch::top, { 0, 0, 36, 30 } }, { Notch::bottom, { 0, 34, 36, 30 } } };

    for (const auto& r : rows)
    {
        notch.edge = r.edge;
        EXPECT_EQ (notch.getNotchArea(), r.area) << (int) r.edge;
    }

    // A notch thinner than the 30-pixel pocket gives its whole bounds as the area.
    notch.setSize (20, 10);
    notch.edge = Notch::left;
    EXPECT_EQ (notch.getNotchArea(), juce::Rectangle<float> (0, 0, 20, 10));
    notch.edge = Notch::top;
    EXPECT_EQ (notch.getNotchArea(), juce::Rectangle<float> (0, 0, 20, 10));
}

// A vertical bar opens notches on the left and a horizontal one on the top. In these rows an odd
// reversed value and the flip each swap the side, so 5 with flip ends back on the left.
TEST_F (NotchToolbarLayout, EdgeFollowsOrientationReversedAndFlip)
{
    struct Row { bool vertical; int reversed; bool flipped; Notch::Edge edge; };
    const Row rows[] = { { true, 0, false, Notch::left }, { true, 1, false, Notch::right },
                         { true, 0, true, Notch::right }, { true, 5, true, Notch::left },
                         { false, 0, false, Notch::top }, { false, 1, false, Notch::bottom },
                         { false, 0, true, Notch::bottom } };

    for (const auto& r : rows)
    {
        Notch notch (r.reversed, false);
        notch.setPlacement (r.vertical, r.flipped);
        EXPECT_EQ (notch.edge, r.edge);
        EXPECT_EQ (notch.isVertical(), r.vertical);
    }
}

TEST_F (NotchToolbarLayout, VerticalBarPlacesButtonsNotchAndNotchButtons)
{
    NotchToolbar bar (1, false);
    auto* first = bar.addButton (0, "first");
    auto* notch = bar.addNotch (0, 0, false);
    auto* n1 = notch->addButton ("n1");
    auto* n2 = notch->addButton ("n2");
    auto* middle = bar.addButton (1, "middle");
    auto* last = bar.addButton (2, "last");

    // The preferred length is the three group lengths, two gaps and the 8 margin at each end: 24 +
    // 9 + 64 + 9 + 24 + 9 + 24 + 16 = 179.
    EXPECT_EQ (bar.getThickness(), 36);
    EXPECT_EQ (bar.getPreferredLength(), 24 + 9 + 64 + 9 + 24 + 9 + 24 + 16);

    bar.setBounds (0, 0, bar.getThickness(), 300);

    // Buttons are centred across the 36 thickness at x 6. The notch follows the first button after
    // a gap at 8 + 24 + 9 = 41, the middle is centred at (300 − 24) / 2 = 138, and the last button
    // ends at the margin, 300 − 8 − 24 = 268.
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (6, 8, 24, 24));
    EXPECT_EQ (notch->getBounds(), juce::Rectangle<int> (0, 41, 36, 64));
    EXPECT_EQ (notch->edge, Notch::left);
    // Notch buttons are placed in the notch's own coordinates: centred on the 0 to 30 pocket at x
    // 3, and at y 6 and 6 + 24 + 4 = 34.
    EXPECT_EQ (n1->getBounds(), juce::Rectangle<int> (3, 6, 24, 24));
    EXPECT_EQ (n2->getBounds(), juce::Rectangle<int> (3, 34, 24, 24));
    EXPECT_EQ (middle->getBounds(), juce::Rectangle<int> (6, 138, 24, 24));
    EXPECT_EQ (last->getBounds(), juce::Rectangle<int> (6, 268, 24, 24));

    bar.setFlipNotches (true);
    EXPECT_EQ (notch->edge, Notch::right);
    // On the right edge the pocket spans 6 to 36, so the buttons centre on 21 at x 9.
    EXPECT_EQ (n1->getBounds(), juce::Rectangle<int> (9, 6, 24, 24));

    // Too short: the notch and the middle button go; the preferred length still counts them.
    bar.setSize (36, 100);
    EXPECT_TRUE (first->isVisible());
    EXPECT_FALSE (notch->isVisible());
    EXPECT_FALSE (middle->isVisible());
    EXPECT_TRUE (last->isVisible());
    EXPECT_FALSE (bar.getItems()[1].fits);
    EXPECT_TRUE (bar.getItems()[1].visible);
    EXPECT_EQ (bar.getPreferredLength(), 179);

    bar.setSize (36, 300);
    EXPECT_TRUE (notch->isVisible());
    EXPECT_TRUE (middle->isVisible());
}

TEST_F (NotchToolbarLayout, HorizontalBarCentresButtonsAcross)
{
    NotchToolbar bar (0, false);
    auto* notch = bar.addNotch (1, 0, true);
    notch->addButton ("n");
    auto* b = bar.addButton (2, "b");
    // The notch sits in the start position at the 8 margin and is 36 long for its one button. The
    // end button ends at 200 − 8 − 24 = 168 and is centred across at y 6.
    bar.setBounds (0, 0, 200, 36);

    EXPECT_EQ (notch->edge, Notch::bottom);
    EXPECT_EQ (notch->getBounds(), juce::Rectangle<int> (8, 0, 36, 36));
    // Bottom pocket (y 6 … 36), centre 21: buttons sit at 21 − 12 = 9.
    EXPECT_EQ (notch->buttons[0]->getBounds(), juce::Rectangle<int> (6, 9, 24, 24));
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (168, 6, 24, 24));
}

TEST_F (NotchToolbarLayout, VisibilityOfItemsAndNotchButtons)
{
    NotchToolbar bar (1, false);
    auto* notch = bar.addNotch (0, 0, false);
    auto* n1 = notch->addButton ("n1");
    auto* n2 = notch->addButton ("n2");
    auto* b = bar.addButton (0, "b");
    bar.setBounds (0, 0, 36, 300);
    // The button follows the two-button notch: 8 + 64 + 9.
    EXPECT_EQ (b->getY(), 8 + 64 + 9);

    // Hiding a notch button shrinks the notch to 36, moves the remaining button to the pocket
    // start at 6 and pulls the following button up by 28.
    bar.setButtonVisible (n1, false);
    EXPECT_FALSE (n1->isVisible());
    EXPECT_EQ (notch->getHeight(), 36);
    EXPECT_EQ (n2->getY(), 6);
    EXPECT_EQ (b->getY(), 8 + 36 + 9);

    bar.setNotchVisible (notch, false);
    EXPECT_FALSE (notch->isVisible());
    EXPECT_EQ (b->getY(), 8);
    // With the notch hidden only the button and the margins remain: 24 + 16. With the button also
    // hidden, the margins' 16 remain.
    EXPECT_EQ (bar.getPreferredLength(), 24 + 16);

    bar.setButtonVisible (b, false);
    EXPECT_FALSE (b->isVisible());
    EXPECT_EQ (bar.getPreferredLength(), 16);

    // A notch the bar does not own, or a null notch, is ignored, and the bar's own notch stays
    // hidden.
    Notch stranger (0, false);
    bar.setNotchVisible (&stranger, true);
    bar.setNotchVisible (nullptr, true);
    EXPECT_FALSE (notch->isVisible());
}

// A button parented elsewhere and a null pointer are both ignored, so neither that button nor the
// notch's own button changes, and the notch keeps its one-button height of 36.
TEST_F (NotchToolbarLayout, SetButtonVisibleIgnoresNullAndForeignButtons)
{
    NotchToolbar bar (1, false);
    auto* notch = bar.addNotch (0, 0, false);
    auto* inNotch = notch->addButton ("n1");
    bar.setBounds (0, 0, 36, 300);

    LedToolButton foreign ("elsewhere");
    juce::Component elsewhere;
    elsewhere.addAndMakeVisible (foreign);

    bar.setButtonVisible (&foreign, false);
    bar.setButtonVisible (nullptr, false);

    EXPECT_TRUE (foreign.isVisible());
    EXPECT_TRUE (inNotch->isVisible());
    EXPECT_EQ (notch->getHeight(), 36);
}

namespace
{
    /** A window's content: the background, a vertical tool bar with a notch and badges, and the
        theme selector on the bar's last button. */
    struct ToolbarScene : juce::Component
    {
        // Builds a vertical bar with a two-button notch, a badged middle button and an appearance
        // button that carries a ThemeSelect. The 220 width leaves room right of the 36-pixel bar
        // for the selector's label.
        ToolbarScene()
        {
            addAndMakeVisible (bar);
            notch = bar.addNotch (0, 0, false);
            auto* sidebarButton = notch->addButton ("Sidebar");
            sidebarButton->setIcon (Icons::sidebar);
            sidebarButton->setBadge ("3");
            notch->addButton ("Add")->setIcon (Icons::plus);
            auto* download = bar.addButton (1, "Download");
            download->setIcon (Icons::download);
            download->setBadge ("12");
            appearance = bar.addButton (2, "Appearance");
            appearance->setIcon (Icons::halfCircle);

            // The ThemeSelect is created after setSize, which is why resized checks it for null.
            setSize (220, 300);

            themeSelect = std::make_unique<ThemeSelect> (*appearance);
            themeSelect->setIconFactory (Icons::gear);
            themeSelect->attach (*this, 1);
            themeSelect->setLabelPlacement (CogWheel::right);
        }

        // JUCE calls resized synchronously when setSize changes the size, which here happens while
        // themeSelect is still null.
        void resized() override
        {
            bar.setBounds (0, 0, bar.getThickness(), getHeight());
            if (themeSelect != nullptr)
                themeSelect->reposition();
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (Theme::background());
        }

        // The same press and release go to the appearance button and to the selector in turn. The
        // snapshot case asserts that the selector is open afterwards.
        void openSelector()
        {
            const auto e = mouseAt (*appearance, { 12, 12 });
            appearance->mouseDown (e);
            themeSelect->getSelect().mouseDown (e);
            appearance->mouseUp (e);
            themeSelect->getSelect().mouseUp (e);
        }

        // The animation clock is advanced in two 1000-unit steps, after which the snapshot case
        // expects the wheel fully opaque and showing the current mode's label.
        void settle()
        {
            clock += 1000.0;
            themeSelect->getSelect().getWheel().advanceAnimations (clock);
            clock += 1000.0;
            themeSelect->getSelect().getWheel().advanceAnimations (clock);
        }

        juce::Image render()
        {
            juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true);
            juce::Graphics g (image);
            paintEntireComponent (g, true);
            return image;
        }

        NotchToolbar bar { 1, false };
        Notch* notch = nullptr;
        LedToolButton* appearance = nullptr;
        std::unique_ptr<ThemeSelect> themeSelect;
        double clock = 0.0;
    };

    // Each channel, alpha included, may differ by at most the tolerance.
    bool near (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
        return n;
    }
}

// Each palette is set, the wheel settled, the scene rendered and written as a snapshot, and then
// pixels are sampled at positions known from the bar layout.
TEST_F (NotchToolbarLayout, PaintsChromeNotchBadgesAndTheOpenThemeSelectorInBothPalettes)
{
    ToolbarScene scene;
    scene.openSelector();
    ASSERT_TRUE (scene.themeSelect->getSelect().isOpen());

    for (auto mode : { Theme::ThemeMode::dark, Theme::ThemeMode::light })
    {
        Theme::setMode (mode);
        scene.settle();
        const auto image = scene.render();
        rackhold::test::writeSnapshot (image, "notch-toolbar-" + Theme::modeToString (mode));

        const auto& wheel = scene.themeSelect->getSelect().getWheel();
        EXPECT_FLOAT_EQ (wheel.getAlpha(), 1.0f);
        EXPECT_EQ (wheel.getLabel(), Theme::modeLabel (mode));

        // The pocket (x 0 … 30, y 8 … 72) is cut through: the background shows between buttons.
        EXPECT_TRUE (near (image.getPixelAt (29, 40), Theme::background(), 1));
        // The bar's panel with its sheen.
        const auto chrome = Theme::panelFill().overlaidWith (Theme::sheen().withMultipliedAlpha (Theme::sheenAlpha()));
        // (33, 100) lies in the bar outside the pocket, between the notch's end at 72 and the
        // middle button at 138.
        EXPECT_TRUE (near (image.getPixelAt (33, 100), chrome, 2));
        // Badges: a 10-pixel pill over the notch's first button, a wider one over the middle one.
        EXPECT_GT (countNear (image, { 17, 15, 10, 10 }, Theme::badgeFill(), 8), 20);
        EXPECT_GT (countNear (image, { 6 + 24 - 16, 138 + 1, 16, 10 }, Theme::badgeFill(), 8), 40);
        // The wheel's label to the right of the wheel over the appearance button (centre 18, 280).
        EXPECT_GT (countNear (image, { 18 + 31, 268, 80, 24 }, Theme::toolLedLit(), 40), 10);
    }
}

TEST_F (NotchToolbarLayout, BadgePillSitsRightAlignedOnTheIconBoxTopEdge)
{
    Theme::setMode (Theme::ThemeMode::dark);

    // The pixels the pill covers (at least half), as a rectangle.
    const auto pillBounds = [] (const juce::String& text, juce::Rectangle<float> button)
    {
        juce::Image image (juce::Image::ARGB, 80, 80, true);
        {
            juce::Graphics g (image);
            NotchToolbar::paintBadge (g, text, button);
        }

        juce::Rectangle<int> covered;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() >= 128)
                    covered = covered.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                : covered.getUnion ({ x, y, 1, 1 });
        return covered;
    };

    // One character: a 10 × 10 pill, right edge on the button's, centred on y + h/4.
    EXPECT_EQ (pillBounds ("7", { 10, 20, 24, 24 }), juce::Rectangle<int> (24, 21, 10, 10));
    // Two characters: 10 + 6 wide.
    EXPECT_EQ (pillBounds ("12", { 10, 20, 24, 24 }), juce::Rectangle<int> (18, 21, 16, 10));
    // Long texts stop at 0.8 of the button width: 32 for a 40-pixel button.
    EXPECT_EQ (pillBounds ("123456789", { 0, 0, 40, 40 }), juce::Rectangle<int> (8, 5, 32, 10));
}
