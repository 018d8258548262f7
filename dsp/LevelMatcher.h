#pragma once

#include "AtomicFloatArray.h"
#include "LoudnessMeter.h"
#include "RmsMeter.h"

#include <atomic>
#include <vector>

// Slowly brings a measured signal to the level of a reference signal with a
// bounded gain step per block.
//
// Access from other code:
//   - gainDb is an AtomicFloatArray (relaxed atomics) because the editor reads
//     it while the audio thread writes it. Use it like a vector of float:
//         float g = matcher.gainDb[0];   matcher.gainDb[0] = g * scale;
//     It reallocates only when prepare() changes the channel count, so a
//     one-channel matcher never reallocates after construction.
//   - previousGainDb, inputLevelDb, outputLevelDb are plain std::vector<float>,
//     used only on the audio thread: matcher.previousGainDb[ch] = matcher.gainDb[ch];
//   - inputLoudness, outputLoudness are std::atomic<float>; use relaxed
//     load()/store(), e.g. matcher.inputLoudness.store (m.getLoudness(), std::memory_order_relaxed).
// The atomics make a LevelMatcher neither copyable nor movable.
class LevelMatcher
{
public:
    void prepare (int numChannels, int samplesPerBlock, double sampleRate,
                  float timeConstantSeconds, float maxGainDb, float minGainDb,
                  float maxRateDbPerSecond);
    void measureInput (const juce::AudioBuffer<float>& block);
    void measureOutput (const juce::AudioBuffer<float>& block);
    void applyGainRamp (juce::AudioBuffer<float>& block);
    void updateGain (int numSamples, bool useLoudness);

    AtomicFloatArray gainDb { 1, 0.0f };
    std::vector<float> previousGainDb = std::vector<float> (1, 0.0f);
    std::vector<float> inputLevelDb = std::vector<float> (1, 0.0f);
    std::vector<float> outputLevelDb = std::vector<float> (1, 0.0f);
    std::atomic<float> inputLoudness { -200.0f };
    std::atomic<float> outputLoudness { -200.0f };
    int numChannels = 2;
    int samplesPerBlock = 4096;
    int prepared = 0;
    float sampleRate = 44100.0f;
    float coefficient = 0.0f;
    float maxRateDbPerSecond = 0.0f;
    float maxGainDb = 0.0f;
    float minGainDb = 0.0f;
    LoudnessMeter inputMeter;
    LoudnessMeter outputMeter;
    RmsMeter inputRms;
    RmsMeter outputRms;
    int needsReset = 1;
    float matchBlockCoefficient = 0.0f;
    float matchStepDb = 0.0f;
    float matchBlocksPerSecond = 0.0f;
    float matchMaxStepDb = 0.0f;
};
