/*
 * Renders one product's page and the release-notes markdown it shows. DetailView listens to its
 * ProductModel, and on each change refresh copies the name, version, status and action text into
 * the widgets. It then hands either the loaded notes or a placeholder to the MarkdownPane, and
 * starts the notes fetch when a release is known but no notes have been asked for. The pane turns
 * markdown into one styled paragraph per source line through markdownParagraphs and
 * appendInlineMarkdown. It lays each paragraph out separately and stacks the lines into one
 * TextLayout, laying out again on a text, width or theme change.
 */
#include "app/DetailView.h"

#include <algorithm>
#include <vector>
#include "app/AppConstants.h"
#include "app/BrowserLauncher.h"
#include "app/ProductIcon.h"

namespace manager
{
    namespace
    {
        namespace Text
        {
            const char* const versionPrefix = "Version ";
            const char* const versionChecking = "Checking the feed...";
            const char* const versionUnavailable = "Version unavailable";
            const char* const notesHeader = "Release notes";
            const char* const notesHeaderPrefix = "Release notes - v";
            const char* const openOnline = "Open online";
            const char* const notesLoading = "Loading the release notes...";
            const char* const notesOnline = "These release notes aren't available to read here yet - use **Open online** to read them on the site.";
            const char* const notesMissing = "Release notes aren't available for this product yet.";
        }

        namespace Size
        {
            constexpr float title = 23.0f, version = 13.0f, status = 12.5f, notesHeader = 14.0f;
            constexpr float body = 13.5f, heading = 16.5f;
            constexpr float boldGrowth = 0.5f, codeShrink = 0.5f;
        }

        namespace Layout
        {
            constexpr int marginX = 28, marginY = 24;
            constexpr int headerHeight = 64;
            constexpr int actionWidth = 160, actionHeight = 38, actionGap = 18;
            constexpr int iconColumn = 72, iconSize = 56;
            constexpr int titleHeight = 30, titleGap = 4;
            constexpr int lineHeight = 18, versionWidth = 150;
            // The status text starts on the version's line (its first baseline level with the
            // version's) and may wrap into what the header leaves below it. It needs no inset on
            // the right, where the gap before the action button already keeps it clear, and the
            // narrowest page needs that width.
            constexpr int statusInsetTop = 3, statusInsetLeft = 5;
            constexpr int headerGap = 20, separatorY = 88;
            constexpr int notesRowHeight = 28, openWidth = 130, openHeight = 26, openGap = 14;
            constexpr int viewportGap = 10;
            // The pane wraps at the viewport width less the scroll bar and this padding, never
            // below paneMinLayoutWidth; the pane itself is never narrower than textMinWidth.
            constexpr int paneMinLayoutWidth = 80, panePadding = 14;
            constexpr int textMinWidth = 60, textMinHeight = 40, textBottomPadding = 4;
        }

        constexpr float lineSpacing = 4.0f;

        juce::Font plainFont (float height) { return juce::Font (juce::FontOptions (height)); }
        juce::Font boldFont (float height)  { return juce::Font (juce::FontOptions (height, juce::Font::bold)); }

        // Three spaces, the Unicode bullet U+2022 and three spaces, built once on first use.
        const juce::String& bulletMarker()
        {
            static const juce::String marker = juce::String ("   ") + juce::String::charToString ((juce::juce_wchar) 0x2022) + "   ";
            return marker;
        }

        bool hasVersion (const cvn::UpdateInfo& info)
        {
            // A valid update with an empty version still counts as having none, so the labels fall
            // back to their version-less texts.
            return info.isValid() && info.latestVersion.isNotEmpty();
        }

        /** The parts one after another. Appending to a styled string costs as much as the attributes
            it holds already, so the parts are joined in pairs, then the pairs in pairs and so on,
            rather than each onto one growing string. */
        juce::AttributedString joined (std::vector<juce::AttributedString> parts)
        {
            if (parts.empty())
                return {};

            // Example with five parts: step 1 appends 1 onto 0 and 3 onto 2, step 2 appends 2 onto
            // 0, and step 4 appends 4 onto 0, leaving the whole text in part 0.
            for (size_t step = 1; step < parts.size(); step *= 2)
                for (size_t i = 0; i + step < parts.size(); i += 2 * step)
                    parts[i].append (parts[i + step]);

            return std::move (parts.front());
        }

