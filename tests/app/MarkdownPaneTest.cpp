/*
 * Tests the detail view's markdown pane. They cover the static conversion of markdown into a
 * styled attributed string, the inline-markup helper, and the pane's sizing, theming and layout.
 * Expected output is written as a list of runs, each holding text and one of five styles. lookOf
 * turns each style into the height, weight and colour the string must carry, and expectRuns
 * compares the runs against the string's attributes in order. sameLayout walks two text layouts
 * line by line, run by run and glyph by glyph, and reports the first difference, so the pane's own
 * layout can be checked against a single layout of the whole styled text.
 */
#include <gtest/gtest.h>
#include "app/DetailView.h"
#include "ViewPixels.h"
#include "../kit/ThemeFixture.h"

using manager::DetailView;
using Pane = manager::DetailView::MarkdownPane;

namespace
{
    // The five looks a run can be drawn in; lookOf is the only place that says what each one
    // means.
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

    // Reads the colours from Theme at call time, so the expectation follows whichever theme mode
    // is current. For example, heading gives 16.5, bold, textPrimary, and body gives 13.5,
    // regular, textBody.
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
        // Reached only for a value outside the five enumerators; it gives a zeroed look that no
        // real run matches.
        return {};
    }

    // The marker text expected before each bullet item: three blanks, a bullet character and three
    // more blanks, seven characters in all.
    const juce::String bullet = juce::String ("   ") + juce::String::charToString ((juce::juce_wchar) 0x2022) + "   ";

    /** Checks text, font height, weight and colour of attribute i of the string. */
    void expectRunAt (const juce::AttributedString& s, int i, const Run& expected)
    {
        // Failures inside this helper then name the run index and its expected text, which matters
        // when many runs are checked in a loop.
        SCOPED_TRACE ("run " + juce::String (i) + ": \"" + expected.text + "\"");
        // ASSERT returns from this helper only, but it stops getAttribute from being called with
        // an index past the end.
        ASSERT_TRUE (juce::isPositiveAndBelow (i, s.getNumAttributes()));
        const auto& a = s.getAttribute (i);
        const auto look = lookOf (expected.style);

        // An attribute's range picks out its slice of the full text; that slice must equal the
        // run's text exactly.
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

        // Comparing the whole text first gives a readable failure even when the attribute counts
        // go on to differ.
        EXPECT_EQ (s.getText(), allText);
        // After this matches, indexing expected with each attribute index stays in range; the
        // streamed text shows what was actually produced.
        ASSERT_EQ (s.getNumAttributes(), (int) expected.size()) << s.getText();

        for (int i = 0; i < s.getNumAttributes(); ++i)
            expectRunAt (s, i, expected[(size_t) i]);
    }

    /** The first difference between two layouts, down to each glyph's code and position. */
    ::testing::AssertionResult sameLayout (const juce::TextLayout& actual, const juce::TextLayout& expected)
    {
        // Builds a failed result carrying the message, so the caller's EXPECT_TRUE prints where
        // the layouts first part.
        const auto differs = [] (const juce::String& what) { return ::testing::AssertionFailure() << what; };

        // All comparisons here are exact, with no tolerance: even a sub-pixel offset fails.
        if (actual.getWidth() != expected.getWidth() || actual.getHeight() != expected.getHeight())
            return differs ("size " + juce::String (actual.getWidth()) + " x " + juce::String (actual.getHeight())
                            + ", expected " + juce::String (expected.getWidth()) + " x " + juce::String (expected.getHeight()));

        if (actual.getNumLines() != expected.getNumLines())
            return differs (juce::String (actual.getNumLines()) + " lines, expected " + juce::String (expected.getNumLines()));

        for (int i = 0; i < expected.getNumLines(); ++i)
        {
            const auto& a = actual.getLine (i);
            const auto& e = expected.getLine (i);
            const auto where = "line " + juce::String (i) + ": ";

            if (a.stringRange != e.stringRange)
                return differs (where + "text range");
            if (a.lineOrigin != e.lineOrigin)
                return differs (where + "origin " + a.lineOrigin.toString() + ", expected " + e.lineOrigin.toString());
            if (a.ascent != e.ascent || a.descent != e.descent || a.leading != e.leading)
                return differs (where + "ascent, descent or leading");
            if (a.runs.size() != e.runs.size())
                return differs (where + "number of runs");

            // The run counts matched just above, so r is a valid index into both lines; the glyph
            // loop relies on the same check one level down.
            for (int r = 0; r < e.runs.size(); ++r)
            {
                const auto& ar = *a.runs.getUnchecked (r);
                const auto& er = *e.runs.getUnchecked (r);

                if (ar.stringRange != er.stringRange || ar.font != er.font || ar.colour != er.colour)
                    return differs (where + "run " + juce::String (r) + " range, font or colour");
                if (ar.glyphs.size() != er.glyphs.size())
                    return differs (where + "run " + juce::String (r) + " number of glyphs");

                for (int g = 0; g < er.glyphs.size(); ++g)
                {
                    const auto& ag = ar.glyphs.getReference (g);
                    const auto& eg = er.glyphs.getReference (g);

                    if (ag.glyphCode != eg.glyphCode || ag.anchor != eg.anchor || ag.width != eg.width)
                        return differs (where + "run " + juce::String (r) + " glyph " + juce::String (g));
                }
            }
        }

        return ::testing::AssertionSuccess();
    }

    // Adds nothing to ThemeFixture; it exists so the tests read as MarkdownPane.<name> and get the
    // theme setup and teardown.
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
    // Each case gives markdown and the runs it must become, with adjacent runs of one style
    // joined. For example, "Intro\n\n# Fixes" ends every source line with a newline, giving body
    // "Intro\n\n", and the heading that follows text gets one extra leading newline, giving
    // "\nFixes\n".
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
        // Each case is checked in full; SCOPED_TRACE labels any failure with the case name.
        expectRuns (Pane::toAttributedString (c.markdown), c.runs);
    }
}

