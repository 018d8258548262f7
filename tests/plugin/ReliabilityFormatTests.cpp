#include "ProcessorTestSupport.h"

using namespace processor_test;

namespace
{
constexpr int maximumBlock = 8192;

// Every listed block size once, then a seeded random run of sizes within the
// prepared maximum.
std::vector<int> blockSizes (unsigned seed)
{
    std::vector<int> sizes { 0, 1, 17, 64, 512, 4096, maximumBlock };
    std::mt19937 random (seed);
    for (int k = 0; k < 5; ++k)
        sizes.push_back ((int) (random() % (maximumBlock + 1)));
    return sizes;
}

int totalLength (const std::vector<int>& sizes)
{
    int total = 0;
    for (auto n : sizes)
        total += n;
    return total;
}

// The plug-in's bypass: the input delayed by exactly the reported latency.
void expectDelayedCopy (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency)
{
    for (int c = 0; c < input.getNumChannels(); ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), i < latency ? 0.0f : input.getSample (c, i - latency))
                << "channel " << c << " sample " << i;
}
} // namespace

// Every sample rate from 8 kHz to 384 kHz, mono and stereo, blocks from 0 to
// 8192 samples and random sizes in between: the reported latency is the one
// worked out independently, the plug-in's bypass is the input delayed by it, and
// processing gives finite output.
TEST (ReliabilityFormat, EveryRateLayoutAndBlockSize)
{
    const double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0,
                             96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    unsigned seed = 1;

    for (const int channels : { 1, 2 })
        for (const double rate : rates)
        {
            SCOPED_TRACE (juce::String (channels) + " channel(s) at " + juce::String (rate) + " Hz");
            const auto sizes = blockSizes (seed++);
            const auto input = noise (channels, totalLength (sizes), seed);

            VorentaAudioProcessor processor;
            useChannels (processor, channels);
            setParameter (processor, "bypass", 1.0f);
            processor.prepareToPlay (rate, maximumBlock);

            const int latency = expectedLatency (rate);
            EXPECT_EQ (processor.getLatencySamples(), latency);
            ASSERT_LT (latency, input.getNumSamples());

            expectDelayedCopy (input, render (processor, input, sizes), latency);

            setParameter (processor, "bypass", 0.0f);
            const auto processed = render (processor, input, sizes);
            EXPECT_EQ (countNonFinite (processed), 0);
            EXPECT_GT (processed.getMagnitude (0, processed.getNumSamples()), 0.0f);
            EXPECT_EQ (processor.getLatencySamples(), latency);
        }
}

// A host that changes the rate in the middle of a run prepares again between
// two blocks: the latency follows the new rate at once, the bypass delays by
// the new latency from there on and the processed output stays finite.
TEST (ReliabilityFormat, PreparingAgainForANewRateMidRun)
{
    const double rates[] = { 44100.0, 96000.0, 22050.0, 384000.0, 48000.0 };
    const std::vector<int> sizes { 512, 300, 512, 77, 512 };

    for (const int channels : { 2, 1 })
    {
        SCOPED_TRACE (juce::String (channels) + " channel(s)");
        VorentaAudioProcessor processor;
        useChannels (processor, channels);
        unsigned seed = 100;

        for (const double rate : rates)
        {
            SCOPED_TRACE (rate);
            processor.prepareToPlay (rate, 512);
            const int latency = expectedLatency (rate);
            EXPECT_EQ (processor.getLatencySamples(), latency);

            setParameter (processor, "bypass", 1.0f);
            const auto input = noise (channels, latency + 4096, seed++);
            expectDelayedCopy (input, render (processor, input, sizes), latency);

            setParameter (processor, "bypass", 0.0f);
            const auto processed = render (processor, noise (channels, 4096, seed++), sizes);
            EXPECT_EQ (countNonFinite (processed), 0);
            EXPECT_EQ (processor.getLatencySamples(), latency);
        }
    }
}
