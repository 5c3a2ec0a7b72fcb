/*
 * Tests the helpers that lay out and paint one annotation panel row. The first tests cover text
 * wrapping and the hit zone for an x position. The rest paint a row into an image and sample alpha
 * or colour at points worked out from the row's geometry: background tint, how many lines fit,
 * text dimming, strike-through, the suffix, the check box and the icon slots. Each painting test
 * builds a PanelRowParams by hand or from bareRow and renders it through paintRow. The fixture
 * fixes the dark palette, so every Theme colour a test compares against is the same from test to
 * test.
 */
#include <cmath>
#include <gtest/gtest.h>
#include "kit/annotations/PanelRows.h"
#include "kit/SyntheticMouse.h"
#include "kit/ThemeFixture.h"
#include "app/ViewPixels.h"

namespace
{
    class PanelRows : public rackhold::test::ThemeFixture
    {
    protected:
        void SetUp() override
        {
            ThemeFixture::SetUp();
            // Sets the mode after the base setup, so expected colours below always come from the
            // dark palette.
            Theme::setMode (Theme::ThemeMode::dark);
        }
    };

    // Measures text as panelRowTextWidth does at size 11 with its flag set. The wrapping tests
    // hold every produced line to this measure.
    float boldWidth (const juce::String& text)  { return panelRowTextWidth (text, 11.0f, true); }

    /** The narrowest row width whose text width (row less the insets) still holds the text. */
    int rowWidthHolding (const juce::String& text, int insets)
    {
        // Rounds the text width up before adding the insets, so the result is the smallest whole
        // width at which the text fits, and one pixel less must wrap. For example, a 61.3 px text
        // with 70 px of insets gives 62 + 70 = 132.
        return (int) std::ceil (boldWidth (text)) + insets;
    }

    int alphaAt (const juce::Image& image, int x, int y)   { return image.getPixelAt (x, y).getAlpha(); }

    // Returns the largest alpha in the area, or 0 if the area misses the image. Callers read a
    // result above 0 as "something was painted here".
    int maxAlphaIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        int result = 0;
        // Clipping keeps getPixelAt in range when a band runs past the image, as the suffix band {
        // sx, 0, width, 44 } does.
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                result = juce::jmax (result, alphaAt (image, x, y));

        return result;
    }

    juce::Image paintRow (const PanelRowParams& p, int imageHeight, const juce::String& name,
                          juce::Colour underlay = juce::Colours::transparentBlack)
    {
        // Makes the image at least 1 px wide, so a zero or negative row width still gives a valid
        // image. The underlay is filled first, so translucent row fills blend onto a known colour.
        return rackhold::test::renderWith (juce::jmax (1, p.width), imageHeight, name, [&] (juce::Graphics& g)
        {
            g.fillAll (underlay);
            paintPanelRow (g, p);
        });
    }

    /** A text-only row: no background, no check box, no icons. */
    PanelRowParams bareRow (int width, const juce::StringArray& lines)
    {
        PanelRowParams p;
        p.width = width;
        // The params keep only a pointer to the array, so the array must outlive them. Every
        // caller declares its StringArray before calling this.
        p.lines = &lines;
        p.background = false;
        p.showCheckBox = false;
        // White text lets a glyph's alpha alone show where and how strongly it was painted on the
        // transparent image.
        p.colour = juce::Colours::white;
        return p;
    }
}

//==============================================================================
TEST_F (PanelRows, BlankTextWrapsToNoNote)
{
    // Empty text, text of spaces only, and text of spaces, tabs and newlines all collapse to the
    // single placeholder line.
    for (const auto* text : { "", "   ", " \n \t\n " })
        EXPECT_EQ (wrapRowText (text, 300, false, -1), juce::StringArray ("(no note)")) << "text: \"" << text << "\"";
}

