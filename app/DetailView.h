#pragma once

#include <functional>
#include <memory>
#include <juce_gui_basics/juce_gui_basics.h>
#include "app/StatusLabel.h"
#include "kit/ChromePanel.h"
#include "updates/ProductModel.h"

namespace manager
{
    /** Appends text to the string, turning its **bold** and `code` runs into styled runs (the
        markers themselves are dropped); everything else is plain, in the given size and colour.
        Runs do not nest, and an opening marker without a partner is shown as it stands. */
    void appendInlineMarkdown (juce::AttributedString& target, juce::String text, float size,
                               juce::Colour colour);

    /** One product's page: icon, name, latest version, status and action button, the release
        notes header with "Open online", and a scrolling pane with the rendered release notes.

        Re-reads everything from its model on every change, and starts the notes fetch itself
        once the model knows a release.
    */
    class DetailView : public ChromePanel,
                       public juce::ChangeListener
    {
    public:
        /** Renders the small markdown subset of release notes (headings, bullet and numbered
            items, paragraphs, bold and code runs), one paragraph per source line. */
        class MarkdownPane : public juce::Component,
                             public Theme::Listener
        {
        public:
            MarkdownPane();
            ~MarkdownPane() override;

            /** Shows new text; the same text again changes nothing. */
            void setMarkdown (const juce::String& newMarkdown);
            const juce::String& getMarkdown() const noexcept { return markdown; }

            /** The width the text wraps at; a change lays the text out again. */
            void setLayoutWidth (int newWidth);
            int getLayoutWidth() const noexcept { return layoutWidth; }

            /** Lays the text out again in the current theme's colours and sizes the pane to it. */
            void rebuild();

            const juce::TextLayout& getLayout() const noexcept { return layout; }

            /** The styled text the markdown turns into, in the current theme's colours. */
            static juce::AttributedString toAttributedString (const juce::String& markdown);

            void paint (juce::Graphics& g) override;
            void themeChanged() override;

        private:
            juce::String markdown;
            juce::TextLayout layout;
            int layoutWidth = 480;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkdownPane)
        };

        explicit DetailView (ProductModel& model);
        ~DetailView() override;

        /** Called with the model when the action button is clicked. */
        std::function<void (ProductModel&)> onAction;

        /** Reads the model again into every label, button and the notes pane. */
        void refresh();

        /** "Version <latest>", "Checking the feed..." or "Version unavailable". */
        juce::String getVersionText() const;

        void applyColours();

        /** Where the product icon is painted. */
        juce::Rectangle<int> getIconArea() const;

        ProductModel& getModel() const noexcept         { return model; }
        juce::Label& getTitleLabel() noexcept           { return titleLabel; }
        juce::Label& getVersionLabel() noexcept         { return versionLabel; }
        juce::Label& getStatusLabel() noexcept          { return statusLabel; }
        juce::Label& getNotesHeaderLabel() noexcept     { return notesHeaderLabel; }
        juce::TextButton& getActionButton() noexcept    { return actionButton; }
        juce::TextButton& getOpenOnlineButton() noexcept { return openOnlineButton; }
        juce::Viewport& getViewport() noexcept          { return viewport; }
        MarkdownPane& getPane() noexcept                { return *pane; }

        void resized() override;
        void paintContent (juce::Graphics& g) override;
        void themeChanged() override;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    private:
        /** The text the pane shows while the notes themselves are not there. */
        juce::String getPlaceholderNotes() const;
        /** The release's notes page, when it is one the browser may be asked to open. */
        juce::String getOpenableNotesUrl() const;
        void openOnline();

        ProductModel& model;
        juce::Label titleLabel, versionLabel;
        StatusLabel statusLabel;
        juce::Label notesHeaderLabel;
        juce::TextButton actionButton, openOnlineButton;
        juce::Viewport viewport;
        std::unique_ptr<MarkdownPane> pane;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailView)
    };
}
