/*
 * Tests how BandProcessor turns its settings into stored values: the defaults a new object holds,
 * the rate constants and buffers that prepare sets up, the oversampling factor that
 * updateOversampling picks from the sample rate, and how each setter turns its arguments into
 * coefficients and rescales running gains. Most tests build a fresh processor, call prepare before
 * any setter that depends on the rate, call one setter, then read the public fields directly.
 * Atomic fields are read through load; filters are compared through rawCoefficients.
 */
#include "dsp/BandProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace
{
    // Every atomic read here happens on the test's own thread, so relaxed ordering is enough.
    constexpr auto relaxed = std::memory_order_relaxed;

    float load (const std::atomic<float>& value) { return value.load (relaxed); }

    // Copies at most six coefficients into a zero-filled array, so a first-order and a
    // second-order design can be compared as whole arrays with == and !=.
    std::array<float, 6> rawCoefficients (const juce::dsp::IIR::Filter<float>& filter)
    {
        std::array<float, 6> raw {};
        const auto& c = filter.coefficients->coefficients;

        // The jmin bound keeps the loop inside the stored coefficients when there are fewer than
        // six and ignores any past six.
        for (int i = 0; i < juce::jmin ((int) raw.size(), c.size()); ++i)
            raw[(size_t) i] = c[i];

        return raw;
    }

    // The processor's own set-up of a band processor before it prepares it.
    void setUpLikeTheProcessor (BandProcessor& band)
    {
        band.kneeWidthDb = 4.0f;
        band.kneeHalfWidthDb = 2.0f;
        // The look-ahead is this fraction of the attack time. For example, a 56 ms attack gives
        // 2.8 ms, and 2.8 ms at 48 kHz is 134.4 samples, which the tests expect as 134.
        band.lookAheadEnabled = 1;
        band.lookAheadFraction = 0.05f;
    }

    // Fills channel 0 only, with uniform noise in plus or minus amplitude. The generator is passed
    // by reference, so each call continues the same sequence and two calls give two different
    // blocks.
    void fillWithNoise (juce::AudioBuffer<float>& buffer, std::minstd_rand& random, float amplitude)
    {
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, dist (random));
    }
}

