#include "CrossoverKernels.h"

#include <cmath>

float designCrossoverKernels (juce::AudioBuffer<float>& lowPassKernel,
                              juce::AudioBuffer<float>& highPassKernel,
                              float normalisedCutoff)
{
    float fc = normalisedCutoff;

    if (! (fc >= 0.0f))
        fc = 0.0f;
    else if (fc > 0.5f)
        fc = 0.5f;

    // About two periods of the cut-off, never fewer than 10 taps.
    int numTaps = 10;

    if (fc > 0.00001f)
        numTaps = juce::jmax (10, static_cast<int> (2.0f / fc));

    // Centre right of the middle for an even length.
    const int centre = (numTaps + 1) / 2;

    lowPassKernel.setSize (1, numTaps);
    highPassKernel.setSize (1, numTaps);

    float* h = lowPassKernel.getWritePointer (0);
    const float omega = juce::MathConstants<float>::twoPi * fc;
    const auto leftSpan = static_cast<float> (centre);
    const auto rightSpan = static_cast<float> (numTaps - 1 - centre);

    for (int i = 0; i < numTaps; ++i)
    {
        if (i == centre)
        {
            h[i] = omega;
            continue;
        }

        const auto t = static_cast<float> (i - centre);

        // Each half of the Blackman window is stretched over its own side, so
        // the window is 0 at both ends and 1 at the off-middle centre.
        const float l = i < centre ? static_cast<float> (i) * 0.5f / leftSpan
                                   : 0.5f + static_cast<float> (i - centre) * 0.5f / rightSpan;
        const float w = 0.42f
                        - 0.5f * std::cos (juce::MathConstants<float>::twoPi * l)
                        + 0.08f * std::cos (2.0f * juce::MathConstants<float>::twoPi * l);

        h[i] = w * std::sin (omega * t) / t;
    }

    float sum = 0.0f;
    for (int i = 0; i < numTaps; ++i)
        sum += h[i];

    // Unit gain at 0 Hz; a kernel that sums to about nothing (cut-off 0) stays as it is.
    if (sum * sum > 0.000001f)
    {
        const float scale = 1.0f / sum;
        for (int i = 0; i < numTaps; ++i)
            h[i] *= scale;
    }

    // The complement: low-pass + high-pass is a unit impulse at the centre.
    float* hp = highPassKernel.getWritePointer (0);
    for (int i = 0; i < numTaps; ++i)
        hp[i] = -h[i];
    hp[centre] += 1.0f;

    return static_cast<float> (centre);
}

void loadBandKernel (juce::dsp::Convolution& bandFilter,
                     juce::AudioBuffer<float>& scratch,
                     const juce::AudioBuffer<float>& kernelA,
                     const juce::AudioBuffer<float>& kernelB,
                     int delaySamples,
                     double sampleRate)
{
    // A kernel without channels has no taps, whatever its sample count says.
    const int na = kernelA.getNumChannels() > 0 ? kernelA.getNumSamples() : 0;
    const int nb = kernelB.getNumChannels() > 0 ? kernelB.getNumSamples() : 0;
    const int length = juce::jmax (1, na + nb - 1);
    const int delay = juce::jmax (0, delaySamples);

    scratch.setSize (1, length + delay);
    float* out = scratch.getWritePointer (0);

    // Leading zeros align this band with the others.
    for (int j = 0; j < delay; ++j)
        out[j] = 0.0f;

    const float* a = na > 0 ? kernelA.getReadPointer (0) : nullptr;
    const float* b = nb > 0 ? kernelB.getReadPointer (0) : nullptr;

    for (int j = 0; j < length; ++j)
    {
        float acc = 0.0f;
        const int firstI = juce::jmax (0, j - na + 1);
        const int lastI = juce::jmin (nb - 1, j);

        for (int i = firstI; i <= lastI; ++i)
            acc += b[i] * a[j - i];

        out[delay + j] = acc;
    }

    // Mono, untrimmed so the leading zeros survive, not normalised so the gain
    // stays as designed, at the rate the filter runs at. The filter owns the
    // response from here on and switches to it on its own loader thread.
    bandFilter.loadImpulseResponse (std::move (scratch), sampleRate,
                                    juce::dsp::Convolution::Stereo::no,
                                    juce::dsp::Convolution::Trim::no,
                                    juce::dsp::Convolution::Normalise::no);
}
