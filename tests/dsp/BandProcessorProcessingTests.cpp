#include "dsp/BandProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    float load (const std::atomic<float>& value) { return value.load (relaxed); }

    // Band A as the processor sets it up with its default parameters, with the
    // saturation mix and compression mix given in percent.
    void setUpBandA (BandProcessor& band, double rate, int blockSize, float compressionMixPercent, float saturationMixPercent)
    {
        band.kneeWidthDb = 4.0f;
        band.kneeHalfWidthDb = 2.0f;
        band.lookAheadEnabled = 1;
        band.lookAheadFraction = 0.05f;
        band.prepare (blockSize, rate);
        band.setRatio (4.0f);
        band.setSaturationHighPass (14.0f);
        band.setSaturationLowPass (1050.0f);
        band.setCompression (45.0f);
        band.setAttackTime (56.0f);
        band.setSaturationCharacter (4.5f, 3.0f, 2.8f, 0.22225648f);
        band.setSaturationMix (saturationMixPercent);
        band.setReleaseTime (52.4f);
        band.setCompressionMix (compressionMixPercent);
        band.setLookAheadScale();
        band.setGating (2.2f, 70.0f);
        band.updateOversampling();
    }

    std::vector<float> sine (double rate, double hz, float amplitude, int length)
    {
        std::vector<float> s ((size_t) length);

        for (int i = 0; i < length; ++i)
            s[(size_t) i] = amplitude * (float) std::sin (twoPi * hz * i / rate);

        return s;
    }

    // Runs signal through band in blocks; calls afterBlock with the index of the
    // block's first sample once each block is done.
    std::vector<float> run (BandProcessor& band, const std::vector<float>& signal, int blockSize,
                            const std::function<void (int)>& afterBlock = {})
    {
        std::vector<float> out (signal.size());
        juce::AudioBuffer<float> block;

        for (size_t start = 0; start < signal.size(); start += (size_t) blockSize)
        {
            const int n = (int) std::min ((size_t) blockSize, signal.size() - start);
            block.setSize (1, n, false, false, true);
            std::copy (signal.begin() + (long) start, signal.begin() + (long) start + n, block.getWritePointer (0));

            band.process (block, n);

            std::copy (block.getReadPointer (0), block.getReadPointer (0) + n, out.begin() + (long) start);

            if (afterBlock)
                afterBlock ((int) start);
        }

        return out;
    }

    // Amplitude and phase of one frequency over signal[from, from + length).
    std::complex<double> component (const std::vector<float>& signal, double rate, double hz, int from, int length)
    {
        std::complex<double> sum;

        for (int i = 0; i < length; ++i)
            sum += (double) signal[(size_t) (from + i)] * std::polar (1.0, -twoPi * hz * (from + i) / rate);

        return sum * (2.0 / length);
    }

    double rms (const std::vector<float>& signal, int from, int length)
    {
        double sum = 0.0;

        for (int i = from; i < from + length; ++i)
            sum += (double) signal[(size_t) i] * signal[(size_t) i];

        return std::sqrt (sum / length);
    }

    double db (double x) { return 20.0 * std::log10 (std::max (x, 1e-30)); }
}

// A loud burst after silence is compressed: the reduction builds up with the
// attack time, holds near the compression amount and falls away with the
// release time once the burst is over.
TEST (BandProcessorProcessing, LoudBurstIsCompressedWithAttackAndRelease)
{
    constexpr double rate = 48000.0;
    constexpr int block = 16;
    const int silence = 96000, burst = 24000, tail = 48000;

    std::vector<float> signal ((size_t) (silence + burst + tail), 0.0f);
    const auto tone = sine (rate, 200.0, 0.5f, burst);
    std::copy (tone.begin(), tone.end(), signal.begin() + silence);

    struct Times { float attackMs; float releaseMs; };
    struct Result { int rise; int fall; float held; double outputDropDb; };
    std::vector<Result> results;

    for (const Times t : { Times { 2.0f, 20.0f }, Times { 50.0f, 200.0f } })
    {
        BandProcessor band;
        setUpBandA (band, rate, block, 100.0f, 0.0f);
        band.setGating (0.0f, 70.0f);
        band.setAttackTime (t.attackMs);
        band.setReleaseTime (t.releaseMs);

        Result r { -1, -1, 0.0f, 0.0 };
        float beforeBurst = -1.0f;

        const auto out = run (band, signal, block, [&] (int start)
        {
            const float reduction = load (band.gainReductionDb);
            const int end = start + block;

            if (end == silence)
                beforeBurst = reduction;
            if (end > silence && r.rise < 0 && reduction >= 4.0f)
                r.rise = end - silence;
            if (end == silence + burst / 2)
                r.held = reduction;
            if (end > silence + burst && r.fall < 0 && reduction < 1.0f)
                r.fall = end - (silence + burst);
        });

        EXPECT_LT (beforeBurst, 0.01f);
        r.outputDropDb = db (rms (signal, silence + burst / 2, burst / 2)) - db (rms (out, silence + burst / 2, burst / 2));
        results.push_back (r);
    }

    const auto& fast = results[0];
    const auto& slow = results[1];
    const float amountTimesSlope = 0.25f * 45.0f * 0.75f;   // the reduction held without bleeding

    for (const auto& r : results)
    {
        EXPECT_GT (r.rise, 0);
        EXPECT_GT (r.fall, 0);
        EXPECT_NEAR (r.held, amountTimesSlope, 1.5f);
        EXPECT_GT (r.outputDropDb, 4.0);   // the band is audibly quieter during the burst
    }

    EXPECT_GT (slow.rise, 4 * fast.rise);
    EXPECT_GT (slow.fall, 4 * fast.fall);
}

