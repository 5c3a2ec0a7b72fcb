#include <gtest/gtest.h>
#include "app/DetailView.h"
#include "support/Snapshot.h"
#include "../kit/ThemeFixture.h"

using manager::DetailView;
using Pane = manager::DetailView::MarkdownPane;

namespace
{
    enum class Style { body, heading, marker, bold, code };

    /** One run of the attributed string: its text and the style it was drawn in. */
    struct Run
    {
        juce::String text;
        Style style;
    };

    struct StyleLook
    {
        float height;
        bool bold;
        juce::Colour colour;
    };

    StyleLook lookOf (Style style)
    {
        switch (style)
        {
            case Style::body:    return { 13.5f, false, Theme::textBody() };
            case Style::heading: return { 16.5f, true,  Theme::textPrimary() };
            case Style::marker:  return { 13.5f, false, Theme::accent() };
            case Style::bold:    return { 14.0f, true,  Theme::textPrimary() };
            case Style::code:    return { 13.0f, false, Theme::accent() };
        }
        return {};
    }

    const juce::String bullet = juce::String ("   ") + juce::String::charToString ((juce::juce_wchar) 0x2022) + "   ";

    /** Checks text, font height, weight and colour of attribute i of the string. */
    void expectRunAt (const juce::AttributedString& s, int i, const Run& expected)
    {
        SCOPED_TRACE ("run " + juce::String (i) + ": \"" + expected.text + "\"");
        ASSERT_TRUE (juce::isPositiveAndBelow (i, s.getNumAttributes()));
        const auto& a = s.getAttribute (i);
        const auto look = lookOf (expected.style);

        EXPECT_EQ (s.getText().substring (a.range.getStart(), a.range.getEnd()), expected.text);
        EXPECT_FLOAT_EQ (a.font.getHeight(), look.height);
        EXPECT_EQ (a.font.isBold(), look.bold);
        EXPECT_EQ (a.colour, look.colour);
    }

    /** Checks text, font height, weight and colour of every run of the string. Adjacent runs of
        one style are one attribute, so the expectation lists them joined. */
    void expectRuns (const juce::AttributedString& s, const std::vector<Run>& expected)
    {
        juce::String allText;
        for (const auto& r : expected)
            allText += r.text;

        EXPECT_EQ (s.getText(), allText);
        ASSERT_EQ (s.getNumAttributes(), (int) expected.size()) << s.getText();

        for (int i = 0; i < s.getNumAttributes(); ++i)
            expectRunAt (s, i, expected[(size_t) i]);
    }

    class MarkdownPane : public rackhold::test::ThemeFixture {};

    struct Case
    {
        const char* name;
        const char* markdown;
        std::vector<Run> runs;
    };
}