TEST_F (PanelRows, EachSourceLineWrapsOnItsOwnAndEmptyLinesStay)
{
    // Each source line is trimmed at both ends. An empty middle line, even one of spaces, stays as
    // an empty string, and runs of spaces inside a line collapse to one.
    EXPECT_EQ (wrapRowText ("  first\n\nthird  ", 400, false, -1), juce::StringArray ("first", "", "third"));
    EXPECT_EQ (wrapRowText ("a\n   \nb", 400, false, -1), juce::StringArray ("a", "", "b"));
    EXPECT_EQ (wrapRowText ("one   two", 400, false, -1), juce::StringArray ("one two"));
}

TEST_F (PanelRows, WrapsAtTheWidthLeftBesideTheInsetAndTheIcons)
{
    struct Case { bool withDownload; int indent; int insets; };

    // insets: the text inset (28 for a negative indent) plus the icon slots (60 with download, else 42)
    for (const auto c : { Case { false, -1, 28 + 42 }, Case { true, -1, 28 + 60 },
                          Case { false, 22, 22 + 42 }, Case { true, 0, 60 } })
    {
        // fits holds "alpha beta" exactly, so "gamma" moves to the next line. One pixel less
        // splits the pair. In the first case fits is the rounded-up text width plus 70.
        const auto fits = rowWidthHolding ("alpha beta", c.insets);
        EXPECT_EQ (wrapRowText ("alpha beta gamma", fits, c.withDownload, c.indent),
                   juce::StringArray ("alpha beta", "gamma")) << c.insets;
        EXPECT_EQ (wrapRowText ("alpha beta", fits - 1, c.withDownload, c.indent),
                   juce::StringArray ("alpha", "beta")) << c.insets;
    }
}

TEST_F (PanelRows, LongWordIsBrokenOnlyWhereItStartsALine)
{
    // One long word with no spaces. Joining its pieces with no separator must give back the word
    // exactly, so breaking loses or splits no character.
    const juce::String word (juce::CharPointer_UTF8 ("WWWW\xc3\xa9\xc3\xa9WWWWWWWW\xc3\xa9W"));
    const auto width = rowWidthHolding ("WWWW", 28 + 42);
    // maxWidth is what is left of the row after the 28 px text inset and 42 px of icon slots.
    // Every broken piece must fit within it.
    const auto maxWidth = (float) (width - 28 - 42);

    const auto broken = wrapRowText (word, width, false, -1);
    ASSERT_GE (broken.size(), 3);
    EXPECT_EQ (broken.joinIntoString (""), word);

    for (const auto& line : broken)
        EXPECT_LE (boldWidth (line), maxWidth) << line;

    // Per the expected output, when the long word follows another word it goes whole onto its own
    // line and is not broken.
    EXPECT_EQ (wrapRowText ("a " + word, width, false, -1), juce::StringArray ("a", word));

    // the next word goes on after the broken word's last piece
    EXPECT_EQ (wrapRowText ("WWWWWi i", width, false, -1), juce::StringArray ("WWWW", "Wi i"));
}

TEST_F (PanelRows, ZonesFollowTheRowGeometry)
{
    struct Case { float x; bool download; bool remove, eye, downloadZone, checkBox; int code; };
    constexpr int W = 200;
    namespace Z = PanelRowZone;

    // On a 200 px row the cases place the zones as follows: delete above 176, the eye above 158 up
    // to 176, download above 140 up to 158 only on rows that have one, and the check box below 28.
    // A boundary value such as 176.0 or 158.0 belongs to the zone on its left.
    for (const auto c : { Case { 199.0f, true,  true,  false, false, false, Z::remove },
                          Case { 176.5f, false, true,  false, false, false, Z::remove },
                          Case { 176.0f, true,  false, true,  false, false, Z::eye },
                          Case { 158.5f, false, false, true,  false, false, Z::eye },
                          Case { 158.0f, true,  false, false, true,  false, Z::download },
                          Case { 158.0f, false, false, false, false, false, Z::none },
                          Case { 140.5f, true,  false, false, true,  false, Z::download },
                          Case { 140.0f, true,  false, false, false, false, Z::none },
                          Case { 27.9f,  true,  false, false, false, true,  Z::none },
                          Case { 28.0f,  true,  false, false, false, false, Z::none } })
    {
        const auto z = rowHitZonesAt (c.x, W, c.download);
        EXPECT_EQ (z.remove, c.remove) << c.x;
        EXPECT_EQ (z.eye, c.eye) << c.x;
        EXPECT_EQ (z.download, c.downloadZone) << c.x << " download " << c.download;
        EXPECT_EQ (z.checkBox, c.checkBox) << c.x;
        EXPECT_EQ (z.zoneCode(), c.code) << c.x;
    }

    // on a narrow row the check box and the delete zone overlap; the delete zone is the hover zone
    const auto narrow = rowHitZonesAt (20.0f, 40, true);
    EXPECT_TRUE (narrow.remove && narrow.checkBox);
    // Where zones overlap, zoneCode reports the delete zone, not the check box.
    EXPECT_EQ (narrow.zoneCode(), PanelRowZone::remove);
}

