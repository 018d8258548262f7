/*
 * Exercises RmsMeter and LoudnessMeter both from the outside and through their internal fields,
 * feeding them blocks of silence, constant values or sine waves built by the helpers below. A
 * meter must be prepared before process() has any effect. Both meters read -200 dB until a whole
 * sub-block of rate/200 samples has been summed, and their windows hold 200 and 600 sub-blocks.
 * The tests check that floor, the sub-block arithmetic, the RMS of a full-scale sine, loudness
 * weighting across frequencies and channels, reset by prepare(), and blocks whose channel count
 * differs from the prepared one.
 */
#include "dsp/LoudnessMeter.h"
#include "dsp/RmsMeter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Fills every channel given by the mask with a sine of amplitude 1, continuing
    // from phaseIndex; channels outside the mask are silent.
    void fillSine (juce::AudioBuffer<float>& block, double frequency, double sampleRate,
                   long long& phaseIndex, unsigned channelMask = ~0u)
    {
        // Clearing first leaves every channel outside the mask at zero, since the loop below
        // writes only masked channels.
        block.clear();
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            // The phase comes from the absolute sample index in double precision, so successive
            // blocks join without a discontinuity.
            const auto value = static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency
                                                             * static_cast<double> (phaseIndex + i) / sampleRate));
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                if ((channelMask >> ch) & 1u)
                    block.setSample (ch, i, value);
        }
        // Advancing the caller's index is what lets the next call continue the same sine.
        phaseIndex += block.getNumSamples();
    }

    template <typename Meter>
    void feedSine (Meter& meter, int numChannels, double frequency, double sampleRate,
                   double seconds, unsigned channelMask = ~0u)
    {
        // Meters get 480-sample blocks, and the loop ends only after the block that reaches total,
        // so input can overshoot: 1.1 s at 44100 Hz is 48510 samples, fed as 102 blocks of 48960.
        juce::AudioBuffer<float> block (numChannels, 480);
        long long phase = 0;
        const auto total = static_cast<long long> (seconds * sampleRate);

        while (phase < total)
        {
            fillSine (block, frequency, sampleRate, phase, channelMask);
            meter.process (block);
        }
    }

    float sineLoudness (int numChannels, double frequency, double sampleRate, unsigned channelMask = ~0u)
    {
        // 3.5 s at 48 kHz is exactly 350 blocks of 480, more than the 600 sub-blocks of 240
        // samples (3 s) the loudness window holds.
        LoudnessMeter meter;
        meter.prepare (numChannels, 480, sampleRate);
        feedSine (meter, numChannels, frequency, sampleRate, 3.5, channelMask);
        return meter.getLoudness();
    }

    const float sineDb = 10.0f * std::log10 (0.5f); // -3.01 dB
}

TEST (Meters, UnpreparedMetersReadFloorAndIgnoreBlocks)
{
    juce::AudioBuffer<float> loud (2, 4800);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (loud.getWritePointer (ch), 0.9f, loud.getNumSamples());

    RmsMeter rms;
    LoudnessMeter loudness;
    rms.process (loud);
    loudness.process (loud);

    EXPECT_EQ (rms.getLevelDb (0), -200.0f);
    EXPECT_EQ (loudness.getLoudness(), -200.0f);
    // An unprepared meter has allocated no channels, so process() has nothing to write into and
    // the readings stay at the floor.
    EXPECT_EQ (rms.subBlockSums.getNumChannels(), 0);
    EXPECT_EQ (loudness.workBuffer.getNumChannels(), 0);
}

TEST (Meters, SilenceReadsFloor)
{
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();

    RmsMeter rms;
    rms.prepare (2, 48000.0);
    LoudnessMeter loudness;
    loudness.prepare (2, 48000, 48000.0);

    EXPECT_EQ (rms.getLevelDb (1), -200.0f) << "a freshly prepared meter";
    EXPECT_EQ (loudness.getLoudness(), -200.0f);

    for (int i = 0; i < 4; ++i)
    {
        rms.process (silence);
        loudness.process (silence);
    }

    EXPECT_EQ (rms.getLevelDb (0), -200.0f);
    EXPECT_EQ (rms.getLevelDb (1), -200.0f);
    EXPECT_EQ (loudness.getLoudness(), -200.0f);
}

TEST (Meters, SubBlockLengthTruncatesTheRate)
{
    const struct { double rate; int length; } cases[] = {
        { 44100.0, 220 }, { 48000.0, 240 }, { 88200.0, 441 }, { 96000.0, 480 }, { 192000.0, 960 }, { 44100.9, 220 },
    };

    for (const auto& c : cases)
    {
        RmsMeter rms;
        rms.prepare (1, c.rate);
        LoudnessMeter loudness;
        loudness.prepare (1, 512, c.rate);

        // Sub-block length is the rate divided by 200 with the fraction dropped: 44100.9 / 200 =
        // 220.5 gives 220, as 44100 does.
        EXPECT_EQ (rms.subBlockLength, c.length) << c.rate;
        EXPECT_EQ (loudness.subBlockLength, c.length) << c.rate;
        EXPECT_EQ (rms.numSubBlocks, 200);
        // The loudness window has three times as many sub-blocks as the RMS window, 600 against
        // 200, at the same length.
        EXPECT_EQ (loudness.numSubBlocks, 600);
        EXPECT_EQ (rms.subBlockSums.getNumSamples(), 200);
        EXPECT_EQ (loudness.subBlockSums.getNumSamples(), 600);
    }
}

