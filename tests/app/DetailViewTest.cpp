/*
 * Tests the product detail page against its ProductModel. The checks cover label, button and
 * notes-pane texts through checking, failure, release, install and notes states, the layout at
 * default, minimum and very narrow widths, and a long install failure fitting the header. They
 * also cover theme fonts and colours, notes fetched from the loopback server, and BrowserLauncher
 * passing only http/https URLs with a host to its opener. The fixture swaps the launcher's opener
 * for one that records each command, so no browser starts. Each test gets a fresh model.
 */
#include <gtest/gtest.h>
#include "app/BrowserLauncher.h"
#include "app/DetailView.h"
#include "ProductStates.h"
#include "ViewPixels.h"

using manager::BrowserLauncher;
using manager::DetailView;
using manager::ProductModel;
using Notes = manager::ProductModel::NotesState;
using rackhold::test::ProductState;
using rackhold::test::applyState;
using rackhold::test::releaseRecord;
using rackhold::test::runLoopUntil;

namespace
{
    using namespace rackhold::test;
    constexpr int defaultWidth = defaultPageWidth, defaultHeight = defaultPageHeight;
    constexpr int minimumWidth = minimumPageWidth, minimumHeight = minimumPageHeight;

    // The pane text when a release has a web notes page but no readable markdown. The ** pair
    // makes "Open online" bold, as UnavailableTextShowsOpenOnlineInBold checks.
    const char* const notesOnlineText = "These release notes aren't available to read here yet - use **Open online** to read them on the site.";
    // Shown when there is no release, when the check failed, or when the notes URL is not a web
    // page.
    const char* const notesMissingText = "Release notes aren't available for this product yet.";

    class DetailViewTest : public rackhold::test::ProductViewFixture
    {
    protected:
        DetailViewTest()
        {
            // Records the command parts joined by "|" and reports success, so a test can compare
            // the whole argument list, e.g. "xdg-open|<url>".
            BrowserLauncher::setOpenerForTesting ([this] (const juce::StringArray& command)
                                                  {
                                                      launched.add (command.joinIntoString ("|"));
                                                      return true;
                                                  });
        }

        // Clears the override, so the opener that captures this fixture is never called after it
        // is gone.
        ~DetailViewTest() override { BrowserLauncher::setOpenerForTesting ({}); }


        std::unique_ptr<ProductModel> model = makeModel ("glintscope", "Glintscope");
        juce::StringArray launched;
    };
}

