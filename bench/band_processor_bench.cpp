// Cost of BandProcessor::process per sample, for one band processor set up like
// the plug-in's band A with its default parameters, on programme-like noise.

#include "dsp/BandProcessor.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
    constexpr int blockSize = 512;

    void setUpBandA (BandProcessor& band, double rate)
    {
        band.kneeWidthDb = 4.0f;
        band.kneeHalfWidthDb = 2.0f;
        // setAttackTime reads lookAheadEnabled and lookAheadFraction, so these fields are set
        // before the attack is.
        band.lookAheadEnabled = 1;
        band.lookAheadFraction = 0.05f;
        // prepare stores the sample rate, which the setters below use for their filter designs and
        // coefficients, so it runs first.
        band.prepare (blockSize, rate);
        band.setRatio (4.0f);
        band.setSaturationHighPass (14.0f);
        band.setSaturationLowPass (10.0f * 105.0f);
        band.setCompression (45.0f);
        band.setAttackTime (56.0f);
        band.setSaturationCharacter (4.5f, 3.0f, 2.8f, 0.22225648f);
        band.setSaturationMix (50.0f);
        band.setReleaseTime (52.4f);
        band.setCompressionMix (30.0f);
        // Reads compressionMix and attackMs, so it follows both setters; a mix of 0.3 is at most
        // 0.33, giving full look-ahead of 0.05 * 56 = 2.8 ms.
        band.setLookAheadScale();
        band.setGating (2.2f, 70.0f);
        // Below 160 kHz this adds one 2x stage, so both benchmarked rates run the oversampled
        // saturation path.
        band.updateOversampling();
    }

    // Low-passed noise with a slowly wandering level: a few seconds of material
    // that keeps the detector, gate and followers moving like music does.
    std::vector<float> programme (double rate, int length)
    {
        std::vector<float> signal ((size_t) length);
        // A fixed seed gives the same material on every run.
        std::minstd_rand random (1234);
        std::uniform_real_distribution<float> white (-1.0f, 1.0f);
        float smoothed = 0.0f;

        for (int i = 0; i < length; ++i)
        {
            smoothed += 0.2f * (white (random) - smoothed);
            const double seconds = i / rate;
            // The level swings between -30 and -6 dB at 0.7 Hz.
            const double levelDb = -18.0 + 12.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * seconds);
            signal[(size_t) i] = smoothed * (float) std::pow (10.0, levelDb / 20.0);
        }

        return signal;
    }

    void processBandA (benchmark::State& state)
    {
        const double rate = (double) state.range (0);
        BandProcessor band;
        setUpBandA (band, rate);

        // 44100 * 4 = 176400 samples makes 344 whole blocks; the partial tail is never played.
        const auto signal = programme (rate, (int) rate * 4);
        const size_t numBlocks = signal.size() / blockSize;
        juce::AudioBuffer<float> block (1, blockSize);
        size_t next = 0;

        for (auto _ : state)
        {
            block.copyFrom (0, 0, signal.data() + next * blockSize, blockSize);
            band.process (block, blockSize);
            benchmark::DoNotOptimize (block.getReadPointer (0));
            // After the last whole block this wraps to the first, while the band keeps its state.
            next = (next + 1) % numBlocks;
        }

        state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    }
}

BENCHMARK (processBandA)->Arg (44100)->Arg (48000);

BENCHMARK_MAIN();
