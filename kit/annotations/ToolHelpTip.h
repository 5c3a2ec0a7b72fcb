#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "kit/Theme.h"

/** A passive help card explaining a tool: a bold title over a wrapped body text.

    It lets every click through and has no timer; the host sets the texts, asks for the height at
    the width it wants, and positions, shows and hides it.
*/
class ToolHelpTip : public juce::Component,
                    public Theme::Listener
{
public:
    ToolHelpTip();
    ~ToolHelpTip() override;

    void setText (const juce::String& newTitle, const juce::String& newBody);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getBody() const noexcept  { return body; }

    /** The height that shows the whole body at this width. */
    int getHeightForWidth (int width) const;

    void paint (juce::Graphics& g) override;
    void themeChanged() override;

private:
    juce::String title;
    juce::String body;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolHelpTip)
};
