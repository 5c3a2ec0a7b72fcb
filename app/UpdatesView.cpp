/*
 * Builds the updates page over a fixed, copied list of product models: a title, a summary
 * sentence, a detail line, a check button and one ProductRow per model, each added hidden. The
 * constructor subscribes the view to every model, and any change reruns refresh. Refresh counts
 * updates, running checks and products without a valid latest release, picks the texts, shows only
 * the rows of models with an update or busy, then calls resized. resized stacks the visible parts
 * from the top, so it relies on the visibility refresh has just set. Row i always belongs to
 * models[i].
 */
#include "app/UpdatesView.h"
#include "app/AppConstants.h"

namespace manager
{
    namespace
    {
        namespace Text
        {
            const char* const title = "Updates";
            const char* const oneUpdate = "1 product has an update available.";
            const char* const manyUpdatesSuffix = " products have updates available.";
            const char* const upToDate = "Everything is up to date.";
            const char* const oneUnchecked = "1 product could not be checked.";
            const char* const manyUncheckedSuffix = " products could not be checked.";
            const char* const allSet = "You're all set - nothing needs updating right now.";
            const char* const checkingUpdates = "Checking for updates...";
            const char* const checkButton = "Check for Updates";
            const char* const checkButtonBusy = "Checking...";
        }

        namespace Size
        {
            constexpr float title = 24.0f, summary = 12.5f, detail = 13.0f;
        }

        namespace Layout
        {
            constexpr int marginX = 28, marginY = 24;
            constexpr int headerHeight = 34, buttonWidth = 180, buttonGap = 16;
            constexpr int summaryGap = 6, summaryHeight = 20;
            constexpr int detailGap = 24, detailHeight = 40, detailBottomGap = 12;
            constexpr int rowsGap = 18;
            constexpr int rowHeight = 74, rowGap = 10;
        }

        // Counts only a release that is both valid and flagged as an update; a flagged release
        // that is not valid counts as none.
        bool hasUpdate (const ProductModel& model)
        {
            return model.latest.isValid() && model.latest.updateAvailable;
        }

        /** What the page says when no check runs. */
        juce::String summaryWhenIdle (int updates, int unchecked)
        {
            // Updates outrank unchecked products: with 2 updates and 3 unchecked the text is "2
            // products have updates available." and the failures go unmentioned.
            if (updates == 1)
                return Text::oneUpdate;

            if (updates >= 2)
                return juce::String (updates) + Text::manyUpdatesSuffix;

            // A product whose check failed is not known to be up to date.
            if (unchecked == 1)
                return Text::oneUnchecked;

            if (unchecked >= 2)
                return juce::String (unchecked) + Text::manyUncheckedSuffix;

            return Text::upToDate;
        }
    }

    UpdatesView::UpdatesView (const juce::Array<ProductModel*>& modelsToShow)
        : ChromePanel (ChromePanel::sheen),
          models (modelsToShow)
    {
        titleLabel.setText (Text::title, juce::dontSendNotification);
        titleLabel.setFont (juce::Font (juce::FontOptions (Size::title, juce::Font::bold)));
        summaryLabel.setFont (juce::Font (juce::FontOptions (Size::summary)));
        detailLabel.setFont (juce::Font (juce::FontOptions (Size::detail)));
        detailLabel.setJustificationType (juce::Justification::centredTop);

        for (auto* label : { &titleLabel, &summaryLabel, &detailLabel })
            addAndMakeVisible (label);

        applyColours();

        checkButton.setButtonText (Text::checkButton);
        checkButton.onClick = [this]
        {
            if (onCheckAll)
                onCheckAll();
        };
        addAndMakeVisible (checkButton);

        for (auto* model : models)
        {
            // Rows are added in model order, which is what lets refresh read row i and models[i]
            // together.
            auto* row = rows.add (std::make_unique<ProductRow> (*model));
            row->onAction = [this] (ProductModel& m)
            {
                if (onAction)
                    onAction (m);
            };
            // Added hidden; refresh decides which rows show.
            addChildComponent (row);
            model->addChangeListener (this);
        }

        // Run once here so the texts, button and visible rows match the models before the page is
        // first shown.
        refresh();
    }

