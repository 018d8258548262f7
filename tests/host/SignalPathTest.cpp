// The signal path of the built VST3 as a host hears it: the null paths
// (bypass, both channels off), solo, mono, the output level matching and the
// flat response with every coloration at zero.

#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
constexpr double rate = 44100.0;

// Least-squares gain of out against the input delayed by latency over
// [start, start + length), and the energy of what that gain leaves over,
// relative to the input's, in dB.
struct DelayedFit
{
    double gain = 0.0;
    double residualDb = 0.0;
};

DelayedFit fitDelayed (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out,
                       int latency, int start, int length)
{
    double cross = 0.0, inEnergy = 0.0;
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
        for (int i = start; i < start + length; ++i)
        {
            const double x = in.getSample (ch, i - latency), y = out.getSample (ch, i);
            cross += x * y;
            inEnergy += x * x;
        }
    DelayedFit fit;
    fit.gain = cross / inEnergy;
    double residual = 0.0;
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
        for (int i = start; i < start + length; ++i)
        {
            const double e = out.getSample (ch, i) - fit.gain * in.getSample (ch, i - latency);
            residual += e * e;
        }
    fit.residualDb = 10.0 * std::log10 (juce::jmax (residual, 1e-30) / inEnergy);
    return fit;
}

float loudnessOf (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    juce::AudioBuffer<float> part (buffer.getNumChannels(), length);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        part.copyFrom (ch, 0, buffer, ch, start, length);
    return vorenta_host::measureLoudness (part, rate);
}

TEST (Vst3SignalPath, BypassGivesTheInputDelayedByTheReportedLatencyExactly)
{
    auto plugin = host_test::loadVst3 (rate);
    ASSERT_NE (plugin, nullptr);
    host_test::setParameter (*plugin, "bypass", 1.0f);
    host_test::settle (*plugin);
    const int latency = plugin->getLatencySamples();
    ASSERT_GT (latency, 0);

    const auto input = host_test::makeNoise (2, (int) rate, 0.5f, 11);
    auto output = input;
    host_test::render (*plugin, output);

    // The delay line still holds the silence of the settling run.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const float expected = i < latency ? 0.0f : input.getSample (ch, i - latency);
            ASSERT_EQ (output.getSample (ch, i), expected) << "channel " << ch << ", sample " << i;
        }
}

// The gain an output block applies to the delayed input, fitted as a ramp
// from gainAtStart to gainAtEnd across the block (the level matcher ramps its
// gain in over each block), and the energy left over, relative to the input's.
struct RampFit
{
    double gainAtStart = 0.0, gainAtEnd = 0.0, residualDb = 0.0;
};

RampFit fitRamp (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int latency, int start, int length)
{
    double sxx = 0.0, stxx = 0.0, sttxx = 0.0, sxy = 0.0, stxy = 0.0;
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / length;
            const double x = in.getSample (ch, start + i - latency), y = out.getSample (ch, start + i);
            sxx += x * x;
            stxx += t * x * x;
            sttxx += t * t * x * x;
            sxy += x * y;
            stxy += t * x * y;
        }
    const double determinant = sxx * sttxx - stxx * stxx;
    const double a = (sxy * sttxx - stxx * stxy) / determinant;
    const double b = (sxx * stxy - stxx * sxy) / determinant;

    double residual = 0.0;
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / length;
            const double e = out.getSample (ch, start + i) - (a + b * t) * in.getSample (ch, start + i - latency);
            residual += e * e;
        }
    return { a, a + b, 10.0 * std::log10 (juce::jmax (residual, 1e-30) / sxx) };
}

