/*
 * Card for one product in the updates list. The labels and the button show the model's state again
 * each time the model broadcasts a change, and the text colours follow theme changes. The row
 * registers with the model and the theme in its constructor and unregisters in its destructor,
 * which is why the model must outlive the row.
 */
#include "app/ProductRow.h"
#include "app/ProductIcon.h"

namespace manager
{
    namespace
    {
        constexpr int paddingX = 12, paddingY = 10;
        constexpr int iconSize = 34;
        constexpr int iconColumn = 46;
        constexpr int buttonWidth = 120, buttonHeight = 32, buttonGap = 14;
        constexpr int nameHeight = 20, nameGap = 2;
        constexpr float cardInset = 1.0f, cardCorner = 10.0f, cardSurfaceLevel = 0.65f;
    }

    ProductRow::ProductRow (ProductModel& modelToShow)
        : model (modelToShow)
    {
        nameLabel.setFont (juce::Font (juce::FontOptions (15.0f, juce::Font::bold)));
        nameLabel.setJustificationType (juce::Justification::centredLeft);
        statusLabel.setFont (juce::Font (juce::FontOptions (12.0f, juce::Font::plain)));
        statusLabel.setJustificationType (juce::Justification::centredLeft);
        applyColours();

        // Passes the row's own model to the owner; a click with no handler set does nothing.
        actionButton.onClick = [this]
        {
            if (onAction)
                onAction (model);
        };

        addAndMakeVisible (nameLabel);
        addAndMakeVisible (statusLabel);
        addAndMakeVisible (actionButton);

        model.addChangeListener (this);
        Theme::addListener (this);
        // Fills in the texts at once rather than waiting for the model's first broadcast.
        refresh();
    }

    ProductRow::~ProductRow()
    {
        Theme::removeListener (this);
        model.removeChangeListener (this);
    }

    void ProductRow::refresh()
    {
        nameLabel.setText (model.name, juce::dontSendNotification);
        statusLabel.setStatus (model.getStatusText());
        actionButton.setButtonText (model.getActionText());
        // Disabled while the feed is checked or a job runs, so the button cannot start a second
        // install on a busy model.
        actionButton.setEnabled (! (model.checking || model.busy));
        repaint();
    }

    void ProductRow::applyColours()
    {
        nameLabel.setColour (juce::Label::textColourId, Theme::textPrimary());
        statusLabel.setColour (juce::Label::textColourId, Theme::textSecondary());
    }

    juce::Rectangle<int> ProductRow::getIconArea() const
    {
        // Only the sides are padded, so the 34-pixel box is centred on the full row height and
        // starts 12 pixels in.
        return getLocalBounds().reduced (paddingX, 0).removeFromLeft (iconSize)
                   .withSizeKeepingCentre (iconSize, iconSize);
    }

    void ProductRow::paint (juce::Graphics& g)
    {
        g.setColour (Theme::surface (cardSurfaceLevel));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (cardInset), cardCorner);

        drawProductIcon (g, model.id, getIconArea().toFloat());
    }

    void ProductRow::resized()
    {
        auto area = getLocalBounds().reduced (paddingX, paddingY);

        // The button keeps its 120 × 32 size centred vertically however tall the row is.
        actionButton.setBounds (area.removeFromRight (buttonWidth).withSizeKeepingCentre (buttonWidth, buttonHeight));
        area.removeFromRight (buttonGap);
        // The icon column is 46 wide: the 34-pixel icon plus a 12-pixel gap before the text.
        area.removeFromLeft (iconColumn);

        nameLabel.setBounds (area.removeFromTop (nameHeight));
        area.removeFromTop (nameGap);
        // The status label gets all the height left below the name line, which gives a long status
        // room to wrap.
        statusLabel.setBounds (area);
    }

    void ProductRow::changeListenerCallback (juce::ChangeBroadcaster*)
    {
        refresh();
    }

    void ProductRow::themeChanged()
    {
        applyColours();
        repaint();
    }
}
