/*
 * Measures weighted loudness of a multichannel signal over a sliding window. prepare sizes the
 * sub-block rings and the work buffer and sets up the two filter stages. process copies each
 * block, filters the copy in place and adds its squared samples to each channel's ring.
 * getLoudness sums the channel mean squares, weighting channels 4 and 5 by 1.4, and converts the
 * sum to dB. Until prepare has run, process does nothing and getLoudness returns -200.
 */
#include "LoudnessMeter.h"

#include "SubBlockRing.h"

#include <cmath>

void LoudnessMeter::prepare (int newNumChannels, int samplesPerBlock, double newSampleRate)
{
    numChannels = juce::jmax (0, newNumChannels);
    sampleRate = newSampleRate;
    // 600 sub-blocks of 5 ms make 3 seconds; a reading averages the 599 complete ones.
    numSubBlocks = 600;

    // Integer arithmetic on purpose: 44100 Hz gives 220 samples, not 220.5.
    subBlockLength = static_cast<int> (sampleRate) / 200;

    // Emptying the rings makes a re-prepared meter start from silence. Two silent channels sum to
    // 2e-21, which is about -207 dB; after the offset, the reading is clamped to -200.
    sub_block_ring::reset (subBlockSums, sampleCounter, writeIndex, numChannels, numSubBlocks);

    workBuffer.setSize (numChannels, juce::jmax (0, samplesPerBlock));

    // Weighting: a 60 Hz first-order high-pass, then a high shelf of +4 dB
    // (gain factor 1.585) at 1500 Hz with Q 0.707.
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // ProcessorDuplicator shares one coefficient object per stage among all channels and keeps
    // separate filter state for each channel.
    highPassFilter.state = Coefficients::makeFirstOrderHighPass (sampleRate, 60.0f);
    shelfFilter.state = Coefficients::makeHighShelf (sampleRate, 1500.0f, 0.707f, 1.585f);

    const juce::dsp::ProcessSpec spec { sampleRate,
                                        static_cast<juce::uint32> (juce::jmax (0, samplesPerBlock)),
                                        static_cast<juce::uint32> (numChannels) };
    // Preparing with numChannels gives each stage one filter per channel, so blocks of up to that
    // many channels can be weighted.
    highPassFilter.prepare (spec);
    shelfFilter.prepare (spec);

    prepared = 1;
}

void LoudnessMeter::process (const juce::AudioBuffer<float>& block)
{
    if (prepared == 0)
        return;

    // Filtering works in place, so it runs on a copy and the caller's buffer stays unchanged.
    workBuffer = block;

    // Only the channels both the block and the filters have are weighted and counted.
    const int channelsToMeasure = juce::jmin (numChannels, workBuffer.getNumChannels());
    const int numSamples = workBuffer.getNumSamples();

    if (channelsToMeasure == 0 || numSamples == 0)
        return;

    // The block view covers only channelsToMeasure, so extra channels in the input are neither
    // filtered nor counted.
    juce::dsp::AudioBlock<float> weighted (workBuffer.getArrayOfWritePointers(),
                                           static_cast<size_t> (channelsToMeasure),
                                           static_cast<size_t> (numSamples));
    juce::dsp::ProcessContextReplacing<float> context (weighted);
    // Filter state carries across calls, so consecutive blocks are weighted as one continuous
    // signal.
    highPassFilter.process (context);
    shelfFilter.process (context);

    for (int ch = 0; ch < channelsToMeasure; ++ch)
    {
        sub_block_ring::addSquares (workBuffer.getReadPointer (ch), numSamples, subBlockSums.getWritePointer (ch),
                                    sampleCounter[(size_t) ch], writeIndex[(size_t) ch],
                                    subBlockLength, numSubBlocks);
    }
}

float LoudnessMeter::getLoudness()
{
    if (prepared == 0)
        return -200.0f;

    float total = 0.0f;

    // Every prepared channel is counted, including channels that process never reached; their
    // rings give the 1e-21 floor.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float meanSquare = sub_block_ring::meanSquare (subBlockSums.getReadPointer (ch),
                                                             writeIndex[(size_t) ch], numSubBlocks, subBlockLength);

        // The fifth and sixth channels (surrounds) weigh more.
        total += (ch == 4 || ch == 5) ? meanSquare * 1.4f : meanSquare;
    }

    // With no channels, total is 0, log10 gives minus infinity and the result is clamped to -200.
    // A total of 1.0 gives -0.621 dB.
    return juce::jmax (10.0f * std::log10 (total) - 0.621f, -200.0f);
}
