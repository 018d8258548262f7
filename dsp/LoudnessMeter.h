#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <vector>

// Weighted loudness of all channels together over the last 3 seconds.
// Each channel is weighted by a 60 Hz high-pass and a +4 dB high shelf at
// 1500 Hz; squares are summed into 5 ms sub-blocks that form a ring per
// channel, and a reading averages every sub-block except the one being written.
class LoudnessMeter
{
public:
    using Filter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>,
                                                  juce::dsp::IIR::Coefficients<float>>;

    void prepare (int numChannels, int samplesPerBlock, double sampleRate);
    void process (const juce::AudioBuffer<float>& block);
    float getLoudness();

    int numChannels = 0;
    double sampleRate = 0.0;
    int prepared = 0;
    Filter highPassFilter;
    Filter shelfFilter;
    juce::AudioBuffer<float> workBuffer;
    int subBlockLength = 0;
    int numSubBlocks = 0;
    std::vector<int> sampleCounter;
    std::vector<int> writeIndex;
    juce::AudioBuffer<float> subBlockSums;
};