// Pins the values held before prepare. Several of them, such as fastFallAboveDb, gateCoefficient
// and lookAheadFraction, differ from what prepare or the processor's set-up later writes.
TEST (BandProcessorSettings, ConstructionValues)
{
    BandProcessor band;

    EXPECT_EQ (load (band.levelDb), -75.0f);
    EXPECT_EQ (load (band.thresholdDb), -75.0f);
    EXPECT_EQ (band.satHoldDb, -25.0f);
    EXPECT_EQ (band.satLevelDb, -25.0f);
    EXPECT_EQ (load (band.gainReductionDb), 0.0f);
    EXPECT_EQ (band.saturationHighPassHz, 22.0f);
    EXPECT_EQ (band.saturationLowPassHz, 13000.0f);
    EXPECT_EQ (band.saturationTrimDb, 0.0f);
    EXPECT_EQ (band.previousSaturationTrimDb, 0.0f);
    EXPECT_EQ (band.peakDb, -200.0f);
    EXPECT_EQ (band.satEnvelopeDb, -200.0f);
    EXPECT_EQ (load (band.compression), 7.5f);
    EXPECT_EQ (load (band.compressionMix), 0.5f);
    EXPECT_EQ (band.saturationDriveDb, -35.0f);
    EXPECT_EQ (load (band.saturationMix), 0.0f);
    EXPECT_EQ (band.saturationShapeDb, 0.0f);
    EXPECT_EQ (band.saturationEvenDb, 0.0f);
    EXPECT_EQ (band.lookAheadEnabled, 1);
    EXPECT_EQ (band.oversampling.getOversamplingFactor(), 1u);
    EXPECT_EQ (band.lookAheadFraction, 0.0f);
    EXPECT_EQ (band.oversamplingFactor, 1);
    EXPECT_EQ (band.oversamplingStages, 0);
    EXPECT_EQ (band.oversamplingLatency, 0.0f);
    EXPECT_EQ (load (band.lookAheadMs), 0.0f);
    EXPECT_EQ (load (band.gateLevel), 0.0f);
    EXPECT_EQ (load (band.gateReductionDb), 0.0f);
    EXPECT_EQ (load (band.gating), 0.0f);
    EXPECT_EQ (band.gateCoefficient, 1.0f);
    EXPECT_EQ (band.fastFallAboveDb, 5.0f);
    EXPECT_EQ (band.levelFloorDb, -75.0f);
    EXPECT_EQ (band.compressionMakeup.gainDb[0], 0.0f);
    EXPECT_EQ (band.saturationMakeup.gainDb[0], 0.0f);
    EXPECT_EQ (band.outputMatch.gainDb[0], 0.0f);
    EXPECT_EQ (band.detectorBuffer.getNumSamples(), 0);
    EXPECT_EQ (band.oversamplingConfigured, 0);
    // Both delay lines have their maximum length fixed at construction, before any sample rate is
    // known.
    EXPECT_EQ (band.dryDelay.getMaximumDelayInSamples(), 512);
    EXPECT_EQ (band.sideChainDelay.getMaximumDelayInSamples(), 44100);
    EXPECT_EQ (band.peakDecayDb, 0.01f);
    EXPECT_EQ (band.ratio, 4.0f);
    EXPECT_EQ (band.kneeWidthDb, 4.0f);
    EXPECT_EQ (band.kneeHalfWidthDb, 2.0f);
    EXPECT_EQ (load (band.lookAheadSamples), 0.0f);
    EXPECT_EQ (load (band.attackCoefficient), 1.0f);
    EXPECT_EQ (load (band.attackMs), 55.0f);
    EXPECT_EQ (load (band.releaseCoefficient), 1.0f);
    EXPECT_EQ (band.satEnvelopeCoefficient, 0.1f);
    EXPECT_EQ (band.satLevelCoefficient, 0.1f);
    EXPECT_EQ (band.thresholdCoefficient, 0.1f);
    EXPECT_EQ (load (band.stage2OffsetDb), 0.0f);
    EXPECT_EQ (load (band.stage3OffsetDb), 0.0f);

    // Both saturation filters start as identities.
    const std::array<float, 6> identity { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    // Both filters start first order with b0 = 1 and everything else 0, so they pass audio through
    // unchanged until a cut-off is designed.
    EXPECT_EQ (band.saturationLowPass.coefficients->getFilterOrder(), 1u);
    EXPECT_EQ (band.saturationHighPass.coefficients->getFilterOrder(), 1u);
    EXPECT_EQ (rawCoefficients (band.saturationLowPass)[0], identity[0]);
    EXPECT_EQ (rawCoefficients (band.saturationLowPass)[1], identity[1]);
    EXPECT_EQ (rawCoefficients (band.saturationLowPass)[2], identity[2]);
}

// Checks that prepare rewrites only rate constants, buffers and the gain matchers. Detector state
// stored beforehand must come through unchanged.
TEST (BandProcessorSettings, PrepareSetsRateConstantsAndKeepsDetectorState)
{
    BandProcessor band;
    band.levelDb.store (-20.0f);
    band.peakDb = -12.0f;
    band.satEnvelopeDb = -30.0f;

    band.prepare (256, 48000.0);

    // prepare raises fastFallAboveDb from 5 to 10. levelFallDb becomes 2 dB per second spread over
    // the samples: 2 / 48000 is about 4.2e-5 dB per sample.
    EXPECT_EQ (band.fastFallAboveDb, 10.0f);
    EXPECT_EQ (band.levelFloorDb, -75.0f);
    EXPECT_FLOAT_EQ (band.levelFallDb, 2.0f / 48000.0f);
    EXPECT_NEAR (band.gateCoefficient, 1.0 - std::exp (-1000.0 / 48000.0), 1e-7);
    // The detector buffer matches the block size of 256. The other three buffers hold four times
    // that, 1024 samples.
    EXPECT_EQ (band.detectorBuffer.getNumSamples(), 256);
    EXPECT_EQ (band.saturationBuffer.getNumSamples(), 1024);
    EXPECT_EQ (band.compressedBuffer.getNumSamples(), 1024);
    EXPECT_EQ (band.inputCopyBuffer.getNumSamples(), 1024);

    // All three matchers share one channel and the block size; they differ only in the gain bounds
    // checked below.
    for (auto* matcher : { &band.compressionMakeup, &band.saturationMakeup, &band.outputMatch })
    {
        EXPECT_EQ (matcher->prepared, 1);
        EXPECT_EQ (matcher->numChannels, 1);
        EXPECT_EQ (matcher->samplesPerBlock, 256);
    }

    EXPECT_EQ (band.compressionMakeup.maxGainDb, 15.0f);
    EXPECT_EQ (band.compressionMakeup.minGainDb, 0.0f);
    EXPECT_EQ (band.saturationMakeup.maxGainDb, 10.0f);
    EXPECT_EQ (band.saturationMakeup.minGainDb, -10.0f);
    EXPECT_EQ (band.outputMatch.maxGainDb, 5.0f);
    EXPECT_EQ (band.outputMatch.maxRateDbPerSecond, 0.0125f);

    EXPECT_EQ (load (band.levelDb), -20.0f);
    EXPECT_EQ (band.peakDb, -12.0f);
    EXPECT_EQ (band.satEnvelopeDb, -30.0f);
    EXPECT_EQ (band.oversamplingConfigured, 0);
}

// Oversampling is 2x below 160 kHz and off from 160 kHz up. The 159999 Hz case pins the edge to
// one hertz.
TEST (BandProcessorSettings, UpdateOversamplingFollowsTheRate)
{
    struct Case { double rate; int factor; bool hasLatency; };

    for (const Case c : { Case { 44100.0, 2, true }, Case { 159999.0, 2, true }, Case { 160000.0, 1, false } })
    {
        SCOPED_TRACE (c.rate);
        BandProcessor band;
        band.prepare (512, c.rate);
        band.updateOversampling();

        // fF is the rate the saturation stage runs at. At 44.1 kHz it is 88200, so satHoldFallDb =
        // 0.4 / 88200, about 4.5e-6 dB per sample.
        const double fF = c.factor * c.rate;
        EXPECT_EQ (band.oversamplingConfigured, 1);
        EXPECT_EQ (band.oversamplingFactor, c.factor);
        EXPECT_EQ (band.oversamplingStages, c.factor == 2 ? 1 : 0);
        EXPECT_EQ (band.oversampling.getOversamplingFactor(), (size_t) c.factor);

        if (c.hasLatency)
        {
            EXPECT_GT (band.oversamplingLatency, 1.0f);
            EXPECT_EQ (band.oversamplingLatency, band.oversampling.getLatencyInSamples());
        }
        else
        {
            EXPECT_EQ (band.oversamplingLatency, 0.0f);
        }

        EXPECT_FLOAT_EQ (band.satHoldFallDb, (float) (0.4 / fF));
        // The saturation envelope and level coefficients use fF, so their 10 ms and 50 ms times
        // hold whether or not the signal is oversampled.
        EXPECT_FLOAT_EQ (band.satEnvelopeCoefficient, (float) (1.0 - std::exp (-1.0 / (0.01 * fF))));
        EXPECT_FLOAT_EQ (band.satLevelCoefficient, (float) (1.0 - std::exp (-1.0 / (0.05 * fF))));
        // The threshold runs at the base rate with a 4 s time constant, 0.25 / rate per sample,
        // whatever the oversampling factor.
        EXPECT_FLOAT_EQ (band.thresholdCoefficient, (float) (1.0 - std::exp (-0.25 / c.rate)));
    }
}

// The stages are built once per side of 160 kHz: a repeated call leaves the
// oversampler's filter memory alone, so the audio carries on unchanged.
TEST (BandProcessorSettings, UpdateOversamplingBuildsStagesOnlyOnFirstCallOrRateCrossing)
{
    // One generator fills both blocks, so first and second differ while each run gets the same
    // input.
    std::minstd_rand random (7);
    juce::AudioBuffer<float> first (1, 512), second (1, 512);
    fillWithNoise (first, random, 0.5f);
    fillWithNoise (second, random, 0.5f);

    auto run = [&] (bool repeatUpdate)
    {
        BandProcessor band;
        band.prepare (512, 44100.0);
        band.setSaturationMix (100.0f);
        band.updateOversampling();

        // Each run copies the same input, so any difference between the two outputs can only come
        // from the repeated updateOversampling call.
        auto block = first;
        band.process (block, 512);

        if (repeatUpdate)
            band.updateOversampling();

        block = second;
        band.process (block, 512);
        return block;
    };

    // A bit-for-bit match shows the second call at an unchanged rate left the oversampler's filter
    // memory untouched.
    const auto once = run (false);
    const auto twice = run (true);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (once.getSample (0, i), twice.getSample (0, i)) << "sample " << i;

    // Moving from 96 kHz to 192 kHz removes the stage; coming back rebuilds it.
    BandProcessor band;
    band.prepare (512, 96000.0);
    band.updateOversampling();
    // Kept to show that rebuilding at 96 kHz after going through 192 kHz gives the same latency as
    // the first build.
    const float latencyAt96k = band.oversamplingLatency;
    EXPECT_EQ (band.oversamplingFactor, 2);

    band.prepare (512, 192000.0);
    band.updateOversampling();
    EXPECT_EQ (band.oversamplingFactor, 1);
    EXPECT_EQ (band.oversamplingStages, 0);
    EXPECT_EQ (band.oversamplingLatency, 0.0f);
    EXPECT_EQ (band.oversampling.getOversamplingFactor(), 1u);

    band.prepare (512, 96000.0);
    band.updateOversampling();
    EXPECT_EQ (band.oversamplingFactor, 2);
    EXPECT_EQ (band.oversamplingLatency, latencyAt96k);
}

TEST (BandProcessorSettings, AttackTimeSetsLookAheadAndCoefficient)
{
    struct Case { float attackMs; int enabled; float lookAheadMs; float lookAheadSamples; double attackSeconds; };

    // With look-ahead on, the attack used for the coefficient is the attack time minus the
    // look-ahead: 0.056 − 0.0028 = 0.0532 s. With look-ahead off it is the full 0.056 s.
    for (const Case c : { Case { 56.0f, 1, 2.8f, 134.0f, 0.0532 },
                          Case { 56.0f, 0, 0.0f, 0.0f, 0.056 },
                          Case { 0.0f, 1, 0.0f, 0.0f, 0.0 } })
    {
        SCOPED_TRACE (c.attackMs);
        BandProcessor band;
        setUpLikeTheProcessor (band);
        band.lookAheadEnabled = c.enabled;
        band.prepare (512, 48000.0);

        band.setAttackTime (c.attackMs);

        EXPECT_EQ (load (band.attackMs), c.attackMs);
        EXPECT_FLOAT_EQ (load (band.lookAheadMs), c.lookAheadMs);
        EXPECT_EQ (load (band.lookAheadSamples), c.lookAheadSamples);

        // A zero attack time expects a coefficient of exactly 1, meaning the follower takes each
        // new value at once.
        const double expected = c.attackSeconds > 0.0 ? 1.0 - std::exp (-1.0 / (c.attackSeconds * 48000.0)) : 1.0;
        EXPECT_NEAR (load (band.attackCoefficient), expected, 1e-6);
    }
}

TEST (BandProcessorSettings, ReleaseTimeCoefficient)
{
    BandProcessor band;
    band.prepare (512, 48000.0);

    band.setReleaseTime (52.4f);
    // 52.4 ms at 48 kHz is 2515.2 samples, giving a coefficient of about 3.97e-4.
    EXPECT_NEAR (load (band.releaseCoefficient), 1.0 - std::exp (-1.0 / (0.0524 * 48000.0)), 1e-7);

    // 0.00005 ms is far below one sample, so the coefficient comes out as exactly 1 in single
    // precision.
    band.setReleaseTime (0.00005f);
    EXPECT_EQ (load (band.releaseCoefficient), 1.0f);
}

TEST (BandProcessorSettings, LookAheadScaleShrinksWithCompressionMix)
{
    struct Case { float mixPercent; float lookAheadMs; float lookAheadSamples; };

    // 56 ms attack at 48 kHz: 2.8 ms, 134 samples unscaled.
    for (const Case c : { Case { 33.0f, 2.8f, 134.0f },
                          Case { 50.0f, 2.8f * 0.5952381f, 80.0f },
                          Case { 75.0f, 0.0f, 0.0f },
                          Case { 100.0f, 0.0f, 0.0f } })
    {
        SCOPED_TRACE (c.mixPercent);
        BandProcessor band;
        setUpLikeTheProcessor (band);
        band.prepare (512, 48000.0);
        band.setAttackTime (56.0f);
        const float attackCoefficient = load (band.attackCoefficient);

        // Changing the mix alone leaves the look-ahead as it was; only setLookAheadScale applies
        // the new mix.
        band.setCompressionMix (c.mixPercent);
        EXPECT_EQ (load (band.lookAheadSamples), 134.0f) << "a mix change alone keeps the look-ahead";

        band.setLookAheadScale();

        // At 50 % the 2.8 ms shrinks to about 1.667 ms, which is 80 samples at 48 kHz. At 75 % and
        // above the look-ahead drops to zero, and at 33 % it is unscaled.
        EXPECT_NEAR (load (band.lookAheadMs), c.lookAheadMs, 1e-5);
        EXPECT_EQ (load (band.lookAheadSamples), c.lookAheadSamples);
        // Rescaling the look-ahead does not recompute the attack coefficient that setAttackTime
        // derived from the unscaled look-ahead.
        EXPECT_EQ (load (band.attackCoefficient), attackCoefficient);
    }
}

TEST (BandProcessorSettings, CompressionRescalesDetectorAndMakeup)
{
    BandProcessor band;
    band.prepare (512, 44100.0);

    // The percentage maps to a compression amount from 0 to 25. levelDb and thresholdDb are reset
    // to −67.5 minus that amount: −67.5 at 0 % and −92.5 at 100 %.
    band.setCompression (0.0f);
    EXPECT_EQ (load (band.compression), 0.0f);
    EXPECT_FLOAT_EQ (load (band.levelDb), -67.5f);
    EXPECT_FLOAT_EQ (load (band.thresholdDb), -67.5f);
    EXPECT_EQ (load (band.stage2OffsetDb), 0.0f);
    EXPECT_EQ (load (band.stage3OffsetDb), 0.0f);

    band.gainReductionDb.store (2.0f);
    band.compressionMakeup.gainDb[0] = 4.0f;

    band.setCompression (100.0f);

    EXPECT_EQ (load (band.compression), 25.0f);
    EXPECT_FLOAT_EQ (load (band.levelDb), -92.5f);
    EXPECT_FLOAT_EQ (load (band.thresholdDb), -92.5f);
    // Going from 0 to 25 is scaled by the capped factor 1.5: a reduction of 2 becomes 3, and a
    // make-up of 4 becomes 6.0 plus the fixed 0.625 offset.
    EXPECT_FLOAT_EQ (load (band.gainReductionDb), 3.0f);                      // m capped at 1.5
    EXPECT_FLOAT_EQ (band.compressionMakeup.gainDb[0], 1.5f * 4.0f + 0.625f);
    // The stage offsets scale with the amount: 7.2 and 12.6 are 0.288 and 0.504 times 25.
    EXPECT_FLOAT_EQ (load (band.stage2OffsetDb), 7.2f);
    EXPECT_FLOAT_EQ (load (band.stage3OffsetDb), 12.6f);

    // Back down: m = 1 / 26.
    band.setCompression (0.0f);
    // Coming back from 25 to 0 scales by 1/26, which is (0 + 1) / (25 + 1), below the cap. The
    // make-up loses the 0.625 offset after scaling.
    EXPECT_FLOAT_EQ (load (band.gainReductionDb), 3.0f / 26.0f);
    EXPECT_FLOAT_EQ (band.compressionMakeup.gainDb[0], 6.625f / 26.0f - 0.625f);
}

TEST (BandProcessorSettings, RatioRescalesReductionAndMakeup)
{
    struct Case { float from; float to; float m; };

    // Each expected m equals (1 − 1/to) / (1 − 1/from). For example, 4 to 1.5 gives 0.6667 / 0.75
    // = 0.4444, and 2 to 10 gives 0.9 / 0.5 = 1.8, capped at 1.5. An old ratio below 1.001 leaves
    // both values untouched.
    for (const Case c : { Case { 4.0f, 1.5f, 0.444444f },
                          Case { 4.0f, 4.0f, 1.0f },
                          Case { 4.0f, 3.6f, 0.962963f },
                          Case { 2.0f, 10.0f, 1.5f },      // 1.8, capped
                          Case { 1.0f, 3.0f, 1.0f },       // old ratio below 1.001: untouched
                          Case { 1.0009f, 3.0f, 1.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to);
        BandProcessor band;
        band.prepare (512, 44100.0);
        band.ratio = c.from;
        band.gainReductionDb.store (3.0f);
        band.compressionMakeup.gainDb[0] = 2.0f;

        band.setRatio (c.to);

        EXPECT_EQ (band.ratio, c.to);
        EXPECT_NEAR (load (band.gainReductionDb), 3.0f * c.m, 1e-5);
        EXPECT_NEAR (band.compressionMakeup.gainDb[0], 2.0f * c.m, 1e-5);
    }
}

TEST (BandProcessorSettings, GatingSetsDepthAndLevel)
{
    struct Case { float gating; float base; float level; };

    // The gate level depends on both the depth and the base level; these three pairs pin it
    // without prepare having been called.
    for (const Case c : { Case { 0.0f, 70.0f, 69.55f }, Case { 6.0f, 94.0f, 49.0f }, Case { 1.5f, 78.0f, 55.5f } })
    {
        BandProcessor band;
        band.setGating (c.gating, c.base);
        EXPECT_EQ (load (band.gating), c.gating);
        EXPECT_NEAR (load (band.gateLevel), c.level, 1e-4) << c.gating << " dB on " << c.base;
    }
}

TEST (BandProcessorSettings, SaturationCharacterRescalesMakeupByDriveChange)
{
    BandProcessor band;
    band.prepare (512, 44100.0);
    band.saturationMakeup.gainDb[0] = 1.5f;

    // From the constructed character, the make-up of 1.5 is multiplied by a factor capped at 5,
    // giving 7.5. The setter stores the trim but leaves previousSaturationTrimDb at 0.
    band.setSaturationCharacter (4.5f, 3.0f, 2.8f, 0.22225648f);
    EXPECT_FLOAT_EQ (band.saturationMakeup.gainDb[0], 7.5f);   // (45.5 / 6) capped at 5
    EXPECT_EQ (band.saturationDriveDb, 4.5f);
    EXPECT_EQ (band.saturationShapeDb, 3.0f);
    EXPECT_EQ (band.saturationEvenDb, 2.8f);
    EXPECT_EQ (band.saturationTrimDb, 0.22225648f);
    EXPECT_EQ (band.previousSaturationTrimDb, 0.0f);

    // Repeating the same character leaves the make-up unchanged; a new character rescales it by 42
    // / 45.5.
    band.setSaturationCharacter (4.5f, 3.0f, 2.8f, 0.22225648f);
    EXPECT_FLOAT_EQ (band.saturationMakeup.gainDb[0], 7.5f);

    band.setSaturationCharacter (1.0f, 4.5f, -6.0f, 0.16825604f);
    EXPECT_FLOAT_EQ (band.saturationMakeup.gainDb[0], 7.5f * 42.0f / 45.5f);
}

TEST (BandProcessorSettings, LowPassOutsideItsRangeIsSwitchedOffAndKeepsCoefficients)
{
    BandProcessor band;
    band.prepare (512, 44100.0);

    // An accepted cut-off makes the filter second order, so all five stored coefficients matter
    // from here on.
    band.setSaturationLowPass (1050.0f);
    EXPECT_EQ (band.saturationLowPassHz, 1050.0f);
    EXPECT_EQ (band.saturationLowPass.coefficients->getFilterOrder(), 2u);
    const auto designed = rawCoefficients (band.saturationLowPass);

    // The Butterworth design of the framework.
    const double k = 1.0 / std::tan (juce::MathConstants<double>::pi * 1050.0 / 44100.0);
    const double b0 = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
    EXPECT_NEAR (designed[0], b0, 1e-6);
    EXPECT_NEAR (designed[1], 2.0 * b0, 1e-6);

    // A cut-off that is too low, reaches 22040 Hz, is negative, is above range or is NaN is
    // rejected. Rejection sets the stored frequency to −1 and keeps the last design.
    for (float hz : { 1.0f, 22040.0f, -5.0f, 30000.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        SCOPED_TRACE (hz);
        // Reset before each call, so that the −1 checked below can only come from this rejection.
        band.saturationLowPassHz = 1050.0f;
        band.setSaturationLowPass (hz);
        EXPECT_EQ (band.saturationLowPassHz, -1.0f);
        EXPECT_EQ (rawCoefficients (band.saturationLowPass), designed);
    }

    // 22039.9 Hz is accepted, so the upper bound excludes 22040 itself.
    band.setSaturationLowPass (22039.9f);
    EXPECT_EQ (band.saturationLowPassHz, 22039.9f);
    EXPECT_NE (rawCoefficients (band.saturationLowPass), designed);
}

TEST (BandProcessorSettings, HighPassDesignHasNoRangeCheck)
{
    BandProcessor band;
    band.prepare (512, 48000.0);

    // The high-pass is designed straight from the argument, with coefficients b0, −2·b0 and b0 and
    // k = tan(π·fc/rate).
    band.setSaturationHighPass (58.0f);

    EXPECT_EQ (band.saturationHighPassHz, 58.0f);
    const auto c = rawCoefficients (band.saturationHighPass);
    const double k = std::tan (juce::MathConstants<double>::pi * 58.0 / 48000.0);
    const double b0 = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
    EXPECT_NEAR (c[0], b0, 1e-6);
    EXPECT_NEAR (c[1], -2.0 * b0, 1e-6);
    EXPECT_NEAR (c[2], b0, 1e-6);
}

// Below 44.1 kHz a cut-off that the 22040 Hz bound accepts can lie above the
// Nyquist frequency (band C's 245 x sqrt (8000) Hz at 32 kHz); the low-pass must
// stay stable there rather than blow the saturation path up.
TEST (BandProcessorSettings, LowPassAboveNyquistStaysStable)
{
    for (double rate : { 22050.0, 32000.0 })
    {
        SCOPED_TRACE (rate);
        BandProcessor band;
        band.prepare (512, rate);
        // 21913 Hz passes the 22040 Hz bound but lies above Nyquist at both rates, 11025 Hz and
        // 16000 Hz.
        band.setSaturationLowPass (21913.0f);

        EXPECT_EQ (band.saturationLowPassHz, 21913.0f);
        const auto c = rawCoefficients (band.saturationLowPass);
        // Normalised a1, a2 (JUCE stores b0 b1 b2 a1 a2): both poles inside the unit circle.
        EXPECT_LT (std::abs (c[4]), 1.0f);
        EXPECT_LT (std::abs (c[3]), 1.0f + c[4]);

        juce::AudioBuffer<float> block (1, 512);
        std::minstd_rand random (3);
        float peak = 0.0f;

        for (int b = 0; b < 50; ++b)
        {
            fillWithNoise (block, random, 1.0f);
            juce::dsp::AudioBlock<float> audio (block);
            band.saturationLowPass.process (juce::dsp::ProcessContextReplacing<float> (audio));
            peak = std::max (peak, block.getMagnitude (0, 512));
        }

        // Across 50 blocks of full-scale noise, a peak below 4 shows the filter stays bounded
        // instead of growing block after block.
        EXPECT_LT (peak, 4.0f);
    }
}
