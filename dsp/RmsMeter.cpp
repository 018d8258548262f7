/*
 * Tracks the unweighted mean-square level of each channel over 200 sub-blocks of sampleRate/200
 * samples, about one second. process adds the raw squares straight from the caller's block, and
 * getLevelDb converts one channel's reading to dB. Both return early until prepare has run.
 */
#include "RmsMeter.h"

#include "SubBlockRing.h"

#include <cmath>

void RmsMeter::prepare (int newNumChannels, double newSampleRate)
{
    numChannels = juce::jmax (0, newNumChannels);
    sampleRate = newSampleRate;
    // Of these 200, the 199 complete sub-blocks make up a reading.
    numSubBlocks = 200;

    // Integer arithmetic on purpose: 44100 Hz gives 220 samples, not 220.5.
    subBlockLength = static_cast<int> (sampleRate) / 200;

    sub_block_ring::reset (subBlockSums, sampleCounter, writeIndex, numChannels, numSubBlocks);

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
        sub_block_ring::addSquares (block.getReadPointer (ch), numSamples, subBlockSums.getWritePointer (ch),
                                    sampleCounter[(size_t) ch], writeIndex[(size_t) ch],
                                    subBlockLength, numSubBlocks);
    }
}

float RmsMeter::getLevelDb (int channel)
{
    if (prepared == 0 || channel < 0 || channel >= numChannels)
        return -200.0f;

    const float meanSquare = sub_block_ring::meanSquare (subBlockSums.getReadPointer (channel),
                                                         writeIndex[(size_t) channel], numSubBlocks, subBlockLength);
    // A full-scale square wave has mean square 1 and reads 0 dB. Silence floors at 1e-21, which is
    // -210 dB, and is clamped to -200.
    return juce::jmax (10.0f * std::log10 (meanSquare), -200.0f);
}