// All cases share one view and one model and run in order, so each builds on the state left by the
// one before. For example, "install running" keeps version 1.6.0 from the previous case, and the
// last case still shows the notes loaded two cases earlier.
TEST_F (DetailViewTest, TextsFollowTheModel)
{
    DetailView view (*model);
    view.setSize (defaultWidth, defaultHeight);

    EXPECT_EQ (view.getTitleLabel().getText(), "Glintscope");
    EXPECT_EQ (view.getOpenOnlineButton().getButtonText(), "Open online");

    struct Case
    {
        const char* name;
        std::function<void()> apply;
        const char* version;
        const char* header;
        bool actionEnabled;
        bool openEnabled;
        const char* pane;
    };

    // Of note: a javascript: notes URL leaves Open online disabled and reads as missing notes.
    // Setting notesState directly needs sendSynchronousChangeMessage for the view to update. A
    // later check disables the action but keeps the known version and loaded notes.
    const std::vector<Case> cases {
        { "first check running",
          [&] { applyState (*model, ProductState::checkingFirst()); },
          "Checking the feed...", "Release notes", false, false, "Checking the release feed..." },
        // A failed check brings no notes to wait for.
        { "check failed, nothing checking",
          [&] { applyState (*model, ProductState::failed()); },
          "Version unavailable", "Release notes", true, false, notesMissingText },
        { "release without any notes",
          [&] { model->setLatest (releaseRecord ("1.4.0", true)); },
          "Version 1.4.0", "Release notes - v1.4.0", true, false, notesMissingText },
        { "release with a notes page only",
          [&] { model->setLatest (releaseRecord ("1.5.0", true, "https://example.com/notes/1.5.0")); },
          "Version 1.5.0", "Release notes - v1.5.0", true, true, notesOnlineText },
        { "notes page that is not a web page",
          [&] { model->setLatest (releaseRecord ("1.6.0", true, "javascript:alert(1)")); },
          "Version 1.6.0", "Release notes - v1.6.0", true, false, notesMissingText },
        { "install running",
          [&] { model->setProgress ("Downloading 10%"); },
          "Version 1.6.0", "Release notes - v1.6.0", false, false, notesMissingText },
        { "notes arrived",
          [&] { model->clearProgress(); model->setNotesResult ("# New\n- **fast**", true); },
          "Version 1.6.0", "Release notes - v1.6.0", true, false, "# New\n- **fast**" },
        { "notes loading",
          [&] { model->notesState = Notes::loading; model->sendSynchronousChangeMessage(); },
          "Version 1.6.0", "Release notes - v1.6.0", true, false, "Loading the release notes..." },
        { "a later check running while the release is known",
          [&] { model->notesState = Notes::loaded; model->checkForUpdate (true); },
          "Version 1.6.0", "Release notes - v1.6.0", false, false, "# New\n- **fast**" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.apply();

        EXPECT_EQ (view.getVersionText(), c.version);
        EXPECT_EQ (view.getVersionLabel().getText(), c.version);
        // Status and action texts are compared with the model's own getters, so this test only
        // checks that the view copies them.
        EXPECT_EQ (view.getStatusLabel().getText(), model->getStatusText());
        EXPECT_EQ (view.getActionButton().getButtonText(), model->getActionText());
        EXPECT_EQ (view.getActionButton().isEnabled(), c.actionEnabled);
        EXPECT_EQ (view.getNotesHeaderLabel().getText(), c.header);
        EXPECT_EQ (view.getOpenOnlineButton().isEnabled(), c.openEnabled);
        EXPECT_EQ (view.getPane().getMarkdown(), c.pane);
    }

    // The last case started a real check, and the test waits for it to end before the fixture is
    // torn down.
    EXPECT_TRUE (runLoopUntil ([&] { return ! model->checking; }));
}

TEST_F (DetailViewTest, UnavailableTextShowsOpenOnlineInBold)
{
    model->setLatest (releaseRecord ("1.5.0", true, "https://example.com/notes"));
    DetailView view (*model);

    // toAttributedString drops the ** markers and ends the text with a newline. The loop then
    // looks for an attribute covering exactly the 11 characters of "Open online".
    const auto text = DetailView::MarkdownPane::toAttributedString (view.getPane().getMarkdown());
    EXPECT_EQ (text.getText(), "These release notes aren't available to read here yet - use Open online to read them on the site.\n");

    const auto at = text.getText().indexOf ("Open online");
    bool found = false;
    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& a = text.getAttribute (i);
        if (a.range == juce::Range<int> (at, at + 11))
        {
            found = true;
            EXPECT_TRUE (a.font.isBold());
            EXPECT_EQ (a.colour, Theme::textPrimary());
        }
    }
    EXPECT_TRUE (found);
}

