#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

// A one-channel delay line that computes exactly what
// juce::dsp::DelayLine<float, InterpolationType> computes for the Linear and
// Thiran types: the same ring of maximum + 1 samples written backwards, the same
// read positions, interpolation and state. JUCE's line takes two function
// calls and four integer divisions per sample; this one runs a block inline
// and wraps its positions by comparison.
template <typename InterpolationType>
class FastDelayLine
{
    static_assert (std::is_same_v<InterpolationType, juce::dsp::DelayLineInterpolationTypes::Linear>
                   || std::is_same_v<InterpolationType, juce::dsp::DelayLineInterpolationTypes::Thiran>);

public:
    explicit FastDelayLine (int maximumDelayInSamples)
    {
        totalSize = std::max (4, maximumDelayInSamples + 1);
        buffer.assign (static_cast<size_t> (totalSize), 0.0f);
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    void reset() noexcept
    {
        writePos = 0;
        readPos = 0;
        v = 0.0f;
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    }

    void setDelay (float newDelayInSamples) noexcept
    {
        const auto upperLimit = static_cast<float> (getMaximumDelayInSamples());
        delay = juce::jlimit (0.0f, upperLimit, newDelayInSamples);
        delayInt = static_cast<int> (std::floor (delay));
        delayFrac = delay - static_cast<float> (delayInt);

        if constexpr (std::is_same_v<InterpolationType, juce::dsp::DelayLineInterpolationTypes::Thiran>)
        {
            if (delayFrac < 0.618f && delayInt >= 1)
            {
                delayFrac++;
                delayInt--;
            }

            alpha = (1 - delayFrac) / (1 + delayFrac);
        }
    }

    float getDelay() const noexcept { return delay; }

    // Runs numSamples samples through the line in place: for each, JUCE's
    // pushSample then popSample, with the state held in locals so that the
    // samples written cannot be taken to alias it.
    void process (float* samples, int numSamples) noexcept
    {
        float* ring = buffer.data();
        const int size = totalSize;
        const int offset = delayInt;
        const float fraction = delayFrac;
        const float coefficient = alpha;
        int write = writePos, read = readPos;
        float previous = v;

        for (int i = 0; i < numSamples; ++i)
        {
            ring[write] = samples[i];
            write = write == 0 ? size - 1 : write - 1;

            int index1 = read + offset;
            int index2 = index1 + 1;

            if (index2 >= size)
            {
                index1 = index1 >= size ? index1 - size : index1;
                index2 -= size;
            }

            const float value1 = ring[index1];
            const float value2 = ring[index2];

            if constexpr (std::is_same_v<InterpolationType, juce::dsp::DelayLineInterpolationTypes::Linear>)
            {
                samples[i] = value1 + fraction * (value2 - value1);
            }
            else
            {
                previous = fraction == 0 ? value1 : value2 + coefficient * (value1 - previous);
                samples[i] = previous;
            }

            read = read == 0 ? size - 1 : read - 1;
        }

        writePos = write;
        readPos = read;
        v = previous;
    }

private:
    std::vector<float> buffer;
    int totalSize = 4;
    int writePos = 0, readPos = 0;
    float delay = 0.0f, delayFrac = 0.0f, alpha = 0.0f, v = 0.0f;
    int delayInt = 0;
};
