#pragma once

#include <gtest/gtest.h>
#include "kit/Theme.h"

namespace rackhold::test
{
    /** Counts notifications; registers and unregisters itself like every themed object. */
    struct CountingThemeListener : Theme::Listener
    {
        CountingThemeListener()           { Theme::addListener (this); }
        ~CountingThemeListener() override { Theme::removeListener (this); }
        void themeChanged() override      { ++calls; }

        int calls = 0;
    };

    /** Puts the theme back to its start values and stands in for the operating system's
        dark-mode setting, so tests decide what the OS says and when it changes. */
    class ThemeFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Theme::testing::setOsDarkModeReader ([this] { return osDark; });
            auto& state = Theme::getState();
            state.mode = Theme::ThemeMode::system;
            state.variant = 0;
            state.osDark = true;
        }

        void TearDown() override
        {
            Theme::testing::setOsDarkModeReader ({});
        }

        /** The OS setting changes and the framework tells the follower. */
        void osSwitchesTo (bool dark)
        {
            osDark = dark;
            ASSERT_TRUE (Theme::testing::deliverOsDarkModeChange());
        }

        bool osDark = true;
    };
}
