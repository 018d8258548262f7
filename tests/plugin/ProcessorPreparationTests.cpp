/*
 * Checks prepareToPlay: repeating it with the same rate and block size returns early and leaves
 * parameters and latency as they were, while a change of either one redoes the whole preparation.
 * Other tests check the per-band ratios, the meter column length at each rate, and the buffer
 * sizes for a mono layout.
 */
#include <gtest/gtest.h>

#include "processor/VorentaAudioProcessor.h"

TEST (ProcessorPreparation, UnchangedFormatReturnsEarlyAndAnyChangePreparesAgain)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.isPrepared.load(), 1);
    EXPECT_EQ (processor.formatChanged, 0);
    EXPECT_EQ (processor.latencyUpdatePending.load(), 0) << "reported at once, not again later";
    const int latency = processor.getLatencySamples();
    EXPECT_EQ (latency, juce::roundToInt (processor.latencyRounded));
    EXPECT_GT (latency, 486);

    // A marker that only a full application of the parameters would overwrite.
    processor.bandProcessors[0].compression = 1.0f;
    // Same rate and block size again: the marker and the latency both survive, so nothing was
    // reapplied.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.bandProcessors[0].compression.load(), 1.0f);
    EXPECT_EQ (processor.getLatencySamples(), latency);

    struct Change
    {
        double rate;
        int block;
    };

    // The first change alters only the block size and the second only the rate; each one alone
    // triggers the full preparation.
    for (const auto& change : { Change { 44100.0, 1024 }, Change { 48000.0, 1024 } })
    {
        processor.bandProcessors[0].compression = 1.0f;
        // The reported latency is zeroed first, so the check below proves that this preparation
        // reported it again.
        processor.setLatencySamples (0);
        processor.prepareToPlay (change.rate, change.block);

        EXPECT_EQ (processor.maximumBlockSize, change.block);
        // The full application resets band 0's compression to a quarter of compA's 45, and the
        // buffers take the new block size.
        EXPECT_FLOAT_EQ (processor.bandProcessors[0].compression.load(), 0.25f * 45.0f);
        EXPECT_EQ (processor.getLatencySamples(), juce::roundToInt (processor.latencyRounded));
        EXPECT_GT (processor.getLatencySamples(), 0);
        EXPECT_EQ (processor.dryBuffer.getNumSamples(), change.block);
        EXPECT_EQ (processor.bandBuffer[1][3].getNumSamples(), change.block);
    }
}

TEST (ProcessorPreparation, GivesEachBandItsRatioInBothChannels)
{
    VorentaAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    const float ratios[4] = { 4.0f, 3.9f, 3.6f, 1.5f };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (processor.bandProcessors[i].ratio, ratios[i % 4]) << i;
}

TEST (ProcessorPreparation, MeterColumnLengthFollowsTheSampleRate)
{
    struct Case
    {
        double rate;
        int samplesPerColumn;
    };

    // The column length roughly follows the rate but not exactly: 88200 Hz gives 12, while 176400
    // Hz gives 23. The same processor is prepared for each rate in turn.
    const Case cases[] = { { 22050.0, 3 }, { 44100.0, 6 }, { 48000.0, 6 }, { 88200.0, 12 },
                           { 96000.0, 12 }, { 176400.0, 23 }, { 192000.0, 24 } };

    VorentaAudioProcessor processor;
    for (const auto& c : cases)
    {
        processor.prepareToPlay (c.rate, 256);
        EXPECT_EQ (processor.samplesPerMeterColumn, c.samplesPerColumn) << c.rate;
    }
}

TEST (ProcessorPreparation, MonoPreparesBothMidAndSideSets)
{
    VorentaAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (layout));

    // Both sets of four band buffers and band processors, c = 0 and c = 1, are sized for one
    // channel and 300 samples.
    processor.prepareToPlay (44100.0, 300);

    EXPECT_EQ (processor.numChannels.load(), 1);
    EXPECT_EQ (processor.dryBuffer.getNumChannels(), 1);
    EXPECT_EQ (processor.levelMatcher.numChannels, 1);

    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 4; ++b)
        {
            EXPECT_EQ (processor.bandBuffer[c][b].getNumChannels(), 1);
            EXPECT_EQ (processor.bandBuffer[c][b].getNumSamples(), 300);
            EXPECT_EQ (processor.bandProcessors[c * 4 + b].samplesPerBlock, 300);
            EXPECT_EQ (processor.bandProcessors[c * 4 + b].sampleRate, 44100.0);
        }
}
