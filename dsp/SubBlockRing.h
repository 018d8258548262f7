#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

// The sliding window both level meters keep per channel: a ring of sums of
// squared samples, one per sub-block, of which the one being written never
// counts in a reading.
namespace sub_block_ring
{
// Sizes the rings to numChannels x numSubBlocks (reallocating only when that
// shape changes), empties them and starts every channel at sub-block 0.
inline void reset (juce::AudioBuffer<float>& sums, std::vector<int>& sampleCounter, std::vector<int>& writeIndex,
                   int numChannels, int numSubBlocks)
{
    sums.setSize (numChannels, numSubBlocks);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear (sums.getWritePointer (ch), numSubBlocks);

    sampleCounter.assign (static_cast<size_t> (numChannels), 0);
    writeIndex.assign (static_cast<size_t> (numChannels), 0);
}

// Adds the squares of numSamples samples to one channel's ring.
inline void addSquares (const float* samples, int numSamples, float* sums, int& sampleCounter, int& writeIndex,
                        int subBlockLength, int numSubBlocks)
{
    int counter = sampleCounter;
    int index = writeIndex;

    // Runs up to the end of the sub-block being written, summed in a local in
    // the same order as one sample at a time.
    for (int i = 0; i < numSamples;)
    {
        const int run = juce::jmax (1, juce::jmin (numSamples - i, subBlockLength - counter));
        float sum = sums[index];

        for (int j = i; j < i + run; ++j)
            sum += samples[j] * samples[j];

        sums[index] = sum;
        i += run;
        counter += run;

        if (counter >= subBlockLength)
        {
            if (++index >= numSubBlocks)
                index = 0;

            sums[index] = 0.0f;
            counter = 0;
        }
    }

    sampleCounter = counter;
    writeIndex = index;
}

// Mean square of one channel's complete sub-blocks (all but the one being
// written), floored at 1e-21 so that silence has a logarithm.
inline float meanSquare (const float* sums, int writeIndex, int numSubBlocks, int subBlockLength)
{
    float total = 0.0f;

    for (int i = 0; i < numSubBlocks; ++i)
        if (i != writeIndex)
            total += sums[i];

    const float mean = total / static_cast<float> ((numSubBlocks - 1) * subBlockLength);
    return (std::isnan (mean) || mean < 1e-21f) ? 1e-21f : mean;
}
} // namespace sub_block_ring
