/*
 * Checks HalfBandOversampler against a single juce::dsp::Oversampling half-band equiripple stage
 * for two filter designs, comparing latency first. Each block of noise goes up through both, and
 * the upsampled samples must match exactly. Both are then shaped by the same nonlinearity and
 * brought back down, and the downsampled samples must match exactly too.
 */
#include "dsp/HalfBandOversampler.h"

#include <gtest/gtest.h>

#include <random>

// The oversampler must compute exactly what JUCE's half-band equiripple stage
// computes: same filters, same sums, same state carried across blocks.
TEST (HalfBandOversampler, IdenticalToJuceHalfBandStage)
{
    struct Design
    {
        float upWidth, upDb, downWidth, downDb;
    };

    const Design designs[] = { { 0.05f, -90.0f, 0.06f, -75.0f }, // the band processors' stage
                               { 0.1f, -60.0f, 0.08f, -70.0f } };

    constexpr int maximumBlock = 512;
    // Odd, single-sample, empty and full-length blocks check that filter state carries across any
    // split of the stream.
    const int blockLengths[] = { 512, 1, 37, 64, 0, 511, 200, 512, 3 };

    for (const auto& d : designs)
    {
        juce::dsp::Oversampling<float> reference (1);
        reference.clearOversamplingStages();
        reference.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                        d.upWidth, d.upDb, d.downWidth, d.downDb);
        reference.initProcessing (maximumBlock);

        HalfBandOversampler oversampler;
        oversampler.design (d.upWidth, d.upDb, d.downWidth, d.downDb);
        oversampler.prepare (maximumBlock);

        ASSERT_EQ (oversampler.getLatencyInSamples(), reference.getLatencyInSamples());

        std::minstd_rand random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        juce::AudioBuffer<float> block (1, maximumBlock), down (1, maximumBlock);

        // Twice through the lengths, with a reset of both in between.
        for (int round = 0; round < 2; ++round)
        {
            for (const int n : blockLengths)
            {
                for (int i = 0; i < n; ++i)
                    block.setSample (0, i, noise (random));

                // A view of only the first n samples, so the reference sees the same block length
                // as ours.
                juce::dsp::AudioBlock<float> input (block.getArrayOfWritePointers(), 1, (size_t) n);
                auto up = reference.processSamplesUp (input);
                float* ours = oversampler.processSamplesUp (block.getReadPointer (0), n);

                ASSERT_EQ (up.getNumSamples(), (size_t) (2 * n));

                for (int j = 0; j < 2 * n; ++j)
                {
                    ASSERT_EQ (ours[j], up.getSample (0, j)) << "up, block of " << n << ", sample " << j;

                    // Something nonlinear in place, as the saturation does.
                    const float shaped = std::tanh (3.0f * ours[j]) + 0.1f * ours[j] * ours[j];
                    // The same shaped value goes into both upsampled buffers, so the two down
                    // stages filter identical input.
                    ours[j] = shaped;
                    up.setSample (0, j, shaped);
                }

                oversampler.processSamplesDown (down.getWritePointer (0), n);
                // The reference writes its result back into block, which the loop below compares
                // with down.
                reference.processSamplesDown (input);

                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (down.getSample (0, i), block.getSample (0, i)) << "down, block of " << n << ", sample " << i;
            }

            // After the reset both must match again from the first block, so any state left behind
            // would show up as a mismatch.
            reference.reset();
            oversampler.reset();
        }
    }
}