        /** The index of ". " when it ends a one- or two-digit number at the start, else -1. */
        int numberedItemPoint (const juce::String& line)
        {
            // Example: "12. Fix" gives 2 and "3. Add" gives 1, while "123. x" and "a. b" give -1,
            // because the index must be 1 or 2 with only digits before it.
            const auto i = line.indexOf (". ");
            return (i == 1 || i == 2) && line.substring (0, i).containsOnly ("0123456789") ? i : -1;
        }

        /** The styled text of every source line of the markdown, each a paragraph of its own that
            ends in a line break. */
        std::vector<juce::AttributedString> markdownParagraphs (const juce::String& markdown)
        {
            std::vector<juce::AttributedString> paragraphs;
            const auto body = plainFont (Size::body);
            const auto heading = boldFont (Size::heading);
            const auto marker = plainFont (Size::body);
            const auto bodyColour = Theme::textBody();
            const auto headingColour = Theme::textPrimary();
            const auto markerColour = Theme::accent();

            // Set after the first non-blank line, so a heading that opens the notes gets no blank
            // line above it while later headings do.
            bool seenText = false;

            for (const auto& line : juce::StringArray::fromLines (markdown))
            {
                // A paragraph is made for every source line, blank ones included, so blank lines
                // keep the vertical gaps the source had.
                auto& text = paragraphs.emplace_back();
                text.setJustification (juce::Justification::topLeft);
                text.setLineSpacing (lineSpacing);

                const auto t = line.trim();

                if (t.isEmpty())
                {
                    text.append ("\n", body, bodyColour);
                    continue;
                }

                if (t.startsWithChar ('#'))
                {
                    auto h = t.getCharPointer();

                    // Skips each '#' and the whitespace after it, so "## Fixes" and "# # Fixes"
                    // both become "Fixes".
                    while (*h == '#')
                        h = (h + 1).findEndOfWhitespace();

                    if (seenText)
                        text.append ("\n", heading, headingColour);

                    text.append (juce::String (h) + "\n", heading, headingColour);
                }
                else if (t.startsWithChar ('-') || t.startsWithChar ('*'))
                {
                    text.append (bulletMarker(), marker, markerColour);
                    // The first character is dropped and the rest trimmed, so "- Fixed" and
                    // "-Fixed" give the same item.
                    appendInlineMarkdown (text, t.substring (1).trim(), Size::body, bodyColour);
                    text.append ("\n", body, bodyColour);
                }
                else if (const auto i = numberedItemPoint (t); i >= 0)
                {
                    // The number keeps its dot: "2. Added" shows "   2.   " in the marker colour,
                    // followed by "Added".
                    text.append ("   " + t.substring (0, i + 1) + "   ", marker, markerColour);
                    appendInlineMarkdown (text, t.substring (i + 2).trim(), Size::body, bodyColour);
                    text.append ("\n", body, bodyColour);
                }
                else
                {
                    appendInlineMarkdown (text, t, Size::body, bodyColour);
                    text.append ("\n", body, bodyColour);
                }

                seenText = true;
            }

            return paragraphs;
        }

        /** The paragraphs laid out as one text, with its lines where a layout of the whole text
            would put them. The framework shapes every paragraph on its own anyway, but one layout
            of a whole long text costs far more than one per paragraph. Stacking them follows its
            rule: a line's baseline lies its ascent below the previous line's baseline plus that
            line's descent (its tallest font less its ascent) and the line spacing. */
        juce::TextLayout layOutParagraphs (const std::vector<juce::AttributedString>& paragraphs, float width)
        {
            juce::TextLayout whole;
            // nextTop is where the next line's top falls in the whole text; textStart shifts each
            // part's string ranges so they index the joined text.
            float nextTop = 0.0f;
            int textStart = 0;

            for (const auto& paragraph : paragraphs)
            {
                juce::TextLayout part;
                part.createLayout (paragraph, width);
                float nextTopInPart = 0.0f;

                for (auto& line : part)
                {
                    float lineHeight = 0.0f;

                    for (const auto* run : line.runs)
                        lineHeight = juce::jmax (lineHeight, run->font.getHeight());

                    // Example: a line with ascent 12, tallest font 16 and spacing 4, starting at
                    // nextTop 0, gets baseline 12, and the next line starts at 12 + 4 + 4 = 20.
                    const auto baselineInPart = nextTopInPart + line.ascent;
                    const auto baseline = nextTop + line.ascent;
                    nextTopInPart = baselineInPart + (lineHeight - line.ascent) + paragraph.getLineSpacing();
                    nextTop = baseline + (lineHeight - line.ascent) + paragraph.getLineSpacing();

                    auto moved = std::make_unique<juce::TextLayout::Line> (std::move (line));
                    // The line keeps its offset from its own baseline and is only moved from its
                    // place in the part to its place in the whole.
                    moved->lineOrigin.y = baseline + (moved->lineOrigin.y - baselineInPart);
                    moved->stringRange += textStart;

                    for (auto* run : moved->runs)
                        run->stringRange += textStart;

                    whole.addLine (std::move (moved));
                }

                // Advancing by the paragraph's length keeps the next paragraph's ranges after this
                // one's, matching the joined string.
                textStart += paragraph.getText().length();
            }

            // Works out the width and height from the added lines; rebuild reads the height to
            // size the pane.
            whole.recalculateSize();
            return whole;
        }
    }

