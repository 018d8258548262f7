#pragma once

#include <juce_dsp/juce_dsp.h>

// Linear-phase crossover kernels: a windowed-sinc low-pass for one cut-off and
// its complementary high-pass, and band kernels built from two of them.

// Writes both kernels (one channel of N taps each) for a cut-off given as a
// fraction of the sample rate, and returns the centre tap, their delay in samples.
float designCrossoverKernels (juce::AudioBuffer<float>& lowPassKernel,
                              juce::AudioBuffer<float>& highPassKernel,
                              float normalisedCutoff);

// Convolves kernelA with kernelB into scratch behind delaySamples zeros and hands
// the result to bandFilter, which takes it over on its background loader.
// scratch is given away and left empty.
void loadBandKernel (juce::dsp::Convolution& bandFilter,
                     juce::AudioBuffer<float>& scratch,
                     const juce::AudioBuffer<float>& kernelA,
                     const juce::AudioBuffer<float>& kernelB,
                     int delaySamples,
                     double sampleRate);
