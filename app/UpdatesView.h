#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include "app/ProductRow.h"
#include "kit/ChromePanel.h"
#include "updates/ProductModel.h"

namespace manager
{
    /** The "Updates" page: a title, a summary of how many products have updates, a detail line
        while there is nothing to update, the "Check for Updates" button, and one row for each
        product with an update available or a job running. Refreshes on every model change.
    */
    class UpdatesView : public ChromePanel,
                        public juce::ChangeListener
    {
    public:
        /** The models in display order; they must outlive the view. */
        explicit UpdatesView (const juce::Array<ProductModel*>& models);
        ~UpdatesView() override;

        /** Called when the check button is clicked. */
        std::function<void()> onCheckAll;
        /** Called with a row's model when that row's action button is clicked. */
        std::function<void (ProductModel&)> onAction;

        /** Reads every model again: which rows show, the summary, detail and button. */
        void refresh();
        void applyColours();

        const juce::Label& getTitleLabel() const noexcept    { return titleLabel; }
        const juce::Label& getSummaryLabel() const noexcept  { return summaryLabel; }
        const juce::Label& getDetailLabel() const noexcept   { return detailLabel; }
        juce::TextButton& getCheckButton() noexcept          { return checkButton; }
        const juce::OwnedArray<ProductRow>& getRows() const noexcept { return rows; }

        void resized() override;
        void paintContent (juce::Graphics& g) override;
        void themeChanged() override;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    private:
        juce::Label titleLabel, summaryLabel, detailLabel;
        juce::TextButton checkButton;
        juce::OwnedArray<ProductRow> rows;
        /** The model of each row, at the row's index. */
        const juce::Array<ProductModel*> models;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdatesView)
    };
}
