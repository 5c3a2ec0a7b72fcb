#pragma once

#include <array>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/LedToolButton.h"
#include "kit/Notch.h"
#include "kit/NotchOutline.h"
#include "kit/Theme.h"

/** A strip of chrome holding LED tool buttons and notches in three groups along its length
    (start, middle, end). It lays its items out, hides what does not fit, paints its own notched
    outline and paints badges over buttons that carry badge text. */
class NotchToolbar : public juce::Component,
                     public Theme::Listener
{
public:
    /** One notch or tool-bar button and its place in the layout. */
    struct Item
    {
        Notch* notch = nullptr;
        LedToolButton* button = nullptr;
        int group = 0;
        /** The owner's wish. */
        bool visible = true;
        /** Set by every layout: false when the item was left out for lack of room. */
        bool fits = true;
    };

    /** What the layout decides, with items referred to by their position in the item list. */
    struct GroupPlan
    {
        /** Per item: visible and given room. */
        std::vector<bool> fits;
        /** The items each group shows, in order. */
        std::array<std::vector<size_t>, 3> lists;
        /** Where each group's run begins along the tool bar. */
        std::array<int, 3> starts {};
    };

    /** orientation 1 is vertical (length along the height), anything else horizontal. */
    NotchToolbar (int orientation, bool flipNotches);
    ~NotchToolbar() override;

    /** Adds a notch to a group (0 start, 1 middle, 2 end; other values are taken as the nearest
        of these). The owner lays the tool bar out afterwards. */
    Notch* addNotch (int reversed, int group, bool style);
    /** Adds a button of the tool bar's own to a group. */
    LedToolButton* addButton (int group, const juce::String& name);

    /** Notches and buttons that are not the tool bar's are ignored. */
    void setNotchVisible (Notch* notch, bool shouldBeVisible);
    /** A tool-bar button as setNotchVisible; a button inside a notch is shown or hidden directly.
        Null, or a button in neither, is ignored. */
    void setButtonVisible (LedToolButton* button, bool shouldBeVisible);
    void setFlipNotches (bool shouldFlip);
    void applyPlacement (Notch& notch);

    /** The cross size the owner gives the tool bar. */
    int getThickness() const;
    /** The length that shows every item whose visible flag is set. */
    int getPreferredLength() const;
    int getItemLength (const Item& item) const;

    const std::vector<Item>& getItems() const noexcept { return items; }

    /** Sum of the item lengths with the tool-bar gap between consecutive ones; 0 for none. */
    static int getGroupLength (const std::vector<int>& itemLengths);

    /** The whole layout decision for a tool bar of the given length: the start group gives up
        items from its end until it fits, the end group and then the middle group are shown whole
        or not at all. lengths holds each item's length, in item order. */
    static GroupPlan planGroups (const std::vector<Item>& items, const std::vector<int>& lengths,
                                 int length);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void themeChanged() override;

    /** Draws one badge pill over button bounds given in tool-bar coordinates. */
    static void paintBadge (juce::Graphics&, const juce::String& text, juce::Rectangle<float> buttonBounds);

    /** The corner radii of the outline: square rectangle corners, rounded mouths and insides. */
    static CornerRadii outlineRadii();
    /** Every visible notch's pocket in tool-bar coordinates. */
    std::vector<NotchCut> collectCuts() const;

    int orientation = 1;
    bool flipNotches = false;
    juce::OwnedArray<Notch> notches;
    juce::OwnedArray<LedToolButton> buttons;

private:
    bool isVerticalBar() const noexcept { return orientation == 1; }
    Item* findItem (const juce::Component* component);
    void setItemVisible (Item& item, bool shouldBeVisible);
    void layoutGroup (const std::vector<size_t>& list, int start);

    std::vector<Item> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotchToolbar)
};