// At the default size the viewport is the page width less 28 on each side, i.e. 616 for a 672-wide
// page, and starts at 146. The pane's layout width is that minus the scroll bar and 14 pixels.
TEST_F (DetailViewTest, LayoutAtDefaultAndMinimumSize)
{
    DetailView view (*model);

    view.setSize (defaultWidth, defaultHeight);
    EXPECT_EQ (view.getIconArea(), juce::Rectangle<int> (28, 24, 56, 56));
    EXPECT_EQ (view.getActionButton().getBounds(), juce::Rectangle<int> (484, 37, 160, 38));
    EXPECT_EQ (view.getTitleLabel().getBounds(), juce::Rectangle<int> (100, 24, 366, 30));
    EXPECT_EQ (view.getVersionLabel().getBounds(), juce::Rectangle<int> (100, 58, 150, 18));
    EXPECT_EQ (view.getStatusLabel().getBounds(), juce::Rectangle<int> (250, 58, 216, 30));
    EXPECT_EQ (view.getOpenOnlineButton().getBounds(), juce::Rectangle<int> (514, 109, 130, 26));
    EXPECT_EQ (view.getNotesHeaderLabel().getBounds(), juce::Rectangle<int> (28, 108, 472, 28));
    EXPECT_EQ (view.getViewport().getBounds(), juce::Rectangle<int> (28, 146, 616, 470));
    const auto scrollBar = view.getViewport().getScrollBarThickness();
    EXPECT_EQ (view.getPane().getLayoutWidth(), 616 - scrollBar - 14);
    EXPECT_EQ (view.getPane().getWidth(), 616 - scrollBar - 14);

    view.setSize (minimumWidth, minimumHeight);
    // The minimum page is 120 narrower. Elements anchored to the right move left by 120 (484 to
    // 364), and the title, status, header and viewport lose 120 of width.
    EXPECT_EQ (view.getActionButton().getBounds(), juce::Rectangle<int> (364, 37, 160, 38));
    EXPECT_EQ (view.getTitleLabel().getBounds(), juce::Rectangle<int> (100, 24, 246, 30));
    EXPECT_EQ (view.getVersionLabel().getBounds(), juce::Rectangle<int> (100, 58, 150, 18));
    EXPECT_EQ (view.getStatusLabel().getBounds(), juce::Rectangle<int> (250, 58, 96, 30));
    EXPECT_EQ (view.getOpenOnlineButton().getBounds(), juce::Rectangle<int> (394, 109, 130, 26));
    EXPECT_EQ (view.getNotesHeaderLabel().getBounds(), juce::Rectangle<int> (28, 108, 352, 28));
    EXPECT_EQ (view.getViewport().getBounds(), juce::Rectangle<int> (28, 146, 496, 350));
    EXPECT_EQ (view.getPane().getLayoutWidth(), 496 - scrollBar - 14);

    // A viewport 100 pixels wide still lays the text out 80 wide.
    view.setSize (156, 300);
    // 156 less 28 on each side leaves 100. The pane is still laid out 80 wide, yet no horizontal
    // scroll bar appears.
    EXPECT_EQ (view.getViewport().getWidth(), 100);
    EXPECT_EQ (view.getPane().getLayoutWidth(), 80);

    EXPECT_FALSE (view.getViewport().isHorizontalScrollBarShown());
    EXPECT_TRUE (view.getViewport().isVerticalScrollBarShown());
}

TEST_F (DetailViewTest, AFailedInstallsReasonReadsWholeInTheHeader)
{
    model->setLatest (releaseRecord ("1.4.0", true));
    DetailView view (*model);

    const auto& checksum = InstallFailure::checksum;
    const auto& httpError = InstallFailure::httpError;

    struct Case
    {
        int width, height;
        juce::String reason;
        // 0 is used for the narrowest page with the checksum reason, where the text is cut with an
        // ellipsis.
        int lines;   // what it takes at the status font; 0: more than the header holds
    };

    // At the narrowest page the longest reason cannot be shown whole beside the version; it is
    // cut with an ellipsis, still at its own font, and the tooltip carries it.
    const Case cases[] = {
        { defaultWidth, defaultHeight, checksum, 2 },  { minimumWidth, minimumHeight, httpError, 2 },
        { defaultWidth, defaultHeight, httpError, 1 }, { minimumWidth, minimumHeight, checksum, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reason + " at " + juce::String (c.width));
        view.setSize (c.width, c.height);
        // The failure is applied after resizing, so the status label lays the reason out at that
        // width.
        model->finishInstall ({ false, c.reason, {} });

        auto& status = view.getStatusLabel();
        EXPECT_TRUE (showsUnnarrowedWithTooltip (status, c.reason));

        // It stays in the header: beside the version, clear of the button, above the separator.
        EXPECT_GE (status.getX(), view.getVersionLabel().getRight());
        EXPECT_LE (status.getRight(), view.getActionButton().getX());
        // 88 is the row of the separator under the header, as FetchesAndRendersTheNotes shows.
        EXPECT_LE (status.getBottom(), 88);

        // Laid out at its font in the label's text area, the reason takes the expected lines.
        const auto area = labelTextArea (status);
        EXPECT_EQ (linesHeldWhole (status), c.lines);

        // The painted text reaches its second line exactly when it has one: ink below the first
        // line's glyphs, in the label's left part.
        const auto image = rackhold::test::renderComponent (view, "detail-view-install-failed-"
                                                                  + juce::String (c.width + 232 + 36) + "-"
                                                                  + c.reason.upToFirstOccurrenceOf (" ", false, false).toLowerCase());
        // The first line ends at the label's top plus its text area's top plus the font height
        // rounded. Ink is then counted from 2 pixels below that to the label's bottom, across the
        // label from its text area's left edge. Zero means one line; more than 20 pixels means a
        // second line was painted.
        const auto firstLineBottom = status.getY() + area.getY() + juce::roundToInt (status.getFont().getHeight());
        const auto secondLineInk = countInk (image, { status.getX() + area.getX(), firstLineBottom + 2,
                                                      status.getWidth() - area.getX(), status.getBottom() - firstLineBottom - 2 },
                                             status.getX());

        if (c.lines == 1)
            EXPECT_EQ (secondLineInk, 0);
        else
            EXPECT_GT (secondLineInk, 20);
    }
}