    //==============================================================================
    void appendInlineMarkdown (juce::AttributedString& target, juce::String text, float size, juce::Colour colour)
    {
        // Styled runs gather here and are joined once at the end through joined.
        std::vector<juce::AttributedString> runs;

        const auto appendRun = [&runs] (const char* start, const char* end, const juce::Font& font, juce::Colour c)
        {
            // Empty runs add nothing to the text and would only leave empty attributes behind.
            if (start != end)
                runs.emplace_back().append (juce::String::fromUTF8 (start, (int) (end - start)), font, c);
        };

        const auto findBold = [] (const char* from, const char* end)
        {
            // Returns end when fewer than two characters remain, so a lone trailing '*' is never
            // taken as a marker.
            for (auto* p = from; end - p >= 2; ++p)
                if (p[0] == '*' && p[1] == '*')
                    return p;

            return end;
        };

        const auto findCode = [] (const char* from, const char* end) { return std::find (from, end, '`'); };

        const auto plain = plainFont (size);

        // The markers are ASCII, so they are found in the UTF-8 bytes themselves. Each kind of
        // marker is searched for again only once the text has moved past the one found last, so no
        // part of a long line is searched more than once per kind.
        const char* pos = text.toRawUTF8();
        const char* const end = pos + text.getNumBytesAsUTF8();
        const char* nextBold = findBold (pos, end);
        const char* nextCode = findCode (pos, end);

        while (pos != end)
        {
            // A marker before pos was already used or skipped, so the search starts again from
            // pos.
            if (nextBold < pos)
                nextBold = findBold (pos, end);

            if (nextCode < pos)
                nextCode = findCode (pos, end);

            // The earlier marker wins: in "a `b **c** d` e" the code run opens first, and the '**'
            // inside it stays as literal text in that run.
            const bool bold = nextBold != end && (nextCode == end || nextBold < nextCode);
            const auto open = bold ? nextBold : nextCode;

            if (open == end)
            {
                appendRun (pos, end, plain, colour);
                break;
            }

            appendRun (pos, open, plain, colour);

            const auto markerLength = bold ? 2 : 1;
            const auto close = bold ? findBold (open + markerLength, end) : findCode (open + markerLength, end);

            // An opener without a partner stays plain from the marker on, and nothing after it is
            // styled: "a **b" yields the plain runs "a " and "**b".
            if (close == end)
            {
                appendRun (open, end, plain, colour);
                break;
            }

            if (bold)
                appendRun (open + markerLength, close, boldFont (size + Size::boldGrowth), Theme::textPrimary());
            else
                appendRun (open + markerLength, close, plainFont (size - Size::codeShrink), Theme::accent());

            // Moving past the closing marker drops both markers from the shown text.
            pos = close + markerLength;
        }

        // The target keeps what it held already; the joined runs are added after it.
        target.append (joined (std::move (runs)));
    }

    //==============================================================================
    DetailView::MarkdownPane::MarkdownPane()
    {
        // The pane takes no mouse clicks, either for itself or for children.
        setInterceptsMouseClicks (false, false);
        Theme::addListener (this);
    }

    DetailView::MarkdownPane::~MarkdownPane()
    {
        Theme::removeListener (this);
    }

    void DetailView::MarkdownPane::setMarkdown (const juce::String& newMarkdown)
    {
        // refresh calls this on every model change, so skipping identical text avoids laying the
        // notes out again each time.
        if (newMarkdown == markdown)
            return;

        markdown = newMarkdown;
        rebuild();
    }

    void DetailView::MarkdownPane::setLayoutWidth (int newWidth)
    {
        if (newWidth == layoutWidth)
            return;

        layoutWidth = newWidth;
        rebuild();
    }

    juce::AttributedString DetailView::MarkdownPane::toAttributedString (const juce::String& markdown)
    {
        auto text = joined (markdownParagraphs (markdown));
        text.setJustification (juce::Justification::topLeft);
        text.setLineSpacing (lineSpacing);
        return text;
    }

