// The band processor's block processing is split into vectorised passes with
// its own logarithm, exponential and oversampler. Here it is run against a
// plain one-sample-at-a-time version with JUCE's oversampler, on the same
// public state, over seconds of programme-like material with settings changed
// between blocks: with the same logarithm and exponential the two must agree
// exactly; with the library's they may differ only as far as the rounding of
// those functions carries through the followers.

#include "dsp/BandProcessor.h"
#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    // Every atomic load and store in this file runs on the test's one thread, so relaxed ordering
    // only has to match how the processor reads its members.
    constexpr auto relaxed = std::memory_order_relaxed;

    // The floor of 1e-21 on the magnitude gives silence a finite level of -420 dB. The constant is
    // ln 10 / 20, so gainOf(20) = exp(2.3026) = 10, the inverse of levelOf.
    struct LibraryMath
    {
        static float levelOf (float x) { return 20.0f * std::log10 (std::max (std::abs (x), 1e-21f)); }
        static float gainOf (float db) { return std::exp (0.115129254758358f * db); }
    };

    // The same, each function computed in double precision and rounded once.
    struct RoundedMath
    {
        static float levelOf (float x) { return (float) (20.0 * std::log10 ((double) std::max (std::abs (x), 1e-21f))); }
        static float gainOf (float db) { return (float) std::exp ((double) (0.115129254758358f * db)); }
    };

    // The exact-agreement test relies on these being the same functions the block passes use, so
    // that any difference can only come from the passes' order of work.
    struct OwnMath
    {
        static float levelOf (float x) { return fastmath::levelDb (x, 1e-21f); }
        static float gainOf (float db) { return fastmath::exp (0.115129254758358f * db); }
    };

    // Resizing with avoidReallocating true means shrinking to a short block keeps the allocation.
    // Only channel 0's first n samples are copied.
    void copyBand (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source, int n)
    {
        destination.setSize (1, n, false, false, true);
        destination.copyFrom (0, 0, source, 0, 0, n);
    }

    // The chain one sample at a time, on band's own members.
    template <typename Math>
    void referenceProcess (BandProcessor& b, juce::AudioBuffer<float>& band, int n)
    {
        // Math is fixed at compile time; these are plain pointers to its static functions.
        const auto levelOf = Math::levelOf;
        const auto gainOf = Math::gainOf;

        // The compression makeup's input level is copied from the output-match measurement rather
        // than measured a second time.
        b.outputMatch.measureInput (band);
        b.compressionMakeup.inputLevelDb[0] = b.outputMatch.inputLevelDb[0];
        // The compressed copy receives the gain, while the input copy feeds the detector, so the
        // detector always reads unprocessed samples.
        copyBand (b.compressedBuffer, band, n);
        copyBand (b.inputCopyBuffer, band, n);

        // Example with ratio 4 and a 4 dB knee: s = 0.75, hk = 2 and k = 0.09375. stage is 0 below
        // -2; inside the knee at v = 2 it gives 0.09375 · 16 = 1.5, which equals s · v, so the
        // curve is continuous at the knee's edge.
        const float s = 1.0f - 1.0f / b.ratio, hk = b.kneeHalfWidthDb, k = (0.5f * s) / b.kneeWidthDb;
        // q is the inverse slope, capped at 10 once s ≤ 0.1 (ratio about 1.11 or less) to avoid
        // dividing by nearly zero.
        const float q = s > 0.1f ? 1.0f / s : 10.0f;
        // The bleed is 0.05 per sample at 44.1 kHz and about 0.046 at 48 kHz.
        b.reductionBleed = 2205.0f / (float) b.sampleRate;
        // The limit uses the compression amount at block start, never goes below 0, and stays
        // fixed for the block even though the loop reloads compression on every sample.
        b.reductionLimitDb = std::max (b.compression.load (relaxed) * s, 0.0f);
        const auto stage = [&] (float v) { return v < -hk ? 0.0f : (v <= hk ? k * (v + hk) * (v + hk) : s * v); };

        float* compressed = b.compressedBuffer.getWritePointer (0);
        const float* input = b.inputCopyBuffer.getReadPointer (0);
        b.sideChainDelay.setDelay (b.lookAheadSamples.load (relaxed));

        for (int i = 0; i < n; ++i)
        {
            const float amount = b.compression.load (relaxed), attack = b.attackCoefficient.load (relaxed);
            const float d = levelOf (input[i]);
            // The peak decays by peakDecayDb per sample, jumps straight up to a louder sample, and
            // never falls below -200 dB.
            b.peakDb = std::max (std::max (b.peakDb - b.peakDecayDb, d), -200.0f);

            float level = b.levelDb.load (relaxed);
            // The level follows a rise at once. Otherwise it falls five times as fast above
            // fastFallAboveDb, snaps up to the floor when it is below it, and falls by levelFallDb
            // in between; the order of the tests decides which rule wins.
            const float r = b.peakDb - amount;
            if (r >= level)                        level = r;
            else if (level > b.fastFallAboveDb)    level -= 5.0f * b.levelFallDb;
            else if (level < b.levelFloorDb)       level = b.levelFloorDb;
            else                                   level -= b.levelFallDb;
            b.levelDb.store (level, relaxed);

            float threshold = b.thresholdDb.load (relaxed);
            // The threshold moves a fixed fraction of the way towards the level on every sample.
            threshold += (level - threshold) * b.thresholdCoefficient;

            float gate = b.gateReductionDb.load (relaxed);
            // When the undelayed sample level is below threshold + amount - gateLevel, the gate
            // reduction moves towards gating at the attack rate; otherwise it decays towards 0.
            if (threshold + amount - b.gateLevel.load (relaxed) > d)
                gate += (b.gating.load (relaxed) - gate) * attack;
            else
                gate -= gate * b.gateCoefficient;
            b.gateReductionDb.store (gate, relaxed);

            b.sideChainDelay.pushSample (0, b.peakDb);
            // u is the peak delayed by lookAheadSamples, measured against the current threshold;
            // the level and the gate use the undelayed values.
            const float u = b.sideChainDelay.popSample (0) - threshold;
            const float y1 = stage (u);
            const float y2 = stage (u - b.stage2OffsetDb.load (relaxed) - 0.3f * y1);
            // Each later stage is pushed down by its offset and by 0.3 of the earlier outputs.
            // With ratio 4, u = 10 and a stage-2 offset of 0: y1 = 7.5, and stage 2 gets 7.75,
            // which gives 5.8125.
            const float y3 = stage (u - b.stage3OffsetDb.load (relaxed) - 0.3f * (y1 + y2));
            const float target = y1 + y2 + y3;

            float reduction = b.gainReductionDb.load (relaxed);
            // Attack applies while the reduction is rising towards its target, release while it is
            // falling.
            reduction += (target - reduction) * (target > reduction ? attack : b.releaseCoefficient.load (relaxed));
            if (reduction > b.reductionLimitDb)
            {
                // Example with bleed 0.05, reduction 12 and limit 10: bled is 0.1, reduction
                // becomes 11.9, and the threshold rises by 0.1 · 4/3 ≈ 0.133 at ratio 4, which
                // lowers later values of u.
                const float bled = (reduction - b.reductionLimitDb) * b.reductionBleed;
                reduction = std::max (reduction - bled, 0.0f);
                threshold += bled * q;
            }
            b.thresholdDb.store (threshold, relaxed);
            b.gainReductionDb.store (reduction, relaxed);
            // The sample is cut by the sum of the compressor and gate reductions, in dB.
            compressed[i] *= gainOf (-(reduction + gate));
        }

        // Apply, then measure, then update: the gain ramped in here comes from earlier blocks, and
        // this block's measurement sets the next gain.
        b.compressionMakeup.applyGainRamp (b.compressedBuffer);
        b.compressionMakeup.measureOutput (b.compressedBuffer);
        b.compressionMakeup.updateGain (n, false);

        float* out = band.getWritePointer (0);
        const float compressionMix = b.compressionMix.load (relaxed);
        // A linear blend of dry and compressed, with the mix read once per block.
        for (int i = 0; i < n; ++i)
            out[i] = (1.0f - compressionMix) * out[i] + compressionMix * compressed[i];

        copyBand (b.saturationBuffer, band, n);
        b.saturationMakeup.measureInput (b.saturationBuffer);
        juce::dsp::AudioBlock<float> block (b.saturationBuffer);
        // Without oversampling, y is the saturation buffer itself, so writing to y writes that
        // buffer directly.
        auto y = b.oversamplingFactor > 1 ? b.oversampling.processSamplesUp (block) : block;
        const float e2 = gainOf (b.saturationDriveDb + b.saturationEvenDb - 10.0f);
        // Uses the makeup gain from earlier blocks: the hold may fall only while that gain plus
        // the trim stays below 1 dB.
        const bool holdMayFall = b.saturationMakeup.gainDb[0] + b.saturationTrimDb < 1.0f;

        for (size_t j = 0; j < y.getNumSamples(); ++j)
        {
            // The envelope only moves upwards here; nothing in this loop makes it fall.
            const float z = y.getSample (0, (int) j), L = levelOf (z);
            if (L >= b.satEnvelopeDb)
                b.satEnvelopeDb = (1.0f - b.satEnvelopeCoefficient) * b.satEnvelopeDb + b.satEnvelopeCoefficient * L;
            if (b.satEnvelopeDb >= b.satHoldDb)
            {
                // When the envelope passes the hold, satLevelDb is raised by the same rise, and
                // the hold follows the envelope with a floor of -60 dB.
                b.satLevelDb += b.satEnvelopeDb - b.satHoldDb;
                b.satHoldDb = std::max (b.satEnvelopeDb, -60.0f);
            }
            else
            {
                if (holdMayFall)
                    b.satHoldDb -= b.satHoldFallDb;
                b.satHoldDb = std::max (b.satHoldDb, -60.0f);
            }
            // satLevelDb eases up towards the hold but drops to it at once.
            b.satLevelDb = b.satHoldDb > b.satLevelDb ? b.satLevelDb + (b.satHoldDb - b.satLevelDb) * b.satLevelCoefficient
                                                      : b.satHoldDb;

            const float g1 = gainOf (b.saturationDriveDb - b.satLevelDb), g2 = gainOf (b.saturationShapeDb - b.satLevelDb);
            // Louder material lowers g1 and g2, so it drives harder into tanh and sin. For quiet
            // z, tanh(g1 z)/g1 ≈ z and sin(v)/g2 ≈ z + e2 z², which is near unity. The 1e-6 floors
            // keep the divisions finite.
            const float v = g2 * (juce::dsp::FastMathApproximations::tanh (g1 * z) / std::max (g1, 0.000001f) + e2 * z * z);
            y.setSample (0, (int) j, juce::dsp::FastMathApproximations::sin (v) / std::max (g2, 0.000001f));
        }

        if (b.oversamplingFactor > 1)
            b.oversampling.processSamplesDown (block);

        float* saturated = b.saturationBuffer.getWritePointer (0);
        // The trim gain ramps linearly across the block without reaching t1: with n = 4 the
        // factors are t0 plus 0, 0.25, 0.5 and 0.75 of (t1 - t0). The next block starts from t1.
        const float t0 = gainOf (b.previousSaturationTrimDb), t1 = gainOf (b.saturationTrimDb);
        for (int i = 0; i < n; ++i)
            saturated[i] *= t0 + (float) i * ((t1 - t0) / (float) n);
        b.previousSaturationTrimDb = b.saturationTrimDb;

        juce::dsp::ProcessContextReplacing<float> context (block);
        if (b.saturationLowPassHz > 1.0f)
            b.saturationHighPass.process (context);
        b.saturationLowPass.process (context);

        b.saturationMakeup.applyGainRamp (b.saturationBuffer);
        b.saturationMakeup.measureOutput (b.saturationBuffer);
        b.saturationMakeup.updateGain (n, false);

        // The dry signal is delayed by the oversampling latency, clamped to 0–512 samples, so it
        // lines up with the saturated signal in the mix; the step is skipped when the latency is
        // near zero.
        if (b.oversamplingLatency > 0.001f)
        {
            b.dryDelay.setDelay (juce::jlimit (0.0f, 512.0f, b.oversamplingLatency));
            auto dry = juce::dsp::AudioBlock<float> (band).getSubBlock (0, (size_t) n);
            b.dryDelay.process (juce::dsp::ProcessContextReplacing<float> (dry));
        }

        const float saturationMix = b.saturationMix.load (relaxed);
        for (int i = 0; i < n; ++i)
            out[i] = (1.0f - saturationMix) * out[i] + saturationMix * saturated[i];

        b.outputMatch.applyGainRamp (band);
        b.outputMatch.measureOutput (band);
        b.outputMatch.updateGain (n, false);
    }

    struct BandSettings
    {
        // Per-band values that differ between cases; setUp fixes the rest.
        float highPassHz, lowPassHz, gateBaseDb, ratio, drive, shape, even, trim;
    };

    void setUp (BandProcessor& band, double rate, int blockSize, const BandSettings& b)
    {
        // The knee and look-ahead fields are written before prepare, and updateOversampling runs
        // after every setter; compare uses this same order for both processors, so they start
        // identical.
        band.kneeWidthDb = 4.0f;
        band.kneeHalfWidthDb = 2.0f;
        band.lookAheadEnabled = 1;
        band.lookAheadFraction = 0.05f;
        band.prepare (blockSize, rate);
        band.setRatio (b.ratio);
        band.setSaturationHighPass (b.highPassHz);

        // A low pass of 0 or below is marked by writing -1 to the field directly instead of
        // calling the setter.
        if (b.lowPassHz > 0.0f)
            band.setSaturationLowPass (b.lowPassHz);
        else
            band.saturationLowPassHz = -1.0f;

        band.setCompression (45.0f);
        band.setAttackTime (56.0f);
        band.setSaturationCharacter (b.drive, b.shape, b.even, b.trim);
        band.setSaturationMix (50.0f);
        band.setReleaseTime (52.4f);
        band.setCompressionMix (30.0f);
        band.setLookAheadScale();
        band.setGating (2.2f, b.gateBaseDb);
        band.updateOversampling();
    }

    // Pink-ish noise with a slow level movement and tone bursts, like music.
    std::vector<float> programme (double rate, double seconds)
    {
        std::vector<float> x ((size_t) (rate * seconds));
        // With a fixed seed, every compare of a case sees the same signal, so the two comparisons
        // in the rounding test are made on the same material.
        std::minstd_rand random (11);
        std::uniform_real_distribution<float> white (-1.0f, 1.0f);
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;

        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / rate;
            const float w = white (random);
            // Three leaky integrators of the same white noise, summed with some plain white, tilt
            // the spectrum towards low frequencies.
            b0 = 0.99765f * b0 + w * 0.0990460f;
            b1 = 0.96300f * b1 + w * 0.2965164f;
            b2 = 0.57000f * b2 + w * 1.0526913f;
            // The movement is 1 at t = 0 and 10^-0.6 ≈ 0.25 at 1.25 s, repeating every 2.5 s.
            const float movement = (float) std::pow (10.0, -0.3 * (1.0 - std::cos (2.0 * juce::MathConstants<double>::pi * 0.4 * t)));
            // A 330 Hz sine of amplitude 0.6 plays for the first 0.3 s of every 1.1 s.
            const float burst = std::fmod (t, 1.1) < 0.3 ? 0.6f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * t) : 0.0f;
            x[i] = 0.05f * movement * (b0 + b1 + b2 + w * 0.1848f) + burst;
        }

        return x;
    }

    struct Case
    {
        double rate;
        int blockSize;
        BandSettings band;
    };

    const Case cases[] = {
        { 48000.0, 512, { 14.0f, 1050.0f, 70.0f, 4.0f, 4.5f, 3.0f, 2.8f, 0.22225648f } },   // band A, 2x oversampled
        { 44100.0, 64, { 39.0f, 19000.0f, 86.0f, 3.6f, 4.8f, 3.5f, -4.5f, 0.2273591f } },   // band C, short blocks
        { 192000.0, 512, { 58.0f, -1.0f, 94.0f, 1.5f, 1.0f, 4.5f, -6.0f, 0.16825604f } },   // band D, no oversampling
    };

    struct Difference
    {
        // relativeRms is the error energy relative to the second processor's output; worst is the
        // largest difference in any single sample.
        double relativeRms = 0.0, worst = 0.0;
        float reductionDb = 0.0f, compressionMakeupDb = 0.0f, saturationMakeupDb = 0.0f, satLevelDb = 0.0f;
    };

    // Runs 4 s of programme through two band processors set up alike, one with
    // process(a) and one with process(b), and compares their outputs and state.
    template <typename ProcessA, typename ProcessB>
    Difference compare (const Case& c, ProcessA processA, ProcessB processB)
    {
        BandProcessor first, second;
        setUp (first, c.rate, c.blockSize, c.band);
        setUp (second, c.rate, c.blockSize, c.band);

        const auto signal = programme (c.rate, 4.0);
        juce::AudioBuffer<float> a (1, c.blockSize), b (1, c.blockSize);
        double errorEnergy = 0.0, signalEnergy = 0.0;
        Difference d;
        int block = 0;

        for (size_t start = 0; start < signal.size(); start += (size_t) c.blockSize, ++block)
        {
            // Every so often a shorter block and a setting change, the same on both.
            const int n = (int) std::min ((size_t) (block % 7 == 3 ? c.blockSize / 2 + 1 : c.blockSize), signal.size() - start);

            // At block 25, for example, both processors get compression 25, attack 30 and
            // saturation mix 25 before that block is processed.
            if (block % 50 == 25)
                for (auto* band : { &first, &second })
                {
                    band->setCompression ((float) (block % 100));
                    band->setAttackTime (5.0f + (float) (block % 60));
                    band->setSaturationMix ((float) (block % 90));
                }

            for (auto* buffer : { &a, &b })
            {
                buffer->setSize (1, n, false, false, true);
                buffer->copyFrom (0, 0, signal.data() + start, n);
            }

            processA (first, a, n);
            processB (second, b, n);

            for (int i = 0; i < n; ++i)
            {
                const double e = (double) a.getSample (0, i) - b.getSample (0, i);
                errorEnergy += e * e;
                // Energy is summed from the second output only, so relativeRms is measured against
                // processB's result.
                signalEnergy += (double) b.getSample (0, i) * b.getSample (0, i);
                d.worst = std::max (d.worst, std::abs (e));
            }
        }

        // Makes sure the programme really reached the output, so a near-zero error cannot come
        // from silence.
        EXPECT_GT (signalEnergy, 1.0);
        d.relativeRms = std::sqrt (errorEnergy / signalEnergy);
        d.reductionDb = std::abs (first.gainReductionDb.load() - second.gainReductionDb.load());
        d.compressionMakeupDb = std::abs (first.compressionMakeup.gainDb[0] - second.compressionMakeup.gainDb[0]);
        d.saturationMakeupDb = std::abs (first.saturationMakeup.gainDb[0] - second.saturationMakeup.gainDb[0]);
        d.satLevelDb = std::abs (first.satLevelDb - second.satLevelDb);
        return d;
    }

    // Wraps process in the same (band, buffer, n) shape as referenceProcess, so compare can take
    // either.
    void processBlock (BandProcessor& band, juce::AudioBuffer<float>& buffer, int n) { band.process (buffer, n); }
}