// Font sizes are checked once. Colours are read again after each setMode, so the labels must
// follow the theme while the view lives.
TEST_F (DetailViewTest, FontsAndColoursFollowTheTheme)
{
    DetailView view (*model);

    EXPECT_FLOAT_EQ (view.getTitleLabel().getFont().getHeight(), 23.0f);
    EXPECT_TRUE (view.getTitleLabel().getFont().isBold());
    EXPECT_FLOAT_EQ (view.getVersionLabel().getFont().getHeight(), 13.0f);
    EXPECT_TRUE (view.getVersionLabel().getFont().isBold());
    EXPECT_FLOAT_EQ (view.getStatusLabel().getFont().getHeight(), 12.5f);
    EXPECT_FALSE (view.getStatusLabel().getFont().isBold());
    EXPECT_FLOAT_EQ (view.getNotesHeaderLabel().getFont().getHeight(), 14.0f);
    EXPECT_TRUE (view.getNotesHeaderLabel().getFont().isBold());

    for (auto mode : { Theme::ThemeMode::light, Theme::ThemeMode::dark })
    {
        Theme::setMode (mode);
        EXPECT_EQ (view.getTitleLabel().findColour (juce::Label::textColourId), Theme::textPrimary());
        EXPECT_EQ (view.getVersionLabel().findColour (juce::Label::textColourId), Theme::accent());
        EXPECT_EQ (view.getStatusLabel().findColour (juce::Label::textColourId), Theme::textSecondary());
        EXPECT_EQ (view.getNotesHeaderLabel().findColour (juce::Label::textColourId), Theme::textPrimary());
    }
}