TEST (Vst3SignalPath, BothChannelsOffGiveTheDelayedInputTimesOneSlowGain)
{
    auto plugin = host_test::loadVst3 (rate);
    ASSERT_NE (plugin, nullptr);
    host_test::setParameter (*plugin, "midon", 0.0f);
    host_test::setParameter (*plugin, "sideon", 0.0f);
    host_test::settle (*plugin);
    const int latency = plugin->getLatencySamples();

    const auto input = vorenta_host::makeProgrammeSignal (rate, 6.0, 5);
    auto output = input;
    host_test::render (*plugin, output);

    // Block by block the output is the delayed input times one gain common to
    // both channels, ramped across the block, near 0 dB. It moves only slowly
    // once the output loudness meter no longer sees the delayed silence of
    // the start.
    const int firstBlock = (latency + 511) / 512 * 512;
    for (int start = firstBlock; start + 512 <= input.getNumSamples(); start += 512)
    {
        const auto fit = fitRamp (input, output, latency, start, 512);
        const double startDb = 20.0 * std::log10 (fit.gainAtStart), endDb = 20.0 * std::log10 (fit.gainAtEnd);
        ASSERT_LT (fit.residualDb, -90.0) << "at sample " << start;
        ASSERT_NEAR (startDb, 0.0, 0.5) << "at sample " << start;
        ASSERT_NEAR (endDb, startDb, start < (int) rate ? 0.3 : 0.002) << "at sample " << start;
    }
}

TEST (Vst3SignalPath, ASoloKeepsOnlyThatBandsContent)
{
    struct SoloCase
    {
        const char* solo;
        double keptHz, removedHz;
    };
    const SoloCase cases[] = { { "soloA", 60.0, 10000.0 }, { "soloD", 10000.0, 60.0 } };

    for (const auto& c : cases)
    {
        auto plugin = host_test::loadVst3 (rate);
        ASSERT_NE (plugin, nullptr);
        host_test::setParameter (*plugin, c.solo, 1.0f);
        host_test::settle (*plugin);

        const float amplitude = 0.1f;
        juce::AudioBuffer<float> tones (2, 2 * (int) rate);
        for (int i = 0; i < tones.getNumSamples(); ++i)
        {
            const double t = i / rate;
            const float x = amplitude * (float) (std::sin (juce::MathConstants<double>::twoPi * 60.0 * t)
                                                 + std::sin (juce::MathConstants<double>::twoPi * 10000.0 * t));
            tones.setSample (0, i, x);
            tones.setSample (1, i, 0.7f * x);
        }
        host_test::render (*plugin, tones);

        // Measure the second half second, over whole periods of both tones.
        const int start = (int) rate, length = (int) rate / 2;
        for (int ch = 0; ch < 2; ++ch)
        {
            const double scale = ch == 0 ? 1.0 : 0.7;
            const double kept = host_test::toneAmplitude (tones, ch, start, length, c.keptHz, rate) / (amplitude * scale);
            const double removed = host_test::toneAmplitude (tones, ch, start, length, c.removedHz, rate) / (amplitude * scale);
            EXPECT_GT (kept, 0.25) << c.solo << " channel " << ch;
            EXPECT_LT (removed, 0.001) << c.solo << " channel " << ch;
        }
    }
}

