#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LedToolButton;

/** A pocket cut into a NotchToolbar from one of its long edges, holding its own row or column of
    LED tool buttons. The tool bar decides which edge it sits on; the notch only places its
    buttons inside the pocket. */
class Notch : public juce::Component
{
public:
    /** The tool-bar edge the pocket is cut from. Left and right notches stack their buttons
        vertically, top and bottom ones place them side by side. */
    enum Edge : int
    {
        left = 0,
        top = 1,
        right = 2,
        bottom = 3
    };

    /** reversed: non-zero puts the notch on the tool bar's second long edge. style: false cuts
        through panel fill and sheen, true cuts only the sheen. */
    Notch (int reversed, bool style);
    ~Notch() override;

    /** Creates, owns and shows a new button; the layout is left to the next resized(). */
    LedToolButton* addButton (const juce::String& name);

    /** Derives the edge from the tool bar's orientation and flip flag, then lays out again. */
    void setPlacement (bool verticalToolbar, bool flipped);

    /** Length the notch needs along the tool bar: 12 when empty, else 28 per button + 8. */
    int getLength() const;

    /** The pocket in local coordinates: the strip of notchDepth along the notch's edge. */
    juce::Rectangle<float> getNotchArea() const;

    bool isVertical() const;
    int getNumVisibleButtons() const;

    /** Places the visible buttons one after another inside the pocket. */
    void resized() override;

    int reversed = 0;
    bool style = false;
    Edge edge = right;
    juce::OwnedArray<LedToolButton> buttons;

    /** The edge that a notch with this reversed flag takes on a tool bar of this orientation. */
    static Edge edgeFor (bool verticalToolbar, int reversed, bool flipped);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Notch)
};
