#include "LoudnessMeter.h"

#include <cmath>

void LoudnessMeter::prepare (int newNumChannels, int samplesPerBlock, double newSampleRate)
{
    numChannels = juce::jmax (0, newNumChannels);
    sampleRate = newSampleRate;
    numSubBlocks = 600;

    // Integer arithmetic on purpose: 44100 Hz gives 220 samples, not 220.5.
    subBlockLength = static_cast<int> (sampleRate) / 200;

    subBlockSums.setSize (numChannels, numSubBlocks);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear (subBlockSums.getWritePointer (ch), numSubBlocks);

    sampleCounter.assign (static_cast<size_t> (numChannels), 0);
    writeIndex.assign (static_cast<size_t> (numChannels), 0);

    workBuffer.setSize (numChannels, juce::jmax (0, samplesPerBlock));

    // Weighting: a 60 Hz first-order high-pass, then a high shelf of +4 dB
    // (gain factor 1.585) at 1500 Hz with Q 0.707.
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    highPassFilter.state = Coefficients::makeFirstOrderHighPass (sampleRate, 60.0f);
    shelfFilter.state = Coefficients::makeHighShelf (sampleRate, 1500.0f, 0.707f, 1.585f);

    const juce::dsp::ProcessSpec spec { sampleRate,
                                        static_cast<juce::uint32> (juce::jmax (0, samplesPerBlock)),
                                        static_cast<juce::uint32> (numChannels) };
    highPassFilter.prepare (spec);
    shelfFilter.prepare (spec);

    prepared = 1;
}

void LoudnessMeter::process (const juce::AudioBuffer<float>& block)
{
    if (prepared == 0)
        return;

    workBuffer = block;

    // Only the channels both the block and the filters have are weighted and counted.
    const int channelsToMeasure = juce::jmin (numChannels, workBuffer.getNumChannels());
    const int numSamples = workBuffer.getNumSamples();

    if (channelsToMeasure == 0 || numSamples == 0)
        return;

    juce::dsp::AudioBlock<float> weighted (workBuffer.getArrayOfWritePointers(),
                                           static_cast<size_t> (channelsToMeasure),
                                           static_cast<size_t> (numSamples));
    juce::dsp::ProcessContextReplacing<float> context (weighted);
    highPassFilter.process (context);
    shelfFilter.process (context);

    for (int ch = 0; ch < channelsToMeasure; ++ch)
    {
        const float* samples = workBuffer.getReadPointer (ch);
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

float LoudnessMeter::getLoudness()
{
    if (prepared == 0)
        return -200.0f;

    const float divisor = static_cast<float> ((numSubBlocks - 1) * subBlockLength);
    float total = 0.0f;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The sub-block being written is incomplete, so it never counts.
        const float* sums = subBlockSums.getReadPointer (ch);
        const int skip = writeIndex[(size_t) ch];
        float channelSum = 0.0f;

        for (int i = 0; i < numSubBlocks; ++i)
            if (i != skip)
                channelSum += sums[i];

        float meanSquare = channelSum / divisor;

        if (std::isnan (meanSquare) || meanSquare < 1e-21f)
            meanSquare = 1e-21f;

        // The fifth and sixth channels (surrounds) weigh more.
        total += (ch == 4 || ch == 5) ? meanSquare * 1.4f : meanSquare;
    }

    return juce::jmax (10.0f * std::log10 (total) - 0.621f, -200.0f);
}