//==============================================================================
TEST_F (PanelRows, BackgroundIsTintedWhenTickedAndWhenHovered)
{
    struct Case { bool ticked, hovered, hoverHighlight, background; };

    for (const auto c : { Case { false, false, true, true }, Case { true, false, true, true },
                          Case { false, true, true, true }, Case { true, true, true, true },
                          Case { false, true, false, true }, Case { true, true, true, false } })
    {
        PanelRowParams p;
        p.width = 200;
        p.y = 10;
        p.indent = 10;
        p.showCheckBox = false;
        p.ticked = c.ticked;
        p.hovered = c.hovered;
        p.hoverHighlight = c.hoverHighlight;
        p.background = c.background;

        // The black underlay turns each translucent layer into one predictable blended colour at
        // the sample point.
        const auto image = paintRow (p, 60, "panel-row-background", juce::Colours::black);

        // The expected colour stacks the layers in a fixed order: the row fill, then a 5% accent
        // tint when ticked, then the thumb colour when hovered with highlighting on. With no
        // background the pixel stays plain black.
        auto expected = juce::Colours::black;

        if (c.background)
        {
            expected = expected.overlaidWith (Theme::rowFill());

            if (c.ticked)
                expected = expected.overlaidWith (Theme::accent().withAlpha (0.05f));

            if (c.hovered && c.hoverHighlight)
                expected = expected.overlaidWith (Theme::scrollbarThumb());
        }

        EXPECT_TRUE (rackhold::test::coloursNear (image.getPixelAt (100, 32), expected, 2))
            << c.ticked << c.hovered << c.hoverHighlight << c.background;
        // R = (indent + 4, y + 2, W - 8, h - 4)
        EXPECT_EQ (image.getPixelAt (12, 32), juce::Colours::black);
        EXPECT_EQ (image.getPixelAt (100, 10), juce::Colours::black);
        EXPECT_EQ (image.getPixelAt (100, 55), juce::Colours::black);
        // x 16 lies 2 px inside the background's left edge at indent + 4 = 14, so it differs from
        // black exactly when a background is painted.
        EXPECT_EQ (image.getPixelAt (16, 32) != juce::Colours::black, c.background);
    }
}

TEST_F (PanelRows, ShowsAsManyLinesAsTheHeightHoldsWithTheCaptionBelow)
{
    const juce::StringArray three ("HHHH", "HHHH", "HHHH");
    struct Case { int height; juce::String caption; int textTop; int shown; };

    for (const auto& c : { Case { 44, {}, 0, 2 }, Case { 62, {}, 7, 3 },
                           Case { 44, "caption", 0, 2 }, Case { 80, "caption", 9, 3 } })
    {
        auto p = bareRow (300, three);
        p.height = c.height;
        p.caption = c.caption;

        const auto image = paintRow (p, 120, "panel-row-lines-" + juce::String (c.height) + c.caption);

        for (int i = 0; i < 4; ++i)
        {
            // Each band is one 16 px line starting at the case's text top. The shown lines' bands
            // must hold text, and with a caption the band right after them does too, since the
            // caption takes the next line's place.
            const auto band = juce::Rectangle<int> (8, c.textTop + 16 * i, 60, 16);
            const bool expectText = i < c.shown || (i == c.shown && c.caption.isNotEmpty());
            EXPECT_EQ (maxAlphaIn (image, band) > 0, expectText) << "height " << c.height << " band " << i;
        }

        // Columns 0 to 7 stay empty because, without a check box, the text inset is 8 px.
        EXPECT_EQ (maxAlphaIn (image, { 0, 0, 8, 120 }), 0) << "text starts 8 px in without a check box";
    }
}

