/*
 * Checks that FastDelayLine reproduces juce::dsp::DelayLine sample for sample, for both linear and
 * Thiran interpolation. expectSameAsJuce feeds both lines the same seeded noise in 200-sample
 * blocks and changes the delay before each block. It resets both lines between two rounds, so
 * state carried across blocks and across a reset is compared as well.
 */
#include "dsp/FastDelayLine.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
    // Runs the same noise through JUCE's line and ours, with the delay changed
    // between blocks (whole, fractional, zero, beyond the maximum) and a reset
    // halfway, and expects the same samples bit for bit.
    template <typename Interpolation>
    void expectSameAsJuce (int maximumDelay)
    {
        juce::dsp::DelayLine<float, Interpolation> reference (maximumDelay);
        reference.prepare ({ 48000.0, 64, 1 });
        FastDelayLine<Interpolation> line (maximumDelay);
        ASSERT_EQ (line.getMaximumDelayInSamples(), reference.getMaximumDelayInSamples());

        const float delays[] = { 0.0f, 49.0f, 3.5f, 0.25f, (float) maximumDelay, (float) maximumDelay + 10.0f,
                                 (float) maximumDelay - 0.3f, 1.0f, 134.0f, 0.7f };
        std::minstd_rand random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        juce::AudioBuffer<float> block (1, 200);

        for (int round = 0; round < 2; ++round)
        {
            for (const float delay : delays)
            {
                // Ours receives the raw delay, including values past the maximum, while the
                // reference gets it clamped. The getDelay check then requires ours to clamp to the
                // same value.
                reference.setDelay (juce::jmin (delay, (float) reference.getMaximumDelayInSamples()));
                line.setDelay (delay);
                ASSERT_EQ (line.getDelay(), reference.getDelay());

                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (0, i, noise (random));

                // Ours works in place on a plain array, so it gets a copy of the noise and block
                // stays free for the reference.
                float ours[200];
                std::copy (block.getReadPointer (0), block.getReadPointer (0) + 200, ours);
                line.process (ours, 200);

                juce::dsp::AudioBlock<float> audio (block);
                reference.process (juce::dsp::ProcessContextReplacing<float> (audio));

                for (int i = 0; i < 200; ++i)
                    ASSERT_EQ (ours[i], block.getSample (0, i)) << "delay " << delay << ", sample " << i;
            }

            reference.reset();
            line.reset();
        }
    }
}

TEST (FastDelayLine, LinearIsIdenticalToJuce)
{
    // With a maximum of 2, every larger delay in the list falls beyond the limit.
    for (const int maximum : { 512, 150, 2 })
        expectSameAsJuce<juce::dsp::DelayLineInterpolationTypes::Linear> (maximum);
}

TEST (FastDelayLine, ThiranIsIdenticalToJuce)
{
    for (const int maximum : { 512, 150, 2 })
        expectSameAsJuce<juce::dsp::DelayLineInterpolationTypes::Thiran> (maximum);
}
