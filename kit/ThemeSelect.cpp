/*
 * Binds a CogSelect to the process-wide theme mode. Options follow the order of optionModes. A
 * user choice goes through applyIndex to Theme::setMode, and themeChanged turns the wheel back to
 * whatever mode is current.
 */
#include "kit/ThemeSelect.h"

namespace
{
    /** The modes in option order. */
    constexpr Theme::ThemeMode optionModes[] = { Theme::ThemeMode::light, Theme::ThemeMode::dark,
                                                 Theme::ThemeMode::system };
    constexpr int numModes = (int) std::size (optionModes);
}

ThemeSelect::ThemeSelect (LedToolButton& button)
    : select (button, numModes)
{
    select.setFlipped (0);
    select.setOptionLabels (modeLabels());
    select.onChange = [this] (int id) { applyIndex (id); };
    select.onActivity = [this]
    {
        if (onActivity != nullptr)
            onActivity();
    };
    // Shows the saved mode before registering, so the first theme notification finds the wheel
    // already in place.
    select.select (indexForMode (Theme::getMode()));
    Theme::addListener (this);
}

ThemeSelect::~ThemeSelect()
{
    Theme::removeListener (this);
}

juce::StringArray ThemeSelect::modeLabels()
{
    juce::StringArray labels;

    for (auto mode : optionModes)
        labels.add (Theme::modeLabel (mode));

    return labels;
}

Theme::ThemeMode ThemeSelect::modeForIndex (int index)
{
    return optionModes[juce::jlimit (0, numModes - 1, index)];
}

int ThemeSelect::indexForMode (Theme::ThemeMode mode)
{
    for (int i = 0; i < numModes; ++i)
        if (optionModes[i] == mode)
            return i;

    // A mode that is not in the list shows the first option.
    return 0;
}

void ThemeSelect::applyIndex (int id)
{
    const auto mode = modeForIndex (id);

    // An unchanged choice neither sets the mode nor reports onChange. This also ends the round
    // trip if a selection made in themeChanged comes back through onChange.
    if (mode == Theme::getMode())
        return;

    Theme::setMode (mode);

    if (onChange != nullptr)
        onChange (mode);
}

void ThemeSelect::themeChanged()
{
    select.selectById (indexForMode (Theme::getMode()));
}
