/*
 * Waits for a condition by running the message loop in 5 ms slices until it holds or time runs
 * out.
 */
#include "support/MessageLoop.h"

namespace rackhold::test
{
    bool runLoopUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        auto* mm = juce::MessageManager::getInstance();
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            // Checked once more, so a result posted during the last slice counts.
            if (juce::Time::getMillisecondCounter() >= deadline)
                return condition();

            mm->runDispatchLoopUntil (5);
        }

        return true;
    }
}
