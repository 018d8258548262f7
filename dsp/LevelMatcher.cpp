/*
 * LevelMatcher steers a gain in dB for each channel so that a processed signal follows the level
 * of a reference. measureInput and measureOutput store RMS levels from two meters. updateGain
 * moves gainDb towards their difference with a lag, bounds each step, and clamps the result to the
 * minimum and maximum gain. applyGainRamp then fades each channel from previousGainDb to gainDb
 * across the block. Until prepare has run, every other method returns without doing anything.
 */
#include "LevelMatcher.h"

#include <cmath>

namespace
{
    // Soft bound of a step: close to tanh up to |x| = 5, growing slowly beyond.
    float boundStep (float d, float maxStepDb)
    {
        // For example, with maxStepDb 0.5 a d of 0.1 passes almost whole (about 0.099), while a d
        // of 5 is held just under 0.5.
        return maxStepDb * juce::dsp::FastMathApproximations::tanh (d / maxStepDb);
    }

    float limitGain (float gain, float minGain, float maxGain)
    {
        // A NaN gain falls to the minimum gain rather than carrying into later blocks.
        if (std::isnan (gain) || gain < minGain)
            return minGain;

        return gain > maxGain ? maxGain : gain;
    }
}

void LevelMatcher::prepare (int newNumChannels, int newSamplesPerBlock, double newSampleRate,
                            float timeConstantSeconds, float newMaxGainDb, float newMinGainDb,
                            float newMaxRateDbPerSecond)
{
    // A change of channel count, block length or rate clears all state below; otherwise gains
    // survive a re-prepare and only the coefficient and limits change.
    if (newNumChannels != numChannels
        || newSamplesPerBlock != samplesPerBlock
        || newSampleRate != static_cast<double> (sampleRate))
        needsReset = 1;

    numChannels = newNumChannels;
    samplesPerBlock = newSamplesPerBlock;
    sampleRate = static_cast<float> (newSampleRate);

    // This is a per-sample one-pole coefficient: 0.1 s at 48000 Hz gives 1 - exp(-1/4800), about
    // 0.000208.
    coefficient = 1.0f - std::exp (-1.0f / (timeConstantSeconds * sampleRate));

    maxGainDb = newMaxGainDb;
    minGainDb = newMinGainDb;
    maxRateDbPerSecond = newMaxRateDbPerSecond;

    if (prepared == 0 || needsReset == 1)
    {
        const auto size = static_cast<size_t> (juce::jmax (0, numChannels));

        gainDb.resize (size);
        gainDb.fill (0.0f);
        previousGainDb.assign (size, 0.0f);
        inputLevelDb.assign (size, -200.0f);
        outputLevelDb.assign (size, -200.0f);

        // The meters run at the rate as stored here, in single precision.
        const auto rate = static_cast<double> (sampleRate);
        inputMeter.prepare (numChannels, samplesPerBlock, rate);
        outputMeter.prepare (numChannels, samplesPerBlock, rate);
        inputRms.prepare (numChannels, rate);
        outputRms.prepare (numChannels, rate);
    }

    needsReset = 0;
    prepared = 1;
}

void LevelMatcher::measureInput (const juce::AudioBuffer<float>& block)
{
    if (prepared == 0)
        return;

    inputRms.process (block);

    for (int ch = 0; ch < numChannels; ++ch)
        inputLevelDb[(size_t) ch] = inputRms.getLevelDb (ch);
}

void LevelMatcher::measureOutput (const juce::AudioBuffer<float>& block)
{
    if (prepared == 0)
        return;

    outputRms.process (block);

    for (int ch = 0; ch < numChannels; ++ch)
        outputLevelDb[(size_t) ch] = outputRms.getLevelDb (ch);
}

void LevelMatcher::applyGainRamp (juce::AudioBuffer<float>& block)
{
    // A cleared block is silent, so scaling it would change nothing.
    if (prepared == 0 || block.hasBeenCleared())
        return;

    const int numSamples = block.getNumSamples();

    if (numSamples == 0)
        return;

    const int channelsToRamp = juce::jmin (numChannels, block.getNumChannels());
    const auto n = static_cast<float> (numSamples);

    for (int ch = 0; ch < channelsToRamp; ++ch)
    {
        // A gain of -6 dB becomes a factor of about 0.501.
        const float g0 = std::pow (10.0f, 0.05f * previousGainDb[(size_t) ch]);
        const float g1 = std::pow (10.0f, 0.05f * gainDb.get ((size_t) ch));
        float* samples = block.getWritePointer (ch);

        // The ramp stops one step short of g1; the next block starts from there.
        for (int i = 0; i < numSamples; ++i)
            samples[i] *= g0 + static_cast<float> (i) * (g1 - g0) / n;
    }
}

void LevelMatcher::updateGain (int numSamples, bool useLoudness)
{
    if (prepared == 0)
        return;

    const auto n = static_cast<float> (numSamples);
    // For example, 512 samples at 48000 Hz is 93.75 blocks per second, so a 6 dB/s limit allows
    // steps of 0.064 dB per block.
    matchBlocksPerSecond = sampleRate / n;
    matchBlockCoefficient = n * coefficient;
    matchMaxStepDb = maxRateDbPerSecond / matchBlocksPerSecond;

    // An empty block moves nothing (and a negative length is no block at all).
    const bool emptyBlock = numSamples <= 0;
    float step = 0.0f;

    if (! useLoudness)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto c = (size_t) ch;
            previousGainDb[c] = gainDb.get (c);

            // d is positive when the output is quieter than the reference, which raises the gain.
            float d = (inputLevelDb[c] - outputLevelDb[c]) * matchBlockCoefficient;

            // With the reference silent, never push the gain further from 0 dB.
            if (inputLevelDb[c] < -120.0f && previousGainDb[c] * d > 0.0f)
                d = 0.0f;

            step = emptyBlock ? 0.0f : boundStep (d, matchMaxStepDb);
            gainDb.set (c, limitGain (gainDb.get (c) + step, minGainDb, maxGainDb));
        }
    }
    else if (numChannels > 0)
    {
        previousGainDb[0] = gainDb.get (0);

        // measureInput and measureOutput never write these two values; they are read as relaxed
        // atomics.
        const float input = inputLoudness.load (std::memory_order_relaxed);
        const float output = outputLoudness.load (std::memory_order_relaxed);
        const float diff = input - output;
        float d = diff * matchBlockCoefficient;

        if (input < -120.0f && previousGainDb[0] * d > 0.0f)
            d = 0.0f;

        // Near the target the step is bounded; far from it (a large jump in
        // level) the gain follows the plain lag.
        if (emptyBlock)
            step = 0.0f;
        else if (std::abs (diff) < 2.0f)
            step = boundStep (d, matchMaxStepDb);
        else
            step = d;

        const float gain = limitGain (gainDb.get (0) + step, minGainDb, maxGainDb);
        gainDb.set (0, gain);

        // The other channels copy channel 0, so applyGainRamp ramps every channel alike.
        for (int ch = 1; ch < numChannels; ++ch)
        {
            gainDb.set ((size_t) ch, gain);
            previousGainDb[(size_t) ch] = previousGainDb[0];
        }
    }

    // In per-channel mode this holds only the last channel's step.
    matchStepDb = step;
}