TEST (BandProcessorEquivalence, BlockPassesComputeExactlyWhatOneSampleAtATimeComputes)
{
    for (const auto& c : cases)
    {
        const auto d = compare (c, processBlock, referenceProcess<OwnMath>);
        // Exact zero: every output sample has to be bit-identical, not just close.
        EXPECT_EQ (d.worst, 0.0) << c.rate << " Hz, blocks of " << c.blockSize;
        EXPECT_EQ (d.reductionDb, 0.0f);
        EXPECT_EQ (d.satLevelDb, 0.0f);
    }
}

// How far single-precision rounding alone moves the result: the plain chain
// with the library's float functions against the same chain with functions
// rounded once from double precision. The block passes with their own
// functions must stay as close to the library version as that.
TEST (BandProcessorEquivalence, OwnLogAndExpDifferOnlyByRounding)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize);
        // The baseline difference comes from single-precision rounding of log and exp alone. The
        // processor must stay within three times that, plus 1e-6, of the library version.
        const auto rounding = compare (c, referenceProcess<RoundedMath>, referenceProcess<LibraryMath>);
        const auto ours = compare (c, processBlock, referenceProcess<LibraryMath>);

        EXPECT_LT (ours.relativeRms, 1e-3);
        EXPECT_LT (ours.worst, 1e-3);
        EXPECT_LT (ours.relativeRms, 3.0 * rounding.relativeRms + 1e-6);
        EXPECT_LT (ours.reductionDb, 1e-3f);
        EXPECT_LT (ours.compressionMakeupDb, 1e-4f);
        EXPECT_LT (ours.saturationMakeupDb, 1e-4f);
        EXPECT_LT (ours.satLevelDb, 1e-3f);
    }
}