TEST (Meters, RmsOfFullScaleSineAfterOneSecond)
{
    RmsMeter meter;
    meter.prepare (1, 44100.0);
    feedSine (meter, 1, 1000.0, 44100.0, 1.1);

    EXPECT_NEAR (meter.getLevelDb (0), sineDb, 0.01f);
}

// The sub-block being written never counts; the moment it completes, it does.
TEST (Meters, OnlyCompletedSubBlocksCount)
{
    // A sine of period 20 samples: exactly 0.5 mean square over 220 samples.
    juce::AudioBuffer<float> one (1, 1);
    RmsMeter rms;
    rms.prepare (1, 44100.0);
    LoudnessMeter loudness;
    loudness.prepare (1, 1, 44100.0);

    // One sample per call, so the reading can be checked after every sample, including the 219
    // that leave the first sub-block incomplete.
    for (int i = 0; i < 220; ++i)
    {
        EXPECT_EQ (rms.getLevelDb (0), -200.0f) << "after " << i << " samples";
        EXPECT_EQ (loudness.getLoudness(), -200.0f) << "after " << i << " samples";

        one.setSample (0, 0, std::sin (juce::MathConstants<float>::twoPi * static_cast<float> (i) / 20.0f));
        rms.process (one);
        loudness.process (one);
    }

    // Once sub-block 0 completes, its mean square of 0.5 is averaged over 199 slots:
    // 10·log10(0.5/199) ≈ -26.0 dB.
    EXPECT_NEAR (rms.getLevelDb (0), 10.0f * std::log10 (0.5f / 199.0f), 0.001f);
    EXPECT_GT (loudness.getLoudness(), -60.0f);
    // The completed sub-block moved the write position to slot 1 and restarted the sample counter.
    EXPECT_EQ (rms.writeIndex[0], 1);
    EXPECT_EQ (rms.sampleCounter[0], 0);
}

TEST (Meters, LoudnessOfOneKilohertzSine)
{
    EXPECT_NEAR (sineLoudness (1, 1000.0, 48000.0), -2.98f, 0.02f);
}

TEST (Meters, LoudnessWeightingAcrossFrequencies)
{
    const struct { double frequency; float weightDb; } cases[] = {
        { 60.0, -3.0f }, { 1500.0, 2.0f }, { 10000.0, 4.0f },
    };

    for (const auto& c : cases)
    {
        // Removing the sine's -3.01 dB and the 0.621 offset leaves the weighting gain at that
        // frequency, in dB.
        const float weight = sineLoudness (1, c.frequency, 48000.0) + 0.621f - sineDb;
        EXPECT_NEAR (weight, c.weightDb, 0.1f) << c.frequency << " Hz";
    }
}

TEST (Meters, FifthAndSixthChannelsWeighMore)
{
    // A channel of index 4 or 5 counts 1.4 times, 10·log10(1.4) ≈ 1.46 dB above a front channel.
    const float surroundGainDb = 10.0f * std::log10 (1.4f);
    const float front = sineLoudness (6, 1000.0, 48000.0, 1u << 0);

    for (int ch = 0; ch < 6; ++ch)
    {
        const float expected = front + (ch >= 4 ? surroundGainDb : 0.0f);
        EXPECT_NEAR (sineLoudness (6, 1000.0, 48000.0, 1u << ch), expected, 0.001f) << "channel " << ch;
    }

    // All six channels together: four fronts and two surrounds of 1.4 each.
    EXPECT_NEAR (sineLoudness (6, 1000.0, 48000.0), front + 10.0f * std::log10 (6.8f), 0.01f);
}

TEST (Meters, PrepareEmptiesTheWindow)
{
    RmsMeter rms;
    rms.prepare (1, 48000.0);
    feedSine (rms, 1, 1000.0, 48000.0, 1.5);
    ASSERT_GT (rms.getLevelDb (0), -4.0f);

    // Preparing again with the same settings still discards the filled window.
    rms.prepare (1, 48000.0);
    EXPECT_EQ (rms.getLevelDb (0), -200.0f);
}

// Blocks with another channel count than prepared: measured as far as both
// have channels, never reading a channel the block lacks.
TEST (Meters, BlocksWithOtherChannelCounts)
{
    juce::AudioBuffer<float> mono (1, 48000);
    long long phase = 0;
    // One second of a 1 kHz sine at 48 kHz on the single channel.
    fillSine (mono, 1000.0, 48000.0, phase);

    RmsMeter rms;
    rms.prepare (2, 48000.0);
    LoudnessMeter loudness;
    loudness.prepare (2, 48000, 48000.0);

    for (int i = 0; i < 2; ++i)
    {
        rms.process (mono);
        loudness.process (mono);
    }

    EXPECT_GT (rms.getLevelDb (0), -4.0f);
    // Channel 1 of the meter gets no samples from a mono block and stays at the floor; index 2 is
    // past the prepared channel count.
    EXPECT_EQ (rms.getLevelDb (1), -200.0f);
    EXPECT_EQ (rms.getLevelDb (2), -200.0f) << "a channel the meter does not have";
    EXPECT_GT (loudness.getLoudness(), -10.0f);

    juce::AudioBuffer<float> wide (3, 48000);
    phase = 0;
    // Only channel 2 carries the sine, and a two-channel meter never reads it, so both its
    // channels stay silent.
    fillSine (wide, 1000.0, 48000.0, phase, 1u << 2);
    RmsMeter rms2;
    rms2.prepare (2, 48000.0);
    rms2.process (wide);
    EXPECT_EQ (rms2.getLevelDb (0), -200.0f);
    EXPECT_EQ (rms2.getLevelDb (1), -200.0f);
}
