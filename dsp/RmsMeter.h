#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

// Unweighted mean-square level of each channel over the last second.
// Squares are summed into 5 ms sub-blocks that form a ring per channel; a
// reading averages every sub-block of the ring except the one being written.
class RmsMeter
{
public:
    void prepare (int numChannels, double sampleRate);
    void process (const juce::AudioBuffer<float>& block);
    float getLevelDb (int channel);

    int numChannels = 0;
    double sampleRate = 0.0;
    int prepared = 0;
    int subBlockLength = 0;
    int numSubBlocks = 0;
    std::vector<int> sampleCounter;
    std::vector<int> writeIndex;
    juce::AudioBuffer<float> subBlockSums;
};
