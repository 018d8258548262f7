#include "ProcessorTestSupport.h"

#include <chrono>
#include <thread>

using namespace processor_test;

namespace
{
double rms (const float* samples, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / juce::jmax (1, n));
}
} // namespace

// A band filter that has not taken its kernel over yet passes the signal
// through: the four bands would then add up to four times the input (+12 dB).
// The very first block after a preparation, and after a preparation for a new
// rate, must already be split into bands.
TEST (ReliabilityStartup, FirstBlockAfterAPreparationIsAlreadyBandFiltered)
{
    for (const int channels : { 2, 1 })
    {
        VorentaAudioProcessor processor;
        useChannels (processor, channels);
        useNeutralSettings (processor);

        for (const double rate : { 44100.0, 96000.0 })
        {
            SCOPED_TRACE (juce::String (channels) + " channel(s) at " + juce::String (rate));
            const int n = 8192;
            processor.prepareToPlay (rate, n);
            const int latency = processor.getLatencySamples();
            ASSERT_LT (latency, n / 2);

            juce::AudioBuffer<float> block (channels, n);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate
                                                                    + 1.3 * c));
            const juce::AudioBuffer<float> input (block);
            process (processor, block);

            // From the latency on, the output is the tone delayed, at its own level.
            const int settled = latency + 256, length = n - settled;
            for (int c = 0; c < channels; ++c)
            {
                const double gainDb = juce::Decibels::gainToDecibels (
                    rms (block.getReadPointer (c, settled), length) / rms (input.getReadPointer (c, settled - latency), length));
                EXPECT_NEAR (gainDb, 0.0, 0.2) << "channel " << c;

                float worst = 0.0f;
                for (int i = settled; i < n; ++i)
                    worst = juce::jmax (worst, std::abs (block.getSample (c, i) - input.getSample (c, i - latency)));
                EXPECT_LT (worst, 0.02f) << "channel " << c;
            }

            // The 1 kHz tone lies in band C, far from band A (below 105 Hz).
            const double bandA = rms (processor.bandBuffer[0][0].getReadPointer (0, settled), length);
            const double bandC = rms (processor.bandBuffer[0][2].getReadPointer (0, settled), length);
            EXPECT_LT (juce::Decibels::gainToDecibels (bandA / bandC), -40.0);
        }
    }
}

// The band filters take kernels over on their loader threads; an offline
// render runs far faster than real time, so when that happens must not change
// what comes out. A render with pauses equals one without.
TEST (ReliabilityStartup, OutputDoesNotDependOnTheFiltersLoaderTiming)
{
    const int n = 512, blocks = 90;
    const auto input = noise (2, n * blocks, 21);
    juce::AudioBuffer<float> outputs[2];

    for (int run = 0; run < 2; ++run)
    {
        VorentaAudioProcessor processor;
        processor.prepareToPlay (44100.0, n);
        if (run == 1)
            std::this_thread::sleep_for (std::chrono::milliseconds (30));

        outputs[run].setSize (2, n * blocks);
        for (int k = 0; k < blocks; ++k)
        {
            juce::AudioBuffer<float> block (2, n);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, k * n, n);
            process (processor, block);
            for (int c = 0; c < 2; ++c)
                outputs[run].copyFrom (c, k * n, block, c, 0, n);

            if (run == 1 && k < 3)
                std::this_thread::sleep_for (std::chrono::milliseconds (30));
        }
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n * blocks; ++i)
            ASSERT_EQ (outputs[0].getSample (c, i), outputs[1].getSample (c, i)) << c << " " << i;
}