// With a compression mix of 0 the compressor and the gate leave the output
// alone, bit for bit, while the detector and the make-up keep working.
TEST (BandProcessorProcessing, CompressionMixZeroRemovesCompressorAndGate)
{
    constexpr double rate = 44100.0;
    std::vector<float> signal = sine (rate, 150.0, 0.01f, 88200);

    for (int i = 44100; i < 66150; ++i)
        signal[(size_t) i] *= 60.0f;

    auto process = [&] (float compressionPercent, float gatingDb, float& peakReduction)
    {
        BandProcessor band;
        setUpBandA (band, rate, 512, 0.0f, 0.0f);
        band.setCompression (compressionPercent);
        band.setGating (gatingDb, 70.0f);
        peakReduction = 0.0f;
        return run (band, signal, 512, [&] (int)
        {
            peakReduction = std::max (peakReduction, load (band.gainReductionDb) + load (band.gateReductionDb));
        });
    };

    float lightReduction = 0.0f, heavyReduction = 0.0f;
    const auto light = process (0.0f, 0.0f, lightReduction);
    const auto heavy = process (100.0f, 6.0f, heavyReduction);

    EXPECT_GT (heavyReduction, 3.0f);            // the detector still runs
    EXPECT_NE (heavyReduction, lightReduction);

    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ (light[i], heavy[i]) << "sample " << i;
}

// A quiet tail after a loud passage is gated down by up to the gating depth.
TEST (BandProcessorProcessing, QuietTailIsGatedByUpToTheGatingDepth)
{
    constexpr double rate = 44100.0;
    const int loud = 176400, quietLength = 44100;
    std::vector<float> signal = sine (rate, 120.0, 0.5f, loud + quietLength);

    for (int i = loud; i < loud + quietLength; ++i)
        signal[(size_t) i] *= 0.0001f;   // -80 dB

    std::vector<double> tailLevels;

    for (float gatingDb : { 0.0f, 2.2f, 6.0f })
    {
        SCOPED_TRACE (gatingDb);
        BandProcessor band;
        setUpBandA (band, rate, 441, 100.0f, 0.0f);
        band.setGating (gatingDb, 70.0f);

        float largest = 0.0f;
        const auto out = run (band, signal, 441, [&] (int) { largest = std::max (largest, load (band.gateReductionDb)); });

        EXPECT_LE (largest, gatingDb + 1e-4f);
        EXPECT_NEAR (load (band.gateReductionDb), gatingDb, 0.01f);
        tailLevels.push_back (db (rms (out, loud + 22050, 22050)));
    }

    // Heard on the tail: the gate takes off its depth in dB.
    EXPECT_NEAR (tailLevels[0] - tailLevels[1], 2.2, 0.3);
    EXPECT_NEAR (tailLevels[0] - tailLevels[2], 6.0, 0.3);
}

// The saturation adds harmonics in proportion to its mix, and its low-pass
// keeps them out of the upper spectrum.
TEST (BandProcessorProcessing, SaturationAddsHarmonicsInProportionToMix)
{
    constexpr double rate = 48000.0;
    constexpr double hz = 375.0;   // whole periods in every 128-sample window
    const int length = 96000, window = 48000;
    const auto signal = sine (rate, hz, 0.3f, length);

    auto harmonics = [&] (float mixPercent, float lowPassHz)
    {
        BandProcessor band;
        setUpBandA (band, rate, 512, 0.0f, mixPercent);
        band.setSaturationLowPass (lowPassHz);
        const auto out = run (band, signal, 512);

        std::vector<double> levels;
        for (int h = 1; h <= 24; ++h)
            levels.push_back (std::abs (component (out, rate, h * hz, length - window, window)));
        return levels;
    };

    const auto none = harmonics (0.0f, 20000.0f);
    const auto half = harmonics (50.0f, 20000.0f);
    const auto full = harmonics (100.0f, 20000.0f);

    const double fundamental = none[0];
    EXPECT_LT (none[1], 1e-4 * fundamental);
    EXPECT_LT (none[2], 1e-4 * fundamental);

    // Second and third harmonics grow with the mix: double the mix, double the harmonic.
    for (int h : { 1, 2 })
    {
        SCOPED_TRACE (h + 1);
        EXPECT_GT (half[(size_t) h], 1e-3 * fundamental);
        EXPECT_NEAR (db (full[(size_t) h] / half[(size_t) h]), 6.02, 0.5);
    }

    // Band A's 1050 Hz low-pass takes the harmonics from about 3 kHz up well down.
    const auto limited = harmonics (100.0f, 1050.0f);
    for (int h : { 8, 10, 12 })
    {
        SCOPED_TRACE (h + 1);
        EXPECT_LT (db (limited[(size_t) h]), db (full[(size_t) h]) - 15.0);
    }
}

