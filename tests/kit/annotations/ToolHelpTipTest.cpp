/*
 * Exercises ToolHelpTip inside a theme fixture: how its height follows the wrapped body text, that
 * it lets mouse clicks through, what it paints, and what makes it repaint. Each test builds its
 * own tip. The paint test renders the tip to an image and checks pixel regions against Theme
 * colours, using the same column band for the title and the body.
 */
#include <gtest/gtest.h>
#include "app/ViewPixels.h"
#include "kit/ThemeFixture.h"
#include "kit/annotations/ToolHelpTip.h"

namespace
{
    class ToolHelpTipTest : public rackhold::test::ThemeFixture {};

    const juce::String longBody = "Drag across the analyser to draw a curve; hold the modifier key to draw straight lines.";
}

TEST_F (ToolHelpTipTest, HeightFollowsTheWrappedBody)
{
    ToolHelpTip tip;
    EXPECT_TRUE (tip.getTitle().isEmpty());
    EXPECT_TRUE (tip.getBody().isEmpty());

    // With no title or body the height is 51 at every width, including zero, so an empty tip never
    // depends on wrapping.
    for (const auto width : { 0, 30, 200, 1000 })
        EXPECT_EQ (tip.getHeightForWidth (width), 51) << width;

    tip.setText ("Pen", "a");
    const auto oneLine = tip.getHeightForWidth (200);
    // A one-line body adds more than 10 px to the empty height of 51.
    EXPECT_GT (oneLine, 51 + 10);
    tip.setText ("Pen", "a\nb");
    EXPECT_NEAR (tip.getHeightForWidth (200) - oneLine, 11, 1);   // one more line of the 11 px font

    tip.setText ("Pen", longBody);
    // At 1000 px the long body fits on one line, so its height equals the single-line "a" case.
    EXPECT_EQ (tip.getHeightForWidth (1000), oneLine);
    // Below 60 px of width the text still wraps at 40 px.
    EXPECT_EQ (tip.getHeightForWidth (30), tip.getHeightForWidth (60));
    // The 40 px wrap used below 60 px is narrower than 101 px, so it gives more lines and a taller
    // tip.
    EXPECT_GT (tip.getHeightForWidth (60), tip.getHeightForWidth (61 + 40));
    EXPECT_GT (tip.getHeightForWidth (200), tip.getHeightForWidth (400));
}

TEST_F (ToolHelpTipTest, ClicksPassThroughToWhatLiesBeneath)
{
    juce::Component parent, beneath;
    ToolHelpTip tip;
    parent.setSize (300, 200);
    beneath.setBounds (parent.getLocalBounds());
    tip.setBounds (20, 20, 200, 120);
    parent.addAndMakeVisible (beneath);
    parent.addAndMakeVisible (tip);
    parent.setVisible (true);

    // The point (50, 50) lies inside the tip's bounds of 20..220 by 20..140, yet the hit lands on
    // the component beneath.
    EXPECT_EQ (parent.getComponentAt (50, 50), &beneath);
    EXPECT_FALSE (tip.getWantsKeyboardFocus());
}

TEST_F (ToolHelpTipTest, PaintsCardTitleSeparatorAndBody)
{
    ToolHelpTip tip;
    tip.setText ("Pencil", longBody);
    // Sizing the tip from getHeightForWidth(220) lets the whole wrapped body fit inside the
    // rendered card.
    tip.setSize (220, tip.getHeightForWidth (220));

    const auto image = rackhold::test::renderComponent (tip, "tool-help-tip");
    const auto surface = Theme::surface (1.0f);

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);                                    // rounded corner
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (200, 20), surface));
    // Row 30 is the separator, painted as the shadow colour over the surface.
    EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (110, 30), surface.overlaidWith (Theme::shadow (1.0f))));

    // Counts the pixels in columns 10..199 of rows [top, bottom) that differ from the surface by
    // more than a tolerance of 8.
    const auto inkIn = [&] (int top, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 10; x < 200; ++x)
                count += rackhold::test::coloursNear (image.getPixelAt (x, y), surface, 8) ? 0 : 1;
        return count;
    };
    EXPECT_GT (inkIn (10, 24), 20);                    // title
    EXPECT_EQ (inkIn (31, 38), 0);                     // nothing between the separator and the body
    // The body band runs from row 38 to 12 px above the bottom edge.
    EXPECT_GT (inkIn (38, image.getHeight() - 12), 100);

    // The title is drawn in the accent colour: its most saturated pixel comes close to it.
    auto closest = 1.0e9f;
    for (int y = 10; y < 24; ++y)
        for (int x = 10; x < 200; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            const auto a = Theme::accent();
            // Takes the RGB Manhattan distance and keeps the smallest, so anti-aliased edge pixels
            // do not hide a pixel that matches the accent colour.
            closest = juce::jmin (closest, (float) (std::abs (p.getRed() - a.getRed()) + std::abs (p.getGreen() - a.getGreen())
                                                    + std::abs (p.getBlue() - a.getBlue())));
        }
    EXPECT_LT (closest, 40.0f);
}

TEST_F (ToolHelpTipTest, RepaintsOnThemeChangesAndNewTexts)
{
    ToolHelpTip tip;
    tip.setSize (200, 80);
    tip.setVisible (true);
    // The counter is attached after sizing and showing, so those setup steps are not counted.
    auto& counter = rackhold::test::countRepaints (tip);

    Theme::notifyListeners();
    // A single theme notification gives exactly one repaint.
    EXPECT_EQ (counter.repaints, 1);
    tip.setText ("Pencil", "Draws");
    EXPECT_EQ (counter.repaints, 2);
    EXPECT_EQ (tip.getTitle(), "Pencil");
    EXPECT_EQ (tip.getBody(), "Draws");
}
