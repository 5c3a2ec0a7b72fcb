#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every suite runs with the framework initialised on the main thread, which is then the message
// thread, so tests can post messages and run the loop until results arrive.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
