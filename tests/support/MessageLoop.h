#pragma once

#include <functional>
#include <juce_events/juce_events.h>

namespace rackhold::test
{
    /** Runs the message loop until the condition holds or the time-out passes; returns the
        condition's last value. Used instead of fixed sleeps to wait for posted results. */
    bool runLoopUntil (const std::function<bool()>& condition, int timeoutMs = 20000);
}