    void DetailView::MarkdownPane::rebuild()
    {
        // A width under textMinWidth is raised to it, so the text never wraps at zero or a
        // negative width.
        const auto width = juce::jmax (Layout::textMinWidth, layoutWidth);

        // The paragraphs are built anew each time, which reads the current theme's colours;
        // themeChanged relies on this.
        layout = layOutParagraphs (markdownParagraphs (markdown), (float) width);
        // The height follows the laid-out text plus padding but never drops below textMinHeight,
        // so the viewport can scroll to the last line.
        setSize (width, juce::jmax (Layout::textMinHeight,
                                    juce::roundToInt (layout.getHeight()) + Layout::textBottomPadding));
    }

    void DetailView::MarkdownPane::paint (juce::Graphics& g)
    {
        // Drawn at the pane's origin; each line carries its own position in the layout.
        layout.draw (g, {});
    }

    void DetailView::MarkdownPane::themeChanged()
    {
        rebuild();
        repaint();
    }

    //==============================================================================
    DetailView::DetailView (ProductModel& modelToShow)
        : ChromePanel (ChromePanel::sheen),
          model (modelToShow)
    {
        titleLabel.setFont (boldFont (Size::title));
        versionLabel.setFont (boldFont (Size::version));
        statusLabel.setFont (plainFont (Size::status));
        // An install's failure can be a whole sentence: it wraps into the header's room below
        // the version's line.
        statusLabel.setJustificationType (juce::Justification::topLeft);
        statusLabel.setBorderSize ({ Layout::statusInsetTop, Layout::statusInsetLeft, 0, 0 });

        for (auto* label : std::initializer_list<juce::Label*> { &titleLabel, &versionLabel, &statusLabel })
            addAndMakeVisible (label);

        actionButton.onClick = [this]
        {
            if (onAction)
                onAction (model);
        };
        addAndMakeVisible (actionButton);

        notesHeaderLabel.setFont (boldFont (Size::notesHeader));
        addAndMakeVisible (notesHeaderLabel);

        openOnlineButton.setButtonText (Text::openOnline);
        openOnlineButton.onClick = [this] { openOnline(); };
        addAndMakeVisible (openOnlineButton);

        // The pane is owned here, not by the viewport (the false argument), so the destructor
        // detaches it before destroying it.
        pane = std::make_unique<MarkdownPane>();
        viewport.setViewedComponent (pane.get(), false);
        viewport.setScrollBarsShown (true, false, false, false);
        addAndMakeVisible (viewport);

        // Every widget is filled once now; after this, refresh runs on each model change.
        model.addChangeListener (this);
        applyColours();
        refresh();
    }

    DetailView::~DetailView()
    {
        model.removeChangeListener (this);
        // Detaching first means the viewport never holds a pointer to the deleted pane.
        viewport.setViewedComponent (nullptr, false);
        pane.reset();
    }

    juce::String DetailView::getVersionText() const
    {
        if (hasVersion (model.latest))
            return Text::versionPrefix + model.latest.latestVersion;

        return model.checking ? Text::versionChecking : Text::versionUnavailable;
    }

    juce::String DetailView::getOpenableNotesUrl() const
    {
        const auto url = model.latest.notesUrl;
        return BrowserLauncher::isOpenable (url) ? url : juce::String();
    }

    juce::String DetailView::getPlaceholderNotes() const
    {
        using State = ProductModel::NotesState;
        // Decided up front: with an openable notes page the text points to "Open online",
        // otherwise it says no notes exist.
        const auto missing = getOpenableNotesUrl().isNotEmpty() ? Text::notesOnline : Text::notesMissing;

        switch (model.notesState)
        {
            case State::loading:     return Text::notesLoading;
            case State::unavailable: return missing;
            case State::loaded:      break;
            case State::none:
                // A known release with no notes asked for yet means refresh is about to fetch
                // them, so loading is shown rather than missing.
                if (model.latest.isValid())
                    return Text::notesLoading;

                // Only a check that is still running can bring notes; after a failed one
                // there are none to wait for.
                return model.checking ? AppConstants::checkingFeedText : missing;
        }

        // Reached only for the loaded state, where refresh shows the notes themselves and not this
        // text.
        return {};
    }