TEST (Vst3SignalPath, MonoIsProcessedAsTheMidOfADualMonoStereoSignal)
{
    auto mono = host_test::loadVst3 (rate, 512, 1);
    auto stereo = host_test::loadVst3 (rate, 512, 2);
    ASSERT_TRUE (mono != nullptr && stereo != nullptr);
    host_test::settle (*mono, 1);
    host_test::settle (*stereo, 2);
    const int latency = mono->getLatencySamples();
    EXPECT_EQ (latency, stereo->getLatencySamples());

    const auto programme = vorenta_host::makeProgrammeSignal (rate, 4.0, 9);
    juce::AudioBuffer<float> monoOut (1, programme.getNumSamples());
    monoOut.copyFrom (0, 0, programme, 0, 0, programme.getNumSamples());
    const auto monoIn = monoOut;
    juce::AudioBuffer<float> stereoOut (2, programme.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        stereoOut.copyFrom (ch, 0, programme, 0, 0, programme.getNumSamples());
    host_test::render (*mono, monoOut);
    host_test::render (*stereo, stereoOut);

    // The mono channel really is processed, not just delayed...
    const auto fit = fitDelayed (monoIn, monoOut, latency, latency, programme.getNumSamples() - latency);
    EXPECT_GT (fit.residualDb, -40.0);

    // ...and processed exactly as the mid channel of the same signal in stereo.
    double difference = 0.0, energy = 0.0;
    for (int i = 0; i < programme.getNumSamples(); ++i)
    {
        ASSERT_TRUE (std::isfinite (monoOut.getSample (0, i)));
        const double d = monoOut.getSample (0, i) - stereoOut.getSample (0, i);
        difference += d * d;
        energy += (double) stereoOut.getSample (0, i) * stereoOut.getSample (0, i);
    }
    EXPECT_LT (10.0 * std::log10 (juce::jmax (difference, 1e-30) / energy), -80.0);
}

TEST (Vst3SignalPath, OutputLoudnessMatchesTheInputAfterAMinuteOfProgramme)
{
    auto plugin = host_test::loadVst3 (rate);
    ASSERT_NE (plugin, nullptr);
    host_test::settle (*plugin);
    const int latency = plugin->getLatencySamples();

    const auto input = vorenta_host::makeProgrammeSignal (rate, 64.0, 21);
    auto output = input;
    host_test::render (*plugin, output);

    // Compare the last 12 s, the output taken where the same input comes out.
    const int length = 12 * (int) rate;
    const int start = input.getNumSamples() - length - latency;
    const float inputLoudness = loudnessOf (input, start, length);
    const float outputLoudness = loudnessOf (output, start + latency, length);
    EXPECT_NEAR (outputLoudness, inputLoudness, 0.5f);

    // The processing did something on the way.
    EXPECT_GT (fitDelayed (input, output, latency, start + latency, length).residualDb, -40.0);
}

TEST (Vst3SignalPath, WithEveryColourationAtZeroTheResponseIsFlatAndPeaksAtTheLatency)
{
    auto plugin = host_test::loadVst3 (rate);
    ASSERT_NE (plugin, nullptr);
    for (const char* id : { "compmix", "satmixA", "satmixB", "satmixC", "satmixD", "gating" })
        host_test::setParameter (*plugin, id, 0.0f);
    host_test::settle (*plugin);
    const int latency = plugin->getLatencySamples();

    // Programme first, so that every level matcher has something to follow,
    // then silence for the tails to die away, then one impulse.
    auto warmUp = vorenta_host::makeProgrammeSignal (rate, 10.0, 4);
    host_test::render (*plugin, warmUp);
    juce::AudioBuffer<float> silence (2, (int) rate);
    silence.clear();
    host_test::render (*plugin, silence);

    constexpr int fftOrder = 15, fftSize = 1 << fftOrder;
    const int impulseAt = 1000;
    juce::AudioBuffer<float> response (2, impulseAt + fftSize);
    response.clear();
    response.setSample (0, impulseAt, 0.5f);
    response.setSample (1, impulseAt, 0.5f);
    host_test::render (*plugin, response);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* y = response.getReadPointer (ch);
        int peak = 0;
        for (int i = 1; i < response.getNumSamples(); ++i)
            if (std::abs (y[i]) > std::abs (y[peak]))
                peak = i;
        EXPECT_EQ (peak - impulseAt, latency) << "channel " << ch;

        std::vector<float> spectrum (2 * fftSize, 0.0f);
        for (int i = 0; i < fftSize; ++i)
            spectrum[(size_t) i] = y[impulseAt + i] / 0.5f;
        juce::dsp::FFT fft (fftOrder);
        fft.performFrequencyOnlyForwardTransform (spectrum.data());

        float lowestDb = 100.0f, highestDb = -100.0f;
        for (int bin = (int) std::ceil (20.0 * fftSize / rate); bin <= (int) (20000.0 * fftSize / rate); ++bin)
        {
            const float db = juce::Decibels::gainToDecibels (spectrum[(size_t) bin], -200.0f);
            lowestDb = juce::jmin (lowestDb, db);
            highestDb = juce::jmax (highestDb, db);
        }
        EXPECT_GT (lowestDb, -0.1f) << "channel " << ch;
        EXPECT_LT (highestDb, 0.1f) << "channel " << ch;
    }
}
} // namespace
