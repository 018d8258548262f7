#include "HalfBandOversampler.h"

#include <algorithm>

namespace
{
    std::vector<float> halfBandCoefficients (float transitionWidth, float stopBandDb)
    {
        const auto fir = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopBandDb);
        const auto* taps = fir->getRawCoefficients();
        return std::vector<float> (taps, taps + fir->getFilterOrder() + 1);
    }

    // Moves the last `history` samples of a block of numSamples behind its
    // history to the front, as the history of the next block.
    void keepHistory (std::vector<float>& line, int history, int numSamples) noexcept
    {
        std::copy (line.begin() + numSamples, line.begin() + numSamples + history, line.begin());
    }
}

void HalfBandOversampler::design (float upTransitionWidth, float upStopBandDb,
                                  float downTransitionWidth, float downStopBandDb)
{
    upCoefficients = halfBandCoefficients (upTransitionWidth, upStopBandDb);
    downCoefficients = halfBandCoefficients (downTransitionWidth, downStopBandDb);

    // The designs have an odd number of taps, N = 2 x half + 1.
    upHalf = static_cast<int> (upCoefficients.size()) / 2;
    downHalf = static_cast<int> (downCoefficients.size()) / 2;

    // The down-sampler's odd samples pass a circular buffer of N / 4 + 1 entries.
    downOddDelay = downHalf / 2 + 1;

    prepare (maximumBlock);
}

void HalfBandOversampler::prepare (int maximumBlockSize)
{
    maximumBlock = std::max (0, maximumBlockSize);
    upInput.assign (static_cast<size_t> (upHalf + maximumBlock), 0.0f);
    downInput.assign (static_cast<size_t> (downHalf + maximumBlock), 0.0f);
    downOdd.assign (static_cast<size_t> (downOddDelay + maximumBlock), 0.0f);
    oversampled.assign (static_cast<size_t> (2 * maximumBlock), 0.0f);
    sums.assign (static_cast<size_t> (maximumBlock), 0.0f);
}

void HalfBandOversampler::reset() noexcept
{
    std::fill (upInput.begin(), upInput.end(), 0.0f);
    std::fill (downInput.begin(), downInput.end(), 0.0f);
    std::fill (downOdd.begin(), downOdd.end(), 0.0f);
}

float HalfBandOversampler::getLatencyInSamples() const noexcept
{
    if (upCoefficients.empty() || downCoefficients.empty())
        return 0.0f;

    // The stage's latency in oversampled samples, over the factor of 2.
    const auto upOrder = upCoefficients.size() - 1;
    const auto downOrder = downCoefficients.size() - 1;
    return static_cast<float> (upOrder + downOrder) * 0.5f / 2.0f;
}

void HalfBandOversampler::convolveEvenTaps (const std::vector<float>& h, const float* x, float* out,
                                            int numSamples) const noexcept
{
    const int half = static_cast<int> (h.size()) / 2;
    float* __restrict o = out;

    for (int i = 0; i < numSamples; ++i)
        o[i] = 0.0f;

    // One tap pair at a time across the whole block.
    for (int k = 0; k < half; k += 2)
    {
        const float c = h[static_cast<size_t> (k)];
        const float* __restrict a = x + k / 2;
        const float* __restrict b = x + half - k / 2;

        for (int i = 0; i < numSamples; ++i)
            o[i] += (a[i] + b[i]) * c;
    }
}

float* HalfBandOversampler::processSamplesUp (const float* input, int numSamples) noexcept
{
    const int n = std::min (numSamples, maximumBlock);

    if (n <= 0 || upCoefficients.empty())
        return oversampled.data();

    float* line = upInput.data();

    for (int i = 0; i < n; ++i)
        line[upHalf + i] = 2.0f * input[i];

    float* even = sums.data();
    convolveEvenTaps (upCoefficients, line, even, n);

    // The centre tap is the only odd one: the odd outputs are the input
    // delayed, times that tap. (With an even half there is no such input and
    // the odd outputs are silent.)
    const float centre = upCoefficients[static_cast<size_t> (upHalf)];
    const int centreOffset = (upHalf + 1) / 2;
    const bool hasCentre = (upHalf + 1) % 2 == 0;
    float* out = oversampled.data();

    for (int i = 0; i < n; ++i)
    {
        out[2 * i] = even[i];
        out[2 * i + 1] = (hasCentre ? line[i + centreOffset] : 0.0f) * centre;
    }

    keepHistory (upInput, upHalf, n);
    return out;
}

void HalfBandOversampler::processSamplesDown (float* output, int numSamples) noexcept
{
    const int n = std::min (numSamples, maximumBlock);

    if (n <= 0 || downCoefficients.empty())
        return;

    const float* in = oversampled.data();
    float* evenLine = downInput.data();
    float* oddLine = downOdd.data();

    for (int i = 0; i < n; ++i)
    {
        evenLine[downHalf + i] = in[2 * i];
        oddLine[downOddDelay + i] = in[2 * i + 1];
    }

    float* sum = sums.data();
    convolveEvenTaps (downCoefficients, evenLine, sum, n);

    const float centre = downCoefficients[static_cast<size_t> (downHalf)];

    for (int i = 0; i < n; ++i)
        output[i] = sum[i] + oddLine[i] * centre;

    keepHistory (downInput, downHalf, n);
    keepHistory (downOdd, downOddDelay, n);
}
