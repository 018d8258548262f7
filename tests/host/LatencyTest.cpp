// The latency a VST3 host sees: the two lower crossover kernels' centre taps
// plus the band oversampler's latency, at every common rate, and the delayed
// report after a crossover change.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST (Vst3Latency, DefaultCrossoversAt44100AreTheKernelCentresPlusTheOversampler)
{
    // Centre taps of the 105 Hz and 664 Hz kernels at 44.1 kHz.
    ASSERT_EQ (host_test::kernelCentre (105.0f, 44100.0), 420);
    ASSERT_EQ (host_test::kernelCentre (664.0f, 44100.0), 66);

    auto plugin = host_test::loadVst3 (44100.0);
    ASSERT_NE (plugin, nullptr);
    const float oversampling = host_test::oversamplerLatency (512);
    EXPECT_GT (oversampling, 0.0f);
    EXPECT_EQ (plugin->getLatencySamples(), juce::roundToInt ((66.0f + oversampling) + 420.0f));
}

TEST (Vst3Latency, FollowsTheSampleRate)
{
    for (const double rate : { 48000.0, 96000.0, 192000.0 })
    {
        auto plugin = host_test::loadVst3 (rate);
        ASSERT_NE (plugin, nullptr);
        const int expected = host_test::expectedLatency (rate, 105.0f, 664.0f);
        EXPECT_EQ (plugin->getLatencySamples(), expected) << rate << " Hz";

        // A block later (which re-applies every parameter) it is still the same.
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        host_test::render (*plugin, block);
        host_test::deliverMessages();
        EXPECT_EQ (plugin->getLatencySamples(), expected) << rate << " Hz";
    }
}

TEST (Vst3Latency, ACrossoverChangeReachesTheHostAfterTwoSecondsOfAudio)
{
    const double rate = 44100.0;
    auto plugin = host_test::loadVst3 (rate);
    ASSERT_NE (plugin, nullptr);
    host_test::settle (*plugin);
    host_test::deliverMessages();
    const int before = plugin->getLatencySamples();

    host_test::setParameter (*plugin, "XO1", 60.0f);
    host_test::setParameter (*plugin, "XO2", 450.0f);
    const int after = host_test::expectedLatency (rate, 60.0f, 450.0f);
    ASSERT_NE (after, before);

    // The change reaches the processor with the next block and restarts its
    // timer; the report follows in the first block that ends past 2 s.
    const int blocksWithin2s = (int) (2.0 * rate / 512.0);
    juce::AudioBuffer<float> block (2, 512);
    for (int b = 0; b < blocksWithin2s; ++b)
    {
        block.clear();
        host_test::render (*plugin, block);
        host_test::deliverMessages (2);
    }
    host_test::deliverMessages (300);
    EXPECT_EQ (plugin->getLatencySamples(), before) << "reported before 2 s of audio";

    block.clear();
    host_test::render (*plugin, block);
    for (int waited = 0; waited < 2000 && plugin->getLatencySamples() != after; waited += 10)
        host_test::deliverMessages (10);
    EXPECT_EQ (plugin->getLatencySamples(), after) << "not reported by the first block past 2 s";
}
} // namespace
