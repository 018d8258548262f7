#pragma once

// Small helpers shared by the processor's tests.

#include <gtest/gtest.h>

#include "processor/VorentaAudioProcessor.h"

#include <cmath>
#include <random>
#include <vector>

namespace processor_test
{
inline void setParameter (VorentaAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameterState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline void useChannels (VorentaAudioProcessor& processor, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (processor.setBusesLayout (layout)) << channels;
}

// Compression, saturation and gating mixed out: the bands add up to the input,
// delayed by the latency.
inline void useNeutralSettings (VorentaAudioProcessor& processor)
{
    for (auto* id : { "compmix", "satmixA", "satmixB", "satmixC", "satmixD", "gating" })
        setParameter (processor, id, 0.0f);
}

inline void process (VorentaAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

inline void processSilence (VorentaAudioProcessor& processor, int numSamples)
{
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), numSamples);
    buffer.clear();
    process (processor, buffer);
}

inline juce::AudioBuffer<float> noise (int channels, int numSamples, unsigned seed, float level = 0.25f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-level, level);
    juce::AudioBuffer<float> buffer (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, sample (random));
    return buffer;
}

// Runs input through the processor in blocks of the given sizes, taken in turn
// (a size of 0 is an empty block), and returns the output.
inline juce::AudioBuffer<float> render (VorentaAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                        const std::vector<int>& blockSizes)
{
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    output.clear();
    size_t next = 0;

    for (int start = 0; start < input.getNumSamples();)
    {
        const int n = juce::jmin (blockSizes[next++ % blockSizes.size()], input.getNumSamples() - start);
        juce::AudioBuffer<float> block (input.getNumChannels(), n);
        for (int c = 0; c < input.getNumChannels(); ++c)
            block.copyFrom (c, 0, input, c, start, n);
        process (processor, block);
        for (int c = 0; c < input.getNumChannels(); ++c)
            output.copyFrom (c, start, block, c, 0, n);
        start += n;
    }
    return output;
}

inline int countNonFinite (const juce::AudioBuffer<float>& buffer)
{
    int count = 0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            count += std::isfinite (buffer.getSample (c, i)) ? 0 : 1;
    return count;
}

// The latency worked out from first principles: the centre taps of the XO2 and
// XO1 kernels (about two periods of the cut-off, at least 10 taps, centre right
// of the middle) plus the band oversampler's latency (one half-band stage below
// 160 kHz), rounded to the nearest whole sample, halves to even.
inline int expectedLatency (double sampleRate, float xo1 = 105.0f, float xo2 = 664.0f)
{
    auto centre = [sampleRate] (float hz)
    {
        const float fc = hz * (1.0f / (float) sampleRate);
        const int taps = std::max (10, (int) (2.0f / fc));
        return (float) ((taps + 1) / 2);
    };

    float oversampling = 0.0f;
    if (sampleRate < 160000.0)
    {
        juce::dsp::Oversampling<float> oversampler (1);
        oversampler.clearOversamplingStages();
        oversampler.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                          0.05f, -90.0f, 0.06f, -75.0f);
        oversampler.initProcessing (512);
        oversampling = oversampler.getLatencyInSamples();
    }

    const float low = std::max (10.0f, std::min (xo1, 0.499f * (float) sampleRate));
    return (int) std::nearbyint ((centre (xo2) + oversampling) + centre (low));
}
} // namespace processor_test
