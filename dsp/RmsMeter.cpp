#include "RmsMeter.h"

#include <cmath>

void RmsMeter::prepare (int newNumChannels, double newSampleRate)
{
    numChannels = juce::jmax (0, newNumChannels);
    sampleRate = newSampleRate;
    numSubBlocks = 200;

    // Integer arithmetic on purpose: 44100 Hz gives 220 samples, not 220.5.
    subBlockLength = static_cast<int> (sampleRate) / 200;

    subBlockSums.setSize (numChannels, numSubBlocks);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear (subBlockSums.getWritePointer (ch), numSubBlocks);

    sampleCounter.assign (static_cast<size_t> (numChannels), 0);
    writeIndex.assign (static_cast<size_t> (numChannels), 0);

    prepared = 1;
}

void RmsMeter::process (const juce::AudioBuffer<float>& block)
{
    if (prepared == 0)
        return;

    const int channelsToMeasure = juce::jmin (numChannels, block.getNumChannels());
    const int numSamples = block.getNumSamples();

    for (int ch = 0; ch < channelsToMeasure; ++ch)
    {
        const float* samples = block.getReadPointer (ch);
        float* sums = subBlockSums.getWritePointer (ch);
        int counter = sampleCounter[(size_t) ch];
        int index = writeIndex[(size_t) ch];

        // Runs up to the end of the sub-block being written, summed in a local
        // in the same order as one sample at a time.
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

        sampleCounter[(size_t) ch] = counter;
        writeIndex[(size_t) ch] = index;
    }
}

float RmsMeter::getLevelDb (int channel)
{
    if (prepared == 0 || channel < 0 || channel >= numChannels)
        return -200.0f;

    // The sub-block being written is incomplete, so it never counts.
    const float* sums = subBlockSums.getReadPointer (channel);
    const int skip = writeIndex[(size_t) channel];
    float total = 0.0f;

    for (int i = 0; i < numSubBlocks; ++i)
        if (i != skip)
            total += sums[i];

    float meanSquare = total / static_cast<float> ((numSubBlocks - 1) * subBlockLength);

    if (std::isnan (meanSquare) || meanSquare < 1e-21f)
        meanSquare = 1e-21f;

    return juce::jmax (10.0f * std::log10 (meanSquare), -200.0f);
}