TEST_F (MarkdownPane, JustificationAndLineSpacing)
{
    const auto s = Pane::toAttributedString ("text");
    // The flags are checked both against the named constant and as the raw value 9.
    EXPECT_EQ (s.getJustification().getFlags(), juce::Justification::topLeft);
    EXPECT_EQ (s.getJustification().getFlags(), 9);
    EXPECT_FLOAT_EQ (s.getLineSpacing(), 4.0f);
}

TEST_F (MarkdownPane, InlineRunsUseTheGivenSizeAndColour)
{
    juce::AttributedString s;
    // A size of 20 and red are given. Plain runs take both. The bold run is half a point larger
    // (20.5) in textPrimary. The code run is half a point smaller (19.5) in accent. The same
    // offsets from the body's 13.5 give lookOf's 14.0 and 13.0.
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
    // An empty bold pair followed by an empty code pair: neither adds text, and neither leaves an
    // empty attribute behind.
    manager::appendInlineMarkdown (s, "****``", 13.5f, juce::Colours::red);
    EXPECT_TRUE (s.getText().isEmpty());
    EXPECT_EQ (s.getNumAttributes(), 0);
}

TEST_F (MarkdownPane, ColoursFollowTheTheme)
{
    // The pane is built and filled in dark mode, so the later checks show it picks up the switch
    // rather than being created in light mode.
    Theme::setMode (Theme::ThemeMode::dark);
    Pane pane;
    pane.setMarkdown ("Body `code`");
    const auto darkBody = Theme::textBody();

    Theme::setMode (Theme::ThemeMode::light);   // notifies the pane, which lays out again
    // Without distinct colours for the two modes, the final colour check could pass with a stale
    // dark layout.
    ASSERT_NE (Theme::textBody(), darkBody);

    expectRuns (Pane::toAttributedString (pane.getMarkdown()),
                { { "Body ", Style::body }, { "code", Style::code }, { "\n", Style::body } });
    ASSERT_GT (pane.getLayout().getNumLines(), 0);
    ASSERT_GT (pane.getLayout().getLine (0).runs.size(), 0);
    // The first laid-out run is the body text "Body ", so its colour must be the light-mode
    // textBody.
    EXPECT_EQ (pane.getLayout().getLine (0).runs[0]->colour, Theme::textBody());
}

