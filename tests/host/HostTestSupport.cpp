/*
 * Implements the shared host-test helpers on top of vorenta_host's loader and renderer. It finds
 * the built bundles, loads the VST3 with a fixed bus layout, pumps the message thread, sets
 * parameters, renders in 512-sample blocks and makes small signal measurements. loadVst3 relies on
 * deliverMessages to wait for the latency report, and settle relies on render plus real time
 * passing between blocks. The latency helpers rebuild, from the crossover frequencies and sample
 * rate, the sum the tests expect the plug-in to report.
 */
#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace host_test
{
// The paths come from the VORENTA_VST3_PATH and VORENTA_LV2_PATH macros defined at build time.
juce::File vst3Bundle() { return juce::File (VORENTA_VST3_PATH); }
juce::File lv2Bundle() { return juce::File (VORENTA_LV2_PATH); }

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (double sampleRate, int blockSize, int channels)
{
    juce::String error;
    auto plugin = vorenta_host::loadPlugin (vst3Bundle(), sampleRate, blockSize, error);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin == nullptr)
        return nullptr;

    // Any channel count other than 1 gets a stereo layout.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    EXPECT_TRUE (plugin->setBusesLayout (layout)) << channels << " channel(s) refused";

    plugin->setNonRealtime (true);
    // After preparing, up to 200 polls of 10 ms follow until a nonzero latency arrives, so a
    // plug-in whose latency stays 0 costs about 2 s.
    plugin->prepareToPlay (sampleRate, blockSize);

    // The preparation reports a latency; wait (within reason) for it to arrive.
    for (int waited = 0; waited < 2000 && plugin->getLatencySamples() == 0; waited += 10)
        deliverMessages (10);
    return plugin;
}

void deliverMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void setParameter (juce::AudioProcessor& plugin, const juce::String& id, float value)
{
    ASSERT_TRUE (vorenta_host::setParameterFromText (plugin, id, juce::String (value)))
        << "no parameter " << id;
}

void render (juce::AudioProcessor& plugin, juce::AudioBuffer<float>& buffer)
{
    vorenta_host::renderInPlace (plugin, buffer, 512);
}

void settle (juce::AudioProcessor& plugin, int channels)
{
    // The first block re-applies every parameter and so designs the kernels
    // once more; each design is taken over on the filters' loader thread and
    // cross-faded in over 50 ms.
    juce::AudioBuffer<float> silence (channels, 512);
    for (int round = 0; round < 3; ++round)
    {
        silence.clear();
        render (plugin, silence);
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    juce::AudioBuffer<float> tail (channels, 8192);
    tail.clear();
    render (plugin, tail);
}

juce::AudioBuffer<float> makeNoise (int channels, int numSamples, float amplitude, int seed)
{
    juce::AudioBuffer<float> noise (channels, numSamples);
    juce::Random random (seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (ch, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
    return noise;
}

double toneAmplitude (const juce::AudioBuffer<float>& buffer, int channel, int start, int length,
                      double hz, double sampleRate)
{
    double re = 0.0, im = 0.0;
    const auto* x = buffer.getReadPointer (channel);
    for (int i = 0; i < length; ++i)
    {
        const double phase = juce::MathConstants<double>::twoPi * hz * (start + i) / sampleRate;
        re += x[start + i] * std::cos (phase);
        im += x[start + i] * std::sin (phase);
    }
    // Twice the magnitude of the correlation, divided by length, gives the sinusoid's amplitude.
    // The phase uses the absolute index start + i, so any window of the buffer can be measured.
    return 2.0 * std::sqrt (re * re + im * im) / length;
}

float oversamplerLatency (int blockSize)
{
    juce::dsp::Oversampling<float> oversampling (1);
    oversampling.clearOversamplingStages();
    oversampling.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                       0.05f, -90.0f, 0.06f, -75.0f);
    // Fractional latency is kept, so the returned value need not be a whole number.
    oversampling.setUsingIntegerLatency (false);
    oversampling.initProcessing ((size_t) blockSize);
    return oversampling.getLatencyInSamples();
}

int kernelCentre (float hz, double sampleRate)
{
    const float fc = hz * (1.0f / (float) sampleRate);
    // Taps are 2 / fc with a floor of 10: at 44100 Hz, 105 Hz gives 840 taps and centre 420, and
    // 664 Hz gives 132 taps and centre 66.
    const int taps = juce::jmax (10, (int) (2.0f / fc));
    return (taps + 1) / 2;
}

int expectedLatency (double sampleRate, float xo1, float xo2, int blockSize)
{
    // At 160 kHz and above the oversampler adds nothing.
    const float oversampling = sampleRate < 160000.0 ? oversamplerLatency (blockSize) : 0.0f;
    // The float sum (xo2 centre + oversampler) + xo1 centre is rounded once, e.g. (66 +
    // oversampler) + 420 with the defaults at 44100 Hz.
    const float exact = ((float) kernelCentre (xo2, sampleRate) + oversampling) + (float) kernelCentre (xo1, sampleRate);
    return juce::roundToInt (exact);
}
} // namespace host_test
