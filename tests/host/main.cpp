#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // JUCE's LV2 host always searches ~/.lv2 first, and lilv keeps the first of
    // two bundles with one URI: an installed copy of the plug-in would shadow
    // the freshly built bundle under test. A home of our own keeps it out.
    const auto home = juce::File (VORENTA_TEST_OUTPUT_DIR).getChildFile ("home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