TEST_F (MarkdownPane, SizesItselfToTheText)
{
    Pane pane;
    // A new pane lays out at width 480 and lets clicks pass through both itself and its children.
    EXPECT_EQ (pane.getLayoutWidth(), 480);
    bool clicks = true, childClicks = true;
    pane.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    // Setting text and then clearing it must leave no lines from the first text behind.
    pane.setMarkdown ("x");
    pane.setMarkdown ({});
    EXPECT_EQ (pane.getLayout().getNumLines(), 0);
    EXPECT_EQ (pane.getWidth(), 480);
    // With no lines the pane is still 40 high, not just the 4 added to the layout height for
    // non-empty text.
    EXPECT_EQ (pane.getHeight(), 40);

    pane.setLayoutWidth (10);
    // The requested width of 10 is raised to 60.
    EXPECT_EQ (pane.getWidth(), 60) << "never narrower than 60";

    pane.setLayoutWidth (200);
    juce::String longText;
    // Forty bullet lines with bold and code runs; at width 200 some may wrap, so only a lower
    // bound on the line count is checked.
    for (int i = 0; i < 40; ++i)
        longText << "- item number " << i << " with **bold** words and `code`\n";
    pane.setMarkdown (longText);

    EXPECT_EQ (pane.getWidth(), 200);
    // The pane's height is the layout height rounded, plus 4.
    EXPECT_EQ (pane.getHeight(), juce::roundToInt (pane.getLayout().getHeight()) + 4);
    EXPECT_GE (pane.getLayout().getNumLines(), 40);
    EXPECT_LE (pane.getLayout().getWidth(), 200.0f);

    // The image starts fully transparent, so any pixel with alpha above zero was painted by the
    // pane.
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
    // Searches only the 40 x 20 corner, stopping at the first inked pixel.
    for (int y = 0; y < 20 && ! inkNearTopLeft; ++y)
        for (int x = 0; x < 40 && ! inkNearTopLeft; ++x)
            inkNearTopLeft = data.getPixelColour (x, y).getAlpha() > 0;
    EXPECT_TRUE (inkNearTopLeft);
}

// However the pane goes about laying the notes out, every line, run and glyph must land where one
// layout of the whole styled text puts it, and the drawing must be the same to the pixel.
TEST_F (MarkdownPane, LaysOutLikeTheWholeStyledText)
{
    // The markdown uses every construct above, including headings after text, repeated empty
    // lines, both bullet signs, one- and two-digit items, a literal "**" at a line start, a
    // version number and an unclosed code marker. It also has non-ASCII UTF-8, so glyph mapping is
    // compared too.
    const juce::String markdown = juce::CharPointer_UTF8 (
        "# Glintscope 2.1\n"
        "\n"
        "A faster analyser, with a paragraph long enough to wrap over several lines at the narrower "
        "widths, **bold words** in the middle and `inline code` too, and then more text after them.\n"
        "## Fixes\n"
        "- Fixed **crash** when `module` was missing\n"
        "* A second bullet whose text keeps going well past the right edge of the pane, so it wraps\n"
        "1. First numbered item\n"
        "12. Twelfth, with `code` and **bold**\n"
        "\n"
        "\n"
        "Plain line\n"
        "Another line right below it, not joined to it\n"
        "###\n"
        "**Note** read 1.5 first\n"
        "Gr\xc3\xb6\xc3\x9f" "e, na\xc3\xafve caf\xc3\xa9 \xe2\x80\x94 `unclosed **pair\n");

    // At width 10 both the pane and the reference lay out at 60, matching the jmax applied to the
    // whole layout.
    for (const int width : { 480, 200, 10 })
    {
        SCOPED_TRACE ("layout width " + juce::String (width));
        Pane pane;
        pane.setLayoutWidth (width);
        pane.setMarkdown (markdown);

        juce::TextLayout whole;
        whole.createLayout (Pane::toAttributedString (markdown), (float) juce::jmax (60, width));
        // The reference must have at least 18 lines before the comparison means much.
        ASSERT_GT (whole.getNumLines(), 17);

        EXPECT_TRUE (sameLayout (pane.getLayout(), whole));
        EXPECT_EQ (pane.getHeight(), juce::roundToInt (whole.getHeight()) + 4);

        const auto drawn = rackhold::test::renderComponent (pane, "markdown-pane-" + juce::String (width));
        // The reference is drawn into an image of the pane's own size, so the two images can be
        // compared pixel by pixel.
        const auto expected = rackhold::test::renderWith (pane.getWidth(), pane.getHeight(),
                                                          "markdown-pane-whole-text-" + juce::String (width),
                                                          [&whole] (juce::Graphics& g) { whole.draw (g, {}); });
        int differing = 0;

        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
                differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0);
    }
}