TEST_F (PanelRows, TextIsDimmedWhenTickedOrHidden)
{
    const juce::StringArray one ("HHHH");
    struct Case { bool ticked, visible; float alpha; };

    // Expected glyph alpha is 0.9 plain and 0.4 ticked. A hidden row scales either by 0.45: 0.9 ×
    // 0.45 = 0.405 and 0.4 × 0.45 = 0.18.
    for (const auto c : { Case { false, true, 0.9f }, Case { true, true, 0.4f },
                          Case { false, false, 0.405f }, Case { true, false, 0.18f } })
    {
        auto p = bareRow (300, one);
        p.ticked = c.ticked;
        p.visible = c.visible;
        const auto image = paintRow (p, 44, "panel-row-alpha");

        // the line sits at y 14 ... 30; leave out the strike-through at its middle
        const auto glyphs = juce::jmax (maxAlphaIn (image, { 8, 14, 60, 6 }), maxAlphaIn (image, { 8, 24, 60, 6 }));
        // The 4-level tolerance allows for rounding onto the 0 to 255 alpha scale.
        EXPECT_NEAR (glyphs, c.alpha * 255.0f, 4.0f) << c.ticked << c.visible;
    }
}

TEST_F (PanelRows, TickedLinesAreStruckThroughAsFarAsTheTextReaches)
{
    const juce::StringArray one ("H        H");
    // textEnd is the 8 px inset plus the line's width. Nothing may be painted 2 px or more past
    // it, including any strike-through.
    const auto textEnd = 8 + (int) boldWidth (one[0]);
    // gapX falls inside the run of spaces, where only the strike-through can leave paint.
    const auto gapX = 8 + (int) (boldWidth ("H    "));

    for (const bool ticked : { false, true })
    {
        auto p = bareRow (300, one);
        p.ticked = ticked;
        const auto image = paintRow (p, 44, ticked ? "panel-row-struck" : "panel-row-plain");

        // lineY 14: the strike lies at y 22
        EXPECT_EQ (maxAlphaIn (image, { gapX, 21, 1, 2 }) > 0, ticked);
        // Above and below the strike, the gap column is empty in both states, so any alpha at y 21
        // to 22 can only come from the strike.
        EXPECT_EQ (maxAlphaIn (image, { gapX, 14, 1, 6 }), 0);
        EXPECT_EQ (maxAlphaIn (image, { gapX, 24, 1, 6 }), 0);
        EXPECT_EQ (maxAlphaIn (image, { textEnd + 2, 0, 300, 44 }), 0);
    }
}

TEST_F (PanelRows, SuffixIsDrawnWholeOrNotAtAll)
{
    const juce::StringArray one ("HH");
    const juce::String suffix ("max -12.50 dB");
    // sx is where the suffix would start: the 8 px inset, the line's width, then a 6 px gap.
    const auto sx = 8.0f + boldWidth (one[0]) + 6.0f;
    // needed adds the suffix measured at size 9 with the flag off, rounds up, and adds 46 px. At
    // exactly needed the suffix is drawn; one pixel less leaves nothing at all from sx on.
    const auto needed = (int) std::ceil (sx + panelRowTextWidth (suffix, 9.0f, false)) + 46;

    for (const auto width : { needed, needed - 1 })
    {
        auto p = bareRow (width, one);
        p.suffix = suffix;
        const auto image = paintRow (p, 44, "panel-row-suffix-" + juce::String (width));
        EXPECT_EQ (maxAlphaIn (image, { (int) sx, 0, width, 44 }) > 0, width == needed) << width;
    }
}