    UpdatesView::~UpdatesView()
    {
        // Each model must still exist here, since the view unsubscribes from every one it
        // subscribed to.
        for (auto* model : models)
            model->removeChangeListener (this);
    }

    void UpdatesView::refresh()
    {
        bool anyChecking = false;
        int updates = 0, unchecked = 0;

        for (int i = 0; i < rows.size(); ++i)
        {
            const auto& model = *models.getUnchecked (i);

            rows.getUnchecked (i)->setVisible (hasUpdate (model) || model.busy);
            anyChecking = anyChecking || model.checking;
            updates += hasUpdate (model) ? 1 : 0;
            // A model with no valid latest release counts as unchecked even while its check is
            // still running; the summary ignores this count until no check runs.
            unchecked += model.latest.isValid() ? 0 : 1;
        }

        // With no check running, 0 updates and 1 unchecked, this is true: the summary reads "1
        // product could not be checked." and the detail line is hidden.
        const bool failedChecks = ! anyChecking && updates == 0 && unchecked > 0;

        summaryLabel.setText (anyChecking ? juce::String (AppConstants::checkingFeedText) : summaryWhenIdle (updates, unchecked),
                              juce::dontSendNotification);
        // The checking text is only seen while a check runs and no update has been found; once any
        // update exists the line is hidden by the visibility rule below.
        detailLabel.setText (updates == 0 && ! anyChecking ? Text::allSet : Text::checkingUpdates,
                             juce::dontSendNotification);
        checkButton.setButtonText (anyChecking ? Text::checkButtonBusy : Text::checkButton);
        // Disabled while any check runs, so the button cannot start a second check-all over a
        // running one.
        checkButton.setEnabled (! anyChecking);

        // After failed checks there is nothing reassuring to add below the summary.
        detailLabel.setVisible (updates == 0 && ! failedChecks);

        // Rows and the detail line may have changed visibility, and the layout packs only visible
        // parts, so it has to be redone.
        resized();
        repaint();
    }

    void UpdatesView::applyColours()
    {
        titleLabel.setColour (juce::Label::textColourId, Theme::textPrimary());
        summaryLabel.setColour (juce::Label::textColourId, Theme::textSecondary());
        detailLabel.setColour (juce::Label::textColourId, Theme::textSecondary());
    }

    void UpdatesView::resized()
    {
        auto area = getLocalBounds().reduced (Layout::marginX, Layout::marginY);
        auto header = area.removeFromTop (Layout::headerHeight);

        checkButton.setBounds (header.removeFromRight (Layout::buttonWidth));
        header.removeFromRight (Layout::buttonGap);
        titleLabel.setBounds (header);

        area.removeFromTop (Layout::summaryGap);
        summaryLabel.setBounds (area.removeFromTop (Layout::summaryHeight));

        // Without the detail line the rows move up: 24 + 40 + 12 = 76 pixels give way to an
        // 18-pixel gap.
        if (detailLabel.isVisible())
        {
            area.removeFromTop (Layout::detailGap);
            detailLabel.setBounds (area.removeFromTop (Layout::detailHeight));
            area.removeFromTop (Layout::detailBottomGap);
        }
        else
        {
            area.removeFromTop (Layout::rowsGap);
        }

        for (auto* row : rows)
        {
            // Hidden rows take no space, so visible rows pack together; once the area runs out,
            // later rows get what is left, down to zero height.
            if (! row->isVisible())
                continue;

            row->setBounds (area.removeFromTop (Layout::rowHeight));
            area.removeFromTop (Layout::rowGap);
        }
    }

    void UpdatesView::paintContent (juce::Graphics&)
    {
        // The panel's chrome is the whole background of this page.
    }

    void UpdatesView::themeChanged()
    {
        // The panel's own theme handling runs first; the labels then take the colours the theme
        // now reports.
        ChromePanel::themeChanged();
        applyColours();
    }

    void UpdatesView::changeListenerCallback (juce::ChangeBroadcaster*)
    {
        // Any model's change refreshes the whole page, since counts and texts depend on every
        // model.
        refresh();
    }
}