    void DetailView::refresh()
    {
        titleLabel.setText (model.name, juce::dontSendNotification);
        versionLabel.setText (getVersionText(), juce::dontSendNotification);
        statusLabel.setStatus (model.getStatusText());

        actionButton.setButtonText (model.getActionText());
        // Disabled while the model is checking or busy.
        actionButton.setEnabled (! model.checking && ! model.busy);

        notesHeaderLabel.setText (hasVersion (model.latest) ? Text::notesHeaderPrefix + model.latest.latestVersion
                                                            : juce::String (Text::notesHeader),
                                  juce::dontSendNotification);
        // Enabled only for a URL that BrowserLauncher would open, so a malformed feed link leaves
        // the button disabled.
        openOnlineButton.setEnabled (getOpenableNotesUrl().isNotEmpty());

        pane->setMarkdown (model.notesState == ProductModel::NotesState::loaded ? model.notesText
                                                                               : getPlaceholderNotes());

        // refresh runs on every model change, so this asks for notes whenever the state is still
        // none and a release is known.
        if (model.notesState == ProductModel::NotesState::none && model.latest.isValid())
            model.fetchNotesAsync();

        repaint();
    }

    void DetailView::applyColours()
    {
        titleLabel.setColour (juce::Label::textColourId, Theme::textPrimary());
        versionLabel.setColour (juce::Label::textColourId, Theme::accent());
        statusLabel.setColour (juce::Label::textColourId, Theme::textSecondary());
        notesHeaderLabel.setColour (juce::Label::textColourId, Theme::textPrimary());
    }

    juce::Rectangle<int> DetailView::getIconArea() const
    {
        return { Layout::marginX, Layout::marginY, Layout::iconSize, Layout::iconSize };
    }

    void DetailView::resized()
    {
        // Example at the default width of 940: the area is 884 wide, and after the action button
        // (160), the gap (18) and the icon column (72), 634 remain for the title, version and
        // status.
        auto area = getLocalBounds().reduced (Layout::marginX, Layout::marginY);
        auto header = area.removeFromTop (Layout::headerHeight);

        actionButton.setBounds (header.removeFromRight (Layout::actionWidth)
                                      .withSizeKeepingCentre (Layout::actionWidth, Layout::actionHeight));
        header.removeFromRight (Layout::actionGap);
        header.removeFromLeft (Layout::iconColumn);

        titleLabel.setBounds (header.removeFromTop (Layout::titleHeight));
        header.removeFromTop (Layout::titleGap);

        auto line = header.removeFromTop (Layout::lineHeight);
        versionLabel.setBounds (line.removeFromLeft (Layout::versionWidth));
        // The status keeps the line's top but stretches to the header's bottom, giving a long
        // message 12 more pixels to wrap into (64 - 30 - 4 - 18).
        statusLabel.setBounds (line.withBottom (header.getBottom()));

        area.removeFromTop (Layout::headerGap);

        auto notesRow = area.removeFromTop (Layout::notesRowHeight);
        openOnlineButton.setBounds (notesRow.removeFromRight (Layout::openWidth)
                                            .withSizeKeepingCentre (Layout::openWidth, Layout::openHeight));
        notesRow.removeFromRight (Layout::openGap);
        notesHeaderLabel.setBounds (notesRow);

        area.removeFromTop (Layout::viewportGap);
        viewport.setBounds (area);

        // Example: an 884-wide viewport with an 8-pixel scroll bar wraps the notes at 884 - 8 - 14
        // = 862.
        if (pane != nullptr)
            pane->setLayoutWidth (juce::jmax (Layout::paneMinLayoutWidth,
                                              viewport.getWidth() - viewport.getScrollBarThickness() - Layout::panePadding));
    }

    void DetailView::paintContent (juce::Graphics& g)
    {
        drawProductIcon (g, model.id, getIconArea().toFloat());

        g.setColour (Theme::separator());
        // The separator runs between the margins at a fixed height, just under the header that
        // starts at marginY and is 64 tall (24 + 64 = 88).
        g.fillRect (Layout::marginX, Layout::separatorY, getWidth() - 2 * Layout::marginX, 1);
    }

    void DetailView::themeChanged()
    {
        // ChromePanel's own theme handling runs first; the label colours are stored in the labels,
        // so they are set again afterwards.
        ChromePanel::themeChanged();
        applyColours();
    }

    void DetailView::changeListenerCallback (juce::ChangeBroadcaster*)
    {
        refresh();
    }

    void DetailView::openOnline()
    {
        // Only the notes page is offered to the browser, never the markdown URL.
        const auto url = model.latest.notesUrl;

        // An empty URL is skipped here; open itself refuses anything else that isOpenable rejects.
        if (url.isNotEmpty())
            BrowserLauncher::open (url);
    }
}
