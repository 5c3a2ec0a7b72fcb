#include "app/StatusLabel.h"

namespace manager
{
    StatusLabel::StatusLabel()
    {
        // The framework would otherwise condense a text that is a little too long onto one line.
        setMinimumHorizontalScale (1.0f);
    }

    void StatusLabel::setStatus (const juce::String& text)
    {
        setText (text, juce::dontSendNotification);
        setTooltip (text);
    }
}