// Silence in gives exact silence out once the tails have passed; the followers
// rest at their floors and the gate closes toward its depth.
TEST (BandProcessorProcessing, SilenceSettlesToExactSilenceAndFloors)
{
    constexpr double rate = 44100.0;
    const int burst = 8820, seconds = 45;
    std::vector<float> signal ((size_t) (burst + seconds * 44100), 0.0f);
    std::minstd_rand random (11);
    std::uniform_real_distribution<float> noise (-0.01f, 0.01f);

    for (int i = 0; i < burst; ++i)
        signal[(size_t) i] = noise (random);

    BandProcessor band;
    setUpBandA (band, rate, 512, 30.0f, 50.0f);
    band.setGating (6.0f, 70.0f);

    float largestEnvelope = -200.0f;
    const auto out = run (band, signal, 512, [&] (int) { largestEnvelope = std::max (largestEnvelope, band.satEnvelopeDb); });

    for (size_t i = signal.size() - 44100; i < signal.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << "sample " << i;

    EXPECT_EQ (band.peakDb, -200.0f);
    EXPECT_LE (load (band.levelDb), band.levelFloorDb);
    EXPECT_GE (load (band.levelDb), band.levelFloorDb - band.levelFallDb);
    // The 4 s smoothing in single precision stalls within a dB of its target.
    EXPECT_NEAR (load (band.thresholdDb), band.levelFloorDb, 1.0f);
    EXPECT_NEAR (load (band.gateReductionDb), 6.0f, 0.01f);
    EXPECT_GE (band.satHoldDb, -60.0f);
    EXPECT_EQ (band.satEnvelopeDb, largestEnvelope);   // never falls
    EXPECT_GT (band.satEnvelopeDb, -100.0f);
}

// A block of no samples moves nothing but the saturation trim ramp.
TEST (BandProcessorProcessing, EmptyBlockOnlyAdvancesTheTrimRamp)
{
    BandProcessor band;
    setUpBandA (band, 48000.0, 512, 30.0f, 50.0f);
    run (band, sine (48000.0, 300.0, 0.2f, 4096), 512);
    band.setSaturationCharacter (4.5f, 3.0f, 2.8f, 1.5f);

    const float before[] = { band.peakDb, load (band.levelDb), load (band.thresholdDb), load (band.gainReductionDb),
                             load (band.gateReductionDb), band.satEnvelopeDb, band.satHoldDb, band.satLevelDb,
                             band.compressionMakeup.gainDb[0], band.saturationMakeup.gainDb[0], band.outputMatch.gainDb[0] };

    juce::AudioBuffer<float> empty (1, 0);
    band.process (empty, 0);

    const float after[] = { band.peakDb, load (band.levelDb), load (band.thresholdDb), load (band.gainReductionDb),
                            load (band.gateReductionDb), band.satEnvelopeDb, band.satHoldDb, band.satLevelDb,
                            band.compressionMakeup.gainDb[0], band.saturationMakeup.gainDb[0], band.outputMatch.gainDb[0] };

    for (size_t i = 0; i < std::size (before); ++i)
        EXPECT_EQ (before[i], after[i]) << "value " << i;

    EXPECT_EQ (band.previousSaturationTrimDb, 1.5f);
}

// The dry band is delayed by the oversampler's fractional latency even when no
// saturation is mixed in, so that the mix lines up; at 192 kHz nothing is
// oversampled and nothing is delayed.
TEST (BandProcessorProcessing, DryBandCarriesTheOversamplingLatency)
{
    struct Case { double rate; bool delayed; };

    for (const Case c : { Case { 44100.0, true }, Case { 48000.0, true }, Case { 192000.0, false } })
    {
        SCOPED_TRACE (c.rate);
        BandProcessor band;
        setUpBandA (band, c.rate, 1024, 0.0f, 0.0f);

        const double hz = c.rate / 256.0;
        const int length = 8192;
        const auto signal = sine (c.rate, hz, 0.25f, length);
        const auto out = run (band, signal, 1024);

        const auto in = component (signal, c.rate, hz, 4096, 4096);
        const auto res = component (out, c.rate, hz, 4096, 4096);
        const double delaySamples = -std::arg (res / in) * c.rate / (twoPi * hz);

        if (c.delayed)
        {
            EXPECT_EQ (band.oversamplingLatency, band.oversampling.getLatencyInSamples());
            EXPECT_GT (band.oversamplingLatency, 1.0f);
            EXPECT_NEAR (delaySamples, band.oversamplingLatency, 0.01);
        }
        else
        {
            EXPECT_EQ (band.oversamplingLatency, 0.0f);
            EXPECT_NEAR (delaySamples, 0.0, 1e-6);
        }
    }
}

// Up-sampling smears a click over the oversampling filters; at 192 kHz the
// shaper works on the samples themselves, so a click stays a single sample.
TEST (BandProcessorProcessing, NothingIsOversampledAt192k)
{
    struct Case { double rate; int nonZeroSamples; };

    for (const Case c : { Case { 96000.0, 0 }, Case { 192000.0, 1 } })
    {
        SCOPED_TRACE (c.rate);
        // Saturation only, and no saturation filters, as for the top band.
        BandProcessor band;
        band.prepare (512, c.rate);
        band.setSaturationMix (100.0f);
        band.saturationLowPassHz = -1.0f;
        band.updateOversampling();

        std::vector<float> signal (2048, 0.0f);
        signal[1000] = 0.5f;
        const auto out = run (band, signal, 512);

        int nonZero = 0;
        for (float s : out)
            nonZero += s != 0.0f ? 1 : 0;

        if (c.nonZeroSamples > 0)
        {
            EXPECT_EQ (nonZero, c.nonZeroSamples);
            EXPECT_NE (out[1000], 0.0f);
        }
        else
        {
            EXPECT_GT (nonZero, 20);
        }
    }
}

// The side chain sees the peak lookAheadSamples ago: the reduction of a step
// starts that many samples later.
TEST (BandProcessorProcessing, LookAheadDelaysTheSideChain)
{
    constexpr double rate = 48000.0;
    const int step = 24000;
    std::vector<float> signal ((size_t) step + 1000, 0.0f);

    for (size_t i = (size_t) step; i < signal.size(); ++i)
        signal[i] = 0.8f;

    std::vector<int> onsets;

    for (int enabled : { 0, 1 })
    {
        BandProcessor band;
        band.lookAheadEnabled = enabled;
        band.lookAheadFraction = 0.05f;
        band.prepare (1, rate);
        band.setRatio (4.0f);
        band.setCompression (45.0f);
        band.setAttackTime (56.0f);
        band.setReleaseTime (1.0f);   // let the start-up reduction of the empty delay line die away
        band.updateOversampling();
        EXPECT_EQ (load (band.lookAheadSamples), enabled ? 134.0f : 0.0f);

        int onset = -1;
        run (band, signal, 1, [&] (int index)
        {
            if (onset < 0 && index >= step && load (band.gainReductionDb) > 0.01f)
                onset = index;
        });
        onsets.push_back (onset - step);
    }

    EXPECT_GE (onsets[0], 0);
    EXPECT_LT (onsets[0], 5);
    EXPECT_EQ (onsets[1] - onsets[0], 134);
}

// Parameter automation on one thread while another processes: no lock is
// taken and (under ThreadSanitizer) no race is reported.
TEST (BandProcessorProcessing, AutomationWhileProcessing)
{
    BandProcessor band;
    setUpBandA (band, 48000.0, 256, 30.0f, 50.0f);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (1, 256);
        std::minstd_rand random (5);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

        while (! stop.load() || blocks.load() < 20)
        {
            for (int i = 0; i < 256; ++i)
                block.setSample (0, i, noise (random));

            band.process (block, 256);
            EXPECT_TRUE (std::isfinite (block.getSample (0, 255)));
            ++blocks;
        }
    });

    std::thread parameters ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            const float x = (float) (i % 101);
            band.setCompression (x);
            band.setCompressionMix (100.0f - x);
            band.setSaturationMix (x);
            band.setGating (0.06f * x, 70.0f);
            band.setAttackTime (0.1f + 0.7f * x);
            band.setReleaseTime (10.0f + 2.9f * x);
        }
    });

    // The editor's reads.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (300);
    float shown = 0.0f;

    while (std::chrono::steady_clock::now() < until)
        shown += band.compressionMakeup.gainDb[0] - (load (band.gainReductionDb) + load (band.gateReductionDb));

    stop = true;
    audio.join();
    parameters.join();

    EXPECT_TRUE (std::isfinite (shown));
    EXPECT_GE (blocks.load(), 20);
}
