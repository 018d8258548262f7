#pragma once

#include "tools/render/RenderHost.h"

#include <memory>

// Shared helpers of the host tests: the built bundles, loading them the way a
// host does, and small signal measurements.
namespace host_test
{
juce::File vst3Bundle();
juce::File lv2Bundle();

// Loads the built VST3 with one main bus of `channels` in and out, in
// non-realtime mode, prepared for sampleRate and blockSize. Fails the calling
// test (and returns null) when loading or the layout fails.
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (double sampleRate = 44100.0, int blockSize = 512, int channels = 2);

// Lets the message thread deliver what the plug-in sent the host: the VST3
// bundle carries its own copy of JUCE with its own message thread, so its
// latency reports arrive here asynchronously.
void deliverMessages (int milliseconds = 20);

// Sets a parameter of the hosted plug-in from a value in its own units; it
// reaches the processor with the next block.
void setParameter (juce::AudioProcessor& plugin, const juce::String& id, float value);

// Runs silence through the plug-in for a while, pausing so that the band
// filters' background loader takes over freshly designed kernels.
void settle (juce::AudioProcessor& plugin, int channels = 2);

// Renders buffer through the plug-in in place in blocks of 512.
void render (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer);

juce::AudioBuffer<float> makeNoise (int channels, int numSamples, float amplitude, int seed);

// Amplitude of the sinusoid of frequency hz in samples [start, start + length)
// of one channel (a single-bin correlation over whole periods is enough).
double toneAmplitude (const juce::AudioBuffer<float>& buffer, int channel, int start, int length,
                      double hz, double sampleRate);

// The oversampler latency of the band processors: a one-channel oversampler
// with one half-band equiripple stage, built and prepared as the plug-in does.
float oversamplerLatency (int blockSize);

// Centre tap of a crossover kernel for frequency hz at sampleRate.
int kernelCentre (float hz, double sampleRate);

// The latency the plug-in should report at sampleRate with the crossovers
// xo1 and xo2 (the oversampler only runs below 160 kHz).
int expectedLatency (double sampleRate, float xo1, float xo2, int blockSize = 512);
} // namespace host_test