TEST_F (MarkdownPane, LinesBecomeStyledRuns)
{
    const std::vector<Case> cases {
        { "heading first gets no blank line",
          "## What's new\nFaster scans.",
          { { "What's new\n", Style::heading }, { "Faster scans.\n", Style::body } } },
        { "heading after text gets a blank heading line, even after an empty line",
          "Intro\n\n# Fixes",
          { { "Intro\n\n", Style::body }, { "\nFixes\n", Style::heading } } },
        { "number signs and blanks in any mix give the same heading",
          "#Title\n# # Title",
          { { "Title\n\nTitle\n", Style::heading } } },
        { "a line of number signs is an empty heading",
          "###",
          { { "\n", Style::heading } } },
        { "no inline markup in headings",
          "# **Big** `x`",
          { { "**Big** `x`\n", Style::heading } } },
        { "bullets by dash and asterisk",
          "- one\n  * two  ",
          { { bullet, Style::marker }, { "one\n", Style::body }, { bullet, Style::marker }, { "two\n", Style::body } } },
        { "bold at the start of a line is a bullet with a literal pair of asterisks",
          "**Note** read",
          { { bullet, Style::marker }, { "*Note** read\n", Style::body } } },
        { "one- and two-digit numbered items",
          "1. first\n12.  twelfth",
          { { "   1.   ", Style::marker }, { "first\n", Style::body },
            { "   12.   ", Style::marker }, { "twelfth\n", Style::body } } },
        { "three digits, or a version number, are paragraphs",
          "123. not\n1.5 is out",
          { { "123. not\n1.5 is out\n", Style::body } } },
        { "letters before the point are a paragraph",
          "a. b",
          { { "a. b\n", Style::body } } },
        { "code run inside a paragraph",
          "Run `scan` now",
          { { "Run ", Style::body }, { "scan", Style::code }, { " now\n", Style::body } } },
        { "bold run inside a numbered item",
          "2. Fixed **crash** on load",
          { { "   2.   ", Style::marker }, { "Fixed ", Style::body }, { "crash", Style::bold }, { " on load\n", Style::body } } },
        { "unclosed bold pair is literal with the rest of the line",
          "Use **care with `x` here",
          { { "Use **care with `x` here\n", Style::body } } },
        { "unclosed code marker is literal",
          "a `b",
          { { "a `b\n", Style::body } } },
        { "runs do not nest: a backquote inside bold is text",
          "x **a `b` c** y",
          { { "x ", Style::body }, { "a `b` c", Style::bold }, { " y\n", Style::body } } },
        { "runs do not nest: asterisks inside code are text",
          "x `a **b** c` y",
          { { "x ", Style::body }, { "a **b** c", Style::code }, { " y\n", Style::body } } },
        { "the earlier marker wins",
          "`c` and **b**",
          { { "c", Style::code }, { " and ", Style::body }, { "b", Style::bold }, { "\n", Style::body } } },
        { "consecutive lines are separate paragraphs; Windows line ends too",
          "one\r\ntwo",
          { { "one\ntwo\n", Style::body } } },
        { "empty lines only",
          "\n\n",
          { { "\n\n\n", Style::body } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectRuns (Pane::toAttributedString (c.markdown), c.runs);
    }
}

TEST_F (MarkdownPane, JustificationAndLineSpacing)
{
    const auto s = Pane::toAttributedString ("text");
    EXPECT_EQ (s.getJustification().getFlags(), juce::Justification::topLeft);
    EXPECT_EQ (s.getJustification().getFlags(), 9);
    EXPECT_FLOAT_EQ (s.getLineSpacing(), 4.0f);
}

TEST_F (MarkdownPane, InlineRunsUseTheGivenSizeAndColour)
{
    juce::AttributedString s;
    manager::appendInlineMarkdown (s, "a **b** `c`", 20.0f, juce::Colours::red);

    EXPECT_EQ (s.getText(), "a b c");
    ASSERT_EQ (s.getNumAttributes(), 4);
    EXPECT_FLOAT_EQ (s.getAttribute (0).font.getHeight(), 20.0f);
    EXPECT_EQ (s.getAttribute (0).colour, juce::Colours::red);
    EXPECT_FLOAT_EQ (s.getAttribute (1).font.getHeight(), 20.5f);
    EXPECT_TRUE (s.getAttribute (1).font.isBold());
    EXPECT_EQ (s.getAttribute (1).colour, Theme::textPrimary());
    EXPECT_EQ (s.getAttribute (2).colour, juce::Colours::red);
    EXPECT_FLOAT_EQ (s.getAttribute (3).font.getHeight(), 19.5f);
    EXPECT_EQ (s.getAttribute (3).colour, Theme::accent());
}

TEST_F (MarkdownPane, EmptyPairsAddNothing)
{
    juce::AttributedString s;
    manager::appendInlineMarkdown (s, "****``", 13.5f, juce::Colours::red);
    EXPECT_TRUE (s.getText().isEmpty());
    EXPECT_EQ (s.getNumAttributes(), 0);
}

TEST_F (MarkdownPane, ColoursFollowTheTheme)
{
    Theme::setMode (Theme::ThemeMode::dark);
    Pane pane;
    pane.setMarkdown ("Body `code`");
    const auto darkBody = Theme::textBody();

    Theme::setMode (Theme::ThemeMode::light);   // notifies the pane, which lays out again
    ASSERT_NE (Theme::textBody(), darkBody);

    expectRuns (Pane::toAttributedString (pane.getMarkdown()),
                { { "Body ", Style::body }, { "code", Style::code }, { "\n", Style::body } });
    ASSERT_GT (pane.getLayout().getNumLines(), 0);
    ASSERT_GT (pane.getLayout().getLine (0).runs.size(), 0);
    EXPECT_EQ (pane.getLayout().getLine (0).runs[0]->colour, Theme::textBody());
}

TEST_F (MarkdownPane, SizesItselfToTheText)
{
    Pane pane;
    EXPECT_EQ (pane.getLayoutWidth(), 480);
    bool clicks = true, childClicks = true;
    pane.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    pane.setMarkdown ("x");
    pane.setMarkdown ({});
    EXPECT_EQ (pane.getLayout().getNumLines(), 0);
    EXPECT_EQ (pane.getWidth(), 480);
    EXPECT_EQ (pane.getHeight(), 40);

    pane.setLayoutWidth (10);
    EXPECT_EQ (pane.getWidth(), 60) << "never narrower than 60";

    pane.setLayoutWidth (200);
    juce::String longText;
    for (int i = 0; i < 40; ++i)
        longText << "- item number " << i << " with **bold** words and `code`\n";
    pane.setMarkdown (longText);

    EXPECT_EQ (pane.getWidth(), 200);
    EXPECT_EQ (pane.getHeight(), juce::roundToInt (pane.getLayout().getHeight()) + 4);
    EXPECT_GE (pane.getLayout().getNumLines(), 40);
    EXPECT_LE (pane.getLayout().getWidth(), 200.0f);

    juce::Image image (juce::Image::ARGB, pane.getWidth(), pane.getHeight(), true);
    {
        juce::Graphics g (image);
        pane.paintEntireComponent (g, false);
    }
    rackhold::test::writeSnapshot (image, "markdown-pane");

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += data.getPixelColour (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (inked, 0);

    // The text starts at the top-left corner: the first text row has ink near the left edge.
    bool inkNearTopLeft = false;
    for (int y = 0; y < 20 && ! inkNearTopLeft; ++y)
        for (int x = 0; x < 40 && ! inkNearTopLeft; ++x)
            inkNearTopLeft = data.getPixelColour (x, y).getAlpha() > 0;
    EXPECT_TRUE (inkNearTopLeft);
}

TEST_F (MarkdownPane, LongRunsOfMarkersOnOneLine)
{
    struct Hostile
    {
        const char* name;
        juce::String markdown;
        int numRuns;
        std::vector<::Run> head, tail;
    };

    const int n = 40000;
    const std::vector<Hostile> cases {
        { "a heading behind a hundred thousand number signs",
          juce::String::repeatedString ("#", 100000) + " Title", 1,
          { { "Title\n", Style::heading } }, {} },
        { "a line of number signs only",
          juce::String::repeatedString ("# ", 100000), 1,
          { { "\n", Style::heading } }, {} },
        { "many bold runs",
          "x" + juce::String::repeatedString (" **a**", n), 2 * n + 1,
          { { "x ", Style::body }, { "a", Style::bold }, { " ", Style::body } },
          { { "a", Style::bold }, { "\n", Style::body } } },
        { "many code runs, then an unclosed bold pair",
          "x" + juce::String::repeatedString (" `c`", n) + " **tail", 2 * n + 1,
          { { "x ", Style::body }, { "c", Style::code }, { " ", Style::body } },
          { { "c", Style::code }, { " **tail\n", Style::body } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto s = Pane::toAttributedString (c.markdown);
        ASSERT_EQ (s.getNumAttributes(), c.numRuns);

        for (size_t i = 0; i < c.head.size(); ++i)
            expectRunAt (s, (int) i, c.head[i]);

        for (size_t i = 0; i < c.tail.size(); ++i)
            expectRunAt (s, c.numRuns - (int) c.tail.size() + (int) i, c.tail[i]);
    }
}
