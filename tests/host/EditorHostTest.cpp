// The plug-in's editor as a host creates it through the built VST3 bundle.
// (JUCE's LV2 host cannot build an editor without an X display, and the
// Standalone's real window is checked by tests/gui.)

#include "HostTestSupport.h"

#include <gtest/gtest.h>

TEST (HostEditor, Vst3CreatesItsEditorAt600By350)
{
    auto plugin = host_test::loadVst3();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
    ASSERT_NE (editor, nullptr);
    host_test::deliverMessages (100);
    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 350);
    editor.reset();
}
