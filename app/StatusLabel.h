#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace manager
{
    /** A product's status line. The status can be a whole sentence (why an install failed), so
        it is drawn at its own font and never narrowed to fit: it wraps onto as many lines as the
        label's height holds at that font, and what those cannot hold ends in an ellipsis. The
        tooltip always carries the whole text. */
    class StatusLabel : public juce::Label
    {
    public:
        StatusLabel();

        /** Shows the text, without notifying listeners, and makes it the tooltip. */
        void setStatus (const juce::String& text);

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusLabel)
    };
}
