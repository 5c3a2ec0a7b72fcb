#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/CogWheel.h"
#include "kit/LedToolButton.h"

/** Turns an LED tool button into a pop-up selector: a CogWheel with one detent per option,
    placed over the button's centre in a host component, shown while the selector is open,
    pressed, dragged or briefly after a mouse-wheel step. The button is lit while the wheel shows.

    Clicking the button opens and closes it; pressing and dragging vertically on the button, the
    mouse wheel over the button, or dragging the wheel's ring turns it. */
class CogSelect : public juce::MouseListener,
                  private juce::Timer
{
public:
    struct Option
    {
        int id = 0;
        juce::String label;
    };

    /** Builds max(n, 1) unlabelled options with ids 0, 1, … */
    CogSelect (LedToolButton& button, int numOptions);
    ~CogSelect() override;

    /** Adds the wheel to host as a hidden child; z 1 brings it to the front, anything else sends
        it to the back. The host must outlive the selector's use of it. */
    void attach (juce::Component& host, int z);
    /** Puts the wheel's centre on the button's centre; closes when the button is not showing. */
    void reposition();

    void setIconFactory (IconFactory factory);
    /** Shown on the wheel when no option has a label. */
    void setTitle (const juce::String& newTitle);
    void setOptionLabels (const juce::StringArray& labels);
    /** Keeps the selected id when it is still there, else the selected index (clamped). */
    void setOptions (const juce::Array<Option>& newOptions);
    void setFlipped (int shouldFlip);
    void setLabelPlacement (int placement);
    void setWrapMode (int mode);

    /** Selects an option by index (clamped); notifies onChange when the index changed. */
    void select (int newIndex);
    void selectById (int id);
    /** -1 without options. */
    int getSelectedId() const;
    int getSelectedIndex() const noexcept { return selected; }
    const juce::Array<Option>& getOptions() const noexcept { return options; }

    /** Shows the wheel for the hide delay. */
    void flash();
    void close();
    void updateLabel();
    bool isShown() const;
    void updateShown();
    bool isOpen() const noexcept { return open; }

    CogWheel& getWheel() noexcept { return wheel; }

    static juce::Array<Option> optionsFromLabels (const juce::StringArray& labels);
    static int indexOfId (const juce::Array<Option>& options, int id);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Called with the selected option's id after the selection changed. */
    std::function<void (int)> onChange;
    /** Called on mouse-wheel steps over the button and when a wheel drag starts. */
    std::function<void()> onActivity;

private:
    void timerCallback() override;

    LedToolButton& button;
    juce::Component* host = nullptr;
    CogWheel wheel;
    juce::Array<Option> options;
    int selected = 0;
    juce::String title;
    bool open = false;
    bool pressed = false;
    bool dragStarted = false;
    float pressY = 0.0f;
    float pressAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CogSelect)
};
