#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Tests of JUCE code need the message manager; GUI tests run under Xvfb.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