TEST_F (DetailViewTest, FetchesAndRendersTheNotes)
{
    // The manifest gives both a web notes page and a markdown URL on the loopback server, which
    // serves real markdown with headings, bold, code and lists.
    serveManifest ("glintscope", "2.1.0",
                   R"("notes_url": "https://example.com/glintscope/2.1.0", "notes_markdown_url": ")"
                       + server.url ("/notes/2.1.0.md") + "\"");
    server.serve ("/notes/2.1.0.md", 200, "# Glintscope 2.1\n\nFaster **peak** hold.\n1. Fixed `scan` crash\n- Smaller", "text/markdown");

    checkAndWait (*model);
    ASSERT_TRUE (model->latest.isValid());

    {
        DetailView view (*model);
        view.setSize (defaultWidth, defaultHeight);

        // Creating the view is what starts the notes fetch: the state is already loading before
        // the message loop runs.
        EXPECT_EQ (model->notesState, Notes::loading) << "the page asks for the notes itself";
        EXPECT_EQ (view.getPane().getMarkdown(), "Loading the release notes...");
        ASSERT_TRUE (runLoopUntil ([&] { return model->notesState == Notes::loaded; }));

        EXPECT_EQ (view.getPane().getMarkdown(), model->notesText);
        EXPECT_EQ (view.getNotesHeaderLabel().getText(), "Release notes - v2.1.0");
        EXPECT_TRUE (view.getOpenOnlineButton().isEnabled());
        EXPECT_GT (view.getPane().getLayout().getNumLines(), 4);
        // The pane is sized to fit its text: the layout height rounded, plus 4.
        EXPECT_EQ (view.getPane().getHeight(), juce::roundToInt (view.getPane().getLayout().getHeight()) + 4);

        const auto image = rackhold::test::renderComponent (view, "detail-view-notes");
        // The separator under the header spans the page less its margins; the icon sits in
        // its box at the top left.
        const auto background = image.getPixelAt (20, 96);
        EXPECT_NE (image.getPixelAt (28, 88), background);
        EXPECT_NE (image.getPixelAt (defaultWidth - 29, 88), background);
        EXPECT_EQ (image.getPixelAt (27, 88), image.getPixelAt (27, 96));
        EXPECT_EQ (image.getPixelAt (defaultWidth - 28, 88), image.getPixelAt (defaultWidth - 28, 96));

        int iconPixels = 0;
        // Counts pixels in the 56 by 56 icon box that differ from row 96 in the same column. More
        // than half must differ.
        for (int y = 24; y < 80; ++y)
            for (int x = 28; x < 84; ++x)
                iconPixels += image.getPixelAt (x, y) != image.getPixelAt (x, 96) ? 1 : 0;
        EXPECT_GT (iconPixels, 56 * 56 / 2);
    }

    // A second page for the same release uses the notes already loaded.
    DetailView again (*model);
    EXPECT_EQ (again.getPane().getMarkdown(), model->notesText);
    // One hit in total shows the second view took the notes already loaded and did not fetch them
    // again.
    EXPECT_EQ (server.hits ("/notes/2.1.0.md"), 1);

    // The model outlives its pages; later changes reach no deleted view.
    model->setProgress ("Working");
}

TEST_F (DetailViewTest, FailedCheckSaysNotesUnavailable)
{
    // With the feed answering 500, the check fails. While it runs, the pane and version label show
    // the checking texts; afterwards the status label shows the model's error.
    server.serve ("/feed/glintscope/update.json", 500, "down");

    DetailView view (*model);
    model->checkForUpdate (true);
    EXPECT_EQ (view.getPane().getMarkdown(), "Checking the release feed...");
    EXPECT_EQ (view.getVersionLabel().getText(), "Checking the feed...");

    ASSERT_TRUE (runLoopUntil ([&] { return ! model->checking; }));
    EXPECT_FALSE (model->latest.isValid());
    EXPECT_EQ (view.getPane().getMarkdown(), notesMissingText);
    EXPECT_EQ (view.getVersionLabel().getText(), "Version unavailable");
    EXPECT_EQ (view.getStatusLabel().getText(), model->latest.error);
}

TEST_F (DetailViewTest, ActionButtonReportsTheModel)
{
    model->setLatest (releaseRecord ("1.0.0", true));
    DetailView view (*model);

    clickAndWait (view.getActionButton());   // no callback: nothing happens

    ProductModel* acted = nullptr;
    // Once set, the callback gets the view's own model, compared by address.
    view.onAction = [&] (ProductModel& m) { acted = &m; };
    clickAndWait (view.getActionButton());
    EXPECT_EQ (acted, model.get());
}

