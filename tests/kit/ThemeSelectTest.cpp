/*
 * Tests the theme selector attached to an LED tool button. It checks the mapping between option
 * index and mode, the initial state, choosing an option, following a mode set elsewhere, and
 * choosing by dragging on the button. Each fixture test builds a fresh selector after the theme is
 * reset to system mode and records every onChange report in chosen.
 */
#include <gtest/gtest.h>
#include "kit/ThemeSelect.h"
#include "SyntheticMouse.h"
#include "ThemeFixture.h"

using Theme::ThemeMode;
using rackhold::test::CountingThemeListener;
using rackhold::test::mouseAt;

namespace
{
    class ThemeSelectTest : public rackhold::test::ThemeFixture
    {
    protected:
        void SetUp() override
        {
            // The base setup runs first, so the theme is already in system mode when the selector
            // reads it at construction.
            ThemeFixture::SetUp();
            selector = std::make_unique<ThemeSelect> (button);
            selector->onChange = [this] (ThemeMode m) { chosen.push_back (m); };
        }

        void TearDown() override
        {
            // The selector is destroyed before the base teardown clears the OS dark-mode reader.
            selector.reset();
            ThemeFixture::TearDown();
        }

        // Declared before the selector, so the button exists when the selector is built from it.
        LedToolButton button { "Appearance" };
        std::unique_ptr<ThemeSelect> selector;
        std::vector<ThemeMode> chosen;
    };
}

TEST (ThemeSelectModes, OptionOrderIsLightDarkSystem)
{
    EXPECT_EQ (ThemeSelect::modeLabels(), juce::StringArray ({ "Light", "Dark", "System" }));

    // Indices are clamped rather than rejected: -4 gives light and 9 gives system. An unknown mode
    // maps back to index 0.
    const std::pair<int, ThemeMode> rows[] = { { -4, ThemeMode::light }, { 0, ThemeMode::light },
                                               { 1, ThemeMode::dark }, { 2, ThemeMode::system },
                                               { 9, ThemeMode::system } };
    for (const auto& [index, mode] : rows)
        EXPECT_EQ (ThemeSelect::modeForIndex (index), mode) << index;

    EXPECT_EQ (ThemeSelect::indexForMode (ThemeMode::light), 0);
    EXPECT_EQ (ThemeSelect::indexForMode (ThemeMode::dark), 1);
    EXPECT_EQ (ThemeSelect::indexForMode (ThemeMode::system), 2);
    EXPECT_EQ (ThemeSelect::indexForMode (static_cast<ThemeMode> (7)), 0);
}

TEST_F (ThemeSelectTest, StartsOnTheCurrentModeWithItsLabel)
{
    auto& select = selector->getSelect();
    ASSERT_EQ (select.getOptions().size(), 3);
    EXPECT_EQ (select.getOptions()[1].label, "Dark");
    // The selected id equals the mode index here: System is 2, and Dark is 1 further on.
    EXPECT_EQ (select.getSelectedId(), 2);
    EXPECT_EQ (select.getWheel().getLabel(), "System");
    EXPECT_EQ (select.getWheel().getIndex(), 2);
    EXPECT_TRUE (chosen.empty());
}

TEST_F (ThemeSelectTest, ChoosingAnOptionSetsTheModeAndReportsIt)
{
    CountingThemeListener listener;
    selector->getSelect().select (0);

    EXPECT_EQ (Theme::getMode(), ThemeMode::light);
    EXPECT_FALSE (Theme::isDark());
    EXPECT_EQ (chosen, std::vector<ThemeMode> { ThemeMode::light });
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (selector->getSelect().getWheel().getLabel(), "Light");
}

// Index 2 is system, which is already active, so neither a report nor a theme notification may
// occur.
TEST_F (ThemeSelectTest, ChoosingTheActiveModeChangesNothing)
{
    CountingThemeListener listener;
    selector->applyIndex (2);
    EXPECT_TRUE (chosen.empty());
    EXPECT_EQ (listener.calls, 0);
}

// A mode set directly on the theme moves the selection and the wheel label, but onChange stays
// silent because it reports only choices made through the selector.
TEST_F (ThemeSelectTest, ModeSetElsewhereTurnsTheWheelWithoutReportingAChoice)
{
    Theme::setMode (ThemeMode::dark);
    EXPECT_EQ (selector->getSelect().getSelectedId(), 1);
    EXPECT_EQ (selector->getSelect().getWheel().getLabel(), "Dark");
    EXPECT_TRUE (chosen.empty());
}

TEST_F (ThemeSelectTest, DraggingUpOnTheButtonChoosesDark)
{
    int activity = 0;
    selector->onActivity = [&] { ++activity; };
    auto& select = selector->getSelect();

    // Let the turn to the start-up selection finish.
    select.getWheel().advanceAnimations (1000.0);
    // Two steps a second apart are far past turnMs (140), so the wheel settles at 30 degrees per
    // option, putting index 2 at 60.
    select.getWheel().advanceAnimations (2000.0);
    ASSERT_FLOAT_EQ (select.getWheel().getAngle(), 60);

    // From System (60 degrees), 10 pixels up is 30 degrees back: Dark.
    const auto down = mouseAt (button, { 12, 12 });
    // The button and the selector each get every event, as both handle the gesture. Calling
    // through juce::Component still reaches the button's own drag handler by virtual dispatch.
    button.mouseDown (down);
    select.mouseDown (down);
    const auto drag = mouseAt (button, { 12, 2 }, { 12, 12 }, true);
    static_cast<juce::Component&> (button).mouseDrag (drag);
    select.mouseDrag (drag);
    // The release reuses the drag event, so it lands where the drag ended, 10 pixels above the
    // press.
    button.mouseUp (drag);
    select.mouseUp (drag);

    EXPECT_EQ (Theme::getMode(), ThemeMode::dark);
    EXPECT_EQ (chosen, std::vector<ThemeMode> { ThemeMode::dark });
    // The whole gesture counts as one activity, not one per event.
    EXPECT_EQ (activity, 1);
    EXPECT_FLOAT_EQ (select.getWheel().getAngle(), 30);
}