TEST_F (PanelRows, CheckBoxStaysAtTheLeftAndShowsTheTick)
{
    const juce::StringArray one ("HHHH");

    for (const bool ticked : { false, true })
    {
        auto p = bareRow (300, one);
        p.showCheckBox = true;
        p.ticked = ticked;
        // A 30 px indent checks that the box stays at the left while the text moves with the
        // indent.
        p.indent = 30;
        const auto image = paintRow (p, 44, ticked ? "panel-row-checkbox-ticked" : "panel-row-checkbox");

        // blockH 16, textTop 14: the box spans (8, 15, 14, 14)
        EXPECT_GT (alphaAt (image, 8, 22), 0);
        EXPECT_GT (alphaAt (image, 22, 22), 0);
        EXPECT_EQ (alphaAt (image, 15, 22) > 0, ticked) << "the tick passes (14, 25) and (20, 18)";
        // Text starts at 28 + 30 = 58, so columns 24 to 57 hold nothing past the box, and glyphs
        // appear from 58 on.
        EXPECT_EQ (maxAlphaIn (image, { 24, 0, 34, 44 }), 0) << "text starts at 28 + indent";
        EXPECT_GT (maxAlphaIn (image, { 58, 14, 40, 16 }), 0);
    }
}

TEST_F (PanelRows, IconsSitInTheirSlotsAtTheirOpacity)
{
    const juce::StringArray one ("HHHH");
    const auto icon = rackhold::test::squareIcon (juce::Colours::white);
    struct Case { bool hovered, hoverHighlight, visible; int zone; float download, eye, remove; };
    namespace Z = PanelRowZone;

    // Per the cases, opacity is 0.55 at rest, 0.9 when the row is hovered with highlighting, and
    // 1.0 for the icon whose zone is hovered. A hidden row roughly halves only the eye (0.28 and
    // 0.45) unless the eye zone itself is hovered.
    for (const auto c : { Case { false, true,  true,  Z::none,     0.55f, 0.55f, 0.55f },
                          Case { true,  true,  true,  Z::none,     0.9f,  0.9f,  0.9f },
                          Case { true,  false, true,  Z::none,     0.55f, 0.55f, 0.55f },
                          Case { false, true,  false, Z::none,     0.55f, 0.28f, 0.55f },
                          Case { true,  true,  false, Z::none,     0.9f,  0.45f, 0.9f },
                          Case { false, true,  false, Z::eye,      0.55f, 1.0f,  0.55f },
                          Case { false, true,  true,  Z::download, 1.0f,  0.55f, 0.55f },
                          Case { true,  true,  true,  Z::remove,   0.9f,  0.9f,  1.0f } })
    {
        auto p = bareRow (200, one);
        p.hovered = c.hovered;
        p.hoverHighlight = c.hoverHighlight;
        p.visible = c.visible;
        p.hoverZone = c.zone;
        // The same icon fills all three slots, so only the drawing opacity differs between them.
        p.downloadIcon = p.eyeIcon = p.deleteIcon = icon.get();

        const auto image = paintRow (p, 44, "panel-row-icons");

        // s 12, iy 16: download at x 143, eye at 161, delete at 180
        EXPECT_NEAR (alphaAt (image, 149, 22), c.download * 255.0f, 2.0f);
        EXPECT_NEAR (alphaAt (image, 167, 22), c.eye * 255.0f, 2.0f);
        EXPECT_NEAR (alphaAt (image, 186, 22), c.remove * 255.0f, 2.0f);
        // The download slot ends at 143 + 12 = 155 and the eye slot starts at 161, so 156 to 159
        // must stay empty.
        EXPECT_EQ (maxAlphaIn (image, { 156, 0, 4, 40 }), 0) << "slots stay apart";
        // The delete slot ends at 180 + 12 = 192, leaving 193 to 199 empty up to the row's 200 px
        // end.
        EXPECT_EQ (maxAlphaIn (image, { 193, 0, 7, 40 }), 0);
    }
}