TEST_F (DetailViewTest, OpenOnlineOpensOnlyTheWebNotesPage)
{
    // The URL carries shell command syntax and both kinds of quotes. It must reach the opener
    // unchanged, as one argument.
    const juce::String hostile = "https://example.com/notes?a=$(touch${IFS}pwned)&b='x'\"y\"";
    auto release = releaseRecord ("1.0.0", true, hostile);
    // A markdown URL is present too, but only the web notes page is launched.
    release.notesMarkdownUrl = "https://example.com/notes.md";
    model->setLatest (release);

    DetailView view (*model);
    clickAndWait (view.getOpenOnlineButton());
    ASSERT_EQ (launched.size(), 1);
   #if JUCE_LINUX || JUCE_BSD
    // On Linux and BSD the command is xdg-open followed by the URL as a separate part. Elsewhere
    // the URL is the whole command.
    EXPECT_EQ (launched[0], "xdg-open|" + hostile);
   #else
    EXPECT_EQ (launched[0], hostile);
   #endif

    // Not a web page, or only the markdown: nothing is launched, whatever reaches the button.
    for (const auto* url : { "file:///etc/passwd", "javascript:alert(1)", "" })
    {
        release.notesUrl = url;
        model->setLatest (release);
        EXPECT_FALSE (view.getOpenOnlineButton().isEnabled()) << url;
        // The button is enabled again by hand before the click. Since the launch count stays at 1,
        // the click path itself must refuse these URLs.
        view.getOpenOnlineButton().setEnabled (true);
        clickAndWait (view.getOpenOnlineButton());
    }
    EXPECT_EQ (launched.size(), 1);
}

// isOpenable accepts http and https in any case, with a host, which may be an IPv6 literal, carry
// a port or user info. It refuses: no scheme, other schemes, an empty host, spaces, a newline,
// leading white space, and a scheme without "//". open refuses such a URL without calling the
// opener.
TEST (BrowserLauncher, AcceptsOnlyWebUrlsWithAHost)
{
    for (const auto* url : { "http://example.com", "https://example.com/notes/1.0#top", "HTTPS://Example.COM",
                             "https://[::1]:8080/x", "https://user@host/", "http://127.0.0.1:9/a?b=c" })
        EXPECT_TRUE (BrowserLauncher::isOpenable (url)) << url;

    for (const auto* url : { "", "example.com", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com",
                             "mailto:a@b.c", "http://", "https:///path", "http://:80/", "https://user@/",
                             "https://exa mple.com", "https://example.com/\nx", " https://example.com",
                             "https:example.com" })
        EXPECT_FALSE (BrowserLauncher::isOpenable (url)) << url;

    int calls = 0;
    BrowserLauncher::setOpenerForTesting ([&] (const juce::StringArray&) { ++calls; return true; });
    EXPECT_FALSE (BrowserLauncher::open ("file:///etc/passwd"));
    EXPECT_TRUE (BrowserLauncher::open ("https://example.com"));
    EXPECT_EQ (calls, 1);
    BrowserLauncher::setOpenerForTesting ({});
}

#if JUCE_LINUX || JUCE_BSD
// Puts a script named xdg-open first on PATH. The URL holds $(...) and backtick commands that
// would create the marker file if a shell evaluated them. The script's record must show one
// argument equal to the URL, and the marker must not exist.
TEST (BrowserLauncher, HandsTheUrlToTheOpenerAsOneArgumentWithoutAShell)
{
    rackhold::test::IsolatedEnvironment env;
    const auto bin = env.root().getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory());
    const auto record = env.root().getChildFile ("opened.txt");
    const auto marker = env.root().getChildFile ("pwned");

    // A stand-in for xdg-open that writes down how many arguments it got and what they were,
    // aside first and then renamed, so the record never exists half written.
    const auto opener = bin.getChildFile ("xdg-open");
    const auto part = record.getFullPathName() + ".part";
    // The script writes "$#" and "$1" to a .part file and renames it only when the write
    // succeeded.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + part + "' && mv '" + part + "' '"
                                         + record.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    env.set ("PATH", (bin.getFullPathName() + ":/usr/bin:/bin").toStdString());

    const auto url = "https://example.com/?a=$(touch${IFS}" + marker.getFullPathName() + ")&b=`touch${IFS}"
                     + marker.getFullPathName() + "`&c=\"'";
    ASSERT_TRUE (BrowserLauncher::isOpenable (url));
    ASSERT_TRUE (BrowserLauncher::open (url));

    // The opener runs separately, so the loop waits, with a longer limit of 10000, until the
    // record appears.
    ASSERT_TRUE (runLoopUntil ([&] { return record.existsAsFile(); }, 10000));
    EXPECT_EQ (record.loadFileAsString(), "1\n" + url + "\n");
    EXPECT_FALSE (marker.exists());
}
#endif
