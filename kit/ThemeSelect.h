#pragma once

#include <functional>
#include "kit/CogSelect.h"
#include "kit/Theme.h"

/** The kit's theme-mode selector: a CogSelect with the options "Light", "Dark" and "System" on a
    tool button, bound to the process-wide theme mode. */
class ThemeSelect : public Theme::Listener
{
public:
    explicit ThemeSelect (LedToolButton& button);
    ~ThemeSelect() override;

    /** "Light", "Dark", "System": the options in order. */
    static juce::StringArray modeLabels();
    /** Below 0 gives light, above 2 gives system. */
    static Theme::ThemeMode modeForIndex (int index);
    static int indexForMode (Theme::ThemeMode mode);

    void attach (juce::Component& host, int z)          { select.attach (host, z); }
    void reposition()                                   { select.reposition(); }
    void setIconFactory (IconFactory factory)           { select.setIconFactory (std::move (factory)); }
    void setLabelPlacement (int placement)              { select.setLabelPlacement (placement); }
    void close()                                        { select.close(); }

    /** Sets the theme mode of the chosen option, unless it is the current one. */
    void applyIndex (int id);
    /** Turns the wheel to the current mode without reporting a choice. */
    void themeChanged() override;

    CogSelect& getSelect() noexcept { return select; }

    /** Called after the user chose a different mode. */
    std::function<void (Theme::ThemeMode)> onChange;
    std::function<void()> onActivity;

private:
    CogSelect select;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeSelect)
};
