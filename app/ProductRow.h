#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include "app/StatusLabel.h"
#include "kit/Theme.h"
#include "updates/ProductModel.h"

namespace manager
{
    /** The card the updates view shows for one product: icon, name, status line and the action
        button (install, update or reinstall). Re-reads its model on every change. */
    class ProductRow : public juce::Component,
                       public juce::ChangeListener,
                       public Theme::Listener
    {
    public:
        /** The model must outlive the row. */
        explicit ProductRow (ProductModel& model);
        ~ProductRow() override;

        /** Called with the row's model when the action button is clicked. */
        std::function<void (ProductModel&)> onAction;

        /** Takes the name, status and action texts from the model; the button is disabled while
            the model checks the feed or runs a job. A status too long for one line (an install's
            failure) wraps onto the second line the status label has room for. */
        void refresh();
        void applyColours();

        /** A 34 × 34 box 12 pixels from the left edge, centred vertically. */
        juce::Rectangle<int> getIconArea() const;

        void paint (juce::Graphics& g) override;
        void resized() override;
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        void themeChanged() override;

        const juce::Label& getNameLabel() const noexcept       { return nameLabel; }
        const juce::Label& getStatusLabel() const noexcept     { return statusLabel; }
        juce::Label& getStatusLabel() noexcept                 { return statusLabel; }
        juce::TextButton& getActionButton() noexcept           { return actionButton; }

    private:
        ProductModel& model;
        juce::Label nameLabel;
        StatusLabel statusLabel;
        juce::TextButton actionButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductRow)
    };
}