TEST_F (MarkdownPane, LongRunsOfMarkersOnOneLine)
{
    // numRuns is the total number of attributes. head is checked from the first attribute and tail
    // from the last, so the thousands of runs in between need no listing.
    struct Hostile
    {
        const char* name;
        juce::String markdown;
        int numRuns;
        std::vector<::Run> head, tail;
    };

    // With n bold pairs after "x", the runs are body "x ", n bold "a", n - 1 single-space bodies,
    // and the final "\n" body: 1 + n + (n - 1) + 1 = 2n + 1. The code case gives the same count
    // because " **tail\n" merges into the last body run.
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

TEST_F (MarkdownPane, LaysOutManyLines)
{
    // trimEnd drops the final newline, so there are exactly n source lines; each is short enough
    // at the default width of 480 to take one layout line.
    const int n = 5000;
    Pane pane;
    pane.setMarkdown (juce::String::repeatedString ("- **a** `b` **c** `d` **e**\n", n).trimEnd());

    const auto& layout = pane.getLayout();
    ASSERT_EQ (layout.getNumLines(), n);

    // 7 bullet characters plus the 10 of "a b c d e\n" give 17 characters per line.
    const auto lineLength = (bullet + "a b c d e\n").length();
    const auto marker = Theme::accent(), bold = Theme::textPrimary(), body = Theme::textBody(), code = Theme::accent();
    // The 11 expected runs per line: the marker, then bold a, code b, bold c, code d and bold e,
    // with body spaces between them and the body newline last. The marker and code runs share the
    // accent colour but stay separate runs.
    const std::vector<juce::Colour> colours { marker, bold, body, code, body, bold, body, code, body, bold, body };

    for (const int i : { 0, 1, n - 1 })
    {
        SCOPED_TRACE ("line " + juce::String (i));
        const auto& line = layout.getLine (i);
        // Line i must cover exactly characters 17i to 17(i + 1), so no line absorbed or lost a
        // character.
        EXPECT_EQ (line.stringRange, juce::Range<int> (i * lineLength, (i + 1) * lineLength));
        ASSERT_EQ (line.runs.size(), (int) colours.size());

        for (int r = 0; r < line.runs.size(); ++r)
            EXPECT_EQ (line.runs[r]->colour, colours[(size_t) r]);
    }

    // Every line is as tall as the first, so the lines follow each other evenly down the pane.
    const auto step = layout.getLine (1).lineOrigin.y - layout.getLine (0).lineOrigin.y;
    EXPECT_GT (step, 13.5f);
    EXPECT_NEAR (layout.getLine (n - 1).lineOrigin.y, layout.getLine (0).lineOrigin.y + step * (float) (n - 1), 1.0f);
    EXPECT_EQ (pane.getHeight(), juce::roundToInt (layout.getHeight()) + 4);
}
